-- requires: pdmdvfull
CREATE OR REPLACE FUNCTION orv_refresh_unit_subtrees() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    -- Two concurrent changes of DMDV rebuild the table one after the other, and a bind
    -- waits for the rebuild (its lock conflicts with this one), so no binding keeps old units.
    LOCK TABLE orv_unit_subtree IN SHARE ROW EXCLUSIVE MODE;
    DELETE FROM orv_unit_subtree;
    INSERT INTO orv_unit_subtree (ma_dv2, units)
    SELECT d.ma_dv2, ARRAY(SELECT f.ma_dv2 FROM pdmdvfull(d.ma_dv2) f) FROM dmdv d;
    UPDATE orv_session_binding b
       SET units = coalesce((SELECT s.units FROM orv_unit_subtree s WHERE s.ma_dv2 = b.ma_dv2), '{}');
    RETURN NULL;
END $$;

REVOKE ALL ON FUNCTION orv_refresh_unit_subtrees() FROM PUBLIC, orvakez_app;
