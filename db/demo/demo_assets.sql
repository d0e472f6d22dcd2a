-- Catalogs of the demo units and :assets assets spread over units, kinds and classes, with
-- their changes in 2025 and 2026 and the wear of both years. Asset identifiers are fixed
-- (900000000 + row number) so that one size always gives the same rows.

INSERT INTO dmtinh (ma_tinh, ten_tinh) VALUES ('701', 'Tỉnh Bình Sơn');
INSERT INTO dmhuyen (ma_huyen, ten_huyen, ma_tinh) VALUES
    ('70101', 'Thành phố Bình Sơn', '701'), ('70102', 'Huyện Bắc Sơn', '701');
INSERT INTO dmxa (ma_xa, ten_xa, ma_huyen) VALUES
    ('7010101', 'Phường Lê Lợi', '70101'), ('7010102', 'Phường Trần Hưng Đạo', '70101'),
    ('7010201', 'Thị trấn Bắc Sơn', '70102'), ('7010202', 'Xã Tân Lập', '70102');

INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu, ten_rg, id)
SELECT u.ma_dv2, p.ma_hieu, p.ten_hieu, p.ma_hieu, 800000000 + row_number() OVER (ORDER BY u.ma_dv2, p.ma_hieu)
  FROM demo_units u CROSS JOIN (VALUES
    ('PB01', 'Văn phòng'), ('PB02', 'Phòng Kế hoạch - Tài chính'), ('PB03', 'Phòng Quản lý công sản'),
    ('PB04', 'Phòng Tin học và Thống kê')) AS p(ma_hieu, ten_hieu);
INSERT INTO dmdvts (ma_dv2, ma_hieu, ten_hieu)
SELECT u.ma_dv2, d.ma_hieu, d.ten_hieu FROM demo_units u CROSS JOIN (VALUES
    ('SD01', 'Bộ phận một cửa'), ('SD02', 'Tổ lái xe'), ('SD03', 'Kho lưu trữ'), ('SD04', 'Hội trường')) AS d(ma_hieu, ten_hieu);
INSERT INTO dmclk (ma_dv2, ma_hieu, ten_hieu)
SELECT u.ma_dv2, c.ma_hieu, c.ten_hieu FROM demo_units u CROSS JOIN (VALUES
    ('418', 'Chương 418 - Sở Tài chính'), ('418-340-341', 'Quản lý hành chính nhà nước')) AS c(ma_hieu, ten_hieu);
INSERT INTO dmdt1 (ma_dv2, ma_hieu, ten_hieu)
SELECT u.ma_dv2, d.ma_hieu, d.ten_hieu FROM demo_units u CROSS JOIN (VALUES
    ('DA01', 'Dự án hiện đại hóa quản lý tài chính'), ('DA02', 'Chương trình cải cách hành chính')) AS d(ma_hieu, ten_hieu);
INSERT INTO dmdt2 (ma_dv2, ma_hieu, ten_hieu)
SELECT u.ma_dv2, d.ma_hieu, d.ten_hieu FROM demo_units u CROSS JOIN (VALUES
    ('NV01', 'Nhiệm vụ thường xuyên'), ('NV02', 'Nhiệm vụ không thường xuyên')) AS d(ma_hieu, ten_hieu);

-- One row per asset: unit, kind (1 land, 2 house, 3 vehicle, 4 other), class, the amounts and
-- the asset's number within its unit and kind.
CREATE TEMP TABLE demo_asset ON COMMIT DROP AS
SELECT b.*,
       CASE WHEN extract(year FROM b.in_use) >= 2025 THEN 1 ELSE 2 END AS loai_sl,
       CASE WHEN extract(year FROM b.in_use) >= 2025 THEN b.cost
            ELSE round(b.cost * (20 + (b.i * 13) % 80) / 100) END AS residual,
       row_number() OVER (PARTITION BY b.ma_dv2, b.kind ORDER BY b.i) AS ma_ts0
  FROM (SELECT g.i,
               900000000 + g.i AS id,
               (ARRAY['DV01', 'DV0101', 'DV0102', 'DV010201', 'DV0103'])[1 + g.i % 5] AS ma_dv2,
               CASE WHEN g.i % 10 = 0 THEN 1 WHEN g.i % 10 IN (1, 2) THEN 2 WHEN g.i % 10 IN (3, 4) THEN 3 ELSE 4 END AS kind,
               1 + (g.i / 10) % 3 AS phan_loai,
               make_date(2015 + (g.i * 7) % 12, 1 + (g.i * 5) % 12, 1 + (g.i * 3) % 28) AS in_use,
               ((g.i::bigint * 7919) % 90 + 10) * 1000000::numeric AS cost,
               'PB0' || (1 + g.i % 4) AS ma_pb,
               CASE WHEN g.i % 3 = 0 THEN 'SD0' || (1 + g.i % 4) END AS ma_dvsd
          FROM generate_series(1, :assets) AS g(i)) b;
