-- True when the calling session may write catalog PTABLE (rows of asset class PPHAN_LOAI where
-- its items are per class): its user is an administrator, or his UMENU row of the catalog's
-- menu item has ENABLED or BASERIGHT 1, as the rights walk of the main menu reads it.
CREATE OR REPLACE FUNCTION orv_session_may_write_catalog(ptable name, pphan_loai integer) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT coalesce((
        SELECT u.useradmin = 1 OR EXISTS (
                   SELECT 1 FROM orv_catalog_menu_item i JOIN umenu m ON m.id = i.menu_id
                    WHERE i.relname = ptable AND i.phan_loai IS NOT DISTINCT FROM pphan_loai
                      AND m.userid = u.userid AND (m.enabled = 1 OR m.baseright = 1))
          FROM orv_session_binding b JOIN users u ON u.userid = b.userid AND u.ma_dv2 = b.ma_dv2
         WHERE b.pid = pg_backend_pid()), false)
$$;

REVOKE ALL ON FUNCTION orv_session_may_write_catalog(name, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orv_session_may_write_catalog(name, integer) TO orvakez_app;
