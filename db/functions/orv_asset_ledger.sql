-- requires: bd_all ts_all
-- The asset state as of a date (orv_asset_state is its view for the callers that want the
-- state alone) with the figures of one year beside it: SO_HM_NAM the wear of year PYEAR,
-- SO_KH_NAM the depreciation of its months to PMONTH, TL_HM_NAM the year's wear rate (NULL
-- when none), from the same reading of the wear and depreciation rows. Each table is read
-- once: the change rows of every kind in one aggregate, the wear and the depreciation in one
-- each; a column that a caller does not read is left out of the plan. PUNITS is compared as
-- given, so that the planner sees a constant unit set (a caller with an expression evaluates
-- it once first, as orv_asset_state does).
-- The state: every asset card of the units PUNITS as of PNGAY, the card with its value changes (kinds 2
-- and 3) dated within the cut, the latest department (kind 7) and the latest value of each
-- change-of-data column (kind 4), of two rows of one date the one with the higher ID0; less the
-- wear of the years PWEAR_FROM..PWEAR_TO and the depreciation of the months
-- PMONTH_FROM..PMONTH_TO (as NAM * 12 + THANG; a NULL bound is open).
--   PINCLUSIVE: rows dated on PNGAY count (true) or only those before it (false).
--   PLOAI_TS: one kind (1 land, 2 houses, 3 vehicles, 4 other assets) or NULL for all.
--   PID_TS: one asset, whatever its card's date; NULL: every card dated within the cut or
--     not dated.
--   PKEEP_DISPOSED: an asset disposed within the cut is dropped (false) or kept (true) with
--     its state at the disposal: the changes dated on or before the disposal's date, the
--     disposal itself not counted, and the disposal's date and reason in NGAY_GIAM, LY_DO_GIAM.
--   PDISPOSED_FROM: only the assets with a disposal dated from it to PNGAY, each read from its
--     own rows by their identifiers (a list of a period's disposals starts from those few
--     rows, not from every card of the units); NULL: every asset. Written as an array that
--     the planner folds away for NULL before it makes the array's query, so other callers'
--     plans stay as they were.
-- A change moves the residual value by its cost. Each asset takes the change, wear and
-- depreciation rows of its own unit. Blank texts and a state of use 0 are no value.
CREATE OR REPLACE FUNCTION orv_asset_ledger(punits varchar[], pngay date, pinclusive boolean,
                                pwear_from integer, pwear_to integer, pmonth_from integer, pmonth_to integer,
                                ploai_ts integer DEFAULT NULL, pid_ts bigint DEFAULT NULL,
                                pkeep_disposed boolean DEFAULT false, pdisposed_from date DEFAULT NULL,
                                pyear integer DEFAULT NULL, pmonth integer DEFAULT NULL)
RETURNS TABLE (
    ma_dv2 varchar, loai_ts integer, id_ts bigint, phan_loai integer, loai_sl integer, so_ct varchar,
    ngay_ct date, dien_giai varchar, ma_loai_tai_san varchar, ma_tai_san varchar, ten_tai_san varchar,
    ma_ts0 bigint, ma_clk varchar, ma_ly_do varchar, nam_sx integer, thoi_gian_su_dung date, o_to integer,
    loai_ts_khac integer, dia_chi varchar, tinh_khau_hao numeric, ngung_hm boolean,
    ma_pb varchar, id_pb bigint, ma_dvsd varchar, hien_trang_su_dung integer, thong_so_kt varchar,
    bien_kiem_soat varchar, so_khung varchar, so_may varchar, so_seri varchar, so_cho_ngoi numeric,
    dungtich_xilanh numeric, cong_suat varchar, vat_lieu_than_vo varchar, ma_ll varchar, ma_dt1 varchar,
    ma_dt2 varchar,
    khoi_luong numeric,
    nguyen_gia numeric, nguyen_gia_ns numeric, nguyen_gia_nsdp numeric, nguyen_gia_vien_tro numeric,
    nguyen_gia_plp numeric, nguyen_gia_qpl numeric, nguyen_gia_qptsn numeric, nguyen_gia_bhxh numeric,
    nguyen_gia_bhyt numeric, nguyen_gia_sxkd numeric, nguyen_gia_khac numeric,
    kh_nguyen_gia numeric, kh_nguyen_gia_ns numeric, kh_nguyen_gia_nsdp numeric, kh_nguyen_gia_vien_tro numeric,
    kh_nguyen_gia_plp numeric, kh_nguyen_gia_qpl numeric, kh_nguyen_gia_qptsn numeric, kh_nguyen_gia_bhxh numeric,
    kh_nguyen_gia_bhyt numeric, kh_nguyen_gia_sxkd numeric, kh_nguyen_gia_khac numeric,
    gia_tri_con_lai numeric, kh_gia_tri_con_lai numeric, so_hm numeric, so_kh numeric,
    ngay_giam date, ly_do_giam varchar,
    so_hm_nam numeric, so_kh_nam numeric, tl_hm_nam numeric)
