-- requires: orv_asset_state orv_voucher_state
-- The state of vehicle PID_TS of unit PMA_DV2 before PNGAY, as pstate_khac, with the latest
-- number plate, frame and engine numbers, seats and cylinder capacity too.
CREATE OR REPLACE FUNCTION pstate_oto(pma_dv2 varchar, pid_ts bigint, pngay date, pnam integer, pthang integer,
                                      pwear_through_year boolean DEFAULT false) RETURNS SETOF ts_oto
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    RETURN QUERY
    SELECT r.*
      FROM orv_asset_state(ARRAY[pma_dv2]::varchar[], pngay, false, NULL, CASE WHEN pwear_through_year THEN pnam ELSE pnam - 1 END,
                           NULL, pnam * 12 + pthang - 1, 3, pid_ts) s
      JOIN ts_oto t ON t.ma_dv2 = s.ma_dv2 AND t.id = s.id_ts
     CROSS JOIN LATERAL jsonb_populate_record(t, orv_voucher_state(to_jsonb(s), true)) r;
END $$;

REVOKE ALL ON FUNCTION pstate_oto(varchar, bigint, date, integer, integer, boolean) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pstate_oto(varchar, bigint, date, integer, integer, boolean) TO PUBLIC, orvakez_app;
