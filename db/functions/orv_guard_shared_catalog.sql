-- Puts a table without MA_DV2 that sessions may write under the rule above (a later migration
-- that adds such a table calls it).
CREATE OR REPLACE FUNCTION orv_guard_shared_catalog(ptable regclass) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('DROP TRIGGER IF EXISTS shared_catalog_write ON %s', ptable);
    EXECUTE format('CREATE TRIGGER shared_catalog_write BEFORE INSERT OR UPDATE OR DELETE ON %s '
                   'FOR EACH ROW EXECUTE FUNCTION orv_check_shared_catalog_write()', ptable);
END $$;

REVOKE ALL ON FUNCTION orv_guard_shared_catalog(regclass) FROM PUBLIC, orvakez_app;
