-- requires: orv_asset_book
-- The asset book of year PNAM for unit PMA_DV2 (the unit itself), written by orv_asset_book:
-- the year's register of the balance body with its filters (PMA_LTS a prefix of the type code,
-- PMA_PB the department, PMA_DVSD the using unit, PPHAN_LOAI the class; NULL none) into three
-- temporary tables of the calling transaction (replaced by a second call, dropped at commit):
--   tmp_sots3tong, one row per asset in the order class, type code, asset code: its voucher,
--     name, technical data, year put into use, cost, residual value, the year's wear rate and
--     wear (so_hm, as the balance books take it), and for one disposed of in the year its
--     state at the disposal in nguyen_gia_tl, gia_tri_con_lai_tl and its reason's name in
--     ten_ly_do_tl (NULL for the others);
--   tmp_sots3bd, the change rows of the year of those assets (up to the disposal's date for a
--     disposed one, as its state counts them), in the same order, then date and ID0;
--   tmp_sots3, the asset rows (loai_bd 0) and their change rows (loai_bd the kind) together,
--     an asset's row first.
-- Runs under the caller's rights; every value is bound. Returns the number of assets.
CREATE OR REPLACE FUNCTION pso_ts2(pnam integer, pma_lts varchar, pma_pb varchar, pma_dv2 varchar,
        pma_dvsd varchar, pphan_loai integer) RETURNS bigint
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT public.orv_asset_book(ARRAY[pma_dv2]::varchar[], pnam, pma_lts, pma_pb, pma_dvsd, pphan_loai, NULL, false)
$$;

REVOKE ALL ON FUNCTION pso_ts2(integer, varchar, varchar, varchar, varchar, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pso_ts2(integer, varchar, varchar, varchar, varchar, integer) TO PUBLIC, orvakez_app;
