-- The first of the unit codes PCODES that a row still carries: as its own unit (MA_DV2 of
-- every table of a unit's rows: assets, changes, wear, vouchers, users, departments, ...) or
-- as the superior of a unit (DMDV.MA_ME, the units PEXCEPT left out); NULL when none does.
-- It reads past the unit rules: a code is in use whichever unit's rows carry it. The service's
-- own tables (orv_*) keep no unit's data.
CREATE OR REPLACE FUNCTION orv_unit_code_in_use(pcodes varchar[], pexcept varchar[] DEFAULT '{}') RETURNS varchar
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    t regclass;
    found varchar;
BEGIN
    IF coalesce(cardinality(pcodes), 0) = 0 THEN
        RETURN NULL;
    END IF;
    SELECT d.ma_me INTO found FROM dmdv d
     WHERE d.ma_me = ANY (pcodes) AND d.ma_dv2 <> ALL (coalesce(pexcept, '{}')) LIMIT 1;
    IF found IS NOT NULL THEN
        RETURN found;
    END IF;
    FOR t IN
        SELECT c.oid::regclass FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public'
         WHERE c.relkind IN ('r', 'p') AND c.relname <> 'dmdv' AND c.relname NOT LIKE 'orv\_%'
           AND EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attname = 'ma_dv2' AND NOT a.attisdropped)
         ORDER BY c.relname
    LOOP
        EXECUTE format('SELECT ma_dv2 FROM %s WHERE ma_dv2 = ANY ($1) LIMIT 1', t) INTO found USING pcodes;
        IF found IS NOT NULL THEN
            RETURN found;
        END IF;
    END LOOP;
    RETURN NULL;
END $$;

-- The unit tree's check runs as the writing session and calls it.
REVOKE ALL ON FUNCTION orv_unit_code_in_use(varchar[], varchar[]) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_unit_code_in_use(varchar[], varchar[]) TO orvakez_app;
