-- requires: orv_discard_restore orv_mark_unit_restore orv_restore_tables pdellalldv
-- Replaces the rows of unit pma_dv2 by the rows staged under prun. Refuses the run, changing
-- nothing, when a staged row belongs to another unit, a change, wear or depreciation row
-- points to no staged asset, or a row breaks a rule of its table (the message names the
-- table). A failure of the removal itself is raised with SQL state OR901 and the removal's
-- text. Returns the number of rows moved in.
CREATE OR REPLACE FUNCTION prestoredv(prun varchar, pma_dv2 varchar) RETURNS integer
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
    FOREACH t IN ARRAY ARRAY['haomon', 'khauhao'] LOOP
        EXECUTE format('SELECT count(*) FROM %I h WHERE h.rst_run = $1'
                       '   AND NOT EXISTS (SELECT 1 FROM rst_ts_dat a WHERE a.rst_run = $1 AND a.id = h.id_ts)'
                       '   AND NOT EXISTS (SELECT 1 FROM rst_ts_nha a WHERE a.rst_run = $1 AND a.id = h.id_ts)'
                       '   AND NOT EXISTS (SELECT 1 FROM rst_ts_oto a WHERE a.rst_run = $1 AND a.id = h.id_ts)'
                       '   AND NOT EXISTS (SELECT 1 FROM rst_ts_khac a WHERE a.rst_run = $1 AND a.id = h.id_ts)',
                       'rst_' || t)
            INTO n USING prun;
        IF n > 0 THEN
            RAISE EXCEPTION 'Bảng %: % bản ghi không thuộc tài sản nào được phục hồi', upper(t), n;
        END IF;
    END LOOP;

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
        -- A table that cannot take its rows undoes the whole run, the removal with it.
        BEGIN
            EXECUTE format('INSERT INTO %I (%s) SELECT %s FROM %I WHERE rst_run = $1', t, cols, cols, 'rst_' || t)
                USING prun;
            GET DIAGNOSTICS n = ROW_COUNT;
        EXCEPTION WHEN OTHERS THEN
            RAISE EXCEPTION USING ERRCODE = SQLSTATE, MESSAGE = format('Bảng %s: %s', upper(t), SQLERRM);
        END;
        moved := moved + n;
    END LOOP;
    PERFORM orv_discard_restore(prun, pma_dv2);
    RETURN moved;
END $$;

REVOKE ALL ON FUNCTION prestoredv(varchar, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION prestoredv(varchar, varchar) TO orvakez_app;
