-- The units whose users' menu rights the calling session reads: its own unit, and for an
-- administrator the units below it too; none for a connection that is not bound.
CREATE OR REPLACE FUNCTION orv_session_rights_units() RETURNS varchar[]
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    reach varchar[];
BEGIN
    SELECT CASE WHEN u.useradmin = 1 THEN b.units ELSE ARRAY[b.ma_dv2] END INTO reach
      FROM orv_session_binding b JOIN users u ON u.userid = b.userid AND u.ma_dv2 = b.ma_dv2
     WHERE b.pid = pg_backend_pid();
    RETURN coalesce(reach, '{}'::varchar[]);
END $$;

REVOKE ALL ON FUNCTION orv_session_rights_units() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_session_rights_units() TO orvakez_app;
