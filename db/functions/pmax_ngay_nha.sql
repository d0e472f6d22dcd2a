CREATE OR REPLACE FUNCTION pmax_ngay_nha(pid_ts bigint, pma_dv2 varchar) RETURNS date
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT greatest((SELECT t.ngay_ct FROM ts_nha t WHERE t.ma_dv2 = pma_dv2 AND t.id = pid_ts),
                    (SELECT max(b.ngay_bien_dong) FROM bd_nha b
                      WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3, 4, 7)))
$$;

REVOKE ALL ON FUNCTION pmax_ngay_nha(bigint, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pmax_ngay_nha(bigint, varchar) TO PUBLIC, orvakez_app;
