-- The published procedures that reach beyond one statement's rows check who calls them:
-- removing a unit's data (before a restore) and moving the identifier sequence are an
-- administrator's, and only for his unit and the units below it. The owner role (scripts)
-- is not a session and passes.

CREATE OR REPLACE FUNCTION pdellalldv(pma_dv2 varchar) RETURNS integer
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    removed integer := 0;
    n integer;
BEGIN
    IF pma_dv2 IS NULL OR btrim(pma_dv2) = '' THEN
        RAISE EXCEPTION 'Thiếu mã đơn vị';
    END IF;
    IF NOT orv_caller_is_owner() THEN
        IF NOT orv_session_is_admin() THEN
            RAISE EXCEPTION 'Only an administrator removes the data of a unit';
        END IF;
        IF NOT (pma_dv2 = ANY (orv_session_units())) THEN
            RAISE EXCEPTION 'The data of unit % may be removed only by its own or a superior unit', pma_dv2;
        END IF;
    END IF;
    DELETE FROM bd_dat  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_nha  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM haomon  WHERE ma_dv2 = pma_dv2;
    DELETE FROM khauhao WHERE ma_dv2 = pma_dv2;
    DELETE FROM tl_lo_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM tl_lo_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM dc_lo_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM dc_lo_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM ts_dat  WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM ts_nha  WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM ts_oto  WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM ts_khac WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM dmpb    WHERE ma_dv2 = pma_dv2;
    DELETE FROM dmdvts  WHERE ma_dv2 = pma_dv2;
    DELETE FROM dmclk   WHERE ma_dv2 = pma_dv2;
    DELETE FROM sysvar  WHERE ma_dv2 = pma_dv2;
    RETURN removed;
END $$;

-- The largest identifier present in the columns G_ID numbers (those whose default draws from
-- it), over every unit.
CREATE FUNCTION orv_max_numbered_id() RETURNS bigint
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    col record;
    found bigint;
    largest bigint := 0;
BEGIN
    FOR col IN
        SELECT c.oid::regclass AS tab, a.attname
          FROM pg_attrdef d
          JOIN pg_class c ON c.oid = d.adrelid AND c.relkind IN ('r', 'p')
          JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public'
          JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum
         WHERE pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(''g_id''%'
    LOOP
        EXECUTE format('SELECT max(%I) FROM %s', col.attname, col.tab) INTO found;
        largest := greatest(largest, coalesce(found, 0));
    END LOOP;
    RETURN largest;
END $$;

-- Moves G_ID forward to PNEWVALUE, never backwards. A session (an administrator's) moves it
-- no further than a margin past the largest identifier present: a value beyond would leave the
-- sequence at an end no later insert could pass. Runs as the owner, since the application role
-- may only draw values from the sequence. Returns the value the sequence now stands on.
CREATE OR REPLACE FUNCTION psetsvrseqid(pnewvalue bigint) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    margin constant bigint := 1000000;
    current_value bigint;
    ceiling bigint;
BEGIN
    IF NOT orv_caller_is_owner() AND NOT orv_session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator moves the identifier sequence';
    END IF;
    -- Refused before a value is drawn, so that a refusal leaves the sequence as it was.
    IF pnewvalue IS NOT NULL AND NOT orv_caller_is_owner() THEN
        SELECT greatest(orv_max_numbered_id(), last_value) + margin INTO ceiling FROM g_id;
        IF pnewvalue > ceiling THEN
            RAISE EXCEPTION 'The identifier sequence may be moved at most to % (the largest identifier present plus %)',
                ceiling, margin;
        END IF;
    END IF;
    current_value := nextval('g_id');
    IF pnewvalue IS NOT NULL AND pnewvalue > current_value THEN
        PERFORM setval('g_id', pnewvalue);
        RETURN pnewvalue;
    END IF;
    RETURN current_value;
END $$;

REVOKE EXECUTE ON FUNCTION orv_max_numbered_id() FROM PUBLIC;

-- Functions resolve names in the schema, whatever search path a session sets.
ALTER FUNCTION pdmdvfull(varchar) SET search_path = public, pg_temp;
ALTER FUNCTION orv_lock_wear(varchar, integer) SET search_path = public, pg_temp;
ALTER FUNCTION ptinhhaomon(date, varchar) SET search_path = public, pg_temp;
ALTER FUNCTION pxoahaomon(integer, varchar) SET search_path = public, pg_temp;
ALTER FUNCTION pcheckchuan(integer, varchar) SET search_path = public, pg_temp;
-- The row triggers of the wear rows, where a database still has them: migration 021 replaces
-- them by statement triggers (and 022 gives those the same path), and a database that took 021
-- before this migration no longer holds them.
DO $$
BEGIN
    IF to_regprocedure('orv_check_wear_asset()') IS NOT NULL THEN
        ALTER FUNCTION orv_check_wear_asset() SET search_path = public, pg_temp;
        ALTER FUNCTION orv_delete_wear_of_asset() SET search_path = public, pg_temp;
    END IF;
END $$;
