-- What a session's work may leave on a pooled connection beyond its transaction, cleared
-- before the connection serves anyone else: cursors held past their commit, listens, session
-- advisory locks, temporary objects (whatever command made them), sequence values, and the
-- statements a client prepared by name. The service's own prepared statements (made through
-- the protocol, not by PREPARE) stay: it keeps them per connection so that repeated requests
-- skip parsing and planning. Settings and the role are reset by the caller (RESET ALL,
-- RESET ROLE), so that this runs with the session's start values.
CREATE OR REPLACE FUNCTION orv_clear_session() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    prepared text;
BEGIN
    EXECUTE 'CLOSE ALL';
    EXECUTE 'UNLISTEN *';
    PERFORM pg_catalog.pg_advisory_unlock_all();
    EXECUTE 'DISCARD TEMP';
    EXECUTE 'DISCARD SEQUENCES';
    FOR prepared IN SELECT s.name FROM pg_catalog.pg_prepared_statements s WHERE s.from_sql LOOP
        EXECUTE pg_catalog.format('DEALLOCATE %I', prepared);
    END LOOP;
END $$;

REVOKE EXECUTE ON FUNCTION orv_clear_session() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orv_clear_session() TO orvakez_app;