-- The inserts below join these rows with the departments: statistics let the planner size
-- those joins from the real shares of each kind instead of default guesses.
ANALYZE demo_asset;
ANALYZE dmpb;

INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, dien_giai, ma_loai_tai_san, ten_tai_san,
                    ma_tai_san, ma_ts0, ma_pb, id_pb, ma_dvsd, ma_ly_do, dia_chi, ma_tinh, ma_huyen, ma_dia_ban,
                    dien_tich, gia_tri, lam_tru_so_nn, lam_co_so_hd_sn, khac, la_dat_ao)
SELECT a.id, a.ma_dv2, a.phan_loai, a.loai_sl,
       CASE WHEN a.loai_sl = 1 THEN 'QĐ' || a.i END, CASE WHEN a.loai_sl = 1 THEN a.in_use END,
       CASE WHEN a.loai_sl = 1 THEN 'Giao đất xây dựng trụ sở' END,
       CASE WHEN a.i % 20 = 0 THEN '10102' ELSE '10101' END,
       'Khu đất số ' || a.i || ' đường Lê Lợi',
       a.phan_loai || '1' || lpad(a.ma_ts0::text, 8, '0'), a.ma_ts0, a.ma_pb, p.id, a.ma_dvsd,
       CASE WHEN a.loai_sl = 1 THEN '002' ELSE '001' END,
       'Số ' || a.i || ' đường Lê Lợi', '701', CASE WHEN a.i % 2 = 0 THEN '70101' ELSE '70102' END,
       CASE WHEN a.i % 2 = 0 THEN '7010101' ELSE '7010201' END,
       500 + (a.i * 37) % 2000, (500 + (a.i * 37) % 2000)::numeric * 4000000,
       300 + (a.i * 37) % 2000, 150, 50, 0
  FROM demo_asset a JOIN dmpb p ON p.ma_dv2 = a.ma_dv2 AND p.ma_hieu = a.ma_pb
 WHERE a.kind = 1;

INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, dien_giai, ma_loai_tai_san, ten_tai_san,
                    ma_tai_san, ma_ts0, ma_pb, id_pb, ma_dvsd, ma_ly_do, dia_chi_dat, cap_hang, nam_xay_dung,
                    so_tang, dien_tich_xd, tong_dien_tich_san, lam_tru_so_lv, hd_sn,
                    nguyen_gia, nguyen_gia_ns, nguyen_gia_nsdp, gia_tri_con_lai, gia_tri_con_lai_ns,
                    gia_tri_con_lai_nsdp, thoi_gian_su_dung, tinh_khau_hao, phuong_phap_khau_hao)
SELECT a.id, a.ma_dv2, a.phan_loai, a.loai_sl,
       CASE WHEN a.loai_sl = 1 THEN 'XD' || a.i END, CASE WHEN a.loai_sl = 1 THEN a.in_use END,
       CASE WHEN a.loai_sl = 1 THEN 'Nghiệm thu công trình' END,
       (ARRAY['20101', '20102', '20103'])[1 + a.i % 3],
       (ARRAY['Nhà làm việc', 'Nhà hội trường', 'Nhà kho lưu trữ'])[1 + a.i % 3] || ' số ' || a.i,
       a.phan_loai || '2' || lpad(a.ma_ts0::text, 8, '0'), a.ma_ts0, a.ma_pb, p.id, a.ma_dvsd,
       CASE WHEN a.loai_sl = 1 THEN '006' ELSE '001' END,
       'Số ' || a.i || ' đường Trần Hưng Đạo', (ARRAY['I', 'II', 'III'])[1 + a.i % 3],
       extract(year FROM a.in_use)::integer, 1 + a.i % 5, 200 + a.i % 300, (200 + a.i % 300) * (1 + a.i % 5),
       (200 + a.i % 300) * (1 + a.i % 5) - 100, 100,
       a.cost * 10, a.cost * 10 - round(a.cost * 3), round(a.cost * 3),
       a.residual * 10, a.residual * 10 - round(a.residual * 3), round(a.residual * 3),
       a.in_use, 0, 1
  FROM demo_asset a JOIN dmpb p ON p.ma_dv2 = a.ma_dv2 AND p.ma_hieu = a.ma_pb
 WHERE a.kind = 2;

INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, dien_giai, ma_loai_tai_san, ten_tai_san,
                    ma_tai_san, ma_ts0, ma_pb, id_pb, ma_dvsd, ma_ly_do, o_to, nhan_hieu, bien_kiem_soat, nam_sx,
                    so_cho_ngoi, nuoc_sx, chuc_danh_id, hien_trang_su_dung, so_khung, so_may, dungtich_xilanh,
                    ma_ll, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai, gia_tri_con_lai_ns, thoi_gian_su_dung,
                    tinh_khau_hao, phuong_phap_khau_hao)
SELECT a.id, a.ma_dv2, a.phan_loai, a.loai_sl,
       CASE WHEN a.loai_sl = 1 THEN 'HĐ' || a.i END, CASE WHEN a.loai_sl = 1 THEN a.in_use END,
       CASE WHEN a.loai_sl = 1 THEN 'Mua xe theo hợp đồng' END,
       CASE WHEN a.i % 5 = 4 THEN '40101' WHEN a.i % 3 = 0 THEN '3010101' WHEN a.i % 3 = 1 THEN '3010102' ELSE '30102' END,
       CASE WHEN a.i % 5 = 4 THEN 'Xe máy Honda Wave' ELSE 'Xe ô tô Toyota ' || (ARRAY['Vios', 'Innova', 'Camry'])[1 + a.i % 3] END,
       a.phan_loai || '3' || lpad(a.ma_ts0::text, 8, '0'), a.ma_ts0, a.ma_pb, p.id, a.ma_dvsd,
       CASE WHEN a.loai_sl = 1 THEN '009' ELSE '001' END,
       CASE WHEN a.i % 5 = 4 THEN 0 ELSE 1 END, CASE WHEN a.i % 5 = 4 THEN 'HONDA' ELSE 'TOYOTA' END,
       '70A-' || lpad((a.i * 31 % 100000)::text, 5, '0'), extract(year FROM a.in_use)::integer,
       CASE WHEN a.i % 5 = 4 THEN 2 WHEN a.i % 3 = 1 THEN 7 ELSE 5 END, 'JP',
       CASE WHEN a.i % 5 <> 4 AND a.i % 3 IN (0, 1) THEN '045' END, 1,
       'SK' || a.i, 'SM' || a.i, CASE WHEN a.i % 5 = 4 THEN 110 ELSE 1500 + a.i % 1000 END,
       CASE WHEN a.i % 2 = 0 THEN '101' ELSE '102' END,
       a.cost * 8, a.cost * 8, a.residual * 8, a.residual * 8, a.in_use, 0, 1
  FROM demo_asset a JOIN dmpb p ON p.ma_dv2 = a.ma_dv2 AND p.ma_hieu = a.ma_pb
 WHERE a.kind = 3;

INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, dien_giai, ma_loai_tai_san, ten_tai_san,
                     ma_tai_san, ma_ts0, ma_pb, id_pb, ma_dvsd, ma_ly_do, loai_ts, nam_sx, thong_so_kt, so_seri,
                     nuoc_sx, ma_ll, ma_dt1, hien_trang_su_dung, bien_kiem_soat, so_may,
                     nguyen_gia, nguyen_gia_ns, nguyen_gia_sxkd, gia_tri_con_lai, gia_tri_con_lai_ns,
                     gia_tri_con_lai_sxkd, thoi_gian_su_dung, tinh_khau_hao, phuong_phap_khau_hao)
