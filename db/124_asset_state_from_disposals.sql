-- orv_asset_state gains PDISPOSED_FROM (the assets disposed within a period, read from their
-- own rows); the signature without it goes, so that a call of ten arguments has one function.
DROP FUNCTION IF EXISTS orv_asset_state(varchar[], date, boolean, integer, integer, integer, integer, integer, bigint, boolean);
