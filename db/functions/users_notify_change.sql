-- A deleted user, or one whose password or identity changes, loses his sessions: each such
-- change is notified on commit to the query service, which ends them. A transaction that
-- sets orvakez.keep_session names a session to keep (the one changing its own password);
-- 'rehash' marks the logon's own rewrite of an older clear password, which ends nothing.
CREATE OR REPLACE FUNCTION users_notify_change() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    keep text := coalesce(current_setting('orvakez.keep_session', true), '');
BEGIN
    IF keep <> 'rehash' THEN
        PERFORM pg_notify('orvakez_users', OLD.userid::text || ' ' || keep);
    END IF;
    RETURN NULL;
END
$$;

REVOKE ALL ON FUNCTION users_notify_change() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION users_notify_change() TO PUBLIC;
