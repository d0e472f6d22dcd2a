-- The change rows of a batch voucher's lines are checked as one set, not row by row.
--
-- The line triggers wrote their rows through one INSERT ... SELECT, but each row then passed
-- the change table's row rules (a lock, the last-change date, the restore mark, the links),
-- and the refusal check compared every line with every other one: a voucher of 10,000 lines
-- took seconds. The line triggers now take the unit's disposal lock once and check all their
-- rows with the same rules and messages in a few indexed joins; the insert rules and the
-- restore-link trigger skip the rows a line trigger writes. A client's own insert, and every
-- update, still passes the row rules. Just-in-time compilation is off for these statements:
-- compiling them costs more than running them.

-- The disposal rows of the lines just inserted into tl_lo_<kind>_d (TG_ARGV[0]: khac, oto),
-- refused as the change rules refuse them. The unit's disposal lock comes first, so a second
-- workstation disposing the same asset waits, then sees the first one's row.
CREATE OR REPLACE FUNCTION orv_batch_disposal_rows() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp SET jit = off AS $$
DECLARE
    kind text := TG_ARGV[0];
    refused text;
    limit_date date;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('bd_' || kind || ':' || u.ma_dv2))
       FROM (SELECT DISTINCT n.ma_dv2 FROM new_lines n ORDER BY 1) u;
    -- An asset disposed already, or twice among the lines.
    EXECUTE format(
        'SELECT coalesce(n.ma_tai_san, '''') FROM'
        '  (SELECT l.*, count(*) OVER (PARTITION BY l.ma_dv2, l.id_ts) AS times FROM new_lines l) n'
        '  WHERE NOT EXISTS (SELECT 1 FROM %1$I b WHERE b.ma_dv2 = n.ma_dv2 AND b.id_tl_lo_d = n.id0)'
        '    AND (n.times > 1 OR EXISTS (SELECT 1 FROM %1$I b WHERE b.ma_dv2 = n.ma_dv2 AND b.id_ts = n.id_ts'
        '                                                      AND b.loai_bien_dong = 5))'
        '  ORDER BY n.ma_tai_san LIMIT 1', 'bd_' || kind)
        INTO refused;
    IF refused IS NOT NULL THEN
        RAISE EXCEPTION '% %', CASE kind WHEN 'khac' THEN 'Tài sản đã giảm' ELSE 'Tài sản đã thanh lý' END,
              refused USING ERRCODE = 'unique_violation';
    END IF;
    -- A disposal dated before the asset's card or its last value change, change of use or
    -- transfer (a restore's rows are taken as they are).
    IF NOT orv_restoring() THEN
        EXECUTE format(
            'SELECT m.limit_date FROM new_lines n'
            '  JOIN %2$I h ON h.ma_dv2 = n.ma_dv2 AND h.id = n.id'
            '  CROSS JOIN LATERAL (SELECT greatest('
            '      (SELECT t.ngay_ct FROM %3$I t WHERE t.ma_dv2 = n.ma_dv2 AND t.id = n.id_ts),'
            '      (SELECT max(b.ngay_bien_dong) FROM %1$I b WHERE b.ma_dv2 = n.ma_dv2 AND b.id_ts = n.id_ts'
            '          AND b.loai_bien_dong IN (2, 3, 4, 7))) AS limit_date) m'
            '  WHERE h.ngay_bien_dong < m.limit_date'
            '    AND NOT EXISTS (SELECT 1 FROM %1$I b WHERE b.ma_dv2 = n.ma_dv2 AND b.id_tl_lo_d = n.id0)'
            '  ORDER BY n.ma_tai_san LIMIT 1', 'bd_' || kind, 'tl_lo_' || kind, 'ts_' || kind)
            INTO limit_date;
        IF limit_date IS NOT NULL THEN
            RAISE EXCEPTION 'Ngày chứng từ không được nhỏ hơn ngày %', to_char(limit_date, 'DD/MM/YYYY')
                  USING ERRCODE = 'check_violation';
        END IF;
    END IF;
    EXECUTE format(
        'INSERT INTO %I (ma_dv2, id_ts, phan_loai, loai_bien_dong, so_ct, ngay_bien_dong, ma_ly_do, dien_giai,'
        '                id_tl_lo_h, id_tl_lo_d)'
        ' SELECT n.ma_dv2, n.id_ts, n.phan_loai, 5, h.so_ct, h.ngay_bien_dong, h.ma_ly_do, h.dien_giai, h.id, n.id0'
        '   FROM new_lines n JOIN %I h ON h.ma_dv2 = n.ma_dv2 AND h.id = n.id'
        '  WHERE NOT EXISTS (SELECT 1 FROM %I b WHERE b.ma_dv2 = n.ma_dv2 AND b.id_tl_lo_d = n.id0)',
        'bd_' || kind, 'tl_lo_' || kind, 'bd_' || kind);
    RETURN NULL;
END $$;

-- The transfer rows of the lines just inserted into dc_lo_<kind>_d: reason 061, the header's
-- department and its catalog identifier, refused as the change rules refuse them.
CREATE OR REPLACE FUNCTION orv_batch_transfer_rows() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp SET jit = off AS $$
DECLARE
    kind text := TG_ARGV[0];
    refused record;
BEGIN
    -- A transfer dated on or after the asset's disposal; a department the catalog no longer
    -- holds.
    IF NOT orv_restoring() THEN
        EXECUTE format(
            'SELECT d.disposed, h.ma_pb FROM new_lines n'
            '  JOIN %2$I h ON h.ma_dv2 = n.ma_dv2 AND h.id = n.id'
            '  LEFT JOIN dmpb p ON p.ma_dv2 = h.ma_dv2 AND p.ma_hieu = h.ma_pb'
            '  CROSS JOIN LATERAL (SELECT min(b.ngay_bien_dong) AS disposed FROM %1$I b'
            '                       WHERE b.ma_dv2 = n.ma_dv2 AND b.id_ts = n.id_ts AND b.loai_bien_dong = 5) d'
            '  WHERE (h.ngay_bien_dong >= d.disposed OR (p.id IS NULL AND btrim(coalesce(h.ma_pb, '''')) <> ''''))'
            '    AND NOT EXISTS (SELECT 1 FROM %1$I b WHERE b.ma_dv2 = n.ma_dv2 AND b.id_dc_lo_d = n.id0)'
            '  ORDER BY n.ma_tai_san LIMIT 1', 'bd_' || kind, 'dc_lo_' || kind)
            INTO refused;
        IF refused.disposed IS NOT NULL THEN
            RAISE EXCEPTION 'Ngày chứng từ không hợp lệ%', chr(13) || ' ngày chứng từ nhỏ hơn ngày ghi giảm tài sản '
                  || to_char(refused.disposed, 'DD/MM/YYYY') USING ERRCODE = 'check_violation';
        ELSIF refused.ma_pb IS NOT NULL THEN
            RAISE EXCEPTION 'Mã đơn vị quản lý không có trong danh mục %', refused.ma_pb
                  USING ERRCODE = 'foreign_key_violation';
        END IF;
    END IF;
    EXECUTE format(
        'INSERT INTO %I (ma_dv2, id_ts, phan_loai, loai_bien_dong, so_ct, ngay_bien_dong, ma_ly_do, dien_giai,'
        '                ma_pb, id_pb, id_dc_lo_h, id_dc_lo_d)'
        ' SELECT n.ma_dv2, n.id_ts, n.phan_loai, 7, h.so_ct, h.ngay_bien_dong, ''061'', h.dien_giai,'
        '        h.ma_pb, p.id, h.id, n.id0'
        '   FROM new_lines n JOIN %I h ON h.ma_dv2 = n.ma_dv2 AND h.id = n.id'
        '   LEFT JOIN dmpb p ON p.ma_dv2 = h.ma_dv2 AND p.ma_hieu = h.ma_pb'
        '  WHERE NOT EXISTS (SELECT 1 FROM %I b WHERE b.ma_dv2 = n.ma_dv2 AND b.id_dc_lo_d = n.id0)',
        'bd_' || kind, 'dc_lo_' || kind, 'bd_' || kind);
    RETURN NULL;
END $$;

-- The insert rules skip a row a line trigger writes: inserted from inside a trigger and linked
-- to a line. A client's statement runs at trigger depth 0, so its rows always pass them.
DROP TRIGGER bd_khac_rules ON bd_khac;
CREATE TRIGGER bd_khac_rules BEFORE UPDATE ON bd_khac FOR EACH ROW EXECUTE FUNCTION orv_check_bd_khac();
CREATE TRIGGER bd_khac_insert_rules BEFORE INSERT ON bd_khac FOR EACH ROW
    WHEN (pg_trigger_depth() = 0 OR (NEW.id_tl_lo_d IS NULL AND NEW.id_dc_lo_d IS NULL))
    EXECUTE FUNCTION orv_check_bd_khac();
DROP TRIGGER bd_oto_rules ON bd_oto;
CREATE TRIGGER bd_oto_rules BEFORE UPDATE ON bd_oto FOR EACH ROW EXECUTE FUNCTION orv_check_bd_oto();
CREATE TRIGGER bd_oto_insert_rules BEFORE INSERT ON bd_oto FOR EACH ROW
    WHEN (pg_trigger_depth() = 0 OR (NEW.id_tl_lo_d IS NULL AND NEW.id_dc_lo_d IS NULL))
    EXECUTE FUNCTION orv_check_bd_oto();

-- A restore inserts its rows itself, never through a line trigger.
DROP TRIGGER bd_khac_restored_links ON bd_khac;
CREATE TRIGGER bd_khac_restored_links BEFORE INSERT ON bd_khac
    FOR EACH ROW WHEN ((NEW.id_tl_lo_d IS NOT NULL OR NEW.id_dc_lo_d IS NOT NULL) AND pg_trigger_depth() = 0)
    EXECUTE FUNCTION orv_restored_row_links('khac');
DROP TRIGGER bd_oto_restored_links ON bd_oto;
CREATE TRIGGER bd_oto_restored_links BEFORE INSERT ON bd_oto
    FOR EACH ROW WHEN ((NEW.id_tl_lo_d IS NOT NULL OR NEW.id_dc_lo_d IS NOT NULL) AND pg_trigger_depth() = 0)
    EXECUTE FUNCTION orv_restored_row_links('oto');
