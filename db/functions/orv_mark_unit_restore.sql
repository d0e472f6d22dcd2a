-- requires: orv_caller_is_owner orv_mark_restore orv_session_is_admin orv_session_units
-- Marks the calling transaction as a restore, which lets the change-row triggers take rows as
-- a backup holds them. Only whoever may remove the unit's data may: an administrator of the
-- unit or of a unit above it, or the owner role.
CREATE OR REPLACE FUNCTION orv_mark_unit_restore(pma_dv2 varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF NOT orv_caller_is_owner()
       AND NOT (orv_session_is_admin() AND pma_dv2 = ANY (orv_session_units())) THEN
        RAISE EXCEPTION 'Only an administrator of unit % or of a unit above it restores its data', pma_dv2;
    END IF;
    PERFORM orv_mark_restore();
END $$;

REVOKE ALL ON FUNCTION orv_mark_unit_restore(varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_mark_unit_restore(varchar) TO orvakez_app;
