-- The increase and decrease report by account prints each account's assets under it: its
-- single-unit rows name the layout with the asset rows.
UPDATE baocao SET reporttmp = 'BCTG.FR3' WHERE rid IN (10135, 50135, 60135, 70135);
