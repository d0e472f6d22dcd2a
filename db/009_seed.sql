-- Fixed rows of the shared catalogs that every installation carries.

INSERT INTO dmcdanh (ma_hieu, ten_hieu) VALUES
    ('010', 'Bí thư tỉnh ủy, Chủ tịch Hội đồng nhân dân, Chủ tịch Ủy ban nhân dân tỉnh'),
    ('020', 'Phó Bí thư tỉnh ủy, Phó Chủ tịch Hội đồng nhân dân, Phó Chủ tịch Ủy ban nhân dân tỉnh'),
    ('030', 'Giám đốc Sở và tương đương'),
    ('040', 'Phó Giám đốc Sở và tương đương'),
    ('045', 'Chức danh khác sử dụng xe phục vụ công tác chung');

-- Reasons of increases (LOAI 1), value increases (2), value decreases (3), changes of use (4),
-- disposals (5) and transfers (7); LOAI_TS the asset kind (1 land, 2 house, 3 vehicle,
-- 4 other asset, 0 every kind).
INSERT INTO dmld (ma_hieu, ten_hieu, loai, loai_ts) VALUES
    ('001', 'Số dư đầu kỳ', 1, 0),
    ('002', 'Đất được giao mới', 1, 1), ('003', 'Đất được tiếp nhận', 1, 1), ('004', 'Chuyển nhượng', 1, 1),
    ('005', 'Đất đi thuê', 1, 1),
    ('006', 'Xây dựng mới', 1, 2), ('007', 'Tiếp nhận từ điều chuyển', 1, 2), ('008', 'Mua sắm', 1, 2),
    ('009', 'Mua mới', 1, 3), ('010', 'Tiếp nhận', 1, 3),
    ('011', 'Mua mới', 1, 4), ('012', 'Tiếp nhận', 1, 4),
    ('013', 'Tăng giá đất', 2, 1), ('014', 'Tăng diện tích đất', 2, 1),
    ('015', 'Đánh giá lại nguyên giá', 2, 2), ('016', 'Nâng cấp, mở rộng diện tích', 2, 2),
    ('017', 'Đánh giá lại nguyên giá', 2, 3), ('018', 'Sửa chữa lớn', 2, 3),
    ('019', 'Đánh giá lại nguyên giá', 2, 4), ('020', 'Sửa chữa lớn', 2, 4),
    ('021', 'Giảm giá đất', 3, 1), ('022', 'Giảm diện tích đất', 3, 1),
    ('023', 'Đánh giá lại nguyên giá', 3, 2), ('024', 'Cải tạo, thu hẹp diện tích', 3, 2),
    ('025', 'Đánh giá lại nguyên giá', 3, 3),
    ('026', 'Đánh giá lại nguyên giá', 3, 4), ('027', 'Tháo dỡ một phần', 3, 4),
    ('028', 'Chuyển nhượng', 5, 1), ('029', 'Bán', 5, 2), ('030', 'Thanh lý', 5, 2),
    ('031', 'Thanh lý', 5, 3), ('032', 'Bán', 5, 3),
    ('033', 'Thanh lý', 5, 4), ('034', 'Bán', 5, 4),
    ('035', 'Điều chuyển ngoài hệ thống', 5, 3),
    ('036', 'Điều chuyển sang đơn vị khác', 5, 0), ('037', 'Bị thu hồi', 5, 0),
    ('038', 'Tiêu hủy', 5, 3), ('039', 'Tiêu hủy', 5, 4),
    ('047', 'Thay đổi hiện trạng sử dụng', 4, 0),
    ('061', 'Điều chuyển nội bộ', 7, 0),
    ('071', 'Trang cấp', 1, 0), ('072', 'Thu hồi', 1, 0), ('079', 'Tăng khác', 1, 0),
    ('081', 'Mất mát', 5, 0), ('089', 'Giảm khác', 5, 0);

INSERT INTO dmtk (ma_hieu, ten_hieu) VALUES
    ('211',  'Tài sản cố định hữu hình'),
    ('2111', 'Nhà cửa, vật kiến trúc'),
    ('2112', 'Phương tiện vận tải'),
    ('2113', 'Máy móc, thiết bị'),
    ('2118', 'Tài sản cố định hữu hình khác'),
    ('213',  'Tài sản cố định vô hình'),
    ('2131', 'Quyền sử dụng đất'),
    ('214',  'Khấu hao và hao mòn lũy kế tài sản cố định'),
    ('2141', 'Khấu hao và hao mòn lũy kế tài sản cố định hữu hình'),
    ('2142', 'Khấu hao và hao mòn lũy kế tài sản cố định vô hình');

INSERT INTO dmnuoc (ma_hieu, ten_hieu, stt) VALUES
    ('VN', 'Việt Nam', 1), ('JP', 'Nhật Bản', 2), ('KR', 'Hàn Quốc', 3), ('CN', 'Trung Quốc', 4),
    ('US', 'Hoa Kỳ', 5), ('DE', 'Đức', 6), ('TH', 'Thái Lan', 7), ('KHAC', 'Nước khác', 99);

