CREATE OR REPLACE FUNCTION orv_refuse_delete_of_used_asset() RETURNS trigger LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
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

REVOKE ALL ON FUNCTION orv_refuse_delete_of_used_asset() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_refuse_delete_of_used_asset() TO PUBLIC;
