-- A deleted user, or one whose password or identity changes, loses his sessions: each such
-- change is recorded in orv_user_change (owner only) and notified on commit to the query
-- service, which ends the sessions of the changes it finds recorded there (a notice alone, which
-- any client may send, ends nothing). A transaction that sets orvakez.keep_session names a
-- session to keep (the one changing its own password); 'rehash' marks the logon's own rewrite
-- of an older clear password, which ends nothing. Whoever changes the row, the record is
-- written as the owner; a day's changes are kept.
CREATE OR REPLACE FUNCTION users_notify_change() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    keep text := coalesce(current_setting('orvakez.keep_session', true), '');
BEGIN
    IF keep <> 'rehash' THEN
        DELETE FROM orv_user_change WHERE changed_at < now() - interval '1 day';
        INSERT INTO orv_user_change (userid, keep_session) VALUES (OLD.userid, keep);
        PERFORM pg_notify('orvakez_users', '');
    END IF;
    RETURN NULL;
END
$$;

REVOKE ALL ON FUNCTION users_notify_change() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION users_notify_change() TO PUBLIC;
