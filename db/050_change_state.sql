-- What an asset was before a date, and the rules every client's change rows keep.
--
-- The state functions read with the caller's rights and unit rules. Same-date changes are
-- ordered by ID0: of two rows of one date the later-numbered one is the later change.
--
-- The triggers hold for every writer what the vouchers check before they send: one disposal
-- per asset, a disposal not dated before the asset's last change, no change of an other asset
-- or vehicle on or after its disposal, and a transfer's department identifier matching its
-- code. Rows a restore moves in are taken as the backup holds them: the restore marks its
-- transaction (orv_mark_restore, owner role only) and the checks let its rows pass.

CREATE TABLE orv_restore_mark (
    pid integer PRIMARY KEY,
    xact xid8 NOT NULL
);
REVOKE ALL ON orv_restore_mark FROM PUBLIC;

-- Marks the calling transaction as a restore. Only the owner role may call it.
CREATE FUNCTION orv_mark_restore() RETURNS void
LANGUAGE sql SET search_path = public, pg_temp AS $$
    INSERT INTO orv_restore_mark (pid, xact) VALUES (pg_backend_pid(), pg_current_xact_id())
    ON CONFLICT (pid) DO UPDATE SET xact = EXCLUDED.xact
$$;

CREATE FUNCTION orv_restoring() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM orv_restore_mark m
                    WHERE m.pid = pg_backend_pid() AND m.xact = pg_current_xact_id_if_assigned())
$$;
REVOKE EXECUTE ON FUNCTION orv_mark_restore(), orv_restoring() FROM PUBLIC;
-- The change-row triggers run with the writer's rights and ask whether a restore is running.
GRANT EXECUTE ON FUNCTION orv_restoring() TO orvakez_app;

-- The state of other asset PID_TS of unit PMA_DV2 before PNGAY: the card with the value changes
-- dated before it, the latest department, using unit, state of use and technical data, less
-- the wear of the years before PNAM (up to and including PNAM with PWEAR_THROUGH_YEAR) and the
-- depreciation of the months before PNAM/PTHANG. No row for an asset disposed before PNGAY.
-- The residual parts and the _oda parts are not part of the state (NULL).
CREATE FUNCTION pstate_khac(pma_dv2 varchar, pid_ts bigint, pngay date, pnam integer, pthang integer,
                          pwear_through_year boolean DEFAULT false) RETURNS SETOF ts_khac
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    r ts_khac;
    d record;
    v_text text;
    v_int integer;
    v_num numeric;
    v_pb record;
    wear numeric;
    dep numeric;
