-- Sums the rows of the temporary table PSOURCE (one row per asset, with PHAN_LOAI,
-- MA_LOAI_TAI_SAN and the numeric columns PCOLUMNS) over the asset-group tree of DMLTS down to
-- level PBAC, into the temporary table PTARGET: PHAN_LOAI, the key column PKEY when one is
-- named (for instance a book's wear account), MA_LTS, TEN_LTS, BAC and the sums of PCOLUMNS.
-- A group takes every asset of its class whose type code begins with the group's code; each
-- group of the tree has its row, once for each key value its class's assets carry. The assets
-- of a class that no level-1 group takes are summed in a level-1 row with the empty code, so
-- that the level-1 rows together hold every asset. PPHAN_LOAI keeps one class (NULL: all).
-- The rows are written in the order class, key, group code, so that a report reading the
-- table without an order of its own prints the tree in order.
CREATE OR REPLACE FUNCTION orv_group_rollup(psource text, ptarget text, pbac integer, pcolumns text[],
                                 pkey text DEFAULT NULL, pphan_loai integer DEFAULT NULL) RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    key_in text := CASE WHEN pkey IS NULL THEN 'NULL::varchar' ELSE format('s.%I::varchar', pkey) END;
    key_out text := CASE WHEN pkey IS NULL THEN '' ELSE format('k.key AS %I, ', pkey) END;
    key_empty text := CASE WHEN pkey IS NULL THEN '' ELSE format('e.key AS %I, ', pkey) END;
    ordering text := CASE WHEN pkey IS NULL THEN '1, 2' ELSE '1, 2, 3' END;
    sums_in text;
    sums_g text;
    sums_e text;
    n bigint;
BEGIN
    IF coalesce(array_length(pcolumns, 1), 0) = 0 THEN
        RAISE EXCEPTION 'orv_group_rollup: no column to sum';
    END IF;
    SELECT string_agg(format('sum(s.%1$I) AS %1$I', c), ', '),
           string_agg(format('coalesce(sum(a.%1$I), 0)::numeric AS %1$I', c), ', '),
           string_agg(format('sum(e.%1$I)::numeric AS %1$I', c), ', ')
      INTO sums_in, sums_g, sums_e FROM unnest(pcolumns) c;
    IF to_regclass(format('pg_temp.%I', ptarget)) IS NOT NULL THEN
        EXECUTE format('DROP TABLE pg_temp.%I', ptarget);
    END IF;
    EXECUTE format($q$
        CREATE TEMP TABLE %1$I ON COMMIT DROP AS
        WITH src AS (   -- the assets summed per class, key and type code first
            SELECT s.phan_loai, %2$s AS key, s.ma_loai_tai_san::varchar AS code, %3$s
              FROM pg_temp.%4$I s WHERE $1 IS NULL OR s.phan_loai = $1
             GROUP BY 1, 2, 3),
        grp AS (
            SELECT l.phan_loai, l.ma_hieu, l.ten_hieu, coalesce(l.bac, 1) AS bac FROM public.dmlts l
             WHERE coalesce(l.bac, 1) <= $2 AND ($1 IS NULL OR l.phan_loai = $1)),
        keys AS (
            SELECT DISTINCT g.phan_loai, x.key FROM grp g LEFT JOIN src x ON x.phan_loai = g.phan_loai),
        a AS (   -- each type code under every prefix of it
            SELECT x.*, left(x.code, p.n) AS prefix FROM src x
             CROSS JOIN LATERAL generate_series(1, length(x.code)) AS p(n)),
        e AS (
            SELECT x.* FROM src x
             WHERE NOT EXISTS (SELECT 1 FROM grp g WHERE g.bac = 1 AND g.phan_loai = x.phan_loai
                                  AND left(x.code, length(g.ma_hieu)) = g.ma_hieu))
        SELECT * FROM (
        SELECT g.phan_loai, %5$s g.ma_hieu::varchar AS ma_lts, g.ten_hieu::varchar AS ten_lts, g.bac, %6$s
          FROM grp g
          JOIN keys k ON k.phan_loai = g.phan_loai
          LEFT JOIN a ON a.phan_loai = g.phan_loai AND a.key IS NOT DISTINCT FROM k.key AND a.prefix = g.ma_hieu
         GROUP BY g.phan_loai, k.key, g.ma_hieu, g.ten_hieu, g.bac
        UNION ALL
        SELECT e.phan_loai, %7$s ''::varchar, NULL::varchar, 1, %8$s
          FROM e GROUP BY e.phan_loai, e.key) r
        ORDER BY %9$s
    $q$, ptarget, key_in, sums_in, psource, key_out, sums_g, key_empty, sums_e, ordering) USING pphan_loai, pbac;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION orv_group_rollup(text, text, integer, text[], text, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_group_rollup(text, text, integer, text[], text, integer) TO PUBLIC, orvakez_app;
