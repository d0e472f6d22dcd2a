-- requires: orv_asset_book orv_report_units
-- The consolidated asset book of year PNAM for unit PMA_DV2 with every unit below it, or the
-- one unit PMA_DVCD of that subtree (orv_report_units), written by orv_asset_book: the year's
-- register of the balance body over that unit set with pso_ts2's filters (PMA_LTS a prefix of the type code, PMA_PB,
-- PMA_DVSD; PMA_CLK the card's code; NULL or blank none), into the temporary table tmp_sots3
-- of the calling transaction (replaced by a second call, dropped at commit), rows that carry
-- each figure once per asset:
--   LOAI_BD 0  the asset: its register figures (cost, residual value, the earlier wear
--              HM_LK0, the year's wear HAO_MON_PS, a write-off in the year in *_GIAM and
--              *_TL) and its wear rate TL_HM, positive on this row only (NULL when none);
--   LOAI_BD the kind  each change of the year up to the write-off: its voucher and its own
--              amounts in KHOI_LUONG_BD, NGUYEN_GIA_BD, GIA_TRI_CON_LAI_BD, the summed
--              figures NULL.
-- Every row of one asset carries the same descriptive columns (unit, kind, type, code, name,
-- years, technical data, department name). Runs as the caller; returns the number of assets.
CREATE OR REPLACE FUNCTION pso_ts2_th(pnam integer, pma_lts varchar, pma_pb varchar, pma_dv2 varchar,
                                      pma_dvsd varchar, pma_clk varchar, pma_dvcd varchar) RETURNS bigint
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT public.orv_asset_book(public.orv_report_units(pma_dv2, pma_dvcd), pnam, pma_lts, pma_pb, pma_dvsd, NULL,
                                 pma_clk, true)
$$;

REVOKE ALL ON FUNCTION pso_ts2_th(integer, varchar, varchar, varchar, varchar, varchar, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pso_ts2_th(integer, varchar, varchar, varchar, varchar, varchar, varchar) TO PUBLIC, orvakez_app;
