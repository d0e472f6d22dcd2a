-- requires: orv_asset_state
-- A house before PNGAY: the card with the value changes dated before it, less the wear of
-- the years and the depreciation of the months before PNGAY's; its latest department and
-- that department's name. No row for a house disposed before PNGAY.
CREATE OR REPLACE FUNCTION psodu_nha(pid_ts bigint, pngay date, pma_dv2 varchar)
RETURNS TABLE (id bigint, ma_dv2 varchar, nguyen_gia numeric, nguyen_gia_ns numeric, nguyen_gia_nsdp numeric, nguyen_gia_vien_tro numeric, nguyen_gia_plp numeric, nguyen_gia_qpl numeric, nguyen_gia_qptsn numeric, nguyen_gia_bhxh numeric, nguyen_gia_bhyt numeric, nguyen_gia_sxkd numeric, nguyen_gia_khac numeric, gia_tri_con_lai numeric, so_tang numeric, tong_dien_tich_san numeric,
               tinh_khau_hao numeric, ma_pb varchar, id_pb bigint, ten_pb varchar)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT s.id_ts, s.ma_dv2, s.nguyen_gia, s.nguyen_gia_ns, s.nguyen_gia_nsdp, s.nguyen_gia_vien_tro, s.nguyen_gia_plp,
           s.nguyen_gia_qpl, s.nguyen_gia_qptsn, s.nguyen_gia_bhxh, s.nguyen_gia_bhyt, s.nguyen_gia_sxkd, s.nguyen_gia_khac,
           s.gia_tri_con_lai,
           -- The floors are a house's own column, not part of the shared state.
           coalesce(t.so_tang, 0) + coalesce((SELECT sum(CASE b.loai_bien_dong WHEN 2 THEN b.so_tang ELSE -b.so_tang END)
                                                FROM bd_nha b
                                               WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3)
                                                 AND b.ngay_bien_dong < pngay), 0)::numeric,
           s.khoi_luong, s.tinh_khau_hao, s.ma_pb, s.id_pb, pb.ten_hieu
      FROM orv_asset_state(ARRAY[pma_dv2]::varchar[], pngay, false, NULL, extract(year FROM pngay)::integer - 1,
                           NULL, (extract(year FROM pngay) * 12 + extract(month FROM pngay))::integer - 1, 2, pid_ts) s
      JOIN ts_nha t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
      LEFT JOIN dmpb pb ON pb.ma_dv2 = s.ma_dv2 AND pb.ma_hieu = s.ma_pb;
END $$;

REVOKE ALL ON FUNCTION psodu_nha(bigint, date, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION psodu_nha(bigint, date, varchar) TO PUBLIC, orvakez_app;
