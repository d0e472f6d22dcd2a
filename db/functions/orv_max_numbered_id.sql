-- The largest identifier present in the columns G_ID numbers (those whose default draws from
-- it), over every unit.
CREATE OR REPLACE FUNCTION orv_max_numbered_id() RETURNS bigint
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    col record;
    found bigint;
    largest bigint := 0;
BEGIN
    FOR col IN
        SELECT c.oid::regclass AS tab, a.attname
          FROM pg_attrdef d
          JOIN pg_class c ON c.oid = d.adrelid AND c.relkind IN ('r', 'p')
          JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public'
          JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum
         WHERE pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(''g_id''%'
    LOOP
        EXECUTE format('SELECT max(%I) FROM %s', col.attname, col.tab) INTO found;
        largest := greatest(largest, coalesce(found, 0));
    END LOOP;
    RETURN largest;
END $$;

REVOKE ALL ON FUNCTION orv_max_numbered_id() FROM PUBLIC, orvakez_app;
