-- Serialises the wear computation and its removal for one unit and year: two workstations
-- running either at once for the same unit and year take turns.
CREATE OR REPLACE FUNCTION orv_lock_wear(pma_dv2 varchar, pnam integer) RETURNS void
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT pg_advisory_xact_lock(hashtext('haomon:' || coalesce(pma_dv2, '')), pnam)
$$;

REVOKE ALL ON FUNCTION orv_lock_wear(varchar, integer) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_lock_wear(varchar, integer) TO PUBLIC, orvakez_app;
