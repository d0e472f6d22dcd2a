-- The restore stages every table the removal of a unit's data empties: besides the catalogs,
-- parameters, assets, changes and wear, the monthly depreciation and the batch vouchers of
-- other assets and vehicles with their lines. Shaped as the staging tables of 070.

DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['khauhao', 'tl_lo_khac', 'tl_lo_khac_d', 'tl_lo_oto', 'tl_lo_oto_d',
                             'dc_lo_khac', 'dc_lo_khac_d', 'dc_lo_oto', 'dc_lo_oto_d']
    LOOP
        EXECUTE format('CREATE TABLE %I (LIKE %I INCLUDING DEFAULTS INCLUDING CONSTRAINTS, rst_run varchar(64) NOT NULL)',
                       'rst_' || t, t);
        EXECUTE format('CREATE INDEX %I ON %I (rst_run)', 'rst_' || t || '_run', 'rst_' || t);
        EXECUTE format('GRANT SELECT, INSERT, DELETE ON %I TO orvakez_app', 'rst_' || t);
        PERFORM orv_isolate_unit_rows(format('%I', 'rst_' || t)::regclass);
    END LOOP;
END $$;
