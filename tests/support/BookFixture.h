#pragma once

// One year (2026) of unit DV01's class-3 assets for the fixed-asset book and the increase and
// decrease reports, each asset deciding one thing; the figures are worked out by hand beside
// each row. It needs DV01 with departments PB01, PB02 (the report session's seed, or
// BookUnits) and adds the groups, types and accounts it uses.
//
//   A  other asset 50101, card 2025, held all year with wear only: 100.000.000 cost, card
//      residual 80.000.000; wear 10.000.000 in 2025 and in 2026, depreciation 1.000.000 in
//      12/2025 and 2.000.000 in 06/2026. Opening 100/69, wear of the year 12, closing 100/57.
//   B  other asset 50104, card GT01 dated 10/04/2026: 30.000.000, residual 30.000.000, wear
//      3.000.000 in 2026. Increase 1 / 30 / 30, closing 30/27.
//   C  other asset 50101, card 2024: 200.000.000, residual 150.000.000, wear 20.000.000 in
//      2025 and 2026; raised by 50.000.000 on 15/03/2026 and lowered by 20.000.000 on
//      01/09/2026. Opening 200/130, increase 50/50, decrease 20/20, closing 230/140.
//   D  house 20101, 120 m², card 2025: 500.000.000, residual 400.000.000, wear 25.000.000 in
//      2025 and 2026; disposed on 30/06/2026 and raised by 60.000.000 and 10 m² on
//      01/08/2026, after the disposal. Opening 120/500/375, decrease 120/500/350 (the state at
//      the disposal with the year's wear), wear 25, closing nothing; the raise counts nowhere.
//   E  other asset 60101 (a type without account), card 2025: 10.000.000, moved from PB01 to
//      PB02 on 01/05/2026. Opening and closing 10/10, no increase, no decrease.
//   F  card of 2027 and G disposed on 20/12/2025: in no row of 2026.
// Accounts: 20101 → 2111, 50101 → 2113, 50104 → 2119 (not in the catalogue), 60101 none; the
// catalogue holds 211, 2111 and 2113 among others.

namespace testsupport {

/// DV01 with its departments, for a test without the report session's seed.
inline const char* const BookUnits =
    "INSERT INTO dmdv (ma_dv2, ma_me, ten1, ten2) VALUES ('DV01', NULL, 'Ủy ban tỉnh', 'Sở Tài chính');"
    "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'PB01', 'Phòng hành chính'),"
    " ('DV01', 'PB02', 'Phòng kế toán');";

inline const char* const BookFixture =
    // The accounts of the types as the fixture needs them (the schema's catalogue has the rest).
    "UPDATE dmlts SET tk_kt = CASE ma_hieu WHEN '50104' THEN '2119' WHEN '60101' THEN NULL ELSE tk_kt END"
    " WHERE phan_loai = 3 AND ma_hieu IN ('50104', '60101');"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " nam_sx, thoi_gian_su_dung, ma_pb, id_pb, nguyen_gia, gia_tri_con_lai) VALUES"
    " (501, 'DV01', 3, 2, 'SD01', DATE '2025-03-01', '50101', '3400000501', 'Máy tính A', 501, 2024, DATE '2025-03-01',"
    "  'PB01', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB01'), 100000000, 80000000),"
    " (502, 'DV01', 3, 1, 'GT01', DATE '2026-04-10', '50104', '3400000502', 'Máy in B', 502, 2026, DATE '2026-04-10',"
    "  'PB01', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB01'), 30000000, 30000000),"
    " (503, 'DV01', 3, 2, 'SD03', DATE '2024-05-01', '50101', '3400000503', 'Máy chủ C', 503, 2023, DATE '2024-05-01',"
    "  'PB01', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB01'), 200000000, 150000000),"
    " (505, 'DV01', 3, 2, 'SD05', DATE '2025-06-01', '60101', '3400000505', 'Xe đạp E', 505, 2025, DATE '2025-06-01',"
    "  'PB01', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB01'), 10000000, 10000000),"
    " (506, 'DV01', 3, 1, 'GT06', DATE '2027-02-01', '50101', '3400000506', 'Máy tính F', 506, 2027, NULL,"
    "  'PB01', NULL, 7000000, 7000000),"
    " (507, 'DV01', 3, 2, 'SD07', DATE '2025-01-01', '50101', '3400000507', 'Máy tính G', 507, 2024, NULL,"
    "  'PB01', NULL, 9000000, 9000000);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " nam_xay_dung, ma_pb, id_pb, nguyen_gia, gia_tri_con_lai, tong_dien_tich_san) VALUES"
    " (504, 'DV01', 3, 2, 'SD04', DATE '2025-01-05', '20101', '3200000504', 'Nhà làm việc D', 504, 2000,"
    "  'PB01', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB01'), 500000000, 400000000, 120);"
    "INSERT INTO bd_khac (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, ma_pb, id_pb, ma_ly_do) VALUES"
    " (5031, 'DV01', 503, 2, DATE '2026-03-15', 50000000, NULL, NULL, NULL),"
    " (5032, 'DV01', 503, 3, DATE '2026-09-01', 20000000, NULL, NULL, NULL),"
    " (5051, 'DV01', 505, 7, DATE '2026-05-01', 0, 'PB02', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB02'), NULL),"
    " (5071, 'DV01', 507, 5, DATE '2025-12-20', 0, NULL, NULL, 'LD1');"
    "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, tong_dien_tich_san, ma_ly_do) VALUES"
    " (5041, 'DV01', 504, 5, DATE '2026-06-30', 0, 0, 'LD1');"
    "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, tong_dien_tich_san, ma_ly_do) VALUES"
    " (5042, 'DV01', 504, 2, DATE '2026-08-01', 60000000, 10, NULL);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('DV01', 501, 2025, 10000000), ('DV01', 501, 2026, 10000000),"
    " ('DV01', 502, 2026, 3000000), ('DV01', 503, 2025, 20000000), ('DV01', 503, 2026, 20000000),"
    " ('DV01', 504, 2025, 25000000), ('DV01', 504, 2026, 25000000);"
    "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES ('DV01', 501, 2025, 12, 1000000),"
    " ('DV01', 501, 2026, 6, 2000000);";