BEGIN
    SELECT * INTO r FROM ts_khac t WHERE t.ma_dv2 = pma_dv2 AND t.id = pid_ts;
    IF NOT FOUND OR EXISTS (SELECT 1 FROM bd_khac b WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts
                                                    AND b.loai_bien_dong = 5 AND b.ngay_bien_dong < pngay) THEN
        RETURN;
    END IF;
    SELECT
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia ELSE -b.nguyen_gia END), 0) AS nguyen_gia,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_ns ELSE -b.nguyen_gia_ns END), 0) AS nguyen_gia_ns,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_nsdp ELSE -b.nguyen_gia_nsdp END), 0) AS nguyen_gia_nsdp,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_vien_tro ELSE -b.nguyen_gia_vien_tro END), 0) AS nguyen_gia_vien_tro,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_plp ELSE -b.nguyen_gia_plp END), 0) AS nguyen_gia_plp,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_qpl ELSE -b.nguyen_gia_qpl END), 0) AS nguyen_gia_qpl,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_qptsn ELSE -b.nguyen_gia_qptsn END), 0) AS nguyen_gia_qptsn,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_bhxh ELSE -b.nguyen_gia_bhxh END), 0) AS nguyen_gia_bhxh,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_bhyt ELSE -b.nguyen_gia_bhyt END), 0) AS nguyen_gia_bhyt,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_sxkd ELSE -b.nguyen_gia_sxkd END), 0) AS nguyen_gia_sxkd,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_khac ELSE -b.nguyen_gia_khac END), 0) AS nguyen_gia_khac,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia ELSE -b.kh_nguyen_gia END), 0) AS kh_nguyen_gia,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_ns ELSE -b.kh_nguyen_gia_ns END), 0) AS kh_nguyen_gia_ns,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_nsdp ELSE -b.kh_nguyen_gia_nsdp END), 0) AS kh_nguyen_gia_nsdp,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_vien_tro ELSE -b.kh_nguyen_gia_vien_tro END), 0) AS kh_nguyen_gia_vien_tro,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_plp ELSE -b.kh_nguyen_gia_plp END), 0) AS kh_nguyen_gia_plp,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_qpl ELSE -b.kh_nguyen_gia_qpl END), 0) AS kh_nguyen_gia_qpl,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_qptsn ELSE -b.kh_nguyen_gia_qptsn END), 0) AS kh_nguyen_gia_qptsn,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_bhxh ELSE -b.kh_nguyen_gia_bhxh END), 0) AS kh_nguyen_gia_bhxh,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_bhyt ELSE -b.kh_nguyen_gia_bhyt END), 0) AS kh_nguyen_gia_bhyt,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_sxkd ELSE -b.kh_nguyen_gia_sxkd END), 0) AS kh_nguyen_gia_sxkd,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_khac ELSE -b.kh_nguyen_gia_khac END), 0) AS kh_nguyen_gia_khac
      INTO d FROM bd_khac b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3) AND b.ngay_bien_dong < pngay;
    SELECT coalesce(sum(h.so_hm), 0) INTO wear FROM haomon h
     WHERE h.ma_dv2 = pma_dv2 AND h.id_ts = pid_ts AND (h.nam < pnam OR (pwear_through_year AND h.nam = pnam));
    SELECT coalesce(sum(k.so_kh), 0) INTO dep FROM khauhao k
     WHERE k.ma_dv2 = pma_dv2 AND k.id_ts = pid_ts AND k.nam * 12 + k.thang < pnam * 12 + pthang;
    r.gia_tri_con_lai := coalesce(r.gia_tri_con_lai, 0) + d.nguyen_gia - wear - dep;
    r.kh_gia_tri_con_lai := coalesce(r.kh_gia_tri_con_lai, 0) + d.kh_nguyen_gia - dep;
    r.nguyen_gia := coalesce(r.nguyen_gia, 0) + d.nguyen_gia;
    r.nguyen_gia_ns := coalesce(r.nguyen_gia_ns, 0) + d.nguyen_gia_ns;
    r.nguyen_gia_nsdp := coalesce(r.nguyen_gia_nsdp, 0) + d.nguyen_gia_nsdp;
    r.nguyen_gia_vien_tro := coalesce(r.nguyen_gia_vien_tro, 0) + d.nguyen_gia_vien_tro;
    r.nguyen_gia_plp := coalesce(r.nguyen_gia_plp, 0) + d.nguyen_gia_plp;
    r.nguyen_gia_qpl := coalesce(r.nguyen_gia_qpl, 0) + d.nguyen_gia_qpl;
    r.nguyen_gia_qptsn := coalesce(r.nguyen_gia_qptsn, 0) + d.nguyen_gia_qptsn;
    r.nguyen_gia_bhxh := coalesce(r.nguyen_gia_bhxh, 0) + d.nguyen_gia_bhxh;
    r.nguyen_gia_bhyt := coalesce(r.nguyen_gia_bhyt, 0) + d.nguyen_gia_bhyt;
    r.nguyen_gia_sxkd := coalesce(r.nguyen_gia_sxkd, 0) + d.nguyen_gia_sxkd;
    r.nguyen_gia_khac := coalesce(r.nguyen_gia_khac, 0) + d.nguyen_gia_khac;
    r.kh_nguyen_gia := coalesce(r.kh_nguyen_gia, 0) + d.kh_nguyen_gia;
    r.kh_nguyen_gia_ns := coalesce(r.kh_nguyen_gia_ns, 0) + d.kh_nguyen_gia_ns;
    r.kh_nguyen_gia_nsdp := coalesce(r.kh_nguyen_gia_nsdp, 0) + d.kh_nguyen_gia_nsdp;
    r.kh_nguyen_gia_vien_tro := coalesce(r.kh_nguyen_gia_vien_tro, 0) + d.kh_nguyen_gia_vien_tro;
    r.kh_nguyen_gia_plp := coalesce(r.kh_nguyen_gia_plp, 0) + d.kh_nguyen_gia_plp;
    r.kh_nguyen_gia_qpl := coalesce(r.kh_nguyen_gia_qpl, 0) + d.kh_nguyen_gia_qpl;
    r.kh_nguyen_gia_qptsn := coalesce(r.kh_nguyen_gia_qptsn, 0) + d.kh_nguyen_gia_qptsn;
    r.kh_nguyen_gia_bhxh := coalesce(r.kh_nguyen_gia_bhxh, 0) + d.kh_nguyen_gia_bhxh;
    r.kh_nguyen_gia_bhyt := coalesce(r.kh_nguyen_gia_bhyt, 0) + d.kh_nguyen_gia_bhyt;
    r.kh_nguyen_gia_sxkd := coalesce(r.kh_nguyen_gia_sxkd, 0) + d.kh_nguyen_gia_sxkd;
    r.kh_nguyen_gia_khac := coalesce(r.kh_nguyen_gia_khac, 0) + d.kh_nguyen_gia_khac;
    r.gia_tri_con_lai_ns := NULL; r.kh_gia_tri_con_lai_ns := NULL;
    r.gia_tri_con_lai_nsdp := NULL; r.kh_gia_tri_con_lai_nsdp := NULL;
    r.gia_tri_con_lai_vien_tro := NULL; r.kh_gia_tri_con_lai_vien_tro := NULL;
    r.gia_tri_con_lai_plp := NULL; r.kh_gia_tri_con_lai_plp := NULL;
    r.gia_tri_con_lai_qpl := NULL; r.kh_gia_tri_con_lai_qpl := NULL;
    r.gia_tri_con_lai_qptsn := NULL; r.kh_gia_tri_con_lai_qptsn := NULL;
    r.gia_tri_con_lai_bhxh := NULL; r.kh_gia_tri_con_lai_bhxh := NULL;
    r.gia_tri_con_lai_bhyt := NULL; r.kh_gia_tri_con_lai_bhyt := NULL;
    r.gia_tri_con_lai_sxkd := NULL; r.kh_gia_tri_con_lai_sxkd := NULL;
    r.gia_tri_con_lai_khac := NULL; r.kh_gia_tri_con_lai_khac := NULL;
    r.nguyen_gia_oda := NULL; r.kh_nguyen_gia_oda := NULL;
    -- The department with the row that named it (its identifier goes with the code).
    SELECT b.ma_pb, b.id_pb INTO v_pb FROM bd_khac b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 7 AND b.ngay_bien_dong < pngay
       AND b.ma_pb IS NOT NULL AND btrim(b.ma_pb) <> ''
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.ma_pb := v_pb.ma_pb; r.id_pb := v_pb.id_pb; END IF;
    SELECT b.ma_dvsd INTO v_text FROM bd_khac b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 4 AND b.ngay_bien_dong < pngay AND b.ma_dvsd IS NOT NULL AND btrim(b.ma_dvsd) <> ''
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.ma_dvsd := v_text; END IF;
    SELECT b.hien_trang_su_dung INTO v_int FROM bd_khac b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 4 AND b.ngay_bien_dong < pngay AND b.hien_trang_su_dung IS NOT NULL AND b.hien_trang_su_dung <> 0
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.hien_trang_su_dung := v_int; END IF;
    SELECT b.thong_so_kt INTO v_text FROM bd_khac b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 4 AND b.ngay_bien_dong < pngay AND b.thong_so_kt IS NOT NULL AND btrim(b.thong_so_kt) <> ''
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.thong_so_kt := v_text; END IF;
    RETURN NEXT r;
