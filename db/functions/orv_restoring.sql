CREATE OR REPLACE FUNCTION orv_restoring() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM orv_restore_mark m
                    WHERE m.pid = pg_backend_pid() AND m.xact = pg_current_xact_id_if_assigned())
$$;

REVOKE ALL ON FUNCTION orv_restoring() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_restoring() TO orvakez_app;
