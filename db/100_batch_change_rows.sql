-- A batch voucher's lines are changes of their assets: each line of a batch disposal owns one
-- disposal row (kind 5) and each line of a batch transfer one transfer row (kind 7) in the
-- change table of its kind, linked by id_tl_lo_h/id_tl_lo_d or id_dc_lo_h/id_dc_lo_d. The
-- database keeps the two together whatever a client sends:
--   - a statement trigger per line table writes the rows of every inserted line at once, from
--     the header's number, date, reason and description (a transfer: reason 061 and the
--     header's department); a line whose row exists already (a restore loading the change
--     rows first) is skipped;
--   - the links are keys to the lines and headers, ON DELETE CASCADE: a deleted line or
--     voucher takes its rows; a row still owned by its line cannot be deleted alone;
--   - an edit of the header flows to its rows.
-- The change tables' own rules (one disposal per asset, dates against the last change, the
-- transfer's department) still check every row the triggers write.

ALTER TABLE dc_lo_khac ALTER COLUMN ma_pb SET NOT NULL;
ALTER TABLE dc_lo_oto ALTER COLUMN ma_pb SET NOT NULL;

ALTER TABLE bd_khac
    ADD CONSTRAINT bd_khac_tl_lo_h FOREIGN KEY (ma_dv2, id_tl_lo_h) REFERENCES tl_lo_khac (ma_dv2, id)
        ON DELETE CASCADE DEFERRABLE,
    ADD CONSTRAINT bd_khac_tl_lo_d FOREIGN KEY (ma_dv2, id_tl_lo_d) REFERENCES tl_lo_khac_d (ma_dv2, id0)
        ON DELETE CASCADE DEFERRABLE,
    ADD CONSTRAINT bd_khac_dc_lo_h FOREIGN KEY (ma_dv2, id_dc_lo_h) REFERENCES dc_lo_khac (ma_dv2, id)
        ON DELETE CASCADE DEFERRABLE,
    ADD CONSTRAINT bd_khac_dc_lo_d FOREIGN KEY (ma_dv2, id_dc_lo_d) REFERENCES dc_lo_khac_d (ma_dv2, id0)
        ON DELETE CASCADE DEFERRABLE,
    ADD CONSTRAINT bd_khac_one_row_per_tl_line UNIQUE (ma_dv2, id_tl_lo_d) DEFERRABLE,
    ADD CONSTRAINT bd_khac_one_row_per_dc_line UNIQUE (ma_dv2, id_dc_lo_d) DEFERRABLE;
ALTER TABLE bd_oto
    ADD CONSTRAINT bd_oto_tl_lo_h FOREIGN KEY (ma_dv2, id_tl_lo_h) REFERENCES tl_lo_oto (ma_dv2, id)
        ON DELETE CASCADE DEFERRABLE,
    ADD CONSTRAINT bd_oto_tl_lo_d FOREIGN KEY (ma_dv2, id_tl_lo_d) REFERENCES tl_lo_oto_d (ma_dv2, id0)
        ON DELETE CASCADE DEFERRABLE,
    ADD CONSTRAINT bd_oto_dc_lo_h FOREIGN KEY (ma_dv2, id_dc_lo_h) REFERENCES dc_lo_oto (ma_dv2, id)
        ON DELETE CASCADE DEFERRABLE,
    ADD CONSTRAINT bd_oto_dc_lo_d FOREIGN KEY (ma_dv2, id_dc_lo_d) REFERENCES dc_lo_oto_d (ma_dv2, id0)
        ON DELETE CASCADE DEFERRABLE,
    ADD CONSTRAINT bd_oto_one_row_per_tl_line UNIQUE (ma_dv2, id_tl_lo_d) DEFERRABLE,
    ADD CONSTRAINT bd_oto_one_row_per_dc_line UNIQUE (ma_dv2, id_dc_lo_d) DEFERRABLE;
CREATE INDEX bd_khac_tl_lo_h ON bd_khac (ma_dv2, id_tl_lo_h) WHERE id_tl_lo_h IS NOT NULL;
CREATE INDEX bd_khac_dc_lo_h ON bd_khac (ma_dv2, id_dc_lo_h) WHERE id_dc_lo_h IS NOT NULL;
CREATE INDEX bd_oto_tl_lo_h ON bd_oto (ma_dv2, id_tl_lo_h) WHERE id_tl_lo_h IS NOT NULL;
CREATE INDEX bd_oto_dc_lo_h ON bd_oto (ma_dv2, id_dc_lo_h) WHERE id_dc_lo_h IS NOT NULL;

