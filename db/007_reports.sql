-- Report catalogue: one row per report menu entry. RID selects the report form and variant:
-- G * 10000 + n for one unit (G 1 all classes, 5, 6, 7 classes 1 to 3), 100000 + G' * 10000 + n
-- consolidated over subordinate units, 40nnn older consolidated reports, 80nnn tools.

CREATE TABLE baocao (
    rid       integer      NOT NULL,
    pid       integer      NOT NULL,
    id        bigint       NOT NULL DEFAULT nextval('g_id'),
    rname     varchar(360),
    rtitle    varchar(360),
    reporttmp varchar(100),
    used      integer      NOT NULL DEFAULT 1,
    PRIMARY KEY (pid, rid)
);

CREATE TEMP TABLE report_entry (n integer, rname varchar, reporttmp varchar, single_groups integer[],
                                consolidated_groups integer[]) ON COMMIT DROP;
INSERT INTO report_entry VALUES
    (2,   'Bảng kê tài sản tăng',                               'BKTANG.FR3',   '{1,5,6,7}', '{}'),
    (4,   'Bảng kê tài sản giảm',                               'BKGIAM.FR3',   '{1,5,6,7}', '{}'),
    (10,  'Thẻ tài sản cố định',                                'THETS.FR3',    '{1,5,6,7}', '{}'),
    (20,  'Sổ tài sản cố định',                                 'SOTS1.FR3',    '{1,5,6,7}', '{}'),
    (30,  'Sổ theo dõi tài sản cố định ghi giảm',               'SOTS2.FR3',    '{1,5,6,7}', '{}'),
    (32,  'Sổ theo dõi tài sản cố định ghi giảm theo năm',      'SOTS2.FR3',    '{1,5,6,7}', '{}'),
    (40,  'Báo cáo tổng hợp tài sản cố định',                   'B1A.FR3',      '{1,5,6,7}', '{}'),
    (50,  'Sổ tài sản cố định theo đơn vị quản lý',             'SOTS1.FR3',    '{1,5,6,7}', '{}'),
    (60,  'Sổ theo dõi hao mòn tài sản cố định',                'HAOMON.FR3',   '{1,5,6,7}', '{}'),
    (64,  'Tổng hợp tài sản cố định theo nhóm',                 'B3A.FR3',      '{1,5,6,7}', '{0,5,6,7}'),
    (66,  'Báo cáo kê khai tài sản là đất',                     'M3.FR3',       '{1,5,6,7}', '{0,5,6,7}'),
    (68,  'Báo cáo kê khai tài sản là nhà',                     'M4.FR3',       '{1,5,6,7}', '{0,5,6,7}'),
    (70,  'Báo cáo kê khai tài sản là ô tô',                    'M5.FR3',       '{1,5,6,7}', '{0,5,6,7}'),
    (72,  'Báo cáo kê khai tài sản là mô tô, xe máy',           'M6.FR3',       '{6,7}',     '{6,7}'),
    (74,  'Báo cáo kê khai tài sản khác',                       'M7.FR3',       '{1,5,6,7}', '{0,5,6,7}'),
    (80,  'Sổ tài sản cố định và hao mòn lũy kế',               'SOTS3.FR3',    '{1,5,6,7}', '{}'),
    (90,  'Tổng hợp hao mòn tài sản cố định theo nhóm',         'THHAOMON.FR3', '{1,5,6,7}', '{0,5,6,7}'),
    (92,  'Tổng hợp nguyên giá theo nguồn hình thành',          'B3ANGUON.FR3', '{1,5,6,7}', '{0,5,6,7}'),
    (100, 'Báo cáo tình hình quản lý, sử dụng tài sản',         'M2.FR3',       '{1,5,6,7}', '{0,5,6,7}'),
    (102, 'Tổng hợp hao mòn theo tài khoản',                    'THHMTK.FR3',   '{1,5,6,7}', '{0,5,6,7}'),
    (104, 'Tổng hợp hao mòn theo nguồn hình thành',             'THHMNGUON.FR3','{1,5,6,7}', '{0,5,6,7}'),
    (120, 'Báo cáo tăng, giảm tài sản theo nhóm',               'BCTG.FR3',     '{1,5,6,7}', '{0,5,6,7}'),
    (130, 'Báo cáo tăng, giảm tài sản theo loại',               'BCTG3.FR3',    '{1,5,6,7}', '{0,5,6,7}'),
    (135, 'Báo cáo tăng, giảm tài sản theo tài khoản',          'BCTG3.FR3',    '{1,5,6,7}', '{}'),
    (140, 'Biên bản kiểm kê tài sản',                           'BBKK.FR3',     '{1,5,6,7}', '{}'),
    (310, 'Phiếu đăng ký tài sản là đất, nhà',                  'DKTS01.FR3',   '{1}',       '{}'),
    (320, 'Phiếu đăng ký tài sản là ô tô',                      'DKTS02.FR3',   '{1,5,6,7}', '{0,5,6,7}'),
    (330, 'Phiếu đăng ký tài sản khác',                         'DKTS03.FR3',   '{1,5,6,7}', '{0,5,6,7}'),
    (505, 'Tổng hợp tài sản theo đơn vị quản lý',               'THPB.FR3',     '{1,5,6,7}', '{}'),
    (510, 'Tổng hợp tài sản theo đối tượng sử dụng',            'THPB.FR3',     '{1,5,6,7}', '{0,5,6,7}'),
    (515, 'Tổng hợp tài sản theo lực lượng',                    'THPB.FR3',     '{1,5,6,7}', '{}'),
    (520, 'Tổng hợp tài sản theo đối tượng theo dõi 1',         'THPB.FR3',     '{1,5,6,7}', '{}'),
    (525, 'Tổng hợp tài sản theo đối tượng theo dõi 2',         'THPB.FR3',     '{1,5,6,7}', '{}');

