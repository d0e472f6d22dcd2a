-- Procedures the query service publishes: the yearly wear and its removal, the identifier
-- sequence after a restore, the removal of a unit's data before a restore, and the check of
-- the reference data.

-- Serialises the wear computation and its removal for one unit and year: two workstations
-- running either at once for the same unit and year take turns.
CREATE FUNCTION orv_lock_wear(pma_dv2 varchar, pnam integer) RETURNS void
LANGUAGE sql AS $$
    SELECT pg_advisory_xact_lock(hashtext('haomon:' || coalesce(pma_dv2, '')), pnam)
$$;

-- The yearly wear of the unit's houses, vehicles and other assets for the year that ends on
-- PNGAY. Idempotent: the year's rows of the unit are replaced. An asset counts when it is in
-- the register on PNGAY (voucher date empty or not after it), in use by then, not disposed of
-- on or before PNGAY and not marked "wear not computed". The rate is TLHM's for the asset's
-- class and type in the most recent year TLHM holds; the wear is cost as of PNGAY times the
-- rate, never more than the residual value left before this year's wear. Returns the number
-- of wear rows written.
CREATE FUNCTION ptinhhaomon(pngay date, pma_dv2 varchar) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    y integer;
    rate_year integer;
    written integer;
BEGIN
    IF pngay IS NULL OR pma_dv2 IS NULL THEN
        RAISE EXCEPTION 'Thiếu ngày hoặc mã đơn vị để tính hao mòn';
    END IF;
    y := extract(year FROM pngay)::integer;
    PERFORM orv_lock_wear(pma_dv2, y);
    DELETE FROM haomon WHERE ma_dv2 = pma_dv2 AND nam = y;
    SELECT max(nam) INTO rate_year FROM tlhm;

    WITH card AS (
        SELECT id, phan_loai, ma_loai_tai_san, ngay_ct, thoi_gian_su_dung, ngung_hm,
               nguyen_gia, gia_tri_con_lai FROM ts_nha WHERE ma_dv2 = pma_dv2
        UNION ALL
        SELECT id, phan_loai, ma_loai_tai_san, ngay_ct, thoi_gian_su_dung, ngung_hm,
               nguyen_gia, gia_tri_con_lai FROM ts_oto WHERE ma_dv2 = pma_dv2
        UNION ALL
        SELECT id, phan_loai, ma_loai_tai_san, ngay_ct, thoi_gian_su_dung, ngung_hm,
               nguyen_gia, gia_tri_con_lai FROM ts_khac WHERE ma_dv2 = pma_dv2
    ), change AS (
        SELECT id_ts, loai_bien_dong, nguyen_gia, ngay_bien_dong FROM bd_nha WHERE ma_dv2 = pma_dv2
        UNION ALL
        SELECT id_ts, loai_bien_dong, nguyen_gia, ngay_bien_dong FROM bd_oto WHERE ma_dv2 = pma_dv2
        UNION ALL
        SELECT id_ts, loai_bien_dong, nguyen_gia, ngay_bien_dong FROM bd_khac WHERE ma_dv2 = pma_dv2
    ), moved AS (
        SELECT id_ts,
               sum(CASE loai_bien_dong WHEN 2 THEN coalesce(nguyen_gia, 0)
                                       WHEN 3 THEN -coalesce(nguyen_gia, 0) ELSE 0 END) AS delta,
               bool_or(loai_bien_dong = 5) AS disposed
          FROM change
         WHERE ngay_bien_dong <= pngay
         GROUP BY id_ts
    ), worn AS (
        SELECT id_ts, sum(so_hm) AS so_hm FROM haomon
         WHERE ma_dv2 = pma_dv2 AND nam < y GROUP BY id_ts
    ), depreciated AS (
        SELECT id_ts, sum(so_kh) AS so_kh FROM khauhao
         WHERE ma_dv2 = pma_dv2 AND nam * 12 + thang <= y * 12 + extract(month FROM pngay)
         GROUP BY id_ts
    ), state AS (
        SELECT c.id, r.tl_hm,
               coalesce(c.nguyen_gia, 0) + coalesce(m.delta, 0) AS cost,
               coalesce(c.gia_tri_con_lai, 0) + coalesce(m.delta, 0)
                   - coalesce(w.so_hm, 0) - coalesce(d.so_kh, 0) AS residual
          FROM card c
          JOIN tlhm r ON r.nam = rate_year AND r.phan_loai = c.phan_loai AND r.ma_hieu = c.ma_loai_tai_san
          LEFT JOIN moved m ON m.id_ts = c.id
          LEFT JOIN worn w ON w.id_ts = c.id
          LEFT JOIN depreciated d ON d.id_ts = c.id
         WHERE (c.ngay_ct IS NULL OR c.ngay_ct <= pngay)
           AND (c.thoi_gian_su_dung IS NULL OR c.thoi_gian_su_dung <= pngay)
           AND NOT coalesce(c.ngung_hm, false)
           AND NOT coalesce(m.disposed, false)
           AND coalesce(r.tl_hm, 0) > 0
    ), wear AS (
        SELECT id, tl_hm, least(round(cost * tl_hm / 100), greatest(residual, 0)) AS so_hm
          FROM state
    )
    INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm, tl_hm)
    SELECT pma_dv2, id, y, so_hm, tl_hm FROM wear WHERE so_hm > 0;
    GET DIAGNOSTICS written = ROW_COUNT;
    RETURN written;
