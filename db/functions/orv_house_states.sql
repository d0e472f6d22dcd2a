-- requires: orv_asset_state
-- The body of psodu_nha and psodu_nha_th: house PID_TS of the units PUNITS before PNGAY, or with
-- PID_TS NULL every house of them held before PNGAY (card dated before it or not dated), each
-- with its own unit's sums: the card with the value changes dated before PNGAY, less the wear
-- of the years and the depreciation of the months before PNGAY's; its latest department and
-- that department's name; the floors and the floor area by use with the increases and
-- decreases before PNGAY, the areas also moved between uses by the changes of use before it;
-- the plot it stands on (of whichever unit) and the card's name, grade, year built, date of
-- use and built area. No row for a house disposed before PNGAY. Plain SQL, so that the
-- planner inlines it into its callers.
CREATE OR REPLACE FUNCTION orv_house_states(punits varchar[], pid_ts bigint, pngay date)
RETURNS TABLE (id bigint, ma_dv2 varchar, nguyen_gia numeric, nguyen_gia_ns numeric, nguyen_gia_nsdp numeric, nguyen_gia_vien_tro numeric, nguyen_gia_plp numeric, nguyen_gia_qpl numeric, nguyen_gia_qptsn numeric, nguyen_gia_bhxh numeric, nguyen_gia_bhyt numeric, nguyen_gia_sxkd numeric, nguyen_gia_khac numeric, gia_tri_con_lai numeric, so_tang numeric, tong_dien_tich_san numeric,
               tinh_khau_hao numeric, ma_pb varchar, id_pb bigint, ten_pb varchar,
               id_ts bigint, id_dat bigint, ten_tai_san varchar, cap_hang varchar, nam_xay_dung integer, thoi_gian_su_dung date,
               dien_tich_xd numeric, lam_tru_so_lv numeric, hd_sn numeric, khac_kd numeric, khac_cho_thue numeric,
               khac_ldlk numeric, khac_honhop numeric, khac numeric)
LANGUAGE sql STABLE AS $$
    SELECT s.id_ts, s.ma_dv2, s.nguyen_gia, s.nguyen_gia_ns, s.nguyen_gia_nsdp, s.nguyen_gia_vien_tro, s.nguyen_gia_plp,
           s.nguyen_gia_qpl, s.nguyen_gia_qptsn, s.nguyen_gia_bhxh, s.nguyen_gia_bhyt, s.nguyen_gia_sxkd, s.nguyen_gia_khac,
           s.gia_tri_con_lai,
           -- The floors and the areas by use are a house's own columns, not part of the shared state.
           (coalesce(t.so_tang, 0) + coalesce(u.so_tang, 0))::numeric,
           s.khoi_luong, s.tinh_khau_hao, s.ma_pb, s.id_pb, pb.ten_hieu,
           s.id_ts, t.id_dat, s.ten_tai_san, t.cap_hang, t.nam_xay_dung, t.thoi_gian_su_dung, t.dien_tich_xd,
           coalesce(t.lam_tru_so_lv, 0) + coalesce(u.lam_tru_so_lv, 0), coalesce(t.hd_sn, 0) + coalesce(u.hd_sn, 0),
           coalesce(t.khac_kd, 0) + coalesce(u.khac_kd, 0), coalesce(t.khac_cho_thue, 0) + coalesce(u.khac_cho_thue, 0),
           coalesce(t.khac_ldlk, 0) + coalesce(u.khac_ldlk, 0), coalesce(t.khac_honhop, 0) + coalesce(u.khac_honhop, 0),
           coalesce(t.khac, 0) + coalesce(u.khac, 0)
      FROM public.orv_asset_state(punits, pngay, false, NULL, extract(year FROM pngay)::integer - 1,
                           NULL, (extract(year FROM pngay) * 12 + extract(month FROM pngay))::integer - 1, 2, pid_ts) s
      JOIN public.ts_nha t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
      CROSS JOIN LATERAL (
          -- Increases add, decreases subtract; a change of use moves area between uses.
          SELECT sum(CASE b.loai_bien_dong WHEN 2 THEN b.so_tang WHEN 3 THEN -b.so_tang END) AS so_tang,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.lam_tru_so_lv ELSE b.lam_tru_so_lv END) AS lam_tru_so_lv,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.hd_sn ELSE b.hd_sn END) AS hd_sn,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_kd ELSE b.khac_kd END) AS khac_kd,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_cho_thue ELSE b.khac_cho_thue END) AS khac_cho_thue,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_ldlk ELSE b.khac_ldlk END) AS khac_ldlk,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_honhop ELSE b.khac_honhop END) AS khac_honhop,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac ELSE b.khac END) AS khac
            FROM public.bd_nha b
           WHERE b.ma_dv2 = s.ma_dv2 AND b.id_ts = s.id_ts AND b.loai_bien_dong IN (2, 3, 4)
             AND b.ngay_bien_dong < pngay) u
      LEFT JOIN public.dmpb pb ON pb.ma_dv2 = s.ma_dv2 AND pb.ma_hieu = s.ma_pb
$$;

REVOKE ALL ON FUNCTION orv_house_states(varchar[], bigint, date) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_house_states(varchar[], bigint, date) TO PUBLIC, orvakez_app;
