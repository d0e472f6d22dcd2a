-- requires: orv_asset_state orv_group_rollup orv_account_rollup
-- The increases and decreases of the period PNGAY1..PNGAY2 for the assets of the units PUNITS,
-- into three temporary tables of the calling transaction (replaced by a second call, dropped
-- at commit), always all three and always with the same columns:
--   tmp_bctg8   one row per asset held on PNGAY1 or whose card is dated in the period, in
--               class, type and asset-code order: the card's so_ct, ngay_ct, ma_lts (its type
--               code, also as ma_loai_tai_san), tk_kt (its type's account), the technical data
--               thong_so_kt as the filters read it and the figures;
--   tmp_bctg81  the rows summed over the asset groups down to level PBAC (orv_group_rollup),
--               (NULL: every level), only when PTINH_TONG = 1, else empty;
--   tmp_bctg82  the rows summed over the accounts (orv_account_rollup), only when
--               PTINH_TONG = 1, else empty.
-- Figures, each row: *0 the state strictly before PNGAY1 with the wear of the earlier years
-- and months; *2 the state on PNGAY2 with the wear to its year and month (none for an asset
-- disposed by then); so_hm the wear and depreciation between the two; *_tang a card dated in
-- the period (its card values) and the value increases of the period; *_giam the value
-- decreases and a disposal of the period, the disposal at the asset's state at it. A change
-- dated after the asset's disposal counts nowhere, a transfer neither way. The quantity is the
-- area of land and houses and 1 for any other asset, moved by a change's khoi_luong; the
-- residual moves by a change's cost. So every row holds *2 = *0 + *_tang - *_giam for quantity
-- and cost, and gia_tri_con_lai2 = gia_tri_con_lai0 + gia_tri_con_lai_tang
-- - gia_tri_con_lai_giam - so_hm.
-- Filters (NULL or blank: none) compare the asset's values at the period end, or at its
-- disposal when disposed in the period: class, type group (dmlts.loai_ts), managing unit,
-- using unit, force, tracked objects, type code by prefix (PMA_LTS), and the cost by
-- PLOC_TIEN 0 "=", 1 ">=", 2 "<=", 3 between PTIEN1 and PTIEN2 (any other value: none).
-- Runs under the caller's rights: the unit rules of the tables apply. Returns the asset rows.
CREATE OR REPLACE FUNCTION orv_increase_decrease(punits varchar[], pngay1 date, pngay2 date, pphan_loai integer,
                                                 ploai_ts integer, pma_pb varchar, pma_dvsd varchar, pma_ll varchar,
                                                 pma_dt1 varchar, pma_dt2 varchar, pma_lts varchar, pbac integer,
                                                 ploc_tien integer, ptien1 bigint, ptien2 bigint, ptinh_tong integer)
RETURNS integer
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    y1 integer := extract(year FROM pngay1)::integer;
    m1 integer := (extract(year FROM pngay1) * 12 + extract(month FROM pngay1))::integer;
    y2 integer := extract(year FROM pngay2)::integer;
    m2 integer := (extract(year FROM pngay2) * 12 + extract(month FROM pngay2))::integer;
    f_pb varchar := nullif(btrim(pma_pb), '');
    f_dvsd varchar := nullif(btrim(pma_dvsd), '');
    f_ll varchar := nullif(btrim(pma_ll), '');
    f_dt1 varchar := nullif(btrim(pma_dt1), '');
    f_dt2 varchar := nullif(btrim(pma_dt2), '');
    f_lts varchar := nullif(btrim(pma_lts), '');
    figures text[] := ARRAY['so_khoi_luong0', 'nguyen_gia0', 'gia_tri_con_lai0',
                            'so_khoi_luong_tang', 'nguyen_gia_tang', 'gia_tri_con_lai_tang',
                            'so_khoi_luong_giam', 'nguyen_gia_giam', 'gia_tri_con_lai_giam',
                            'so_khoi_luong2', 'nguyen_gia2', 'gia_tri_con_lai2', 'so_hm'];
    n integer;
BEGIN
    IF pngay1 IS NULL OR pngay2 IS NULL THEN
        RAISE EXCEPTION 'orv_increase_decrease: the period needs both dates';
    END IF;
    IF to_regclass('pg_temp.tmp_bctg8') IS NOT NULL THEN
        DROP TABLE pg_temp.tmp_bctg8;
    END IF;
    CREATE TEMP TABLE tmp_bctg8 ON COMMIT DROP AS
    WITH e AS (     -- at the period end, a disposed asset at its disposal
        SELECT s.* FROM public.orv_asset_state(punits, pngay2, true, NULL, y2, NULL, m2, NULL, NULL, true) s
         WHERE s.ngay_giam IS NULL OR s.ngay_giam >= pngay1),
    o AS (          -- held on the first day
        SELECT s.* FROM public.orv_asset_state(punits, pngay1, false, NULL, y1 - 1, NULL, m1 - 1) s),
    kept AS (
        SELECT e.*, l.tk_kt, t.khoi_luong AS card_khoi_luong, t.nguyen_gia AS card_nguyen_gia,
               t.gia_tri_con_lai AS card_gia_tri_con_lai,
               CASE WHEN e.loai_ts >= 3 THEN 1 ELSE 0 END AS unit_count
          FROM e
          JOIN public.ts_all t ON t.ma_dv2 = e.ma_dv2 AND t.loai_ts = e.loai_ts AND t.id_ts = e.id_ts
          LEFT JOIN public.dmlts l ON l.phan_loai = e.phan_loai AND l.ma_hieu = e.ma_loai_tai_san
         WHERE (pphan_loai IS NULL OR e.phan_loai = pphan_loai)
           AND (ploai_ts IS NULL OR l.loai_ts = ploai_ts)
           AND (f_pb IS NULL OR e.ma_pb = f_pb)
           AND (f_dvsd IS NULL OR e.ma_dvsd = f_dvsd)
           AND (f_ll IS NULL OR e.ma_ll = f_ll)
           AND (f_dt1 IS NULL OR e.ma_dt1 = f_dt1)
           AND (f_dt2 IS NULL OR e.ma_dt2 = f_dt2)
           -- A prefix by its length, so '_' and '%' stay text.
           AND (f_lts IS NULL OR left(e.ma_loai_tai_san, length(f_lts)) = f_lts)
           AND CASE ploc_tien WHEN 0 THEN e.nguyen_gia = ptien1
                              WHEN 1 THEN e.nguyen_gia >= ptien1
                              WHEN 2 THEN e.nguyen_gia <= ptien1
                              WHEN 3 THEN e.nguyen_gia BETWEEN ptien1 AND ptien2
                              ELSE true END),
    moves AS (      -- the value changes of the period up to the asset's disposal
        SELECT b.ma_dv2, b.loai_ts, b.id_ts,
               sum(b.khoi_luong) FILTER (WHERE b.loai_bien_dong = 2) AS kl_tang,
               sum(b.nguyen_gia) FILTER (WHERE b.loai_bien_dong = 2) AS ng_tang,
               sum(b.khoi_luong) FILTER (WHERE b.loai_bien_dong = 3) AS kl_giam,
               sum(b.nguyen_gia) FILTER (WHERE b.loai_bien_dong = 3) AS ng_giam
          FROM public.bd_all b
          JOIN kept k ON k.ma_dv2 = b.ma_dv2 AND k.loai_ts = b.loai_ts AND k.id_ts = b.id_ts
         WHERE b.ma_dv2 = ANY (punits) AND b.loai_bien_dong IN (2, 3)
           AND b.ngay_bien_dong BETWEEN pngay1 AND pngay2
           AND (k.ngay_giam IS NULL OR b.ngay_bien_dong <= k.ngay_giam)
         GROUP BY b.ma_dv2, b.loai_ts, b.id_ts),
    r AS (
        SELECT k.*, o.id_ts IS NOT NULL AS held, k.ngay_giam IS NOT NULL AS disposed,
               k.ngay_ct BETWEEN pngay1 AND pngay2 AND o.id_ts IS NULL AS carded,
               o.khoi_luong AS o_khoi_luong, o.nguyen_gia AS o_nguyen_gia, o.gia_tri_con_lai AS o_gia_tri_con_lai,
               coalesce(o.so_hm, 0) + coalesce(o.so_kh, 0) AS o_wear,
               coalesce(m.kl_tang, 0) AS kl_tang, coalesce(m.ng_tang, 0) AS ng_tang,
               coalesce(m.kl_giam, 0) AS kl_giam, coalesce(m.ng_giam, 0) AS ng_giam
          FROM kept k
          LEFT JOIN o ON o.ma_dv2 = k.ma_dv2 AND o.loai_ts = k.loai_ts AND o.id_ts = k.id_ts
          LEFT JOIN moves m ON m.ma_dv2 = k.ma_dv2 AND m.loai_ts = k.loai_ts AND m.id_ts = k.id_ts)
    SELECT r.ma_dv2::varchar AS ma_dv2, r.loai_ts, r.phan_loai, r.ma_loai_tai_san::varchar AS ma_lts,
           r.ma_loai_tai_san::varchar AS ma_loai_tai_san, r.tk_kt::varchar AS tk_kt, r.id_ts,
           r.so_ct::varchar AS so_ct, r.ngay_ct, r.ma_tai_san::varchar AS ma_tai_san,
           r.ten_tai_san::varchar AS ten_tai_san, r.nam_sx, extract(year FROM r.thoi_gian_su_dung)::integer AS nam_sd,
           r.thong_so_kt::varchar AS thong_so_kt,
           r.ma_pb::varchar AS ma_pb, r.ngay_giam,
           CASE WHEN r.held THEN r.o_khoi_luong + r.unit_count ELSE 0 END::numeric AS so_khoi_luong0,
           CASE WHEN r.held THEN r.o_nguyen_gia ELSE 0 END::numeric AS nguyen_gia0,
           CASE WHEN r.held THEN r.o_gia_tri_con_lai ELSE 0 END::numeric AS gia_tri_con_lai0,
           (CASE WHEN r.carded THEN CASE WHEN r.loai_ts < 3 THEN coalesce(r.card_khoi_luong, 0) ELSE 1 END ELSE 0 END
            + r.kl_tang)::numeric AS so_khoi_luong_tang,
           (CASE WHEN r.carded THEN coalesce(r.card_nguyen_gia, 0) ELSE 0 END + r.ng_tang)::numeric AS nguyen_gia_tang,
           (CASE WHEN r.carded THEN coalesce(r.card_gia_tri_con_lai, 0) ELSE 0 END + r.ng_tang)::numeric
               AS gia_tri_con_lai_tang,
           (r.kl_giam + CASE WHEN r.disposed THEN r.khoi_luong + r.unit_count ELSE 0 END)::numeric AS so_khoi_luong_giam,
           (r.ng_giam + CASE WHEN r.disposed THEN r.nguyen_gia ELSE 0 END)::numeric AS nguyen_gia_giam,
           (r.ng_giam + CASE WHEN r.disposed THEN r.gia_tri_con_lai ELSE 0 END)::numeric AS gia_tri_con_lai_giam,
           CASE WHEN r.disposed THEN 0 ELSE r.khoi_luong + r.unit_count END::numeric AS so_khoi_luong2,
           CASE WHEN r.disposed THEN 0 ELSE r.nguyen_gia END::numeric AS nguyen_gia2,
           CASE WHEN r.disposed THEN 0 ELSE r.gia_tri_con_lai END::numeric AS gia_tri_con_lai2,
           (r.so_hm + r.so_kh - CASE WHEN r.held THEN r.o_wear ELSE 0 END)::numeric AS so_hm
      FROM r
     WHERE r.held OR r.carded
     ORDER BY r.phan_loai, r.ma_loai_tai_san, r.ma_tai_san, r.id_ts;
    GET DIAGNOSTICS n = ROW_COUNT;

    IF ptinh_tong = 1 THEN
        PERFORM public.orv_group_rollup('tmp_bctg8', 'tmp_bctg81', coalesce(pbac, 1000), figures, NULL, pphan_loai);
        PERFORM public.orv_account_rollup('tmp_bctg8', 'tmp_bctg82', figures, pphan_loai);
    ELSE
        -- Empty, with the columns the roll-ups give: the same functions over no row.
        IF to_regclass('pg_temp.tmp_bctg8_none') IS NOT NULL THEN
            DROP TABLE pg_temp.tmp_bctg8_none;
        END IF;
        CREATE TEMP TABLE tmp_bctg8_none ON COMMIT DROP AS SELECT * FROM pg_temp.tmp_bctg8 LIMIT 0;
        PERFORM public.orv_group_rollup('tmp_bctg8_none', 'tmp_bctg81', 0, figures, NULL, pphan_loai);
        PERFORM public.orv_account_rollup('tmp_bctg8_none', 'tmp_bctg82', figures, pphan_loai);
        DROP TABLE pg_temp.tmp_bctg8_none;
    END IF;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION orv_increase_decrease(varchar[], date, date, integer, integer, varchar, varchar, varchar, varchar,
                                             varchar, varchar, integer, integer, bigint, bigint, integer)
    FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_increase_decrease(varchar[], date, date, integer, integer, varchar, varchar, varchar,
                                                varchar, varchar, varchar, integer, integer, bigint, bigint, integer)
    TO PUBLIC, orvakez_app;
