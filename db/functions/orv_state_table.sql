-- requires: orv_asset_state
-- Fills the temporary table PTABLE with orv_asset_state's rows for the given cut (see there)
-- and returns their count. A table of that name made earlier in the same transaction is
-- replaced.
CREATE OR REPLACE FUNCTION orv_state_table(ptable text, punits varchar[], pngay date, pinclusive boolean,
                                pwear_from integer, pwear_to integer, pmonth_from integer, pmonth_to integer,
                                ploai_ts integer DEFAULT NULL, pkeep_disposed boolean DEFAULT false) RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    n bigint;
BEGIN
    IF to_regclass(format('pg_temp.%I', ptable)) IS NOT NULL THEN
        EXECUTE format('DROP TABLE pg_temp.%I', ptable);
    END IF;
    EXECUTE format('CREATE TEMP TABLE %I ON COMMIT DROP AS SELECT * FROM public.orv_asset_state('
                   '$1, $2, $3, $4, $5, $6, $7, $8, NULL, $9)', ptable)
      USING punits, pngay, pinclusive, pwear_from, pwear_to, pmonth_from, pmonth_to, ploai_ts, pkeep_disposed;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION orv_state_table(text, varchar[], date, boolean, integer, integer, integer, integer, integer, boolean) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_state_table(text, varchar[], date, boolean, integer, integer, integer, integer, integer, boolean) TO PUBLIC, orvakez_app;
