-- The functions of the server module orvakez_units (orvakez_units.c), created in a database by
-- a superuser before its migrations (a function in C needs one) and handed to the owner role,
-- which grants them and uses them in its migrations. Run again after each build: it changes
-- nothing of an installed database but its functions' definitions.
--
-- PARALLEL SAFE: a parallel worker reads its leader's binding, with the query's snapshot the
-- leader reads it with too (orvakez_units.c), never a binding of its own process.
CREATE OR REPLACE FUNCTION public.orv_bound_units() RETURNS varchar[]
    AS 'orvakez_units', 'orv_bound_units' LANGUAGE C STABLE PARALLEL SAFE;
-- The unit rules' test of a row, strict (a row without a unit is no unit's). Its support
-- function estimates it and turns it into an index condition on its argument.
CREATE OR REPLACE FUNCTION public.orv_unit_allowed_support(internal) RETURNS internal
    AS 'orvakez_units', 'orv_unit_allowed_support' LANGUAGE C STRICT;
CREATE OR REPLACE FUNCTION public.orv_unit_allowed(varchar) RETURNS boolean
    AS 'orvakez_units', 'orv_unit_allowed' LANGUAGE C STABLE STRICT PARALLEL SAFE
    SUPPORT public.orv_unit_allowed_support;
CREATE OR REPLACE FUNCTION public.orv_binding_changed() RETURNS trigger
    AS 'orvakez_units', 'orv_binding_changed' LANGUAGE C;
ALTER FUNCTION public.orv_bound_units() OWNER TO orvakez_owner;
ALTER FUNCTION public.orv_binding_changed() OWNER TO orvakez_owner;
ALTER FUNCTION public.orv_unit_allowed(varchar) OWNER TO orvakez_owner;
ALTER FUNCTION public.orv_unit_allowed_support(internal) OWNER TO orvakez_owner;
-- The client role reads the bound units and tests rows; the trigger and the planner support
-- are the server's own.
REVOKE ALL ON FUNCTION public.orv_bound_units(), public.orv_binding_changed(), public.orv_unit_allowed(varchar),
       public.orv_unit_allowed_support(internal) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION public.orv_bound_units(), public.orv_unit_allowed(varchar) TO orvakez_app;

-- Besides the module, the one other thing only a superuser sets in a database: no session may
-- make, read or pile up large objects (every session is the one application role, so a large
-- object would be every unit's). The program uses none; the owner role needs none either.
DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN
        SELECT p.oid::regprocedure FROM pg_proc p
         WHERE p.pronamespace = 'pg_catalog'::regnamespace AND p.proname ~ '^(lo_.*|loread|lowrite)$'
    LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f);
    END LOOP;
END $$;
