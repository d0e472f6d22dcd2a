-- Report number 0510 opens the balance book by force and 0515 the book by using unit; their
-- catalogue rows carried each other's names, so each menu entry printed the other book.
UPDATE baocao
   SET rname = CASE rid % 10000
                   WHEN 510 THEN replace(rname, 'theo đối tượng sử dụng', 'theo lực lượng')
                   ELSE replace(rname, 'theo lực lượng', 'theo đối tượng sử dụng')
               END
 WHERE rid % 10000 IN (510, 515) AND rid >= 10000 AND pid <> 40;
UPDATE baocao SET rtitle = upper(replace(rname, ' (tổng hợp)', ''))
 WHERE rid % 10000 IN (510, 515) AND rid >= 10000 AND pid <> 40;
