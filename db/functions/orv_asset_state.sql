-- requires: orv_asset_ledger
-- Every asset card of the units PUNITS as of PNGAY: the state columns of orv_asset_ledger,
-- which holds the rules and describes the parameters, with the unit set evaluated once first.
-- The state is worked out once, whatever the caller joins it with: the final OFFSET 0 keeps
-- the planner from driving its aggregates from the caller's rows one by one (a list of a
-- year's disposals, the houses' cards), which turned half a second into minutes. The
-- arguments still reach the body as given, so a kind or one asset still prunes the reads.
CREATE OR REPLACE FUNCTION orv_asset_state(punits varchar[], pngay date, pinclusive boolean,
                                pwear_from integer, pwear_to integer, pmonth_from integer, pmonth_to integer,
                                ploai_ts integer DEFAULT NULL, pid_ts bigint DEFAULT NULL,
                                pkeep_disposed boolean DEFAULT false, pdisposed_from date DEFAULT NULL)
RETURNS TABLE (
    ma_dv2 varchar, loai_ts integer, id_ts bigint, phan_loai integer, loai_sl integer, so_ct varchar,
    ngay_ct date, dien_giai varchar, ma_loai_tai_san varchar, ma_tai_san varchar, ten_tai_san varchar,
    ma_ts0 bigint, ma_clk varchar, ma_ly_do varchar, nam_sx integer, thoi_gian_su_dung date, o_to integer,
    loai_ts_khac integer, dia_chi varchar, tinh_khau_hao numeric, ngung_hm boolean,
    ma_pb varchar, id_pb bigint, ma_dvsd varchar, hien_trang_su_dung integer, thong_so_kt varchar,
    bien_kiem_soat varchar, so_khung varchar, so_may varchar, so_seri varchar, so_cho_ngoi numeric,
    dungtich_xilanh numeric, cong_suat varchar, vat_lieu_than_vo varchar, ma_ll varchar, ma_dt1 varchar,
    ma_dt2 varchar,
    khoi_luong numeric,
    nguyen_gia numeric, nguyen_gia_ns numeric, nguyen_gia_nsdp numeric, nguyen_gia_vien_tro numeric,
    nguyen_gia_plp numeric, nguyen_gia_qpl numeric, nguyen_gia_qptsn numeric, nguyen_gia_bhxh numeric,
    nguyen_gia_bhyt numeric, nguyen_gia_sxkd numeric, nguyen_gia_khac numeric,
    kh_nguyen_gia numeric, kh_nguyen_gia_ns numeric, kh_nguyen_gia_nsdp numeric, kh_nguyen_gia_vien_tro numeric,
    kh_nguyen_gia_plp numeric, kh_nguyen_gia_qpl numeric, kh_nguyen_gia_qptsn numeric, kh_nguyen_gia_bhxh numeric,
    kh_nguyen_gia_bhyt numeric, kh_nguyen_gia_sxkd numeric, kh_nguyen_gia_khac numeric,
    gia_tri_con_lai numeric, kh_gia_tri_con_lai numeric, so_hm numeric, so_kh numeric,
    ngay_giam date, ly_do_giam varchar)
LANGUAGE sql STABLE AS $$
    SELECT s.ma_dv2, s.loai_ts, s.id_ts, s.phan_loai, s.loai_sl, s.so_ct, s.ngay_ct, s.dien_giai,
           s.ma_loai_tai_san, s.ma_tai_san, s.ten_tai_san, s.ma_ts0, s.ma_clk, s.ma_ly_do, s.nam_sx,
           s.thoi_gian_su_dung, s.o_to, s.loai_ts_khac, s.dia_chi, s.tinh_khau_hao, s.ngung_hm, s.ma_pb,
           s.id_pb, s.ma_dvsd, s.hien_trang_su_dung, s.thong_so_kt, s.bien_kiem_soat, s.so_khung, s.so_may,
           s.so_seri, s.so_cho_ngoi, s.dungtich_xilanh, s.cong_suat, s.vat_lieu_than_vo, s.ma_ll, s.ma_dt1,
           s.ma_dt2, s.khoi_luong, s.nguyen_gia, s.nguyen_gia_ns, s.nguyen_gia_nsdp, s.nguyen_gia_vien_tro,
           s.nguyen_gia_plp, s.nguyen_gia_qpl, s.nguyen_gia_qptsn, s.nguyen_gia_bhxh, s.nguyen_gia_bhyt,
           s.nguyen_gia_sxkd, s.nguyen_gia_khac, s.kh_nguyen_gia, s.kh_nguyen_gia_ns, s.kh_nguyen_gia_nsdp,
           s.kh_nguyen_gia_vien_tro, s.kh_nguyen_gia_plp, s.kh_nguyen_gia_qpl, s.kh_nguyen_gia_qptsn,
           s.kh_nguyen_gia_bhxh, s.kh_nguyen_gia_bhyt, s.kh_nguyen_gia_sxkd, s.kh_nguyen_gia_khac,
           s.gia_tri_con_lai, s.kh_gia_tri_con_lai, s.so_hm, s.so_kh, s.ngay_giam, s.ly_do_giam
      -- The unit set once, whatever expression the caller gives (the ledger compares it as is).
      FROM (SELECT punits::varchar[] AS units OFFSET 0) u
     CROSS JOIN LATERAL public.orv_asset_ledger(u.units, pngay, pinclusive, pwear_from, pwear_to, pmonth_from,
                                                pmonth_to, ploai_ts, pid_ts, pkeep_disposed, pdisposed_from) s
    OFFSET 0
$$;

REVOKE ALL ON FUNCTION orv_asset_state(varchar[], date, boolean, integer, integer, integer, integer, integer, bigint, boolean, date) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_asset_state(varchar[], date, boolean, integer, integer, integer, integer, integer, bigint, boolean, date) TO PUBLIC, orvakez_app;
