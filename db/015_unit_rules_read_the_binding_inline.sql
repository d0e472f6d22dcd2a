-- The unit rules read the session's units with a plain subquery of each statement instead of
-- calling a security-definer function. The call (a search path of its own to set and restore,
-- its own query over the binding and the subtree) added about a third to the server's work
-- for a small select; the subquery is one scan of the small binding table, run once per
-- statement as an init plan, after which each row compares its unit with the result.
--
-- For that the binding row carries the units it grants, the subtree of its unit: written by
-- the bind, kept current by the trigger that keeps orv_unit_subtree. Client SQL may read the
-- binding table, but only its own backend's row; only the owner role writes it.

ALTER TABLE orv_session_binding ADD COLUMN units varchar[] NOT NULL DEFAULT '{}';
UPDATE orv_session_binding b SET units = s.units FROM orv_unit_subtree s WHERE s.ma_dv2 = b.ma_dv2;

ALTER TABLE orv_session_binding ENABLE ROW LEVEL SECURITY;
CREATE POLICY own_binding ON orv_session_binding FOR SELECT USING (pid = pg_backend_pid());
GRANT SELECT ON orv_session_binding TO orvakez_app;

CREATE OR REPLACE FUNCTION orv_refresh_unit_subtrees() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    -- Two concurrent changes of DMDV rebuild the table one after the other, and a bind
    -- waits for the rebuild (its lock conflicts with this one), so no binding keeps old units.
    LOCK TABLE orv_unit_subtree IN SHARE ROW EXCLUSIVE MODE;
    DELETE FROM orv_unit_subtree;
    INSERT INTO orv_unit_subtree (ma_dv2, units)
    SELECT d.ma_dv2, ARRAY(SELECT f.ma_dv2 FROM pdmdvfull(d.ma_dv2) f) FROM dmdv d;
    UPDATE orv_session_binding b
       SET units = coalesce((SELECT s.units FROM orv_unit_subtree s WHERE s.ma_dv2 = b.ma_dv2), '{}');
    RETURN NULL;
END $$;

-- Binds backend PPID to a session: its unit, the units it may reach, and its user. Called by
-- the query service under the owner role before it lends a connection to another session than
-- the one it served last. Bindings of backends that have ended are dropped on the way.
CREATE OR REPLACE FUNCTION orv_bind_backend(ppid integer, pma_dv2 varchar, puserid bigint) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp SET lock_timeout = '5s' AS $$
DECLARE
    started timestamptz;
    reach varchar[];
BEGIN
    SELECT a.backend_start INTO started FROM pg_stat_get_activity(ppid) a;
    IF started IS NULL THEN
        RAISE EXCEPTION 'No database session % to bind', ppid;
    END IF;
    -- The weakest lock that waits for a rebuild of the subtrees under way (and that a
    -- rebuild waits for), without waiting for a vacuum of the table; bounded by lock_timeout.
    LOCK TABLE orv_unit_subtree IN ROW EXCLUSIVE MODE;
    SELECT s.units INTO reach FROM orv_unit_subtree s WHERE s.ma_dv2 = pma_dv2;
    DELETE FROM orv_session_binding b
     WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = b.pid AND a.backend_start = b.backend_start);
    INSERT INTO orv_session_binding (pid, backend_start, ma_dv2, userid, units)
    VALUES (ppid, started, pma_dv2, puserid, coalesce(reach, '{}'))
    ON CONFLICT (pid) DO UPDATE SET backend_start = EXCLUDED.backend_start, ma_dv2 = EXCLUDED.ma_dv2,
                                    userid = EXCLUDED.userid, units = EXCLUDED.units;
END $$;

CREATE OR REPLACE FUNCTION orv_session_units() RETURNS varchar[]
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    reach varchar[];
BEGIN
    SELECT b.units INTO reach FROM orv_session_binding b WHERE b.pid = pg_backend_pid();
    RETURN coalesce(reach, '{}'::varchar[]);
END $$;

-- Puts a table that holds MA_DV2 under the unit rules: a session reads, changes, adds and
-- deletes only rows of its units; a backend without a binding, none. The subquery is
-- uncorrelated, so it runs once per statement.
CREATE OR REPLACE FUNCTION orv_isolate_unit_rows(ptable regclass) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    reach constant text := '(ma_dv2 = ANY ((SELECT b.units FROM orv_session_binding b WHERE b.pid = pg_backend_pid())::varchar[]))';
BEGIN
    EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', ptable);
    EXECUTE format('DROP POLICY IF EXISTS unit_rows ON %s', ptable);
    EXECUTE format('CREATE POLICY unit_rows ON %s USING %s WITH CHECK %s', ptable, reach, reach);
END $$;

DO $$
DECLARE
    t regclass;
BEGIN
    FOR t IN SELECT p.polrelid::regclass FROM pg_policy p WHERE p.polname = 'unit_rows' LOOP
        PERFORM orv_isolate_unit_rows(t);
    END LOOP;
END $$;
