-- requires: orv_plot_states orv_report_units
-- The plots of the consolidated land sheet: plot PID_TS, or with PID_TS NULL every plot, of the
-- units of PMA_DV2 (its subtree when PMA_DVCD is NULL or empty, the one unit PMA_DVCD of it,
-- else none) before PNGAY, each with its own unit's rows: orv_plot_states over that unit set,
-- so one unit's plots are those psodu_dat gives it.
CREATE OR REPLACE FUNCTION psodu_dat_th(pid_ts bigint, pngay date, pma_dv2 varchar, pma_dvcd varchar)
RETURNS TABLE (id bigint, ma_dv2 varchar, gia_tri numeric, dien_tich numeric, lam_tru_so_nn numeric, lam_co_so_hd_sn numeric, khac_kd numeric, khac_cho_thue numeric, khac_ldlk numeric, khac numeric,
               dia_chi varchar, ma_pb varchar, id_pb bigint, ten_pb varchar,
               id_ts bigint, ma_tai_san varchar, ten_tai_san varchar,
               cn_quyen_sd_dat_so varchar, cn_quyen_sd_dat_ngay date, quyet_dinh_giao_dat_so varchar, quyet_dinh_giao_dat_ngay date,
               hd_chuyen_nhuong_sd_so varchar, hd_chuyen_nhuong_sd_ngay date, hd_thue_dat_so varchar, hd_thue_dat_ngay date)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    units constant varchar[] := public.orv_report_units(pma_dv2, pma_dvcd);
BEGIN
    RETURN QUERY SELECT * FROM public.orv_plot_states(units, pid_ts, pngay);
END $$;

REVOKE ALL ON FUNCTION psodu_dat_th(bigint, date, varchar, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION psodu_dat_th(bigint, date, varchar, varchar) TO PUBLIC, orvakez_app;
