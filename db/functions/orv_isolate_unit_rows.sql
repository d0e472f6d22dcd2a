-- Puts a table that holds MA_DV2 under the unit rules: a session reads, changes, adds and
-- deletes only rows of its units; a backend without a binding, none. The subquery is
-- uncorrelated, so it runs once per statement.
CREATE OR REPLACE FUNCTION orv_isolate_unit_rows(ptable regclass) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', ptable);
    EXECUTE format('DROP POLICY IF EXISTS unit_rows ON %s', ptable);
    EXECUTE format('CREATE POLICY unit_rows ON %s USING (orv_unit_allowed(ma_dv2)) WITH CHECK (orv_unit_allowed(ma_dv2))', ptable);
END $$;

REVOKE ALL ON FUNCTION orv_isolate_unit_rows(regclass) FROM PUBLIC, orvakez_app;
