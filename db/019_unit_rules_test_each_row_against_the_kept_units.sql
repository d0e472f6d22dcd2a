-- The unit rules test each row with orv_unit_allowed(ma_dv2): a lookup in the units the
-- backend keeps (the server module db/module). ma_dv2 = ANY ((SELECT orv_bound_units())) set
-- up an init plan in every statement and, its array passing through the subplan's tuple with
-- a short header, detoasted and copied that array again for every row. The planner still
-- sees the equivalent = ANY through the function's support: its estimate, and its index
-- condition on ma_dv2. What the rules allow is unchanged.

DO $$
BEGIN
    IF to_regprocedure('public.orv_unit_allowed(varchar)') IS NULL THEN
        RAISE EXCEPTION 'the server module orvakez_units is not installed in database %', current_database()
            USING HINT = 'A superuser runs db/module/orvakez_units.sql in it first (scripts/pg does).';
    END IF;
END $$;

REVOKE EXECUTE ON FUNCTION orv_unit_allowed(varchar), orv_unit_allowed_support(internal) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orv_unit_allowed(varchar) TO orvakez_app;

CREATE OR REPLACE FUNCTION orv_isolate_unit_rows(ptable regclass) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', ptable);
    EXECUTE format('DROP POLICY IF EXISTS unit_rows ON %s', ptable);
    EXECUTE format('CREATE POLICY unit_rows ON %s USING (orv_unit_allowed(ma_dv2)) WITH CHECK (orv_unit_allowed(ma_dv2))', ptable);
END $$;

DO $$
DECLARE
    t regclass;
BEGIN
    FOR t IN SELECT p.polrelid::regclass FROM pg_policy p WHERE p.polname = 'unit_rows' LOOP
        PERFORM orv_isolate_unit_rows(t);
    END LOOP;
END $$;
