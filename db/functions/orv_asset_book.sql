-- requires: orv_balance_tables bd_all
-- The asset book of year PNAM over the units PUNITS, the one body of pso_ts2 (one unit) and
-- pso_ts2_th (a subtree, PCONSOLIDATED): the year's register of the balance body with its
-- filters (PMA_LTS a prefix of the type code, PMA_PB the department, PMA_DVSD the using unit,
-- PPHAN_LOAI the class, PMA_CLK the card's code; NULL or blank none), its assets numbered in
-- the order class, type code, asset code, unit, ID and their change rows of the year read once
-- (up to a disposal's date for a disposed one, as its state counts them). Into temporary
-- tables of the calling transaction (replaced by a second call, dropped at commit):
--   one unit: tmp_sots3tong (the assets), tmp_sots3bd (their change rows, in the assets' order,
--     then date and ID0) and tmp_sots3 (both together, an asset's row first, loai_bd 0 on it
--     and the kind on a change row; a change row carries its own amounts, an increase under
--     the asset's columns and a decrease under the *_giam ones);
--   consolidated: tmp_sots3 alone, each figure once per asset (pso_ts2_th tells its columns).
-- Runs under the caller's rights; every value is bound. Returns the number of assets.
CREATE OR REPLACE FUNCTION orv_asset_book(punits varchar[], pnam integer, pma_lts varchar, pma_pb varchar,
        pma_dvsd varchar, pphan_loai integer, pma_clk varchar, pconsolidated boolean) RETURNS bigint
-- The change rows are joined to the numbered assets hashed, as the balance body joins (a temp
-- table has no statistics).
LANGUAGE plpgsql SET search_path = public, pg_temp SET work_mem = '256MB' SET enable_mergejoin = off AS $$
DECLARE
    n bigint;
    gone bigint;
    t text;
    f_clk varchar := nullif(btrim(pma_clk), '');
BEGIN
    IF pnam IS NULL THEN
        RAISE EXCEPTION 'orv_asset_book: no year';
    END IF;
    n := public.orv_balance_tables(punits, make_date(pnam, 12, 31), pphan_loai,
                                   pma_pb => pma_pb, pma_dvsd => pma_dvsd, pma_lts => pma_lts, ptinh_tong => 0,
                                   pyear_register => true);
    IF f_clk IS NOT NULL THEN
        -- The card's own code (the state never changes it).
        DELETE FROM pg_temp.tmp_b1a80 b WHERE b.ma_clk IS DISTINCT FROM f_clk;
        GET DIAGNOSTICS gone = ROW_COUNT;
        n := n - gone;
    END IF;
    FOR t IN SELECT unnest(ARRAY['tmp_sots3tong', 'tmp_sots3bd', 'tmp_sots3']) LOOP
        IF to_regclass('pg_temp.' || t) IS NOT NULL THEN
            EXECUTE format('DROP TABLE pg_temp.%I', t);
        END IF;
    END LOOP;

    CREATE TEMP TABLE tmp_sots3tong ON COMMIT DROP AS
    SELECT row_number() OVER (ORDER BY b.phan_loai, b.ma_loai_tai_san, b.ma_tai_san, b.ma_dv2, b.id_ts)::integer AS stt,
           b.ma_dv2, b.id_ts, b.loai_ts, b.phan_loai, b.ma_loai_tai_san, b.ma_tai_san, b.ten_tai_san,
           b.so_ct, b.ngay_ct, b.thong_so_kt, b.thong_so_kt2, b.nam_sx, b.nam_sd, b.ma_pb, b.ma_dvsd,
           b.so_khoi_luong, b.nguyen_gia, b.gia_tri_con_lai, b.tl_hm, b.so_hm, b.hm_lk,
           b.ngay_giam, b.nguyen_gia_tl, b.gia_tri_con_lai_tl, b.ten_ly_do_tl
      FROM pg_temp.tmp_b1a80 b
     ORDER BY 1;

    CREATE TEMP TABLE tmp_sots3bd ON COMMIT DROP AS
    SELECT t.stt, d.ma_dv2, d.id_ts, d.id0, d.loai_ts, d.ngay_bien_dong, d.loai_bien_dong, d.so_ct, d.dien_giai,
           d.ma_ly_do, l.ten_hieu::varchar AS ten_ly_do, d.ma_pb, d.khoi_luong, d.nguyen_gia, d.gia_tri_con_lai
      FROM pg_temp.tmp_sots3tong t
      JOIN public.bd_all d ON d.ma_dv2 = t.ma_dv2 AND d.loai_ts = t.loai_ts AND d.id_ts = t.id_ts
      LEFT JOIN public.dmld l ON l.ma_hieu = d.ma_ly_do
     WHERE d.ma_dv2 = ANY (punits)
       AND d.ngay_bien_dong BETWEEN make_date(pnam, 1, 1) AND least(make_date(pnam, 12, 31), t.ngay_giam)
     ORDER BY t.stt, d.ngay_bien_dong, d.id0;

    IF NOT pconsolidated THEN
        CREATE TEMP TABLE tmp_sots3 ON COMMIT DROP AS
        SELECT u.* FROM (
            SELECT t.stt, 0 AS loai_bd, t.ma_dv2, t.id_ts, t.loai_ts, t.phan_loai, t.ma_loai_tai_san, t.ma_tai_san,
                   t.ten_tai_san, t.nam_sx, t.nam_sd, t.thong_so_kt, t.ma_tai_san AS sohieu_ts,
                   p.ten_hieu::varchar AS ten_pb, t.so_ct, t.ngay_ct, NULL::date AS ngay_bien_dong, NULL::bigint AS id0,
                   NULL::varchar AS dien_giai, t.so_khoi_luong, t.nguyen_gia, t.gia_tri_con_lai,
                   (t.nguyen_gia - t.gia_tri_con_lai - t.so_hm)::numeric AS hm_lk0,
                   (CASE WHEN t.ngay_giam IS NOT NULL THEN t.so_khoi_luong ELSE 0 END)::numeric AS so_khoi_luong_giam,
                   (CASE WHEN t.ngay_giam IS NOT NULL THEN t.nguyen_gia ELSE 0 END)::numeric AS nguyen_gia_giam,
                   t.so_hm AS hao_mon_ps, t.nguyen_gia_tl, t.gia_tri_con_lai_tl,
                   (t.nguyen_gia_tl - t.gia_tri_con_lai_tl)::numeric AS hm_lk_tl, t.tl_hm, t.ten_ly_do_tl
              FROM pg_temp.tmp_sots3tong t
              LEFT JOIN public.dmpb p ON p.ma_dv2 = t.ma_dv2 AND p.ma_hieu = t.ma_pb
            UNION ALL
            SELECT t.stt, d.loai_bien_dong, d.ma_dv2, d.id_ts, d.loai_ts, t.phan_loai, t.ma_loai_tai_san, t.ma_tai_san,
                   t.ten_tai_san, t.nam_sx, t.nam_sd, t.thong_so_kt, t.ma_tai_san,
                   p.ten_hieu::varchar, d.so_ct, d.ngay_bien_dong, d.ngay_bien_dong, d.id0,
                   d.dien_giai, CASE WHEN d.loai_bien_dong = 2 THEN d.khoi_luong END,
                   CASE WHEN d.loai_bien_dong = 2 THEN d.nguyen_gia END,
                   CASE WHEN d.loai_bien_dong IN (2, 3) THEN d.gia_tri_con_lai END, NULL,
                   CASE WHEN d.loai_bien_dong = 3 THEN d.khoi_luong END,
                   CASE WHEN d.loai_bien_dong = 3 THEN d.nguyen_gia END,
                   NULL, NULL, NULL, NULL, t.tl_hm, d.ten_ly_do
              FROM pg_temp.tmp_sots3bd d
              JOIN pg_temp.tmp_sots3tong t ON t.stt = d.stt
              LEFT JOIN public.dmpb p ON p.ma_dv2 = d.ma_dv2 AND p.ma_hieu = coalesce(nullif(btrim(d.ma_pb), ''), t.ma_pb)) u
         ORDER BY u.stt, u.ngay_bien_dong NULLS FIRST, u.id0 NULLS FIRST;
        RETURN n;
    END IF;

    -- Consolidated: the asset's department on all its rows, its wear rate on its own row only,
    -- a change row's amounts in *_bd.
    CREATE TEMP TABLE tmp_sots3 ON COMMIT DROP AS
    WITH a AS (
        SELECT t.*, p.ten_hieu::varchar AS ten_pb
          FROM pg_temp.tmp_sots3tong t
          LEFT JOIN public.dmpb p ON p.ma_dv2 = t.ma_dv2 AND p.ma_hieu = t.ma_pb)
    SELECT u.loai_bd, u.ma_dv2, u.id_ts, u.loai_ts, u.phan_loai, u.ma_loai_tai_san, u.ma_tai_san, u.ten_tai_san,
           u.nam_sx, u.nam_sd, u.thong_so_kt, u.sohieu_ts, u.ten_pb, u.so_ct, u.ngay_ct, u.dien_giai, u.id0,
           u.so_khoi_luong, u.nguyen_gia, u.gia_tri_con_lai, u.hm_lk0, u.so_khoi_luong_giam, u.nguyen_gia_giam,
           u.hao_mon_ps, u.nguyen_gia_tl, u.gia_tri_con_lai_tl, u.hm_lk_tl, u.tl_hm, u.ten_ly_do_tl,
           u.khoi_luong_bd, u.nguyen_gia_bd, u.gia_tri_con_lai_bd
      FROM (
        SELECT a.stt, 0 AS loai_bd, a.ma_dv2::varchar AS ma_dv2, a.id_ts, a.loai_ts, a.phan_loai,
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
        SELECT a.stt, d.loai_bien_dong, a.ma_dv2, a.id_ts, a.loai_ts, a.phan_loai, a.ma_loai_tai_san, a.ma_tai_san,
               a.ten_tai_san, a.nam_sx, a.nam_sd, a.thong_so_kt, a.ma_tai_san, a.ten_pb, d.so_ct, d.ngay_bien_dong,
               d.dien_giai, d.id0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
               d.ten_ly_do, d.khoi_luong, d.nguyen_gia, d.gia_tri_con_lai
          FROM pg_temp.tmp_sots3bd d
          JOIN a ON a.stt = d.stt) u
     ORDER BY u.stt, u.loai_bd > 0, u.ngay_ct, u.id0;
    -- The consolidated book hands over tmp_sots3 alone.
    DROP TABLE pg_temp.tmp_sots3tong, pg_temp.tmp_sots3bd;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION orv_asset_book(varchar[], integer, varchar, varchar, varchar, integer, varchar, boolean) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_asset_book(varchar[], integer, varchar, varchar, varchar, integer, varchar, boolean) TO PUBLIC, orvakez_app;
