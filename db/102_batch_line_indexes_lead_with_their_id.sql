-- A batch voucher's line tables are indexed by voucher and by asset with that identifier first.
--
-- The key from a change row to its line looks the line up by unit and line number, which the
-- primary key answers. While a line table's statistics still said empty, the planner took the
-- voucher or asset index for it, led by the unit alone, and read every line of the unit for
-- each row: a voucher of 10,000 lines saved in ten statements, each slower than the one before.
-- Led by the voucher or the asset, these indexes answer only their own lookups.
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['tl_lo_khac_d', 'tl_lo_oto_d', 'dc_lo_khac_d', 'dc_lo_oto_d'] LOOP
        EXECUTE format('DROP INDEX %I', t || '_voucher');
        EXECUTE format('CREATE INDEX %I ON %I (id, ma_dv2)', t || '_voucher', t);
        EXECUTE format('DROP INDEX %I', t || '_asset');
        EXECUTE format('CREATE INDEX %I ON %I (id_ts, ma_dv2)', t || '_asset', t);
    END LOOP;
END $$;
