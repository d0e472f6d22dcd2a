-- What the tool forms leave to the database: a tool names a group of its unit, a voucher line
-- and an opening balance name a tool of their unit, so a used tool or a group with tools is
-- never deleted (a renamed code follows into the rows that name it); a group is detail (C) or
-- summary (K); a stored voucher line carries its managing unit, its tool and a quantity or an
-- amount. No key points at dmpb or dmdvts: a restore replaces a unit's rows there.

ALTER TABLE dmnccdc ADD CONSTRAINT dmnccdc_chitiet CHECK (chitiet IN ('C', 'K'));

ALTER TABLE dmccdc ADD CONSTRAINT dmccdc_nhom FOREIGN KEY (ma_dv2, ma_nhom)
    REFERENCES dmnccdc (ma_dv2, ma_hieu) ON UPDATE CASCADE ON DELETE RESTRICT;
CREATE INDEX dmccdc_nhom ON dmccdc (ma_dv2, ma_nhom);

ALTER TABLE ctpn_d ADD CONSTRAINT ctpn_d_ccdc FOREIGN KEY (ma_dv2, ma_ccdc)
    REFERENCES dmccdc (ma_dv2, ma_hieu) ON UPDATE CASCADE ON DELETE RESTRICT;
ALTER TABLE ctpx_d ADD CONSTRAINT ctpx_d_ccdc FOREIGN KEY (ma_dv2, ma_ccdc)
    REFERENCES dmccdc (ma_dv2, ma_hieu) ON UPDATE CASCADE ON DELETE RESTRICT;
ALTER TABLE ctdc_d ADD CONSTRAINT ctdc_d_ccdc FOREIGN KEY (ma_dv2, ma_ccdc)
    REFERENCES dmccdc (ma_dv2, ma_hieu) ON UPDATE CASCADE ON DELETE RESTRICT;
ALTER TABLE duccdc ADD CONSTRAINT duccdc_ccdc FOREIGN KEY (ma_dv2, ma_ccdc)
    REFERENCES dmccdc (ma_dv2, ma_hieu) ON UPDATE CASCADE ON DELETE RESTRICT;
CREATE INDEX duccdc_tool ON duccdc (ma_dv2, ma_ccdc);

ALTER TABLE ctpn_d ADD CONSTRAINT ctpn_d_complete CHECK (
    btrim(coalesce(ma_pb, '')) <> '' AND btrim(coalesce(ma_ccdc, '')) <> ''
    AND (coalesce(sl, 0) <> 0 OR coalesce(tien, 0) <> 0));
ALTER TABLE ctpx_d ADD CONSTRAINT ctpx_d_complete CHECK (
    btrim(coalesce(ma_pb, '')) <> '' AND btrim(coalesce(ma_ccdc, '')) <> ''
    AND (coalesce(sl, 0) <> 0 OR coalesce(tien, 0) <> 0));
ALTER TABLE ctdc_d ADD CONSTRAINT ctdc_d_complete CHECK (
    btrim(coalesce(ma_pb, '')) <> '' AND btrim(coalesce(ma_ccdc, '')) <> ''
    AND (coalesce(sl, 0) <> 0 OR coalesce(tien, 0) <> 0));