SELECT a.id, a.ma_dv2, a.phan_loai, a.loai_sl,
       CASE WHEN a.loai_sl = 1 THEN 'PN' || a.i END, CASE WHEN a.loai_sl = 1 THEN a.in_use END,
       CASE WHEN a.loai_sl = 1 THEN 'Mua sắm thiết bị' END,
       CASE WHEN a.i % 25 = 5 THEN '60101' ELSE (ARRAY['50101', '50102', '50103', '50104'])[1 + a.i % 4] END,
       CASE WHEN a.i % 25 = 5 THEN 'Ca nô tuần tra số ' || a.i
            ELSE (ARRAY['Máy vi tính để bàn', 'Máy photocopy', 'Máy điều hòa', 'Bộ bàn ghế họp'])[1 + a.i % 4] || ' số ' || a.i END,
       a.phan_loai || '4' || lpad(a.ma_ts0::text, 8, '0'), a.ma_ts0, a.ma_pb, p.id, a.ma_dvsd,
       CASE WHEN a.loai_sl = 1 THEN '011' ELSE '001' END,
       CASE WHEN a.i % 25 = 5 THEN 2 ELSE 1 END, extract(year FROM a.in_use)::integer,
       'Cấu hình tiêu chuẩn', 'SR' || a.i, CASE WHEN a.i % 2 = 0 THEN 'VN' ELSE 'JP' END,
       CASE WHEN a.i % 2 = 0 THEN '101' ELSE '201' END, CASE WHEN a.i % 7 = 0 THEN 'DA01' END, 1,
       CASE WHEN a.i % 25 = 5 THEN '70TT-' || a.i END, CASE WHEN a.i % 25 = 5 THEN 'M' || a.i END,
       a.cost / 2, a.cost / 2 - round(a.cost / 10), round(a.cost / 10),
       a.residual / 2, a.residual / 2 - round(a.residual / 10), round(a.residual / 10),
       a.in_use, 0, 1
  FROM demo_asset a JOIN dmpb p ON p.ma_dv2 = a.ma_dv2 AND p.ma_hieu = a.ma_pb
 WHERE a.kind = 4;

-- Changes in 2025 and 2026: value increases and decreases, transfers between departments,
-- changes of use and disposals, each on a fixed share of the assets.
CREATE TEMP TABLE demo_change ON COMMIT DROP AS
SELECT a.*, c.loai_bien_dong, c.ngay, c.seq
  FROM demo_asset a
  CROSS JOIN LATERAL (VALUES
      (2, make_date(2025, 1 + a.i % 12, 10), 1, a.i % 7 = 0),
      (3, make_date(2025, 1 + a.i % 12, 20), 2, a.i % 11 = 0),
      (7, make_date(2025, 1 + (a.i * 3) % 12, 15), 3, a.i % 6 = 0),
      (4, make_date(2026, 1 + a.i % 11, 5), 4, a.i % 9 = 0),
      (2, make_date(2026, 1 + a.i % 11, 12), 5, a.i % 13 = 0),
      (5, make_date(2026, 1 + a.i % 11, 25), 6, a.i % 17 = 0)
  ) AS c(loai_bien_dong, ngay, seq, wanted)
 WHERE c.wanted AND (a.kind <> 1 OR c.loai_bien_dong IN (2, 7, 5))
   AND c.ngay >= coalesce(CASE WHEN a.loai_sl = 1 THEN a.in_use END, DATE '2000-01-01');
ANALYZE demo_change;

-- Value changes move the cost and, by the same amount, the residual value; both sit on the
-- central-budget part so the splits stay balanced.
CREATE TEMP VIEW demo_change_row AS
SELECT c.ma_dv2, 910000000 + c.i * 10 + c.seq AS id0, c.id AS id_ts, c.phan_loai, c.loai_bien_dong,
       'BD' || c.i || '-' || c.seq AS so_ct, c.ngay AS ngay_bien_dong,
       CASE c.loai_bien_dong WHEN 4 THEN '047' WHEN 7 THEN '061' ELSE NULL END AS common_reason,
       CASE c.loai_bien_dong WHEN 2 THEN 'Nâng cấp, sửa chữa lớn' WHEN 3 THEN 'Đánh giá lại giảm'
            WHEN 4 THEN 'Chuyển sang phục vụ hoạt động sự nghiệp' WHEN 5 THEN 'Thanh lý tài sản hư hỏng'
            ELSE 'Điều chuyển nội bộ' END AS dien_giai,
       CASE WHEN c.loai_bien_dong = 7 THEN p.ma_hieu END AS ma_pb,
       CASE WHEN c.loai_bien_dong = 7 THEN p.id END AS id_pb,
       CASE WHEN c.loai_bien_dong = 4 THEN 'SD0' || (1 + (c.i + 2) % 4) END AS ma_dvsd,
       CASE WHEN c.loai_bien_dong = 4 THEN 3 END AS hien_trang_su_dung,
       CASE WHEN c.loai_bien_dong IN (2, 3) THEN round(c.residual * 0.05) ELSE 0 END AS amount,
       c.kind
  FROM demo_change c JOIN dmpb p ON p.ma_dv2 = c.ma_dv2 AND p.ma_hieu = 'PB0' || (1 + (c.i + 1) % 4)
 WHERE c.kind > 1;

