-- The units whose rows the calling session may see and write: its own and those below it;
-- none for a connection that is not bound.
CREATE OR REPLACE FUNCTION orv_session_units() RETURNS varchar[]
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    reach varchar[];
BEGIN
    SELECT b.units INTO reach FROM orv_session_binding b WHERE b.pid = pg_backend_pid();
    RETURN coalesce(reach, '{}'::varchar[]);
END $$;

REVOKE ALL ON FUNCTION orv_session_units() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_session_units() TO PUBLIC, orvakez_app;
