/*
 * Holds the starting rows for tests of the register's forms and a helper that lists a dataset's
 * asset codes in row order. The seed is plain SQL, several statements in one string. Rows that
 * others refer to come first: units before users and departments, provinces before districts,
 * districts before communes.
 */
#include "tests/support/RegisterSession.h"

namespace testsupport {

// DV02, DV03 and DV04 sit under DV01, and DV05 under DV02; DV09 is a separate root. PB01 exists in
// both DV01 and DV02, so a department code identifies a row only together with its unit.
const char* const RegisterSeed =
    "INSERT INTO dmdv (ma_dv2, ma_me, ten1, ten2, ten_dv2) VALUES"
    " ('DV01', NULL, 'Ủy ban', 'Sở Tài chính', 'Sở Tài chính'),"
    " ('DV02', 'DV01', 'Sở Tài chính', 'Phòng Một', 'Phòng Một'),"
    " ('DV03', 'DV01', 'Sở Tài chính', 'Phòng Hai', 'Phòng Hai'),"
    " ('DV04', 'DV01', 'Sở Tài chính', 'Phòng Ba', 'Phòng Ba'),"
    " ('DV05', 'DV02', 'Phòng Một', 'Tổ Một', 'Tổ Một'),"
    " ('DV09', NULL, 'Ủy ban', 'Đơn vị khác', 'Đơn vị khác');"
    "INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin) VALUES"
    " (1, 'DV01', 'QUANTRI', 'Quản trị', 'quantri2026', 1);"
    "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'PB01', 'Phòng hành chính'),"
    " ('DV01', 'PB02', 'Phòng kế toán'), ('DV02', 'PB01', 'Phòng của DV02');"
    "INSERT INTO dmdvts (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'SD01', 'Bộ phận một');"
    "INSERT INTO dmclk (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'K01', 'Chương 1');"
    "INSERT INTO dmtinh (ma_tinh, ten_tinh) VALUES ('T01', 'Hà Nội'), ('T02', 'Huế');"
    "INSERT INTO dmhuyen (ma_huyen, ten_huyen, ma_tinh) VALUES ('H01', 'Ba Đình', 'T01'), ('H02', 'Phú Vang', 'T02');"
    "INSERT INTO dmxa (ma_xa, ten_xa, ma_huyen) VALUES ('X01', 'Phúc Xá', 'H01'), ('X02', 'Thuận An', 'H02');";

QStringList codesOf(orv::data::Dataset& ds)
{
    QStringList codes;
    for (ds.first(); !ds.eof(); ds.next())
        codes << ds.fieldByName(QStringLiteral("MA_TAI_SAN")).asString();
    ds.first();
    return codes;
}

}  // namespace testsupport
