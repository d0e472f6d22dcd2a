-- requires: orv_caller_is_owner orv_max_numbered_id orv_session_is_admin
-- Moves G_ID forward to PNEWVALUE, never backwards. A session (an administrator's) moves it
-- no further than a margin past the largest identifier present: a value beyond would leave the
-- sequence at an end no later insert could pass. Runs as the owner, since the application role
-- may only draw values from the sequence. Returns the value the sequence now stands on.
CREATE OR REPLACE FUNCTION psetsvrseqid(pnewvalue bigint) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    margin constant bigint := 1000000;
    current_value bigint;
    ceiling bigint;
BEGIN
    IF NOT orv_caller_is_owner() AND NOT orv_session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator moves the identifier sequence';
    END IF;
    -- Refused before a value is drawn, so that a refusal leaves the sequence as it was.
    IF pnewvalue IS NOT NULL AND NOT orv_caller_is_owner() THEN
        SELECT greatest(orv_max_numbered_id(), last_value) + margin INTO ceiling FROM g_id;
        IF pnewvalue > ceiling THEN
            RAISE EXCEPTION 'The identifier sequence may be moved at most to % (the largest identifier present plus %)',
                ceiling, margin;
        END IF;
    END IF;
    current_value := nextval('g_id');
    IF pnewvalue IS NOT NULL AND pnewvalue > current_value THEN
        PERFORM setval('g_id', pnewvalue);
        RETURN pnewvalue;
    END IF;
    RETURN current_value;
END $$;

REVOKE ALL ON FUNCTION psetsvrseqid(bigint) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION psetsvrseqid(bigint) TO PUBLIC, orvakez_app;
