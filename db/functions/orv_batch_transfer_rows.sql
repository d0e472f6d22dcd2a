-- requires: orv_restoring
-- The transfer rows of the lines just inserted into dc_lo_<kind>_d: reason 061, the header's
-- department and its catalog identifier, refused as the change rules refuse them.
CREATE OR REPLACE FUNCTION orv_batch_transfer_rows() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp SET jit = off AS $$
DECLARE
    kind text := TG_ARGV[0];
    refused record;
BEGIN
    -- A restore brings the change rows the lines own from the backup, after the lines.
    IF orv_restoring() THEN
        RETURN NULL;
    END IF;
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

REVOKE ALL ON FUNCTION orv_batch_transfer_rows() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_batch_transfer_rows() TO PUBLIC;
