-- requires: orv_asset_state
-- A plot before PNGAY: the card's value and area with the increases and decreases dated
-- before it, each use's area also with the moves between uses (change of use) before it;
-- the latest address a change of use gave and the latest department with its name. No row
-- for a plot disposed before PNGAY.
CREATE OR REPLACE FUNCTION psodu_dat(pid_ts bigint, pngay date, pma_dv2 varchar)
RETURNS TABLE (id bigint, ma_dv2 varchar, gia_tri numeric, dien_tich numeric, lam_tru_so_nn numeric, lam_co_so_hd_sn numeric, khac_kd numeric, khac_cho_thue numeric, khac_ldlk numeric, khac numeric,
               dia_chi varchar, ma_pb varchar, id_pb bigint, ten_pb varchar)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT s.id_ts, s.ma_dv2, s.nguyen_gia, s.khoi_luong,
           -- The areas by use are a plot's own columns, not part of the shared state.
           coalesce(t.lam_tru_so_nn, 0) + coalesce(u.lam_tru_so_nn, 0), coalesce(t.lam_co_so_hd_sn, 0) + coalesce(u.lam_co_so_hd_sn, 0),
           coalesce(t.khac_kd, 0) + coalesce(u.khac_kd, 0), coalesce(t.khac_cho_thue, 0) + coalesce(u.khac_cho_thue, 0),
           coalesce(t.khac_ldlk, 0) + coalesce(u.khac_ldlk, 0), coalesce(t.khac, 0) + coalesce(u.khac, 0),
           s.dia_chi, s.ma_pb, s.id_pb, pb.ten_hieu
      FROM orv_asset_state(ARRAY[pma_dv2]::varchar[], pngay, false, NULL, NULL, NULL, NULL, 1, pid_ts) s
      JOIN ts_dat t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
      CROSS JOIN LATERAL (
          SELECT sum(CASE b.loai_bien_dong WHEN 3 THEN -b.lam_tru_so_nn ELSE b.lam_tru_so_nn END) AS lam_tru_so_nn,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.lam_co_so_hd_sn ELSE b.lam_co_so_hd_sn END) AS lam_co_so_hd_sn,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_kd ELSE b.khac_kd END) AS khac_kd,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_cho_thue ELSE b.khac_cho_thue END) AS khac_cho_thue,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_ldlk ELSE b.khac_ldlk END) AS khac_ldlk,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac ELSE b.khac END) AS khac
            FROM bd_dat b
           WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3, 4) AND b.ngay_bien_dong < pngay) u
      LEFT JOIN dmpb pb ON pb.ma_dv2 = s.ma_dv2 AND pb.ma_hieu = s.ma_pb;
END $$;

REVOKE ALL ON FUNCTION psodu_dat(bigint, date, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION psodu_dat(bigint, date, varchar) TO PUBLIC, orvakez_app;
