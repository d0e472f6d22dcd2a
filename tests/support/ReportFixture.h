#pragma once

// The shared fixture of the report tests: a few assets whose dates, changes, disposals and
// units each decide one thing about a report's rows, on units TOP > U > A > A1 and TOP > X.

namespace testsupport {

// Asset K of U in 2025: card 10/01 at 120.000.000, +30.000.000 on 15/03, -10.000.000 on 20/06,
// +5.000.000 on 31/12, transfers on 01/07 to PB02 and then PB03 (higher ID0), wear 14.000.000
// for 2025, depreciation 500.000 in each of months 11 and 12. Around it, assets whose cards,
// disposals and units decide whether they are in: disposed on 31/12 (D31) or on 01/01/2026
// (D01), a card of 2026 (C26), one without a date (ND), and one asset in each of A, A1 and X.
inline const char* const ReportFixture =
    "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('TOP', NULL), ('U', 'TOP'), ('A', 'U'), ('A1', 'A'), ('X', 'TOP');"
    "INSERT INTO users (userid, ma_dv2, username, userpass) VALUES (1, 'U', 'KU', 'pw'), (2, 'X', 'KX', 'pw');"
    "INSERT INTO dmpb (id, ma_dv2, ma_hieu, ten_hieu) VALUES (901, 'U', 'PB01', 'Một'), (902, 'U', 'PB02', 'Hai'),"
    " (903, 'U', 'PB03', 'Ba');"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, ma_pb, id_pb,"
    " nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (1, 'U', 3, 1, DATE '2025-01-10', '50101', 'K', 1, 'PB01', 901, 120000000, 100000000, 120000000),"
    " (2, 'U', 3, 1, DATE '2025-02-01', '50102', 'D31', 2, 'PB01', 901, 1000, 1000, 1000),"
    " (3, 'U', 3, 1, DATE '2025-02-01', '50102', 'D01', 3, 'PB01', 901, 2000, 2000, 2000),"
    " (4, 'U', 3, 1, DATE '2026-02-01', '50102', 'C26', 4, 'PB01', 901, 3000, 3000, 3000),"
    " (5, 'U', 3, 1, NULL, '60101', 'ND', 5, 'PB01', 901, 4000, 4000, 4000),"
    " (6, 'A', 3, 1, DATE '2025-02-01', '50101', 'KA', 6, NULL, NULL, 5000, 5000, 5000),"
    " (7, 'A1', 3, 1, DATE '2025-02-01', '50101', 'KA1', 7, NULL, NULL, 6000, 6000, 6000),"
    " (8, 'X', 3, 1, DATE '2025-02-01', '50101', 'KX', 8, NULL, NULL, 7000, 7000, 7000);"
    "INSERT INTO bd_khac (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns, ma_pb, id_pb, ma_ly_do) VALUES"
    " (11, 'U', 1, 2, DATE '2025-03-15', 30000000, 30000000, NULL, NULL, NULL),"
    " (12, 'U', 1, 3, DATE '2025-06-20', 10000000, 0, NULL, NULL, NULL),"
    " (13, 'U', 1, 2, DATE '2025-12-31', 5000000, 0, NULL, NULL, NULL),"
    " (14, 'U', 1, 7, DATE '2025-07-01', 0, 0, 'PB02', 902, NULL),"
    " (15, 'U', 1, 7, DATE '2025-07-01', 0, 0, 'PB03', 903, NULL),"
    " (21, 'U', 2, 5, DATE '2025-12-31', 0, 0, NULL, NULL, 'LD1'),"
    " (22, 'U', 3, 5, DATE '2026-01-01', 0, 0, NULL, NULL, 'LD2');"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('U', 1, 2025, 14000000);"
    "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES ('U', 1, 2025, 11, 500000), ('U', 1, 2025, 12, 500000);";

}  // namespace testsupport
