-- The state functions of the vouchers read the asset's state through orv_asset_state: one
-- asset, changes dated before the date, the vouchers' wear and depreciation bounds. They keep
-- their signatures and results; they run in PL/pgSQL so that each call is planned with its
-- values and reads the one asset through the indexes.

-- What a voucher's state row takes from the state over its card: the cost and its parts, the
-- _kh amounts, the residual value, the department with its identifier, the using unit, state
-- of use and technical data, and for a vehicle its number plate, frame and engine numbers,
-- seats and cylinder capacity; the residual parts and the _oda parts are not part of the
-- state (NULL). PSTATE is a row of orv_asset_state as jsonb.
CREATE FUNCTION orv_voucher_state(pstate jsonb, pvehicle boolean) RETURNS jsonb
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

-- The state of other asset PID_TS of unit PMA_DV2 before PNGAY: the card with the value changes
-- dated before it, the latest department, using unit, state of use and technical data, less
-- the wear of the years before PNAM (up to and including PNAM with PWEAR_THROUGH_YEAR) and the
-- depreciation of the months before PNAM/PTHANG. No row for an asset disposed before PNGAY.
-- The residual parts and the _oda parts are not part of the state (NULL).
CREATE OR REPLACE FUNCTION pstate_khac(pma_dv2 varchar, pid_ts bigint, pngay date, pnam integer, pthang integer,
                                       pwear_through_year boolean DEFAULT false) RETURNS SETOF ts_khac
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT r.*
      FROM orv_asset_state(ARRAY[pma_dv2]::varchar[], pngay, false, NULL, CASE WHEN pwear_through_year THEN pnam ELSE pnam - 1 END,
                           NULL, pnam * 12 + pthang - 1, 4, pid_ts) s
      JOIN ts_khac t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
     CROSS JOIN LATERAL jsonb_populate_record(t, orv_voucher_state(to_jsonb(s), false)) r;
END $$;

-- The state of vehicle PID_TS of unit PMA_DV2 before PNGAY, as pstate_khac, with the latest
-- number plate, frame and engine numbers, seats and cylinder capacity too.
CREATE OR REPLACE FUNCTION pstate_oto(pma_dv2 varchar, pid_ts bigint, pngay date, pnam integer, pthang integer,
                                      pwear_through_year boolean DEFAULT false) RETURNS SETOF ts_oto
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT r.*
      FROM orv_asset_state(ARRAY[pma_dv2]::varchar[], pngay, false, NULL, CASE WHEN pwear_through_year THEN pnam ELSE pnam - 1 END,
                           NULL, pnam * 12 + pthang - 1, 3, pid_ts) s
      JOIN ts_oto t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
     CROSS JOIN LATERAL jsonb_populate_record(t, orv_voucher_state(to_jsonb(s), true)) r;
END $$;

