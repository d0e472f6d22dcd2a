-- Refuses the statement when one of its rows (transition table written_rows) names an asset
-- that no asset table holds for the row's unit.
CREATE OR REPLACE FUNCTION orv_check_wear_assets() RETURNS trigger LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    missing record;
    nestloop constant text := current_setting('enable_nestloop');
BEGIN
    -- The rows of a large statement (a unit's yearly wear) are checked by joining the sets:
    -- the planner prices a probe of the card indexes per row below that, several times slower.
    IF EXISTS (SELECT 1 FROM written_rows OFFSET 10000) THEN
        PERFORM set_config('enable_nestloop', 'off', true);
    END IF;
    EXECUTE 'SELECT w.id_ts, w.ma_dv2 FROM written_rows w
              WHERE NOT EXISTS (SELECT 1 FROM ts_nha  t WHERE t.id = w.id_ts AND t.ma_dv2 = w.ma_dv2)
                AND NOT EXISTS (SELECT 1 FROM ts_oto  t WHERE t.id = w.id_ts AND t.ma_dv2 = w.ma_dv2)
                AND NOT EXISTS (SELECT 1 FROM ts_khac t WHERE t.id = w.id_ts AND t.ma_dv2 = w.ma_dv2)
                AND NOT EXISTS (SELECT 1 FROM ts_dat  t WHERE t.id = w.id_ts AND t.ma_dv2 = w.ma_dv2)
              LIMIT 1' INTO missing;
    PERFORM set_config('enable_nestloop', nestloop, true);
    IF missing IS NOT NULL THEN
        RAISE EXCEPTION 'Tài sản % của đơn vị % không có', missing.id_ts, missing.ma_dv2
            USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN NULL;
END $$;

REVOKE ALL ON FUNCTION orv_check_wear_assets() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_check_wear_assets() TO PUBLIC;
