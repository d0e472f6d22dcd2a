-- requires: orv_increase_decrease orv_report_units
-- The consolidated increase and decrease report of unit PMA_DV2: tmp_bctg8, tmp_bctg81 and
-- tmp_bctg82 as orv_increase_decrease fills them for the units of orv_report_units (the
-- subtree of PMA_DV2, or the one unit PMA_DVCD of it; a code outside the subtree gives none),
-- each asset with its own unit's rows; filtered by class, type group, force, group (by
-- prefix) and the cost comparison PLOC_TIEN. The bounds are whole đồng: a fraction is cut
-- off. Returns the number of asset rows.
CREATE OR REPLACE FUNCTION pv_tang_giam_th(pma_dv2 varchar, pngay1 date, pngay2 date, pphan_loai integer,
        ploai_ts integer, pma_dvcd varchar, pma_ll varchar, pma_lts varchar, pbac integer, ploc_tien integer,
        ptien1 numeric, ptien2 numeric, ptinh_tong integer) RETURNS integer
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT public.orv_increase_decrease(public.orv_report_units(pma_dv2, pma_dvcd), pngay1, pngay2, pphan_loai,
                                        ploai_ts, NULL, NULL, pma_ll, NULL, NULL, pma_lts, pbac, ploc_tien,
                                        trunc(ptien1)::bigint, trunc(ptien2)::bigint, ptinh_tong)
$$;

REVOKE ALL ON FUNCTION pv_tang_giam_th(varchar, date, date, integer, integer, varchar, varchar, varchar, integer,
        integer, numeric, numeric, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pv_tang_giam_th(varchar, date, date, integer, integer, varchar, varchar, varchar, integer,
        integer, numeric, numeric, integer) TO PUBLIC, orvakez_app;
