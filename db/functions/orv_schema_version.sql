-- The query service keeps what it read of a table's catalog between saves. It notes how many
-- migrations were applied when it read it (a count, as migrations of lower numbers may come
-- later), and a save that relies on what it kept first checks, in the same round trip, that
-- none ran since: the save then fails before writing anything, and the service reads the
-- catalog again.
CREATE OR REPLACE FUNCTION orv_schema_version() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp
AS $$ SELECT count(*)::integer FROM schema_version $$;

REVOKE ALL ON FUNCTION orv_schema_version() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_schema_version() TO orvakez_app;