// Further assets for the report by account, on top of the book fixture (figures by hand):
//   H  other asset 50102, its type booked to 2118 here, card 2025: 40.000.000, wear 8.000.000
//      in 2026: an account with only wear in the year. Opening 1/40/40, closing 40/32.
//   I  other asset 60102 (2112), card 2025: 15.000.000, nothing in the year: 2112 holds it
//      and did not move.
//   J  A's twin under another code (3400000510): 100.000.000, residual 80.000.000, no wear.
//   K  house 20102 (2111), 80 m², card 2025: 300.000.000, residual 240.000.000; raised by
//      5.000.000 and 10 m² on 01/07/2026, wear 6.000.000 in 2026. Opening 80/300/240,
//      increase 10/5/5, closing 90/305/239.
// Accounts of class 3 then: '' 1/10 still; 2111 200/800 +10/5 -120/500 wear 31; 2112 1/15;
// 2113 3/400 +0/50 -0/20 wear 32; 2118 1/40 wear 8; 2119 +1/30 wear 3; 211 their sums:
// 205/1.255 +11/85 -120/520 wear 74.
inline const char* const AccountFixture =
    "UPDATE dmlts SET tk_kt = '2118' WHERE phan_loai = 3 AND ma_hieu = '50102';"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " nam_sx, thoi_gian_su_dung, ma_pb, id_pb, nguyen_gia, gia_tri_con_lai) VALUES"
    " (508, 'DV01', 3, 2, 'SD08', DATE '2025-02-01', '50102', '3400000508', 'Máy in H', 508, 2024, DATE '2025-02-01',"
    "  'PB01', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB01'), 40000000, 40000000),"
    " (509, 'DV01', 3, 2, 'SD09', DATE '2025-02-01', '60102', '3400000509', 'Xe chuyên dùng I', 509, 2024, DATE '2025-02-01',"
    "  'PB01', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB01'), 15000000, 15000000),"
    " (510, 'DV01', 3, 2, 'SD01', DATE '2025-03-01', '50101', '3400000510', 'Máy tính A', 510, 2024, DATE '2025-03-01',"
    "  'PB01', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB01'), 100000000, 80000000);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " nam_xay_dung, ma_pb, id_pb, nguyen_gia, gia_tri_con_lai, tong_dien_tich_san) VALUES"
    " (511, 'DV01', 3, 2, 'SD11', DATE '2025-01-05', '20102', '3200000511', 'Nhà kho K', 511, 2010,"
    "  'PB01', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB01'), 300000000, 240000000, 80);"
    "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, tong_dien_tich_san, ma_ly_do) VALUES"
    " (5111, 'DV01', 511, 2, DATE '2026-07-01', 5000000, 10, NULL);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('DV01', 508, 2026, 8000000), ('DV01', 511, 2026, 6000000);";

}  // namespace testsupport
