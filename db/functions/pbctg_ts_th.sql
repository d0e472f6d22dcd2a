-- requires: orv_increase_decrease orv_report_units orv_account_rollup
-- The consolidated fixed-asset book of year PNAM for unit PMA_DV2 with every unit below it, or
-- the one unit PMA_DVCD of that subtree (orv_report_units): the increases and decreases of
-- orv_increase_decrease over that unit set, as rows that carry each figure once per asset:
--   LOAI_SL 2, LOAI_BD 0  the asset: the opening (*0) and the wear of the year (HAO_MON_PS);
--   LOAI_SL 2, LOAI_BD 1  its card dated in the year: the card's increase;
--   LOAI_SL 2, LOAI_BD 2 / 3  each value increase / decrease of the year up to the disposal;
--   LOAI_SL 2, LOAI_BD 5  its disposal in the year: the asset's state at it;
--   LOAI_SL 1             an account of orv_account_rollup (MA_LTS, TEN_LTS, BAC, CHITIET)
--                         down to level PBAC (NULL: every level), with the sums of its assets.
-- Every row of one asset carries the same descriptive columns (unit, kind, class, type, code,
-- name, years); a change row its own voucher (SO_CT, NGAY_CT, DIEN_GIAI). Summed over its rows
-- an asset has the figures of its row in tmp_bctg8, so the year end is *0 + *_TANG - *_GIAM
-- (the residual also less HAO_MON_PS). Filters (NULL or blank: none): the type code by prefix,
-- the managing and using unit at the year end, the card's MA_CLK. Runs as the caller.
CREATE OR REPLACE FUNCTION pbctg_ts_th(pnam integer, pma_lts varchar, pma_pb varchar, pma_dv2 varchar, pbac integer,
                                       pma_dvsd varchar, pma_clk varchar, pma_dvcd varchar)
RETURNS TABLE (loai_sl integer, loai_bd integer, ma_dv2 varchar, loai_ts integer, phan_loai integer, id_ts bigint,
               ma_loai_tai_san varchar, sohieu_ts varchar, ma_tai_san varchar, ten_tai_san varchar, nam_sx integer,
               nam_sd integer, so_ct varchar, ngay_ct date, dien_giai varchar, ma_lts varchar, ten_lts varchar,
               bac integer, chitiet integer, so_khoi_luong0 numeric, nguyen_gia0 numeric, gia_tri_con_lai0 numeric,
               so_khoi_luong_tang numeric, nguyen_gia_tang numeric, gia_tri_con_lai_tang numeric,
               so_khoi_luong_giam numeric, nguyen_gia_giam numeric, gia_tri_con_lai_giam numeric, hao_mon_ps numeric)
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
#variable_conflict use_column
DECLARE
    d1 date;
    d2 date;
    f_clk varchar := nullif(btrim(pma_clk), '');
    figures text[] := ARRAY['so_khoi_luong0', 'nguyen_gia0', 'gia_tri_con_lai0',
                            'so_khoi_luong_tang', 'nguyen_gia_tang', 'gia_tri_con_lai_tang',
                            'so_khoi_luong_giam', 'nguyen_gia_giam', 'gia_tri_con_lai_giam',
                            'so_khoi_luong2', 'nguyen_gia2', 'gia_tri_con_lai2', 'so_hm'];
