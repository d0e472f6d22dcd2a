-- requires: orv_restore_tables
-- Removes the staged rows of a run (or, with prun NULL, every staged row of the unit).
CREATE OR REPLACE FUNCTION orv_discard_restore(prun varchar, pma_dv2 varchar) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY orv_restore_tables() LOOP
        EXECUTE format('DELETE FROM %I WHERE ma_dv2 = $2 AND ($1 IS NULL OR rst_run = $1)', 'rst_' || t)
            USING prun, pma_dv2;
    END LOOP;
END $$;

REVOKE ALL ON FUNCTION orv_discard_restore(varchar, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_discard_restore(varchar, varchar) TO orvakez_app;
