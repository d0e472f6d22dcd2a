-- requires: orv_asset_state
-- The land of unit PMA_DV2 held on the as-of date D, the day before PNGAY2 (an exclusive end),
-- for the land summary form: tmp_dat, one row per plot, ordered by asset code. Each plot's
-- value, area and address count the changes dated on or before D; its areas by use move with
-- the increases, decreases and changes of use as a plot's balance does (psodu_dat); a plot
-- disposed of by D is left out. The filters: class PPHAN_LOAI, department PMA_PB as of D,
-- group PMA_LTS with the groups below it (a prefix, compared with left()); NULL means all.
-- The table holds no group rows, so PBAC and PTINH_TONG change nothing. It drops at commit;
-- a second call in the same transaction replaces it. Runs under the caller's rights.
CREATE OR REPLACE FUNCTION pv_du_ts_dat(pma_dv2 varchar, pngay2 date, pphan_loai integer, pma_pb varchar,
                                        pma_lts varchar, pbac integer, ptinh_tong integer) RETURNS bigint
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    d constant date := pngay2 - 1;
    n bigint;
BEGIN
    IF to_regclass('pg_temp.tmp_dat') IS NOT NULL THEN
        DROP TABLE pg_temp.tmp_dat;
    END IF;
    CREATE TEMP TABLE tmp_dat ON COMMIT DROP AS
    SELECT s.ma_dv2::varchar AS ma_dv2, s.id_ts, s.phan_loai, s.ma_loai_tai_san::varchar AS ma_loai_tai_san,
           s.ma_tai_san::varchar AS ma_tai_san, s.ten_tai_san::varchar AS ten_tai_san, s.dia_chi::varchar AS dia_chi,
           s.khoi_luong AS dien_tich, s.nguyen_gia AS gia_tri,
           (coalesce(t.lam_tru_so_nn, 0) + coalesce(u.lam_tru_so_nn, 0))::numeric AS lam_tru_so_nn,
           (coalesce(t.lam_co_so_hd_sn, 0) + coalesce(u.lam_co_so_hd_sn, 0))::numeric AS lam_co_so_hd_sn,
           s.ma_pb::varchar AS ma_pb
      FROM public.orv_asset_state(ARRAY[pma_dv2]::varchar[], d, true, NULL, NULL, NULL, NULL, 1) s
      JOIN public.ts_dat t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
      -- Each plot's own use changes through its index: the state's row estimate is far too
      -- low for a join of two aggregates to be planned on it.
      CROSS JOIN LATERAL (
          SELECT sum(CASE b.loai_bien_dong WHEN 3 THEN -b.lam_tru_so_nn ELSE b.lam_tru_so_nn END) AS lam_tru_so_nn,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.lam_co_so_hd_sn ELSE b.lam_co_so_hd_sn END) AS lam_co_so_hd_sn
            FROM public.bd_dat b
           WHERE b.ma_dv2 = s.ma_dv2 AND b.id_ts = s.id_ts AND b.loai_bien_dong IN (2, 3, 4)
             AND b.ngay_bien_dong <= d) u
     WHERE (pphan_loai IS NULL OR s.phan_loai = pphan_loai)
       AND (pma_pb IS NULL OR s.ma_pb = pma_pb)
       AND (pma_lts IS NULL OR left(s.ma_loai_tai_san, length(pma_lts)) = pma_lts)
     ORDER BY s.ma_tai_san;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION pv_du_ts_dat(varchar, date, integer, varchar, varchar, integer, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pv_du_ts_dat(varchar, date, integer, varchar, varchar, integer, integer) TO PUBLIC, orvakez_app;
