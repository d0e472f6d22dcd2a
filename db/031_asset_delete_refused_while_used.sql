-- An asset with changes or wear cannot be deleted: its changes were refused by their keys
-- (with a message that named the key, not the asset), and its wear rows were deleted with it,
-- which silently lost the wear history of a card deleted by mistake. Both now refuse, naming
-- the asset. Whoever removes a unit's data on purpose (pdellalldv) deletes changes and wear
-- first. The checks are static statements, planned once per session, each one index probe.
DROP TRIGGER ts_dat_wear ON ts_dat;
DROP TRIGGER ts_nha_wear ON ts_nha;
DROP TRIGGER ts_oto_wear ON ts_oto;
DROP TRIGGER ts_khac_wear ON ts_khac;
DROP FUNCTION orv_delete_wear_of_assets();

CREATE FUNCTION orv_refuse_delete_of_used_asset() RETURNS trigger LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    has_changes boolean;
BEGIN
    CASE TG_TABLE_NAME
        WHEN 'ts_dat' THEN has_changes := EXISTS (SELECT 1 FROM bd_dat WHERE ma_dv2 = OLD.ma_dv2 AND id_ts = OLD.id);
        WHEN 'ts_nha' THEN has_changes := EXISTS (SELECT 1 FROM bd_nha WHERE ma_dv2 = OLD.ma_dv2 AND id_ts = OLD.id);
        WHEN 'ts_oto' THEN has_changes := EXISTS (SELECT 1 FROM bd_oto WHERE ma_dv2 = OLD.ma_dv2 AND id_ts = OLD.id);
        ELSE has_changes := EXISTS (SELECT 1 FROM bd_khac WHERE ma_dv2 = OLD.ma_dv2 AND id_ts = OLD.id);
    END CASE;
    IF has_changes THEN
        RAISE EXCEPTION 'Tài sản % đã có biến động, không xóa được', OLD.ma_tai_san
            USING ERRCODE = 'foreign_key_violation', CONSTRAINT = TG_TABLE_NAME || '_has_changes';
    END IF;
    IF EXISTS (SELECT 1 FROM haomon WHERE id_ts = OLD.id AND ma_dv2 = OLD.ma_dv2)
       OR EXISTS (SELECT 1 FROM khauhao WHERE id_ts = OLD.id AND ma_dv2 = OLD.ma_dv2) THEN
        RAISE EXCEPTION 'Tài sản % đã tính hao mòn, không xóa được', OLD.ma_tai_san
            USING ERRCODE = 'foreign_key_violation', CONSTRAINT = TG_TABLE_NAME || '_has_wear';
    END IF;
    RETURN OLD;
END $$;

CREATE TRIGGER ts_dat_in_use  BEFORE DELETE ON ts_dat  FOR EACH ROW EXECUTE FUNCTION orv_refuse_delete_of_used_asset();
CREATE TRIGGER ts_nha_in_use  BEFORE DELETE ON ts_nha  FOR EACH ROW EXECUTE FUNCTION orv_refuse_delete_of_used_asset();
CREATE TRIGGER ts_oto_in_use  BEFORE DELETE ON ts_oto  FOR EACH ROW EXECUTE FUNCTION orv_refuse_delete_of_used_asset();
CREATE TRIGGER ts_khac_in_use BEFORE DELETE ON ts_khac FOR EACH ROW EXECUTE FUNCTION orv_refuse_delete_of_used_asset();
