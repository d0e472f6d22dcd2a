-- Sums the rows of the temporary table PSOURCE (one row per asset, with PHAN_LOAI, the asset's
-- account in TK_KT and the numeric columns PCOLUMNS) over the accounts into the temporary table
-- PTARGET: PHAN_LOAI, MA_LTS (the account code), TEN_LTS (its DMTK name), BAC, CHITIET and the
-- sums of PCOLUMNS, one row per class and code, filled in class and code order.
-- An asset counts in the row of its own account and in the row of every shorter DMTK code
-- that begins its account; BAC is 1 plus the number of DMTK codes that begin the row's code,
-- so the shortest code of each asset's chain is at level 1 and the level-1 rows together hold
-- every asset once. CHITIET is 1 on a code that is some asset's own account. An asset without
-- account (NULL or blank) counts in one level-1 row with the empty code. PPHAN_LOAI keeps one
-- class (NULL: all). A table of that name made earlier in the transaction is replaced.
CREATE OR REPLACE FUNCTION orv_account_rollup(psource text, ptarget text, pcolumns text[],
                                              pphan_loai integer DEFAULT NULL) RETURNS bigint
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    sums_in text;
    sums_out text;
    n bigint;
BEGIN
    IF coalesce(array_length(pcolumns, 1), 0) = 0 THEN
        RAISE EXCEPTION 'orv_account_rollup: no column to sum';
    END IF;
    SELECT string_agg(format('sum(s.%1$I) AS %1$I', c), ', '),
           string_agg(format('coalesce(sum(x.%1$I), 0)::numeric AS %1$I', c), ', ')
      INTO sums_in, sums_out FROM unnest(pcolumns) c;
    IF to_regclass(format('pg_temp.%I', ptarget)) IS NOT NULL THEN
        EXECUTE format('DROP TABLE pg_temp.%I', ptarget);
    END IF;
    EXECUTE format($q$
        CREATE TEMP TABLE %1$I ON COMMIT DROP AS
        WITH src AS (   -- the assets summed per class and account
            SELECT s.phan_loai, coalesce(btrim(s.tk_kt), '')::varchar AS acct, %2$s
              FROM pg_temp.%3$I s WHERE $1 IS NULL OR s.phan_loai = $1
             GROUP BY 1, 2),
        chain AS (      -- each account with itself and the shorter catalogue codes that begin it
            SELECT DISTINCT x.phan_loai, x.acct, x.acct AS code, 1 AS own FROM src x
            UNION ALL
            SELECT DISTINCT x.phan_loai, x.acct, t.ma_hieu::varchar, 0 FROM src x
              JOIN public.dmtk t ON t.ma_hieu <> '' AND length(t.ma_hieu) < length(x.acct)
                                AND left(x.acct, length(t.ma_hieu)) = t.ma_hieu)
        SELECT c.phan_loai, c.code AS ma_lts, t.ten_hieu::varchar AS ten_lts,
               (1 + (SELECT count(*) FROM public.dmtk p
                      WHERE p.ma_hieu <> '' AND length(p.ma_hieu) < length(c.code)
                        AND left(c.code, length(p.ma_hieu)) = p.ma_hieu))::integer AS bac,
               max(c.own)::integer AS chitiet, %4$s
          FROM chain c
          JOIN src x ON x.phan_loai = c.phan_loai AND x.acct = c.acct
          LEFT JOIN public.dmtk t ON t.ma_hieu = c.code
         GROUP BY c.phan_loai, c.code, t.ten_hieu
         ORDER BY c.phan_loai, c.code
    $q$, ptarget, sums_in, psource, sums_out) USING pphan_loai;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION orv_account_rollup(text, text, text[], integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_account_rollup(text, text, text[], integer) TO PUBLIC, orvakez_app;
