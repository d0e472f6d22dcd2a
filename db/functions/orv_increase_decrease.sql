-- requires: bd_all ts_all orv_cost_matches orv_group_rollup orv_account_rollup orv_movement_figures
-- The increases and decreases of the period PNGAY1..PNGAY2 for the assets of the units PUNITS,
-- into three temporary tables of the calling transaction (replaced by a second call, dropped
-- at commit), always all three and always with the same columns:
--   tmp_bctg8   one row per asset held on PNGAY1 or whose card is dated in the period, in
--               class, type and asset-code order: the card's so_ct, ngay_ct, ma_lts (its type
--               code, also as ma_loai_tai_san), tk_kt (its type's account), the technical data
--               thong_so_kt as the filters read it and the figures;
--   tmp_bctg81  the rows summed over the asset groups down to level PBAC (orv_group_rollup),
--               (NULL: every level), only when PTINH_TONG = 1, else empty;
--   tmp_bctg82  the rows summed over the accounts (orv_account_rollup), only when
--               PTINH_TONG = 1, else empty.
-- Figures, each row: *0 the state strictly before PNGAY1 with the wear of the earlier years
-- and months; *2 the state on PNGAY2 with the wear to its year and month (none for an asset
-- disposed by then); so_hm the wear and depreciation between the two; *_tang a card dated in
-- the period (its card values) and the value increases of the period; *_giam the value
-- decreases and a disposal of the period, the disposal at the asset's state at it. A change
-- dated after the asset's disposal counts nowhere, a transfer neither way. The quantity is the
-- area of land and houses and 1 for any other asset, moved by a change's khoi_luong; the
-- residual moves by a change's cost. So every row holds *2 = *0 + *_tang - *_giam for quantity
-- and cost, and gia_tri_con_lai2 = gia_tri_con_lai0 + gia_tri_con_lai_tang
-- - gia_tri_con_lai_giam - so_hm.
-- Filters (NULL or blank: none) compare the asset's values at the period end, or at its
-- disposal when disposed in the period: class, type group (dmlts.loai_ts), managing unit,
-- using unit, force, tracked objects, type code by prefix (PMA_LTS), and the cost as
-- orv_cost_matches reads PLOC_TIEN (0 =, 1 >=, 2 <=, 3 and -1 between PTIEN1 and PTIEN2 with
-- the ends, 4 or NULL none; a NULL bound open), as the balance body reads it.
-- The state is orv_asset_state's (the end as of PNGAY2 keeping a disposed asset at its
-- disposal, the opening strictly before PNGAY1), computed here for both dates in one pass.
-- Runs under the caller's rights: the unit rules of the tables apply. Returns the asset rows.
CREATE OR REPLACE FUNCTION orv_increase_decrease(punits varchar[], pngay1 date, pngay2 date, pphan_loai integer,
                                                 ploai_ts integer, pma_pb varchar, pma_dvsd varchar, pma_ll varchar,
                                                 pma_dt1 varchar, pma_dt2 varchar, pma_lts varchar, pbac integer,
                                                 ploc_tien integer, ptien1 bigint, ptien2 bigint, ptinh_tong integer)
RETURNS integer
-- The per-asset sums and the ordered rows of a whole tree stay in memory (at 500,000 assets
-- about 150 MB): written to disk they cost more than the rest of the call. The unit set is
-- a constant here, but the sums per asset are estimated far off (a few hundred for tens of
-- thousands), and a merge join on the unit alone then compares every card of a unit with
-- every sum of it, or a nested loop reads them again for every card: the joins are hashed,
-- which costs the same whatever the estimate.
LANGUAGE plpgsql SET search_path = public, pg_temp SET work_mem = '256MB' SET enable_mergejoin = off
    SET enable_nestloop = off AS $$
