-- requires: orv_other_asset_tables orv_report_units
-- The rows of the consolidated other-asset registration sheet: the other assets of the units
-- of PMA_DV2 (its subtree when PMA_DVCD is NULL or empty, the one unit PMA_DVCD of it, else
-- none) held before PNGAY, each with its own unit's rows, as orv_other_asset_tables gives them
-- on the day before PNGAY (the body of pv_du_ts_khac, so one unit's rows are those its own
-- sheet prints); with PIN500 1 only those of a cost of 500.000.000 or more. The money columns
-- are divided by PDVT as the registration sheets print them: by 1 as stored, by any other
-- divisor cast to a whole number (numeric(18,0), a half away from zero). The columns are those
-- the sheet reads of tmp_b1a80, with the country of make's name and the state-of-use counts,
-- in the order class, type code, asset. Fills tmp_b1a80 and tmp_b1a81 on the way.
CREATE OR REPLACE FUNCTION pdkts03_th(pngay date, pma_dv2 varchar, pdvt integer, pin500 integer, pma_dvcd varchar)
RETURNS TABLE (ma_dv2 varchar, phan_loai integer, id_ts bigint, so_ct varchar, ngay_ct date, dien_giai varchar,
               ma_loai_tai_san varchar, ma_lts varchar, ma_tai_san varchar, ten_tai_san varchar,
               bien_kiem_soat varchar, so_may varchar, thong_so_kt2 varchar, ten_nuoc varchar,
               thoi_gian_su_dung date, nam_sx integer, nam_sd integer, ma_pb varchar, ma_dvsd varchar,
               ma_ll varchar, ma_dt1 varchar, ma_dt2 varchar, ma_ly_do varchar, ten_ly_do varchar,
               so_luong numeric, nguyen_gia numeric, nguyen_gia_ns numeric, nguyen_gia_khac numeric,
               nguyen_gia_khac0 numeric, gia_tri_con_lai numeric, hao_mon_ps numeric, so_hm numeric,
               so_kh numeric, tl_hm numeric, hien_trang_su_dung integer, qlnn numeric, hdsn_kd numeric,
               hdsn_kkd numeric, hdsn_chothue numeric, hdsn_ldlk numeric, hdkhac numeric)
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM public.orv_other_asset_tables(public.orv_report_units(pma_dv2, pma_dvcd), pngay - 1, NULL, NULL,
                                          NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                                          4, CASE WHEN pin500 = 1 THEN 1 END,
                                          CASE WHEN pin500 = 1 THEN 500000000 END, NULL, 0, NULL);
    RETURN QUERY
    SELECT b.ma_dv2::varchar, b.phan_loai::integer, b.id_ts::bigint, b.so_ct::varchar, b.ngay_ct::date,
           b.dien_giai::varchar, b.ma_loai_tai_san::varchar, b.ma_loai_tai_san::varchar, b.ma_tai_san::varchar,
           b.ten_tai_san::varchar, b.bien_kiem_soat::varchar, b.so_may::varchar, b.thong_so_kt2::varchar,
           nu.ten_hieu::varchar, b.thoi_gian_su_dung::date, b.nam_sx::integer, b.nam_sd::integer, b.ma_pb::varchar,
           b.ma_dvsd::varchar, b.ma_ll::varchar, b.ma_dt1::varchar, b.ma_dt2::varchar, b.ma_ly_do::varchar,
           b.ten_ly_do::varchar, b.so_luong::numeric,
           -- The rest of the cost is what the budget part leaves, as on the single-unit sheet.
           CASE WHEN pdvt = 1 THEN b.nguyen_gia ELSE ((b.nguyen_gia) / pdvt)::numeric(18, 0) END,
           CASE WHEN pdvt = 1 THEN b.nguyen_gia_ns ELSE ((b.nguyen_gia_ns) / pdvt)::numeric(18, 0) END,
           CASE WHEN pdvt = 1 THEN b.nguyen_gia - b.nguyen_gia_ns ELSE ((b.nguyen_gia - b.nguyen_gia_ns) / pdvt)::numeric(18, 0) END,
           CASE WHEN pdvt = 1 THEN b.nguyen_gia - b.nguyen_gia_ns ELSE ((b.nguyen_gia - b.nguyen_gia_ns) / pdvt)::numeric(18, 0) END,
           CASE WHEN pdvt = 1 THEN b.gia_tri_con_lai ELSE ((b.gia_tri_con_lai) / pdvt)::numeric(18, 0) END,
           CASE WHEN pdvt = 1 THEN b.hao_mon_ps ELSE ((b.hao_mon_ps) / pdvt)::numeric(18, 0) END,
           CASE WHEN pdvt = 1 THEN b.so_hm ELSE ((b.so_hm) / pdvt)::numeric(18, 0) END,
           CASE WHEN pdvt = 1 THEN b.so_kh ELSE ((b.so_kh) / pdvt)::numeric(18, 0) END,
           b.tl_hm::numeric, b.hien_trang_su_dung::integer, b.qlnn::numeric, b.hdsn_kd::numeric,
           b.hdsn_kkd::numeric, b.hdsn_chothue::numeric, b.hdsn_ldlk::numeric, b.hdkhac::numeric
      FROM pg_temp.tmp_b1a80 b
      LEFT JOIN public.dmnuoc nu ON nu.ma_hieu = b.nuoc_sx
     ORDER BY b.phan_loai, b.ma_loai_tai_san, b.id_ts;
END $$;

REVOKE ALL ON FUNCTION pdkts03_th(date, varchar, integer, integer, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pdkts03_th(date, varchar, integer, integer, varchar) TO PUBLIC, orvakez_app;
