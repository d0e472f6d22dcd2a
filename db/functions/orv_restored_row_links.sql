-- requires: orv_restoring
-- A unit's restore brings its change rows back without its batch vouchers, which the disc
-- backup does not hold: a restored row keeps no link to a line that is not there.
CREATE OR REPLACE FUNCTION orv_restored_row_links() RETURNS trigger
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

REVOKE ALL ON FUNCTION orv_restored_row_links() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_restored_row_links() TO PUBLIC;
