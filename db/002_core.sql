-- Core of the schema: units, users and their menu rights, per-unit parameters, asset-type
-- catalog with its yearly wear rates, and the yearly wear of each asset.
--
-- Privileges: orvakez_owner owns every object; orvakez_app (the role that runs the clients'
-- SQL) gets row access to the business tables and never sees or writes USERS.USERPASS: the
-- logon and the password setting run as the owner.

-- Units of the organisation; MA_ME names the superior unit (a code that may lie outside this
-- installation, so no foreign key).
CREATE TABLE dmdv (
    ma_dv2   varchar(20)   NOT NULL PRIMARY KEY,
    ten2     varchar(2000),
    ma_me    varchar(20),
    ten1     varchar(2000),
    ten_dv2  varchar(360),
    ten_rg   varchar(100)
);
CREATE INDEX dmdv_ma_me ON dmdv (ma_me);

-- Subordinate units a unit has chosen for its consolidated reports.
CREATE TABLE dmdvcd (
    ma_dv2   varchar(20) NOT NULL,
    ma_dvcd  varchar(20) NOT NULL,
    PRIMARY KEY (ma_dv2, ma_dvcd)
);

CREATE TABLE users (
    userid    bigint       NOT NULL DEFAULT nextval('g_id') PRIMARY KEY,
    ma_dv2    varchar(20),
    username  varchar(20)  NOT NULL,
    ho_ten    varchar(100),
    -- Argon2id hash text, or an older clear password the logon rehashes.
    userpass  varchar(255),
    useradmin smallint     NOT NULL DEFAULT 0,
    usergroup varchar(20),
    dev       smallint     NOT NULL DEFAULT 0,
    CONSTRAINT users_unit_name UNIQUE (ma_dv2, username)
);

-- Menu rights: one row per user and menu item position. No foreign key to USERS: deleting a
-- user leaves its rows, as the user manager expects.
CREATE TABLE umenu (
    userid    bigint       NOT NULL,
    id        bigint       NOT NULL,
    pid       bigint,
    caption   varchar(360),
    enabled   integer,
    baseright numeric,
    username  varchar(20),
    PRIMARY KEY (userid, id)
);

-- Per-unit named parameters. A row the parameters form appends carries only VARNAME and
-- VARVALUE besides the unit, so the identifier and the year have defaults.
CREATE TABLE sysvar (
    id        bigint       NOT NULL DEFAULT nextval('g_id') PRIMARY KEY,
    ma_dv2    varchar(20)  NOT NULL,
    nam       integer      NOT NULL DEFAULT extract(year FROM current_date)::integer,
    varname   varchar(20)  NOT NULL,
    varvalue  varchar(360),
    dien_giai varchar(100),
    vartype   varchar(1),
    kieu      varchar(20),
    CONSTRAINT sysvar_unit_key UNIQUE (ma_dv2, varname)
);

-- Asset types per asset class (PHAN_LOAI 1, 2, 3); LOAI_TS is the asset-type group.
CREATE TABLE dmlts (
    phan_loai    integer      NOT NULL,
    ma_hieu      varchar(20)  NOT NULL,
    ten_hieu     varchar(360),
    ten_rg       varchar(20),
    dvt          varchar(10),
    bac          integer,
    chitiet      varchar(1),
    so_namsd     numeric,
    so_nam_kh_tt numeric,
    so_nam_kh_td numeric,
    tk_kt        varchar(20),
    tl_hm        numeric,
    loai_ts      integer,
    PRIMARY KEY (phan_loai, ma_hieu)
);
CREATE INDEX dmlts_loai_ts ON dmlts (loai_ts);

-- Yearly wear rates (percent a year) per year, asset class and asset type.
CREATE TABLE tlhm (
    nam       integer      NOT NULL,
    phan_loai integer      NOT NULL,
    ma_hieu   varchar(20)  NOT NULL,
    ten_hieu  varchar(360),
    tl_hm     numeric,
    PRIMARY KEY (nam, phan_loai, ma_hieu)
);

-- Yearly wear of an asset: one row per unit, asset and year, written only by the wear
-- procedures. ID_TS is the ID of a house, vehicle or other asset.
CREATE TABLE haomon (
    id0    bigint       NOT NULL DEFAULT nextval('g_id') PRIMARY KEY,
    ma_dv2 varchar(20)  NOT NULL,
    id_ts  bigint       NOT NULL,
    nam    integer      NOT NULL,
    so_hm  numeric      NOT NULL DEFAULT 0,
    tl_hm  numeric,
    CONSTRAINT haomon_asset_year UNIQUE (ma_dv2, id_ts, nam)
);
CREATE INDEX haomon_id_ts ON haomon (id_ts, nam);
CREATE INDEX haomon_unit_year ON haomon (ma_dv2, nam);

-- The given unit and every unit below it through MA_ME. UNION (not UNION ALL) drops a unit
-- already reached, so a cycle in MA_ME ends the walk instead of looping.
CREATE FUNCTION pdmdvfull(pma_dv2 varchar)
RETURNS TABLE (ma_dv2 varchar, ma_me varchar, ten_dv2 varchar)
LANGUAGE sql STABLE AS $$
    WITH RECURSIVE dvfull(ma_dv2, ma_me, ten_dv2) AS (
        SELECT d.ma_dv2, d.ma_me, d.ten_dv2 FROM dmdv d WHERE d.ma_dv2 = pma_dv2
        UNION
        SELECT d.ma_dv2, d.ma_me, d.ten_dv2 FROM dmdv d JOIN dvfull f ON d.ma_me = f.ma_dv2
    )
    SELECT dvfull.ma_dv2, dvfull.ma_me, dvfull.ten_dv2 FROM dvfull
$$;

GRANT USAGE, SELECT ON SEQUENCE g_id TO orvakez_app;
GRANT SELECT, INSERT, UPDATE, DELETE ON dmdv, dmdvcd, umenu, sysvar, dmlts, tlhm TO orvakez_app;
GRANT SELECT, INSERT, UPDATE, DELETE ON haomon TO orvakez_app;
GRANT SELECT (userid, ma_dv2, username, ho_ten, useradmin, usergroup, dev),
      INSERT (userid, ma_dv2, username, ho_ten, useradmin, usergroup, dev),
      UPDATE (userid, ma_dv2, username, ho_ten, useradmin, usergroup, dev)
   ON users TO orvakez_app;
GRANT DELETE ON users TO orvakez_app;
GRANT EXECUTE ON FUNCTION pdmdvfull(varchar) TO orvakez_app;
