-- requires: orv_asset_state orv_cost_matches
-- The body of the house summaries: the houses of the units PUNITS held on the as-of date D,
-- the day before PNGAY2 (an exclusive end), into tmp_nha, one row per house ordered by asset
-- code. Each house's state counts its own unit's changes dated on or before D, the wear of
-- the years up to D's year and the depreciation of the months up to D's month; a house
-- disposed of by D is left out. The floors move with the value changes, as the floor area
-- does. The filters: class PPHAN_LOAI, department PMA_PB and force PMA_LL as of D, group
-- PMA_LTS with the groups below it (a prefix, compared with left(), so '_' and '%' are plain
-- characters), the cost comparison PLOC_TIEN on the cost as of D (orv_cost_matches); NULL
-- means all. It drops at commit; a second call in the same transaction replaces it. Runs
-- under the caller's rights: the unit rules of the tables apply.
CREATE OR REPLACE FUNCTION orv_house_table(punits varchar[], pngay2 date, pphan_loai integer, pma_pb varchar,
                                           pma_ll varchar, pma_lts varchar, ploc_tien integer, ptien1 numeric,
                                           ptien2 numeric) RETURNS bigint
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    d constant date := pngay2 - 1;
    n bigint;
BEGIN
    IF to_regclass('pg_temp.tmp_nha') IS NOT NULL THEN
        DROP TABLE pg_temp.tmp_nha;
    END IF;
    CREATE TEMP TABLE tmp_nha ON COMMIT DROP AS
    SELECT s.ma_dv2::varchar AS ma_dv2, s.id_ts, s.phan_loai, s.ma_loai_tai_san::varchar AS ma_loai_tai_san,
           s.ma_tai_san::varchar AS ma_tai_san, s.ten_tai_san::varchar AS ten_tai_san, t.cap_hang::varchar AS cap_hang,
           s.thoi_gian_su_dung, (coalesce(t.so_tang, 0) + coalesce(f.so_tang, 0))::numeric AS so_tang,
           s.khoi_luong AS tong_dien_tich_san, s.nguyen_gia, s.nguyen_gia_ns, s.gia_tri_con_lai,
           s.so_hm, s.so_kh, s.ma_pb::varchar AS ma_pb
      FROM public.orv_asset_state(punits, d, true, NULL, extract(year FROM d)::integer,
                                  NULL, (extract(year FROM d) * 12 + extract(month FROM d))::integer, 2) s
      JOIN public.ts_nha t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
      -- Each house's own floor changes through its index: the state's row estimate is far too
      -- low for a join of two aggregates to be planned on it.
      CROSS JOIN LATERAL (
          SELECT sum(CASE b.loai_bien_dong WHEN 2 THEN b.so_tang ELSE -b.so_tang END) AS so_tang
            FROM public.bd_nha b
           WHERE b.ma_dv2 = s.ma_dv2 AND b.id_ts = s.id_ts AND b.loai_bien_dong IN (2, 3)
             AND b.ngay_bien_dong <= d) f
     WHERE (pphan_loai IS NULL OR s.phan_loai = pphan_loai)
       AND (pma_pb IS NULL OR s.ma_pb = pma_pb)
       AND (pma_ll IS NULL OR s.ma_ll = pma_ll)
       AND (pma_lts IS NULL OR left(s.ma_loai_tai_san, length(pma_lts)) = pma_lts)
       AND public.orv_cost_matches(s.nguyen_gia, ploc_tien, ptien1, ptien2)
     ORDER BY s.ma_tai_san, s.ma_dv2;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION orv_house_table(varchar[], date, integer, varchar, varchar, varchar, integer, numeric, numeric)
    FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_house_table(varchar[], date, integer, varchar, varchar, varchar, integer, numeric, numeric)
    TO PUBLIC, orvakez_app;