LANGUAGE sql STABLE AS $$

    SELECT t.ma_dv2, t.loai_ts, t.id_ts, t.phan_loai, t.loai_sl, t.so_ct,
           t.ngay_ct, t.dien_giai, t.ma_loai_tai_san, t.ma_tai_san, t.ten_tai_san,
           t.ma_ts0, t.ma_clk, t.ma_ly_do, t.nam_sx, t.thoi_gian_su_dung, t.o_to,
           t.loai_ts_khac, coalesce(v.dia_chi[2], t.dia_chi), t.tinh_khau_hao, t.ngung_hm,
           coalesce(v.ma_pb[2], t.ma_pb),
           CASE WHEN v.ma_pb IS NULL THEN t.id_pb ELSE v.ma_pb[3]::bigint END,
           coalesce(v.ma_dvsd[2], t.ma_dvsd),
           coalesce(v.hien_trang_su_dung[2]::integer, t.hien_trang_su_dung),
           coalesce(v.thong_so_kt[2], t.thong_so_kt),
           coalesce(v.bien_kiem_soat[2], t.bien_kiem_soat), coalesce(v.so_khung[2], t.so_khung),
           coalesce(v.so_may[2], t.so_may), coalesce(v.so_seri[2], t.so_seri),
           coalesce(v.so_cho_ngoi[2]::numeric, t.so_cho_ngoi),
           coalesce(v.dungtich_xilanh[2]::numeric, t.dungtich_xilanh),
           coalesce(v.cong_suat[2], t.cong_suat), coalesce(v.vat_lieu_than_vo[2], t.vat_lieu_than_vo),
           coalesce(v.ma_ll[2], t.ma_ll), coalesce(v.ma_dt1[2], t.ma_dt1), coalesce(v.ma_dt2[2], t.ma_dt2),
           CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) ELSE 0 END + coalesce(v.khoi_luong, 0),
           coalesce(t.nguyen_gia + v.nguyen_gia, t.nguyen_gia, v.nguyen_gia, 0),
           coalesce(t.nguyen_gia_ns + v.nguyen_gia_ns, t.nguyen_gia_ns, v.nguyen_gia_ns, 0),
           coalesce(t.nguyen_gia_nsdp + v.nguyen_gia_nsdp, t.nguyen_gia_nsdp, v.nguyen_gia_nsdp, 0),
           coalesce(t.nguyen_gia_vien_tro + v.nguyen_gia_vien_tro, t.nguyen_gia_vien_tro, v.nguyen_gia_vien_tro, 0),
           coalesce(t.nguyen_gia_plp + v.nguyen_gia_plp, t.nguyen_gia_plp, v.nguyen_gia_plp, 0),
           coalesce(t.nguyen_gia_qpl + v.nguyen_gia_qpl, t.nguyen_gia_qpl, v.nguyen_gia_qpl, 0),
           coalesce(t.nguyen_gia_qptsn + v.nguyen_gia_qptsn, t.nguyen_gia_qptsn, v.nguyen_gia_qptsn, 0),
           coalesce(t.nguyen_gia_bhxh + v.nguyen_gia_bhxh, t.nguyen_gia_bhxh, v.nguyen_gia_bhxh, 0),
           coalesce(t.nguyen_gia_bhyt + v.nguyen_gia_bhyt, t.nguyen_gia_bhyt, v.nguyen_gia_bhyt, 0),
           coalesce(t.nguyen_gia_sxkd + v.nguyen_gia_sxkd, t.nguyen_gia_sxkd, v.nguyen_gia_sxkd, 0),
           coalesce(t.nguyen_gia_khac + v.nguyen_gia_khac, t.nguyen_gia_khac, v.nguyen_gia_khac, 0),
           coalesce(t.kh_nguyen_gia + v.kh_nguyen_gia, t.kh_nguyen_gia, v.kh_nguyen_gia, 0),
           coalesce(t.kh_nguyen_gia_ns + v.kh_nguyen_gia_ns, t.kh_nguyen_gia_ns, v.kh_nguyen_gia_ns, 0),
           coalesce(t.kh_nguyen_gia_nsdp + v.kh_nguyen_gia_nsdp, t.kh_nguyen_gia_nsdp, v.kh_nguyen_gia_nsdp, 0),
           coalesce(t.kh_nguyen_gia_vien_tro + v.kh_nguyen_gia_vien_tro, t.kh_nguyen_gia_vien_tro, v.kh_nguyen_gia_vien_tro, 0),
           coalesce(t.kh_nguyen_gia_plp + v.kh_nguyen_gia_plp, t.kh_nguyen_gia_plp, v.kh_nguyen_gia_plp, 0),
           coalesce(t.kh_nguyen_gia_qpl + v.kh_nguyen_gia_qpl, t.kh_nguyen_gia_qpl, v.kh_nguyen_gia_qpl, 0),
           coalesce(t.kh_nguyen_gia_qptsn + v.kh_nguyen_gia_qptsn, t.kh_nguyen_gia_qptsn, v.kh_nguyen_gia_qptsn, 0),
           coalesce(t.kh_nguyen_gia_bhxh + v.kh_nguyen_gia_bhxh, t.kh_nguyen_gia_bhxh, v.kh_nguyen_gia_bhxh, 0),
           coalesce(t.kh_nguyen_gia_bhyt + v.kh_nguyen_gia_bhyt, t.kh_nguyen_gia_bhyt, v.kh_nguyen_gia_bhyt, 0),
           coalesce(t.kh_nguyen_gia_sxkd + v.kh_nguyen_gia_sxkd, t.kh_nguyen_gia_sxkd, v.kh_nguyen_gia_sxkd, 0),
           coalesce(t.kh_nguyen_gia_khac + v.kh_nguyen_gia_khac, t.kh_nguyen_gia_khac, v.kh_nguyen_gia_khac, 0),
           coalesce(t.gia_tri_con_lai, 0) + coalesce(v.nguyen_gia, 0) - coalesce(h.so_hm, 0) - coalesce(k.so_kh, 0),
           coalesce(t.kh_gia_tri_con_lai, 0) + coalesce(v.kh_nguyen_gia, 0) - coalesce(k.so_kh, 0),
           coalesce(h.so_hm, 0), coalesce(k.so_kh, 0),
           v.ngay_giam, v.ly_do_giam[2],
           coalesce(h.so_hm_year, 0), coalesce(k.so_kh_year, 0), h.tl_hm_year
      FROM public.ts_all t
      LEFT JOIN (
          -- Every change row within the cut, read once: the value changes (kinds 2 and 3) each
          -- summed with its sign; the latest value of a column as the largest [date and ID0,
          -- value, ...] array of the rows that carry one; the disposal.
          SELECT b.ma_dv2, b.loai_ts, b.id_ts,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.khoi_luong ELSE -b.khoi_luong END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS khoi_luong,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia ELSE -b.nguyen_gia END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS nguyen_gia,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia_ns ELSE -b.nguyen_gia_ns END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS nguyen_gia_ns,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia_nsdp ELSE -b.nguyen_gia_nsdp END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS nguyen_gia_nsdp,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia_vien_tro ELSE -b.nguyen_gia_vien_tro END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS nguyen_gia_vien_tro,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia_plp ELSE -b.nguyen_gia_plp END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS nguyen_gia_plp,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia_qpl ELSE -b.nguyen_gia_qpl END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS nguyen_gia_qpl,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia_qptsn ELSE -b.nguyen_gia_qptsn END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS nguyen_gia_qptsn,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia_bhxh ELSE -b.nguyen_gia_bhxh END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS nguyen_gia_bhxh,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia_bhyt ELSE -b.nguyen_gia_bhyt END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS nguyen_gia_bhyt,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia_sxkd ELSE -b.nguyen_gia_sxkd END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS nguyen_gia_sxkd,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.nguyen_gia_khac ELSE -b.nguyen_gia_khac END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS nguyen_gia_khac,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.kh_nguyen_gia ELSE -b.kh_nguyen_gia END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kh_nguyen_gia,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.kh_nguyen_gia_ns ELSE -b.kh_nguyen_gia_ns END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kh_nguyen_gia_ns,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.kh_nguyen_gia_nsdp ELSE -b.kh_nguyen_gia_nsdp END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kh_nguyen_gia_nsdp,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.kh_nguyen_gia_vien_tro ELSE -b.kh_nguyen_gia_vien_tro END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kh_nguyen_gia_vien_tro,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.kh_nguyen_gia_plp ELSE -b.kh_nguyen_gia_plp END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kh_nguyen_gia_plp,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.kh_nguyen_gia_qpl ELSE -b.kh_nguyen_gia_qpl END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kh_nguyen_gia_qpl,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.kh_nguyen_gia_qptsn ELSE -b.kh_nguyen_gia_qptsn END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kh_nguyen_gia_qptsn,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.kh_nguyen_gia_bhxh ELSE -b.kh_nguyen_gia_bhxh END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kh_nguyen_gia_bhxh,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.kh_nguyen_gia_bhyt ELSE -b.kh_nguyen_gia_bhyt END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kh_nguyen_gia_bhyt,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.kh_nguyen_gia_sxkd ELSE -b.kh_nguyen_gia_sxkd END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kh_nguyen_gia_sxkd,
                 sum(CASE WHEN b.loai_bien_dong = 2 THEN b.kh_nguyen_gia_khac ELSE -b.kh_nguyen_gia_khac END) FILTER (WHERE b.loai_bien_dong IN (2, 3)) AS kh_nguyen_gia_khac,
                 max(ARRAY[b.k, b.ma_pb, b.id_pb::text]) FILTER (WHERE b.loai_bien_dong = 7 AND btrim(b.ma_pb) <> '') AS ma_pb,
                 max(ARRAY[b.k, b.ma_dvsd]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.ma_dvsd) <> '') AS ma_dvsd,
                 max(ARRAY[b.k, b.hien_trang_su_dung::text]) FILTER (WHERE b.loai_bien_dong = 4 AND b.hien_trang_su_dung <> 0) AS hien_trang_su_dung,
                 max(ARRAY[b.k, b.thong_so_kt]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.thong_so_kt) <> '') AS thong_so_kt,
                 max(ARRAY[b.k, b.bien_kiem_soat]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.bien_kiem_soat) <> '') AS bien_kiem_soat,
                 max(ARRAY[b.k, b.so_khung]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.so_khung) <> '') AS so_khung,
                 max(ARRAY[b.k, b.so_may]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.so_may) <> '') AS so_may,
                 max(ARRAY[b.k, b.so_seri]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.so_seri) <> '') AS so_seri,
                 max(ARRAY[b.k, b.so_cho_ngoi::text]) FILTER (WHERE b.loai_bien_dong = 4 AND b.so_cho_ngoi IS NOT NULL) AS so_cho_ngoi,
                 max(ARRAY[b.k, b.dungtich_xilanh::text]) FILTER (WHERE b.loai_bien_dong = 4 AND b.dungtich_xilanh IS NOT NULL) AS dungtich_xilanh,
                 max(ARRAY[b.k, b.cong_suat]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.cong_suat) <> '') AS cong_suat,
                 max(ARRAY[b.k, b.vat_lieu_than_vo]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.vat_lieu_than_vo) <> '') AS vat_lieu_than_vo,
                 max(ARRAY[b.k, b.ma_ll]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.ma_ll) <> '') AS ma_ll,
                 max(ARRAY[b.k, b.ma_dt1]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.ma_dt1) <> '') AS ma_dt1,
                 max(ARRAY[b.k, b.ma_dt2]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.ma_dt2) <> '') AS ma_dt2,
                 max(ARRAY[b.k, b.dia_chi]) FILTER (WHERE b.loai_bien_dong = 4 AND btrim(b.dia_chi) <> '') AS dia_chi,
                 min(b.ngay_bien_dong) FILTER (WHERE b.loai_bien_dong = 5) AS ngay_giam,
                 max(ARRAY[b.k, b.ma_ly_do]) FILTER (WHERE b.loai_bien_dong = 5) AS ly_do_giam
            FROM (SELECT x.*, (to_char(x.ngay_bien_dong, 'YYYYMMDD') || lpad(x.id0::text, 20, '0')) COLLATE "C" AS k
                    FROM public.bd_all x
                    -- Kept at its disposal, an asset counts no row dated after it: the disposal's
                    -- date joined in (one row an asset at most; nothing joined otherwise).
                    LEFT JOIN (SELECT z.ma_dv2, z.loai_ts, z.id_ts, min(z.ngay_bien_dong) AS ngay
                                 FROM public.bd_all z
                                WHERE pkeep_disposed AND z.ma_dv2 = ANY (punits)
                                  AND z.loai_bien_dong = 5 AND z.ngay_bien_dong <= pngay
                                GROUP BY z.ma_dv2, z.loai_ts, z.id_ts) z
                      ON z.ma_dv2 = x.ma_dv2 AND z.id_ts = x.id_ts AND z.loai_ts = x.loai_ts
                   WHERE x.ma_dv2 = ANY (punits) AND x.loai_bien_dong IN (2, 3, 4, 5, 7)
                     AND (ploai_ts IS NULL OR x.loai_ts = ploai_ts)
                     AND x.ngay_bien_dong <= CASE WHEN pinclusive THEN pngay ELSE pngay - 1 END
                     AND x.ngay_bien_dong <= coalesce(z.ngay, DATE 'infinity')
                     AND (pdisposed_from IS NULL OR x.id_ts = ANY (ARRAY(SELECT g.id_ts FROM public.bd_all g
                     WHERE g.ma_dv2 = ANY (punits) AND g.loai_bien_dong = 5
                       AND g.ngay_bien_dong BETWEEN pdisposed_from AND pngay)))) b
           GROUP BY b.ma_dv2, b.loai_ts, b.id_ts) v
             ON v.ma_dv2 = t.ma_dv2 AND v.loai_ts = t.loai_ts AND v.id_ts = t.id_ts
      LEFT JOIN (SELECT w.ma_dv2, w.id_ts, sum(w.so_hm) AS so_hm,
                        sum(w.so_hm) FILTER (WHERE w.nam = pyear) AS so_hm_year,
                        max(w.tl_hm) FILTER (WHERE w.nam = pyear) AS tl_hm_year
                   FROM public.haomon w
                  WHERE w.ma_dv2 = ANY (punits)
                    AND (pwear_from IS NULL OR w.nam >= pwear_from) AND (pwear_to IS NULL OR w.nam <= pwear_to)
                    AND (pdisposed_from IS NULL OR w.id_ts = ANY (ARRAY(SELECT g.id_ts FROM public.bd_all g
                     WHERE g.ma_dv2 = ANY (punits) AND g.loai_bien_dong = 5
                       AND g.ngay_bien_dong BETWEEN pdisposed_from AND pngay)))
                  GROUP BY w.ma_dv2, w.id_ts) h
             ON h.ma_dv2 = t.ma_dv2 AND h.id_ts = t.id_ts AND t.loai_ts > 1
      LEFT JOIN (SELECT d.ma_dv2, d.id_ts, sum(d.so_kh) AS so_kh,
                        sum(d.so_kh) FILTER (WHERE d.nam = pyear AND d.thang <= pmonth) AS so_kh_year
                   FROM public.khauhao d
                  WHERE d.ma_dv2 = ANY (punits)
                    AND (pmonth_from IS NULL OR d.nam * 12 + d.thang >= pmonth_from)
                    AND (pmonth_to IS NULL OR d.nam * 12 + d.thang <= pmonth_to)
                    AND (pdisposed_from IS NULL OR d.id_ts = ANY (ARRAY(SELECT g.id_ts FROM public.bd_all g
                     WHERE g.ma_dv2 = ANY (punits) AND g.loai_bien_dong = 5
                       AND g.ngay_bien_dong BETWEEN pdisposed_from AND pngay)))
                  GROUP BY d.ma_dv2, d.id_ts) k
             ON k.ma_dv2 = t.ma_dv2 AND k.id_ts = t.id_ts AND t.loai_ts > 1
     WHERE t.ma_dv2 = ANY (punits)
       AND (ploai_ts IS NULL OR t.loai_ts = ploai_ts)
       AND CASE WHEN pid_ts IS NULL
                THEN t.ngay_ct IS NULL OR t.ngay_ct <= CASE WHEN pinclusive THEN pngay ELSE pngay - 1 END
                ELSE t.id_ts = pid_ts END
       -- Not disposed within the cut; written as a comparison, which the planner does not take
       -- for a rare case the way it takes IS NULL on a computed column.
       AND (pkeep_disposed OR coalesce(v.ngay_giam, DATE 'infinity') > pngay)
       AND (pdisposed_from IS NULL OR EXISTS (
               SELECT 1 FROM public.bd_all g
                WHERE g.ma_dv2 = t.ma_dv2 AND g.loai_ts = t.loai_ts AND g.id_ts = t.id_ts AND g.loai_bien_dong = 5
                  AND g.ngay_bien_dong BETWEEN pdisposed_from AND pngay))
$$;

REVOKE ALL ON FUNCTION orv_asset_ledger(varchar[], date, boolean, integer, integer, integer, integer, integer, bigint, boolean, date, integer, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_asset_ledger(varchar[], date, boolean, integer, integer, integer, integer, integer, bigint, boolean, date, integer, integer) TO PUBLIC, orvakez_app;