END $$;

-- The state of vehicle PID_TS of unit PMA_DV2 before PNGAY: the card with the value changes
-- dated before it, the latest department, using unit, state of use and technical data, less
-- the wear of the years before PNAM (up to and including PNAM with PWEAR_THROUGH_YEAR) and the
-- depreciation of the months before PNAM/PTHANG. No row for an asset disposed before PNGAY.
-- The residual parts and the _oda parts are not part of the state (NULL).
CREATE FUNCTION pstate_oto(pma_dv2 varchar, pid_ts bigint, pngay date, pnam integer, pthang integer,
                          pwear_through_year boolean DEFAULT false) RETURNS SETOF ts_oto
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    r ts_oto;
    d record;
    v_text text;
    v_int integer;
    v_num numeric;
    v_pb record;
    wear numeric;
    dep numeric;
BEGIN
    SELECT * INTO r FROM ts_oto t WHERE t.ma_dv2 = pma_dv2 AND t.id = pid_ts;
    IF NOT FOUND OR EXISTS (SELECT 1 FROM bd_oto b WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts
                                                    AND b.loai_bien_dong = 5 AND b.ngay_bien_dong < pngay) THEN
        RETURN;
    END IF;
    SELECT
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia ELSE -b.nguyen_gia END), 0) AS nguyen_gia,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_ns ELSE -b.nguyen_gia_ns END), 0) AS nguyen_gia_ns,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_nsdp ELSE -b.nguyen_gia_nsdp END), 0) AS nguyen_gia_nsdp,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_vien_tro ELSE -b.nguyen_gia_vien_tro END), 0) AS nguyen_gia_vien_tro,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_plp ELSE -b.nguyen_gia_plp END), 0) AS nguyen_gia_plp,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_qpl ELSE -b.nguyen_gia_qpl END), 0) AS nguyen_gia_qpl,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_qptsn ELSE -b.nguyen_gia_qptsn END), 0) AS nguyen_gia_qptsn,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_bhxh ELSE -b.nguyen_gia_bhxh END), 0) AS nguyen_gia_bhxh,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_bhyt ELSE -b.nguyen_gia_bhyt END), 0) AS nguyen_gia_bhyt,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_sxkd ELSE -b.nguyen_gia_sxkd END), 0) AS nguyen_gia_sxkd,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_khac ELSE -b.nguyen_gia_khac END), 0) AS nguyen_gia_khac,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia ELSE -b.kh_nguyen_gia END), 0) AS kh_nguyen_gia,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_ns ELSE -b.kh_nguyen_gia_ns END), 0) AS kh_nguyen_gia_ns,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_nsdp ELSE -b.kh_nguyen_gia_nsdp END), 0) AS kh_nguyen_gia_nsdp,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_vien_tro ELSE -b.kh_nguyen_gia_vien_tro END), 0) AS kh_nguyen_gia_vien_tro,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_plp ELSE -b.kh_nguyen_gia_plp END), 0) AS kh_nguyen_gia_plp,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_qpl ELSE -b.kh_nguyen_gia_qpl END), 0) AS kh_nguyen_gia_qpl,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_qptsn ELSE -b.kh_nguyen_gia_qptsn END), 0) AS kh_nguyen_gia_qptsn,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_bhxh ELSE -b.kh_nguyen_gia_bhxh END), 0) AS kh_nguyen_gia_bhxh,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_bhyt ELSE -b.kh_nguyen_gia_bhyt END), 0) AS kh_nguyen_gia_bhyt,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_sxkd ELSE -b.kh_nguyen_gia_sxkd END), 0) AS kh_nguyen_gia_sxkd,
           coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.kh_nguyen_gia_khac ELSE -b.kh_nguyen_gia_khac END), 0) AS kh_nguyen_gia_khac
      INTO d FROM bd_oto b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3) AND b.ngay_bien_dong < pngay;
    SELECT coalesce(sum(h.so_hm), 0) INTO wear FROM haomon h
     WHERE h.ma_dv2 = pma_dv2 AND h.id_ts = pid_ts AND (h.nam < pnam OR (pwear_through_year AND h.nam = pnam));
    SELECT coalesce(sum(k.so_kh), 0) INTO dep FROM khauhao k
     WHERE k.ma_dv2 = pma_dv2 AND k.id_ts = pid_ts AND k.nam * 12 + k.thang < pnam * 12 + pthang;
    r.gia_tri_con_lai := coalesce(r.gia_tri_con_lai, 0) + d.nguyen_gia - wear - dep;
    r.kh_gia_tri_con_lai := coalesce(r.kh_gia_tri_con_lai, 0) + d.kh_nguyen_gia - dep;
    r.nguyen_gia := coalesce(r.nguyen_gia, 0) + d.nguyen_gia;
    r.nguyen_gia_ns := coalesce(r.nguyen_gia_ns, 0) + d.nguyen_gia_ns;
    r.nguyen_gia_nsdp := coalesce(r.nguyen_gia_nsdp, 0) + d.nguyen_gia_nsdp;
    r.nguyen_gia_vien_tro := coalesce(r.nguyen_gia_vien_tro, 0) + d.nguyen_gia_vien_tro;
    r.nguyen_gia_plp := coalesce(r.nguyen_gia_plp, 0) + d.nguyen_gia_plp;
    r.nguyen_gia_qpl := coalesce(r.nguyen_gia_qpl, 0) + d.nguyen_gia_qpl;
    r.nguyen_gia_qptsn := coalesce(r.nguyen_gia_qptsn, 0) + d.nguyen_gia_qptsn;
    r.nguyen_gia_bhxh := coalesce(r.nguyen_gia_bhxh, 0) + d.nguyen_gia_bhxh;
    r.nguyen_gia_bhyt := coalesce(r.nguyen_gia_bhyt, 0) + d.nguyen_gia_bhyt;
    r.nguyen_gia_sxkd := coalesce(r.nguyen_gia_sxkd, 0) + d.nguyen_gia_sxkd;
    r.nguyen_gia_khac := coalesce(r.nguyen_gia_khac, 0) + d.nguyen_gia_khac;
    r.kh_nguyen_gia := coalesce(r.kh_nguyen_gia, 0) + d.kh_nguyen_gia;
    r.kh_nguyen_gia_ns := coalesce(r.kh_nguyen_gia_ns, 0) + d.kh_nguyen_gia_ns;
    r.kh_nguyen_gia_nsdp := coalesce(r.kh_nguyen_gia_nsdp, 0) + d.kh_nguyen_gia_nsdp;
    r.kh_nguyen_gia_vien_tro := coalesce(r.kh_nguyen_gia_vien_tro, 0) + d.kh_nguyen_gia_vien_tro;
    r.kh_nguyen_gia_plp := coalesce(r.kh_nguyen_gia_plp, 0) + d.kh_nguyen_gia_plp;
    r.kh_nguyen_gia_qpl := coalesce(r.kh_nguyen_gia_qpl, 0) + d.kh_nguyen_gia_qpl;
    r.kh_nguyen_gia_qptsn := coalesce(r.kh_nguyen_gia_qptsn, 0) + d.kh_nguyen_gia_qptsn;
    r.kh_nguyen_gia_bhxh := coalesce(r.kh_nguyen_gia_bhxh, 0) + d.kh_nguyen_gia_bhxh;
    r.kh_nguyen_gia_bhyt := coalesce(r.kh_nguyen_gia_bhyt, 0) + d.kh_nguyen_gia_bhyt;
    r.kh_nguyen_gia_sxkd := coalesce(r.kh_nguyen_gia_sxkd, 0) + d.kh_nguyen_gia_sxkd;
    r.kh_nguyen_gia_khac := coalesce(r.kh_nguyen_gia_khac, 0) + d.kh_nguyen_gia_khac;
    r.gia_tri_con_lai_ns := NULL; r.kh_gia_tri_con_lai_ns := NULL;
    r.gia_tri_con_lai_nsdp := NULL; r.kh_gia_tri_con_lai_nsdp := NULL;
    r.gia_tri_con_lai_vien_tro := NULL; r.kh_gia_tri_con_lai_vien_tro := NULL;
    r.gia_tri_con_lai_plp := NULL; r.kh_gia_tri_con_lai_plp := NULL;
    r.gia_tri_con_lai_qpl := NULL; r.kh_gia_tri_con_lai_qpl := NULL;
    r.gia_tri_con_lai_qptsn := NULL; r.kh_gia_tri_con_lai_qptsn := NULL;
    r.gia_tri_con_lai_bhxh := NULL; r.kh_gia_tri_con_lai_bhxh := NULL;
    r.gia_tri_con_lai_bhyt := NULL; r.kh_gia_tri_con_lai_bhyt := NULL;
    r.gia_tri_con_lai_sxkd := NULL; r.kh_gia_tri_con_lai_sxkd := NULL;
    r.gia_tri_con_lai_khac := NULL; r.kh_gia_tri_con_lai_khac := NULL;
    r.nguyen_gia_oda := NULL; r.kh_nguyen_gia_oda := NULL;
    -- The department with the row that named it (its identifier goes with the code).
    SELECT b.ma_pb, b.id_pb INTO v_pb FROM bd_oto b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 7 AND b.ngay_bien_dong < pngay
       AND b.ma_pb IS NOT NULL AND btrim(b.ma_pb) <> ''
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.ma_pb := v_pb.ma_pb; r.id_pb := v_pb.id_pb; END IF;
    SELECT b.ma_dvsd INTO v_text FROM bd_oto b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 4 AND b.ngay_bien_dong < pngay AND b.ma_dvsd IS NOT NULL AND btrim(b.ma_dvsd) <> ''
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.ma_dvsd := v_text; END IF;
    SELECT b.hien_trang_su_dung INTO v_int FROM bd_oto b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 4 AND b.ngay_bien_dong < pngay AND b.hien_trang_su_dung IS NOT NULL AND b.hien_trang_su_dung <> 0
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.hien_trang_su_dung := v_int; END IF;
    SELECT b.bien_kiem_soat INTO v_text FROM bd_oto b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 4 AND b.ngay_bien_dong < pngay AND b.bien_kiem_soat IS NOT NULL AND btrim(b.bien_kiem_soat) <> ''
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.bien_kiem_soat := v_text; END IF;
    SELECT b.so_khung INTO v_text FROM bd_oto b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 4 AND b.ngay_bien_dong < pngay AND b.so_khung IS NOT NULL AND btrim(b.so_khung) <> ''
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.so_khung := v_text; END IF;
    SELECT b.so_may INTO v_text FROM bd_oto b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 4 AND b.ngay_bien_dong < pngay AND b.so_may IS NOT NULL AND btrim(b.so_may) <> ''
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.so_may := v_text; END IF;
    SELECT b.so_cho_ngoi INTO v_num FROM bd_oto b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 4 AND b.ngay_bien_dong < pngay AND b.so_cho_ngoi IS NOT NULL
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.so_cho_ngoi := v_num; END IF;
    SELECT b.dungtich_xilanh INTO v_num FROM bd_oto b
     WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong = 4 AND b.ngay_bien_dong < pngay AND b.dungtich_xilanh IS NOT NULL
     ORDER BY b.ngay_bien_dong DESC, b.id0 DESC LIMIT 1;
    IF FOUND THEN r.dungtich_xilanh := v_num; END IF;
    RETURN NEXT r;
