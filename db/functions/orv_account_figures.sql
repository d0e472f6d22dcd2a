-- requires: orv_increase_decrease orv_account_rollup orv_movement_figures
-- The figures of the report by account of the year PNAM for the assets of the units PUNITS,
-- without its lines: the increase and decrease body's rows (tmp_bctg8, its figures, its
-- filters on the asset at the year end or at its disposal, its account rule) and the
-- temporary table tmp_bctg, one row per account in code order (see orv_account_report).
-- Replaced by a second call, dropped at commit. Runs under the caller's rights. Returns the
-- asset count.
CREATE OR REPLACE FUNCTION orv_account_figures(punits varchar[], pnam integer, pma_lts varchar, pma_pb varchar,
                                               pma_dvsd varchar, pphan_loai integer)
RETURNS integer
LANGUAGE plpgsql SET search_path = public, pg_temp SET work_mem = '256MB' AS $$
DECLARE
    figures constant text[] := public.orv_movement_figures();
    n integer;
BEGIN
    IF pnam IS NULL THEN
        RAISE EXCEPTION 'orv_account_report: no year';
    END IF;
    n := public.orv_increase_decrease(punits, make_date(pnam, 1, 1), make_date(pnam, 12, 31), pphan_loai, NULL,
                                      pma_pb, pma_dvsd, NULL, NULL, NULL, pma_lts, NULL, NULL, NULL, NULL, 0);

    -- The accounts over every class together: a code's name and level are the catalogue's.
    PERFORM public.orv_account_rollup('tmp_bctg8', 'tmp_bctg_classes', figures, NULL);
    IF to_regclass('pg_temp.tmp_bctg') IS NOT NULL THEN
        DROP TABLE pg_temp.tmp_bctg;
    END IF;
    CREATE TEMP TABLE tmp_bctg ON COMMIT DROP AS
    SELECT c.ma_lts, c.ten_lts, c.bac, max(c.chitiet)::integer AS chitiet,
           sum(c.so_khoi_luong0)::numeric AS so_khoi_luong0, sum(c.nguyen_gia0)::numeric AS nguyen_gia0,
           sum(c.gia_tri_con_lai0)::numeric AS gia_tri_con_lai0,
           sum(c.so_khoi_luong_tang)::numeric AS so_khoi_luong_tang, sum(c.nguyen_gia_tang)::numeric AS nguyen_gia_tang,
           sum(c.gia_tri_con_lai_tang)::numeric AS gia_tri_con_lai_tang,
           sum(c.so_khoi_luong_giam)::numeric AS so_khoi_luong_giam, sum(c.nguyen_gia_giam)::numeric AS nguyen_gia_giam,
           sum(c.gia_tri_con_lai_giam)::numeric AS gia_tri_con_lai_giam,
           sum(c.so_khoi_luong2)::numeric AS so_khoi_luong2, sum(c.nguyen_gia2)::numeric AS nguyen_gia2,
           sum(c.gia_tri_con_lai2)::numeric AS gia_tri_con_lai2, sum(c.so_hm)::numeric AS hao_mon_ps
      FROM pg_temp.tmp_bctg_classes c
     GROUP BY c.ma_lts, c.ten_lts, c.bac
     ORDER BY c.ma_lts;
    DROP TABLE pg_temp.tmp_bctg_classes;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION orv_account_figures(varchar[], integer, varchar, varchar, varchar, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_account_figures(varchar[], integer, varchar, varchar, varchar, integer) TO PUBLIC, orvakez_app;
