-- requires: orv_balance_tables orv_group_rollup orv_report_units
-- The cost and wear of the units of PMA_DV2 (its subtree, or the one unit PMA_DVCD of it; a
-- code outside the subtree gives none) on 31 December of PNAM, for the consolidated summary of
-- wear by account. The assets are those of orv_balance_tables, filtered by group (PMA_LTS, by
-- prefix), managing unit, using unit and chapter code (PMA_CLK), NULL or blank meaning none.
-- Returns
--   group rows (loai_sl 1): the asset-group tree down to level PBAC (NULL: every level), one
--     row per group and wear account tk_hm (orv_group_rollup keyed on it) of the classes that
--     have assets, so that the level-1 rows of one account hold each of its assets once;
--   asset rows (loai_sl 2): every asset with its own unit, group code and account, bac NULL.
-- Replaces tmp_b1a80 and tmp_b1a81 of the transaction, and fills tmp_pb1a81 with the group rows.
CREATE OR REPLACE FUNCTION pb1a_th(pnam integer, pma_lts varchar, pma_pb varchar, pma_dv2 varchar, pbac integer,
        pma_dvsd varchar, pma_clk varchar, pma_dvcd varchar)
RETURNS TABLE (loai_sl integer, phan_loai integer, tk_hm varchar, ma_lts varchar, ten_lts varchar, bac integer,
               ma_dv2 varchar, ma_tai_san varchar, ten_tai_san varchar, so_luong numeric, nguyen_gia numeric,
               nguyen_gia_ns numeric, gia_tri_con_lai numeric, hao_mon_ps numeric, hm_lk numeric)
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    f_clk constant varchar := nullif(btrim(pma_clk), '');
BEGIN
    PERFORM public.orv_balance_tables(public.orv_report_units(pma_dv2, pma_dvcd), make_date(pnam, 12, 31),
                                      pma_pb => nullif(btrim(pma_pb), ''), pma_dvsd => nullif(btrim(pma_dvsd), ''),
                                      pma_lts => nullif(btrim(pma_lts), ''), ptinh_tong => 0);
    IF f_clk IS NOT NULL THEN
        DELETE FROM pg_temp.tmp_b1a80 t WHERE t.ma_clk IS DISTINCT FROM f_clk;
    END IF;
    PERFORM public.orv_group_rollup('tmp_b1a80', 'tmp_pb1a81', coalesce(pbac, 2147483647),
                                    ARRAY['so_luong', 'nguyen_gia', 'nguyen_gia_ns', 'gia_tri_con_lai', 'hao_mon_ps',
                                          'hm_lk'], 'tk_hm');
    RETURN QUERY
        SELECT 1, g.phan_loai::integer, g.tk_hm::varchar, g.ma_lts::varchar, g.ten_lts::varchar, g.bac::integer,
               NULL::varchar, NULL::varchar, NULL::varchar, g.so_luong, g.nguyen_gia, g.nguyen_gia_ns,
               g.gia_tri_con_lai, g.hao_mon_ps, g.hm_lk
          FROM pg_temp.tmp_pb1a81 g
         WHERE g.tk_hm IS NOT NULL  -- the groups of a class without assets carry no account
        UNION ALL
        SELECT 2, a.phan_loai::integer, a.tk_hm, a.ma_loai_tai_san::varchar, NULL::varchar, NULL::integer,
               a.ma_dv2::varchar, a.ma_tai_san::varchar, a.ten_tai_san::varchar, a.so_luong, a.nguyen_gia,
               a.nguyen_gia_ns, a.gia_tri_con_lai, a.hao_mon_ps, a.hm_lk
          FROM pg_temp.tmp_b1a80 a;
END $$;

REVOKE ALL ON FUNCTION pb1a_th(integer, varchar, varchar, varchar, integer, varchar, varchar, varchar)
    FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pb1a_th(integer, varchar, varchar, varchar, integer, varchar, varchar, varchar)
    TO PUBLIC, orvakez_app;
