-- The query service carries a decimal as a 64-bit integer of ten-thousandths (rounded half away
-- from zero at the fifth decimal). A value it cannot carry (NaN, an infinity, a magnitude of
-- 922,337,203,685,477.58075 or more) would be stored and then fail every read of the rows
-- that hold it, such as a superior unit's asset list and its consolidated state: every decimal
-- column refuses it. NaN compares above every number, so the upper bound refuses it too.
CREATE FUNCTION orv_keep_decimals_carried(ptable regclass) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    col name;
BEGIN
    FOR col IN
        SELECT a.attname FROM pg_attribute a
         WHERE a.attrelid = ptable AND a.attnum > 0 AND NOT a.attisdropped AND a.atttypid = 'numeric'::regtype
           AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conrelid = ptable AND c.conname = a.attname || '_carried')
         ORDER BY a.attnum
    LOOP
        EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I CHECK (%I > -922337203685477.58075 AND %I < 922337203685477.58075)',
                       ptable, col || '_carried', col, col);
    END LOOP;
END $$;

DO $$
DECLARE
    t regclass;
BEGIN
    FOR t IN
        SELECT c.oid::regclass FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public'
         WHERE c.relkind IN ('r', 'p')
           AND EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
                          AND a.atttypid = 'numeric'::regtype)
    LOOP
        PERFORM orv_keep_decimals_carried(t);
    END LOOP;
END $$;
