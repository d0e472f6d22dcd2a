-- requires: orv_balance_tables
-- The year-end register of unit PMA_DV2 (the unit itself) for the year of PNGAY2: tmp_b1a80 and
-- tmp_b1a81 as orv_balance_tables fills them in its year's-register mode, with its filters:
-- every asset held on 1 January or entering in the year, one disposed of in the year at its
-- disposal with nguyen_gia_tl, gia_tri_con_lai_tl and ten_ly_do_tl. Returns the number of assets.
CREATE OR REPLACE FUNCTION pv_du_ts_all(pma_dv2 varchar, pngay2 date, pphan_loai integer, ploai_ts integer,
        pma_pb varchar, pma_dvsd varchar, pma_ll varchar, pma_dt1 varchar, pma_dt2 varchar, pma_lts varchar,
        pma_ts varchar, pten_ts varchar, pso_seri varchar, pso_khung varchar, pso_may varchar,
        pbien_kiem_soat varchar, pthong_so_kt varchar, pbac integer, ploc_tien integer, ptien1 numeric,
        ptien2 numeric, ptinh_tong integer) RETURNS bigint
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT public.orv_balance_tables(ARRAY[pma_dv2]::varchar[], pngay2, pphan_loai, ploai_ts, pma_pb, pma_dvsd, pma_ll,
                                     pma_dt1, pma_dt2, pma_lts, pma_ts, pten_ts, pso_seri, pso_khung, pso_may,
                                     pbien_kiem_soat, pthong_so_kt, pbac, ploc_tien, ptien1, ptien2, ptinh_tong,
                                     pyear_register => true)
$$;

REVOKE ALL ON FUNCTION pv_du_ts_all(varchar, date, integer, integer, varchar, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pv_du_ts_all(varchar, date, integer, integer, varchar, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer) TO PUBLIC, orvakez_app;
