-- Refuses the statement when one of its rows (transition table written_rows) names an asset
-- that no asset table holds for the row's unit.
CREATE OR REPLACE FUNCTION orv_check_wear_assets() RETURNS trigger LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    missing record;
BEGIN
    EXECUTE 'SELECT w.id_ts, w.ma_dv2 FROM written_rows w
              WHERE NOT EXISTS (SELECT 1 FROM ts_nha  t WHERE t.id = w.id_ts AND t.ma_dv2 IS NOT DISTINCT FROM w.ma_dv2)
                AND NOT EXISTS (SELECT 1 FROM ts_oto  t WHERE t.id = w.id_ts AND t.ma_dv2 IS NOT DISTINCT FROM w.ma_dv2)
                AND NOT EXISTS (SELECT 1 FROM ts_khac t WHERE t.id = w.id_ts AND t.ma_dv2 IS NOT DISTINCT FROM w.ma_dv2)
                AND NOT EXISTS (SELECT 1 FROM ts_dat  t WHERE t.id = w.id_ts AND t.ma_dv2 IS NOT DISTINCT FROM w.ma_dv2)
              LIMIT 1' INTO missing;
    IF missing IS NOT NULL THEN
        RAISE EXCEPTION 'Tài sản % của đơn vị % không có', missing.id_ts, missing.ma_dv2
            USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN NULL;
END $$;

REVOKE ALL ON FUNCTION orv_check_wear_assets() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_check_wear_assets() TO PUBLIC;
