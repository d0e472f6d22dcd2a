-- Wear and depreciation rows are checked against their assets, and removed with them, once per
-- statement over all the rows it touched instead of once per row: the yearly wear writes a row
-- for nearly every asset of a unit, and a unit's removal deletes all of them, so a row trigger
-- cost as much as the writes themselves. The statements run through EXECUTE so that each is
-- planned for the number of rows at hand (a plan kept from a one-row statement would probe
-- the asset tables a million times; one kept from a million-row statement would hash whole
-- asset tables for one row). Rows are matched on the asset's id, which a unique index serves;
-- the unit is compared with IS NOT DISTINCT FROM (both sides are never null), which no index
-- serves: offered an index that starts with the unit, a planner without statistics of the
-- unit may take it and read all of the unit's rows for every row of the statement.

DROP TRIGGER haomon_asset ON haomon;
DROP TRIGGER khauhao_asset ON khauhao;
DROP TRIGGER ts_dat_wear ON ts_dat;
DROP TRIGGER ts_nha_wear ON ts_nha;
DROP TRIGGER ts_oto_wear ON ts_oto;
DROP TRIGGER ts_khac_wear ON ts_khac;
DROP FUNCTION orv_check_wear_asset();
DROP FUNCTION orv_delete_wear_of_asset();

-- Refuses the statement when one of its rows (transition table written_rows) names an asset
-- that no asset table holds for the row's unit.
CREATE FUNCTION orv_check_wear_assets() RETURNS trigger LANGUAGE plpgsql AS $$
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

CREATE TRIGGER haomon_asset_insert AFTER INSERT ON haomon REFERENCING NEW TABLE AS written_rows
    FOR EACH STATEMENT EXECUTE FUNCTION orv_check_wear_assets();
CREATE TRIGGER haomon_asset_update AFTER UPDATE ON haomon REFERENCING NEW TABLE AS written_rows
    FOR EACH STATEMENT EXECUTE FUNCTION orv_check_wear_assets();
CREATE TRIGGER khauhao_asset_insert AFTER INSERT ON khauhao REFERENCING NEW TABLE AS written_rows
    FOR EACH STATEMENT EXECUTE FUNCTION orv_check_wear_assets();
CREATE TRIGGER khauhao_asset_update AFTER UPDATE ON khauhao REFERENCING NEW TABLE AS written_rows
    FOR EACH STATEMENT EXECUTE FUNCTION orv_check_wear_assets();

-- Deletes the wear and depreciation rows of the assets the statement deleted (transition
-- table deleted_assets).
CREATE FUNCTION orv_delete_wear_of_assets() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE 'DELETE FROM haomon h USING deleted_assets d WHERE h.id_ts = d.id AND h.ma_dv2 IS NOT DISTINCT FROM d.ma_dv2';
    EXECUTE 'DELETE FROM khauhao k USING deleted_assets d WHERE k.id_ts = d.id AND k.ma_dv2 IS NOT DISTINCT FROM d.ma_dv2';
    RETURN NULL;
END $$;

CREATE TRIGGER ts_dat_wear AFTER DELETE ON ts_dat REFERENCING OLD TABLE AS deleted_assets
    FOR EACH STATEMENT EXECUTE FUNCTION orv_delete_wear_of_assets();
CREATE TRIGGER ts_nha_wear AFTER DELETE ON ts_nha REFERENCING OLD TABLE AS deleted_assets
    FOR EACH STATEMENT EXECUTE FUNCTION orv_delete_wear_of_assets();
CREATE TRIGGER ts_oto_wear AFTER DELETE ON ts_oto REFERENCING OLD TABLE AS deleted_assets
    FOR EACH STATEMENT EXECUTE FUNCTION orv_delete_wear_of_assets();
CREATE TRIGGER ts_khac_wear AFTER DELETE ON ts_khac REFERENCING OLD TABLE AS deleted_assets
    FOR EACH STATEMENT EXECUTE FUNCTION orv_delete_wear_of_assets();
