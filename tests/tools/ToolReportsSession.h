#pragma once

// A logged-on run for the tool reports: the report session of DV01 (with DV02 below it)
// and one fixture of tool movements whose figures the tests work out by hand.
//
// Groups: summary CC over the detail groups CC01 and CC02; C_ is a summary group with no
// tools (its '_' must not match like a wildcard). Tools T1, T2 in CC01, T3, T4 in CC02.
//   opening balances   T1 PB01 SD01 10 / 1.000.000; T3 PB02 SD02 4 / 800.000; T4 PB01 SD01 2 / 300.000
//   PN00 20/12/2025    T2 PB01 SD01 5 / 500.000                          (before the period)
//   PN01 10/02/2026    T1 PB01 SD01 5 x 120.000 = 600.000; T3 PB02 SD02 2 x 225.000 = 450.000
//   PN02 15/03/2026    T3 PB01 SD01 1 x 200.000 = 200.000
//   PX01 01/04/2026    T1 PB01 SD01 3 / 300.000; T4 PB01 SD01 2 / 300.000
//   DC01 05/05/2026    T1 PB01 SD01 -> PB02 SD02 4 / 400.000
//   PX02 30/06/2026    T2 PB01 SD01 6 / 500.000                          (T2 ends at -1 / 0)
//   PN09 10/01/2027    T1 PB01 9 / 9.000.000                            (after the period)
//   DV02               its own tool X1 with a balance and a receipt in 2026
//
// Closing per tool: T1 12 / 1.300.000 (PB01 8 / 900.000, PB02 4 / 400.000), T2 -1 / 0,
// T3 7 / 1.450.000 (PB01 1 / 200.000, PB02 6 / 1.250.000), T4 0 / 0.

#include "tests/reports/ReportsSession.h"

#include "tools/ToolsOpeners.h"

namespace testsupport {

inline const char* ToolReportsSeed =
    "INSERT INTO dmnccdc (ma_dv2, ma_hieu, ten_hieu, chitiet) VALUES ('DV01', 'CC', 'Công cụ, dụng cụ', 'K'),"
    " ('DV01', 'CC01', 'Dụng cụ văn phòng', 'C'), ('DV01', 'CC02', 'Thiết bị điện', 'C'), ('DV01', 'C_', 'Nhóm gạch dưới', 'K'),"
    " ('DV02', 'CC01', 'Nhóm của DV02', 'C');"
    "INSERT INTO dmccdc (ma_dv2, ma_hieu, ten_hieu, dvt, ma_nhom) VALUES"
    " ('DV01', 'T1', 'Máy tính cầm tay', 'Cái', 'CC01'), ('DV01', 'T2', 'Bộ bàn ghế', 'Bộ', 'CC01'),"
    " ('DV01', 'T3', 'Quạt điện', 'Chiếc', 'CC02'), ('DV01', 'T4', 'Ổ cắm', 'Cái', 'CC02'),"
    " ('DV02', 'X1', 'Dụng cụ DV02', 'Cái', 'CC01');"
    "INSERT INTO duccdc (ma_dv2, id, ma_pb, ma_dvsd, ma_ccdc, sl, tien) VALUES"
    " ('DV01', 1, 'PB01', 'SD01', 'T1', 10, 1000000), ('DV01', 2, 'PB02', 'SD02', 'T3', 4, 800000),"
    " ('DV01', 3, 'PB01', 'SD01', 'T4', 2, 300000), ('DV02', 4, 'PB01', NULL, 'X1', 7, 70000);"
    "INSERT INTO ctpn_h (ma_dv2, id, so_ct, ngay_ct, dien_giai) VALUES"
    " ('DV01', 100, 'PN00', '2025-12-20', 'Mua năm trước'), ('DV01', 101, 'PN01', '2026-02-10', 'Mua đợt một'),"
    " ('DV01', 102, 'PN02', '2026-03-15', 'Mua đợt hai'), ('DV01', 109, 'PN09', '2027-01-10', 'Năm sau'),"
    " ('DV02', 190, 'PN90', '2026-02-11', 'Đơn vị dưới');"
    "INSERT INTO ctpn_d (ma_dv2, id, id0, ma_pb, ma_dvsd, ma_ccdc, sl, gia, tien) VALUES"
    " ('DV01', 100, 1001, 'PB01', 'SD01', 'T2', 5, 100000, 500000),"
    " ('DV01', 101, 1011, 'PB01', 'SD01', 'T1', 5, 120000, 600000),"
    " ('DV01', 101, 1012, 'PB02', 'SD02', 'T3', 2, 225000, 450000),"
    " ('DV01', 102, 1021, 'PB01', 'SD01', 'T3', 1, 200000, 200000),"
    " ('DV01', 109, 1091, 'PB01', 'SD01', 'T1', 9, 1000000, 9000000),"
    " ('DV02', 190, 1901, 'PB01', NULL, 'X1', 3, 10000, 30000);"
    "INSERT INTO ctpx_h (ma_dv2, id, so_ct, ngay_ct, dien_giai, ly_do) VALUES"
    " ('DV01', 201, 'PX01', '2026-04-01', 'Hỏng', 0), ('DV01', 202, 'PX02', '2026-06-30', 'Mất', 1);"
    "INSERT INTO ctpx_d (ma_dv2, id, id0, ma_pb, ma_dvsd, ma_ccdc, sl, gia, tien) VALUES"
    " ('DV01', 201, 2011, 'PB01', 'SD01', 'T1', 3, 100000, 300000),"
    " ('DV01', 201, 2012, 'PB01', 'SD01', 'T4', 2, 150000, 300000),"
    " ('DV01', 202, 2021, 'PB01', 'SD01', 'T2', 6, 83333.3333, 500000);"
    "INSERT INTO ctdc_h (ma_dv2, id, so_ct, ngay_ct, dien_giai) VALUES ('DV01', 301, 'DC01', '2026-05-05', 'Điều chuyển');"
    "INSERT INTO ctdc_d (ma_dv2, id, id0, ma_pb, ma_dvsd, ma_pb2, ma_dvsd2, ma_ccdc, sl, gia, tien) VALUES"
    " ('DV01', 301, 3011, 'PB01', 'SD01', 'PB02', 'SD02', 'T1', 4, 100000, 400000);";

/// The report session with the tool fixture and this folder's report forms registered.
class ToolReportsSession : public ReportsSession {
public:
    explicit ToolReportsSession(const QString& name, const QString& extraSeed = {})
        : ReportsSession(name, QString::fromUtf8(ToolReportsSeed) + extraSeed)
    {
        registerToolReportForms(ReportFormRegistry::instance());
    }
};

}  // namespace testsupport
