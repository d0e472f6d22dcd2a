-- The wear and the asset triggers resolve table names in the schema whatever search path the
-- session sets: a trigger runs inside any client's statement, and a temporary table named like
-- an asset table must not stand in for it. (The wear rows are read inside ptinhhaomon, whose
-- path they then use.)
ALTER FUNCTION ptinhhaomon(date, varchar) SET search_path = public, pg_temp;
ALTER FUNCTION orv_check_wear_assets() SET search_path = public, pg_temp;
ALTER FUNCTION orv_delete_wear_of_assets() SET search_path = public, pg_temp;
