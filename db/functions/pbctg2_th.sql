-- requires: orv_account_figures orv_report_units
-- The consolidated increase and decrease report by account of the year PNAM for the units of
-- PMA_DV2 (its subtree, or the one unit PMA_DVCD of it; a code outside the subtree gives none),
-- filtered as orv_account_report filters by group PMA_LTS, department PMA_PB and using unit
-- PMA_DVSD (NULL or blank: none), every class. Returns its rows: LOAI_SL 1 an account of
-- tmp_bctg (TK_KT its code again), LOAI_SL 2 an asset under its own account TK_KT (MA_LTS the
-- same), the row its lines in the report by account (orv_account_report's tmp_sots2, not
-- written here) sum to, with the year-end figures. PMA_CLK is
-- refused when given: the body has no chapter filter, and ignoring it would report assets the
-- caller asked to leave out.
CREATE OR REPLACE FUNCTION pbctg2_th(pnam integer, pma_lts varchar, pma_pb varchar, pma_dv2 varchar, pma_dvsd varchar,
                                     pma_clk varchar, pma_dvcd varchar)
RETURNS TABLE (loai_sl integer, ma_lts varchar, ten_lts varchar, bac integer, chitiet integer, tk_kt varchar,
               ma_dv2 varchar, id_ts bigint, ma_tai_san varchar, ten_tai_san varchar, nam_sx integer, nam_sd integer,
               thong_so_kt varchar, sohieu_ts varchar,
               so_luong0 numeric, khoi_luong0 numeric, so_khoi_luong0 numeric, nguyen_gia0 numeric,
               gia_tri_con_lai0 numeric,
               so_luong_tang numeric, khoi_luong_tang numeric, so_khoi_luong_tang numeric, nguyen_gia_tang numeric,
               gia_tri_con_lai_tang numeric,
               so_luong_giam numeric, khoi_luong_giam numeric, so_khoi_luong_giam numeric, nguyen_gia_giam numeric,
               gia_tri_con_lai_giam numeric,
               so_khoi_luong2 numeric, nguyen_gia2 numeric, gia_tri_con_lai2 numeric, hao_mon_ps numeric)
LANGUAGE plpgsql SET search_path = public, pg_temp SET work_mem = '256MB' AS $$
#variable_conflict use_column
BEGIN
    IF nullif(btrim(pma_clk), '') IS NOT NULL THEN
        RAISE EXCEPTION 'pbctg2_th: no filter by chapter (PMA_CLK %)', pma_clk;
    END IF;
    PERFORM public.orv_account_figures(public.orv_report_units(pma_dv2, pma_dvcd), pnam, pma_lts, pma_pb, pma_dvsd, NULL);
    RETURN QUERY
    SELECT 1, a.ma_lts, a.ten_lts, a.bac, a.chitiet, a.ma_lts, NULL::varchar, NULL::bigint, NULL::varchar, NULL::varchar,
           NULL::integer, NULL::integer, NULL::varchar, NULL::varchar,
           NULL::numeric, NULL::numeric, a.so_khoi_luong0, a.nguyen_gia0, a.gia_tri_con_lai0,
           NULL::numeric, NULL::numeric, a.so_khoi_luong_tang, a.nguyen_gia_tang, a.gia_tri_con_lai_tang,
           NULL::numeric, NULL::numeric, a.so_khoi_luong_giam, a.nguyen_gia_giam, a.gia_tri_con_lai_giam,
           a.so_khoi_luong2, a.nguyen_gia2, a.gia_tri_con_lai2, a.hao_mon_ps
      FROM pg_temp.tmp_bctg a
    UNION ALL
    -- An asset's lines share its account and descriptive columns, so their sums are its row:
    -- the body's figures, with the quantities its opening, card and disposal lines count and
    -- the areas its lines move (land and houses only: the change rows of the other kinds
    -- carry no area), without writing the lines.
    SELECT 2, a.acct, NULL::varchar, NULL::integer, NULL::integer, a.acct, a.ma_dv2, a.id_ts, a.ma_tai_san,
           a.ten_tai_san, a.nam_sx, a.nam_sd, a.thong_so_kt, a.ma_tai_san,
           (NOT a.carded)::integer::numeric, CASE WHEN a.by_area THEN a.so_khoi_luong0 ELSE 0 END,
           a.so_khoi_luong0, a.nguyen_gia0, a.gia_tri_con_lai0,
           a.carded::integer::numeric,
           CASE WHEN a.by_area THEN a.so_khoi_luong_tang ELSE 0 END,
           a.so_khoi_luong_tang, a.nguyen_gia_tang, a.gia_tri_con_lai_tang,
           (a.ngay_giam IS NOT NULL)::integer::numeric,
           CASE WHEN a.by_area THEN a.so_khoi_luong_giam ELSE 0 END,
           a.so_khoi_luong_giam, a.nguyen_gia_giam, a.gia_tri_con_lai_giam,
           a.so_khoi_luong0 + a.so_khoi_luong_tang - a.so_khoi_luong_giam,
           a.nguyen_gia0 + a.nguyen_gia_tang - a.nguyen_gia_giam,
           a.gia_tri_con_lai0 + a.gia_tri_con_lai_tang - a.gia_tri_con_lai_giam - a.so_hm,
           a.so_hm
      FROM (SELECT r.*, coalesce(btrim(r.tk_kt), '')::varchar AS acct, r.loai_ts < 3 AS by_area,
                   coalesce(r.ngay_ct >= make_date(pnam, 1, 1), false) AS carded
              FROM pg_temp.tmp_bctg8 r) a
     ORDER BY 1, 2, 9, 7;
END $$;

REVOKE ALL ON FUNCTION pbctg2_th(integer, varchar, varchar, varchar, varchar, varchar, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pbctg2_th(integer, varchar, varchar, varchar, varchar, varchar, varchar) TO PUBLIC, orvakez_app;
