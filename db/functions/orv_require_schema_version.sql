-- requires: orv_schema_version
CREATE OR REPLACE FUNCTION orv_require_schema_version(p_version integer) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp
AS $$
BEGIN
    IF orv_schema_version() IS DISTINCT FROM p_version THEN
        RAISE EXCEPTION 'The database schema has changed: % migrations applied, not %', orv_schema_version(), p_version
            USING ERRCODE = 'OV001';
    END IF;
END $$;

REVOKE ALL ON FUNCTION orv_require_schema_version(integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_require_schema_version(integer) TO orvakez_app;
