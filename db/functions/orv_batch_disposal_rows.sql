-- requires: orv_restoring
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
    -- A restore brings the change rows the lines own from the backup, after the lines.
    IF orv_restoring() THEN
        RETURN NULL;
    END IF;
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

REVOKE ALL ON FUNCTION orv_batch_disposal_rows() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_batch_disposal_rows() TO PUBLIC;
