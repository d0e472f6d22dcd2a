-- Whether a cost passes a report's cost comparison PLOC_TIEN: 0 equal to PTIEN1, 1 at least
-- PTIEN1, 2 at most PTIEN1, 3 between PTIEN1 and PTIEN2 both included, -1 (a typed text of
-- the comparison box) as 3; a NULL bound of a comparison leaves that side open. NULL, 4 and
-- any other value: no comparison. Plain SQL, so that the planner inlines it.
CREATE OR REPLACE FUNCTION orv_cost_matches(pcost numeric, ploc_tien integer, ptien1 numeric, ptien2 numeric)
RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
               WHEN ploc_tien = 0 THEN ptien1 IS NULL OR pcost = ptien1
               WHEN ploc_tien = 1 THEN ptien1 IS NULL OR pcost >= ptien1
               WHEN ploc_tien = 2 THEN ptien1 IS NULL OR pcost <= ptien1
               WHEN ploc_tien IN (3, -1) THEN (ptien1 IS NULL OR pcost >= ptien1) AND (ptien2 IS NULL OR pcost <= ptien2)
               ELSE true
           END
$$;

REVOKE ALL ON FUNCTION orv_cost_matches(numeric, integer, numeric, numeric) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_cost_matches(numeric, integer, numeric, numeric) TO PUBLIC, orvakez_app;
