-- requires: orv_house_table
-- The houses of unit PMA_DV2 held on the day before PNGAY2, for the house summary form:
-- tmp_nha as orv_house_table fills it for the one unit, filtered by class PPHAN_LOAI,
-- department PMA_PB, group PMA_LTS and the cost comparison PLOC_TIEN; NULL means all. The
-- table holds no group rows, so PBAC and PTINH_TONG change nothing. Returns the number of
-- houses.
CREATE OR REPLACE FUNCTION pv_du_ts_nha(pma_dv2 varchar, pngay2 date, pphan_loai integer, pma_pb varchar,
                                        pma_lts varchar, pbac integer, ptinh_tong integer, ploc_tien integer,
                                        ptien1 numeric, ptien2 numeric) RETURNS bigint
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT public.orv_house_table(ARRAY[pma_dv2]::varchar[], pngay2, pphan_loai, pma_pb, NULL, pma_lts,
                                  ploc_tien, ptien1, ptien2)
$$;

REVOKE ALL ON FUNCTION pv_du_ts_nha(varchar, date, integer, varchar, varchar, integer, integer, integer, numeric, numeric) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pv_du_ts_nha(varchar, date, integer, varchar, varchar, integer, integer, integer, numeric, numeric) TO PUBLIC, orvakez_app;
