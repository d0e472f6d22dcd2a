// The summary forms of land, houses and vehicles from the report menu's row to the prepared
// pages and the workbook, against a logged-on local run of DV01 in 2026: each kind with an
// asset whose changes, wear, depreciation and disposal decide its figures on the as-of date,
// and the same assets in DV02 below it and DV09 beside it, which never appear.
#include "tests/reports/ReportsSession.h"

#include "framework/client/ClientQuery.h"
#include "platform/report/Exporters.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/ReportDispatch.h"
#include "reports/fma.h"
#include "summary/M3.h"
#include "summary/M4.h"
#include "summary/M5.h"
#include "summary/M7.h"
#include "summary/SummaryOpeners.h"
#include "tests/support/WhenModal.h"

#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// The script the session is created with, as one string of many statements, so a quote inside a
// value is doubled: 'P''B_' is stored as P'B_. Ids carry the kind: 1xx land, 2xx houses, 3xx
// vehicles, 4xx other assets, with x50 for DV02 and x90 for DV09. A change's id0 is its asset's id
// with one digit added, so 3012 is the second change of 301. Disposals fall in pairs on 30/06 and
// 01/07 to straddle the as-of date of most tests. New rows must keep clear of the totals and code
// lists the tests spell out.
const char* const Assets =
    "INSERT INTO dmpb (id, ma_dv2, ma_hieu, ten_hieu) VALUES (9003, 'DV01', 'PB03', 'Phòng vật tư'),"
    " (9004, 'DV01', 'P''B_', 'Phòng có nháy');"
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, bac, loai_ts) VALUES"
    " (3, '3_1', 'Nhóm gạch dưới', 1, 3), (3, '3_1''A', 'Nhóm có nháy', 2, 3);"
    "INSERT INTO dmnhanxe (ma_hieu, ten_hieu) VALUES ('TOY', 'Toyota'), ('HON', 'Honda');"
    // Land: L1 gains 1.000.000.000 and 200 m2 of office on 01/03/2026, and moves 100 m2 from office
    // to service use on 01/04/2026 with a new address; L2 is disposed of on 30/06, L3 on 01/07.
    "INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, dia_chi, dien_tich, gia_tri, lam_tru_so_nn, lam_co_so_hd_sn) VALUES"
    " (101, 'DV01', 3, 2, DATE '2020-01-01', '101', 'DAT1', 'Khu đất A', 1, 'PB01', 'Số 1 Tràng Tiền', 1000, 5000000000, 600, 300),"
    " (102, 'DV01', 3, 2, DATE '2020-01-01', '101', 'DAT2', 'Khu đất B', 2, 'PB01', 'Số 3', 10, 100000000, 10, 0),"
    " (103, 'DV01', 3, 2, DATE '2020-01-01', '101', 'DAT3', 'Khu đất C', 3, 'PB01', 'Số 4', 50, 300000000, 0, 50),"
    " (104, 'DV01', 2, 2, DATE '2020-01-01', '201', 'DAT4', 'Khu đất chuyên dùng', 4, 'PB02', 'Số 5', 70, 700000000, 0, 0),"
    " (150, 'DV02', 3, 2, DATE '2020-01-01', '101', 'DATDV02', 'Đất của DV02', 1, 'PB01', 'Số 6', 1000, 5000000000, 600, 300),"
    " (190, 'DV09', 3, 2, DATE '2020-01-01', '101', 'DATDV09', 'Đất của DV09', 1, NULL, 'Số 7', 1000, 5000000000, 600, 300);"
    "INSERT INTO bd_dat (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, gia_tri, dien_tich, lam_tru_so_nn,"
    " lam_co_so_hd_sn, dia_chi) VALUES"
    " (1011, 'DV01', 101, 2, DATE '2026-03-01', 1000000000, 200, 200, 0, NULL),"
    " (1012, 'DV01', 101, 4, DATE '2026-04-01', 0, 0, -100, 100, 'Số 2 Tràng Tiền'),"
    " (1021, 'DV01', 102, 5, DATE '2026-06-30', 0, 0, 0, 0, NULL),"
    " (1031, 'DV01', 103, 5, DATE '2026-07-01', 0, 0, 0, 0, NULL),"
    " (1501, 'DV02', 150, 2, DATE '2026-03-01', 1000000000, 200, 200, 0, NULL);"
    // Houses: H1 gains 300.000.000 (all from the ministry) with a floor and 100 m2 on 10/02/2026
    // and loses 100.000.000 on 05/07/2026; wear 2025, 2026 and 2027, depreciation in June and
    // December 2026. H2 is disposed of on 30/06, H3 on 01/07; H4 is of class 2, H5 cheap.
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, cap_hang, so_tang, tong_dien_tich_san, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (201, 'DV01', 3, 2, DATE '2024-05-01', '20101', 'NHA1', 'Nhà làm việc A', 1, 'PB01', 'II', 3, 500, DATE '2024-05-01',"
    "  2000000000, 1500000000, 1800000000),"
    " (202, 'DV01', 3, 2, DATE '2024-05-01', '20101', 'NHA2', 'Nhà kho B', 2, 'PB01', 'IV', 1, 50, DATE '2024-05-01', 10000000, 0, 10000000),"
    " (203, 'DV01', 3, 2, DATE '2024-05-01', '20101', 'NHA3', 'Nhà xe C', 3, 'PB01', 'IV', 1, 60, DATE '2024-05-01', 20000000, 0, 20000000),"
    " (204, 'DV01', 2, 2, DATE '2024-05-01', '201', 'NHA4', 'Nhà chuyên dùng', 4, 'PB02', 'I', 9, 900, DATE '2022-01-01', 700000000, 0, 700000000),"
    " (205, 'DV01', 3, 2, DATE '2024-05-01', '20102', 'NHA5', 'Nhà bảo vệ', 5, 'PB02', 'IV', 1, 20, DATE '2024-05-01', 50000000, 50000000, 50000000),"
    " (250, 'DV02', 3, 2, DATE '2024-05-01', '20101', 'NHADV02', 'Nhà của DV02', 1, 'PB01', 'II', 3, 500, DATE '2024-05-01',"
    "  2000000000, 1500000000, 1800000000),"
    " (290, 'DV09', 3, 2, DATE '2024-05-01', '20101', 'NHADV09', 'Nhà của DV09', 1, NULL, 'II', 3, 500, DATE '2024-05-01',"
    "  2000000000, 1500000000, 1800000000);"
    "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns, so_tang, tong_dien_tich_san) VALUES"
    " (2011, 'DV01', 201, 2, DATE '2026-02-10', 300000000, 300000000, 1, 100),"
    " (2012, 'DV01', 201, 3, DATE '2026-07-05', 100000000, 0, 0, 0),"
    " (2021, 'DV01', 202, 5, DATE '2026-06-30', 0, 0, 0, 0),"
    " (2031, 'DV01', 203, 5, DATE '2026-07-01', 0, 0, 0, 0),"
    " (2501, 'DV02', 250, 2, DATE '2026-02-10', 300000000, 300000000, 1, 100);"
    // Vehicles: V1 transferred to PB02 and then PB03, +100.000.000 on 15/03/2026, number plate and
    // using unit changed on 01/03 and the plate again on 10/07; wear 2025 to 2027, depreciation in
    // May, June and December 2026. V2 is disposed of on 30/06, V3 on 01/07, V4 bought on
    // 01/08/2026; V5 a motorbike; V6 of class 2; V7 of the odd group and department codes.
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0, o_to,"
    " ma_pb, ma_dvsd, nhan_hieu, bien_kiem_soat, so_khung, so_may, so_cho_ngoi, dungtich_xilanh, thoi_gian_su_dung,"
    " nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (301, 'DV01', 3, 1, DATE '2025-01-10', '30101', 'OTO1', 'Xe con một', 1, 1, 'PB01', 'SD01', 'TOY', '30A-001', 'K1', 'M1',"
    "  5, NULL, DATE '2025-01-10', 800000000, 600000000, 800000000),"
    " (302, 'DV01', 3, 1, DATE '2025-02-01', '30101', 'OTO2', 'Xe con hai', 2, 1, 'PB01', NULL, 'TOY', '30A-002', 'K2', 'M2',"
    "  5, NULL, DATE '2025-02-01', 300000000, 300000000, 300000000),"
    " (303, 'DV01', 3, 1, DATE '2025-02-01', '30101', 'OTO3', 'Xe con ba', 3, 1, 'PB01', NULL, 'HON', '30A-003', 'K3', 'M3',"
    "  7, NULL, DATE '2025-02-01', 400000000, 0, 400000000),"
    " (304, 'DV01', 3, 1, DATE '2026-08-01', '30101', 'OTO4', 'Xe con bốn', 4, 1, 'PB01', NULL, 'TOY', '30A-004', 'K4', 'M4',"
    "  16, NULL, DATE '2026-08-01', 500000000, 500000000, 500000000),"
    " (305, 'DV01', 3, 1, DATE '2025-03-01', '40101', 'XM1', 'Xe máy một', 5, 0, 'PB01', NULL, 'HON', '29B-005', 'K5', 'M5',"
    "  2, 110, DATE '2025-03-01', 40000000, 40000000, 40000000),"
    " (306, 'DV01', 2, 1, DATE '2025-03-01', '30103', 'OTO6', 'Xe chuyên dùng', 6, 1, 'PB02', NULL, NULL, '30A-006', 'K6', 'M6',"
    "  2, NULL, DATE '2025-03-01', 1200000000, 1200000000, 1200000000),"
    " (307, 'DV01', 3, 1, DATE '2025-03-01', '3_1''A', 'OTO7', 'Xe mã lạ', 7, 1, 'P''B_', NULL, NULL, '30A-007', 'K7', 'M7',"
    "  4, NULL, DATE '2025-03-01', 100000000, 20000000, 100000000),"
    " (350, 'DV02', 3, 1, DATE '2025-01-10', '30101', 'OTODV02', 'Xe của DV02', 1, 1, 'PB01', NULL, 'TOY', '30B-001', 'K8', 'M8',"
    "  5, NULL, DATE '2025-01-10', 800000000, 600000000, 800000000),"
    " (390, 'DV09', 3, 1, DATE '2025-01-10', '30101', 'OTODV09', 'Xe của DV09', 1, 1, NULL, NULL, 'TOY', '30C-001', 'K9', 'M9',"
    "  5, NULL, DATE '2025-01-10', 800000000, 600000000, 800000000);"
    "INSERT INTO bd_oto (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_pb, id_pb, ma_dvsd, ma_ll, bien_kiem_soat,"
    " nguyen_gia, nguyen_gia_ns) VALUES"
    " (3011, 'DV01', 301, 7, DATE '2026-02-01', 'PB02', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB02'),"
    "  NULL, NULL, NULL, 0, 0),"
    " (3012, 'DV01', 301, 7, DATE '2026-04-01', 'PB03', 9003, NULL, NULL, NULL, 0, 0),"
    " (3013, 'DV01', 301, 2, DATE '2026-03-15', NULL, NULL, NULL, NULL, NULL, 100000000, 0),"
    " (3014, 'DV01', 301, 4, DATE '2026-03-01', NULL, NULL, 'SD02', 'LL1', '30A-999', 0, 0),"
    " (3015, 'DV01', 301, 4, DATE '2026-07-10', NULL, NULL, NULL, NULL, '30A-777', 0, 0),"
    " (3021, 'DV01', 302, 5, DATE '2026-06-30', NULL, NULL, NULL, NULL, NULL, 0, 0),"
    " (3031, 'DV01', 303, 5, DATE '2026-07-01', NULL, NULL, NULL, NULL, NULL, 0, 0),"
    " (3501, 'DV02', 350, 2, DATE '2026-03-15', NULL, NULL, NULL, NULL, NULL, 100000000, 0);"
    // Other assets: K1 gains 50.000.000 on 01/03/2026, wear 2026 and depreciation in May and
    // June 2026; K2 costs less than 100 million; K3 is disposed of on 30/06, K4 on 01/07.
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (401, 'DV01', 3, 1, DATE '2025-01-10', '50101', 'KHAC1', 'Máy phát điện', 1, 'PB01', DATE '2025-01-10',"
    "  150000000, 100000000, 150000000),"
    " (402, 'DV01', 3, 1, DATE '2025-01-10', '50101', 'KHAC2', 'Máy tính rẻ', 2, 'PB01', DATE '2025-01-10', 50000000, 0, 50000000),"
    " (403, 'DV01', 3, 1, DATE '2025-01-10', '50101', 'KHAC3', 'Máy in', 3, 'PB02', DATE '2025-01-10', 300000000, 0, 300000000),"
    " (404, 'DV01', 2, 1, DATE '2025-01-10', '50104', 'KHAC4', 'Máy chiếu', 4, 'PB02', DATE '2023-04-01', 120000000, 0, 120000000),"
    " (450, 'DV02', 3, 1, DATE '2025-01-10', '50101', 'KHACDV02', 'Máy của DV02', 1, 'PB01', DATE '2025-01-10',"
    "  500000000, 0, 500000000),"
    " (490, 'DV09', 3, 1, DATE '2025-01-10', '50101', 'KHACDV09', 'Máy của DV09', 1, NULL, DATE '2025-01-10',"
    "  500000000, 0, 500000000);"
    "INSERT INTO bd_khac (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns) VALUES"
    " (4011, 'DV01', 401, 2, DATE '2026-03-01', 50000000, 0),"
    " (4031, 'DV01', 403, 5, DATE '2026-06-30', 0, 0),"
    " (4041, 'DV01', 404, 5, DATE '2026-07-01', 0, 0);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES"
    " ('DV01', 401, 2026, 20000000),"
    " ('DV01', 201, 2025, 100000000), ('DV01', 201, 2026, 120000000), ('DV01', 201, 2027, 99000000),"
    " ('DV01', 301, 2025, 80000000), ('DV01', 301, 2026, 90000000), ('DV01', 301, 2027, 50000000),"
    " ('DV02', 250, 2026, 1000000), ('DV02', 350, 2026, 1000000);"
    "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES"
    " ('DV01', 401, 2026, 5, 1000000), ('DV01', 401, 2026, 6, 1000000),"
    " ('DV01', 201, 2026, 6, 5000000), ('DV01', 201, 2026, 12, 7000000),"
    " ('DV01', 301, 2026, 5, 1000000), ('DV01', 301, 2026, 6, 2000000), ('DV01', 301, 2026, 12, 3000000);";

/// The vehicle summary as the written query of the form computes it: one statement of common
/// table expressions over the vehicle tables, the changes on or before PNGAY, the wear of the
/// years to PNAM, the depreciation of the months before PTHANG, the latest transfer's
/// department and the latest change-of-data values; but for the cards dated after PNGAY,
/// which it listed and which are left out here as the form leaves them out.
QString writtenVehicleQuery(const QStringList& conditions)
{
    // Builds one common table expression holding the newest value of a column per asset. DISTINCT
    // ON keeps the first row of each asset, so the descending date decides and the larger id0
    // breaks a tie on the same day. Changes that leave the column NULL are skipped rather than
    // taken as clearing it: at the year end vehicle 301 has the plate 30A-777 from change 3015,
    // but still the using unit SD02 from 3014, since 3015 names no unit.
    const auto latest = [](const char* name, const char* column, int kind) {
        return QStringLiteral("%1 AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, %2 AS v FROM bd_oto"
                              " WHERE loai_bien_dong = %3 AND ngay_bien_dong <= :PNGAY AND %2 IS NOT NULL"
                              " ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC)")
            .arg(QLatin1String(name), QLatin1String(column))
            .arg(kind);
    };
    // Increases (kind 2) and decreases (kind 3) are summed apart because a decrease is stored as a
    // positive amount and subtracted later. Wear is taken by whole years up to PNAM, whatever the
    // month of the date. Depreciation turns year and month into one running number: for June 2026
    // the limit is 2026 * 12 + 6 = 24318, so May (24317) counts and June does not, and December
    // 2025 (24311) would count without any rule for the year's turn.
    QStringList ctes = {
        QStringLiteral("bdt AS (SELECT ma_dv2, id_ts, sum(nguyen_gia) AS nguyen_gia, sum(nguyen_gia_ns) AS nguyen_gia_ns,"
                       " sum(nguyen_gia - nguyen_gia_ns) AS nguyen_gia_khac, sum(nguyen_gia) AS gia_tri_con_lai FROM bd_oto"
                       " WHERE loai_bien_dong = 2 AND ngay_bien_dong <= :PNGAY GROUP BY ma_dv2, id_ts)"),
        QStringLiteral("bdg AS (SELECT ma_dv2, id_ts, sum(nguyen_gia) AS nguyen_gia, sum(nguyen_gia_ns) AS nguyen_gia_ns,"
                       " sum(nguyen_gia - nguyen_gia_ns) AS nguyen_gia_khac, sum(nguyen_gia) AS gia_tri_con_lai FROM bd_oto"
                       " WHERE loai_bien_dong = 3 AND ngay_bien_dong <= :PNGAY GROUP BY ma_dv2, id_ts)"),
        latest("dc", "ma_pb", 7), latest("dtsd", "ma_dvsd", 4), latest("htsd", "hien_trang_su_dung", 4),
        latest("bks", "bien_kiem_soat", 4), latest("sk", "so_khung", 4), latest("sm", "so_may", 4),
        latest("scn", "so_cho_ngoi", 4), latest("dtxl", "dungtich_xilanh", 4), latest("ll", "ma_ll", 4),
        latest("dt1", "ma_dt1", 4), latest("dt2", "ma_dt2", 4),
        QStringLiteral("hm AS (SELECT ma_dv2, id_ts, sum(so_hm) AS so_hm FROM haomon WHERE nam <= :PNAM GROUP BY ma_dv2, id_ts)"),
        QStringLiteral("kh AS (SELECT ma_dv2, id_ts, sum(so_kh) AS so_kh FROM khauhao"
                       " WHERE nam * 12 + thang < :PNAM * 12 + :PTHANG GROUP BY ma_dv2, id_ts)"),
    };
    // Each expression holds at most one row per unit and asset, by its GROUP BY or DISTINCT ON, so
    // these joins never multiply a vehicle. They are left joins because most vehicles have no
    // change of a given kind; an inner join would drop those cards altogether. Unit and id are
    // matched together, as the change tables carry both.
    QString join;
    for (const char* e : {"bdt", "bdg", "dc", "dtsd", "htsd", "bks", "sk", "sm", "scn", "dtxl", "ll", "dt1", "dt2", "hm", "kh"})
        join += QStringLiteral(" LEFT JOIN %1 ON %1.ma_dv2 = t.ma_dv2 AND %1.id_ts = t.id").arg(QLatin1String(e));
    // Computes the state of each card on the date: the latest changed value if there is one, else
    // the card's own, and amounts as card plus increases minus decreases. The coalesce to 0 is
    // needed because a NULL sum from an unmatched join would turn the whole amount NULL. A
    // disposal dated on PNGAY itself already removes the card, which is why 302 is gone on 30/06
    // while 303, disposed of on 01/07, is still listed.
    ctes << QString::fromUtf8(
        "khacc AS (SELECT t.id, t.o_to, t.phan_loai, t.ma_loai_tai_san,"
        " coalesce(dc.v, t.ma_pb) AS ma_pb, coalesce(dtsd.v, t.ma_dvsd) AS ma_dvsd,"
        " coalesce(ll.v, t.ma_ll) AS ma_ll, coalesce(dt1.v, t.ma_dt1) AS ma_dt1, coalesce(dt2.v, t.ma_dt2) AS ma_dt2,"
        " coalesce(bks.v, t.bien_kiem_soat) AS bien_kiem_soat, coalesce(sk.v, t.so_khung) AS so_khung,"
        " coalesce(sm.v, t.so_may) AS so_may, coalesce(scn.v, t.so_cho_ngoi) AS so_cho_ngoi,"
        " coalesce(dtxl.v, t.dungtich_xilanh) AS dungtich_xilanh,"
        " t.nguyen_gia + coalesce(bdt.nguyen_gia, 0) - coalesce(bdg.nguyen_gia, 0) AS nguyen_gia,"
        " t.nguyen_gia_ns + coalesce(bdt.nguyen_gia_ns, 0) - coalesce(bdg.nguyen_gia_ns, 0) AS nguyen_gia_ns,"
        " t.nguyen_gia - t.nguyen_gia_ns + coalesce(bdt.nguyen_gia_khac, 0) - coalesce(bdg.nguyen_gia_khac, 0) AS nguyen_gia_khac,"
        " t.gia_tri_con_lai + coalesce(bdt.gia_tri_con_lai, 0) - coalesce(bdg.gia_tri_con_lai, 0) - coalesce(hm.so_hm, 0)"
        " - coalesce(kh.so_kh, 0) AS gia_tri_con_lai"
        " FROM ts_oto t") + join + QStringLiteral(
        " WHERE t.ma_dv2 = :PMA_DV2 AND (t.ngay_ct IS NULL OR t.ngay_ct <= :PNGAY)"
        " AND NOT EXISTS (SELECT 1 FROM bd_oto x WHERE x.ma_dv2 = t.ma_dv2 AND x.id_ts = t.id AND x.loai_bien_dong = 5"
        " AND x.ngay_bien_dong <= :PNGAY))");
    // The conditions stand outside khacc so that ma_pb and nguyen_gia mean the computed values,
    // not the card's. Inside it, a search for PB03 would miss vehicle 301, whose card still says
    // PB01. "WHERE true" lets each condition begin with AND, also when the list is empty.
    QString sql = QStringLiteral("WITH ") + ctes.join(QStringLiteral(", ")) + QStringLiteral(" SELECT * FROM khacc WHERE true");
    for (const QString& c : conditions)
        sql += QStringLiteral(" AND ") + c;
    // rowsOf() is compared as a list, position by position, so the order has to be fixed and has
    // to be the form's own, by id.
    return sql + QStringLiteral(" ORDER BY id");
}

// Both datasets must have these columns under the same names, since rowsOf() looks them up by name
// in the form's rows and in the written query's. The order here is the order of the cells in a
// failure message.
const char* const Compared[] = {"id", "ma_pb", "ma_dvsd", "ma_ll", "bien_kiem_soat", "so_khung", "so_may", "so_cho_ngoi",
                                "nguyen_gia", "nguyen_gia_ns", "nguyen_gia_khac", "gia_tri_con_lai"};

/// The rows of `q` as "a|b|..." over the compared columns, numbers as whole đồng.
QStringList rowsOf(orv::data::Dataset& q)
{
    QStringList out;
    // Walks the dataset itself and leaves it past the last row; a caller who wants to read a field
    // afterwards has to position it again.
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (const char* c : Compared) {
            const auto& f = q.fieldByName(QString::fromLatin1(c));
            // A NULL becomes "-" so that it differs from an empty text; without this a NULL
            // department and a blank one would compare equal.
            cells << (f.isNull() ? QStringLiteral("-") : f.asString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Reads an amount as a whole number by taking the scaled integer of the currency value and
// dividing by its scale, which avoids floating point and drops any fraction. It serves for areas
// as well, so 1200 m2 of land comes back as 1200. The dataset must already stand on the wanted
// row.
qint64 units(orv::data::Dataset& q, const char* field)
{
    return q.fieldByName(QString::fromLatin1(field)).asCurrency().scaled() / orv::data::Currency::Scale;
}

/// Moves `q` to the row whose `field` is `value`; false when there is none.
bool locate(orv::data::Dataset& q, const char* field, const QString& value)
{
    // Stops with the cursor on the match, and the checks that follow read their fields from that
    // row. If nothing matches, the dataset is left at its end, so callers verify the result before
    // they read.
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QString::fromLatin1(field)).asString() == value)
            return true;
    return false;
}

// Lists a field over the rows in dataset order. Joined with commas and compared to a literal, it
// checks the order and the number of rows as well as their values. It moves the cursor to the end,
// so it comes before locate() or after the last field read from a located row.
QStringList column(orv::data::Dataset& q, const char* field)
{
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fieldByName(QString::fromLatin1(field)).asString();
    return out;
}

// Runs a program and returns its standard output. If it cannot be started, takes over 60 seconds
// or exits with a code other than 0, the answer is a text beginning "<failed:" with its error
// output; the caller's search for expected content then fails and prints that reason.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Each test opens a form through the menu's dispatch, fills its boxes, runs it with runOnce(),
// then reads the rows and the prepared pages from the form's lastRun(). One session with one set
// of assets serves the whole class, so a test must leave the database as it found it; only
// aDatabaseErrorShowsTheWaitRunnersMessage alters it, and it puts the function's name back before
// its checks.
class TestSummaryForms : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    // Opens a form the way a report menu row does and hands it over as its own type. In the codes
    // used here the last two digits are the kind (66 land, 68 houses, 70 cars, 72 motorbikes, 74
    // other assets) and the leading ones the class: 10 for all classes, 50, 60 and 70 for classes
    // 1, 2 and 3. So 60070 is cars of class 2.
    template <class Form> std::unique_ptr<Form> open(int rid, const char* layout)
    {
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Báo cáo kê khai"),
                                                           QStringLiteral("Báo cáo kê khai"), QString::fromLatin1(layout)});
        auto* typed = dynamic_cast<Form*>(form.get());
        // A form of another type gives an empty pointer, which the tests catch with QVERIFY; the
        // opened form is still owned by `form` here and is destroyed on return.
        if (!typed)
            return {};
        // Ownership is given up only after the cast has succeeded and is taken over by the typed
        // pointer on the next line, so the form has one owner throughout.
        form.release();
        return std::unique_ptr<Form>(typed);
    }
    /// One run through "&Chấp nhận" with the preview closed at once; how many previews showed.
    int runOnce(TBASERPForm& form)
    {
        // Has to exist before the click: click() does not return until the run is over, preview
        // included, so nothing after it could close the dialog. A count of 1 means that the run
        // reached its preview, 0 that it stopped earlier, as with a database error.
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        return preview.seen();
    }
    // Precondition: a run has succeeded and produced this table. The pointer is dereferenced
    // unchecked, and after a failed run lastRun() has no such table, so tests compare runOnce() to
    // 1 first. The reference points into the form's last run and must not outlive the form.
    static orv::data::Dataset& rows(const TBASERPForm& form, const char* table)
    {
        return *form.lastRun().table(QString::fromLatin1(table));
    }
    // Text of the first page only, one printed line per row. Checks that need a line break within
    // one text use the pages' dump() instead, which writes such a break as a backslash and an n;
    // that is why the expected strings there contain "\\n".
    static QString page(const TBASERPForm& form) { return form.lastRun().pages->pageLines(0).join(QLatin1Char('\n')); }

private slots:
    void initTestCase()
    {
        s = std::make_unique<ReportsSession>(QStringLiteral("summary_forms"), QString::fromUtf8(Assets));
        // The dispatch finds the summary forms through this registry, so they must be registered
        // before the first open().
        registerSummaryReportForms(ReportFormRegistry::instance());
    }
    void cleanupTestCase() { s.reset(); }
    // Runs before each test function and each of its data rows, so a check on the number of
    // messages sees those of its own row only.
    void init() { s->presenter.clear(); }

    // --- vehicles -------------------------------------------------------------------------

    void vehiclesEqualTheWrittenQuery_data()
    {
        // Empty texts stand for boxes left blank. An empty date is the end of the working year,
        // 2026; an empty group or department sets no condition.
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("asOf");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("amount1");
        QTest::addColumn<QString>("amount2");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("ids");  // the rows the written query and the form agree on
        // 302 was disposed of on the very date and is out, 303 goes one day later and is in, 304
        // is bought only on 01/08, and 305 is a motorbike. 306 is in because this code covers all
        // classes.
        QTest::newRow("cars of all classes on 30/06") << 10070 << "30/06/2026" << "Bỏ qua" << "" << "" << "" << ""
                                                       << "301,303,306,307";
        // Six months later the same filter has lost 303, disposed of on 01/07, and gained 304,
        // bought on 01/08.
        QTest::newRow("cars at the year end") << 10070 << "" << "Bỏ qua" << "" << "" << "" << "" << "301,304,306,307";
        QTest::newRow("cars of class 3") << 70070 << "30/06/2026" << "Bỏ qua" << "" << "" << "" << "" << "301,303,307";
        QTest::newRow("motorbikes of class 3") << 70072 << "30/06/2026" << "Bỏ qua" << "" << "" << "" << "" << "305";
        QTest::newRow("a parent group") << 70070 << "30/06/2026" << "Bỏ qua" << "" << "" << "301" << "" << "301,303";
        // In a LIKE pattern "3_1" would also match 30101, since "_" stands for any one character,
        // and would bring in 301 and 303. Only the literal prefix leaves 307 alone, whose group is
        // 3_1'A.
        QTest::newRow("'_' is a character of the group") << 70070 << "30/06/2026" << "Bỏ qua" << "" << "" << "3_1" << ""
                                                         << "307";
        QTest::newRow("an apostrophe in the group") << 70070 << "30/06/2026" << "Bỏ qua" << "" << "" << "3_1'A" << ""
                                                    << "307";
        QTest::newRow("an apostrophe in the department") << 70070 << "30/06/2026" << "Bỏ qua" << "" << "" << "" << "P'B_"
                                                         << "307";
        // The card of 301 says PB01, and it moved to PB02 on 01/02 and to PB03 on 01/04. It must
        // be found under the last of these, which shows that the filter works on the computed
        // department.
        QTest::newRow("the department of the later transfer") << 70070 << "30/06/2026" << "Bỏ qua" << "" << "" << ""
                                                              << "PB03" << "301";
        // Costs are those after changes: 301 stands at 800 + 100 = 900 million and so just meets
        // the limit, 306 at 1.200 million lies above it. Compared by the card's 800 million, 301
        // would drop out.
        QTest::newRow("cost at least") << 10070 << "30/06/2026" << ">=" << "900.000.000" << "" << "" << "" << "301,306";
        QTest::newRow("cost equal") << 10070 << "30/06/2026" << "=" << "400.000.000" << "" << "" << "" << "303";
        QTest::newRow("cost at most") << 10070 << "30/06/2026" << "<=" << "400.000.000" << "" << "" << "" << "303,307";
        // The two limits are exactly the costs of 303 (400 million) and 301 (900 million), so
        // leaving out either end loses a row.
        QTest::newRow("cost between, both included") << 10070 << "30/06/2026" << "Trong khoảng" << "400.000.000"
                                                     << "900.000.000" << "" << "" << "301,303";
    }
    void vehiclesEqualTheWrittenQuery()
    {
        QFETCH(int, rid);
        QFETCH(QString, asOf);
        QFETCH(QString, comparison);
        QFETCH(QString, amount1);
        QFETCH(QString, amount2);
        QFETCH(QString, group);
        QFETCH(QString, department);
        QFETCH(QString, ids);
        auto form = open<TM5FORM>(rid, rid % 100 == 72 ? "M6.FR3" : "M5.FR3");
        QVERIFY(form);
        form->txtNgay2()->setText(asOf);
        form->cboLocTien()->setCurrentText(comparison);
        form->txtTien1()->setText(amount1);
        form->txtTien2()->setText(amount2);
        form->fma()->txtMa_LTS()->setText(group);
        // The typed code has to pass the row's own check before the run, and a blank one has to
        // pass too, as several data rows leave it empty.
        QVERIFY(form->fma()->row(QStringLiteral("txtMa_LTS"))->check());
        form->fma()->txtMa_Pb()->setText(department);
        QVERIFY(form->fma()->row(QStringLiteral("txtMa_Pb"))->check());
        QCOMPARE(runOnce(*form), 1);
        // The presenter's messages are printed on failure, since they usually say why the run went
        // wrong.
        QVERIFY2(s->presenter.messages.isEmpty(), qPrintable(s->shown().join(QLatin1Char('|'))));
        orv::data::Dataset& got = rows(*form, "qdTS_Oto");
        // The ids are compared with a literal list first. The comparison with the written query
        // further down takes its date and amounts from the form's own filter, so by itself it
        // would not notice a box read wrongly; this list does.
        QCOMPARE(column(got, "id").join(QLatin1Char(',')), ids);

        // The written query over the same inputs, its conditions written here afresh.
        const VehicleSummaryFilter f = form->filter();
        QStringList conditions = {QStringLiteral("o_to = :PO_TO")};
        ClientQuery written;
        s->dm->Attach(written);
        // Class 0 stands for all classes. The condition and its parameter are added under the same
        // test, here and further down, so that the statement and the bound parameters stay in
        // step.
        if (f.assetClass != 0)
            conditions << QStringLiteral("phan_loai = :PPHAN_LOAI");
        // Compares the leading characters literally instead of with LIKE, so "301" takes in 30101
        // and its neighbours while "_" keeps its plain meaning.
        if (!group.isEmpty())
            conditions << QStringLiteral("substr(ma_loai_tai_san, 1, length(:PMA_LTS)) = :PMA_LTS");
        if (!department.isEmpty())
            conditions << QStringLiteral("ma_pb = :PMA_PB");
        // "Bỏ qua" is no key of this table, so it adds no condition on the cost and binds no
        // amount. BETWEEN includes both limits.
        const QHash<QString, QString> operators = {{"=", "nguyen_gia = :PTIEN1"}, {">=", "nguyen_gia >= :PTIEN1"},
                                                   {"<=", "nguyen_gia <= :PTIEN1"},
                                                   {"Trong khoảng", "nguyen_gia BETWEEN :PTIEN1 AND :PTIEN2"}};
        if (operators.contains(comparison))
            conditions << operators.value(comparison);
        written.setSql(writtenVehicleQuery(conditions));
        auto& p = written.params();
        p.param(QStringLiteral("PMA_DV2")).setAsString(QStringLiteral("DV01"));
        // The date, year and month come from one value, so the changes, the wear and the
        // depreciation are cut off consistently: 30/06/2026 gives PNAM 2026 and PTHANG 6.
        p.param(QStringLiteral("PNGAY")).setAsDate(f.asOf);
        p.param(QStringLiteral("PNAM")).setAsInteger(f.asOf.year());
        p.param(QStringLiteral("PTHANG")).setAsInteger(f.asOf.month());
        p.param(QStringLiteral("PO_TO")).setAsInteger(f.oTo);
        if (f.assetClass != 0)
            p.param(QStringLiteral("PPHAN_LOAI")).setAsInteger(f.assetClass);
        if (!group.isEmpty())
            p.param(QStringLiteral("PMA_LTS")).setAsString(group);
        if (!department.isEmpty())
            p.param(QStringLiteral("PMA_PB")).setAsString(department);
        if (operators.contains(comparison)) {
            // Bound as large integers because amounts in đồng soon pass the 32-bit limit of
            // 2.147.483.647. The second amount exists only in the statement for the range.
            p.param(QStringLiteral("PTIEN1")).setAsLargeInt(f.amount1);
            if (comparison == QStringLiteral("Trong khoảng"))
                p.param(QStringLiteral("PTIEN2")).setAsLargeInt(f.amount2);
        }
        written.open();
        // Compares cell by cell and in order, so a difference in a single amount, plate or
        // department shows up even where the lists of ids agree.
        QCOMPARE(rowsOf(got), rowsOf(written));
    }

    void vehicleFiguresPageAndWorkbook()
    {
        auto form = open<TM5FORM>(70070, "M5.FR3");
        QVERIFY(form);
        form->txtNgay2()->setText(QStringLiteral("30/06/2026"));
        QCOMPARE(runOnce(*form), 1);
        orv::data::Dataset& q = rows(*form, "qdTS_Oto");
        // Twice transferred: listed once, under the later department; the value change of March
        // counts, the wear of 2025 and 2026 in full, the depreciation of May but not of June.
        QVERIFY(locate(q, "ma_tai_san", QStringLiteral("OTO1")));
        QCOMPARE(q.fieldByName(QStringLiteral("ma_pb")).asString(), QStringLiteral("PB03"));
        QCOMPARE(units(q, "nguyen_gia"), qint64(900000000));
        QCOMPARE(units(q, "nguyen_gia_ns"), qint64(600000000));
        // The card has 800 - 600 = 200 million from other sources, and the increase of 100 million
        // names no ministry money, so it all falls here: 300 million.
        QCOMPARE(units(q, "nguyen_gia_khac"), qint64(300000000));
        // 800 + 100 million, less the wear of 2025 and 2026 (80 + 90) and May's depreciation of 1
        // million, gives 729 million. Counting June's 2 million as well would give 727 million.
        QCOMPARE(units(q, "gia_tri_con_lai"), qint64(729000000));
        // The plate set on 01/03. The one set on 10/07, 30A-777, lies after the as-of date.
        QCOMPARE(q.fieldByName(QStringLiteral("bien_kiem_soat")).asString(), QStringLiteral("30A-999"));
        QCOMPARE(q.fieldByName(QStringLiteral("ma_dvsd")).asString(), QStringLiteral("SD02"));
        QCOMPARE(q.fieldByName(QStringLiteral("ten_nhan_hieu")).asString(), QStringLiteral("Toyota"));
        // Stands after the field checks on purpose, because column() runs through the rows and
        // leaves OTO1.
        QCOMPARE(column(q, "ma_tai_san").join(QLatin1Char(',')), QStringLiteral("OTO1,OTO3,OTO7"));

        const QString text = page(*form);
        for (const char* expected : {"Mẫu số 5C", "BÁO CÁO KÊ KHAI", "Thời điểm: Ngày 30 tháng 06 Năm 2026", "Loại tài sản: Ô tô",
                                     "Toyota", "K1\\nM1", "30A-999", "2025", "729.000.000", "Tổng cộng", "1.400.000.000",
                                     "Người lập biểu", "Thủ trưởng đơn vị", "Nguyễn Văn An", "Trang 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)) || form->lastRun().pages->dump().contains(QString::fromUtf8(expected)),
                     expected);
        // Each vehicle code here is kept out by a different rule: OTO2 by its disposal, OTO4 by
        // its later purchase, OTODV02 and OTODV09 by belonging to other units. "Xe máy một" is a
        // motorbike in a report on cars.
        for (const char* absent : {"OTO2", "OTO4", "OTODV02", "OTODV09", "Xe máy một", "Người lập mẫu", "CƠ QUAN CHỦ QUẢN MẪU"})
            QVERIFY2(!text.contains(QString::fromUtf8(absent)), absent);
        saveTestPage(form->lastRun().pages->pages[0], QStringLiteral("summary_m5"));

        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("m5.xlsx"));
        orv::report::exportXlsx(*form->lastRun().pages, xlsx);
        // An .xlsx file is a zip archive. Texts stand once in the shared strings part and cells
        // refer to them by number, so names are looked for there and amounts in the sheet itself.
        const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
        const QString sheet = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY2(strings.contains(QStringLiteral("Xe con một")) && strings.contains(QStringLiteral("Toyota")),
                 qPrintable(strings.left(600)));
        // The bare digits in a value element show that the residual value was written as a number;
        // as formatted text it would be in the shared strings, with only an index here.
        QVERIFY2(sheet.contains(QStringLiteral("<v>729000000</v>")), qPrintable(sheet.left(600)));
    }

    void vehicleKindsAndClassesOfTheMenu_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("groupBox");
        // The code decides both the class letter and the kind: classes 1, 2 and 3 print forms A, B
        // and C, and all classes together print C as well. The group box is open only where a
        // single class is chosen.
        QTest::newRow("cars, all classes") << 10070 << "M5.FR3" << "Mẫu số 5C" << "Loại tài sản: Ô tô" << false;
        QTest::newRow("cars, class 1") << 50070 << "M5.FR3" << "Mẫu số 5A" << "Loại tài sản: Ô tô" << true;
        QTest::newRow("cars, class 2") << 60070 << "M5.FR3" << "Mẫu số 5B" << "Loại tài sản: Ô tô" << true;
        QTest::newRow("motorbikes, class 2") << 60072 << "M6.FR3" << "Mẫu số 6B" << "Loại tài sản: Mô tô, xe máy" << true;
        QTest::newRow("motorbikes, class 3") << 70072 << "M6.FR3" << "Mẫu số 6C" << "Loại tài sản: Mô tô, xe máy" << true;
    }
    void vehicleKindsAndClassesOfTheMenu()
    {
        QFETCH(int, rid);
        QFETCH(QString, layout);
        QFETCH(QString, form);
        QFETCH(QString, kind);
        QFETCH(bool, groupBox);
        auto f = open<TM5FORM>(rid, layout.toLatin1().constData());
        QVERIFY(f);
        QCOMPARE(f->fma()->txtMa_LTS()->isEnabled(), groupBox);
        // The frame's groups are those of the kind and class the menu set.
        QCOMPARE(f->fma()->qdDMLTS.isActive(), true);
        for (f->fma()->qdDMLTS.first(); !f->fma()->qdDMLTS.eof(); f->fma()->qdDMLTS.next())
            QCOMPARE(f->fma()->qdDMLTS.fieldByName(QStringLiteral("loai_ts")).asInteger(), rid % 100 == 72 ? 4 : 3);
        // Assets holds no vehicle of class 1 and no motorbike of class 2, so some of these rows
        // print no vehicle from it; the preview and the headings must still come.
        QCOMPARE(runOnce(*f), 1);
        const QString dump = f->lastRun().pages->dump();
        // The form number is matched together with the line that follows it in the same text,
        // which ties it to the heading and not to a chance occurrence elsewhere in the pages.
        QVERIFY2(dump.contains(form + QStringLiteral("\\n(Ban hành kèm theo Thông tư")), qPrintable(dump.left(500)));
        QVERIFY(dump.contains(kind));
        // An empty date is the working year's end.
        QVERIFY(dump.contains(QStringLiteral("Thời điểm: Ngày 31 tháng 12 Năm 2026")));
    }

    // --- houses ---------------------------------------------------------------------------

    void housesOnADateAndAtTheYearEnd_data()
    {
        QTest::addColumn<QString>("asOf");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<qint64>("cost");
        QTest::addColumn<qint64>("residual");
        QTest::addColumn<int>("floors");
        QTest::addColumn<QString>("period");
        // On 30/06: the February increase, the wear of 2025 and 2026 and June's depreciation
        // count; the July decrease not. House 2 went on 30/06, house 3 only on 01/07.
        QTest::newRow("30/06/2026") << "30/06/2026" << "NHA1,NHA3,NHA5" << qint64(2300000000) << qint64(1875000000) << 4
                                    << "Thời điểm: Ngày 30 tháng 06 Năm 2026";
        // At the year end the decrease counts, December's depreciation too, but never the wear
        // of 2027 although the function is passed 01/01/2027.
        QTest::newRow("empty: the year end") << "" << "NHA1,NHA5" << qint64(2200000000) << qint64(1768000000) << 4
                                             << "Thời điểm: Ngày 31 tháng 12 Năm 2026";
        // Before any change of 2026: the card's cost of 2.000 million and 3 floors, and 1.800
        // million less only the wear of 2025 (100) leaves 1.700 million. Houses 2 and 3 are still
        // there, as their disposals come later.
        QTest::newRow("a date of another year") << "31/12/2025" << "NHA1,NHA2,NHA3,NHA5" << qint64(2000000000)
                                                << qint64(1700000000) << 3 << "Thời điểm: Ngày 31 tháng 12 Năm 2025";
    }
    void housesOnADateAndAtTheYearEnd()
    {
        QFETCH(QString, asOf);
        QFETCH(QString, codes);
        QFETCH(qint64, cost);
        QFETCH(qint64, residual);
        QFETCH(int, floors);
        QFETCH(QString, period);
        auto form = open<TM4FORM>(70068, "M4.FR3");
        QVERIFY(form);
        form->txtNgay2()->setText(asOf);
        QCOMPARE(runOnce(*form), 1);
        orv::data::Dataset& q = rows(*form, "qtmp_ts");
        // Read before locate(), since it leaves the dataset at its end.
        QCOMPARE(column(q, "ma_tai_san").join(QLatin1Char(',')), codes);
        QVERIFY(locate(q, "ma_tai_san", QStringLiteral("NHA1")));
        QCOMPARE(units(q, "nguyen_gia"), cost);
        // The ministry's share is 1.500 million on the card plus February's 300 million, so 1.800
        // million at both dates in 2026 and 1.500 million at the end of 2025. July's decrease does
        // not touch it, as it carries 0 in that column.
        QCOMPARE(units(q, "nguyen_gia_ns"), qint64(1800000000) - (asOf.endsWith(QLatin1String("2025")) ? 300000000 : 0));
        // On 30/06 this is 1.800 + 300 - 100 - 120 - 5 = 1.875 million. At the year end it is
        // 1.800 + 300 - 100 - 220 - 12 = 1.768 million, with July's decrease and December's 7
        // million of depreciation. Unlike the vehicle form, this one counts the depreciation of
        // the as-of month itself.
        QCOMPARE(units(q, "gia_tri_con_lai"), residual);
        QCOMPARE(q.fieldByName(QStringLiteral("so_tang")).asInteger(), floors);
        QVERIFY(page(*form).contains(period));
    }

    void houseFiltersAndPage_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("amount1");
        QTest::addColumn<QString>("amount2");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("form");
        QTest::newRow("all classes") << 10068 << "Bỏ qua" << "" << "" << "" << "" << "NHA1,NHA3,NHA4,NHA5"
                                     << "Loại tài sản: Nhà" << "Mẫu số 4C";
        QTest::newRow("class 2") << 60068 << "Bỏ qua" << "" << "" << "" << "" << "NHA4" << "Loại tài sản: Nhà" << "Mẫu số 4B";
        // The group takes in codes that begin with it, here only the houses filed under 20101
        // itself. NHA5, under 20102, stays out, and so does NHA2, disposed of on the date. A
        // chosen group adds a second line to the printed description.
        QTest::newRow("a group and its subgroups") << 70068 << "Bỏ qua" << "" << "" << "20101" << "" << "NHA1,NHA3"
                                                   << "Loại tài sản: Nhà\\nNhóm tài sản: 20101 - Nhà làm việc cấp I" << "Mẫu số 4C";
        // NHA4 is in PB02 as well but of class 2, so code 70068 leaves only NHA5.
        QTest::newRow("a department") << 70068 << "Bỏ qua" << "" << "" << "" << "PB02" << "NHA5"
                                      << "Loại tài sản: Nhà\\nĐơn vị quản lý: PB02 - Phòng kế toán" << "Mẫu số 4C";
        QTest::newRow("cost at least") << 70068 << ">=" << "1.000.000.000" << "" << "" << "" << "NHA1"
                                       << "Loại tài sản: Nhà" << "Mẫu số 4C";
        // The limits equal the costs of NHA3 (20 million) and NHA5 (50 million), so both ends have
        // to be included.
        QTest::newRow("cost between") << 70068 << "Trong khoảng" << "20.000.000" << "50.000.000" << "" << "" << "NHA3,NHA5"
                                      << "Loại tài sản: Nhà" << "Mẫu số 4C";
        QTest::newRow("cost equal") << 70068 << "=" << "50.000.000" << "" << "" << "" << "NHA5" << "Loại tài sản: Nhà"
                                    << "Mẫu số 4C";
    }
    void houseFiltersAndPage()
    {
        QFETCH(int, rid);
        QFETCH(QString, comparison);
        QFETCH(QString, amount1);
        QFETCH(QString, amount2);
        QFETCH(QString, group);
        QFETCH(QString, department);
        QFETCH(QString, codes);
        QFETCH(QString, description);
        QFETCH(QString, form);
        auto f = open<TM4FORM>(rid, "M4.FR3");
        QVERIFY(f);
        // With all classes together there is no group to choose from, so the box is shut. The
        // blank code set below still has to pass check().
        QCOMPARE(f->groupRow()->codeBox()->isEnabled(), rid != 10068);
        f->txtNgay2()->setText(QStringLiteral("30/06/2026"));
        f->cboLocTien()->setCurrentText(comparison);
        f->txtTien1()->setText(amount1);
        f->txtTien2()->setText(amount2);
        f->groupRow()->codeBox()->setText(group);
        QVERIFY(f->groupRow()->check());
        f->departmentRow()->codeBox()->setText(department);
        QVERIFY(f->departmentRow()->check());
        QCOMPARE(runOnce(*f), 1);
        QCOMPARE(column(rows(*f, "qtmp_ts"), "ma_tai_san").join(QLatin1Char(',')), codes);
        const QString dump = f->lastRun().pages->dump();
        // The description must be followed by a closing quote or a line end. Otherwise a leftover
        // line for a group or department that was not chosen would pass unnoticed.
        QVERIFY2(dump.contains(description + QStringLiteral("\"")) || dump.contains(description + QStringLiteral("\n")),
                 qPrintable(dump.left(800)));
        QVERIFY(dump.contains(form + QStringLiteral("\\n(Ban hành kèm theo Thông tư")));
    }

    void housePageRendersItsFrame()
    {
        auto form = open<TM4FORM>(70068, "M4.FR3");
        QVERIFY(form);
        form->txtNgay2()->setText(QStringLiteral("30/06/2026"));
        QCOMPARE(runOnce(*form), 1);
        const QString text = page(*form);
        // Figures of NHA1 worked out for the page: area 500 + 100 = 600 m2, other sources 2.300 -
        // 1.800 = 500 million, and accumulated wear 2.300 - 1.875 = 425 million.
        for (const char* expected : {"Nhà làm việc A", "II", "2024", "600,00", "1.800.000.000", "500.000.000", "2.300.000.000",
                                     "425.000.000", "1.875.000.000", "Tổng cộng", "Ngân sách Bộ", "Hao mòn lũy kế",
                                     "Ngày.......tháng......năm..............", "Trang 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!text.contains(QStringLiteral("NHADV02")) && !text.contains(QStringLiteral("NHADV09")));
        saveTestPage(form->lastRun().pages->pages[0], QStringLiteral("summary_m4"));
    }

    void aDatabaseErrorShowsTheWaitRunnersMessage()
    {
        // Makes the form's query fail by renaming the function it calls. PostgreSQL tells
        // functions apart by their argument types too, so the list must match the function's
        // signature here and again when the name is put back.
        s->db->exec(QStringLiteral("ALTER FUNCTION pv_du_ts_nha(varchar, date, integer, varchar, varchar, integer, integer,"
                                   " integer, numeric, numeric) RENAME TO pv_du_ts_nha_gone"));
        auto form = open<TM4FORM>(70068, "M4.FR3");
        QVERIFY(form);
        // The result is kept and checked only after the name is restored: QCOMPARE leaves the test
        // on failure, and the later house tests would then find no function.
        const int previews = runOnce(*form);
        s->db->exec(QStringLiteral("ALTER FUNCTION pv_du_ts_nha_gone(varchar, date, integer, varchar, varchar, integer,"
                                   " integer, integer, numeric, numeric) RENAME TO pv_du_ts_nha"));
        // A failed run shows no preview and exactly one message, which names the function that was
        // not found, and it leaves no table behind.
        QCOMPARE(previews, 0);
        QCOMPARE(s->presenter.messages.size(), 1);
        QVERIFY2(s->presenter.last().text.contains(QStringLiteral("pv_du_ts_nha")), qPrintable(s->presenter.last().text));
        QVERIFY(!form->lastRun().table(QStringLiteral("qtmp_ts")));
    }

    // --- land -----------------------------------------------------------------------------

    void landWithItsUse()
    {
        auto form = open<TM3FORM>(70066, "M3C.FR3");
        QVERIFY(form);
        form->txtNgay2()->setText(QStringLiteral("30/06/2026"));
        QCOMPARE(runOnce(*form), 1);
        orv::data::Dataset& q = rows(*form, "qtmp_ts");
        // Plot 2 was disposed of on 30/06 and is out, plot 3 on 01/07 and is in; plot 4 is of
        // class 2.
        QCOMPARE(column(q, "ma_tai_san").join(QLatin1Char(',')), QStringLiteral("DAT1,DAT3"));
        QVERIFY(locate(q, "ma_tai_san", QStringLiteral("DAT1")));
        QCOMPARE(units(q, "gia_tri"), qint64(6000000000));
        QCOMPARE(units(q, "dien_tich"), qint64(1200));
        // Office use is 600 + 200 from the increase of March - 100 moved away in April = 700 m2.
        // In land, a change of data (kind 4) carries signed differences that are added, unlike a
        // vehicle's, whose values replace the old ones.
        QCOMPARE(units(q, "lam_tru_so_nn"), qint64(700));
        // Service use is 300 + 100 = 400 m2. The total area is not touched by the move and stays
        // at 1000 + 200 = 1200 m2.
        QCOMPARE(units(q, "lam_co_so_hd_sn"), qint64(400));
        QCOMPARE(q.fieldByName(QStringLiteral("dia_chi")).asString(), QStringLiteral("Số 2 Tràng Tiền"));
        const QString text = page(*form);
        // Other use 1.200 - 700 - 400; the totals add plot 3's 50 m2 of service use.
        for (const char* expected : {"Loại tài sản: Đất", "Mẫu số 3C", "Hiện trạng sử dụng", "Sử dụng khác (m2)",
                                     "Làm cơ sử hoạt động sự nghiệp (m2)", "100,00", "1.250,00", "450,00", "6.300.000.000",
                                     "Ngày.......tháng......năm..............-"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)) || form->lastRun().pages->dump().contains(QString::fromUtf8(expected)),
                     expected);
        QVERIFY(!text.contains(QStringLiteral("DATDV02")) && !text.contains(QStringLiteral("DATDV09")));
        saveTestPage(form->lastRun().pages->pages[0], QStringLiteral("summary_m3c"));
    }

    void landOfAllClassesAndOfTheConsolidatedGroup_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("form");
        QTest::newRow("all classes") << 10066 << "DAT1,DAT3,DAT4" << "Mẫu số 3C";
        QTest::newRow("class 2") << 60066 << "DAT4" << "Mẫu số 3B";
        // The consolidated group's code prints the unit's own land only.
        QTest::newRow("consolidated group, all classes") << 100066 << "DAT1,DAT3,DAT4" << "Mẫu số 3C";
        QTest::newRow("consolidated group, class 1") << 150066 << "" << "Mẫu số 3A";
    }
    void landOfAllClassesAndOfTheConsolidatedGroup()
    {
        QFETCH(int, rid);
        QFETCH(QString, codes);
        QFETCH(QString, form);
        auto f = open<TM3FORM>(rid, "M3.FR3");
        QVERIFY(f);
        f->txtNgay2()->setText(QStringLiteral("30/06/2026"));
        QCOMPARE(runOnce(*f), 1);
        // For class 1 no plot is left, and an empty list joins to the empty text the row expects.
        QCOMPARE(column(rows(*f, "qtmp_ts"), "ma_tai_san").join(QLatin1Char(',')), codes);
        const QString dump = f->lastRun().pages->dump();
        QVERIFY(dump.contains(form + QStringLiteral("\\n(Ban hành kèm theo Thông tư")));
        // The layout's own description, and with no plot the headings, the total and the block.
        QVERIFY(dump.contains(QStringLiteral("Loại tài sản: Đất")));
        QVERIFY(dump.contains(QStringLiteral("Tổng")) && dump.contains(QStringLiteral("Thủ trưởng đơn vị")));
    }

    // --- other assets ---------------------------------------------------------------------

    void otherAssetsOnADate_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("amount1");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("form");
        // Closes the asset line of the description in each row, whether or not a lowest cost is
        // named in front of it.
        const QString x = QStringLiteral("(trừ nhà, đất, ô tô, mô tô, xe máy)");
        // The defaults: 100 million up; asset 3 went on 30/06, asset 4 only on 01/07. Rows come
        // in the order of class, type and code.
        QTest::newRow("the defaults, all classes") << 10074 << "" << "" << "" << "KHAC4,KHAC1"
                                                   << "Loại tài sản: Nguyên giá /01 tài sản từ 100 triệu đồng trở lên" + x
                                                   << "Mẫu số 7C";
        // KHAC4 costs 120 million and is disposed of only on 01/07, so it passes both the lowest
        // cost and the date.
        QTest::newRow("class 2") << 60074 << "" << "" << "" << "KHAC4"
                                 << "Loại tài sản: Nguyên giá /01 tài sản từ 100 triệu đồng trở lên" + x << "Mẫu số 7B";
        // Without the lowest cost KHAC2 appears, at 50 million. KHAC3 stays out all the same,
        // because it was disposed of on 30/06.
        QTest::newRow("Bỏ qua prints every cost") << 70074 << "Bỏ qua" << "" << "" << "KHAC1,KHAC2"
                                                  << "Loại tài sản: Khác " + x << "Mẫu số 7C";
        // 130 million lies between KHAC4 at 120 and KHAC1 at 150 + 50 = 200 million, so only KHAC1
        // is left. The description then prints the typed amount in place of "100 triệu".
        QTest::newRow("another first amount") << 10074 << ">=" << "130.000.000" << "" << "KHAC1"
                                              << "Loại tài sản: Nguyên giá /01 tài sản từ 130.000.000 đồng trở lên" + x
                                              << "Mẫu số 7C";
        QTest::newRow("a department") << 70074 << "Bỏ qua" << "" << "PB01" << "KHAC1,KHAC2"
                                      << "Loại tài sản: Khác " + x + "\\nĐơn vị quản lý: PB01 - Phòng hành chính"
                                      << "Mẫu số 7C";
    }
    void otherAssetsOnADate()
    {
        QFETCH(int, rid);
        QFETCH(QString, comparison);
        QFETCH(QString, amount1);
        QFETCH(QString, department);
        QFETCH(QString, codes);
        QFETCH(QString, description);
        QFETCH(QString, form);
        auto f = open<TM7FORM>(rid, "M7.FR3");
        QVERIFY(f);
        QCOMPARE(f->fma()->txtMa_LTS()->isEnabled(), rid != 10074);
        f->txtNgay2()->setText(QStringLiteral("30/06/2026"));
        // Empty cells leave the boxes untouched, so those rows run with what the form opens with:
        // ">=" and 100 million. Setting an empty text instead would test something else.
        if (!comparison.isEmpty())
            f->cboLocTien()->setCurrentText(comparison);
        if (!amount1.isEmpty())
            f->txtTien1()->setText(amount1);
        f->fma()->txtMa_Pb()->setText(department);
        QVERIFY(f->fma()->row(QStringLiteral("txtMa_Pb"))->check());
        QCOMPARE(runOnce(*f), 1);
        QVERIFY2(s->presenter.messages.isEmpty(), qPrintable(s->shown().join(QLatin1Char('|'))));
        orv::data::Dataset& q = rows(*f, "qtmp_bd");
        QCOMPARE(column(q, "ma_tai_san").join(QLatin1Char(',')), codes);
        const QString dump = f->lastRun().pages->dump();
        // The line end after the description makes sure that nothing further, such as a department
        // that was not chosen, follows it.
        QVERIFY2(dump.contains(description + QStringLiteral("\n")), qPrintable(dump.left(800)));
        QVERIFY(dump.contains(form + QStringLiteral("\\n(Ban hành kèm theo Thông tư")));
        QVERIFY(dump.contains(QStringLiteral("Thời điểm: Ngày 30 tháng 06 Năm 2026")));
    }

    void otherAssetFiguresAndPage()
    {
        auto form = open<TM7FORM>(70074, "M7.FR3");
        QVERIFY(form);
        // This form opens with a comparison already chosen, unlike the house form, which opens
        // with "Bỏ qua"; so the first amount is open from the start and the second shut.
        QCOMPARE(form->cboLocTien()->currentText(), QStringLiteral(">="));
        QVERIFY(form->txtTien1()->isEnabled() && !form->txtTien2()->isEnabled());
        form->txtNgay2()->setText(QStringLiteral("30/06/2026"));
        QCOMPARE(runOnce(*form), 1);
        orv::data::Dataset& q = rows(*form, "qtmp_bd");
        // The increase of March, the wear of 2026 and the depreciation of May and of June, the
        // as-of month, all count.
        QVERIFY(locate(q, "ma_tai_san", QStringLiteral("KHAC1")));
        QCOMPARE(units(q, "nguyen_gia"), qint64(200000000));
        // 150 - 100 = 50 million on the card, and the increase of 50 million has no ministry
        // money, so 100 million in all.
        QCOMPARE(units(q, "nguyen_gia_khac"), qint64(100000000));
        // 150 + 50 - 20 of wear - 1 for May - 1 for June = 178 million. Accumulated wear is the
        // rest of the cost, 200 - 178 = 22 million.
        QCOMPARE(units(q, "gia_tri_con_lai"), qint64(178000000));
        QCOMPARE(units(q, "hm_lk"), qint64(22000000));
        QCOMPARE(q.fieldByName(QStringLiteral("nam_sd")).asInteger(), 2025);
        const QString text = page(*form);
        for (const char* expected : {"Máy phát điện", "2025", "100.000.000", "200.000.000", "22.000.000", "178.000.000",
                                     "Tổng cộng", "Nhãn hiệu", "Năm sử dụng", "Ngày.......tháng......năm.............."})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        for (const char* absent : {"KHAC2", "KHAC3", "KHACDV02", "KHACDV09"})
            QVERIFY2(!text.contains(QString::fromUtf8(absent)), absent);
        saveTestPage(form->lastRun().pages->pages[0], QStringLiteral("summary_m7"));
    }

    // --- the boxes ------------------------------------------------------------------------

    void comparisonBoxExits()
    {
        auto form = open<TM4FORM>(70068, "M4.FR3");
        QVERIFY(form);
        QCOMPARE(form->cboLocTien()->currentText(), QStringLiteral("Bỏ qua"));
        QVERIFY(!form->txtTien1()->isEnabled() && !form->txtTien2()->isEnabled());
        QVERIFY(form->txtNgay2()->text().isEmpty());
        // The amount boxes are opened and shut when the comparison box is left, and focus changes
        // reach the widgets only in an active window, so the form is shown and activated first.
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The order matters, as each case starts from the state the one before it left: "=" after
        // the range must shut the second amount again, and "Bỏ qua" at the end must shut both.
        const struct {
            const char* item;
            bool first, second;
        } cases[] = {{">=", true, false}, {"Trong khoảng", true, true}, {"=", true, false}, {"Bỏ qua", false, false}};
        for (const auto& c : cases) {
            // The box takes the focus first so that moving on to the title counts as leaving it;
            // changing the text alone is not the exit being tested.
            form->cboLocTien()->setFocus();
            form->cboLocTien()->setCurrentText(QString::fromUtf8(c.item));
            form->txtTitle()->setFocus();
            QCOMPARE(form->txtTien1()->isEnabled(), c.first);
            QCOMPARE(form->txtTien2()->isEnabled(), c.second);
            // Leaving the box sends the focus on to the first amount if it is open, else past both
            // amounts to the group. The check is retried because that move may arrive only once
            // the event loop has run.
            QTRY_COMPARE(form->focusWidget(), c.first ? static_cast<QWidget*>(form->txtTien1())
                                                      : static_cast<QWidget*>(form->groupRow()->codeBox()));
        }
        // No year check on leaving the date.
        form->txtNgay2()->setFocus();
        form->txtNgay2()->setText(QStringLiteral("15/05/2020"));
        form->txtTitle()->setFocus();
        QVERIFY(s->presenter.messages.isEmpty());
    }
};

// Starts the application object the widgets need and runs the slots in their order of declaration.
// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestSummaryForms)
#include "tst_summary_forms.moc"
