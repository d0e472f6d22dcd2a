-- The row rules of the four change tables are one function, told its table by the trigger's
-- argument; its file gives the body.
CREATE FUNCTION orv_check_change_row() RETURNS trigger
LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$;

-- Other assets and vehicles: the update rules, and the insert rules that skip the rows a batch
-- voucher's line trigger writes.
DO $$
DECLARE
    kind text;
BEGIN
    FOREACH kind IN ARRAY ARRAY['khac', 'oto'] LOOP
        EXECUTE format('DROP TRIGGER %1$I ON %2$I; DROP TRIGGER %3$I ON %2$I;'
                       'CREATE TRIGGER %1$I BEFORE UPDATE ON %2$I FOR EACH ROW EXECUTE FUNCTION orv_check_change_row(%4$L);'
                       'CREATE TRIGGER %3$I BEFORE INSERT ON %2$I FOR EACH ROW'
                       '    WHEN (pg_trigger_depth() = 0 OR (NEW.id_tl_lo_d IS NULL AND NEW.id_dc_lo_d IS NULL))'
                       '    EXECUTE FUNCTION orv_check_change_row(%4$L)',
                       'bd_' || kind || '_rules', 'bd_' || kind, 'bd_' || kind || '_insert_rules', kind);
    END LOOP;
END $$;
DROP TRIGGER bd_nha_rules ON bd_nha;
CREATE TRIGGER bd_nha_rules BEFORE INSERT OR UPDATE ON bd_nha FOR EACH ROW EXECUTE FUNCTION orv_check_change_row('nha');
DROP TRIGGER bd_dat_rules ON bd_dat;
CREATE TRIGGER bd_dat_rules BEFORE INSERT OR UPDATE ON bd_dat FOR EACH ROW EXECUTE FUNCTION orv_check_change_row('dat');

DROP FUNCTION orv_check_bd_khac();
DROP FUNCTION orv_check_bd_oto();
DROP FUNCTION orv_check_bd_nha();
DROP FUNCTION orv_check_bd_dat();
