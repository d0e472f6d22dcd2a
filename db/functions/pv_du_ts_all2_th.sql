-- requires: orv_balance_tables orv_report_units
-- The consolidated balance books of unit PMA_DV2 on PNGAY2: tmp_b1a80 and tmp_b1a81 as
-- orv_balance_tables fills them for the units of orv_report_units (the subtree of PMA_DV2, or
-- the one unit PMA_DVCD of it; a code outside the subtree gives none), each asset with its own
-- unit's rows; filtered by class, type group, force, group (by prefix) and the cost comparison
-- PLOC_TIEN, NULL meaning none. Returns the number of assets.
CREATE OR REPLACE FUNCTION pv_du_ts_all2_th(pma_dv2 varchar, pngay2 date, pphan_loai integer, ploai_ts integer,
        pma_dvcd varchar, pma_ll varchar, pma_lts varchar, pbac integer, ploc_tien integer, ptien1 numeric,
        ptien2 numeric, ptinh_tong integer) RETURNS bigint
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT public.orv_balance_tables(public.orv_report_units(pma_dv2, pma_dvcd), pngay2, pphan_loai => pphan_loai,
                                     ploai_ts => ploai_ts, pma_ll => pma_ll, pma_lts => pma_lts, pbac => pbac,
                                     ploc_tien => ploc_tien, ptien1 => ptien1, ptien2 => ptien2,
                                     ptinh_tong => ptinh_tong)
$$;

REVOKE ALL ON FUNCTION pv_du_ts_all2_th(varchar, date, integer, integer, varchar, varchar, varchar, integer, integer,
        numeric, numeric, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pv_du_ts_all2_th(varchar, date, integer, integer, varchar, varchar, varchar, integer, integer,
        numeric, numeric, integer) TO PUBLIC, orvakez_app;
