-- requires: orv_lock_wear orv_wear_rows
-- The yearly wear of the unit's houses, vehicles and other assets for the year that ends on
-- PNGAY (rows of orv_wear_rows). Idempotent: the year's rows of the unit are replaced. Returns
-- the number of wear rows written. Its per-asset sums of a large unit fit in memory with the
-- report bodies' work_mem; with the default they spill to disc.
CREATE OR REPLACE FUNCTION ptinhhaomon(pngay date, pma_dv2 varchar) RETURNS integer
LANGUAGE plpgsql SET search_path = public, pg_temp SET work_mem = '256MB' AS $$
DECLARE
    y integer;
    written integer;
BEGIN
    IF pngay IS NULL OR pma_dv2 IS NULL THEN
        RAISE EXCEPTION 'Thiếu ngày hoặc mã đơn vị để tính hao mòn';
    END IF;
    y := extract(year FROM pngay)::integer;
    PERFORM orv_lock_wear(pma_dv2, y);
    DELETE FROM haomon WHERE ma_dv2 = pma_dv2 AND nam = y;
    INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm, tl_hm)
    SELECT pma_dv2, w.id_ts, y, w.so_hm, w.tl_hm FROM orv_wear_rows(pngay, pma_dv2) w;
    GET DIAGNOSTICS written = ROW_COUNT;
    RETURN written;
END $$;

REVOKE ALL ON FUNCTION ptinhhaomon(date, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION ptinhhaomon(date, varchar) TO PUBLIC, orvakez_app;