END $$;

-- A house before PNGAY: the card with the value changes dated before it, less the wear of
-- the years and the depreciation of the months before PNGAY's; its latest department and
-- that department's name. No row for a house disposed before PNGAY.
CREATE FUNCTION psodu_nha(pid_ts bigint, pngay date, pma_dv2 varchar)
RETURNS TABLE (id bigint, ma_dv2 varchar, nguyen_gia numeric, nguyen_gia_ns numeric, nguyen_gia_nsdp numeric, nguyen_gia_vien_tro numeric, nguyen_gia_plp numeric, nguyen_gia_qpl numeric, nguyen_gia_qptsn numeric, nguyen_gia_bhxh numeric, nguyen_gia_bhyt numeric, nguyen_gia_sxkd numeric, nguyen_gia_khac numeric, gia_tri_con_lai numeric, so_tang numeric, tong_dien_tich_san numeric,
               tinh_khau_hao numeric, ma_pb varchar, id_pb bigint, ten_pb varchar)
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT t.id, t.ma_dv2,
           coalesce(t.nguyen_gia, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia WHEN 3 THEN -b.nguyen_gia ELSE 0 END), 0),
           coalesce(t.nguyen_gia_ns, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_ns WHEN 3 THEN -b.nguyen_gia_ns ELSE 0 END), 0),
           coalesce(t.nguyen_gia_nsdp, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_nsdp WHEN 3 THEN -b.nguyen_gia_nsdp ELSE 0 END), 0),
           coalesce(t.nguyen_gia_vien_tro, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_vien_tro WHEN 3 THEN -b.nguyen_gia_vien_tro ELSE 0 END), 0),
           coalesce(t.nguyen_gia_plp, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_plp WHEN 3 THEN -b.nguyen_gia_plp ELSE 0 END), 0),
           coalesce(t.nguyen_gia_qpl, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_qpl WHEN 3 THEN -b.nguyen_gia_qpl ELSE 0 END), 0),
           coalesce(t.nguyen_gia_qptsn, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_qptsn WHEN 3 THEN -b.nguyen_gia_qptsn ELSE 0 END), 0),
           coalesce(t.nguyen_gia_bhxh, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_bhxh WHEN 3 THEN -b.nguyen_gia_bhxh ELSE 0 END), 0),
           coalesce(t.nguyen_gia_bhyt, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_bhyt WHEN 3 THEN -b.nguyen_gia_bhyt ELSE 0 END), 0),
           coalesce(t.nguyen_gia_sxkd, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_sxkd WHEN 3 THEN -b.nguyen_gia_sxkd ELSE 0 END), 0),
           coalesce(t.nguyen_gia_khac, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia_khac WHEN 3 THEN -b.nguyen_gia_khac ELSE 0 END), 0),
           coalesce(t.gia_tri_con_lai, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.nguyen_gia WHEN 3 THEN -b.nguyen_gia ELSE 0 END), 0) - w.wear - w.dep,
           coalesce(t.so_tang, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.so_tang WHEN 3 THEN -b.so_tang ELSE 0 END), 0),
           coalesce(t.tong_dien_tich_san, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.tong_dien_tich_san WHEN 3 THEN -b.tong_dien_tich_san ELSE 0 END), 0),
           t.tinh_khau_hao, coalesce(p.ma_pb, t.ma_pb), CASE WHEN p.ma_pb IS NULL THEN t.id_pb ELSE p.id_pb END,
           pb.ten_hieu
      FROM ts_nha t
      LEFT JOIN bd_nha b ON b.ma_dv2 = t.ma_dv2 AND b.id_ts = t.id AND b.loai_bien_dong IN (2, 3) AND b.ngay_bien_dong < pngay
      CROSS JOIN LATERAL (
          SELECT (SELECT coalesce(sum(h.so_hm), 0) FROM haomon h WHERE h.ma_dv2 = t.ma_dv2 AND h.id_ts = t.id
                     AND h.nam < extract(year FROM pngay)) AS wear,
                 (SELECT coalesce(sum(k.so_kh), 0) FROM khauhao k WHERE k.ma_dv2 = t.ma_dv2 AND k.id_ts = t.id
                     AND k.nam * 12 + k.thang < extract(year FROM pngay) * 12 + extract(month FROM pngay)) AS dep) w
      LEFT JOIN LATERAL (
          SELECT x.ma_pb, x.id_pb FROM bd_nha x
           WHERE x.ma_dv2 = t.ma_dv2 AND x.id_ts = t.id AND x.loai_bien_dong = 7 AND x.ngay_bien_dong < pngay
             AND x.ma_pb IS NOT NULL AND btrim(x.ma_pb) <> ''
           ORDER BY x.ngay_bien_dong DESC, x.id0 DESC LIMIT 1) p ON true
      LEFT JOIN dmpb pb ON pb.ma_dv2 = t.ma_dv2 AND pb.ma_hieu = coalesce(p.ma_pb, t.ma_pb)
     WHERE t.ma_dv2 = pma_dv2 AND t.id = pid_ts
       AND NOT EXISTS (SELECT 1 FROM bd_nha z WHERE z.ma_dv2 = t.ma_dv2 AND z.id_ts = t.id
                          AND z.loai_bien_dong = 5 AND z.ngay_bien_dong < pngay)
     GROUP BY t.id, t.ma_dv2, t.nguyen_gia, t.nguyen_gia_ns, t.nguyen_gia_nsdp, t.nguyen_gia_vien_tro, t.nguyen_gia_plp, t.nguyen_gia_qpl, t.nguyen_gia_qptsn, t.nguyen_gia_bhxh, t.nguyen_gia_bhyt, t.nguyen_gia_sxkd, t.nguyen_gia_khac, t.gia_tri_con_lai, t.so_tang, t.tong_dien_tich_san, t.tinh_khau_hao, t.ma_pb, t.id_pb,
              w.wear, w.dep, p.ma_pb, p.id_pb, pb.ten_hieu
