-- What a voucher's state row takes from the state over its card: the cost and its parts, the
-- _kh amounts, the residual value, the department with its identifier, the using unit, state
-- of use and technical data, and for a vehicle its number plate, frame and engine numbers,
-- seats and cylinder capacity; the residual parts and the _oda parts are not part of the
-- state (NULL). PSTATE is a row of orv_asset_state as jsonb.
CREATE OR REPLACE FUNCTION orv_voucher_state(pstate jsonb, pvehicle boolean) RETURNS jsonb
LANGUAGE sql IMMUTABLE AS $$
    WITH parts(p) AS (VALUES ('ns'), ('nsdp'), ('vien_tro'), ('plp'), ('qpl'), ('qptsn'), ('bhxh'), ('bhyt'), ('sxkd'), ('khac')),
    taken(k) AS (
        SELECT unnest(ARRAY['nguyen_gia', 'kh_nguyen_gia', 'gia_tri_con_lai', 'kh_gia_tri_con_lai', 'ma_pb', 'id_pb',
                            'ma_dvsd', 'hien_trang_su_dung', 'thong_so_kt'])
        UNION ALL SELECT 'nguyen_gia_' || p FROM parts
        UNION ALL SELECT 'kh_nguyen_gia_' || p FROM parts
        UNION ALL SELECT unnest(ARRAY['bien_kiem_soat', 'so_khung', 'so_may', 'so_cho_ngoi', 'dungtich_xilanh']) WHERE pvehicle),
    cleared(k) AS (
        SELECT 'gia_tri_con_lai_' || p FROM parts
        UNION ALL SELECT 'kh_gia_tri_con_lai_' || p FROM parts
        UNION ALL VALUES ('nguyen_gia_oda'), ('kh_nguyen_gia_oda'))
    SELECT (SELECT jsonb_object_agg(k, pstate -> k) FROM taken) || (SELECT jsonb_object_agg(k, 'null'::jsonb) FROM cleared)
$$;

REVOKE ALL ON FUNCTION orv_voucher_state(jsonb, boolean) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_voucher_state(jsonb, boolean) TO PUBLIC, orvakez_app;
