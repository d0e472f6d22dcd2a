-- requires: orv_asset_state
-- The body of psodu_dat and psodu_dat_th: plot PID_TS of the units PUNITS before PNGAY, or with
-- PID_TS NULL every plot of them held before PNGAY (card dated before it or not dated), each
-- with its own unit's sums: the card's value and area with the increases and decreases dated
-- before PNGAY, each use's area also with the moves between uses (change of use) before it;
-- the latest address a change of use gave and the latest department with its name; the code
-- and name; each land document (number and date) of the latest change of use that gave its
-- number, else the card's. No row for a plot disposed before PNGAY. Plain SQL, so that the
-- planner inlines it into its callers.
CREATE OR REPLACE FUNCTION orv_plot_states(punits varchar[], pid_ts bigint, pngay date)
RETURNS TABLE (id bigint, ma_dv2 varchar, gia_tri numeric, dien_tich numeric, lam_tru_so_nn numeric, lam_co_so_hd_sn numeric, khac_kd numeric, khac_cho_thue numeric, khac_ldlk numeric, khac numeric,
               dia_chi varchar, ma_pb varchar, id_pb bigint, ten_pb varchar,
               id_ts bigint, ma_tai_san varchar, ten_tai_san varchar,
               cn_quyen_sd_dat_so varchar, cn_quyen_sd_dat_ngay date, quyet_dinh_giao_dat_so varchar, quyet_dinh_giao_dat_ngay date,
               hd_chuyen_nhuong_sd_so varchar, hd_chuyen_nhuong_sd_ngay date, hd_thue_dat_so varchar, hd_thue_dat_ngay date)
LANGUAGE sql STABLE AS $$
    SELECT s.id_ts, s.ma_dv2, s.nguyen_gia, s.khoi_luong,
           -- The areas by use are a plot's own columns, not part of the shared state.
           coalesce(t.lam_tru_so_nn, 0) + coalesce(u.lam_tru_so_nn, 0), coalesce(t.lam_co_so_hd_sn, 0) + coalesce(u.lam_co_so_hd_sn, 0),
           coalesce(t.khac_kd, 0) + coalesce(u.khac_kd, 0), coalesce(t.khac_cho_thue, 0) + coalesce(u.khac_cho_thue, 0),
           coalesce(t.khac_ldlk, 0) + coalesce(u.khac_ldlk, 0), coalesce(t.khac, 0) + coalesce(u.khac, 0),
           s.dia_chi, s.ma_pb, s.id_pb, pb.ten_hieu,
           s.id_ts, s.ma_tai_san, s.ten_tai_san,
           CASE WHEN u.cn IS NULL THEN t.cn_quyen_sd_dat_so ELSE u.cn[2] END::varchar,
           CASE WHEN u.cn IS NULL THEN t.cn_quyen_sd_dat_ngay ELSE u.cn[3]::date END,
           CASE WHEN u.qd IS NULL THEN t.quyet_dinh_giao_dat_so ELSE u.qd[2] END::varchar,
           CASE WHEN u.qd IS NULL THEN t.quyet_dinh_giao_dat_ngay ELSE u.qd[3]::date END,
           CASE WHEN u.hdcn IS NULL THEN t.hd_chuyen_nhuong_sd_so ELSE u.hdcn[2] END::varchar,
           CASE WHEN u.hdcn IS NULL THEN t.hd_chuyen_nhuong_sd_ngay ELSE u.hdcn[3]::date END,
           CASE WHEN u.hdt IS NULL THEN t.hd_thue_dat_so ELSE u.hdt[2] END::varchar,
           CASE WHEN u.hdt IS NULL THEN t.hd_thue_dat_ngay ELSE u.hdt[3]::date END
      FROM public.orv_asset_state(punits, pngay, false, NULL, NULL, NULL, NULL, 1, pid_ts) s
      JOIN public.ts_dat t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
      CROSS JOIN LATERAL (
          SELECT sum(CASE b.loai_bien_dong WHEN 3 THEN -b.lam_tru_so_nn ELSE b.lam_tru_so_nn END) AS lam_tru_so_nn,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.lam_co_so_hd_sn ELSE b.lam_co_so_hd_sn END) AS lam_co_so_hd_sn,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_kd ELSE b.khac_kd END) AS khac_kd,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_cho_thue ELSE b.khac_cho_thue END) AS khac_cho_thue,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_ldlk ELSE b.khac_ldlk END) AS khac_ldlk,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac ELSE b.khac END) AS khac,
                 -- The latest document of each kind as the largest [date and ID0, number, date]
                 -- of the changes of use that give its number.
                 max(ARRAY[b.k, b.cn_quyen_sd_dat_so, b.cn_quyen_sd_dat_ngay::text])
                     FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.cn_quyen_sd_dat_so) <> '') AS cn,
                 max(ARRAY[b.k, b.quyet_dinh_giao_dat_so, b.quyet_dinh_giao_dat_ngay::text])
                     FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.quyet_dinh_giao_dat_so) <> '') AS qd,
                 max(ARRAY[b.k, b.hd_chuyen_nhuong_sd_so, b.hd_chuyen_nhuong_sd_ngay::text])
                     FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.hd_chuyen_nhuong_sd_so) <> '') AS hdcn,
                 max(ARRAY[b.k, b.hd_thue_dat_so, b.hd_thue_dat_ngay::text])
                     FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.hd_thue_dat_so) <> '') AS hdt
            FROM (SELECT x.*, (to_char(x.ngay_bien_dong, 'YYYYMMDD') || lpad(x.id0::text, 20, '0')) COLLATE "C" AS k
                    FROM public.bd_dat x
                   WHERE x.ma_dv2 = s.ma_dv2 AND x.id_ts = s.id_ts AND x.loai_bien_dong IN (2, 3, 4)
                     AND x.ngay_bien_dong < pngay) b) u
      LEFT JOIN public.dmpb pb ON pb.ma_dv2 = s.ma_dv2 AND pb.ma_hieu = s.ma_pb
$$;

REVOKE ALL ON FUNCTION orv_plot_states(varchar[], bigint, date) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_plot_states(varchar[], bigint, date) TO PUBLIC, orvakez_app;
