-- requires: orv_other_asset_tables orv_report_units
-- The other assets of the units of PMA_DV2 (its subtree, or the one unit PMA_DVCD of it; a
-- code outside the subtree gives none) on PNGAY2, for the consolidated other-asset summary
-- form: tmp_b1a80 and tmp_b1a81 as orv_other_asset_tables fills them, each asset with its own
-- unit's rows. Returns the number of assets.
CREATE OR REPLACE FUNCTION pv_du_ts_khac2(pma_dv2 varchar, pngay2 date, pphan_loai integer, ploai_ts integer,
        pma_dvcd varchar, pma_pb varchar, pma_dvsd varchar, pma_ll varchar, pma_dt1 varchar, pma_dt2 varchar,
        pma_lts varchar, pma_ts varchar, pten_ts varchar, pso_seri varchar, pso_may varchar,
        pbien_kiem_soat varchar, pthong_so_kt varchar, pbac integer, ploc_tien integer, ptien1 numeric,
        ptien2 numeric, ptinh_tong integer, po_to integer) RETURNS bigint
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT public.orv_other_asset_tables(public.orv_report_units(pma_dv2, pma_dvcd), pngay2, pphan_loai, ploai_ts,
                                         pma_pb, pma_dvsd, pma_ll, pma_dt1, pma_dt2, pma_lts, pma_ts, pten_ts,
                                         pso_seri, pso_may, pbien_kiem_soat, pthong_so_kt, pbac, ploc_tien, ptien1,
                                         ptien2, ptinh_tong, po_to)
$$;

REVOKE ALL ON FUNCTION pv_du_ts_khac2(varchar, date, integer, integer, varchar, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pv_du_ts_khac2(varchar, date, integer, integer, varchar, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer, integer) TO PUBLIC, orvakez_app;
