-- requires: orv_plot_states
-- Plot PID_TS of unit PMA_DV2 before PNGAY, or with PID_TS NULL every plot of the unit held
-- before PNGAY: orv_plot_states for the one unit.
CREATE OR REPLACE FUNCTION psodu_dat(pid_ts bigint, pngay date, pma_dv2 varchar)
RETURNS TABLE (id bigint, ma_dv2 varchar, gia_tri numeric, dien_tich numeric, lam_tru_so_nn numeric, lam_co_so_hd_sn numeric, khac_kd numeric, khac_cho_thue numeric, khac_ldlk numeric, khac numeric,
               dia_chi varchar, ma_pb varchar, id_pb bigint, ten_pb varchar,
               id_ts bigint, ma_tai_san varchar, ten_tai_san varchar,
               cn_quyen_sd_dat_so varchar, cn_quyen_sd_dat_ngay date, quyet_dinh_giao_dat_so varchar, quyet_dinh_giao_dat_ngay date,
               hd_chuyen_nhuong_sd_so varchar, hd_chuyen_nhuong_sd_ngay date, hd_thue_dat_so varchar, hd_thue_dat_ngay date)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY SELECT * FROM public.orv_plot_states(ARRAY[pma_dv2]::varchar[], pid_ts, pngay);
END $$;

REVOKE ALL ON FUNCTION psodu_dat(bigint, date, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION psodu_dat(bigint, date, varchar) TO PUBLIC, orvakez_app;
