-- The report catalogue is data the program only reads: no form writes BAOCAO, so the client
-- role keeps SELECT alone. No main-menu entry opens group 40, so its consolidated reports are
-- listed in the consolidated group 100 as well, under the same codes.

INSERT INTO baocao (rid, pid, rname, rtitle, reporttmp, used)
SELECT rid, 100, rname, rtitle, reporttmp, used FROM baocao WHERE pid = 40
ON CONFLICT (pid, rid) DO NOTHING;

REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON baocao FROM orvakez_app;
