-- Demo installation, run by scripts/demo-data inside one transaction with the psql variables
-- :assets (number of assets) and :version. Every value is a function of the row number, so
-- one size always gives the same data.

CREATE TABLE IF NOT EXISTS demo_loaded (
    version   integer     NOT NULL,
    assets    integer     NOT NULL,
    loaded_at timestamptz NOT NULL DEFAULT now()
);
DELETE FROM demo_loaded;

-- The demo unit tree.
CREATE TEMP TABLE demo_units (ma_dv2 varchar(20), ma_me varchar(20), ten_dv2 varchar(360)) ON COMMIT DROP;
INSERT INTO demo_units VALUES
    ('DV01',     NULL,     'Sở Tài chính tỉnh Bình Sơn'),
    ('DV0101',   'DV01',   'Trung tâm Thông tin và Tư vấn tài chính'),
    ('DV0102',   'DV01',   'Chi cục Quản lý giá và Công sản'),
    ('DV010201', 'DV0102', 'Trạm Thẩm định giá khu vực Bắc Sơn'),
    ('DV0103',   'DV01',   'Ban Quản lý dự án đầu tư xây dựng');

SELECT pdellalldv(ma_dv2) FROM demo_units \g /dev/null
DELETE FROM ctpn_h  WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);
DELETE FROM ctpx_h  WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);
DELETE FROM ctdc_h  WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);
DELETE FROM duccdc  WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);
DELETE FROM dmccdc  WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);
DELETE FROM dmnccdc WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);
DELETE FROM dmdt1   WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);
DELETE FROM dmdt2   WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);
DELETE FROM dmxa    WHERE ma_huyen IN ('70101', '70102');
DELETE FROM dmhuyen WHERE ma_tinh = '701';
DELETE FROM dmtinh  WHERE ma_tinh = '701';
DELETE FROM users  WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);
DELETE FROM umenu  WHERE userid IN (101, 102);
DELETE FROM sysvar WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);
DELETE FROM dmdvcd WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);
DELETE FROM dmdv   WHERE ma_dv2 IN (SELECT ma_dv2 FROM demo_units);

INSERT INTO dmdv (ma_dv2, ten2, ma_me, ten1, ten_dv2, ten_rg)
SELECT u.ma_dv2, u.ten_dv2, u.ma_me,
       coalesce(m.ten_dv2, 'Ủy ban nhân dân tỉnh Bình Sơn'), u.ten_dv2, u.ma_dv2
  FROM demo_units u LEFT JOIN demo_units m ON m.ma_dv2 = u.ma_me;

INSERT INTO dmdvcd (ma_dv2, ma_dvcd) VALUES ('DV01', 'DV0101'), ('DV01', 'DV0102'), ('DV01', 'DV0103');

-- The administrator and the ordinary user of the top unit. Their passwords are stored in the
-- older clear form; the first logon replaces each with its hash.
INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin, dev) VALUES
    (101, 'DV01', 'QUANTRI', 'Nguyễn Văn Quản', 'quantri2026', 1, 0),
    (102, 'DV01', 'KETOAN',  'Trần Thị Lan',    'ketoan2026',  0, 0);

-- The ordinary user has an accountant's rights: the data entry (asset cards and changes of the
-- three classes, the tools, the batch vouchers), the searches and the reports, each item
-- under its sub-menu. The system, catalog and wear items stay with the administrator.
INSERT INTO umenu (userid, id, pid, enabled, baseright, username)
SELECT 102, r.id, r.pid, 1, 1, 'KETOAN' FROM (VALUES
    (17, NULL::bigint), (67, 17), (96, 17), (80, 17), (112, 17), (271, NULL),
    (68, 67), (69, 67), (70, 67), (71, 67), (72, 67), (73, 67), (74, 67), (75, 67), (76, 67), (77, 67), (78, 67), (79, 67),
    (97, 96), (98, 96), (99, 96), (100, 96), (145, 96), (101, 96), (102, 96), (103, 96), (104, 96), (105, 96), (146, 96),
    (106, 96), (107, 96), (108, 96), (109, 96), (110, 96), (147, 96), (111, 96),
    (81, 80), (82, 80), (83, 80), (84, 80), (148, 80), (85, 80), (86, 80), (87, 80), (88, 80), (89, 80), (149, 80),
    (90, 80), (91, 80), (92, 80), (93, 80), (94, 80), (150, 80), (95, 80),
    (113, 112), (114, 112), (115, 112), (117, 112),
    (127, 17), (128, 17), (126, 17), (129, 17), (130, 17), (131, 17),
    (122, 17), (123, 17), (125, 17), (124, 17),
    (119, 271), (120, 271), (121, 271), (265, 271), (141, 271), (65, 271), (142, 271), (143, 271), (144, 271)
) AS r(id, pid);

INSERT INTO sysvar (ma_dv2, nam, varname, varvalue, vartype)
SELECT u.ma_dv2, 2026, v.varname, v.varvalue, 'S'
  FROM demo_units u
 CROSS JOIN (VALUES
    ('DIA_CHI',    'Số 12 đường Lê Lợi, thành phố Bình Sơn'),
    ('MA_DBHC',    '701'),
    ('MST',        '5700123456'),
    ('NLB',        'Người lập biểu'),
    ('TEN_NLB',    'Trần Thị Lan'),
    ('KTT',        'Kế toán trưởng'),
    ('TEN_KTT',    'Lê Văn Hùng'),
    ('TTDV',       'Thủ trưởng đơn vị'),
    ('TEN_TTDV',   'Phạm Minh Đức'),
    ('TEN_TQ',     'Hoàng Thị Mai'),
    ('MCHUONG_BC', '418')) AS v(varname, varvalue);

\ir demo_assets.sql

INSERT INTO demo_loaded (version, assets) VALUES (:version, :assets);
