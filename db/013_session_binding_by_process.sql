-- The session functions the unit rules call once a statement, made cheap: the binding is found
-- by the backend's process id alone (comparing its start time copied the server's whole
-- activity table once a transaction), and the functions are PL/pgSQL, whose plans are kept for
-- the session, where an SQL function that is not inlined is planned again at every call.
-- A binding of an ended backend is dropped by the next bind, and the service binds each of its
-- connections before first use, so a backend with a reused process id never runs a session's
-- statements under an old binding.
CREATE OR REPLACE FUNCTION orv_session_binding_row() RETURNS orv_session_binding
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    found orv_session_binding;
BEGIN
    SELECT b.* INTO found FROM orv_session_binding b WHERE b.pid = pg_backend_pid();
    RETURN found;
END $$;

CREATE OR REPLACE FUNCTION orv_session_units() RETURNS varchar[]
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    units varchar[];
BEGIN
    SELECT s.units INTO units FROM orv_session_binding b JOIN orv_unit_subtree s ON s.ma_dv2 = b.ma_dv2
     WHERE b.pid = pg_backend_pid();
    RETURN coalesce(units, '{}'::varchar[]);
END $$;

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
