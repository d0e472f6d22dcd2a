-- requires: orv_house_states
-- House PID_TS of unit PMA_DV2 before PNGAY, or with PID_TS NULL every house of the unit held
-- before PNGAY: orv_house_states for the one unit.
CREATE OR REPLACE FUNCTION psodu_nha(pid_ts bigint, pngay date, pma_dv2 varchar)
RETURNS TABLE (id bigint, ma_dv2 varchar, nguyen_gia numeric, nguyen_gia_ns numeric, nguyen_gia_nsdp numeric, nguyen_gia_vien_tro numeric, nguyen_gia_plp numeric, nguyen_gia_qpl numeric, nguyen_gia_qptsn numeric, nguyen_gia_bhxh numeric, nguyen_gia_bhyt numeric, nguyen_gia_sxkd numeric, nguyen_gia_khac numeric, gia_tri_con_lai numeric, so_tang numeric, tong_dien_tich_san numeric,
               tinh_khau_hao numeric, ma_pb varchar, id_pb bigint, ten_pb varchar,
               id_ts bigint, id_dat bigint, ten_tai_san varchar, cap_hang varchar, nam_xay_dung integer, thoi_gian_su_dung date,
               dien_tich_xd numeric, lam_tru_so_lv numeric, hd_sn numeric, khac_kd numeric, khac_cho_thue numeric,
               khac_ldlk numeric, khac_honhop numeric, khac numeric)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY SELECT * FROM public.orv_house_states(ARRAY[pma_dv2]::varchar[], pid_ts, pngay);
END $$;

REVOKE ALL ON FUNCTION psodu_nha(bigint, date, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION psodu_nha(bigint, date, varchar) TO PUBLIC, orvakez_app;
