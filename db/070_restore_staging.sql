-- Restoring a unit from a disc backup replaces its rows all at once or not at all. The
-- program sends the backup's rows, in batches, into staging tables shaped like their targets
-- and tagged with the run's token (rst_run); prestoredv then checks that every staged row of
-- the run is the unit's, removes the unit's old rows as pdellalldv does and moves the staged
-- rows in, in one transaction. A run that fails before that leaves the unit as it was; the
-- program removes its staged rows (orv_discard_restore). Rows of a run that never ended stay
-- staged, seen only by the unit's users, and are never moved in: prestoredv takes one run's.

DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['dmclk', 'dmdvts', 'dmpb', 'sysvar', 'ts_dat', 'ts_nha', 'ts_oto', 'ts_khac',
                             'bd_dat', 'bd_nha', 'bd_oto', 'bd_khac', 'haomon']
    LOOP
        -- Defaults and checks of the target, no keys: a duplicate is refused when the rows move in.
        EXECUTE format('CREATE TABLE %I (LIKE %I INCLUDING DEFAULTS INCLUDING CONSTRAINTS, rst_run varchar(64) NOT NULL)',
                       'rst_' || t, t);
        EXECUTE format('CREATE INDEX %I ON %I (rst_run)', 'rst_' || t || '_run', 'rst_' || t);
        EXECUTE format('GRANT SELECT, INSERT, DELETE ON %I TO orvakez_app', 'rst_' || t);
        PERFORM orv_isolate_unit_rows(format('%I', 'rst_' || t)::regclass);
    END LOOP;
END $$;

-- The staged tables in the order their rows move in (parents before children).
CREATE FUNCTION orv_restore_tables() RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
    SELECT ARRAY['dmclk', 'dmdvts', 'dmpb', 'sysvar', 'ts_dat', 'ts_nha', 'ts_oto', 'ts_khac',
                 'bd_dat', 'bd_nha', 'bd_oto', 'bd_khac', 'haomon']
$$;

-- Removes the staged rows of a run (or, with prun NULL, every staged row of the unit).
CREATE FUNCTION orv_discard_restore(prun varchar, pma_dv2 varchar) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY orv_restore_tables() LOOP
        EXECUTE format('DELETE FROM %I WHERE ma_dv2 = $2 AND ($1 IS NULL OR rst_run = $1)', 'rst_' || t)
            USING prun, pma_dv2;
    END LOOP;
END $$;

-- Marks the calling transaction as a restore, which lets the change-row triggers take rows as
-- a backup holds them. Only whoever may remove the unit's data may: an administrator of the
-- unit or of a unit above it, or the owner role.
CREATE FUNCTION orv_mark_unit_restore(pma_dv2 varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF NOT orv_caller_is_owner()
       AND NOT (orv_session_is_admin() AND pma_dv2 = ANY (orv_session_units())) THEN
        RAISE EXCEPTION 'Only an administrator of unit % or of a unit above it restores its data', pma_dv2;
    END IF;
    PERFORM orv_mark_restore();
END $$;
REVOKE EXECUTE ON FUNCTION orv_mark_unit_restore(varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orv_mark_unit_restore(varchar) TO orvakez_app;

-- Replaces the rows of unit pma_dv2 by the rows staged under prun. Refuses the run, changing
-- nothing, when a staged row belongs to another unit, a change or wear row points to no
-- staged asset, or a row breaks a rule of its table. A failure of the removal itself is
-- raised with SQL state OR901 and the removal's text. Returns the number of rows moved in.
CREATE FUNCTION prestoredv(prun varchar, pma_dv2 varchar) RETURNS integer
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    t text;
    cols text;
    n integer;
    moved integer := 0;
    kind text;
BEGIN
    IF prun IS NULL OR btrim(prun) = '' OR pma_dv2 IS NULL OR btrim(pma_dv2) = '' THEN
        RAISE EXCEPTION 'Thiếu mã đơn vị hoặc mã lần phục hồi';
    END IF;
    FOREACH t IN ARRAY orv_restore_tables() LOOP
        EXECUTE format('SELECT count(*) FROM %I WHERE rst_run = $1 AND ma_dv2 IS DISTINCT FROM $2', 'rst_' || t)
            INTO n USING prun, pma_dv2;
        IF n > 0 THEN
            RAISE EXCEPTION 'Bảng %: % bản ghi không thuộc đơn vị %', upper(t), n, pma_dv2;
        END IF;
    END LOOP;
    FOREACH kind IN ARRAY ARRAY['dat', 'nha', 'oto', 'khac'] LOOP
        EXECUTE format('SELECT count(*) FROM %I b WHERE b.rst_run = $1 AND NOT EXISTS '
                       '(SELECT 1 FROM %I a WHERE a.rst_run = $1 AND a.id = b.id_ts)', 'rst_bd_' || kind, 'rst_ts_' || kind)
            INTO n USING prun;
        IF n > 0 THEN
            RAISE EXCEPTION 'Bảng BD_%: % bản ghi không thuộc tài sản nào được phục hồi', upper(kind), n;
        END IF;
    END LOOP;
    SELECT count(*) INTO n FROM rst_haomon h
     WHERE h.rst_run = prun
       AND NOT EXISTS (SELECT 1 FROM rst_ts_dat a WHERE a.rst_run = prun AND a.id = h.id_ts)
       AND NOT EXISTS (SELECT 1 FROM rst_ts_nha a WHERE a.rst_run = prun AND a.id = h.id_ts)
       AND NOT EXISTS (SELECT 1 FROM rst_ts_oto a WHERE a.rst_run = prun AND a.id = h.id_ts)
       AND NOT EXISTS (SELECT 1 FROM rst_ts_khac a WHERE a.rst_run = prun AND a.id = h.id_ts);
    IF n > 0 THEN
        RAISE EXCEPTION 'Bảng HAOMON: % bản ghi không thuộc tài sản nào được phục hồi', n;
    END IF;

    BEGIN
        PERFORM pdellalldv(pma_dv2);
    EXCEPTION WHEN OTHERS THEN
        RAISE EXCEPTION USING ERRCODE = 'OR901', MESSAGE = SQLERRM;
    END;
    -- The backup's change rows come in as it holds them, past the voucher rules.
    PERFORM orv_mark_unit_restore(pma_dv2);

    FOREACH t IN ARRAY orv_restore_tables() LOOP
        SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) INTO cols
          FROM pg_attribute a
         WHERE a.attrelid = format('%I', t)::regclass AND a.attnum > 0 AND NOT a.attisdropped;
        EXECUTE format('INSERT INTO %I (%s) SELECT %s FROM %I WHERE rst_run = $1', t, cols, cols, 'rst_' || t)
            USING prun;
        GET DIAGNOSTICS n = ROW_COUNT;
        moved := moved + n;
    END LOOP;
    PERFORM orv_discard_restore(prun, pma_dv2);
    RETURN moved;
END $$;

REVOKE EXECUTE ON FUNCTION orv_discard_restore(varchar, varchar), prestoredv(varchar, varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orv_restore_tables(), orv_discard_restore(varchar, varchar), prestoredv(varchar, varchar)
    TO orvakez_app;
