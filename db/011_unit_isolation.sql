-- Each unit's rows are seen and written only by the users of that unit and of the units above
-- it, and the database enforces it: row-level security on every table that holds MA_DV2.
--
-- A pooled connection of the query service serves many sessions in turn, so the session a
-- connection works for is not a setting (client SQL may call set_config) but a row of
-- orv_session_binding, which only the owner role writes: the service binds a connection
-- (its backend, identified by process id and start time) to the session's unit and user
-- before it runs the session's statements. The policies read the binding through one stable
-- function, evaluated once per statement. The owner role owns the tables and is not subject
-- to the policies (logon check, schema set-up, demo data); the unit catalog DMDV and the
-- shared catalogs without MA_DV2 stay readable by every session.

CREATE TABLE orv_session_binding (
    pid           integer     NOT NULL PRIMARY KEY,
    backend_start timestamptz NOT NULL,
    ma_dv2        varchar(20),
    userid        bigint
);

-- Every unit with the units below it (the subtree pdmdvfull walks, which stops on a cycle),
-- kept by a trigger on DMDV so that a statement reads one row instead of walking the tree.
CREATE TABLE orv_unit_subtree (
    ma_dv2 varchar(20) NOT NULL PRIMARY KEY,
    units  varchar[]   NOT NULL
);

CREATE FUNCTION orv_refresh_unit_subtrees() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    -- Two concurrent changes of DMDV rebuild the table one after the other.
    LOCK TABLE orv_unit_subtree IN SHARE ROW EXCLUSIVE MODE;
    DELETE FROM orv_unit_subtree;
    INSERT INTO orv_unit_subtree (ma_dv2, units)
    SELECT d.ma_dv2, ARRAY(SELECT f.ma_dv2 FROM pdmdvfull(d.ma_dv2) f) FROM dmdv d;
    RETURN NULL;
END $$;
CREATE TRIGGER dmdv_subtrees AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON dmdv
    FOR EACH STATEMENT EXECUTE FUNCTION orv_refresh_unit_subtrees();
INSERT INTO orv_unit_subtree (ma_dv2, units)
SELECT d.ma_dv2, ARRAY(SELECT f.ma_dv2 FROM pdmdvfull(d.ma_dv2) f) FROM dmdv d;

-- The binding of the calling backend, if it is still the backend that was bound (a process
-- id of a closed connection may be given to a new one).
CREATE FUNCTION orv_session_binding_row() RETURNS orv_session_binding
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT b.* FROM orv_session_binding b
     WHERE b.pid = pg_backend_pid()
       AND b.backend_start = (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a)
$$;

-- The units whose rows the calling session may see and write: its own and those below it;
-- none for a connection that is not bound.
CREATE FUNCTION orv_session_units() RETURNS varchar[]
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT coalesce((SELECT s.units FROM orv_unit_subtree s WHERE s.ma_dv2 = (orv_session_binding_row()).ma_dv2),
                    '{}'::varchar[])
$$;

-- True when the calling session's user is an administrator.
CREATE FUNCTION orv_session_is_admin() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT coalesce((SELECT u.useradmin = 1 FROM users u
                      WHERE u.userid = (orv_session_binding_row()).userid
                        AND u.ma_dv2 = (orv_session_binding_row()).ma_dv2), false)
$$;

-- True when the caller logged on as the role that owns the schema (scripts, the logon check),
-- which the per-session rules of the procedures do not concern. The login role, not the
-- current one, so that it tells the same inside a function that runs as the owner.
CREATE FUNCTION orv_caller_is_owner() RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT c.relowner = (SELECT r.oid FROM pg_roles r WHERE r.rolname = session_user)
      FROM pg_class c WHERE c.oid = 'public.dmdv'::regclass
$$;

-- Binds backend PPID to a session: its unit and user. Called by the query service under the
-- owner role before it lends a connection to another session than the one it served last.
-- Bindings of backends that have ended are dropped on the way.
CREATE FUNCTION orv_bind_backend(ppid integer, pma_dv2 varchar, puserid bigint) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    started timestamptz;
BEGIN
    SELECT a.backend_start INTO started FROM pg_stat_get_activity(ppid) a;
    IF started IS NULL THEN
        RAISE EXCEPTION 'No database session % to bind', ppid;
    END IF;
    DELETE FROM orv_session_binding b
     WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = b.pid AND a.backend_start = b.backend_start);
    INSERT INTO orv_session_binding (pid, backend_start, ma_dv2, userid)
    VALUES (ppid, started, pma_dv2, puserid)
    ON CONFLICT (pid) DO UPDATE SET backend_start = EXCLUDED.backend_start, ma_dv2 = EXCLUDED.ma_dv2,
                                    userid = EXCLUDED.userid;
END $$;

-- Puts a table that holds MA_DV2 under the unit rules: a session reads, changes, adds and
-- deletes only rows of its units. The scalar subquery makes the units one value per statement.
CREATE FUNCTION orv_isolate_unit_rows(ptable regclass) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', ptable);
    EXECUTE format('DROP POLICY IF EXISTS unit_rows ON %s', ptable);
    EXECUTE format('CREATE POLICY unit_rows ON %s USING (ma_dv2 = ANY ((SELECT orv_session_units())::varchar[])) '
                   'WITH CHECK (ma_dv2 = ANY ((SELECT orv_session_units())::varchar[]))', ptable);
END $$;

DO $$
DECLARE
    t regclass;
BEGIN
    FOR t IN
        SELECT c.oid::regclass FROM pg_class c
          JOIN pg_namespace n ON n.oid = c.relnamespace
          JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = 'ma_dv2' AND NOT a.attisdropped
         WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p') AND c.relname NOT IN ('dmdv', 'orv_session_binding', 'orv_unit_subtree')
    LOOP
        PERFORM orv_isolate_unit_rows(t);
    END LOOP;
END $$;

-- Views read their tables with the rights and the policies of the session that reads them.
ALTER VIEW ts_all SET (security_invoker = true);
ALTER VIEW bd_all SET (security_invoker = true);

REVOKE ALL ON orv_session_binding, orv_unit_subtree FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION orv_bind_backend(integer, varchar, bigint), orv_isolate_unit_rows(regclass),
       orv_session_binding_row(), orv_refresh_unit_subtrees() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orv_session_units(), orv_session_is_admin(), orv_caller_is_owner() TO orvakez_app;
