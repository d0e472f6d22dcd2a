-- Batch disposal and batch transfer vouchers of vehicles and other assets, and the vouchers,
-- opening balances of tools and instruments. A voucher's lines go with its header; a line
-- keeps its asset from being deleted.

CREATE TABLE tl_lo_khac (
    ma_dv2          varchar(20)  NOT NULL,
    id              bigint       NOT NULL DEFAULT nextval('g_id'),
    so_ct           varchar(20),
    ngay_bien_dong  date,
    dien_giai       varchar(360),
    ma_ly_do        varchar(20),
    ma_pb           varchar(20),
    tien_ban        numeric DEFAULT 0,
    ma_loai_tai_san varchar(20),
    phan_loai       integer,
    PRIMARY KEY (ma_dv2, id)
);
CREATE TABLE tl_lo_oto (LIKE tl_lo_khac INCLUDING DEFAULTS, o_to integer, PRIMARY KEY (ma_dv2, id));
CREATE TABLE dc_lo_khac (
    ma_dv2          varchar(20)  NOT NULL,
    id              bigint       NOT NULL DEFAULT nextval('g_id'),
    so_ct           varchar(20),
    ngay_bien_dong  date,
    dien_giai       varchar(360),
    ma_pb           varchar(20),
    ma_ly_do        varchar(20),
    ma_loai_tai_san varchar(20),
    phan_loai       integer,
    PRIMARY KEY (ma_dv2, id)
);
CREATE TABLE dc_lo_oto (LIKE dc_lo_khac INCLUDING DEFAULTS, tien_ban numeric, o_to integer, PRIMARY KEY (ma_dv2, id));

CREATE TABLE tl_lo_khac_d (
    id0             bigint       NOT NULL DEFAULT nextval('g_id'),
    id              bigint       NOT NULL,
    ma_dv2          varchar(20)  NOT NULL,
    phan_loai       integer,
    ma_loai_tai_san varchar(20),
    ma_tai_san      varchar(50),
    ten_tai_san     varchar(360),
    id_ts           bigint,
    nguyen_gia      numeric DEFAULT 0,
    gia_tri_con_lai numeric DEFAULT 0,
    nam_sd          integer,
    PRIMARY KEY (ma_dv2, id0),
    FOREIGN KEY (ma_dv2, id) REFERENCES tl_lo_khac (ma_dv2, id) ON DELETE CASCADE,
    FOREIGN KEY (ma_dv2, id_ts) REFERENCES ts_khac (ma_dv2, id) ON UPDATE CASCADE
);
CREATE TABLE tl_lo_oto_d (
    LIKE tl_lo_khac_d INCLUDING DEFAULTS,
    PRIMARY KEY (ma_dv2, id0),
    FOREIGN KEY (ma_dv2, id) REFERENCES tl_lo_oto (ma_dv2, id) ON DELETE CASCADE,
    FOREIGN KEY (ma_dv2, id_ts) REFERENCES ts_oto (ma_dv2, id) ON UPDATE CASCADE
);
CREATE TABLE dc_lo_khac_d (
    id0             bigint       NOT NULL DEFAULT nextval('g_id'),
    id              bigint       NOT NULL,
    ma_dv2          varchar(20)  NOT NULL,
    phan_loai       integer,
    ma_loai_tai_san varchar(20),
    ma_tai_san      varchar(50),
    ten_tai_san     varchar(360),
    id_ts           bigint,
    PRIMARY KEY (ma_dv2, id0),
    FOREIGN KEY (ma_dv2, id) REFERENCES dc_lo_khac (ma_dv2, id) ON DELETE CASCADE,
    FOREIGN KEY (ma_dv2, id_ts) REFERENCES ts_khac (ma_dv2, id) ON UPDATE CASCADE
);
CREATE TABLE dc_lo_oto_d (
    LIKE dc_lo_khac_d INCLUDING DEFAULTS,
    PRIMARY KEY (ma_dv2, id0),
    FOREIGN KEY (ma_dv2, id) REFERENCES dc_lo_oto (ma_dv2, id) ON DELETE CASCADE,
    FOREIGN KEY (ma_dv2, id_ts) REFERENCES ts_oto (ma_dv2, id) ON UPDATE CASCADE
);
CREATE INDEX tl_lo_khac_d_voucher ON tl_lo_khac_d (ma_dv2, id);
CREATE INDEX tl_lo_oto_d_voucher ON tl_lo_oto_d (ma_dv2, id);
CREATE INDEX dc_lo_khac_d_voucher ON dc_lo_khac_d (ma_dv2, id);
CREATE INDEX dc_lo_oto_d_voucher ON dc_lo_oto_d (ma_dv2, id);
CREATE INDEX tl_lo_khac_d_asset ON tl_lo_khac_d (ma_dv2, id_ts);
CREATE INDEX tl_lo_oto_d_asset ON tl_lo_oto_d (ma_dv2, id_ts);
CREATE INDEX dc_lo_khac_d_asset ON dc_lo_khac_d (ma_dv2, id_ts);
CREATE INDEX dc_lo_oto_d_asset ON dc_lo_oto_d (ma_dv2, id_ts);

