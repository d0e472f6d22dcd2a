-- Any client may send a notice on any channel, so a notice says only "look": each change of
-- the user table that ends sessions is recorded here, where only the owner role writes and
-- reads, and the query service ends sessions for the changes it finds here, never for a
-- notice's text. `keep_session` names the session to keep (the one changing its own
-- password). A day's changes are kept, so that a service that lost its connection for a
-- while still finds those it missed.
CREATE TABLE orv_user_change (
    id bigserial PRIMARY KEY,
    userid bigint NOT NULL,
    keep_session text NOT NULL DEFAULT '',
    changed_at timestamptz NOT NULL DEFAULT now()
);
REVOKE ALL ON orv_user_change FROM PUBLIC;
REVOKE ALL ON SEQUENCE orv_user_change_id_seq FROM PUBLIC;
