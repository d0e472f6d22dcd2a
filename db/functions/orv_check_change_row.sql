-- requires: orv_check_transfer_department orv_restoring pmax_ngay_khac pmax_ngay_oto pmax_ngay_nha pmax_ngay_dat
-- The checks of one written row of a change table bd_<kind> (TG_ARGV[0]: khac, oto, nha, dat).
-- A disposal's check serialises on one lock per unit and change table, not one per asset:
-- transaction-level advisory locks each take a slot of the shared lock table until commit,
-- so a transaction writing many disposals (a batch voucher, a bulk load) ran out of shared
-- memory. Disposals of one unit now queue behind each other, which they rarely meet.
-- Other assets and vehicles also refuse a change dated on or after their disposal; a house
-- or plot takes one. The rows a batch voucher's line triggers write skip it (their insert
-- triggers' WHEN) and are checked as one set (orv_batch_disposal_rows).
CREATE OR REPLACE FUNCTION orv_check_change_row() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    kind text := TG_ARGV[0];
    changes text := 'bd_' || TG_ARGV[0];
    disposed boolean;
    limit_date date;
BEGIN
    IF orv_restoring() THEN
        RETURN NEW;
    END IF;
    IF NEW.loai_bien_dong = 5 THEN
        PERFORM pg_advisory_xact_lock(hashtext(changes || ':' || NEW.ma_dv2));
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I b WHERE b.ma_dv2 = $1 AND b.id_ts = $2'
                       '                                AND b.loai_bien_dong = 5 AND b.id0 <> $3)', changes)
           INTO disposed USING NEW.ma_dv2, NEW.id_ts, NEW.id0;
        IF disposed THEN
            RAISE EXCEPTION '%', CASE kind WHEN 'khac' THEN 'Tài sản đã giảm' ELSE 'Tài sản đã thanh lý' END
                  USING ERRCODE = 'unique_violation';
        END IF;
        EXECUTE format('SELECT %I($1, $2)', 'pmax_ngay_' || kind) INTO limit_date USING NEW.id_ts, NEW.ma_dv2;
        IF limit_date IS NOT NULL AND NEW.ngay_bien_dong < limit_date THEN
            RAISE EXCEPTION 'Ngày chứng từ không được nhỏ hơn ngày %', to_char(limit_date, 'DD/MM/YYYY')
                  USING ERRCODE = 'check_violation';
        END IF;
    ELSIF kind IN ('khac', 'oto') THEN
        EXECUTE format('SELECT min(b.ngay_bien_dong) FROM %I b'
                       ' WHERE b.ma_dv2 = $1 AND b.id_ts = $2 AND b.loai_bien_dong = 5 AND b.id0 <> $3', changes)
           INTO limit_date USING NEW.ma_dv2, NEW.id_ts, NEW.id0;
        IF limit_date IS NOT NULL AND NEW.ngay_bien_dong >= limit_date THEN
            RAISE EXCEPTION 'Ngày chứng từ không hợp lệ%', chr(13) || ' ngày chứng từ nhỏ hơn ngày ghi giảm tài sản '
                  || to_char(limit_date, 'DD/MM/YYYY') USING ERRCODE = 'check_violation';
        END IF;
    END IF;
    IF NEW.loai_bien_dong = 7 THEN
        PERFORM orv_check_transfer_department(NEW.ma_dv2, NEW.ma_pb, NEW.id_pb);
    END IF;
    RETURN NEW;
END $$;

REVOKE ALL ON FUNCTION orv_check_change_row() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_check_change_row() TO PUBLIC;
