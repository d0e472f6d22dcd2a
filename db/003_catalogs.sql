-- Catalogs. Per-unit catalogs are keyed by (MA_DV2, MA_HIEU); shared ones by their code.

CREATE TABLE dmpb (
    ma_dv2   varchar(20)  NOT NULL,
    ma_hieu  varchar(20)  NOT NULL,
    ten_hieu varchar(360),
    ten_rg   varchar(20),
    id       bigint       NOT NULL DEFAULT nextval('g_id') UNIQUE,
    PRIMARY KEY (ma_dv2, ma_hieu)
);

CREATE TABLE dmdvts (
    ma_dv2   varchar(20)  NOT NULL,
    ma_hieu  varchar(20)  NOT NULL,
    ten_hieu varchar(360),
    PRIMARY KEY (ma_dv2, ma_hieu)
);

-- Budget chapters, types and items of a unit.
CREATE TABLE dmclk (
    ma_dv2   varchar(20)  NOT NULL,
    ma_hieu  varchar(20)  NOT NULL,
    ten_hieu varchar(360),
    ma_me    varchar(20),
    PRIMARY KEY (ma_dv2, ma_hieu)
);

-- Tracked objects 1 and 2 of a unit.
CREATE TABLE dmdt1 (
    ma_dv2   varchar(30)  NOT NULL,
    ma_hieu  varchar(30)  NOT NULL,
    ten_hieu varchar(360),
    PRIMARY KEY (ma_dv2, ma_hieu)
);
CREATE TABLE dmdt2 (
    ma_dv2   varchar(30)  NOT NULL,
    ma_hieu  varchar(30)  NOT NULL,
    ten_hieu varchar(360),
    PRIMARY KEY (ma_dv2, ma_hieu)
);

-- Titles of vehicle users.
CREATE TABLE dmcdanh (
    ma_hieu  varchar(20)  NOT NULL PRIMARY KEY,
    ten_hieu varchar(360)
);

CREATE TABLE dmtinh (
    ma_tinh  varchar(20)  NOT NULL PRIMARY KEY,
    ten_tinh varchar(360)
);
CREATE TABLE dmhuyen (
    ma_huyen  varchar(20)  NOT NULL PRIMARY KEY,
    ten_huyen varchar(360),
    ma_tinh   varchar(20)
);
CREATE INDEX dmhuyen_ma_tinh ON dmhuyen (ma_tinh);
CREATE TABLE dmxa (
    ma_xa    varchar(20)  NOT NULL PRIMARY KEY,
    ten_xa   varchar(360),
    ma_huyen varchar(20)
);
CREATE INDEX dmxa_ma_huyen ON dmxa (ma_huyen);

CREATE TABLE dmnuoc (
    ma_hieu  varchar(20)  NOT NULL PRIMARY KEY,
    ten_hieu varchar(360),
    stt      integer
);

CREATE TABLE dmnhanxe (
    ma_hieu  varchar(20)  NOT NULL PRIMARY KEY,
    ten_hieu varchar(360)
);

-- Forces; CHITIET 'C' marks the rows that take entries.
CREATE TABLE dmll (
    ma_hieu  varchar(30)  NOT NULL PRIMARY KEY,
    ten_hieu varchar(360),
    chitiet  varchar(1)
);

-- Reasons of increases and changes; LOAI and LOAI_TS group them.
CREATE TABLE dmld (
    ma_hieu  varchar(20)  NOT NULL PRIMARY KEY,
    ten_hieu varchar(360),
    loai     integer,
    loai_ts  integer
);

-- Accounting accounts.
CREATE TABLE dmtk (
    ma_hieu  varchar(20)  NOT NULL PRIMARY KEY,
    ten_hieu varchar(360)
);

-- Tool groups ('C' detail, 'K' summary) and tools of a unit.
CREATE TABLE dmnccdc (
    ma_dv2   varchar(30)  NOT NULL,
    ma_hieu  varchar(30)  NOT NULL,
    ten_hieu varchar(360) NOT NULL,
    chitiet  varchar(1),
    PRIMARY KEY (ma_dv2, ma_hieu)
);
CREATE TABLE dmccdc (
    ma_dv2   varchar(30)  NOT NULL,
    ma_hieu  varchar(30)  NOT NULL,
    ten_hieu varchar(360) NOT NULL,
    dvt      varchar(10),
    ma_nhom  varchar(30),
    khong_sd numeric,
    PRIMARY KEY (ma_dv2, ma_hieu)
);

GRANT SELECT, INSERT, UPDATE, DELETE ON dmpb, dmdvts, dmclk, dmdt1, dmdt2, dmcdanh, dmtinh, dmhuyen,
      dmxa, dmnuoc, dmnhanxe, dmll, dmld, dmtk, dmnccdc, dmccdc TO orvakez_app;
