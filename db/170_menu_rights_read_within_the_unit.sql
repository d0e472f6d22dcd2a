-- A user's menu rights (UMENU) are read only by the users of his own unit, and by the
-- administrators of his unit and of the units above it (who keep the users of the units
-- below): never by another unit's users. The service writes them under the owner role.
CREATE FUNCTION orv_session_rights_units() RETURNS varchar[]
LANGUAGE sql STABLE AS $$ SELECT '{}'::varchar[] $$;

ALTER TABLE umenu ENABLE ROW LEVEL SECURITY;
CREATE POLICY unit_rights ON umenu FOR SELECT
    USING (userid IN (SELECT u.userid FROM users u WHERE u.ma_dv2 = ANY (orv_session_rights_units())));
