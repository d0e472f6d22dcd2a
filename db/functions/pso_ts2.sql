-- requires: orv_balance_tables bd_all
-- The asset book of year PNAM for unit PMA_DV2 (the unit itself): the year's register of the
-- balance body with its filters (PMA_LTS a prefix of the type code, PMA_PB the department,
-- PMA_DVSD the using unit, PPHAN_LOAI the class; NULL none) into three temporary tables of
-- the calling transaction (replaced by a second call, dropped at commit):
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
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    n bigint;
    t text;
BEGIN
    n := public.orv_balance_tables(ARRAY[pma_dv2]::varchar[], make_date(pnam, 12, 31), pphan_loai,
                                   pma_pb => pma_pb, pma_dvsd => pma_dvsd, pma_lts => pma_lts, ptinh_tong => 0,
                                   pyear_register => true);
    FOR t IN SELECT unnest(ARRAY['tmp_sots3tong', 'tmp_sots3bd', 'tmp_sots3']) LOOP
        IF to_regclass('pg_temp.' || t) IS NOT NULL THEN
            EXECUTE format('DROP TABLE pg_temp.%I', t);
        END IF;
    END LOOP;

    CREATE TEMP TABLE tmp_sots3tong ON COMMIT DROP AS
    SELECT row_number() OVER (ORDER BY b.phan_loai, b.ma_loai_tai_san, b.ma_tai_san, b.id_ts)::integer AS stt,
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
     WHERE d.ma_dv2 = pma_dv2
       AND d.ngay_bien_dong BETWEEN make_date(pnam, 1, 1) AND least(make_date(pnam, 12, 31), t.ngay_giam)
     ORDER BY t.stt, d.ngay_bien_dong, d.id0;

    -- A change row carries its own amounts: an increase under the asset's columns, a decrease
    -- under the *_giam ones.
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
END $$;

REVOKE ALL ON FUNCTION pso_ts2(integer, varchar, varchar, varchar, varchar, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pso_ts2(integer, varchar, varchar, varchar, varchar, integer) TO PUBLIC, orvakez_app;
