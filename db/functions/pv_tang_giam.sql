-- requires: orv_increase_decrease
-- The fixed-asset book and the increase and decrease report of one unit: fills tmp_bctg8,
-- tmp_bctg81 and tmp_bctg82 for the calling transaction as orv_increase_decrease does for the
-- unit PMA_DV2 alone, and returns the number of asset rows. The cost bounds are whole đồng.
CREATE OR REPLACE FUNCTION pv_tang_giam(pma_dv2 varchar, pngay1 date, pngay2 date, pphan_loai integer,
                                        ploai_ts integer, pma_pb varchar, pma_dvsd varchar, pma_ll varchar,
                                        pma_dt1 varchar, pma_dt2 varchar, pma_lts varchar, pbac integer,
                                        ploc_tien integer, ptien1 bigint, ptien2 bigint, ptinh_tong integer)
RETURNS integer
LANGUAGE sql AS $$
    SELECT public.orv_increase_decrease(ARRAY[pma_dv2]::varchar[], pngay1, pngay2, pphan_loai, ploai_ts, pma_pb,
                                        pma_dvsd, pma_ll, pma_dt1, pma_dt2, pma_lts, pbac, ploc_tien, ptien1,
                                        ptien2, ptinh_tong)
$$;

REVOKE ALL ON FUNCTION pv_tang_giam(varchar, date, date, integer, integer, varchar, varchar, varchar, varchar, varchar,
                                    varchar, integer, integer, bigint, bigint, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pv_tang_giam(varchar, date, date, integer, integer, varchar, varchar, varchar, varchar,
                                       varchar, varchar, integer, integer, bigint, bigint, integer) TO PUBLIC, orvakez_app;
