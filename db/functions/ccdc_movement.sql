-- Every movement of tools in one relation, so the write-off and transfer prices and the stock
-- reports add up the same rows with the same signs: opening balances and receipts come in,
-- write-offs go out, a transfer goes out at its source and comes in at its destination (also
-- when the line was saved without one: that stock then sits under a NULL managing unit rather
-- than vanishing). An opening balance has no date.
CREATE OR REPLACE VIEW ccdc_movement WITH (security_invoker = true) AS
SELECT d.ma_dv2, d.ma_pb, d.ma_dvsd, d.ma_ccdc, NULL::date AS ngay_ct, 'DU'::varchar(3) AS loai,
       d.sl, d.tien
  FROM duccdc d
UNION ALL
SELECT l.ma_dv2, l.ma_pb, l.ma_dvsd, l.ma_ccdc, h.ngay_ct, 'PN', l.sl, l.tien
  FROM ctpn_d l JOIN ctpn_h h ON h.ma_dv2 = l.ma_dv2 AND h.id = l.id
UNION ALL
SELECT l.ma_dv2, l.ma_pb, l.ma_dvsd, l.ma_ccdc, h.ngay_ct, 'PX', -l.sl, -l.tien
  FROM ctpx_d l JOIN ctpx_h h ON h.ma_dv2 = l.ma_dv2 AND h.id = l.id
UNION ALL
SELECT l.ma_dv2, l.ma_pb, l.ma_dvsd, l.ma_ccdc, h.ngay_ct, 'DCX', -l.sl, -l.tien
  FROM ctdc_d l JOIN ctdc_h h ON h.ma_dv2 = l.ma_dv2 AND h.id = l.id
UNION ALL
SELECT l.ma_dv2, l.ma_pb2, l.ma_dvsd2, l.ma_ccdc, h.ngay_ct, 'DCN', l.sl, l.tien
  FROM ctdc_d l JOIN ctdc_h h ON h.ma_dv2 = l.ma_dv2 AND h.id = l.id;

COMMENT ON VIEW ccdc_movement IS
    'Tool movements: kind DU opening balance, PN receipt, PX write-off (negative), '
    'DCX transfer out of ma_pb (negative), DCN transfer into ma_pb2';
REVOKE ALL ON ccdc_movement FROM PUBLIC, orvakez_app;
GRANT SELECT ON ccdc_movement TO orvakez_app;
