-- The given unit and every unit below it through MA_ME. UNION (not UNION ALL) drops a unit
-- already reached, so a cycle in MA_ME ends the walk instead of looping.
CREATE OR REPLACE FUNCTION pdmdvfull(pma_dv2 varchar)
RETURNS TABLE (ma_dv2 varchar, ma_me varchar, ten_dv2 varchar)
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    WITH RECURSIVE dvfull(ma_dv2, ma_me, ten_dv2) AS (
        SELECT d.ma_dv2, d.ma_me, d.ten_dv2 FROM dmdv d WHERE d.ma_dv2 = pma_dv2
        UNION
        SELECT d.ma_dv2, d.ma_me, d.ten_dv2 FROM dmdv d JOIN dvfull f ON d.ma_me = f.ma_dv2
    )
    SELECT dvfull.ma_dv2, dvfull.ma_me, dvfull.ten_dv2 FROM dvfull
$$;

REVOKE ALL ON FUNCTION pdmdvfull(varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pdmdvfull(varchar) TO PUBLIC, orvakez_app;
