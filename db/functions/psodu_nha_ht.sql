-- requires: pdmdvfull
-- The floor areas of house PID_TS before a change of use dated PNGAY, for unit PMA_DV2 and
-- the units below it: the card with the increases and decreases dated on or before PNGAY and
-- the changes of use dated strictly before it (so neither the voucher's own row nor another
-- change of use of that day counts). No row for a house outside the units, recorded after
-- PNGAY or disposed on or before it. A missing sum counts 0; an empty card value stays empty.
CREATE OR REPLACE FUNCTION psodu_nha_ht(pid_ts bigint, pngay date, pma_dv2 varchar)
RETURNS TABLE (id bigint, ma_dv2 varchar, tong_dien_tich_san numeric, lam_tru_so_lv numeric, hd_sn numeric,
               khac_kd numeric, khac_cho_thue numeric, khac_ldlk numeric, khac_honhop numeric, khac numeric)
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT t.id, t.ma_dv2,
           t.tong_dien_tich_san + coalesce(c.tong_dien_tich_san, 0),
           t.lam_tru_so_lv + coalesce(c.lam_tru_so_lv, 0), t.hd_sn + coalesce(c.hd_sn, 0),
           t.khac_kd + coalesce(c.khac_kd, 0), t.khac_cho_thue + coalesce(c.khac_cho_thue, 0),
           t.khac_ldlk + coalesce(c.khac_ldlk, 0), t.khac_honhop + coalesce(c.khac_honhop, 0),
           t.khac + coalesce(c.khac, 0)
      FROM ts_nha t
     CROSS JOIN LATERAL (
          -- Increases add, decreases subtract; a change of use moves area between uses and
          -- leaves the total floor area alone.
          SELECT sum(CASE b.loai_bien_dong WHEN 2 THEN b.tong_dien_tich_san WHEN 3 THEN -b.tong_dien_tich_san END)
                     AS tong_dien_tich_san,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.lam_tru_so_lv ELSE b.lam_tru_so_lv END) AS lam_tru_so_lv,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.hd_sn ELSE b.hd_sn END) AS hd_sn,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_kd ELSE b.khac_kd END) AS khac_kd,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_cho_thue ELSE b.khac_cho_thue END) AS khac_cho_thue,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_ldlk ELSE b.khac_ldlk END) AS khac_ldlk,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac_honhop ELSE b.khac_honhop END) AS khac_honhop,
                 sum(CASE b.loai_bien_dong WHEN 3 THEN -b.khac ELSE b.khac END) AS khac
            FROM bd_nha b
           WHERE b.ma_dv2 = t.ma_dv2 AND b.id_ts = t.id
             AND ((b.loai_bien_dong IN (2, 3) AND b.ngay_bien_dong <= pngay)
                  OR (b.loai_bien_dong = 4 AND b.ngay_bien_dong < pngay))) c
     WHERE t.id = pid_ts
       AND t.ma_dv2 IN (SELECT u.ma_dv2 FROM pdmdvfull(pma_dv2) u)
       AND (t.ngay_ct IS NULL OR t.ngay_ct <= pngay)
       AND NOT EXISTS (SELECT 1 FROM bd_nha d
                        WHERE d.ma_dv2 = t.ma_dv2 AND d.id_ts = t.id AND d.loai_bien_dong = 5
                          AND d.ngay_bien_dong <= pngay)
$$;

REVOKE ALL ON FUNCTION psodu_nha_ht(bigint, date, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION psodu_nha_ht(bigint, date, varchar) TO PUBLIC, orvakez_app;
