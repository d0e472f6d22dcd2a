-- The wear rows of unit PMA_DV2 for the year that ends on PNGAY, before they are written. An
-- asset counts when it is in the register on PNGAY (voucher date empty or not after it), in
-- use by then, not disposed of on or before PNGAY and not marked "wear not computed". The rate
-- is TLHM's for the asset's class and type in the most recent year TLHM holds; the wear is
-- cost as of PNGAY times the rate, never more than the residual value left before this year's
-- wear. A plain SQL function, so that the planner inlines it into the statement that reads it.
-- Nothing is joined (a join of the cards with per-asset sums turns into a nested loop when the
-- planner expects one card of a unit it has no statistics for): each source is summed per asset
-- on its own, then one grouping folds an asset's rows, a handful instead of one per month.
CREATE OR REPLACE FUNCTION orv_wear_rows(pngay date, pma_dv2 varchar)
RETURNS TABLE (id_ts bigint, so_hm numeric, tl_hm numeric)
LANGUAGE sql STABLE AS $$
    WITH fact AS (
        -- The card: what it cost, what was left of it, its rate key and whether it wears.
        SELECT id AS id_ts, phan_loai || ':' || ma_loai_tai_san AS rate_key,
               (ngay_ct IS NULL OR ngay_ct <= pngay)
                   AND (thoi_gian_su_dung IS NULL OR thoi_gian_su_dung <= pngay)
                   AND NOT coalesce(ngung_hm, false) AS wears,
               coalesce(nguyen_gia, 0) AS cost, coalesce(gia_tri_con_lai, 0) AS residual
          FROM ts_nha WHERE ma_dv2 = pma_dv2
        UNION ALL
        SELECT id, phan_loai || ':' || ma_loai_tai_san,
               (ngay_ct IS NULL OR ngay_ct <= pngay)
                   AND (thoi_gian_su_dung IS NULL OR thoi_gian_su_dung <= pngay)
                   AND NOT coalesce(ngung_hm, false),
               coalesce(nguyen_gia, 0), coalesce(gia_tri_con_lai, 0)
          FROM ts_oto WHERE ma_dv2 = pma_dv2
        UNION ALL
        SELECT id, phan_loai || ':' || ma_loai_tai_san,
               (ngay_ct IS NULL OR ngay_ct <= pngay)
                   AND (thoi_gian_su_dung IS NULL OR thoi_gian_su_dung <= pngay)
                   AND NOT coalesce(ngung_hm, false),
               coalesce(nguyen_gia, 0), coalesce(gia_tri_con_lai, 0)
          FROM ts_khac WHERE ma_dv2 = pma_dv2
        UNION ALL
        -- Changes up to PNGAY: a value increase or decrease moves cost and residual value by
        -- the same amount; a disposal ends the wear.
        SELECT c.id_ts, NULL, bool_and(c.loai_bien_dong IS DISTINCT FROM 5), sum(c.delta), sum(c.delta)
          FROM (SELECT b.id_ts, b.loai_bien_dong,
                       CASE b.loai_bien_dong WHEN 2 THEN coalesce(b.nguyen_gia, 0)
                                             WHEN 3 THEN -coalesce(b.nguyen_gia, 0) ELSE 0 END AS delta
                  FROM bd_nha b WHERE b.ma_dv2 = pma_dv2 AND b.ngay_bien_dong <= pngay
                UNION ALL
                SELECT b.id_ts, b.loai_bien_dong,
                       CASE b.loai_bien_dong WHEN 2 THEN coalesce(b.nguyen_gia, 0)
                                             WHEN 3 THEN -coalesce(b.nguyen_gia, 0) ELSE 0 END
                  FROM bd_oto b WHERE b.ma_dv2 = pma_dv2 AND b.ngay_bien_dong <= pngay
                UNION ALL
                SELECT b.id_ts, b.loai_bien_dong,
                       CASE b.loai_bien_dong WHEN 2 THEN coalesce(b.nguyen_gia, 0)
                                             WHEN 3 THEN -coalesce(b.nguyen_gia, 0) ELSE 0 END
                  FROM bd_khac b WHERE b.ma_dv2 = pma_dv2 AND b.ngay_bien_dong <= pngay) c
         GROUP BY c.id_ts
        UNION ALL
        -- Wear of the earlier years and depreciation up to PNGAY's month use the residual up,
        -- each summed per asset first: a unit has many of these rows an asset.
        SELECT h.id_ts, NULL, true, 0, -sum(h.so_hm)
          FROM haomon h WHERE h.ma_dv2 = pma_dv2 AND h.nam < extract(year FROM pngay)::integer
         GROUP BY h.id_ts
        UNION ALL
        SELECT k.id_ts, NULL, true, 0, -sum(k.so_kh)
          FROM khauhao k
         WHERE k.ma_dv2 = pma_dv2
           AND (k.nam < extract(year FROM pngay)::integer
                OR k.nam = extract(year FROM pngay)::integer AND k.thang <= extract(month FROM pngay)::integer)
         GROUP BY k.id_ts
    ), asset AS (
        -- Rows of an asset without a card of this unit carry no rate key and drop out here.
        SELECT f.id_ts,
               (SELECT jsonb_object_agg(r.phan_loai || ':' || r.ma_hieu, r.tl_hm)
                  FROM tlhm r WHERE r.nam = (SELECT max(nam) FROM tlhm) AND r.tl_hm > 0)
                   ->> max(f.rate_key) AS tl_hm,
               sum(f.cost) AS cost, sum(f.residual) AS residual
          FROM fact f
         GROUP BY f.id_ts
        HAVING bool_and(f.wears)
    ), worn AS (
        SELECT a.id_ts, a.tl_hm::numeric AS tl_hm,
               least(round(a.cost * a.tl_hm::numeric / 100), greatest(a.residual, 0)) AS so_hm
          FROM asset a WHERE a.tl_hm IS NOT NULL
    )
    SELECT w.id_ts, w.so_hm, w.tl_hm FROM worn w WHERE w.so_hm > 0
$$;

REVOKE ALL ON FUNCTION orv_wear_rows(date, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_wear_rows(date, varchar) TO PUBLIC, orvakez_app;
