-- The date before which an asset's disposal may not be dated: the later of its card's date and
-- its last value change, change of use or transfer (the disposal itself does not count).
CREATE OR REPLACE FUNCTION pmax_ngay_khac(pid_ts bigint, pma_dv2 varchar) RETURNS date
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT greatest((SELECT t.ngay_ct FROM ts_khac t WHERE t.ma_dv2 = pma_dv2 AND t.id = pid_ts),
                    (SELECT max(b.ngay_bien_dong) FROM bd_khac b
                      WHERE b.ma_dv2 = pma_dv2 AND b.id_ts = pid_ts AND b.loai_bien_dong IN (2, 3, 4, 7)))
$$;

REVOKE ALL ON FUNCTION pmax_ngay_khac(bigint, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pmax_ngay_khac(bigint, varchar) TO PUBLIC, orvakez_app;
