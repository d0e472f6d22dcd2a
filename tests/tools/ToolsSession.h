/*
 * Supplies the catalog rows that a tool-form test starts from, as one SQL string that a session
 * runs on its fresh database. It holds no vouchers, so each test enters its own.
 */
#pragma once

// A logged-on run for the tool forms: unit DV01 (and DV02 beside it) with departments, using
// units, tool groups (one summary, two detail) and tools.

#include "tests/support/RegisterSession.h"

#include "tests/support/LookupAnswer.h"

namespace testsupport {

// The QUANTRI row has to match the logon in toolVoucherSession. PB01 exists in both units under
// different names, so a lookup that ignored the unit could show the wrong one. The doubled
// apostrophe stores the code DC'03, and its name holds double quotes; printedReceipt looks for
// both on the page.
inline const char* ToolsSeed =
    "INSERT INTO dmdv (ma_dv2, ma_me, ten1, ten2, ten_dv2) VALUES"
    " ('DV01', NULL, 'Ủy ban tỉnh', 'Sở Tài chính', 'Sở Tài chính'),"
    " ('DV02', NULL, 'Ủy ban tỉnh', 'Sở Xây dựng', 'Sở Xây dựng');"
    "INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin) VALUES"
    " (1, 'DV01', 'QUANTRI', 'Nguyễn Văn An', 'quantri2026', 1);"
    "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'PB01', 'Phòng hành chính'),"
    " ('DV01', 'PB02', 'Phòng kế toán'), ('DV02', 'PB01', 'Phòng của DV02');"
    "INSERT INTO dmdvts (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'SD01', 'Bộ phận một'), ('DV01', 'SD02', 'Bộ phận hai');"
    "INSERT INTO dmnccdc (ma_dv2, ma_hieu, ten_hieu, chitiet) VALUES ('DV01', 'CC', 'Công cụ, dụng cụ', 'K'),"
    " ('DV01', 'CC01', 'Dụng cụ văn phòng', 'C'), ('DV01', 'CC02', 'Thiết bị điện', 'C');"
    "INSERT INTO dmccdc (ma_dv2, ma_hieu, ten_hieu, dvt, ma_nhom) VALUES"
    " ('DV01', 'DC001', 'Máy tính cầm tay', 'Cái', 'CC01'), ('DV01', 'DC002', 'Ghế xoay', 'Cái', 'CC01'),"
    " ('DV01', 'DC''03', 'Quạt \"cây\"', 'Cái', 'CC02');"
    "INSERT INTO sysvar (id, ma_dv2, varname, varvalue) VALUES (1, 'DV01', 'NLB', 'Người lập phiếu'),"
    " (2, 'DV01', 'KTT', 'Kế toán trưởng'), (3, 'DV01', 'TEN_KTT', 'Trần Thị Bình');";

}  // namespace testsupport
