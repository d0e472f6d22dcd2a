-- Binds backend PPID to a session: its unit, the units it may reach, and its user. Called by
-- the query service under the owner role before it lends a connection to another session than
-- the one it served last. Bindings of backends that have ended are dropped on the way.
CREATE OR REPLACE FUNCTION orv_bind_backend(ppid integer, pma_dv2 varchar, puserid bigint) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp SET lock_timeout = '5s' AS $$
DECLARE
    started timestamptz;
    reach varchar[];
BEGIN
    PERFORM pg_stat_clear_snapshot();
    SELECT a.backend_start INTO started FROM pg_stat_get_activity(ppid) a;
    IF started IS NULL THEN
        RAISE EXCEPTION 'No database session % to bind', ppid;
    END IF;
    -- The weakest lock that waits for a rebuild of the subtrees under way (and that a
    -- rebuild waits for), without waiting for a vacuum of the table; bounded by lock_timeout.
    LOCK TABLE orv_unit_subtree IN ROW EXCLUSIVE MODE;
    SELECT s.units INTO reach FROM orv_unit_subtree s WHERE s.ma_dv2 = pma_dv2;
    -- Afresh again: bindings committed since the first look belong to backends that had
    -- connected before it was taken (or since), and the list read from here on holds them.
    PERFORM pg_stat_clear_snapshot();
    DELETE FROM orv_session_binding b
     WHERE b.pid <> ppid
       AND NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(NULL) a
                        WHERE a.pid = b.pid AND a.backend_start = b.backend_start);
    INSERT INTO orv_session_binding (pid, backend_start, ma_dv2, userid, units)
    VALUES (ppid, started, pma_dv2, puserid, coalesce(reach, '{}'))
    ON CONFLICT (pid) DO UPDATE SET backend_start = EXCLUDED.backend_start, ma_dv2 = EXCLUDED.ma_dv2,
                                    userid = EXCLUDED.userid, units = EXCLUDED.units;
END $$;

REVOKE ALL ON FUNCTION orv_bind_backend(integer, varchar, bigint) FROM PUBLIC, orvakez_app;