-- A house before PNGAY: the card with the value changes dated before it, less the wear of
-- the years and the depreciation of the months before PNGAY's; its latest department and
-- that department's name. No row for a house disposed before PNGAY.
CREATE OR REPLACE FUNCTION psodu_nha(pid_ts bigint, pngay date, pma_dv2 varchar)
RETURNS TABLE (id bigint, ma_dv2 varchar, nguyen_gia numeric, nguyen_gia_ns numeric, nguyen_gia_nsdp numeric, nguyen_gia_vien_tro numeric, nguyen_gia_plp numeric, nguyen_gia_qpl numeric, nguyen_gia_qptsn numeric, nguyen_gia_bhxh numeric, nguyen_gia_bhyt numeric, nguyen_gia_sxkd numeric, nguyen_gia_khac numeric, gia_tri_con_lai numeric, so_tang numeric, tong_dien_tich_san numeric,
               tinh_khau_hao numeric, ma_pb varchar, id_pb bigint, ten_pb varchar)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT s.id_ts, s.ma_dv2, s.nguyen_gia, s.nguyen_gia_ns, s.nguyen_gia_nsdp, s.nguyen_gia_vien_tro, s.nguyen_gia_plp,
           s.nguyen_gia_qpl, s.nguyen_gia_qptsn, s.nguyen_gia_bhxh, s.nguyen_gia_bhyt, s.nguyen_gia_sxkd, s.nguyen_gia_khac,
           s.gia_tri_con_lai,
           -- The floors are a house's own column, not part of the shared state.
           coalesce(t.so_tang, 0) + coalesce((SELECT sum(CASE b.loai_bien_dong WHEN 2 THEN b.so_tang ELSE -b.so_tang END)
                                                FROM bd_nha b
                                               WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3)
                                                 AND b.ngay_bien_dong < pngay), 0)::numeric,
           s.khoi_luong, s.tinh_khau_hao, s.ma_pb, s.id_pb, pb.ten_hieu
      FROM orv_asset_state(ARRAY[pma_dv2]::varchar[], pngay, false, NULL, extract(year FROM pngay)::integer - 1,
                           NULL, (extract(year FROM pngay) * 12 + extract(month FROM pngay))::integer - 1, 2, pid_ts) s
      JOIN ts_nha t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
      LEFT JOIN dmpb pb ON pb.ma_dv2 = s.ma_dv2 AND pb.ma_hieu = s.ma_pb;
END $$;

-- A plot before PNGAY: the card's value and area with the increases and decreases dated
-- before it, each use's area also with the moves between uses (change of use) before it;
-- the latest address a change of use gave and the latest department with its name. No row
-- for a plot disposed before PNGAY.
CREATE OR REPLACE FUNCTION psodu_dat(pid_ts bigint, pngay date, pma_dv2 varchar)
RETURNS TABLE (id bigint, ma_dv2 varchar, gia_tri numeric, dien_tich numeric, lam_tru_so_nn numeric, lam_co_so_hd_sn numeric, khac_kd numeric, khac_cho_thue numeric, khac_ldlk numeric, khac numeric,
               dia_chi varchar, ma_pb varchar, id_pb bigint, ten_pb varchar)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT s.id_ts, s.ma_dv2, s.nguyen_gia, s.khoi_luong,
           -- The areas by use are a plot's own columns, not part of the shared state.
           coalesce(t.lam_tru_so_nn, 0) + coalesce(u.lam_tru_so_nn, 0), coalesce(t.lam_co_so_hd_sn, 0) + coalesce(u.lam_co_so_hd_sn, 0),
           coalesce(t.khac_kd, 0) + coalesce(u.khac_kd, 0), coalesce(t.khac_cho_thue, 0) + coalesce(u.khac_cho_thue, 0),
           coalesce(t.khac_ldlk, 0) + coalesce(u.khac_ldlk, 0), coalesce(t.khac, 0) + coalesce(u.khac, 0),
           s.dia_chi, s.ma_pb, s.id_pb, pb.ten_hieu
      FROM orv_asset_state(ARRAY[pma_dv2]::varchar[], pngay, false, NULL, NULL, NULL, NULL, 1, pid_ts) s
      JOIN ts_dat t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
      CROSS JOIN LATERAL (
          SELECT sum(CASE b.loai_bien_dong WHEN 3 THEN -b.lam_tru_so_nn ELSE b.lam_tru_so_nn END) AS lam_tru_so_nn,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.lam_co_so_hd_sn ELSE b.lam_co_so_hd_sn END) AS lam_co_so_hd_sn,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_kd ELSE b.khac_kd END) AS khac_kd,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_cho_thue ELSE b.khac_cho_thue END) AS khac_cho_thue,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_ldlk ELSE b.khac_ldlk END) AS khac_ldlk,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac ELSE b.khac END) AS khac
            FROM bd_dat b
           WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3, 4) AND b.ngay_bien_dong < pngay) u
      LEFT JOIN dmpb pb ON pb.ma_dv2 = s.ma_dv2 AND pb.ma_hieu = s.ma_pb;
END $$;

GRANT EXECUTE ON FUNCTION orv_voucher_state(jsonb, boolean) TO orvakez_app;