$$;

-- A plot before PNGAY: the card's value and area with the increases and decreases dated
-- before it, each use's area also with the moves between uses (change of use) before it;
-- the latest address a change of use gave and the latest department with its name. No row
-- for a plot disposed before PNGAY.
CREATE FUNCTION psodu_dat(pid_ts bigint, pngay date, pma_dv2 varchar)
RETURNS TABLE (id bigint, ma_dv2 varchar, gia_tri numeric, dien_tich numeric, lam_tru_so_nn numeric, lam_co_so_hd_sn numeric, khac_kd numeric, khac_cho_thue numeric, khac_ldlk numeric, khac numeric,
               dia_chi varchar, ma_pb varchar, id_pb bigint, ten_pb varchar)
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT t.id, t.ma_dv2,
           coalesce(t.gia_tri, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.gia_tri WHEN 3 THEN -b.gia_tri ELSE 0 END), 0),
           coalesce(t.dien_tich, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.dien_tich WHEN 3 THEN -b.dien_tich ELSE 0 END), 0),
           coalesce(t.lam_tru_so_nn, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.lam_tru_so_nn WHEN 3 THEN -b.lam_tru_so_nn WHEN 4 THEN b.lam_tru_so_nn ELSE 0 END), 0),
           coalesce(t.lam_co_so_hd_sn, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.lam_co_so_hd_sn WHEN 3 THEN -b.lam_co_so_hd_sn WHEN 4 THEN b.lam_co_so_hd_sn ELSE 0 END), 0),
           coalesce(t.khac_kd, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.khac_kd WHEN 3 THEN -b.khac_kd WHEN 4 THEN b.khac_kd ELSE 0 END), 0),
           coalesce(t.khac_cho_thue, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.khac_cho_thue WHEN 3 THEN -b.khac_cho_thue WHEN 4 THEN b.khac_cho_thue ELSE 0 END), 0),
           coalesce(t.khac_ldlk, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.khac_ldlk WHEN 3 THEN -b.khac_ldlk WHEN 4 THEN b.khac_ldlk ELSE 0 END), 0),
           coalesce(t.khac, 0) + coalesce(sum(CASE b.loai_bien_dong WHEN 2 THEN b.khac WHEN 3 THEN -b.khac WHEN 4 THEN b.khac ELSE 0 END), 0),
           coalesce(a.dia_chi, t.dia_chi), coalesce(p.ma_pb, t.ma_pb), CASE WHEN p.ma_pb IS NULL THEN t.id_pb ELSE p.id_pb END,
           pb.ten_hieu
      FROM ts_dat t
      LEFT JOIN bd_dat b ON b.ma_dv2 = t.ma_dv2 AND b.id_ts = t.id AND b.loai_bien_dong IN (2, 3, 4) AND b.ngay_bien_dong < pngay
      LEFT JOIN LATERAL (
          SELECT x.dia_chi FROM bd_dat x
           WHERE x.ma_dv2 = t.ma_dv2 AND x.id_ts = t.id AND x.loai_bien_dong = 4 AND x.ngay_bien_dong < pngay
             AND x.dia_chi IS NOT NULL AND btrim(x.dia_chi) <> ''
           ORDER BY x.ngay_bien_dong DESC, x.id0 DESC LIMIT 1) a ON true
      LEFT JOIN LATERAL (
          SELECT x.ma_pb, x.id_pb FROM bd_dat x
           WHERE x.ma_dv2 = t.ma_dv2 AND x.id_ts = t.id AND x.loai_bien_dong = 7 AND x.ngay_bien_dong < pngay
             AND x.ma_pb IS NOT NULL AND btrim(x.ma_pb) <> ''
           ORDER BY x.ngay_bien_dong DESC, x.id0 DESC LIMIT 1) p ON true
      LEFT JOIN dmpb pb ON pb.ma_dv2 = t.ma_dv2 AND pb.ma_hieu = coalesce(p.ma_pb, t.ma_pb)
     WHERE t.ma_dv2 = pma_dv2 AND t.id = pid_ts
       AND NOT EXISTS (SELECT 1 FROM bd_dat z WHERE z.ma_dv2 = t.ma_dv2 AND z.id_ts = t.id
                          AND z.loai_bien_dong = 5 AND z.ngay_bien_dong < pngay)
     GROUP BY t.id, t.ma_dv2, t.gia_tri, t.dien_tich, t.lam_tru_so_nn, t.lam_co_so_hd_sn, t.khac_kd, t.khac_cho_thue, t.khac_ldlk, t.khac, t.dia_chi, t.ma_pb, t.id_pb,
              a.dia_chi, p.ma_pb, p.id_pb, pb.ten_hieu
