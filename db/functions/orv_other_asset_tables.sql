-- requires: orv_balance_tables
-- The body of the other-asset summaries: the other assets of the units PUNITS on PNGAY2,
-- tmp_b1a80 and tmp_b1a81 as orv_balance_tables fills them with the other assets only, each
-- asset with its own unit's rows; PO_TO the other asset's type (ts_khac.loai_ts), NULL every
-- type; a PLOAI_TS other than 4 (other assets) leaves both tables empty. Returns the number of
-- assets.
CREATE OR REPLACE FUNCTION orv_other_asset_tables(punits varchar[], pngay2 date, pphan_loai integer, ploai_ts integer,
        pma_pb varchar, pma_dvsd varchar, pma_ll varchar, pma_dt1 varchar, pma_dt2 varchar, pma_lts varchar,
        pma_ts varchar, pten_ts varchar, pso_seri varchar, pso_may varchar,
        pbien_kiem_soat varchar, pthong_so_kt varchar, pbac integer, ploc_tien integer, ptien1 numeric,
        ptien2 numeric, ptinh_tong integer, po_to integer) RETURNS bigint
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT public.orv_balance_tables(punits, pngay2, pphan_loai,
                                     CASE WHEN ploai_ts IS NULL OR ploai_ts = 4 THEN 4 ELSE -1 END,
                                     pma_pb, pma_dvsd, pma_ll, pma_dt1, pma_dt2, pma_lts, pma_ts, pten_ts, pso_seri,
                                     NULL, pso_may, pbien_kiem_soat, pthong_so_kt, pbac, ploc_tien, ptien1, ptien2,
                                     ptinh_tong, ploai_ts_khac => po_to)
$$;

REVOKE ALL ON FUNCTION orv_other_asset_tables(varchar[], date, integer, integer, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_other_asset_tables(varchar[], date, integer, integer, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer, integer) TO PUBLIC, orvakez_app;
