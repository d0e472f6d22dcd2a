-- The unit rules test each row with orv_unit_allowed(ma_dv2) against the session's units kept
-- in the backend's memory, instead of reading the binding table in every statement (opening
-- it and its index, its locks, its own policy, for each table of the statement), which was
-- most of the rules' cost. The server module db/module, created in the database by a
-- superuser before the migrations, reads the backend's binding once, with the caller's
-- rights, and keeps it until a write of the binding table invalidates it: the trigger below
-- makes every bind, subtree refresh and clean-up of ended backends reach every backend at its
-- commit, before that backend's next transaction. The planner sees the equivalent
-- ma_dv2 = ANY (orv_bound_units()) through the function's support: its estimate, and its
-- index condition on ma_dv2. What the rules allow is unchanged.

DO $$
BEGIN
    IF to_regprocedure('public.orv_bound_units()') IS NULL
       OR to_regprocedure('public.orv_binding_changed()') IS NULL
       OR to_regprocedure('public.orv_unit_allowed(varchar)') IS NULL THEN
        RAISE EXCEPTION 'the server module orvakez_units is not installed in database %', current_database()
            USING HINT = 'A superuser runs db/module/orvakez_units.sql in it first (scripts/pg does).';
    END IF;
END $$;

REVOKE EXECUTE ON FUNCTION orv_bound_units(), orv_binding_changed(), orv_unit_allowed(varchar),
    orv_unit_allowed_support(internal) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orv_bound_units(), orv_unit_allowed(varchar) TO orvakez_app;

CREATE TRIGGER session_binding_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON orv_session_binding
    FOR EACH STATEMENT EXECUTE FUNCTION orv_binding_changed();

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
