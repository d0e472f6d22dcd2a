-- requires: orv_check_transfer_department orv_restoring pmax_ngay_dat
CREATE OR REPLACE FUNCTION orv_check_bd_dat() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    limit_date date;
BEGIN
    IF orv_restoring() THEN
        RETURN NEW;
    END IF;
    IF NEW.loai_bien_dong = 5 THEN
        PERFORM pg_advisory_xact_lock(hashtext('bd_dat:' || NEW.ma_dv2));
        IF EXISTS (SELECT 1 FROM bd_dat b WHERE b.ma_dv2 = NEW.ma_dv2 AND b.id_ts = NEW.id_ts
                                          AND b.loai_bien_dong = 5 AND b.id0 <> NEW.id0) THEN
            RAISE EXCEPTION 'Tài sản đã thanh lý' USING ERRCODE = 'unique_violation';
        END IF;
        limit_date := pmax_ngay_dat(NEW.id_ts, NEW.ma_dv2);
        IF limit_date IS NOT NULL AND NEW.ngay_bien_dong < limit_date THEN
            RAISE EXCEPTION 'Ngày chứng từ không được nhỏ hơn ngày %', to_char(limit_date, 'DD/MM/YYYY')
                  USING ERRCODE = 'check_violation';
        END IF;
    END IF;
    IF NEW.loai_bien_dong = 7 THEN
        PERFORM orv_check_transfer_department(NEW.ma_dv2, NEW.ma_pb, NEW.id_pb);
    END IF;
    RETURN NEW;
END $$;

REVOKE ALL ON FUNCTION orv_check_bd_dat() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_check_bd_dat() TO PUBLIC;
