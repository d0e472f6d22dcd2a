-- The session functions find the binding themselves since 013; the lookup they shared is gone.
DROP FUNCTION orv_session_binding_row();
