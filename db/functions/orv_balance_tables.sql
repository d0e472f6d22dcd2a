-- requires: orv_asset_ledger orv_cost_matches orv_group_rollup
-- The balance of the assets of the units PUNITS on PNGAY2, for every report function that
-- fills tmp_b1a80 and tmp_b1a81 (pv_du_ts_all2 and its siblings call it with their own unit
-- set and filters). A pooled connection keeps its read-back statements prepared, so both
-- tables must come back with the same columns whoever fills them: a column one report needs
-- is added here, never in a caller.
--
-- tmp_b1a80, one row per asset in the order class, type code, asset code (the readers of the
-- table ask for no order; it is filled by one statement and never updated): the state of
-- orv_asset_state (orv_asset_ledger, with the year's figures) on or before PNGAY2 (the wear of the years to its year, the depreciation of
-- the months to its month; disposed assets dropped) and
--   so_luong 1; khoi_luong; so_khoi_luong the volume of land and houses, else the quantity;
--   nam_sd the year put into use; thong_so_kt2 the technical data with the number plate,
--   frame, engine and serial numbers, one a line;
--   so_hm the year's wear plus the depreciation of its months to PNGAY2 (so_kh that part),
--   hao_mon_ps the same, hm_lk cost less residual value; so_hm_ns .. so_hm_khac so_hm split
--   by the ten cost parts, rounded to đồng, the remainder on the largest part (on a tie the
--   first in the order of PARTS below), so that they add up to so_hm;
--   tl_hm the year's wear rate of the asset, else the year's rate of its type, else the type's;
--   tk_hm the wear account, 2142 when the type's account begins 213, else 2141;
--   qlnn, hdsn_kd, hdsn_kkd, hdsn_chothue, hdsn_ldlk, hdkhac 1 for the state of use 1 to 6;
--   nhan_hieu, chuc_danh_id, nguon_goc a vehicle's brand, user title and origin, nuoc_sx a
--   vehicle's or other asset's country of make (the card's); ten_ly_do the card reason's name;
--   nguyen_gia_tl, gia_tri_con_lai_tl the cost and residual value of an asset disposed of in
--   the year (as in nguyen_gia, gia_tri_con_lai), ten_ly_do_tl the disposal reason's name;
--   NULL for the others.
-- PYEAR_REGISTER: the year's register of PNGAY2's year instead of the balance: every asset held
-- on 1 January or entering in the year, one disposed of in the year with its state at the
-- disposal.
-- tmp_b1a81: orv_group_rollup of tmp_b1a80 down to level PBAC (NULL: every level) when
-- PTINH_TONG is 1; with the same columns and no row otherwise.
--
-- Filters on the as-of values, NULL meaning none: PMA_LTS is a prefix of the type code;
-- PLOC_TIEN compares the cost (orv_cost_matches), 0 = PTIEN1, 1 >= PTIEN1, 2 <= PTIEN1, 3 and -1 between PTIEN1
-- and PTIEN2 (ends in), 4 or NULL none, a NULL bound open; PO_TO a vehicle's O_TO, PLOAI_TS_KHAC
-- an other asset's type (ts_khac.loai_ts); every other filter is equality.
-- Runs under the caller's rights; every value is bound. Returns the number of assets.
CREATE OR REPLACE FUNCTION orv_balance_tables(punits varchar[], pngay2 date,
        pphan_loai integer DEFAULT NULL, ploai_ts integer DEFAULT NULL,
        pma_pb varchar DEFAULT NULL, pma_dvsd varchar DEFAULT NULL, pma_ll varchar DEFAULT NULL,
        pma_dt1 varchar DEFAULT NULL, pma_dt2 varchar DEFAULT NULL, pma_lts varchar DEFAULT NULL,
        pma_ts varchar DEFAULT NULL, pten_ts varchar DEFAULT NULL, pso_seri varchar DEFAULT NULL,
        pso_khung varchar DEFAULT NULL, pso_may varchar DEFAULT NULL, pbien_kiem_soat varchar DEFAULT NULL,
        pthong_so_kt varchar DEFAULT NULL, pbac integer DEFAULT NULL, ploc_tien integer DEFAULT NULL,
        ptien1 numeric DEFAULT NULL, ptien2 numeric DEFAULT NULL, ptinh_tong integer DEFAULT 1,
        po_to integer DEFAULT NULL, ploai_ts_khac integer DEFAULT NULL,
        pyear_register boolean DEFAULT false) RETURNS bigint
-- The per-asset sums and the ordered rows of a whole tree stay in memory, and the joins are
-- hashed whatever the estimates (see orv_increase_decrease).
LANGUAGE plpgsql SET search_path = public, pg_temp SET work_mem = '256MB' SET enable_mergejoin = off AS $$
DECLARE
    -- The cost parts in the order that settles a tie of the wear split.
    parts constant text[] := ARRAY['ns', 'nsdp', 'vien_tro', 'plp', 'qpl', 'qptsn', 'bhxh', 'bhyt', 'sxkd', 'khac'];
    sums constant text[] := ARRAY['so_luong', 'khoi_luong', 'so_khoi_luong', 'nguyen_gia',
        'nguyen_gia_ns', 'nguyen_gia_nsdp', 'nguyen_gia_vien_tro', 'nguyen_gia_plp', 'nguyen_gia_qpl',
        'nguyen_gia_qptsn', 'nguyen_gia_bhxh', 'nguyen_gia_bhyt', 'nguyen_gia_sxkd', 'nguyen_gia_khac',
        'gia_tri_con_lai', 'so_hm', 'so_kh',
        'so_hm_ns', 'so_hm_nsdp', 'so_hm_vien_tro', 'so_hm_plp', 'so_hm_qpl',
        'so_hm_qptsn', 'so_hm_bhxh', 'so_hm_bhyt', 'so_hm_sxkd', 'so_hm_khac',
        'hao_mon_ps', 'hm_lk', 'qlnn', 'hdsn_kd', 'hdsn_kkd', 'hdsn_chothue', 'hdsn_ldlk', 'hdkhac'];
    yr constant integer := extract(year FROM pngay2)::integer;
    mon constant integer := extract(month FROM pngay2)::integer;
    parts_in text;   -- the cost parts as one array
    part_sum text;   -- their sum, NULL when 0
    part_max text;   -- the largest of them
    shares text;     -- each part's rounded share of the wear
    largest text;    -- the number of the first part of the largest cost
    splits text;     -- each part's share with the remainder where it belongs
    split_cols text;
    n bigint;
BEGIN
    SELECT 'ARRAY[' || string_agg('s.nguyen_gia_' || p, ', ') || ']',
           'nullif(' || string_agg(format('c.p[%s]', i), ' + ') || ', 0)',
           'greatest(' || string_agg(format('c.p[%s]', i), ', ') || ')',
           string_agg(format('coalesce(round(d.wear * d.p[%2$s] / d.total), 0) AS r_%1$s', p, i), ', '),
           'CASE ' || string_agg(format('WHEN d.p[%1$s] = d.mx THEN %1$s', i), ' ') || ' END',
           string_agg(format('e.r_%1$s + CASE WHEN e.largest = %2$s THEN e.wear - (%3$s) ELSE 0 END AS so_hm_%1$s',
                             p, i, (SELECT string_agg('e.r_' || q, ' + ') FROM unnest(parts) q)), ', '),
           string_agg('v.so_hm_' || p, ', ')
      INTO parts_in, part_sum, part_max, shares, largest, splits, split_cols
      FROM unnest(parts) WITH ORDINALITY AS u(p, i);

    IF to_regclass('pg_temp.tmp_b1a80') IS NOT NULL THEN
        DROP TABLE pg_temp.tmp_b1a80;
    END IF;
    EXECUTE format($q$
        CREATE TEMP TABLE tmp_b1a80 ON COMMIT DROP AS
        WITH s AS (
            -- The year's wear, rate and depreciation come with the state, from its one reading
            -- of the wear and depreciation rows.
            SELECT s.*,
                   s.so_hm_nam AS hm_year, s.so_kh_nam AS kh_year,
                   coalesce(s.tl_hm_nam, r.tl_hm, l.tl_hm) AS rate, l.tk_kt,
                   o.nhan_hieu, coalesce(o.nuoc_sx, kc.nuoc_sx) AS nuoc_sx, o.chuc_danh_id, o.nguon_goc,
                   d.ten_hieu AS ten_ly_do, dg.ten_hieu AS ten_ly_do_tl
              FROM public.orv_asset_ledger($3, $4, true, NULL, $1, NULL, $1 * 12 + $2, $5, NULL, $25, NULL, $1, $2) s
              LEFT JOIN public.ts_oto o ON s.loai_ts = 3 AND o.ma_dv2 = s.ma_dv2 AND o.id = s.id_ts
              LEFT JOIN public.ts_khac kc ON s.loai_ts = 4 AND kc.ma_dv2 = s.ma_dv2 AND kc.id = s.id_ts
              LEFT JOIN public.dmld d ON d.ma_hieu = s.ma_ly_do
              LEFT JOIN public.dmld dg ON dg.ma_hieu = s.ly_do_giam
              LEFT JOIN public.dmlts l ON l.phan_loai = s.phan_loai AND l.ma_hieu = s.ma_loai_tai_san
              LEFT JOIN public.tlhm r ON r.nam = $1 AND r.phan_loai = s.phan_loai AND r.ma_hieu = s.ma_loai_tai_san
             -- The register drops what went in an earlier year (folded away for the balance).
             WHERE (NOT $25 OR coalesce(s.ngay_giam, DATE 'infinity') >= make_date($1, 1, 1))
               AND ($6 IS NULL OR s.phan_loai = $6)
               AND ($7 IS NULL OR s.ma_pb = $7)
               AND ($8 IS NULL OR s.ma_dvsd = $8)
               AND ($9 IS NULL OR s.ma_ll = $9)
               AND ($10 IS NULL OR s.ma_dt1 = $10)
               AND ($11 IS NULL OR s.ma_dt2 = $11)
               AND ($12 IS NULL OR left(s.ma_loai_tai_san, length($12)) = $12)
               AND ($13 IS NULL OR s.ma_tai_san = $13)
               AND ($14 IS NULL OR s.ten_tai_san = $14)
               AND ($15 IS NULL OR s.so_seri = $15)
               AND ($16 IS NULL OR s.so_khung = $16)
               AND ($17 IS NULL OR s.so_may = $17)
               AND ($18 IS NULL OR s.bien_kiem_soat = $18)
               AND ($19 IS NULL OR s.thong_so_kt = $19)
               AND ($20 IS NULL OR s.o_to = $20)
               AND ($24 IS NULL OR s.loai_ts_khac = $24)
               AND public.orv_cost_matches(s.nguyen_gia, $21, $22, $23)),
        v AS (
            -- The wear split, each level once a row (OFFSET 0): inlined, the levels above
            -- would repeat the expressions of those below many times over.
            SELECT s.*, x.*
              FROM s CROSS JOIN LATERAL (
                   SELECT e.wear, %6$s
                     FROM (SELECT d.wear, %4$s, %5$s AS largest
                             FROM (SELECT c.wear, c.p, %2$s AS total, %3$s AS mx
                                     FROM (SELECT s.hm_year + s.kh_year AS wear, %1$s AS p OFFSET 0) c
                                   OFFSET 0) d
                           OFFSET 0) e) x)
        SELECT v.ma_dv2, v.loai_ts, v.id_ts, v.phan_loai, v.loai_sl, v.so_ct, v.ngay_ct, v.dien_giai,
               v.ma_loai_tai_san, v.ma_tai_san, v.ten_tai_san, v.ma_ts0, v.ma_clk, v.ma_ly_do, v.nam_sx,
               v.thoi_gian_su_dung, v.o_to, v.loai_ts_khac, v.dia_chi, v.tinh_khau_hao, v.ngung_hm,
               v.ma_pb, v.id_pb, v.ma_dvsd, v.hien_trang_su_dung, v.thong_so_kt, v.bien_kiem_soat,
               v.so_khung, v.so_may, v.so_seri, v.so_cho_ngoi, v.dungtich_xilanh, v.cong_suat,
               v.vat_lieu_than_vo, v.ma_ll, v.ma_dt1, v.ma_dt2,
               extract(year FROM v.thoi_gian_su_dung)::integer AS nam_sd,
               (coalesce(v.thong_so_kt || E'\n', '')
                || coalesce('Biển kiểm soát: ' || nullif(btrim(v.bien_kiem_soat), '') || E'\n', '')
                || coalesce('Số khung: ' || nullif(btrim(v.so_khung), '') || E'\n', '')
                || coalesce('Số máy: ' || nullif(btrim(v.so_may), '') || E'\n', '')
                || coalesce('Số seri: ' || nullif(btrim(v.so_seri), '') || E'\n', ''))::varchar AS thong_so_kt2,
               1::numeric(18, 0) AS so_luong,
               v.khoi_luong::numeric(18, 3) AS khoi_luong,
               (CASE WHEN v.loai_ts < 3 THEN v.khoi_luong ELSE 1 END)::numeric(18, 3) AS so_khoi_luong,
               v.nguyen_gia, v.nguyen_gia_ns, v.nguyen_gia_nsdp, v.nguyen_gia_vien_tro, v.nguyen_gia_plp,
               v.nguyen_gia_qpl, v.nguyen_gia_qptsn, v.nguyen_gia_bhxh, v.nguyen_gia_bhyt, v.nguyen_gia_sxkd,
               v.nguyen_gia_khac,
               v.kh_nguyen_gia, v.kh_nguyen_gia_ns, v.kh_nguyen_gia_nsdp, v.kh_nguyen_gia_vien_tro,
               v.kh_nguyen_gia_plp, v.kh_nguyen_gia_qpl, v.kh_nguyen_gia_qptsn, v.kh_nguyen_gia_bhxh,
               v.kh_nguyen_gia_bhyt, v.kh_nguyen_gia_sxkd, v.kh_nguyen_gia_khac,
               v.gia_tri_con_lai, v.kh_gia_tri_con_lai,
               v.wear::numeric AS so_hm, v.kh_year::numeric AS so_kh, %7$s,
               v.wear::numeric AS hao_mon_ps, (v.nguyen_gia - v.gia_tri_con_lai)::numeric AS hm_lk,
               v.rate::numeric AS tl_hm,
               (CASE WHEN left(v.tk_kt, 3) = '213' THEN '2142' ELSE '2141' END)::varchar AS tk_hm,
               (v.hien_trang_su_dung IS NOT DISTINCT FROM 1)::integer::numeric AS qlnn,
               (v.hien_trang_su_dung IS NOT DISTINCT FROM 2)::integer::numeric AS hdsn_kd,
               (v.hien_trang_su_dung IS NOT DISTINCT FROM 3)::integer::numeric AS hdsn_kkd,
               (v.hien_trang_su_dung IS NOT DISTINCT FROM 4)::integer::numeric AS hdsn_chothue,
               (v.hien_trang_su_dung IS NOT DISTINCT FROM 5)::integer::numeric AS hdsn_ldlk,
               (v.hien_trang_su_dung IS NOT DISTINCT FROM 6)::integer::numeric AS hdkhac,
               v.ngay_giam, v.ly_do_giam,
               v.nhan_hieu::varchar AS nhan_hieu, v.nuoc_sx::varchar AS nuoc_sx, v.chuc_danh_id::varchar AS chuc_danh_id,
               v.nguon_goc::varchar AS nguon_goc, v.ten_ly_do::varchar AS ten_ly_do,
               (CASE WHEN v.ngay_giam IS NOT NULL THEN v.nguyen_gia END)::numeric AS nguyen_gia_tl,
               (CASE WHEN v.ngay_giam IS NOT NULL THEN v.gia_tri_con_lai END)::numeric AS gia_tri_con_lai_tl,
               (CASE WHEN v.ngay_giam IS NOT NULL THEN v.ten_ly_do_tl END)::varchar AS ten_ly_do_tl
          FROM v
         ORDER BY v.phan_loai, v.ma_loai_tai_san, v.ma_tai_san, v.id_ts
    $q$, parts_in, part_sum, part_max, shares, largest, splits, split_cols)
    USING yr, mon, punits, pngay2, ploai_ts, pphan_loai, pma_pb, pma_dvsd, pma_ll, pma_dt1, pma_dt2, pma_lts,
          pma_ts, pten_ts, pso_seri, pso_khung, pso_may, pbien_kiem_soat, pthong_so_kt, po_to,
          ploc_tien, ptien1, ptien2, ploai_ts_khac, coalesce(pyear_register, false);
    GET DIAGNOSTICS n = ROW_COUNT;

    -- Without totals the class -1, which no asset has: the same columns, no row.
    PERFORM public.orv_group_rollup('tmp_b1a80', 'tmp_b1a81', coalesce(pbac, 2147483647), sums, NULL,
                                    CASE WHEN ptinh_tong = 1 THEN pphan_loai ELSE -1 END);
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION orv_balance_tables(varchar[], date, integer, integer, varchar, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer, integer, integer, boolean) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_balance_tables(varchar[], date, integer, integer, varchar, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer, integer, integer, boolean) TO PUBLIC, orvakez_app;
