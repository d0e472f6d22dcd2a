-- requires: orv_lock_wear
-- Removes the unit's wear rows of year PNAM. Returns the number of rows removed.
CREATE OR REPLACE FUNCTION pxoahaomon(pnam integer, pma_dv2 varchar) RETURNS integer
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    removed integer;
BEGIN
    PERFORM orv_lock_wear(pma_dv2, pnam);
    DELETE FROM haomon WHERE ma_dv2 = pma_dv2 AND nam = pnam;
    GET DIAGNOSTICS removed = ROW_COUNT;
    RETURN removed;
END $$;

REVOKE ALL ON FUNCTION pxoahaomon(integer, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pxoahaomon(integer, varchar) TO PUBLIC, orvakez_app;
