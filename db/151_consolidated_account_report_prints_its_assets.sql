-- The consolidated increase and decrease report by account prints each account's assets
-- under it, in both menu groups that list it.
UPDATE baocao SET reporttmp = 'BCTG.FR3' WHERE rid IN (40130, 40135);
