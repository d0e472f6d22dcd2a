-- The staged tables in the order their rows move in (parents before children).
CREATE OR REPLACE FUNCTION orv_restore_tables() RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
    SELECT ARRAY['dmclk', 'dmdvts', 'dmpb', 'sysvar', 'ts_dat', 'ts_nha', 'ts_oto', 'ts_khac',
                 'bd_dat', 'bd_nha', 'bd_oto', 'bd_khac', 'haomon']
$$;

REVOKE ALL ON FUNCTION orv_restore_tables() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_restore_tables() TO PUBLIC, orvakez_app;
