-- The staged tables in the order their rows move in (parents before children): a batch
-- voucher's header and lines before the change rows they own, the assets before their wear
-- and depreciation.
CREATE OR REPLACE FUNCTION orv_restore_tables() RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
    SELECT ARRAY['dmclk', 'dmdvts', 'dmpb', 'sysvar', 'ts_dat', 'ts_nha', 'ts_oto', 'ts_khac',
                 'tl_lo_khac', 'tl_lo_khac_d', 'tl_lo_oto', 'tl_lo_oto_d',
                 'dc_lo_khac', 'dc_lo_khac_d', 'dc_lo_oto', 'dc_lo_oto_d',
                 'bd_dat', 'bd_nha', 'bd_oto', 'bd_khac', 'haomon', 'khauhao']
$$;

REVOKE ALL ON FUNCTION orv_restore_tables() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_restore_tables() TO PUBLIC, orvakez_app;