BEGIN
    IF pnam IS NULL THEN
        RAISE EXCEPTION 'pbctg_ts_th: no year';
    END IF;
    d1 := make_date(pnam, 1, 1);
    d2 := make_date(pnam, 12, 31);
    PERFORM public.orv_increase_decrease(public.orv_report_units(pma_dv2, pma_dvcd), d1, d2, NULL, NULL, pma_pb,
                                         pma_dvsd, NULL, NULL, NULL, pma_lts, pbac, NULL, NULL, NULL, 0);
    IF f_clk IS NOT NULL THEN
        DELETE FROM pg_temp.tmp_bctg8 r
         WHERE NOT EXISTS (SELECT 1 FROM public.ts_all t
                            WHERE t.ma_dv2 = r.ma_dv2 AND t.loai_ts = r.loai_ts AND t.id_ts = r.id_ts
                              AND t.ma_clk = f_clk);
    END IF;
    PERFORM public.orv_account_rollup('tmp_bctg8', 'tmp_bctg82', figures, NULL);

    RETURN QUERY
    SELECT u.* FROM (
    WITH a AS (SELECT * FROM pg_temp.tmp_bctg8),
    ch AS (     -- the value changes that tmp_bctg8 counts, each on its own
        SELECT a.ma_dv2, a.loai_ts, a.id_ts, b.id0, b.loai_bien_dong, b.so_ct, b.ngay_bien_dong, b.dien_giai,
               b.khoi_luong, b.nguyen_gia
          FROM a
          JOIN public.bd_all b ON b.ma_dv2 = a.ma_dv2 AND b.loai_ts = a.loai_ts AND b.id_ts = a.id_ts
         WHERE b.loai_bien_dong IN (2, 3) AND b.ngay_bien_dong BETWEEN d1 AND d2
           AND (a.ngay_giam IS NULL OR b.ngay_bien_dong <= a.ngay_giam)),
    moved AS (
        SELECT c.ma_dv2, c.loai_ts, c.id_ts,
               coalesce(sum(c.khoi_luong) FILTER (WHERE c.loai_bien_dong = 2), 0) AS kl_tang,
               coalesce(sum(c.nguyen_gia) FILTER (WHERE c.loai_bien_dong = 2), 0) AS ng_tang,
               coalesce(sum(c.khoi_luong) FILTER (WHERE c.loai_bien_dong = 3), 0) AS kl_giam,
               coalesce(sum(c.nguyen_gia) FILTER (WHERE c.loai_bien_dong = 3), 0) AS ng_giam
          FROM ch c GROUP BY c.ma_dv2, c.loai_ts, c.id_ts),
    lines AS (
        -- The asset: its opening and the wear of the year.
        SELECT 0 AS kind, a.so_ct, a.ngay_ct, NULL::varchar AS dien_giai, 0::bigint AS id0, a.ma_dv2, a.loai_ts,
               a.id_ts, a.so_khoi_luong0 AS kl0, a.nguyen_gia0 AS ng0, a.gia_tri_con_lai0 AS cl0,
               0::numeric AS kl_t, 0::numeric AS ng_t, 0::numeric AS cl_t, 0::numeric AS kl_g, 0::numeric AS ng_g,
               0::numeric AS cl_g, a.so_hm AS hm
          FROM a
        UNION ALL
        -- The card dated in the year: the increase that no change row gives.
        SELECT 1, a.so_ct, a.ngay_ct, NULL, 0, a.ma_dv2, a.loai_ts, a.id_ts, 0, 0, 0,
               a.so_khoi_luong_tang - coalesce(m.kl_tang, 0), a.nguyen_gia_tang - coalesce(m.ng_tang, 0),
               a.gia_tri_con_lai_tang - coalesce(m.ng_tang, 0), 0, 0, 0, 0
          FROM a
          LEFT JOIN moved m ON m.ma_dv2 = a.ma_dv2 AND m.loai_ts = a.loai_ts AND m.id_ts = a.id_ts
         WHERE a.ngay_ct BETWEEN d1 AND d2
        UNION ALL
        -- Each value change: its cost moves the residual too.
        SELECT c.loai_bien_dong, c.so_ct::varchar, c.ngay_bien_dong, c.dien_giai::varchar, c.id0, c.ma_dv2,
               c.loai_ts, c.id_ts, 0, 0, 0,
               CASE WHEN c.loai_bien_dong = 2 THEN c.khoi_luong ELSE 0 END,
               CASE WHEN c.loai_bien_dong = 2 THEN c.nguyen_gia ELSE 0 END,
               CASE WHEN c.loai_bien_dong = 2 THEN c.nguyen_gia ELSE 0 END,
               CASE WHEN c.loai_bien_dong = 3 THEN c.khoi_luong ELSE 0 END,
               CASE WHEN c.loai_bien_dong = 3 THEN c.nguyen_gia ELSE 0 END,
               CASE WHEN c.loai_bien_dong = 3 THEN c.nguyen_gia ELSE 0 END, 0
          FROM ch c
        UNION ALL
        -- The disposal of the year: the asset's state at it.
        SELECT 5, d.so_ct::varchar, a.ngay_giam, d.dien_giai::varchar, coalesce(d.id0, 0), a.ma_dv2, a.loai_ts,
               a.id_ts, 0, 0, 0, 0, 0, 0,
               a.so_khoi_luong_giam - coalesce(m.kl_giam, 0), a.nguyen_gia_giam - coalesce(m.ng_giam, 0),
               a.gia_tri_con_lai_giam - coalesce(m.ng_giam, 0), 0
          FROM a
          LEFT JOIN moved m ON m.ma_dv2 = a.ma_dv2 AND m.loai_ts = a.loai_ts AND m.id_ts = a.id_ts
          LEFT JOIN LATERAL (SELECT b.id0, b.so_ct, b.dien_giai FROM public.bd_all b
                              WHERE b.ma_dv2 = a.ma_dv2 AND b.loai_ts = a.loai_ts AND b.id_ts = a.id_ts
                                AND b.loai_bien_dong = 5 AND b.ngay_bien_dong = a.ngay_giam
                              ORDER BY b.id0 LIMIT 1) d ON true
         WHERE a.ngay_giam IS NOT NULL)
    SELECT 2 AS loai_sl, r.kind AS loai_bd, a.ma_dv2::varchar AS ma_dv2, a.loai_ts, a.phan_loai, a.id_ts,
           a.ma_loai_tai_san::varchar AS ma_loai_tai_san, a.ma_tai_san::varchar AS sohieu_ts,
           a.ma_tai_san::varchar AS ma_tai_san, a.ten_tai_san::varchar AS ten_tai_san, a.nam_sx, a.nam_sd,
           r.so_ct::varchar AS so_ct, r.ngay_ct, r.dien_giai::varchar AS dien_giai, a.ma_lts::varchar AS ma_lts,
           NULL::varchar AS ten_lts, NULL::integer AS bac, NULL::integer AS chitiet,
           r.kl0::numeric AS so_khoi_luong0, r.ng0::numeric AS nguyen_gia0, r.cl0::numeric AS gia_tri_con_lai0,
           r.kl_t::numeric AS so_khoi_luong_tang, r.ng_t::numeric AS nguyen_gia_tang,
           r.cl_t::numeric AS gia_tri_con_lai_tang, r.kl_g::numeric AS so_khoi_luong_giam,
           r.ng_g::numeric AS nguyen_gia_giam, r.cl_g::numeric AS gia_tri_con_lai_giam, r.hm::numeric AS hao_mon_ps
      FROM lines r
      JOIN a ON a.ma_dv2 = r.ma_dv2 AND a.loai_ts = r.loai_ts AND a.id_ts = r.id_ts
    UNION ALL
    SELECT 1, 0, NULL, NULL, t.phan_loai, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
           t.ma_lts::varchar, t.ten_lts::varchar, t.bac, t.chitiet, t.so_khoi_luong0, t.nguyen_gia0,
           t.gia_tri_con_lai0, t.so_khoi_luong_tang, t.nguyen_gia_tang, t.gia_tri_con_lai_tang,
           t.so_khoi_luong_giam, t.nguyen_gia_giam, t.gia_tri_con_lai_giam, t.so_hm
      FROM pg_temp.tmp_bctg82 t
     WHERE pbac IS NULL OR t.bac <= pbac) u
    -- Assets before accounts; an asset's row before its changes, these by date.
    ORDER BY u.loai_sl DESC, u.phan_loai, u.ma_loai_tai_san, u.ma_tai_san, u.ma_dv2, u.id_ts, u.loai_bd > 0,
             u.ngay_ct, u.loai_bd, u.ma_lts;
END $$;

REVOKE ALL ON FUNCTION pbctg_ts_th(integer, varchar, varchar, varchar, integer, varchar, varchar, varchar)
    FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pbctg_ts_th(integer, varchar, varchar, varchar, integer, varchar, varchar, varchar)
    TO PUBLIC, orvakez_app;
