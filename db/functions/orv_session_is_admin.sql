-- True when the calling session's user is an administrator.
CREATE OR REPLACE FUNCTION orv_session_is_admin() RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    admin boolean;
BEGIN
    SELECT u.useradmin = 1 INTO admin FROM orv_session_binding b
      JOIN users u ON u.userid = b.userid AND u.ma_dv2 = b.ma_dv2
     WHERE b.pid = pg_backend_pid();
    RETURN coalesce(admin, false);
END $$;

REVOKE ALL ON FUNCTION orv_session_is_admin() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_session_is_admin() TO PUBLIC, orvakez_app;
