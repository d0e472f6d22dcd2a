-- The balance body takes the other assets' type as a filter of its own: a new argument, so
-- the old signature goes (a database made before the body has none) and the function file
-- makes the new one.
DROP FUNCTION IF EXISTS orv_balance_tables(varchar[], date, integer, integer, varchar, varchar, varchar, varchar, varchar,
        varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, integer, integer, numeric, numeric,
        integer, integer);