-- Single-unit menus 10, 50, 60, 70 and consolidated menus 100, 150, 160, 170.
INSERT INTO baocao (rid, pid, rname, rtitle, reporttmp)
SELECT g * 10000 + e.n, g * 10, e.rname, upper(e.rname), e.reporttmp
  FROM report_entry e CROSS JOIN LATERAL unnest(e.single_groups) AS g;
INSERT INTO baocao (rid, pid, rname, rtitle, reporttmp)
SELECT 100000 + g * 10000 + e.n, 100 + g * 10, e.rname || ' (tổng hợp)', upper(e.rname), e.reporttmp
  FROM report_entry e CROSS JOIN LATERAL unnest(e.consolidated_groups) AS g;

-- Declarations: the statements an administration files for all of its assets.
INSERT INTO baocao (rid, pid, rname, rtitle, reporttmp)
SELECT 10000 + e.n, 20, e.rname, upper(e.rname), e.reporttmp
  FROM report_entry e WHERE e.n IN (66, 68, 70, 74, 310, 320, 330);

INSERT INTO baocao (rid, pid, rname, rtitle, reporttmp) VALUES
    (40020, 40, 'Sổ tài sản cố định toàn ngành',                       'SỔ TÀI SẢN CỐ ĐỊNH',                       'SOTS1.FR3'),
    (40030, 40, 'Sổ theo dõi tài sản ghi giảm toàn ngành',             'SỔ THEO DÕI TÀI SẢN CỐ ĐỊNH GHI GIẢM',     'SOTS2.FR3'),
    (40040, 40, 'Báo cáo tổng hợp tài sản cố định toàn ngành',         'BÁO CÁO TỔNG HỢP TÀI SẢN CỐ ĐỊNH',         'B1A.FR3'),
    (40060, 40, 'Sổ theo dõi hao mòn toàn ngành',                      'SỔ THEO DÕI HAO MÒN TÀI SẢN CỐ ĐỊNH',      'HAOMON.FR3'),
    (40080, 40, 'Sổ tài sản cố định và hao mòn toàn ngành',            'SỔ TÀI SẢN CỐ ĐỊNH',                       'SOTS3.FR3'),
    (40090, 40, 'Tổng hợp tài sản theo nhóm toàn ngành',               'TỔNG HỢP TÀI SẢN CỐ ĐỊNH THEO NHÓM',       'B3A.FR3'),
    (40100, 40, 'Báo cáo tình hình quản lý, sử dụng tài sản toàn ngành','BÁO CÁO TÌNH HÌNH QUẢN LÝ, SỬ DỤNG TÀI SẢN','M2.FR3'),
    (40102, 40, 'Tổng hợp hao mòn theo tài khoản toàn ngành',          'TỔNG HỢP HAO MÒN THEO TÀI KHOẢN',          'THHMTK.FR3'),
    (40120, 40, 'Báo cáo tăng, giảm tài sản theo nhóm toàn ngành',     'BÁO CÁO TĂNG, GIẢM TÀI SẢN',               'BCTG.FR3'),
    (40130, 40, 'Báo cáo tăng, giảm theo loại toàn ngành',             'BÁO CÁO TĂNG, GIẢM TÀI SẢN',               'BCTG3.FR3'),
    (40135, 40, 'Báo cáo tăng, giảm theo tài khoản toàn ngành',        'BÁO CÁO TĂNG, GIẢM TÀI SẢN',               'BCTG3.FR3'),
    (40310, 40, 'Phiếu đăng ký đất, nhà của đơn vị cấp dưới',          'PHIẾU ĐĂNG KÝ TÀI SẢN LÀ ĐẤT, NHÀ',        'DKTS01.FR3'),
    (40320, 40, 'Phiếu đăng ký ô tô toàn ngành',                       'PHIẾU ĐĂNG KÝ TÀI SẢN LÀ Ô TÔ',            'DKTS02.FR3'),
    (40330, 40, 'Phiếu đăng ký tài sản khác toàn ngành',               'PHIẾU ĐĂNG KÝ TÀI SẢN KHÁC',               'DKTS03.FR3'),
    (80002, 80, 'Bảng kê nhập công cụ, dụng cụ',                       'BẢNG KÊ NHẬP CÔNG CỤ, DỤNG CỤ',            'BKTANGCC.FR3'),
    (80004, 80, 'Bảng kê xuất công cụ, dụng cụ',                       'BẢNG KÊ XUẤT CÔNG CỤ, DỤNG CỤ',            'BKTANGCC.FR3'),
    (80022, 80, 'Chi tiết công cụ, dụng cụ',                           'CHI TIẾT CÔNG CỤ, DỤNG CỤ',                'CTCCDC.FR3'),
    (80024, 80, 'Chi tiết công cụ, dụng cụ theo nhóm',                 'CHI TIẾT CÔNG CỤ, DỤNG CỤ',                'CTCCDC.FR3'),
    (80032, 80, 'Công cụ, dụng cụ theo đơn vị quản lý',                'CÔNG CỤ, DỤNG CỤ THEO ĐƠN VỊ QUẢN LÝ',     'CCDCPB.FR3'),
    (80042, 80, 'Tổng hợp nhập, xuất, tồn theo đơn vị quản lý',        'TỔNG HỢP NHẬP, XUẤT, TỒN CÔNG CỤ, DỤNG CỤ','THNXT.FR3'),
    (80120, 80, 'Tổng hợp nhập, xuất, tồn công cụ, dụng cụ',           'TỔNG HỢP NHẬP, XUẤT, TỒN CÔNG CỤ, DỤNG CỤ','THNXT.FR3'),
    (80125, 80, 'Tổng hợp nhập, xuất, tồn theo nhóm',                  'TỔNG HỢP NHẬP, XUẤT, TỒN CÔNG CỤ, DỤNG CỤ','THNXT.FR3');

GRANT SELECT, INSERT, UPDATE, DELETE ON baocao TO orvakez_app;
