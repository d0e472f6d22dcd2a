-- A row its line still owns goes with the line or the voucher, never alone. A cascade from
-- the line finds the line gone and passes.
CREATE OR REPLACE FUNCTION orv_keep_batch_rows() RETURNS trigger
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

REVOKE ALL ON FUNCTION orv_keep_batch_rows() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_keep_batch_rows() TO PUBLIC;
