-- The figure columns of the increase and decrease body's rows (tmp_bctg8), which its roll-ups
-- and the report by account's accounts sum: the opening, the increase, the decrease and the
-- closing quantity, cost and residual value, and the wear.
CREATE OR REPLACE FUNCTION orv_movement_figures() RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
    SELECT ARRAY['so_khoi_luong0', 'nguyen_gia0', 'gia_tri_con_lai0',
                 'so_khoi_luong_tang', 'nguyen_gia_tang', 'gia_tri_con_lai_tang',
                 'so_khoi_luong_giam', 'nguyen_gia_giam', 'gia_tri_con_lai_giam',
                 'so_khoi_luong2', 'nguyen_gia2', 'gia_tri_con_lai2', 'so_hm']
$$;

REVOKE ALL ON FUNCTION orv_movement_figures() FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION orv_movement_figures() TO PUBLIC, orvakez_app;
