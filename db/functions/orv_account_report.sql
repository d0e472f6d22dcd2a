-- requires: orv_account_figures
-- The increase and decrease report by account of the year PNAM for the assets of the units
-- PUNITS: the year through orv_increase_decrease (its figures, its filters on the asset at the
-- year end or at its disposal, its account rule; orv_account_figures writes the body's rows and
-- tmp_bctg), into two temporary tables of the calling transaction (replaced by a second call,
-- dropped at commit):
--   tmp_bctg   one row per account, in code order: ma_lts (the code, '' for the assets whose
--              type has none), ten_lts, bac, chitiet as orv_account_rollup gives them over
--              every class together, and the sums of the assets' figures, the year's wear as
--              hao_mon_ps;
--   tmp_sots2  the lines of each asset: its opening (loai_bd 0, held on 1 January), its card
--              (1, dated in the year), each value increase (2) and decrease (3) of the year up
--              to its disposal, its disposal (5, at its state then) and the year's wear (9).
--              Every line carries the asset's own account tk_kt (as the account rows spell it)
--              and its descriptive columns at the year end (sohieu_ts its code), so that the
--              lines of one asset and account group into one row whose sums are the asset's
--              figures in tmp_bctg8. A line's so_luong counts the asset (opening, card,
--              disposal), khoi_luong is the area of land and houses, so_khoi_luong the area or
--              else the count.
-- Runs under the caller's rights: the unit rules of the tables apply. Returns the asset count.
CREATE OR REPLACE FUNCTION orv_account_report(punits varchar[], pnam integer, pma_lts varchar, pma_pb varchar,
                                              pma_dvsd varchar, pphan_loai integer)
RETURNS integer
LANGUAGE plpgsql SET search_path = public, pg_temp SET work_mem = '256MB' SET enable_mergejoin = off
    SET enable_nestloop = off AS $$
DECLARE
    d1 date;
    d2 date;
    n integer;
