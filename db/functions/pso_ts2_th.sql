-- requires: orv_balance_tables orv_report_units bd_all
-- The consolidated asset book of year PNAM for unit PMA_DV2 with every unit below it, or the
-- one unit PMA_DVCD of that subtree (orv_report_units): the year's register of the balance
-- body over that unit set with pso_ts2's filters (PMA_LTS a prefix of the type code, PMA_PB,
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
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    n bigint;
    f_clk varchar := nullif(btrim(pma_clk), '');
BEGIN
    IF pnam IS NULL THEN
        RAISE EXCEPTION 'pso_ts2_th: no year';
    END IF;
    n := public.orv_balance_tables(public.orv_report_units(pma_dv2, pma_dvcd), make_date(pnam, 12, 31), NULL,
                                   pma_pb => pma_pb, pma_dvsd => pma_dvsd, pma_lts => pma_lts, ptinh_tong => 0,
                                   pyear_register => true);
    IF f_clk IS NOT NULL THEN
        DELETE FROM pg_temp.tmp_b1a80 b
         WHERE NOT EXISTS (SELECT 1 FROM public.ts_all t
                            WHERE t.ma_dv2 = b.ma_dv2 AND t.loai_ts = b.loai_ts AND t.id_ts = b.id_ts
                              AND t.ma_clk = f_clk);
        n := (SELECT count(*) FROM pg_temp.tmp_b1a80);
    END IF;
    DROP TABLE IF EXISTS pg_temp.tmp_sots3;
    CREATE TEMP TABLE tmp_sots3 ON COMMIT DROP AS
    WITH a AS (
        SELECT b.*, p.ten_hieu::varchar AS ten_pb
          FROM pg_temp.tmp_b1a80 b
          LEFT JOIN public.dmpb p ON p.ma_dv2 = b.ma_dv2 AND p.ma_hieu = b.ma_pb)
    SELECT u.* FROM (
        SELECT 0 AS loai_bd, a.ma_dv2::varchar AS ma_dv2, a.id_ts, a.loai_ts, a.phan_loai,
               a.ma_loai_tai_san::varchar AS ma_loai_tai_san, a.ma_tai_san::varchar AS ma_tai_san,
               a.ten_tai_san::varchar AS ten_tai_san, a.nam_sx, a.nam_sd, a.thong_so_kt::varchar AS thong_so_kt,
               a.ma_tai_san::varchar AS sohieu_ts, a.ten_pb, a.so_ct::varchar AS so_ct, a.ngay_ct,
               NULL::varchar AS dien_giai, NULL::bigint AS id0,
               a.so_khoi_luong::numeric AS so_khoi_luong, a.nguyen_gia::numeric AS nguyen_gia,
               a.gia_tri_con_lai::numeric AS gia_tri_con_lai,
               (a.nguyen_gia - a.gia_tri_con_lai - a.so_hm)::numeric AS hm_lk0,
               (CASE WHEN a.ngay_giam IS NOT NULL THEN a.so_khoi_luong ELSE 0 END)::numeric AS so_khoi_luong_giam,
               (CASE WHEN a.ngay_giam IS NOT NULL THEN a.nguyen_gia ELSE 0 END)::numeric AS nguyen_gia_giam,
               a.so_hm::numeric AS hao_mon_ps, a.nguyen_gia_tl::numeric AS nguyen_gia_tl,
               a.gia_tri_con_lai_tl::numeric AS gia_tri_con_lai_tl,
               (a.nguyen_gia_tl - a.gia_tri_con_lai_tl)::numeric AS hm_lk_tl,
               (CASE WHEN a.tl_hm > 0 THEN a.tl_hm END)::numeric AS tl_hm, a.ten_ly_do_tl::varchar AS ten_ly_do_tl,
               NULL::numeric AS khoi_luong_bd, NULL::numeric AS nguyen_gia_bd, NULL::numeric AS gia_tri_con_lai_bd
          FROM a
        UNION ALL
        SELECT d.loai_bien_dong, a.ma_dv2, a.id_ts, a.loai_ts, a.phan_loai, a.ma_loai_tai_san, a.ma_tai_san,
               a.ten_tai_san, a.nam_sx, a.nam_sd, a.thong_so_kt, a.ma_tai_san, a.ten_pb, d.so_ct, d.ngay_bien_dong,
               d.dien_giai, d.id0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
               l.ten_hieu, d.khoi_luong, d.nguyen_gia, d.gia_tri_con_lai
          FROM a
          JOIN public.bd_all d ON d.ma_dv2 = a.ma_dv2 AND d.loai_ts = a.loai_ts AND d.id_ts = a.id_ts
          LEFT JOIN public.dmld l ON l.ma_hieu = d.ma_ly_do
         WHERE d.ngay_bien_dong BETWEEN make_date(pnam, 1, 1) AND least(make_date(pnam, 12, 31), a.ngay_giam)) u
     ORDER BY u.phan_loai, u.ma_loai_tai_san, u.ma_tai_san, u.ma_dv2, u.id_ts, u.loai_bd > 0, u.ngay_ct, u.id0;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION pso_ts2_th(integer, varchar, varchar, varchar, varchar, varchar, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pso_ts2_th(integer, varchar, varchar, varchar, varchar, varchar, varchar) TO PUBLIC, orvakez_app;
