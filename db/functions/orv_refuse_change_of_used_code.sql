-- A department, using unit or budget code that the unit's assets or changes carry cannot be
-- deleted or given another code: the rows that carry it would point at nothing. The cards
-- look these codes up by value (there is no key to refer to), so the rule lives here.
--
-- TG_ARGV[0] names the column of the asset and change tables that holds the code; it is fixed
-- when the trigger is created, never taken from a request.
CREATE OR REPLACE FUNCTION orv_refuse_change_of_used_code() RETURNS trigger LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    code_column text := TG_ARGV[0];
    t text;
    used boolean;
BEGIN
    IF TG_OP = 'UPDATE' AND NEW.ma_hieu IS NOT DISTINCT FROM OLD.ma_hieu
       AND NEW.ma_dv2 IS NOT DISTINCT FROM OLD.ma_dv2 THEN
        RETURN NEW;
    END IF;
    FOREACH t IN ARRAY ARRAY['ts_dat', 'ts_nha', 'ts_oto', 'ts_khac', 'bd_dat', 'bd_nha', 'bd_oto', 'bd_khac'] LOOP
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I WHERE ma_dv2 = $1 AND %I = $2)', t, code_column)
            INTO used USING OLD.ma_dv2, OLD.ma_hieu;
        IF used THEN
            RAISE EXCEPTION 'Mã % đang được tài sản hoặc biến động của đơn vị % sử dụng, không xóa hay đổi mã được',
                OLD.ma_hieu, OLD.ma_dv2
                USING ERRCODE = 'foreign_key_violation', CONSTRAINT = TG_TABLE_NAME || '_in_use';
        END IF;
    END LOOP;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END $$;

REVOKE ALL ON FUNCTION orv_refuse_change_of_used_code() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_refuse_change_of_used_code() TO PUBLIC;
