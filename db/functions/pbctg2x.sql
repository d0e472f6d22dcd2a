-- requires: orv_account_report
-- The increase and decrease report by account of one unit: fills tmp_bctg and tmp_sots2 for
-- the calling transaction as orv_account_report does for the unit PMA_DV2 alone, and returns
-- the number of assets.
CREATE OR REPLACE FUNCTION pbctg2x(pnam integer, pma_lts varchar, pma_pb varchar, pma_dv2 varchar, pma_dvsd varchar,
                                   pphan_loai integer)
RETURNS integer
LANGUAGE sql AS $$
    SELECT public.orv_account_report(ARRAY[pma_dv2]::varchar[], pnam, pma_lts, pma_pb, pma_dvsd, pphan_loai)
$$;

REVOKE ALL ON FUNCTION pbctg2x(integer, varchar, varchar, varchar, varchar, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pbctg2x(integer, varchar, varchar, varchar, varchar, integer) TO PUBLIC, orvakez_app;
