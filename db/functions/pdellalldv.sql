-- requires: orv_caller_is_owner orv_session_is_admin orv_session_units
-- Removing a unit's data deletes its batch vouchers first: their change rows go with them,
-- and the rows left are nobody's.
CREATE OR REPLACE FUNCTION pdellalldv(pma_dv2 varchar) RETURNS integer
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    removed integer := 0;
    n integer;
BEGIN
    IF pma_dv2 IS NULL OR btrim(pma_dv2) = '' THEN
        RAISE EXCEPTION 'Thiếu mã đơn vị';
    END IF;
    IF NOT orv_caller_is_owner() THEN
        IF NOT orv_session_is_admin() THEN
            RAISE EXCEPTION 'Only an administrator removes the data of a unit';
        END IF;
        IF NOT (pma_dv2 = ANY (orv_session_units())) THEN
            RAISE EXCEPTION 'The data of unit % may be removed only by its own or a superior unit', pma_dv2;
        END IF;
    END IF;
    DELETE FROM tl_lo_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM tl_lo_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM dc_lo_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM dc_lo_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_dat  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_nha  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM haomon  WHERE ma_dv2 = pma_dv2;
    DELETE FROM khauhao WHERE ma_dv2 = pma_dv2;
    DELETE FROM ts_dat  WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM ts_nha  WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM ts_oto  WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM ts_khac WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM dmpb    WHERE ma_dv2 = pma_dv2;
    DELETE FROM dmdvts  WHERE ma_dv2 = pma_dv2;
    DELETE FROM dmclk   WHERE ma_dv2 = pma_dv2;
    DELETE FROM sysvar  WHERE ma_dv2 = pma_dv2;
    RETURN removed;
END $$;

REVOKE ALL ON FUNCTION pdellalldv(varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pdellalldv(varchar) TO PUBLIC, orvakez_app;