-- Tool vouchers: receipts (ctpn), write-offs (ctpx), transfers (ctdc).
CREATE TABLE ctpn_h (
    ma_dv2    varchar(30)  NOT NULL,
    id        bigint       NOT NULL DEFAULT nextval('g_id'),
    loai_sl   numeric,
    so_ct     varchar(10),
    ngay_ct   date,
    dien_giai varchar(30),
    posted    numeric,
    khoact    numeric,
    ong_ba    varchar(100),
    dia_chi   varchar(360),
    PRIMARY KEY (ma_dv2, id)
);
CREATE TABLE ctpx_h (LIKE ctpn_h INCLUDING DEFAULTS, tien_ban numeric, ly_do integer, PRIMARY KEY (ma_dv2, id));
CREATE TABLE ctdc_h (LIKE ctpn_h INCLUDING DEFAULTS, tien_ban numeric, ly_do integer, PRIMARY KEY (ma_dv2, id));
CREATE INDEX ctpn_h_date ON ctpn_h (ma_dv2, ngay_ct);
CREATE INDEX ctpx_h_date ON ctpx_h (ma_dv2, ngay_ct);
CREATE INDEX ctdc_h_date ON ctdc_h (ma_dv2, ngay_ct);

CREATE TABLE ctpn_d (
    ma_dv2   varchar(30)  NOT NULL,
    id       bigint       NOT NULL,
    id0      bigint       NOT NULL DEFAULT nextval('g_id'),
    ma_pb    varchar(30),
    ma_ccdc  varchar(30),
    sl       numeric DEFAULT 0,
    vat      numeric,
    gia0     numeric,
    tien0    numeric,
    tien_vat numeric,
    gia      numeric,
    tien     numeric DEFAULT 0,
    ma_dvsd  varchar(30),
    PRIMARY KEY (ma_dv2, id0),
    FOREIGN KEY (ma_dv2, id) REFERENCES ctpn_h (ma_dv2, id) ON DELETE CASCADE
);
CREATE TABLE ctpx_d (
    LIKE ctpn_d INCLUDING DEFAULTS,
    PRIMARY KEY (ma_dv2, id0),
    FOREIGN KEY (ma_dv2, id) REFERENCES ctpx_h (ma_dv2, id) ON DELETE CASCADE
);
CREATE TABLE ctdc_d (
    ma_dv2   varchar(30)  NOT NULL,
    id       bigint       NOT NULL,
    id0      bigint       NOT NULL DEFAULT nextval('g_id'),
    ma_pb    varchar(30),
    ma_pb2   varchar(30),
    ma_ccdc  varchar(30),
    sl       numeric DEFAULT 0,
    vat      numeric,
    gia      numeric,
    tien     numeric DEFAULT 0,
    ma_dvsd  varchar(30),
    ma_dvsd2 varchar(30),
    PRIMARY KEY (ma_dv2, id0),
    FOREIGN KEY (ma_dv2, id) REFERENCES ctdc_h (ma_dv2, id) ON DELETE CASCADE
);
CREATE INDEX ctpn_d_voucher ON ctpn_d (ma_dv2, id);
CREATE INDEX ctpx_d_voucher ON ctpx_d (ma_dv2, id);
CREATE INDEX ctdc_d_voucher ON ctdc_d (ma_dv2, id);
CREATE INDEX ctpn_d_tool ON ctpn_d (ma_dv2, ma_ccdc);
CREATE INDEX ctpx_d_tool ON ctpx_d (ma_dv2, ma_ccdc);
CREATE INDEX ctdc_d_tool ON ctdc_d (ma_dv2, ma_ccdc);

-- Opening balances of tools: the columns of a receipt line.
CREATE TABLE duccdc (
    ma_dv2   varchar(30)  NOT NULL,
    id       bigint       NOT NULL DEFAULT nextval('g_id'),
    id0      bigint       NOT NULL DEFAULT 0,
    ma_pb    varchar(30),
    ma_ccdc  varchar(30),
    sl       numeric DEFAULT 0,
    vat      numeric,
    gia0     numeric,
    tien0    numeric,
    tien_vat numeric,
    gia      numeric,
    tien     numeric DEFAULT 0,
    ma_dvsd  varchar(30),
    PRIMARY KEY (ma_dv2, id)
);

GRANT SELECT, INSERT, UPDATE, DELETE ON tl_lo_khac, tl_lo_khac_d, tl_lo_oto, tl_lo_oto_d, dc_lo_khac,
      dc_lo_khac_d, dc_lo_oto, dc_lo_oto_d, ctpn_h, ctpn_d, ctpx_h, ctpx_d, ctdc_h, ctdc_d, duccdc TO orvakez_app;
