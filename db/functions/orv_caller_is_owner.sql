-- True when the caller logged on as the role that owns the schema (scripts, the logon check),
-- which the per-session rules of the procedures do not concern. The login role, not the
-- current one, so that it tells the same inside a function that runs as the owner.
CREATE OR REPLACE FUNCTION orv_caller_is_owner() RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT c.relowner = (SELECT r.oid FROM pg_roles r WHERE r.rolname = session_user)
      FROM pg_class c WHERE c.oid = 'public.dmdv'::regclass
$$;

REVOKE ALL ON FUNCTION orv_caller_is_owner() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_caller_is_owner() TO PUBLIC, orvakez_app;
