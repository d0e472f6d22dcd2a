-- requires: pdmdvfull
-- The units a report reads for unit PMA_DV2: its whole subtree when PMA_DVCD is NULL or empty,
-- the one unit PMA_DVCD when it lies in that subtree, else none.
CREATE OR REPLACE FUNCTION orv_report_units(pma_dv2 varchar, pma_dvcd varchar DEFAULT NULL) RETURNS varchar[]
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pma_dvcd IS NULL OR pma_dvcd = '' THEN s.units
                WHEN pma_dvcd = ANY (s.units) THEN ARRAY[pma_dvcd]::varchar[]
                ELSE '{}'::varchar[] END
      FROM (SELECT ARRAY(SELECT f.ma_dv2 FROM public.pdmdvfull(pma_dv2) f)::varchar[] AS units) s
$$;

REVOKE ALL ON FUNCTION orv_report_units(varchar, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_report_units(varchar, varchar) TO PUBLIC, orvakez_app;
