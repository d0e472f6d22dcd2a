-- The change rows of the demo, run twice by demo_assets.sql: with :disposals false for every
-- change but the disposals, then with :disposals true for the disposals alone.

INSERT INTO bd_dat (ma_dv2, id0, id_ts, phan_loai, loai_bien_dong, so_ct, ngay_bien_dong, ma_ly_do, dien_giai,
                    ma_pb, id_pb, gia_tri, dien_tich, lam_tru_so_nn, lam_co_so_hd_sn)
SELECT c.ma_dv2, 910000000 + c.i * 10 + c.seq, c.id, c.phan_loai, c.loai_bien_dong, 'BD' || c.i || '-' || c.seq, c.ngay,
       CASE c.loai_bien_dong WHEN 2 THEN '014' WHEN 5 THEN '036' ELSE '061' END,
       CASE c.loai_bien_dong WHEN 2 THEN 'Mở rộng khuôn viên' WHEN 5 THEN 'Bàn giao đất' ELSE 'Giao đơn vị khác quản lý' END,
       CASE WHEN c.loai_bien_dong = 7 THEN p.ma_hieu END, CASE WHEN c.loai_bien_dong = 7 THEN p.id END,
       CASE WHEN c.loai_bien_dong = 2 THEN 100 * 4000000 ELSE 0 END, CASE WHEN c.loai_bien_dong = 2 THEN 100 ELSE 0 END,
       -- The added area is split over its uses, as the land voucher requires.
       CASE WHEN c.loai_bien_dong = 2 THEN 60 ELSE 0 END, CASE WHEN c.loai_bien_dong = 2 THEN 40 ELSE 0 END
  FROM demo_change c JOIN dmpb p ON p.ma_dv2 = c.ma_dv2 AND p.ma_hieu = 'PB0' || (1 + (c.i + 1) % 4)
 WHERE c.kind = 1 AND (c.loai_bien_dong = 5) = :disposals;

INSERT INTO bd_nha (ma_dv2, id0, id_ts, phan_loai, loai_bien_dong, so_ct, ngay_bien_dong, ma_ly_do, dien_giai,
                    ma_pb, id_pb, ma_dvsd, hien_trang_su_dung, nguyen_gia, nguyen_gia_ns)
SELECT ma_dv2, id0, id_ts, phan_loai, loai_bien_dong, so_ct, ngay_bien_dong,
       coalesce(common_reason, CASE loai_bien_dong WHEN 2 THEN '016' WHEN 3 THEN '023' ELSE '030' END),
       dien_giai, ma_pb, id_pb, ma_dvsd, hien_trang_su_dung, amount * 10, amount * 10
  FROM demo_change_row WHERE kind = 2 AND (loai_bien_dong = 5) = :disposals;
INSERT INTO bd_oto (ma_dv2, id0, id_ts, phan_loai, loai_bien_dong, so_ct, ngay_bien_dong, ma_ly_do, dien_giai,
                    ma_pb, id_pb, ma_dvsd, hien_trang_su_dung, nguyen_gia, nguyen_gia_ns)
SELECT ma_dv2, id0, id_ts, phan_loai, loai_bien_dong, so_ct, ngay_bien_dong,
       coalesce(common_reason, CASE loai_bien_dong WHEN 2 THEN '018' WHEN 3 THEN '025' ELSE '031' END),
       dien_giai, ma_pb, id_pb, ma_dvsd, hien_trang_su_dung, amount * 8, amount * 8
  FROM demo_change_row WHERE kind = 3 AND (loai_bien_dong = 5) = :disposals;
INSERT INTO bd_khac (ma_dv2, id0, id_ts, phan_loai, loai_bien_dong, so_ct, ngay_bien_dong, ma_ly_do, dien_giai,
                     ma_pb, id_pb, ma_dvsd, hien_trang_su_dung, nguyen_gia, nguyen_gia_ns)
SELECT ma_dv2, id0, id_ts, phan_loai, loai_bien_dong, so_ct, ngay_bien_dong,
       coalesce(common_reason, CASE loai_bien_dong WHEN 2 THEN '020' WHEN 3 THEN '026' ELSE '033' END),
       dien_giai, ma_pb, id_pb, ma_dvsd, hien_trang_su_dung, amount / 2, amount / 2
  FROM demo_change_row WHERE kind = 4 AND (loai_bien_dong = 5) = :disposals;