-- A disposal's check looks up the asset's own earlier changes; without statistics the planner
-- takes the unit's date index for that lookup and reads every change row of the unit for each
-- disposal, so the disposals go in once the other changes are in and the columns of that
-- lookup counted (only those: the rest of the demo stays as a fresh load leaves it).
\set disposals false
\ir demo_changes.sql
ANALYZE bd_dat (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong), bd_nha (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong),
        bd_oto (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong), bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong);
\set disposals true
\ir demo_changes.sql

-- Tools and instruments: groups, tools, opening balances and one receipt per unit.
INSERT INTO dmnccdc (ma_dv2, ma_hieu, ten_hieu, chitiet)
SELECT u.ma_dv2, g.ma_hieu, g.ten_hieu, g.chitiet FROM demo_units u CROSS JOIN (VALUES
    ('CC', 'Công cụ, dụng cụ', 'K'), ('CC01', 'Dụng cụ văn phòng', 'C'), ('CC02', 'Thiết bị điện', 'C')) AS g(ma_hieu, ten_hieu, chitiet);
INSERT INTO dmccdc (ma_dv2, ma_hieu, ten_hieu, dvt, ma_nhom)
SELECT u.ma_dv2, t.ma_hieu, t.ten_hieu, t.dvt, t.ma_nhom FROM demo_units u CROSS JOIN (VALUES
    ('DC001', 'Máy tính cầm tay', 'Cái', 'CC01'), ('DC002', 'Ghế xoay văn phòng', 'Cái', 'CC01'),
    ('DC003', 'Quạt cây', 'Cái', 'CC02'), ('DC004', 'Ổ cắm điện kéo dài', 'Bộ', 'CC02')) AS t(ma_hieu, ten_hieu, dvt, ma_nhom);
INSERT INTO duccdc (ma_dv2, id, ma_pb, ma_ccdc, sl, gia, tien)
SELECT u.ma_dv2, 920000000 + row_number() OVER (ORDER BY u.ma_dv2, t.ma_ccdc), 'PB01', t.ma_ccdc, 10, t.gia, 10 * t.gia
  FROM demo_units u CROSS JOIN (VALUES ('DC001', 350000), ('DC003', 600000)) AS t(ma_ccdc, gia);
INSERT INTO ctpn_h (ma_dv2, id, so_ct, ngay_ct, dien_giai, ong_ba, dia_chi)
SELECT u.ma_dv2, 930000000 + row_number() OVER (ORDER BY u.ma_dv2), 'PN01', DATE '2026-03-10', 'Mua bổ sung dụng cụ',
       'Lê Thị Hoa', 'Văn phòng' FROM demo_units u;
INSERT INTO ctpn_d (ma_dv2, id, id0, ma_pb, ma_ccdc, sl, vat, gia0, tien0, tien_vat, gia, tien)
SELECT h.ma_dv2, h.id, h.id + 5000000, 'PB02', 'DC002', 5, 10, 1000000, 5000000, 500000, 1100000, 5500000
  FROM ctpn_h h WHERE h.ma_dv2 IN (SELECT ma_dv2 FROM demo_units);

-- Identifiers handed out from here on lie above the demo's fixed ones (the change rows' reach
-- 910000000 + 10 * :assets).
SELECT psetsvrseqid(greatest(940000000, 910000100 + 10::bigint * :assets)) \g /dev/null

-- Monthly depreciation of the other assets used for business (those with a business part of
-- their cost): 5 % a year of that part, every month of 2025 and 2026 from the month of the
-- asset's voucher (opening balances from the start).
INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh)
SELECT a.ma_dv2, a.id, extract(year FROM m)::integer, extract(month FROM m)::integer,
       round(a.nguyen_gia_sxkd * 5 / 100 / 12)
  FROM ts_khac a
 CROSS JOIN generate_series(DATE '2025-01-01', DATE '2026-12-01', INTERVAL '1 month') AS m
 WHERE a.ma_dv2 IN (SELECT ma_dv2 FROM demo_units) AND a.nguyen_gia_sxkd > 0
   AND m >= date_trunc('month', coalesce(a.ngay_ct, DATE '2025-01-01'));
UPDATE ts_khac SET tinh_khau_hao = 1
 WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units) AND id IN (SELECT id_ts FROM khauhao);

-- The yearly wear of 2025 and 2026 for every demo unit.
SELECT ptinhhaomon(DATE '2025-12-31', ma_dv2), ptinhhaomon(DATE '2026-12-31', ma_dv2) FROM demo_units \g /dev/null