$$;

-- The date before which an asset's disposal may not be dated: the later of its card's date and
-- its last value change, change of use or transfer (the disposal itself does not count).
CREATE FUNCTION pmax_ngay_khac(pid_ts bigint, pma_dv2 varchar) RETURNS date
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT greatest((SELECT t.ngay_ct FROM ts_khac t WHERE t.ma_dv2 = pma_dv2 AND t.id = pid_ts),
                    (SELECT max(b.ngay_bien_dong) FROM bd_khac b
                      WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3, 4, 7)))
$$;
CREATE FUNCTION pmax_ngay_oto(pid_ts bigint, pma_dv2 varchar) RETURNS date
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT greatest((SELECT t.ngay_ct FROM ts_oto t WHERE t.ma_dv2 = pma_dv2 AND t.id = pid_ts),
                    (SELECT max(b.ngay_bien_dong) FROM bd_oto b
                      WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3, 4, 7)))
$$;
CREATE FUNCTION pmax_ngay_nha(pid_ts bigint, pma_dv2 varchar) RETURNS date
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT greatest((SELECT t.ngay_ct FROM ts_nha t WHERE t.ma_dv2 = pma_dv2 AND t.id = pid_ts),
                    (SELECT max(b.ngay_bien_dong) FROM bd_nha b
                      WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3, 4, 7)))
