-- requires: orv_balance_tables
-- The vehicles of unit PMA_DV2 (the unit itself) on PNGAY2: tmp_b1a80 and tmp_b1a81 as
-- orv_balance_tables fills them with the vehicles only, PO_TO 1 the cars, 0 the motorbikes,
-- NULL every vehicle, and the groups that hold no vehicle left out (the sheet lists the
-- groups of its vehicles); a PLOAI_TS other than 3 (vehicles) leaves both tables empty.
-- Returns the number of vehicles.
CREATE OR REPLACE FUNCTION pv_du_ts_oto(pma_dv2 varchar, pngay2 date, pphan_loai integer, ploai_ts integer,
        pma_pb varchar, pma_dvsd varchar, pma_ll varchar, pma_dt1 varchar, pma_dt2 varchar, pma_lts varchar,
        pma_ts varchar, pten_ts varchar, pso_seri varchar, pso_khung varchar, pso_may varchar,
        pbien_kiem_soat varchar, pthong_so_kt varchar, pbac integer, ploc_tien integer, ptien1 numeric,
        ptien2 numeric, ptinh_tong integer, po_to integer) RETURNS bigint
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    n bigint;
BEGIN
    n := public.orv_balance_tables(ARRAY[pma_dv2]::varchar[], pngay2, pphan_loai,
                                     CASE WHEN ploai_ts IS NULL OR ploai_ts = 3 THEN 3 ELSE -1 END,
                                     pma_pb, pma_dvsd, pma_ll, pma_dt1, pma_dt2, pma_lts, pma_ts, pten_ts, pso_seri,
                                     pso_khung, pso_may, pbien_kiem_soat, pthong_so_kt, pbac, ploc_tien, ptien1, ptien2,
                                     ptinh_tong, po_to => po_to);
    DELETE FROM pg_temp.tmp_b1a81 WHERE so_luong = 0;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION pv_du_ts_oto(varchar, date, integer, integer, varchar, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pv_du_ts_oto(varchar, date, integer, integer, varchar, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer, integer) TO PUBLIC, orvakez_app;