BEGIN
    IF pnam IS NULL THEN
        RAISE EXCEPTION 'orv_account_report: no year';
    END IF;
    d1 := make_date(pnam, 1, 1);
    d2 := make_date(pnam, 12, 31);
    n := public.orv_account_figures(punits, pnam, pma_lts, pma_pb, pma_dvsd, pphan_loai);

    IF to_regclass('pg_temp.tmp_sots2') IS NOT NULL THEN
        DROP TABLE pg_temp.tmp_sots2;
    END IF;
    -- The lines in one pass over the body's rows: the value changes the body counts are read
    -- with the asset's row they belong to (the one join), summed per asset for its card and
    -- disposal lines, and every other line comes from its asset's row, so nothing is joined
    -- back. The assets are numbered once in the table's order (a sort of the assets by their
    -- text keys), and the lines are then sorted by that number, their date and kind. The
    -- body's table has no statistics (an ANALYZE costs more than the join), and its rows are
    -- estimated far off: the joins are hashed, which costs the same whatever the estimate.
    CREATE TEMP TABLE tmp_sots2 ON COMMIT DROP AS
    WITH a AS MATERIALIZED (    -- the body's rows, numbered in the table's order of assets
        SELECT r.*, coalesce(btrim(r.tk_kt), '')::varchar AS acct,
               dense_rank() OVER (ORDER BY coalesce(btrim(r.tk_kt), '')::varchar, r.ma_tai_san, r.id_ts) AS k
          FROM pg_temp.tmp_bctg8 r),
    ch AS MATERIALIZED (        -- the value changes the body counts, up to the asset's disposal
        SELECT a.k, a.ma_dv2, a.phan_loai, a.loai_ts, a.id_ts, a.acct,
               a.ma_loai_tai_san, a.ma_tai_san, a.ten_tai_san, a.nam_sx, a.nam_sd, a.thong_so_kt,
               b.loai_bien_dong, b.ngay_bien_dong, b.so_ct::varchar AS so_ct,
               coalesce(b.khoi_luong, 0) AS kl, coalesce(b.nguyen_gia, 0) AS ng
          FROM public.bd_all b
          JOIN a ON a.ma_dv2 = b.ma_dv2 AND a.loai_ts = b.loai_ts AND a.id_ts = b.id_ts
         WHERE b.ma_dv2 = ANY (punits) AND b.loai_bien_dong IN (2, 3)
           AND b.ngay_bien_dong BETWEEN d1 AND d2
           AND (a.ngay_giam IS NULL OR b.ngay_bien_dong <= a.ngay_giam)),
    chsum AS (
        SELECT ch.ma_dv2, ch.loai_ts, ch.id_ts,
               coalesce(sum(ch.kl) FILTER (WHERE ch.loai_bien_dong = 2), 0) AS kl_tang,
               coalesce(sum(ch.ng) FILTER (WHERE ch.loai_bien_dong = 2), 0) AS ng_tang,
               coalesce(sum(ch.kl) FILTER (WHERE ch.loai_bien_dong = 3), 0) AS kl_giam,
               coalesce(sum(ch.ng) FILTER (WHERE ch.loai_bien_dong = 3), 0) AS ng_giam
          FROM ch GROUP BY ch.ma_dv2, ch.loai_ts, ch.id_ts),
    line AS (       -- side 0 opening, 1 increase, 2 decrease, 3 wear
        -- Held on 1 January (the body keeps an asset held then or carded in the year).
        SELECT a.k, a.ma_dv2, a.phan_loai, a.loai_ts, a.id_ts, a.acct, a.ma_loai_tai_san, a.ma_tai_san,
               a.ten_tai_san, a.nam_sx, a.nam_sd, a.thong_so_kt,
               0 AS loai_bd, NULL::date AS ngay_bien_dong, NULL::varchar AS so_ct, 0 AS side, 1 AS sl,
               CASE WHEN a.loai_ts < 3 THEN a.so_khoi_luong0 ELSE 0 END AS kl, a.so_khoi_luong0 AS skl,
               a.nguyen_gia0 AS ng, a.gia_tri_con_lai0 AS gt, 0::numeric AS hm
          FROM a
         WHERE a.ngay_ct IS NULL OR a.ngay_ct < d1
        UNION ALL   -- the card: the body's increase less the changes
        SELECT a.k, a.ma_dv2, a.phan_loai, a.loai_ts, a.id_ts, a.acct, a.ma_loai_tai_san, a.ma_tai_san,
               a.ten_tai_san, a.nam_sx, a.nam_sd, a.thong_so_kt,
               1, a.ngay_ct, a.so_ct, 1, 1,
               CASE WHEN a.loai_ts < 3 THEN a.so_khoi_luong_tang - coalesce(s.kl_tang, 0) ELSE 0 END,
               a.so_khoi_luong_tang - coalesce(s.kl_tang, 0), a.nguyen_gia_tang - coalesce(s.ng_tang, 0),
               a.gia_tri_con_lai_tang - coalesce(s.ng_tang, 0), 0
          FROM a
          LEFT JOIN chsum s ON s.ma_dv2 = a.ma_dv2 AND s.loai_ts = a.loai_ts AND s.id_ts = a.id_ts
         WHERE a.ngay_ct >= d1
        UNION ALL   -- the disposal: the body's decrease less the changes
        SELECT a.k, a.ma_dv2, a.phan_loai, a.loai_ts, a.id_ts, a.acct, a.ma_loai_tai_san, a.ma_tai_san,
               a.ten_tai_san, a.nam_sx, a.nam_sd, a.thong_so_kt,
               5, a.ngay_giam, NULL, 2, 1,
               CASE WHEN a.loai_ts < 3 THEN a.so_khoi_luong_giam - coalesce(s.kl_giam, 0) ELSE 0 END,
               a.so_khoi_luong_giam - coalesce(s.kl_giam, 0), a.nguyen_gia_giam - coalesce(s.ng_giam, 0),
               a.gia_tri_con_lai_giam - coalesce(s.ng_giam, 0), 0
          FROM a
          LEFT JOIN chsum s ON s.ma_dv2 = a.ma_dv2 AND s.loai_ts = a.loai_ts AND s.id_ts = a.id_ts
         WHERE a.ngay_giam IS NOT NULL
        UNION ALL   -- the year's wear
        SELECT a.k, a.ma_dv2, a.phan_loai, a.loai_ts, a.id_ts, a.acct, a.ma_loai_tai_san, a.ma_tai_san,
               a.ten_tai_san, a.nam_sx, a.nam_sd, a.thong_so_kt,
               9, d2, NULL, 3, 0, 0, 0, 0, 0, a.so_hm
          FROM a
         WHERE a.so_hm <> 0
        UNION ALL   -- a change moves the residual by its cost
        SELECT ch.k, ch.ma_dv2, ch.phan_loai, ch.loai_ts, ch.id_ts, ch.acct, ch.ma_loai_tai_san, ch.ma_tai_san,
               ch.ten_tai_san, ch.nam_sx, ch.nam_sd, ch.thong_so_kt, ch.loai_bien_dong, ch.ngay_bien_dong, ch.so_ct,
               CASE WHEN ch.loai_bien_dong = 2 THEN 1 ELSE 2 END, 0, ch.kl, ch.kl, ch.ng, ch.ng, 0
          FROM ch)
    SELECT l.ma_dv2, l.phan_loai, l.loai_ts, l.id_ts, l.loai_bd, l.ngay_bien_dong, l.so_ct, l.acct AS tk_kt,
           l.ma_loai_tai_san, l.ma_tai_san, l.ten_tai_san, l.nam_sx, l.nam_sd, l.thong_so_kt,
           l.ma_tai_san AS sohieu_ts,
           CASE WHEN l.side = 0 THEN l.sl ELSE 0 END::numeric AS so_luong0,
           CASE WHEN l.side = 0 THEN l.kl ELSE 0 END::numeric AS khoi_luong0,
           CASE WHEN l.side = 0 THEN l.skl ELSE 0 END::numeric AS so_khoi_luong0,
           CASE WHEN l.side = 0 THEN l.ng ELSE 0 END::numeric AS nguyen_gia0,
           CASE WHEN l.side = 0 THEN l.gt ELSE 0 END::numeric AS gia_tri_con_lai0,
           CASE WHEN l.side = 1 THEN l.sl ELSE 0 END::numeric AS so_luong_tang,
           CASE WHEN l.side = 1 THEN l.kl ELSE 0 END::numeric AS khoi_luong_tang,
           CASE WHEN l.side = 1 THEN l.skl ELSE 0 END::numeric AS so_khoi_luong_tang,
           CASE WHEN l.side = 1 THEN l.ng ELSE 0 END::numeric AS nguyen_gia_tang,
           CASE WHEN l.side = 1 THEN l.gt ELSE 0 END::numeric AS gia_tri_con_lai_tang,
           CASE WHEN l.side = 2 THEN l.sl ELSE 0 END::numeric AS so_luong_giam,
           CASE WHEN l.side = 2 THEN l.kl ELSE 0 END::numeric AS khoi_luong_giam,
           CASE WHEN l.side = 2 THEN l.skl ELSE 0 END::numeric AS so_khoi_luong_giam,
           CASE WHEN l.side = 2 THEN l.ng ELSE 0 END::numeric AS nguyen_gia_giam,
           CASE WHEN l.side = 2 THEN l.gt ELSE 0 END::numeric AS gia_tri_con_lai_giam,
           l.hm::numeric AS hao_mon_ps
      FROM line l
     ORDER BY l.k, l.ngay_bien_dong NULLS FIRST, l.loai_bd;

    RETURN n;
END $$;

REVOKE ALL ON FUNCTION orv_account_report(varchar[], integer, varchar, varchar, varchar, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_account_report(varchar[], integer, varchar, varchar, varchar, integer) TO PUBLIC, orvakez_app;
