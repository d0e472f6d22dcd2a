-- True when the statement runs as the owner role (or a superuser), not as a client's session.
-- The role the statement runs as, not the login role: the query service writes rows as the
-- application role on connections of the owner.
CREATE OR REPLACE FUNCTION orv_writer_is_owner() RETURNS boolean
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT pg_has_role(current_user, c.relowner, 'USAGE') FROM pg_class c WHERE c.oid = 'public.dmdv'::regclass
$$;

REVOKE ALL ON FUNCTION orv_writer_is_owner() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orv_writer_is_owner() TO orvakez_app;
