-- Code 80042 writes the tool inventory sheet; its catalogue row carried the name of a stock
-- summary. THNXT.FR3 stays its layout: the common report step loads one before the sheet is
-- written.
UPDATE baocao SET rname = 'Biên bản kiểm kê công cụ, dụng cụ', rtitle = 'BIÊN BẢN KIỂM KÊ CÔNG CỤ, DỤNG CỤ'
 WHERE rid = 80042;
