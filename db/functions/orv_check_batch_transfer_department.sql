-- A batch transfer's department is a code of the unit's catalog (a missing one is refused by
-- the column's NOT NULL).
CREATE OR REPLACE FUNCTION orv_check_batch_transfer_department() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF NEW.ma_pb IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dmpb p WHERE p.ma_dv2 = NEW.ma_dv2 AND p.ma_hieu = NEW.ma_pb) THEN
        RAISE EXCEPTION 'Mã đối đơn vị không có trong danh mục %', NEW.ma_pb USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN NEW;
END $$;

REVOKE ALL ON FUNCTION orv_check_batch_transfer_department() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_check_batch_transfer_department() TO PUBLIC;
