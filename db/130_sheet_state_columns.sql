-- psodu_dat and psodu_nha return more columns (every plot or house of the unit when PID_TS
-- is NULL, with the sheet's columns after the vouchers' ones): a new result type, so the
-- old functions go and their files make the new ones.
DROP FUNCTION psodu_dat(bigint, date, varchar);
DROP FUNCTION psodu_nha(bigint, date, varchar);
