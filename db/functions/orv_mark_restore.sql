-- Marks the calling transaction as a restore. Only the owner role may call it.
CREATE OR REPLACE FUNCTION orv_mark_restore() RETURNS void
LANGUAGE sql SET search_path = public, pg_temp AS $$
    INSERT INTO orv_restore_mark (pid, xact) VALUES (pg_backend_pid(), pg_current_xact_id())
    ON CONFLICT (pid) DO UPDATE SET xact = EXCLUDED.xact
$$;

REVOKE ALL ON FUNCTION orv_mark_restore() FROM PUBLIC, orvakez_app;
