-- requires: orv_house_table orv_report_units
-- The houses of the units of PMA_DV2 (its subtree, or the one unit PMA_DVCD of it; a code
-- outside the subtree gives none) held on the day before PNGAY2, for the consolidated house
-- summary form: tmp_nha as orv_house_table fills it, each house with its own unit's changes,
-- filtered by class PPHAN_LOAI, group PMA_LTS, force PMA_LL and the cost comparison
-- PLOC_TIEN; NULL means all. PBAC and PTINH_TONG change nothing. Returns the number of houses.
CREATE OR REPLACE FUNCTION pv_du_ts_nha_th(pma_dv2 varchar, pngay2 date, pphan_loai integer, pma_dvcd varchar,
                                           pma_lts varchar, pma_ll varchar, pbac integer, ptinh_tong integer,
                                           ploc_tien integer, ptien1 numeric, ptien2 numeric) RETURNS bigint
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT public.orv_house_table(public.orv_report_units(pma_dv2, pma_dvcd), pngay2, pphan_loai, NULL, pma_ll,
                                  pma_lts, ploc_tien, ptien1, ptien2)
$$;

REVOKE ALL ON FUNCTION pv_du_ts_nha_th(varchar, date, integer, varchar, varchar, varchar, integer, integer, integer,
        numeric, numeric) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pv_du_ts_nha_th(varchar, date, integer, varchar, varchar, varchar, integer, integer, integer,
        numeric, numeric) TO PUBLIC, orvakez_app;
