-- The query service keeps what it read of a table's catalog between saves. It notes how many
-- migrations were applied when it read it (a count, as migrations of lower numbers may come
-- later), and a save that relies on what it kept first checks, in the same round trip, that
-- none ran since: the save then fails before writing anything, and the service reads the
-- catalog again.
CREATE FUNCTION orv_schema_version() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp
AS $$ SELECT count(*)::integer FROM schema_version $$;

CREATE FUNCTION orv_require_schema_version(p_version integer) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp
AS $$
BEGIN
    IF orv_schema_version() IS DISTINCT FROM p_version THEN
        RAISE EXCEPTION 'The database schema has changed: % migrations applied, not %', orv_schema_version(), p_version
            USING ERRCODE = 'OV001';
    END IF;
END $$;

REVOKE EXECUTE ON FUNCTION orv_schema_version(), orv_require_schema_version(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orv_schema_version(), orv_require_schema_version(integer) TO orvakez_app;
