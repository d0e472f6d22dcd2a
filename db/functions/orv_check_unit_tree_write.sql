-- requires: orv_unit_code_in_use
-- The unit tree: checked once the statement has written all its rows, against the tree as it
-- was before (the live table less the rows written plus the rows as they were) and as it is,
-- and against the rows that carry the codes removed or brought in.
CREATE OR REPLACE FUNCTION orv_check_unit_tree_write() RETURNS trigger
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
    -- A unit's code belongs to its rows: whoever took a freed code would take them along. So a
    -- unit whose code rows still carry is neither removed nor given another code, and no unit
    -- comes in (added or renamed) under a code that rows already carry.
    offending := orv_unit_code_in_use(ARRAY(SELECT k FROM unnest(old_keys) k WHERE k <> ALL (new_keys)));
    IF offending IS NOT NULL THEN
        RAISE EXCEPTION 'Đơn vị % còn dữ liệu, không xóa hoặc đổi mã được', offending USING ERRCODE = '23503';
    END IF;
    offending := orv_unit_code_in_use(ARRAY(SELECT k FROM unnest(new_keys) k WHERE k <> ALL (old_keys)), new_keys);
    IF offending IS NOT NULL THEN
        RAISE EXCEPTION 'Mã đơn vị % còn dữ liệu của đơn vị trước, không dùng cho đơn vị mới được', offending
            USING ERRCODE = '23503';
    END IF;
    RETURN NULL;
END $$;
