-- The balance body takes the year's-register mode as an argument of its own: the old
-- signature goes and the function file makes the new one.
DROP FUNCTION IF EXISTS orv_balance_tables(varchar[], date, integer, integer, varchar, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer, integer, integer);