DECLARE
    y1 integer := extract(year FROM pngay1)::integer;
    m1 integer := (extract(year FROM pngay1) * 12 + extract(month FROM pngay1))::integer;
    y2 integer := extract(year FROM pngay2)::integer;
    m2 integer := (extract(year FROM pngay2) * 12 + extract(month FROM pngay2))::integer;
    f_pb varchar := nullif(btrim(pma_pb), '');
    f_dvsd varchar := nullif(btrim(pma_dvsd), '');
    f_ll varchar := nullif(btrim(pma_ll), '');
    f_dt1 varchar := nullif(btrim(pma_dt1), '');
    f_dt2 varchar := nullif(btrim(pma_dt2), '');
    f_lts varchar := nullif(btrim(pma_lts), '');
    figures constant text[] := public.orv_movement_figures();
    n integer;
BEGIN
    IF pngay1 IS NULL OR pngay2 IS NULL THEN
        RAISE EXCEPTION 'orv_increase_decrease: the period needs both dates';
    END IF;
    IF to_regclass('pg_temp.tmp_bctg8') IS NOT NULL THEN
        DROP TABLE pg_temp.tmp_bctg8;
    END IF;
    -- One pass over each table of the units: the change rows (up to a disposal, whose date is
    -- joined in), the wear and the depreciation each summed per asset before the period and to
    -- its end with FILTER, then joined to the cards once. Every join is on the asset's unit and
    -- identifier, so no estimate of the aggregates can turn one into a product.
    CREATE TEMP TABLE tmp_bctg8 ON COMMIT DROP AS
    WITH g AS (     -- the disposals by the period end
        SELECT b.ma_dv2, b.loai_ts, b.id_ts, min(b.ngay_bien_dong) AS ngay_giam
          FROM public.bd_all b
         WHERE b.ma_dv2 = ANY (punits) AND b.loai_bien_dong = 5 AND b.ngay_bien_dong <= pngay2
         GROUP BY b.ma_dv2, b.loai_ts, b.id_ts),
    v AS (          -- the change rows by the period end and not after the disposal
        SELECT b.ma_dv2, b.loai_ts, b.id_ts,
               sum(CASE WHEN b.loai_bien_dong = 2 THEN b.khoi_luong ELSE -b.khoi_luong END)
                   FILTER (WHERE b.loai_bien_dong IN (2, 3) AND b.ngay_bien_dong < pngay1) AS kl_o,
               sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia ELSE -b.nguyen_gia END)
                   FILTER (WHERE b.loai_bien_dong IN (2, 3) AND b.ngay_bien_dong < pngay1) AS ng_o,
               sum(CASE WHEN b.loai_bien_dong = 2 THEN b.khoi_luong ELSE -b.khoi_luong END)
                   FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kl_e,
               sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia ELSE -b.nguyen_gia END)
                   FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS ng_e,
               sum(b.khoi_luong) FILTER (WHERE b.loai_bien_dong = 2 AND b.ngay_bien_dong >= pngay1) AS kl_tang,
               sum(b.nguyen_gia) FILTER (WHERE b.loai_bien_dong = 2 AND b.ngay_bien_dong >= pngay1) AS ng_tang,
               sum(b.khoi_luong) FILTER (WHERE b.loai_bien_dong = 3 AND b.ngay_bien_dong >= pngay1) AS kl_giam,
               sum(b.nguyen_gia) FILTER (WHERE b.loai_bien_dong = 3 AND b.ngay_bien_dong >= pngay1) AS ng_giam,
               -- The latest value of a column: the largest [date and ID0, value] of the rows with one.
               max(ARRAY[b.k, b.ma_pb]) FILTER (WHERE b.loai_bien_dong = 7 AND btrim(b.ma_pb) <> '') AS ma_pb,
               max(ARRAY[b.k, b.ma_dvsd]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.ma_dvsd) <> '') AS ma_dvsd,
               max(ARRAY[b.k, b.thong_so_kt]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.thong_so_kt) <> '')
                   AS thong_so_kt,
               max(ARRAY[b.k, b.ma_ll]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.ma_ll) <> '') AS ma_ll,
               max(ARRAY[b.k, b.ma_dt1]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.ma_dt1) <> '') AS ma_dt1,
               max(ARRAY[b.k, b.ma_dt2]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.ma_dt2) <> '') AS ma_dt2,
               min(b.ngay_bien_dong) FILTER (WHERE b.loai_bien_dong = 5) AS ngay_giam
          FROM (SELECT x.ma_dv2, x.loai_ts, x.id_ts, x.loai_bien_dong, x.ngay_bien_dong, x.khoi_luong, x.nguyen_gia,
                       x.ma_pb, x.ma_dvsd, x.thong_so_kt, x.ma_ll, x.ma_dt1, x.ma_dt2,
                       -- The key of the latest values, only on the rows that carry them.
                       (CASE WHEN x.loai_bien_dong IN (4, 7)
                             THEN to_char(x.ngay_bien_dong, 'YYYYMMDD') || lpad(x.id0::text, 20, '0') END) COLLATE "C" AS k
                  FROM public.bd_all x
                  LEFT JOIN g ON g.ma_dv2 = x.ma_dv2 AND g.id_ts = x.id_ts AND g.loai_ts = x.loai_ts
                 WHERE x.ma_dv2 = ANY (punits) AND x.loai_bien_dong IN (2, 3, 4, 5, 7)
                   AND x.ngay_bien_dong <= pngay2
                   AND x.ngay_bien_dong <= coalesce(g.ngay_giam, DATE 'infinity')) b
         GROUP BY b.ma_dv2, b.loai_ts, b.id_ts),
    h AS (          -- the wear of the years before the period's and to its end
        SELECT w.ma_dv2, w.id_ts, sum(w.so_hm) FILTER (WHERE w.nam < y1) AS hm_o, sum(w.so_hm) AS hm_e
          FROM public.haomon w
         WHERE w.ma_dv2 = ANY (punits) AND w.nam <= y2
         GROUP BY w.ma_dv2, w.id_ts),
    d AS (          -- the depreciation of the months before the period's and to its end
        SELECT w.ma_dv2, w.id_ts, sum(w.so_kh) FILTER (WHERE w.nam * 12 + w.thang < m1) AS kh_o, sum(w.so_kh) AS kh_e
          FROM public.khauhao w
         WHERE w.ma_dv2 = ANY (punits) AND w.nam * 12 + w.thang <= m2
         GROUP BY w.ma_dv2, w.id_ts),
    s AS (          -- each card with its state at the period end (at its disposal) and before it
        SELECT t.ma_dv2, t.loai_ts, t.id_ts, t.phan_loai, t.ma_loai_tai_san, t.so_ct, t.ngay_ct, t.ma_tai_san,
               t.ten_tai_san, t.nam_sx, t.thoi_gian_su_dung, l.tk_kt, l.loai_ts AS loai_nhom, v.ngay_giam,
               coalesce(v.ma_pb[2], t.ma_pb) AS ma_pb, coalesce(v.ma_dvsd[2], t.ma_dvsd) AS ma_dvsd,
               coalesce(v.thong_so_kt[2], t.thong_so_kt) AS thong_so_kt, coalesce(v.ma_ll[2], t.ma_ll) AS ma_ll,
               coalesce(v.ma_dt1[2], t.ma_dt1) AS ma_dt1, coalesce(v.ma_dt2[2], t.ma_dt2) AS ma_dt2,
               t.khoi_luong AS card_khoi_luong, t.nguyen_gia AS card_nguyen_gia,
               t.gia_tri_con_lai AS card_gia_tri_con_lai,
               CASE WHEN t.loai_ts >= 3 THEN 1 ELSE 0 END AS unit_count,
               (t.ngay_ct IS NULL OR t.ngay_ct < pngay1) AS held,
               t.ngay_ct BETWEEN pngay1 AND pngay2 AS carded,
               CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) ELSE 0 END + coalesce(v.kl_e, 0) AS khoi_luong,
               coalesce(t.nguyen_gia + v.ng_e, t.nguyen_gia, v.ng_e, 0) AS nguyen_gia,
               coalesce(t.gia_tri_con_lai, 0) + coalesce(v.ng_e, 0) - coalesce(h.hm_e, 0) - coalesce(d.kh_e, 0)
                   AS gia_tri_con_lai,
               coalesce(h.hm_e, 0) + coalesce(d.kh_e, 0) AS wear,
               CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) ELSE 0 END + coalesce(v.kl_o, 0) AS o_khoi_luong,
               coalesce(t.nguyen_gia + v.ng_o, t.nguyen_gia, v.ng_o, 0) AS o_nguyen_gia,
               coalesce(t.gia_tri_con_lai, 0) + coalesce(v.ng_o, 0) - coalesce(h.hm_o, 0) - coalesce(d.kh_o, 0)
                   AS o_gia_tri_con_lai,
               coalesce(h.hm_o, 0) + coalesce(d.kh_o, 0) AS o_wear,
               coalesce(v.kl_tang, 0) AS kl_tang, coalesce(v.ng_tang, 0) AS ng_tang,
               coalesce(v.kl_giam, 0) AS kl_giam, coalesce(v.ng_giam, 0) AS ng_giam
          FROM public.ts_all t
          LEFT JOIN v ON v.ma_dv2 = t.ma_dv2 AND v.id_ts = t.id_ts AND v.loai_ts = t.loai_ts
          LEFT JOIN h ON h.ma_dv2 = t.ma_dv2 AND h.id_ts = t.id_ts AND t.loai_ts > 1
          LEFT JOIN d ON d.ma_dv2 = t.ma_dv2 AND d.id_ts = t.id_ts AND t.loai_ts > 1
          LEFT JOIN public.dmlts l ON l.phan_loai = t.phan_loai AND l.ma_hieu = t.ma_loai_tai_san
         WHERE t.ma_dv2 = ANY (punits) AND (t.ngay_ct IS NULL OR t.ngay_ct <= pngay2)),
    r AS (          -- held on the first day (not disposed before it) or carded in the period
        SELECT s.*, s.ngay_giam IS NOT NULL AS disposed
          FROM s
         WHERE (s.ngay_giam IS NULL OR s.ngay_giam >= pngay1)
           AND (s.held OR s.carded)
           AND (pphan_loai IS NULL OR s.phan_loai = pphan_loai)
           AND (ploai_ts IS NULL OR s.loai_nhom = ploai_ts)
           AND (f_pb IS NULL OR s.ma_pb = f_pb)
           AND (f_dvsd IS NULL OR s.ma_dvsd = f_dvsd)
           AND (f_ll IS NULL OR s.ma_ll = f_ll)
           AND (f_dt1 IS NULL OR s.ma_dt1 = f_dt1)
           AND (f_dt2 IS NULL OR s.ma_dt2 = f_dt2)
           -- A prefix by its length, so '_' and '%' stay text.
           AND (f_lts IS NULL OR left(s.ma_loai_tai_san, length(f_lts)) = f_lts)
           AND public.orv_cost_matches(s.nguyen_gia, ploc_tien, ptien1, ptien2))
    SELECT r.ma_dv2::varchar AS ma_dv2, r.loai_ts, r.phan_loai, r.ma_loai_tai_san::varchar AS ma_lts,
           r.ma_loai_tai_san::varchar AS ma_loai_tai_san, r.tk_kt::varchar AS tk_kt, r.id_ts,
           r.so_ct::varchar AS so_ct, r.ngay_ct, r.ma_tai_san::varchar AS ma_tai_san,
           r.ten_tai_san::varchar AS ten_tai_san, r.nam_sx, extract(year FROM r.thoi_gian_su_dung)::integer AS nam_sd,
           r.thong_so_kt::varchar AS thong_so_kt,
           r.ma_pb::varchar AS ma_pb, r.ngay_giam,
           CASE WHEN r.held THEN r.o_khoi_luong + r.unit_count ELSE 0 END::numeric AS so_khoi_luong0,
           CASE WHEN r.held THEN r.o_nguyen_gia ELSE 0 END::numeric AS nguyen_gia0,
           CASE WHEN r.held THEN r.o_gia_tri_con_lai ELSE 0 END::numeric AS gia_tri_con_lai0,
           (CASE WHEN r.carded THEN CASE WHEN r.loai_ts < 3 THEN coalesce(r.card_khoi_luong, 0) ELSE 1 END ELSE 0 END
            + r.kl_tang)::numeric AS so_khoi_luong_tang,
           (CASE WHEN r.carded THEN coalesce(r.card_nguyen_gia, 0) ELSE 0 END + r.ng_tang)::numeric AS nguyen_gia_tang,
           (CASE WHEN r.carded THEN coalesce(r.card_gia_tri_con_lai, 0) ELSE 0 END + r.ng_tang)::numeric
               AS gia_tri_con_lai_tang,
           (r.kl_giam + CASE WHEN r.disposed THEN r.khoi_luong + r.unit_count ELSE 0 END)::numeric AS so_khoi_luong_giam,
           (r.ng_giam + CASE WHEN r.disposed THEN r.nguyen_gia ELSE 0 END)::numeric AS nguyen_gia_giam,
           (r.ng_giam + CASE WHEN r.disposed THEN r.gia_tri_con_lai ELSE 0 END)::numeric AS gia_tri_con_lai_giam,
           CASE WHEN r.disposed THEN 0 ELSE r.khoi_luong + r.unit_count END::numeric AS so_khoi_luong2,
           CASE WHEN r.disposed THEN 0 ELSE r.nguyen_gia END::numeric AS nguyen_gia2,
           CASE WHEN r.disposed THEN 0 ELSE r.gia_tri_con_lai END::numeric AS gia_tri_con_lai2,
           (r.wear - CASE WHEN r.held THEN r.o_wear ELSE 0 END)::numeric AS so_hm
      -- Sorted with the keys leading each row: a key behind the row's text and NULL columns is
      -- found anew by walking them at every comparison, which cost a fifth of the call. The
      -- rows are written in the order the sorted subquery gives them.
      FROM (SELECT r.phan_loai AS k1, r.ma_loai_tai_san AS k2, r.ma_tai_san AS k3, r.id_ts AS k4, r.*
              FROM r ORDER BY 1, 2, 3, 4) r;
    GET DIAGNOSTICS n = ROW_COUNT;

    -- The roll-ups sum the same figures per class and type (its account follows from the type):
    -- summed once here, each roll-up reads a few hundred rows instead of every asset's.
    IF to_regclass('pg_temp.tmp_bctg8_sums') IS NOT NULL THEN
        DROP TABLE pg_temp.tmp_bctg8_sums;
    END IF;
    EXECUTE format('CREATE TEMP TABLE tmp_bctg8_sums ON COMMIT DROP AS'
                   ' SELECT s.phan_loai, s.ma_loai_tai_san, s.tk_kt, %s FROM pg_temp.tmp_bctg8 s'
                   ' WHERE $1 = 1 GROUP BY 1, 2, 3',
                   (SELECT string_agg(format('sum(s.%1$I) AS %1$I', c), ', ') FROM unnest(figures) c))
        USING ptinh_tong;
    -- Without the sums (PTINH_TONG other than 1) the roll-ups still make their tables, empty.
    PERFORM public.orv_group_rollup('tmp_bctg8_sums', 'tmp_bctg81',
                                    CASE WHEN ptinh_tong = 1 THEN coalesce(pbac, 1000) ELSE 0 END, figures, NULL,
                                    pphan_loai);
    PERFORM public.orv_account_rollup('tmp_bctg8_sums', 'tmp_bctg82', figures, pphan_loai);
    DROP TABLE pg_temp.tmp_bctg8_sums;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION orv_increase_decrease(varchar[], date, date, integer, integer, varchar, varchar, varchar, varchar,
                                             varchar, varchar, integer, integer, bigint, bigint, integer)
    FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_increase_decrease(varchar[], date, date, integer, integer, varchar, varchar, varchar,
                                                varchar, varchar, varchar, integer, integer, bigint, bigint, integer)
    TO PUBLIC, orvakez_app;
