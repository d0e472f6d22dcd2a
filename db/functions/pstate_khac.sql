-- requires: orv_asset_state orv_voucher_state
-- The state of other asset PID_TS of unit PMA_DV2 before PNGAY: the card with the value changes
-- dated before it, the latest department, using unit, state of use and technical data, less
-- the wear of the years before PNAM (up to and including PNAM with PWEAR_THROUGH_YEAR) and the
-- depreciation of the months before PNAM/PTHANG. No row for an asset disposed before PNGAY.
-- The residual parts and the _oda parts are not part of the state (NULL).
CREATE OR REPLACE FUNCTION pstate_khac(pma_dv2 varchar, pid_ts bigint, pngay date, pnam integer, pthang integer,
                                       pwear_through_year boolean DEFAULT false) RETURNS SETOF ts_khac
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT r.*
      FROM orv_asset_state(ARRAY[pma_dv2]::varchar[], pngay, false, NULL, CASE WHEN pwear_through_year THEN pnam ELSE pnam - 1 END,
                           NULL, pnam * 12 + pthang - 1, 4, pid_ts) s
      JOIN ts_khac t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
     CROSS JOIN LATERAL jsonb_populate_record(t, orv_voucher_state(to_jsonb(s), false)) r;
END $$;

REVOKE ALL ON FUNCTION pstate_khac(varchar, bigint, date, integer, integer, boolean) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pstate_khac(varchar, bigint, date, integer, integer, boolean) TO PUBLIC, orvakez_app;
