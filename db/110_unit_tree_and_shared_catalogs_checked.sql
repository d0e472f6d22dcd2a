-- The unit tree and the catalogs shared by every unit are written only through checked paths,
-- whatever a client sends. The unit rules cover the rows of one unit; these tables have no
-- unit of their own, and a change of them reaches every unit: a unit moved in the tree moves
-- the rows its sessions may reach, a wear rate changes every unit's wear.
--   - A shared catalog (a table without MA_DV2 that the application role may write) is written
--     only by an administrator or by a user whose menu rights enable the menu item of that
--     catalog, the same UMENU right the main menu shows; a catalog without a menu item, only by
--     an administrator.
--   - The unit tree DMDV is a shared catalog too, and besides a session adds, changes and
--     removes only units strictly below its own unit: never its own or one above or beside it,
--     never a unit pulled in from outside its subtree, never into a cycle.
-- The owner role (schema set-up, demo data, scripts) is not a session and passes.

-- The menu item whose right a catalog's writer needs, per asset class where the catalog has
-- one item per class. The keys are the main menu's rights keys (core/MenuTree.cpp).
CREATE TABLE orv_catalog_menu_item (
    relname   name    NOT NULL,
    phan_loai integer,
    menu_id   bigint  NOT NULL,
    CONSTRAINT orv_catalog_menu_item_key UNIQUE NULLS NOT DISTINCT (relname, phan_loai)
);
INSERT INTO orv_catalog_menu_item (relname, phan_loai, menu_id) VALUES
    ('dmdv', NULL, 135),      -- "Danh mục đơn vị ngành vessun"
    ('dmcdanh', NULL, 136),   -- "Danh mục chức danh"
    ('dmll', NULL, 139),      -- "Danh mục lực lượng"
    ('dmlts', 1, 132), ('dmlts', 2, 133), ('dmlts', 3, 134),   -- the asset-type catalogs
    ('tlhm', 1, 132), ('tlhm', 2, 133), ('tlhm', 3, 134);      -- their wear rates
REVOKE ALL ON orv_catalog_menu_item FROM PUBLIC;

-- True when the statement runs as the owner role (or a superuser), not as a client's session.
-- The role the statement runs as, not the login role: the query service writes rows as the
-- application role on connections of the owner.
CREATE FUNCTION orv_writer_is_owner() RETURNS boolean
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT pg_has_role(current_user, c.relowner, 'USAGE') FROM pg_class c WHERE c.oid = 'public.dmdv'::regclass
$$;

-- True when the calling session may write catalog PTABLE (rows of asset class PPHAN_LOAI where
-- its items are per class): its user is an administrator, or his UMENU row of the catalog's
-- menu item has ENABLED or BASERIGHT 1, as the rights walk of the main menu reads it.
CREATE FUNCTION orv_session_may_write_catalog(ptable name, pphan_loai integer) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT coalesce((
        SELECT u.useradmin = 1 OR EXISTS (
                   SELECT 1 FROM orv_catalog_menu_item i JOIN umenu m ON m.id = i.menu_id
                    WHERE i.relname = ptable AND i.phan_loai IS NOT DISTINCT FROM pphan_loai
                      AND m.userid = u.userid AND (m.enabled = 1 OR m.baseright = 1))
          FROM orv_session_binding b JOIN users u ON u.userid = b.userid AND u.ma_dv2 = b.ma_dv2
         WHERE b.pid = pg_backend_pid()), false)
$$;

CREATE FUNCTION orv_check_shared_catalog_write() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    per_class boolean;
    written jsonb[];
    r jsonb;
BEGIN
    IF orv_writer_is_owner() THEN
        RETURN coalesce(NEW, OLD);
    END IF;
    per_class := EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = TG_RELID AND a.attname = 'phan_loai'
                            AND NOT a.attisdropped);
    -- An update checks the row as it was and as it becomes: a row moved to another class
    -- needs the rights of both.
    written := CASE TG_OP WHEN 'INSERT' THEN ARRAY[to_jsonb(NEW)] WHEN 'DELETE' THEN ARRAY[to_jsonb(OLD)]
                          ELSE ARRAY[to_jsonb(OLD), to_jsonb(NEW)] END;
    FOREACH r IN ARRAY written LOOP
        IF NOT orv_session_may_write_catalog(TG_TABLE_NAME, CASE WHEN per_class THEN (r ->> 'phan_loai')::integer END) THEN
            RAISE EXCEPTION 'The catalog % is changed only by an administrator or a user whose rights enable its menu item',
                TG_TABLE_NAME USING ERRCODE = '42501';
        END IF;
    END LOOP;
    RETURN coalesce(NEW, OLD);
END $$;

-- Puts a table without MA_DV2 that sessions may write under the rule above (a later migration
-- that adds such a table calls it).
CREATE FUNCTION orv_guard_shared_catalog(ptable regclass) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('DROP TRIGGER IF EXISTS shared_catalog_write ON %s', ptable);
    EXECUTE format('CREATE TRIGGER shared_catalog_write BEFORE INSERT OR UPDATE OR DELETE ON %s '
                   'FOR EACH ROW EXECUTE FUNCTION orv_check_shared_catalog_write()', ptable);