-- The disposal rows of the lines just inserted into tl_lo_<kind>_d (TG_ARGV[0]: khac, oto).
-- An asset already disposed, or twice among the lines, is refused by its code before any row
-- is written.
CREATE FUNCTION orv_batch_disposal_rows() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    kind text := TG_ARGV[0];
    refused text;
BEGIN
    EXECUTE format(
        'SELECT coalesce(n.ma_tai_san, '''') FROM new_lines n'
        '  WHERE NOT EXISTS (SELECT 1 FROM %1$I b WHERE b.ma_dv2 = n.ma_dv2 AND b.id_tl_lo_d = n.id0)'
        '    AND (EXISTS (SELECT 1 FROM %1$I b WHERE b.ma_dv2 = n.ma_dv2 AND b.id_ts = n.id_ts AND b.loai_bien_dong = 5)'
        '         OR (SELECT count(*) FROM new_lines m WHERE m.ma_dv2 = n.ma_dv2 AND m.id_ts = n.id_ts) > 1)'
        '  ORDER BY n.ma_tai_san LIMIT 1', 'bd_' || kind)
        INTO refused;
    IF refused IS NOT NULL THEN
        RAISE EXCEPTION '% %', CASE kind WHEN 'khac' THEN 'Tài sản đã giảm' ELSE 'Tài sản đã thanh lý' END,
              refused USING ERRCODE = 'unique_violation';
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
-- department and its catalog identifier.
CREATE FUNCTION orv_batch_transfer_rows() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    kind text := TG_ARGV[0];
BEGIN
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

-- A batch transfer's department is a code of the unit's catalog (a missing one is refused by
-- the column's NOT NULL).
CREATE FUNCTION orv_check_batch_transfer_department() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF NEW.ma_pb IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dmpb p WHERE p.ma_dv2 = NEW.ma_dv2 AND p.ma_hieu = NEW.ma_pb) THEN
        RAISE EXCEPTION 'Mã đối đơn vị không có trong danh mục %', NEW.ma_pb USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN NEW;
END $$;

-- A header's number, date, reason, description (a transfer's department) flow to its rows.
CREATE FUNCTION orv_batch_header_to_rows() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    kind text := TG_ARGV[0];
BEGIN
    IF TG_TABLE_NAME LIKE 'tl_lo_%' THEN
        EXECUTE format('UPDATE %I SET so_ct = $1, ngay_bien_dong = $2, ma_ly_do = $3, dien_giai = $4'
                       ' WHERE ma_dv2 = $5 AND id_tl_lo_h = $6', 'bd_' || kind)
            USING NEW.so_ct, NEW.ngay_bien_dong, NEW.ma_ly_do, NEW.dien_giai, NEW.ma_dv2, NEW.id;
    ELSE
        EXECUTE format('UPDATE %I SET so_ct = $1, ngay_bien_dong = $2, dien_giai = $3, ma_pb = $4,'
                       ' id_pb = (SELECT p.id FROM dmpb p WHERE p.ma_dv2 = $5 AND p.ma_hieu = $4)'
                       ' WHERE ma_dv2 = $5 AND id_dc_lo_h = $6', 'bd_' || kind)
            USING NEW.so_ct, NEW.ngay_bien_dong, NEW.dien_giai, NEW.ma_pb, NEW.ma_dv2, NEW.id;
    END IF;
    RETURN NULL;
END $$;

-- A line's asset and class flow to its row.
CREATE FUNCTION orv_batch_line_to_row() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    kind text := TG_ARGV[0];
BEGIN
    EXECUTE format('UPDATE %I SET id_ts = $1, phan_loai = $2 WHERE ma_dv2 = $3 AND %I = $4',
                   'bd_' || kind, CASE WHEN TG_TABLE_NAME LIKE 'tl_lo_%' THEN 'id_tl_lo_d' ELSE 'id_dc_lo_d' END)
        USING NEW.id_ts, NEW.phan_loai, NEW.ma_dv2, NEW.id0;
    RETURN NULL;
END $$;

-- A row its line still owns goes with the line or the voucher, never alone. A cascade from
-- the line finds the line gone and passes.
CREATE FUNCTION orv_keep_batch_rows() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    kind text := TG_ARGV[0];
    voucher text;
BEGIN
    IF OLD.id_tl_lo_d IS NOT NULL THEN
        EXECUTE format('SELECT coalesce(h.so_ct, '''') FROM %I d JOIN %I h ON h.ma_dv2 = d.ma_dv2 AND h.id = d.id'
                       ' WHERE d.ma_dv2 = $1 AND d.id0 = $2', 'tl_lo_' || kind || '_d', 'tl_lo_' || kind)
            INTO voucher USING OLD.ma_dv2, OLD.id_tl_lo_d;
        IF voucher IS NOT NULL THEN
            RAISE EXCEPTION 'Biến động thuộc chứng từ giảm tài sản theo lô số %, xóa trên chứng từ đó',
                  voucher USING ERRCODE = 'restrict_violation';
        END IF;
    END IF;
    IF OLD.id_dc_lo_d IS NOT NULL THEN
        EXECUTE format('SELECT coalesce(h.so_ct, '''') FROM %I d JOIN %I h ON h.ma_dv2 = d.ma_dv2 AND h.id = d.id'
                       ' WHERE d.ma_dv2 = $1 AND d.id0 = $2', 'dc_lo_' || kind || '_d', 'dc_lo_' || kind)
            INTO voucher USING OLD.ma_dv2, OLD.id_dc_lo_d;
        IF voucher IS NOT NULL THEN
            RAISE EXCEPTION 'Biến động thuộc chứng từ điều chuyển tài sản theo lô số %, xóa trên chứng từ đó',
                  voucher USING ERRCODE = 'restrict_violation';
        END IF;
    END IF;
    RETURN OLD;
END $$;

CREATE TRIGGER tl_lo_khac_d_rows AFTER INSERT ON tl_lo_khac_d REFERENCING NEW TABLE AS new_lines
    FOR EACH STATEMENT EXECUTE FUNCTION orv_batch_disposal_rows('khac');
CREATE TRIGGER tl_lo_oto_d_rows AFTER INSERT ON tl_lo_oto_d REFERENCING NEW TABLE AS new_lines
    FOR EACH STATEMENT EXECUTE FUNCTION orv_batch_disposal_rows('oto');
CREATE TRIGGER dc_lo_khac_d_rows AFTER INSERT ON dc_lo_khac_d REFERENCING NEW TABLE AS new_lines
    FOR EACH STATEMENT EXECUTE FUNCTION orv_batch_transfer_rows('khac');
CREATE TRIGGER dc_lo_oto_d_rows AFTER INSERT ON dc_lo_oto_d REFERENCING NEW TABLE AS new_lines
    FOR EACH STATEMENT EXECUTE FUNCTION orv_batch_transfer_rows('oto');

CREATE TRIGGER dc_lo_khac_department BEFORE INSERT OR UPDATE OF ma_dv2, ma_pb ON dc_lo_khac
    FOR EACH ROW EXECUTE FUNCTION orv_check_batch_transfer_department();
CREATE TRIGGER dc_lo_oto_department BEFORE INSERT OR UPDATE OF ma_dv2, ma_pb ON dc_lo_oto
    FOR EACH ROW EXECUTE FUNCTION orv_check_batch_transfer_department();

CREATE TRIGGER tl_lo_khac_to_rows AFTER UPDATE OF so_ct, ngay_bien_dong, ma_ly_do, dien_giai ON tl_lo_khac
    FOR EACH ROW EXECUTE FUNCTION orv_batch_header_to_rows('khac');
CREATE TRIGGER tl_lo_oto_to_rows AFTER UPDATE OF so_ct, ngay_bien_dong, ma_ly_do, dien_giai ON tl_lo_oto
    FOR EACH ROW EXECUTE FUNCTION orv_batch_header_to_rows('oto');
CREATE TRIGGER dc_lo_khac_to_rows AFTER UPDATE OF so_ct, ngay_bien_dong, dien_giai, ma_pb ON dc_lo_khac
    FOR EACH ROW EXECUTE FUNCTION orv_batch_header_to_rows('khac');
CREATE TRIGGER dc_lo_oto_to_rows AFTER UPDATE OF so_ct, ngay_bien_dong, dien_giai, ma_pb ON dc_lo_oto
    FOR EACH ROW EXECUTE FUNCTION orv_batch_header_to_rows('oto');

CREATE TRIGGER tl_lo_khac_d_to_row AFTER UPDATE OF id_ts, phan_loai ON tl_lo_khac_d
    FOR EACH ROW EXECUTE FUNCTION orv_batch_line_to_row('khac');
CREATE TRIGGER tl_lo_oto_d_to_row AFTER UPDATE OF id_ts, phan_loai ON tl_lo_oto_d
    FOR EACH ROW EXECUTE FUNCTION orv_batch_line_to_row('oto');
CREATE TRIGGER dc_lo_khac_d_to_row AFTER UPDATE OF id_ts, phan_loai ON dc_lo_khac_d
    FOR EACH ROW EXECUTE FUNCTION orv_batch_line_to_row('khac');
CREATE TRIGGER dc_lo_oto_d_to_row AFTER UPDATE OF id_ts, phan_loai ON dc_lo_oto_d
    FOR EACH ROW EXECUTE FUNCTION orv_batch_line_to_row('oto');

CREATE TRIGGER bd_khac_batch_owned BEFORE DELETE ON bd_khac
    FOR EACH ROW WHEN (OLD.id_tl_lo_d IS NOT NULL OR OLD.id_dc_lo_d IS NOT NULL)
    EXECUTE FUNCTION orv_keep_batch_rows('khac');
CREATE TRIGGER bd_oto_batch_owned BEFORE DELETE ON bd_oto
    FOR EACH ROW WHEN (OLD.id_tl_lo_d IS NOT NULL OR OLD.id_dc_lo_d IS NOT NULL)
    EXECUTE FUNCTION orv_keep_batch_rows('oto');

-- A unit's restore brings its change rows back without its batch vouchers, which the disc
-- backup does not hold: a restored row keeps no link to a line that is not there.
CREATE FUNCTION orv_restored_row_links() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    kind text := TG_ARGV[0];
    present boolean;
BEGIN
    IF NOT orv_restoring() THEN
        RETURN NEW;
    END IF;
    IF NEW.id_tl_lo_d IS NOT NULL THEN
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I d WHERE d.ma_dv2 = $1 AND d.id0 = $2)', 'tl_lo_' || kind || '_d')
            INTO present USING NEW.ma_dv2, NEW.id_tl_lo_d;
        IF NOT present THEN
            NEW.id_tl_lo_h := NULL;
            NEW.id_tl_lo_d := NULL;
        END IF;
    END IF;
    IF NEW.id_dc_lo_d IS NOT NULL THEN
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I d WHERE d.ma_dv2 = $1 AND d.id0 = $2)', 'dc_lo_' || kind || '_d')
            INTO present USING NEW.ma_dv2, NEW.id_dc_lo_d;
        IF NOT present THEN
            NEW.id_dc_lo_h := NULL;
            NEW.id_dc_lo_d := NULL;
        END IF;
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER bd_khac_restored_links BEFORE INSERT ON bd_khac
    FOR EACH ROW WHEN (NEW.id_tl_lo_d IS NOT NULL OR NEW.id_dc_lo_d IS NOT NULL)
    EXECUTE FUNCTION orv_restored_row_links('khac');
CREATE TRIGGER bd_oto_restored_links BEFORE INSERT ON bd_oto
    FOR EACH ROW WHEN (NEW.id_tl_lo_d IS NOT NULL OR NEW.id_dc_lo_d IS NOT NULL)
    EXECUTE FUNCTION orv_restored_row_links('oto');

-- Removing a unit's data deletes its batch vouchers first: their change rows go with them,
-- and the rows left are nobody's.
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
    DELETE FROM tl_lo_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM tl_lo_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM dc_lo_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM dc_lo_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_dat  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_nha  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM haomon  WHERE ma_dv2 = pma_dv2;
    DELETE FROM khauhao WHERE ma_dv2 = pma_dv2;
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
