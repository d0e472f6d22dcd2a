-- A transfer's department identifier is the one its code has in the unit's catalog.
CREATE OR REPLACE FUNCTION orv_check_transfer_department(pma_dv2 varchar, pma_pb varchar, pid_pb bigint) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    pb_id bigint;
BEGIN
    IF pma_pb IS NULL OR btrim(pma_pb) = '' THEN
        RETURN;
    END IF;
    SELECT p.id INTO pb_id FROM dmpb p WHERE p.ma_dv2 = pma_dv2 AND p.ma_hieu = pma_pb;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Mã đơn vị quản lý không có trong danh mục %', pma_pb USING ERRCODE = 'foreign_key_violation';
    END IF;
    IF pid_pb IS DISTINCT FROM pb_id THEN
        RAISE EXCEPTION 'ID_PB % không phải của đơn vị quản lý %', coalesce(pid_pb::text, 'NULL'), pma_pb
              USING ERRCODE = 'check_violation';
    END IF;
END $$;

REVOKE ALL ON FUNCTION orv_check_transfer_department(varchar, varchar, bigint) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_check_transfer_department(varchar, varchar, bigint) TO PUBLIC;