END $$;

DO $$
DECLARE
    t regclass;
BEGIN
    FOR t IN
        SELECT c.oid::regclass FROM pg_class c
          JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public'
         WHERE c.relkind IN ('r', 'p')
           AND (has_any_column_privilege('orvakez_app', c.oid, 'INSERT') OR has_any_column_privilege('orvakez_app', c.oid, 'UPDATE')
                OR has_table_privilege('orvakez_app', c.oid, 'DELETE'))
           AND NOT EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attname = 'ma_dv2' AND NOT a.attisdropped)
    LOOP
        PERFORM orv_guard_shared_catalog(t);
    END LOOP;
END $$;

-- The unit tree: checked once the statement has written all its rows, against the tree as it
-- was before (the live table less the rows written plus the rows as they were) and as it is.
CREATE FUNCTION orv_check_unit_tree_write() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    own varchar;
    old_keys varchar[] := '{}';      -- the rows updated or deleted, as they were
    old_parents varchar[] := '{}';
    new_keys varchar[] := '{}';      -- the rows inserted or updated, as they are
    reach_before varchar[];
    reach_after varchar[];
    offending varchar;
BEGIN
    IF orv_writer_is_owner() THEN
        RETURN NULL;
    END IF;
    IF NOT orv_session_may_write_catalog('dmdv', NULL) THEN
        RAISE EXCEPTION 'The unit catalog is changed only by an administrator or a user whose rights enable its menu item'
            USING ERRCODE = '42501';
    END IF;
    SELECT b.ma_dv2 INTO own FROM orv_session_binding b WHERE b.pid = pg_backend_pid();
    IF own IS NULL THEN
        RAISE EXCEPTION 'The unit catalog is changed only by a session of a unit' USING ERRCODE = '42501';
    END IF;
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        SELECT coalesce(array_agg(o.ma_dv2), '{}'), coalesce(array_agg(o.ma_me), '{}')
          INTO old_keys, old_parents FROM old_units o;
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE') THEN
        SELECT coalesce(array_agg(n.ma_dv2), '{}') INTO new_keys FROM new_units n;
    END IF;

    WITH RECURSIVE tree_before(ma_dv2, ma_me) AS (
        SELECT d.ma_dv2, d.ma_me FROM dmdv d WHERE d.ma_dv2 <> ALL (new_keys)
        UNION ALL
        SELECT o.k, o.p FROM unnest(old_keys, old_parents) AS o(k, p)
    ), below(ma_dv2) AS (
        SELECT own
        UNION
        SELECT t.ma_dv2 FROM tree_before t JOIN below w ON t.ma_me = w.ma_dv2
    )
    SELECT array_agg(w.ma_dv2) INTO reach_before FROM below w;

    WITH RECURSIVE below(ma_dv2) AS (
        SELECT own
        UNION
        SELECT d.ma_dv2 FROM dmdv d JOIN below w ON d.ma_me = w.ma_dv2
    )
    SELECT array_agg(w.ma_dv2) INTO reach_after FROM below w;

    SELECT k INTO offending FROM unnest(old_keys) k WHERE k = own OR k <> ALL (reach_before) LIMIT 1;
    IF offending IS NOT NULL THEN
        RAISE EXCEPTION 'Unit % is changed or removed only by a session of a unit above it', offending
            USING ERRCODE = '42501';
    END IF;
    -- A unit written but not reachable from the own unit lies beside it, above it, or in a
    -- cycle that the own unit no longer reaches.
    SELECT k INTO offending FROM unnest(new_keys) k WHERE k = own OR k <> ALL (reach_after) LIMIT 1;
    IF offending IS NOT NULL THEN
        RAISE EXCEPTION 'Unit % would not lie below unit %: a unit is added or moved only below one''s own unit, never into a cycle',
            offending, own USING ERRCODE = '42501';
    END IF;
    -- A unit that lay outside the subtree stays outside (a unit added under the code that
    -- another unit names as its superior would take that unit along).
    SELECT u INTO offending FROM unnest(reach_after) u WHERE u <> ALL (reach_before) AND u <> ALL (new_keys) LIMIT 1;
    IF offending IS NOT NULL THEN
        RAISE EXCEPTION 'Unit % lies outside unit % and would be moved below it', offending, own
            USING ERRCODE = '42501';
    END IF;
    RETURN NULL;
END $$;

CREATE TRIGGER dmdv_checked_insert AFTER INSERT ON dmdv REFERENCING NEW TABLE AS new_units
    FOR EACH STATEMENT EXECUTE FUNCTION orv_check_unit_tree_write();
CREATE TRIGGER dmdv_checked_update AFTER UPDATE ON dmdv REFERENCING OLD TABLE AS old_units NEW TABLE AS new_units
    FOR EACH STATEMENT EXECUTE FUNCTION orv_check_unit_tree_write();
CREATE TRIGGER dmdv_checked_delete AFTER DELETE ON dmdv REFERENCING OLD TABLE AS old_units
    FOR EACH STATEMENT EXECUTE FUNCTION orv_check_unit_tree_write();