INSERT INTO dmnhanxe (ma_hieu, ten_hieu) VALUES
    ('TOYOTA', 'Toyota'), ('FORD', 'Ford'), ('HYUNDAI', 'Hyundai'), ('KIA', 'Kia'),
    ('MITSUBISHI', 'Mitsubishi'), ('HONDA', 'Honda'), ('YAMAHA', 'Yamaha'), ('KHAC', 'Nhãn hiệu khác');

INSERT INTO dmll (ma_hieu, ten_hieu, chitiet) VALUES
    ('1',   'Khối quản lý nhà nước', 'K'),
    ('101', 'Văn phòng',             'C'),
    ('102', 'Các phòng chuyên môn',  'C'),
    ('2',   'Khối sự nghiệp',        'K'),
    ('201', 'Đơn vị sự nghiệp công lập', 'C');

-- Asset types, the same tree in each asset class; CHITIET 'C' marks the types an asset may carry.
-- The types beginning 3010101 and 3010102 are the cars that serve titled officials.
CREATE TEMP TABLE asset_type (ma_hieu varchar, ten_hieu varchar, bac integer, chitiet varchar, loai_ts integer,
                              tk_kt varchar, so_namsd numeric, tl_hm numeric) ON COMMIT DROP;
INSERT INTO asset_type VALUES
    ('101',     'Đất',                                          1, 'K', 1, '2131', NULL, NULL),
    ('10101',   'Đất khuôn viên trụ sở làm việc',               2, 'C', 1, '2131', NULL, NULL),
    ('10102',   'Đất cơ sở hoạt động sự nghiệp',                2, 'C', 1, '2131', NULL, NULL),
    ('201',     'Nhà, công trình xây dựng',                     1, 'K', 2, '2111', NULL, NULL),
    ('20101',   'Nhà làm việc cấp I',                           2, 'C', 2, '2111', 80, 1.25),
    ('20102',   'Nhà làm việc cấp II',                          2, 'C', 2, '2111', 50, 2),
    ('20103',   'Nhà kho, nhà xưởng',                           2, 'C', 2, '2111', 25, 4),
    ('301',     'Xe ô tô',                                      1, 'K', 3, '2112', NULL, NULL),
    ('30101',   'Xe ô tô phục vụ chức danh',                    2, 'K', 3, '2112', NULL, NULL),
    ('3010101', 'Xe ô tô 4 đến 5 chỗ phục vụ chức danh',        3, 'C', 3, '2112', 10, 10),
    ('3010102', 'Xe ô tô 7 đến 8 chỗ phục vụ chức danh',        3, 'C', 3, '2112', 10, 10),
    ('30102',   'Xe ô tô phục vụ công tác chung',               2, 'C', 3, '2112', 10, 10),
    ('30103',   'Xe ô tô chuyên dùng',                          2, 'C', 3, '2112', 10, 10),
    ('401',     'Mô tô, xe máy',                                1, 'K', 4, '2112', NULL, NULL),
    ('40101',   'Xe máy',                                       2, 'C', 4, '2112', 10, 10),
    ('501',     'Máy móc, thiết bị',                            1, 'K', 5, '2113', NULL, NULL),
    ('50101',   'Máy vi tính',                                  2, 'C', 5, '2113', 5, 20),
    ('50102',   'Máy in, máy photocopy',                        2, 'C', 5, '2113', 5, 20),
    ('50103',   'Máy điều hòa không khí',                       2, 'C', 5, '2113', 8, 12.5),
    ('50104',   'Bàn ghế, tủ, giá kệ',                          2, 'C', 5, '2118', 8, 12.5),
    ('601',     'Phương tiện vận tải khác',                     1, 'K', 6, '2112', NULL, NULL),
    ('60101',   'Tàu, thuyền, ca nô',                           2, 'C', 6, '2112', 10, 10),
    ('60102',   'Xe chuyên dùng khác',                          2, 'C', 6, '2112', 10, 10);

INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, ten_rg, bac, chitiet, so_namsd, tk_kt, tl_hm, loai_ts)
SELECT c.phan_loai, t.ma_hieu, t.ten_hieu, left(t.ma_hieu, 20), t.bac, t.chitiet, t.so_namsd, t.tk_kt, t.tl_hm, t.loai_ts
  FROM asset_type t CROSS JOIN (VALUES (1), (2), (3)) AS c(phan_loai);

INSERT INTO tlhm (nam, phan_loai, ma_hieu, ten_hieu, tl_hm)
SELECT y.nam, c.phan_loai, t.ma_hieu, t.ten_hieu, t.tl_hm
  FROM asset_type t CROSS JOIN (VALUES (1), (2), (3)) AS c(phan_loai) CROSS JOIN (VALUES (2025), (2026)) AS y(nam)
 WHERE t.chitiet = 'C' AND t.tl_hm IS NOT NULL;
