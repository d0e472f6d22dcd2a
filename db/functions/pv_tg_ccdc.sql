-- requires: ccdc_movement
-- The tool stock of a period for the stock summary, the detail and managing-unit lists and
-- the inventory sheet. pv_tg_ccdc fills, for the calling transaction, tmp_tgccdc8 (one row
-- per unit, managing unit and tool, with the tool's group, name and unit of measure) and
-- tmp_tgccdc81 (one row per tool group, its name in ten_ccdc). Both drop at commit, so a
-- pooled connection never hands one user's rows to the next; a second call in the same
-- transaction replaces them.
--
-- Figures (quantity _l, amount in đồng): du_no1 the stock on the first day (the opening
-- balances and every movement dated before it); ps_no / ps_co the receipts and write-offs of
-- the period; ps_no_dc / ps_co_dc the transfers of the period, in at the destination and out
-- at the source (ccdc_movement carries both sides). Each tool counts in the row of its own
-- group only, so the group rows add up to the tool rows and never double a figure.
--
-- NULL parameters mean all. The group is a prefix of the tool's group code (compared with
-- left(), so '_' or '%' are plain characters); the using-unit filter reads the movement's
-- using unit, which for a transfer in is the destination's. Runs under the caller's rights:
-- the unit rules of the tables apply.
CREATE OR REPLACE FUNCTION pv_tg_ccdc(pma_dv2 varchar, pngay1 date, pngay2 date, pma_pb varchar, pma_dvsd varchar,
                           pma_nhom varchar, pma_ccdc varchar) RETURNS bigint
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    n bigint;
BEGIN
    IF to_regclass('pg_temp.tmp_tgccdc81') IS NOT NULL THEN
        DROP TABLE pg_temp.tmp_tgccdc81;
    END IF;
    IF to_regclass('pg_temp.tmp_tgccdc8') IS NOT NULL THEN
        DROP TABLE pg_temp.tmp_tgccdc8;
    END IF;
    CREATE TEMP TABLE tmp_tgccdc8 ON COMMIT DROP AS
    WITH m AS (
        SELECT mv.ma_dv2, mv.ma_pb, mv.ma_ccdc, mv.loai, mv.ngay_ct, mv.sl, mv.tien, c.ma_nhom, c.ten_hieu, c.dvt
          FROM public.ccdc_movement mv
          LEFT JOIN public.dmccdc c ON c.ma_dv2 = mv.ma_dv2 AND c.ma_hieu = mv.ma_ccdc
         WHERE mv.ma_dv2 = pma_dv2
           AND (mv.loai = 'DU' OR mv.ngay_ct <= pngay2)
           AND (pma_pb IS NULL OR mv.ma_pb = pma_pb)
           AND (pma_dvsd IS NULL OR mv.ma_dvsd = pma_dvsd)
           AND (pma_ccdc IS NULL OR mv.ma_ccdc = pma_ccdc)
           AND (pma_nhom IS NULL OR left(c.ma_nhom, length(pma_nhom)) = pma_nhom))
    SELECT m.ma_dv2::varchar AS ma_dv2, m.ma_pb::varchar AS ma_pb, coalesce(m.ma_nhom, '')::varchar AS ma_nhom,
           m.ma_ccdc::varchar AS ma_ccdc, m.ten_hieu::varchar AS ten_ccdc, m.dvt::varchar AS dvt,
           coalesce(sum(m.sl) FILTER (WHERE m.loai = 'DU' OR m.ngay_ct < pngay1), 0)::numeric AS du_no1_l,
           coalesce(sum(m.tien) FILTER (WHERE m.loai = 'DU' OR m.ngay_ct < pngay1), 0)::numeric AS du_no1,
           coalesce(sum(m.sl) FILTER (WHERE m.loai = 'PN' AND m.ngay_ct >= pngay1), 0)::numeric AS ps_no_l,
           coalesce(sum(m.tien) FILTER (WHERE m.loai = 'PN' AND m.ngay_ct >= pngay1), 0)::numeric AS ps_no,
           coalesce(sum(m.sl) FILTER (WHERE m.loai = 'DCN' AND m.ngay_ct >= pngay1), 0)::numeric AS ps_no_l_dc,
           coalesce(sum(m.tien) FILTER (WHERE m.loai = 'DCN' AND m.ngay_ct >= pngay1), 0)::numeric AS ps_no_dc,
           coalesce(-sum(m.sl) FILTER (WHERE m.loai = 'PX' AND m.ngay_ct >= pngay1), 0)::numeric AS ps_co_l,
           coalesce(-sum(m.tien) FILTER (WHERE m.loai = 'PX' AND m.ngay_ct >= pngay1), 0)::numeric AS ps_co,
           coalesce(-sum(m.sl) FILTER (WHERE m.loai = 'DCX' AND m.ngay_ct >= pngay1), 0)::numeric AS ps_co_l_dc,
           coalesce(-sum(m.tien) FILTER (WHERE m.loai = 'DCX' AND m.ngay_ct >= pngay1), 0)::numeric AS ps_co_dc
      FROM m
     GROUP BY m.ma_dv2, m.ma_pb, m.ma_nhom, m.ma_ccdc, m.ten_hieu, m.dvt;
    GET DIAGNOSTICS n = ROW_COUNT;

    CREATE TEMP TABLE tmp_tgccdc81 ON COMMIT DROP AS
    SELECT t.ma_nhom, g.ten_hieu::varchar AS ten_ccdc,
           sum(t.du_no1_l) AS du_no1_l, sum(t.du_no1) AS du_no1,
           sum(t.ps_no_l) AS ps_no_l, sum(t.ps_no) AS ps_no, sum(t.ps_no_l_dc) AS ps_no_l_dc, sum(t.ps_no_dc) AS ps_no_dc,
           sum(t.ps_co_l) AS ps_co_l, sum(t.ps_co) AS ps_co, sum(t.ps_co_l_dc) AS ps_co_l_dc, sum(t.ps_co_dc) AS ps_co_dc
      FROM tmp_tgccdc8 t
      LEFT JOIN public.dmnccdc g ON g.ma_dv2 = t.ma_dv2 AND g.ma_hieu = t.ma_nhom
     GROUP BY t.ma_nhom, g.ten_hieu;
    RETURN n;
END $$;

REVOKE ALL ON FUNCTION pv_tg_ccdc(varchar, date, date, varchar, varchar, varchar, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pv_tg_ccdc(varchar, date, date, varchar, varchar, varchar, varchar) TO PUBLIC, orvakez_app;