$$;
CREATE FUNCTION pmax_ngay_dat(pid_ts bigint, pma_dv2 varchar) RETURNS date
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT greatest((SELECT t.ngay_ct FROM ts_dat t WHERE t.ma_dv2 = pma_dv2 AND t.id = pid_ts),
                    (SELECT max(b.ngay_bien_dong) FROM bd_dat b
                      WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3, 4, 7)))
$$;

-- One disposal per asset. The trigger's lock makes a second writer of the same asset wait for
-- the first one and then see its row, so it gets the message; the index is the last word.
CREATE UNIQUE INDEX bd_khac_one_disposal ON bd_khac (ma_dv2, id_ts) WHERE loai_bien_dong = 5;
CREATE UNIQUE INDEX bd_oto_one_disposal ON bd_oto (ma_dv2, id_ts) WHERE loai_bien_dong = 5;
CREATE UNIQUE INDEX bd_nha_one_disposal ON bd_nha (ma_dv2, id_ts) WHERE loai_bien_dong = 5;
CREATE UNIQUE INDEX bd_dat_one_disposal ON bd_dat (ma_dv2, id_ts) WHERE loai_bien_dong = 5;

-- A transfer's department identifier is the one its code has in the unit's catalog.
CREATE FUNCTION orv_check_transfer_department(pma_dv2 varchar, pma_pb varchar, pid_pb bigint) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    pb_id bigint;
BEGIN
    IF pma_pb IS NULL OR btrim(pma_pb) = '' THEN
        RETURN;
    END IF;
    SELECT p.id INTO pb_id FROM dmpb p WHERE p.ma_dv2 = pma_dv2 AND p.ma_hieu = pma_pb;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Mã đơn vị quản lý không có trong danh mục %', pma_pb USING ERRCODE = 'foreign_key_violation';
    END IF;
    IF pid_pb IS DISTINCT FROM pb_id THEN
        RAISE EXCEPTION 'ID_PB % không phải của đơn vị quản lý %', coalesce(pid_pb::text, 'NULL'), pma_pb
              USING ERRCODE = 'check_violation';
    END IF;
END $$;

-- The checks of one written change row of each kind. Other assets and vehicles also refuse a
-- change dated on or after their disposal; a house or plot takes one.
CREATE FUNCTION orv_check_bd_khac() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    limit_date date;
BEGIN
    IF orv_restoring() THEN
        RETURN NEW;
    END IF;
    IF NEW.loai_bien_dong = 5 THEN
        PERFORM pg_advisory_xact_lock(hashtext('bd_khac:' || NEW.ma_dv2), hashtext(NEW.id_ts::text));
        IF EXISTS (SELECT 1 FROM bd_khac b WHERE b.ma_dv2 = NEW.ma_dv2 AND b.id_ts = NEW.id_ts
                                          AND b.loai_bien_dong = 5 AND b.id0 <> NEW.id0) THEN
            RAISE EXCEPTION 'Tài sản đã giảm' USING ERRCODE = 'unique_violation';
        END IF;
        limit_date := pmax_ngay_khac(NEW.id_ts, NEW.ma_dv2);
        IF limit_date IS NOT NULL AND NEW.ngay_bien_dong < limit_date THEN
            RAISE EXCEPTION 'Ngày chứng từ không được nhỏ hơn ngày %', to_char(limit_date, 'DD/MM/YYYY')
                  USING ERRCODE = 'check_violation';
        END IF;
    ELSE
        SELECT min(b.ngay_bien_dong) INTO limit_date FROM bd_khac b
         WHERE b.ma_dv2 = NEW.ma_dv2 AND b.id_ts = NEW.id_ts AND b.loai_bien_dong = 5 AND b.id0 <> NEW.id0;
        IF limit_date IS NOT NULL AND NEW.ngay_bien_dong >= limit_date THEN
            RAISE EXCEPTION 'Ngày chứng từ không hợp lệ%', chr(13) || ' ngày chứng từ nhỏ hơn ngày ghi giảm tài sản '
                  || to_char(limit_date, 'DD/MM/YYYY') USING ERRCODE = 'check_violation';
        END IF;
    END IF;
    IF NEW.loai_bien_dong = 7 THEN
        PERFORM orv_check_transfer_department(NEW.ma_dv2, NEW.ma_pb, NEW.id_pb);
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER bd_khac_rules BEFORE INSERT OR UPDATE ON bd_khac FOR EACH ROW EXECUTE FUNCTION orv_check_bd_khac();

