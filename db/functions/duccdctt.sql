-- requires: ccdc_movement
-- The stock of each tool at each managing unit over every date: what the write-off and
-- transfer vouchers price at average cost.
CREATE OR REPLACE VIEW duccdctt WITH (security_invoker = true) AS
SELECT ma_dv2, ma_pb, ma_ccdc, sum(sl) AS sl, sum(tien) AS tien
  FROM ccdc_movement
 GROUP BY ma_dv2, ma_pb, ma_ccdc;

REVOKE ALL ON duccdctt FROM PUBLIC, orvakez_app;
GRANT SELECT ON duccdctt TO orvakez_app;
