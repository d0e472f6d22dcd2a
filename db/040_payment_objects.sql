-- Payment objects of a year (suppliers, payees, bank accounts) and the shared bank and
-- treasury catalogs their codes point to.

CREATE TABLE dvc_dmnganhang (
    ma_hieu  varchar(20)  NOT NULL PRIMARY KEY,
    ten_hieu varchar(360)
);

CREATE TABLE dvc_dmkhobac (
    ma_hieu  varchar(20)  NOT NULL PRIMARY KEY,
    ten_hieu varchar(360)
);

CREATE TABLE dmdttt (
    nam        integer      NOT NULL,
    ma_hieu    varchar(20)  NOT NULL,
    ten_hieu   varchar(360),
    dia_chi    varchar(360),
    ma_db      varchar(20),
    so_tk      varchar(30),
    tai_nh     varchar(360),
    so_cmnd    varchar(30),
    ngay_cap   date,
    noi_cap    varchar(360),
    ma_nh      varchar(20),
    kb_nh      integer,
    ma_qhns    varchar(20),
    ma_ndkt    varchar(20),
    chuong     varchar(20),
    cq_thu     varchar(360),
    ma_kbnn_ht varchar(20),
    ma_ctmtdt  varchar(20),
    ma_cqthu   varchar(20),
    tai        integer      CHECK (tai IN (0, 1)),
    ma_kbnn    varchar(20),
    PRIMARY KEY (nam, ma_hieu)
);

GRANT SELECT, INSERT, UPDATE, DELETE ON dvc_dmnganhang, dvc_dmkhobac, dmdttt TO orvakez_app;
