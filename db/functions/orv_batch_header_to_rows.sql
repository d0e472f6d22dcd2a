-- A header's number, date, reason, description (a transfer's department) flow to its rows.
CREATE OR REPLACE FUNCTION orv_batch_header_to_rows() RETURNS trigger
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

REVOKE ALL ON FUNCTION orv_batch_header_to_rows() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_batch_header_to_rows() TO PUBLIC;