END $$;

-- Removes the unit's wear rows of year PNAM. Returns the number of rows removed.
CREATE FUNCTION pxoahaomon(pnam integer, pma_dv2 varchar) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    removed integer;
BEGIN
    PERFORM orv_lock_wear(pma_dv2, pnam);
    DELETE FROM haomon WHERE ma_dv2 = pma_dv2 AND nam = pnam;
    GET DIAGNOSTICS removed = ROW_COUNT;
    RETURN removed;
END $$;

-- Moves G_ID forward to PNEWVALUE, never backwards. Runs as the owner, since the application
-- role may only draw values from the sequence. Returns the value the sequence now stands on.
CREATE FUNCTION psetsvrseqid(pnewvalue bigint) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    current_value bigint;
BEGIN
    current_value := nextval('g_id');
    IF pnewvalue IS NOT NULL AND pnewvalue > current_value THEN
        PERFORM setval('g_id', pnewvalue);
        RETURN pnewvalue;
    END IF;
    RETURN current_value;
END $$;

-- Deletes the unit's data that a restore brings back: assets with their changes, wear and
-- depreciation, the batch vouchers that name those assets, departments, using units, budget
-- codes and parameters. Other units' rows, users, units and tool records stay. One function
-- call is one statement, so the deletion is all or nothing. Returns the number of assets
-- removed.
CREATE FUNCTION pdellalldv(pma_dv2 varchar) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    removed integer := 0;
    n integer;
BEGIN
    IF pma_dv2 IS NULL OR btrim(pma_dv2) = '' THEN
        RAISE EXCEPTION 'Thiếu mã đơn vị';
    END IF;
    DELETE FROM bd_dat  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_nha  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM bd_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM haomon  WHERE ma_dv2 = pma_dv2;
    DELETE FROM khauhao WHERE ma_dv2 = pma_dv2;
    DELETE FROM tl_lo_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM tl_lo_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM dc_lo_khac WHERE ma_dv2 = pma_dv2;
    DELETE FROM dc_lo_oto  WHERE ma_dv2 = pma_dv2;
    DELETE FROM ts_dat  WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM ts_nha  WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM ts_oto  WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM ts_khac WHERE ma_dv2 = pma_dv2;  GET DIAGNOSTICS n = ROW_COUNT; removed := removed + n;
    DELETE FROM dmpb    WHERE ma_dv2 = pma_dv2;
    DELETE FROM dmdvts  WHERE ma_dv2 = pma_dv2;
    DELETE FROM dmclk   WHERE ma_dv2 = pma_dv2;
    DELETE FROM sysvar  WHERE ma_dv2 = pma_dv2;
    RETURN removed;
END $$;

-- Checks the server's reference data for working year PNAM: the fixed catalog rows every
-- installation carries and wear rates for the year. PCNNSTR names the client's reference
-- file; it is never opened here, since a path a client sends must not reach the server's
-- file system. Raises an error listing what is missing; returns 0 when all is present.
CREATE FUNCTION pcheckchuan(pnam integer, pcnnstr varchar) RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
    missing text[] := '{}';
BEGIN
    IF NOT EXISTS (SELECT 1 FROM dmcdanh WHERE ma_hieu = '045') THEN
        missing := missing || 'DMCDANH 045'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM dmlts WHERE chitiet = 'C') THEN
        missing := missing || 'DMLTS'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM dmld WHERE ma_hieu = '001') THEN
        missing := missing || 'DMLD'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM baocao) THEN
        missing := missing || 'BAOCAO'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM tlhm WHERE nam <= pnam) THEN
        missing := missing || ('TLHM ' || coalesce(pnam::text, ''))::text;
    END IF;
    IF cardinality(missing) > 0 THEN
        RAISE EXCEPTION 'Dữ liệu mẫu thiếu: %', array_to_string(missing, ', ');
    END IF;
    RETURN 0;
END $$;

GRANT EXECUTE ON FUNCTION ptinhhaomon(date, varchar), pxoahaomon(integer, varchar), psetsvrseqid(bigint),
      pdellalldv(varchar), pcheckchuan(integer, varchar), orv_lock_wear(varchar, integer) TO orvakez_app;
