CREATE OR REPLACE FUNCTION orv_check_shared_catalog_write() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    per_class boolean;
    written jsonb[];
    r jsonb;
BEGIN
    IF orv_writer_is_owner() THEN
        RETURN coalesce(NEW, OLD);
    END IF;
    per_class := EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = TG_RELID AND a.attname = 'phan_loai'
                            AND NOT a.attisdropped);
    -- An update checks the row as it was and as it becomes: a row moved to another class
    -- needs the rights of both.
    written := CASE TG_OP WHEN 'INSERT' THEN ARRAY[to_jsonb(NEW)] WHEN 'DELETE' THEN ARRAY[to_jsonb(OLD)]
                          ELSE ARRAY[to_jsonb(OLD), to_jsonb(NEW)] END;
    FOREACH r IN ARRAY written LOOP
        IF NOT orv_session_may_write_catalog(TG_TABLE_NAME, CASE WHEN per_class THEN (r ->> 'phan_loai')::integer END) THEN
            RAISE EXCEPTION 'The catalog % is changed only by an administrator or a user whose rights enable its menu item',
                TG_TABLE_NAME USING ERRCODE = '42501';
        END IF;
    END LOOP;
    RETURN coalesce(NEW, OLD);
END $$;
