-- requires: orv_restoring
-- A plot's address: a district of its own province, a commune of its own district.
CREATE OR REPLACE FUNCTION orv_check_bd_dat_address() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF orv_restoring() THEN
        RETURN NEW;
    END IF;
    IF nullif(NEW.ma_huyen, '') IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM dmhuyen h WHERE h.ma_huyen = NEW.ma_huyen AND h.ma_tinh = NEW.ma_tinh) THEN
        RAISE EXCEPTION 'Mã huyện % không thuộc tỉnh %', NEW.ma_huyen, coalesce(NEW.ma_tinh, '')
              USING ERRCODE = 'foreign_key_violation';
    END IF;
    IF nullif(NEW.ma_dia_ban, '') IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM dmxa x WHERE x.ma_xa = NEW.ma_dia_ban AND x.ma_huyen = NEW.ma_huyen) THEN
        RAISE EXCEPTION 'Mã xã % không thuộc huyện %', NEW.ma_dia_ban, coalesce(NEW.ma_huyen, '')
              USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN NEW;
END $$;

REVOKE ALL ON FUNCTION orv_check_bd_dat_address() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_check_bd_dat_address() TO PUBLIC;
