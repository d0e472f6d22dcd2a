-- A line's asset and class flow to its row.
CREATE OR REPLACE FUNCTION orv_batch_line_to_row() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    kind text := TG_ARGV[0];
BEGIN
    EXECUTE format('UPDATE %I SET id_ts = $1, phan_loai = $2 WHERE ma_dv2 = $3 AND %I = $4',
                   'bd_' || kind, CASE WHEN TG_TABLE_NAME LIKE 'tl_lo_%' THEN 'id_tl_lo_d' ELSE 'id_dc_lo_d' END)
        USING NEW.id_ts, NEW.phan_loai, NEW.ma_dv2, NEW.id0;
    RETURN NULL;
END $$;

REVOKE ALL ON FUNCTION orv_batch_line_to_row() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_batch_line_to_row() TO PUBLIC;