CREATE FUNCTION orv_check_bd_oto() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    limit_date date;
BEGIN
    IF orv_restoring() THEN
        RETURN NEW;
    END IF;
    IF NEW.loai_bien_dong = 5 THEN
        PERFORM pg_advisory_xact_lock(hashtext('bd_oto:' || NEW.ma_dv2), hashtext(NEW.id_ts::text));
        IF EXISTS (SELECT 1 FROM bd_oto b WHERE b.ma_dv2 = NEW.ma_dv2 AND b.id_ts = NEW.id_ts
                                          AND b.loai_bien_dong = 5 AND b.id0 <> NEW.id0) THEN
            RAISE EXCEPTION 'Tài sản đã thanh lý' USING ERRCODE = 'unique_violation';
        END IF;
        limit_date := pmax_ngay_oto(NEW.id_ts, NEW.ma_dv2);
        IF limit_date IS NOT NULL AND NEW.ngay_bien_dong < limit_date THEN
            RAISE EXCEPTION 'Ngày chứng từ không được nhỏ hơn ngày %', to_char(limit_date, 'DD/MM/YYYY')
                  USING ERRCODE = 'check_violation';
        END IF;
    ELSE
        SELECT min(b.ngay_bien_dong) INTO limit_date FROM bd_oto b
         WHERE b.ma_dv2 = NEW.ma_dv2 AND b.id_ts = NEW.id_ts AND b.loai_bien_dong = 5 AND b.id0 <> NEW.id0;
        IF limit_date IS NOT NULL AND NEW.ngay_bien_dong >= limit_date THEN
            RAISE EXCEPTION 'Ngày chứng từ không hợp lệ%', chr(13) || ' ngày chứng từ nhỏ hơn ngày ghi giảm tài sản '
                  || to_char(limit_date, 'DD/MM/YYYY') USING ERRCODE = 'check_violation';
        END IF;
    END IF;
    IF NEW.loai_bien_dong = 7 THEN
        PERFORM orv_check_transfer_department(NEW.ma_dv2, NEW.ma_pb, NEW.id_pb);
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER bd_oto_rules BEFORE INSERT OR UPDATE ON bd_oto FOR EACH ROW EXECUTE FUNCTION orv_check_bd_oto();

CREATE FUNCTION orv_check_bd_nha() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    limit_date date;
BEGIN
    IF orv_restoring() THEN
        RETURN NEW;
    END IF;
    IF NEW.loai_bien_dong = 5 THEN
        PERFORM pg_advisory_xact_lock(hashtext('bd_nha:' || NEW.ma_dv2), hashtext(NEW.id_ts::text));
        IF EXISTS (SELECT 1 FROM bd_nha b WHERE b.ma_dv2 = NEW.ma_dv2 AND b.id_ts = NEW.id_ts
                                          AND b.loai_bien_dong = 5 AND b.id0 <> NEW.id0) THEN
            RAISE EXCEPTION 'Tài sản đã thanh lý' USING ERRCODE = 'unique_violation';
        END IF;
        limit_date := pmax_ngay_nha(NEW.id_ts, NEW.ma_dv2);
        IF limit_date IS NOT NULL AND NEW.ngay_bien_dong < limit_date THEN
            RAISE EXCEPTION 'Ngày chứng từ không được nhỏ hơn ngày %', to_char(limit_date, 'DD/MM/YYYY')
                  USING ERRCODE = 'check_violation';
        END IF;
    END IF;
    IF NEW.loai_bien_dong = 7 THEN
        PERFORM orv_check_transfer_department(NEW.ma_dv2, NEW.ma_pb, NEW.id_pb);
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER bd_nha_rules BEFORE INSERT OR UPDATE ON bd_nha FOR EACH ROW EXECUTE FUNCTION orv_check_bd_nha();

CREATE FUNCTION orv_check_bd_dat() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    limit_date date;
BEGIN
    IF orv_restoring() THEN
        RETURN NEW;
    END IF;
    IF NEW.loai_bien_dong = 5 THEN
        PERFORM pg_advisory_xact_lock(hashtext('bd_dat:' || NEW.ma_dv2), hashtext(NEW.id_ts::text));
        IF EXISTS (SELECT 1 FROM bd_dat b WHERE b.ma_dv2 = NEW.ma_dv2 AND b.id_ts = NEW.id_ts
                                          AND b.loai_bien_dong = 5 AND b.id0 <> NEW.id0) THEN
            RAISE EXCEPTION 'Tài sản đã thanh lý' USING ERRCODE = 'unique_violation';
        END IF;
        limit_date := pmax_ngay_dat(NEW.id_ts, NEW.ma_dv2);
        IF limit_date IS NOT NULL AND NEW.ngay_bien_dong < limit_date THEN
            RAISE EXCEPTION 'Ngày chứng từ không được nhỏ hơn ngày %', to_char(limit_date, 'DD/MM/YYYY')
                  USING ERRCODE = 'check_violation';
        END IF;
    END IF;
    IF NEW.loai_bien_dong = 7 THEN
        PERFORM orv_check_transfer_department(NEW.ma_dv2, NEW.ma_pb, NEW.id_pb);
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER bd_dat_rules BEFORE INSERT OR UPDATE ON bd_dat FOR EACH ROW EXECUTE FUNCTION orv_check_bd_dat();

GRANT EXECUTE ON FUNCTION pstate_khac(varchar, bigint, date, integer, integer, boolean),
       pstate_oto(varchar, bigint, date, integer, integer, boolean), psodu_nha(bigint, date, varchar),
       psodu_dat(bigint, date, varchar), pmax_ngay_khac(bigint, varchar), pmax_ngay_oto(bigint, varchar),
       pmax_ngay_nha(bigint, varchar), pmax_ngay_dat(bigint, varchar) TO orvakez_app;
