-- A deleted user, or one whose password or identity changes, loses his sessions: each such
-- change is notified on commit to the query service, which ends them. A transaction that
-- sets orvakez.keep_session names a session to keep (the one changing its own password);
-- 'rehash' marks the logon's own rewrite of an older clear password, which ends nothing.
CREATE FUNCTION users_notify_change() RETURNS trigger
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

CREATE TRIGGER users_deleted_end_sessions AFTER DELETE ON users
    FOR EACH ROW EXECUTE FUNCTION users_notify_change();
CREATE TRIGGER users_changed_end_sessions AFTER UPDATE ON users
    FOR EACH ROW
    WHEN (OLD.userpass IS DISTINCT FROM NEW.userpass OR OLD.userid IS DISTINCT FROM NEW.userid
          OR OLD.ma_dv2 IS DISTINCT FROM NEW.ma_dv2 OR OLD.username IS DISTINCT FROM NEW.username)
    EXECUTE FUNCTION users_notify_change();
