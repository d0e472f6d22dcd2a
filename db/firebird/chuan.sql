-- The structure of the program's local Firebird files: the template "CHUAN.FDB" that the
-- disc backup fills and the restore reads, and the reference "DATA/CHUAN2.FDB" of the
-- structure check. Both are made from this script when they are missing; they hold no rows.
--
-- Tables carry the server's column names with the server's widths (the copy cuts longer
-- text), money and quantities as NUMERIC(18,4). Only key columns are NOT NULL: the file is
-- a copy, the server keeps its own rules when rows come back.
--
-- A renumbered asset (TS_x.ID) takes its changes and batch lines along through the
-- cascading foreign keys of BD_x and the line tables, and its wear and depreciation rows
-- through the triggers at the end, since HAOMON.ID_TS and KHAUHAO.ID_TS point into all four
-- asset tables. A renumbered batch header takes its lines along by their foreign key; a
-- renumbered header or line takes the change rows it owns by the triggers at the end.

CREATE SEQUENCE G_ID;

CREATE TABLE DMTINH (
    MA_TINH                      VARCHAR(20) NOT NULL,
    TEN_TINH                     VARCHAR(360),
    CONSTRAINT PK_DMTINH PRIMARY KEY (MA_TINH)
);

CREATE TABLE DMHUYEN (
    MA_HUYEN                     VARCHAR(20) NOT NULL,
    TEN_HUYEN                    VARCHAR(360),
    MA_TINH                      VARCHAR(20),
    CONSTRAINT PK_DMHUYEN PRIMARY KEY (MA_HUYEN)
);

CREATE TABLE DMXA (
    MA_XA                        VARCHAR(20) NOT NULL,
    TEN_XA                       VARCHAR(360),
    MA_HUYEN                     VARCHAR(20),
    CONSTRAINT PK_DMXA PRIMARY KEY (MA_XA)
);

CREATE TABLE DMCDANH (
    MA_HIEU                      VARCHAR(20) NOT NULL,
    TEN_HIEU                     VARCHAR(360),
    CONSTRAINT PK_DMCDANH PRIMARY KEY (MA_HIEU)
);

CREATE TABLE DMLD (
    MA_HIEU                      VARCHAR(20) NOT NULL,
    TEN_HIEU                     VARCHAR(360),
    LOAI                         INTEGER,
    LOAI_TS                      INTEGER,
    CONSTRAINT PK_DMLD PRIMARY KEY (MA_HIEU)
);

CREATE TABLE DMLTS (
    PHAN_LOAI                    INTEGER NOT NULL,
    MA_HIEU                      VARCHAR(20) NOT NULL,
    TEN_HIEU                     VARCHAR(360),
    TEN_RG                       VARCHAR(20),
    DVT                          VARCHAR(10),
    BAC                          INTEGER,
    CHITIET                      VARCHAR(1),
    SO_NAMSD                     NUMERIC(18,4),
    SO_NAM_KH_TT                 NUMERIC(18,4),
    SO_NAM_KH_TD                 NUMERIC(18,4),
    TK_KT                        VARCHAR(20),
    TL_HM                        NUMERIC(18,4),
    LOAI_TS                      INTEGER,
    CONSTRAINT PK_DMLTS PRIMARY KEY (PHAN_LOAI, MA_HIEU)
);

CREATE TABLE DMTK (
    MA_HIEU                      VARCHAR(20) NOT NULL,
    TEN_HIEU                     VARCHAR(360),
    CONSTRAINT PK_DMTK PRIMARY KEY (MA_HIEU)
);

CREATE TABLE DMNUOC (
    MA_HIEU                      VARCHAR(20) NOT NULL,
    TEN_HIEU                     VARCHAR(360),
    STT                          INTEGER,
    CONSTRAINT PK_DMNUOC PRIMARY KEY (MA_HIEU)
);

CREATE TABLE DMNHANXE (
    MA_HIEU                      VARCHAR(20) NOT NULL,
    TEN_HIEU                     VARCHAR(360),
    CONSTRAINT PK_DMNHANXE PRIMARY KEY (MA_HIEU)
);

CREATE TABLE DMDV (
    MA_DV2                       VARCHAR(20) NOT NULL,
    TEN2                         VARCHAR(2000),
    MA_ME                        VARCHAR(20),
    TEN1                         VARCHAR(2000),
    TEN_DV2                      VARCHAR(360),
    TEN_RG                       VARCHAR(100),
    CONSTRAINT PK_DMDV PRIMARY KEY (MA_DV2)
);

CREATE TABLE DMPB (
    MA_DV2                       VARCHAR(20) NOT NULL,
    MA_HIEU                      VARCHAR(20) NOT NULL,
    TEN_HIEU                     VARCHAR(360),
    TEN_RG                       VARCHAR(20),
    ID                           BIGINT,
    CONSTRAINT PK_DMPB PRIMARY KEY (MA_DV2, MA_HIEU)
);

CREATE TABLE DMDVTS (
    MA_DV2                       VARCHAR(20) NOT NULL,
    MA_HIEU                      VARCHAR(20) NOT NULL,
    TEN_HIEU                     VARCHAR(360),
    CONSTRAINT PK_DMDVTS PRIMARY KEY (MA_DV2, MA_HIEU)
);

CREATE TABLE DMCLK (
    MA_DV2                       VARCHAR(20) NOT NULL,
    MA_HIEU                      VARCHAR(20) NOT NULL,
    TEN_HIEU                     VARCHAR(360),
    MA_ME                        VARCHAR(20),
    CONSTRAINT PK_DMCLK PRIMARY KEY (MA_DV2, MA_HIEU)
);

CREATE TABLE SYSVAR (
    ID                           BIGINT NOT NULL,
    MA_DV2                       VARCHAR(20),
    NAM                          INTEGER,
    VARNAME                      VARCHAR(20),
    VARVALUE                     VARCHAR(360),
    DIEN_GIAI                    VARCHAR(100),
    VARTYPE                      VARCHAR(1),
    KIEU                         VARCHAR(20),
    CONSTRAINT PK_SYSVAR PRIMARY KEY (ID)
);

CREATE TABLE TS_DAT (
    ID                           BIGINT NOT NULL,
    MA_DV2                       VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    LOAI_SL                      INTEGER,
    SO_CT                        VARCHAR(20),
    NGAY_CT                      DATE,
    DIEN_GIAI                    VARCHAR(360),
    MA_LOAI_TAI_SAN              VARCHAR(20),
    TEN_TAI_SAN                  VARCHAR(360),
    MA_TAI_SAN                   VARCHAR(50),
    MA_TS0                       BIGINT,
    MA_PB                        VARCHAR(20),
    ID_PB                        BIGINT,
    MA_DVSD                      VARCHAR(20),
    MA_CLK                       VARCHAR(20),
    MA_LY_DO                     VARCHAR(20),
    DIA_CHI                      VARCHAR(360),
    MA_TINH                      VARCHAR(20),
    MA_HUYEN                     VARCHAR(20),
    MA_DIA_BAN                   VARCHAR(20),
    DIEN_TICH                    NUMERIC(18,4) DEFAULT 0,
    DA_QUI_HOACH                 NUMERIC(18,4) DEFAULT 0,
    GIA_TRI                      NUMERIC(18,4) DEFAULT 0,
    LAM_TRU_SO_NN                NUMERIC(18,4) DEFAULT 0,
    LAM_TRU_SO_TC                NUMERIC(18,4) DEFAULT 0,
    LAM_CO_SO_HD_SN              NUMERIC(18,4) DEFAULT 0,
    KHAC_KD                      NUMERIC(18,4) DEFAULT 0,
    KHAC_CHO_THUE                NUMERIC(18,4) DEFAULT 0,
    KHAC_LDLK                    NUMERIC(18,4) DEFAULT 0,
    KHAC_LAM_NHA_O               NUMERIC(18,4) DEFAULT 0,
    KHAC_BI_LAN_CHIEM            NUMERIC(18,4) DEFAULT 0,
    KHAC_BO_TRONG                NUMERIC(18,4) DEFAULT 0,
    KHAC                         NUMERIC(18,4) DEFAULT 0,
    CN_QUYEN_SD_DAT_SO           VARCHAR(20),
    CN_QUYEN_SD_DAT_NGAY         DATE,
    QUYET_DINH_GIAO_DAT_SO       VARCHAR(20),
    QUYET_DINH_GIAO_DAT_NGAY     DATE,
    HD_CHUYEN_NHUONG_SD_SO       VARCHAR(20),
    HD_CHUYEN_NHUONG_SD_NGAY     DATE,
    HD_THUE_DAT_SO               VARCHAR(20),
    HD_THUE_DAT_NGAY             DATE,
    GIAY_TO_KHAC                 VARCHAR(1000),
    LA_DAT_AO                    NUMERIC(18,4) DEFAULT 0,
    MA_DV                        VARCHAR(20),
    CONSTRAINT PK_TS_DAT PRIMARY KEY (ID)
);

CREATE TABLE TS_NHA (
    ID                           BIGINT NOT NULL,
    MA_DV2                       VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    LOAI_SL                      INTEGER,
    SO_CT                        VARCHAR(20),
    NGAY_CT                      DATE,
    DIEN_GIAI                    VARCHAR(360),
    MA_LOAI_TAI_SAN              VARCHAR(20),
    TEN_TAI_SAN                  VARCHAR(360),
    MA_TAI_SAN                   VARCHAR(50),
    MA_TS0                       BIGINT,
    MA_PB                        VARCHAR(20),
    ID_PB                        BIGINT,
    MA_DVSD                      VARCHAR(20),
    MA_CLK                       VARCHAR(20),
    MA_LY_DO                     VARCHAR(20),
    DIA_CHI_DAT                  VARCHAR(360),
    THONG_SO_KT                  VARCHAR(1000),
    CAP_HANG                     VARCHAR(20),
    NAM_XAY_DUNG                 INTEGER,
    MA_LL                        VARCHAR(30),
    MA_DT1                       VARCHAR(30),
    MA_DT2                       VARCHAR(30),
    SO_TANG                      INTEGER,
    DIEN_TICH_XD                 NUMERIC(18,4) DEFAULT 0,
    TONG_DIEN_TICH_SAN           NUMERIC(18,4) DEFAULT 0,
    LAM_TRU_SO_LV                NUMERIC(18,4) DEFAULT 0,
    HD_SN                        NUMERIC(18,4) DEFAULT 0,
    KHAC_KD                      NUMERIC(18,4) DEFAULT 0,
    KHAC_CHO_THUE                NUMERIC(18,4) DEFAULT 0,
    KHAC_LDLK                    NUMERIC(18,4) DEFAULT 0,
    KHAC_HONHOP                  NUMERIC(18,4) DEFAULT 0,
    KHAC_LAM_NHA_O               NUMERIC(18,4) DEFAULT 0,
    KHAC_BI_LAN_CHIEM            NUMERIC(18,4) DEFAULT 0,
    KHAC_BO_TRONG                NUMERIC(18,4) DEFAULT 0,
    KHAC                         NUMERIC(18,4) DEFAULT 0,
    MA_TAI_SAN_DAT               VARCHAR(20),
    ID_DAT                       BIGINT,
    MA_DV                        VARCHAR(20),
    NGUYEN_GIA                   NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NS                NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NSDP              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_VIEN_TRO          NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_PLP               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPL               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPTSN             NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHXH              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHYT              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_SXKD              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_KHAC              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_ODA               NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI              NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NS           NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NSDP         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_VIEN_TRO     NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_PLP          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPL          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPTSN        NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHXH         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHYT         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_SXKD         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_KHAC         NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA                NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NS             NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NSDP           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_VIEN_TRO       NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_PLP            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPL            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPTSN          NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHXH           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHYT           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_SXKD           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_KHAC           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_ODA            NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI           NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NS        NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NSDP      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_VIEN_TRO  NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_PLP       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPL       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPTSN     NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHXH      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHYT      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_SXKD      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_KHAC      NUMERIC(18,4) DEFAULT 0,
    TINH_KHAU_HAO                NUMERIC(18,4) DEFAULT 0,
    TY_LE_PB_KHAU_HAO            NUMERIC(18,4),
    PHUONG_PHAP_KHAU_HAO         NUMERIC(18,4) DEFAULT 1,
    HS_DC                        NUMERIC(18,4),
    SAN_LUONG_CSTK               NUMERIC(18,4),
    SO_THANG_CON_SU_DUNG         NUMERIC(18,4),
    TY_LE_KHAU_HAO               NUMERIC(18,4),
    TY_LE_HAO_MON                NUMERIC(18,4),
    SO_NAM_CON_SU_DUNG           NUMERIC(18,4),
    THOI_GIAN_SU_DUNG            DATE,
    NGUNG_HM                     BOOLEAN DEFAULT FALSE,
    CONSTRAINT PK_TS_NHA PRIMARY KEY (ID)
);

CREATE TABLE TS_OTO (
    ID                           BIGINT NOT NULL,
    MA_DV2                       VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    LOAI_SL                      INTEGER,
    SO_CT                        VARCHAR(20),
    NGAY_CT                      DATE,
    DIEN_GIAI                    VARCHAR(360),
    MA_LOAI_TAI_SAN              VARCHAR(20),
    TEN_TAI_SAN                  VARCHAR(360),
    MA_TAI_SAN                   VARCHAR(50),
    MA_TS0                       BIGINT,
    MA_PB                        VARCHAR(20),
    ID_PB                        BIGINT,
    MA_DVSD                      VARCHAR(20),
    MA_CLK                       VARCHAR(20),
    MA_LY_DO                     VARCHAR(20),
    O_TO                         INTEGER DEFAULT 1,
    SO_LOAI                      VARCHAR(20),
    NHAN_HIEU                    VARCHAR(20),
    BIEN_KIEM_SOAT               VARCHAR(20),
    NAM_SX                       INTEGER,
    SO_CHO_NGOI                  NUMERIC(18,4),
    TAI_TRONG                    NUMERIC(18,4),
    NUOC_SX                      VARCHAR(20),
    CHUC_DANH_ID                 VARCHAR(20),
    HIEN_TRANG_SU_DUNG           INTEGER DEFAULT 1,
    NGUON_GOC                    VARCHAR(100),
    MA_TS_OLD                    VARCHAR(20),
    SO_KHUNG                     VARCHAR(30),
    SO_MAY                       VARCHAR(30),
    DUNGTICH_XILANH              NUMERIC(18,4),
    MA_LL                        VARCHAR(30),
    MA_DT1                       VARCHAR(30),
    MA_DT2                       VARCHAR(30),
    THONG_SO_KT                  VARCHAR(1000),
    NGUYEN_GIA                   NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NS                NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NSDP              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_VIEN_TRO          NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_PLP               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPL               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPTSN             NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHXH              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHYT              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_SXKD              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_KHAC              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_ODA               NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI              NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NS           NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NSDP         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_VIEN_TRO     NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_PLP          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPL          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPTSN        NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHXH         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHYT         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_SXKD         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_KHAC         NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA                NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NS             NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NSDP           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_VIEN_TRO       NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_PLP            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPL            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPTSN          NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHXH           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHYT           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_SXKD           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_KHAC           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_ODA            NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI           NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NS        NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NSDP      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_VIEN_TRO  NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_PLP       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPL       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPTSN     NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHXH      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHYT      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_SXKD      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_KHAC      NUMERIC(18,4) DEFAULT 0,
    TINH_KHAU_HAO                NUMERIC(18,4) DEFAULT 0,
    TY_LE_PB_KHAU_HAO            NUMERIC(18,4),
    PHUONG_PHAP_KHAU_HAO         NUMERIC(18,4) DEFAULT 1,
    HS_DC                        NUMERIC(18,4),
    SAN_LUONG_CSTK               NUMERIC(18,4),
    SO_THANG_CON_SU_DUNG         NUMERIC(18,4),
    TY_LE_KHAU_HAO               NUMERIC(18,4),
    TY_LE_HAO_MON                NUMERIC(18,4),
    SO_NAM_CON_SU_DUNG           NUMERIC(18,4),
    THOI_GIAN_SU_DUNG            DATE,
    NGUNG_HM                     BOOLEAN DEFAULT FALSE,
    CONSTRAINT PK_TS_OTO PRIMARY KEY (ID)
);

CREATE TABLE TS_KHAC (
    ID                           BIGINT NOT NULL,
    MA_DV2                       VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    LOAI_SL                      INTEGER,
    SO_CT                        VARCHAR(20),
    NGAY_CT                      DATE,
    DIEN_GIAI                    VARCHAR(360),
    MA_LOAI_TAI_SAN              VARCHAR(20),
    TEN_TAI_SAN                  VARCHAR(360),
    MA_TAI_SAN                   VARCHAR(50),
    MA_TS0                       BIGINT,
    MA_PB                        VARCHAR(20),
    ID_PB                        BIGINT,
    MA_DVSD                      VARCHAR(20),
    MA_CLK                       VARCHAR(20),
    MA_LY_DO                     VARCHAR(20),
    LOAI_TS                      INTEGER DEFAULT 1,
    NAM_SX                       INTEGER,
    THONG_SO_KT                  VARCHAR(1000),
    SO_SERI                      VARCHAR(30),
    VAT_LIEU_THAN_VO             VARCHAR(30),
    BIEN_KIEM_SOAT               VARCHAR(30),
    SO_MAY                       VARCHAR(30),
    CONG_SUAT                    VARCHAR(30),
    NUOC_SX                      VARCHAR(20),
    MA_LL                        VARCHAR(30),
    MA_DT1                       VARCHAR(30),
    MA_DT2                       VARCHAR(30),
    HIEN_TRANG_SU_DUNG           INTEGER DEFAULT 1,
    SO_SUNG                      VARCHAR(30),
    KY_HIEU                      VARCHAR(360),
    MO_TA_CHUNG                  VARCHAR(1000),
    MA_QUOC_GIA                  VARCHAR(20),
    MA_TS_OLD                    VARCHAR(20),
    NGUYEN_GIA                   NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NS                NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NSDP              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_VIEN_TRO          NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_PLP               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPL               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPTSN             NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHXH              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHYT              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_SXKD              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_KHAC              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_ODA               NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI              NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NS           NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NSDP         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_VIEN_TRO     NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_PLP          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPL          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPTSN        NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHXH         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHYT         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_SXKD         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_KHAC         NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA                NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NS             NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NSDP           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_VIEN_TRO       NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_PLP            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPL            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPTSN          NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHXH           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHYT           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_SXKD           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_KHAC           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_ODA            NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI           NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NS        NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NSDP      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_VIEN_TRO  NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_PLP       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPL       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPTSN     NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHXH      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHYT      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_SXKD      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_KHAC      NUMERIC(18,4) DEFAULT 0,
    TINH_KHAU_HAO                NUMERIC(18,4) DEFAULT 0,
    TY_LE_PB_KHAU_HAO            NUMERIC(18,4),
    PHUONG_PHAP_KHAU_HAO         NUMERIC(18,4) DEFAULT 1,
    HS_DC                        NUMERIC(18,4),
    SAN_LUONG_CSTK               NUMERIC(18,4),
    SO_THANG_CON_SU_DUNG         NUMERIC(18,4),
    TY_LE_KHAU_HAO               NUMERIC(18,4),
    TY_LE_HAO_MON                NUMERIC(18,4),
    SO_NAM_CON_SU_DUNG           NUMERIC(18,4),
    THOI_GIAN_SU_DUNG            DATE,
    NGUNG_HM                     BOOLEAN DEFAULT FALSE,
    CONSTRAINT PK_TS_KHAC PRIMARY KEY (ID)
);

CREATE TABLE BD_DAT (
    MA_DV2                       VARCHAR(20),
    ID0                          BIGINT NOT NULL,
    ID_TS                        BIGINT,
    PHAN_LOAI                    INTEGER,
    LOAI_BIEN_DONG               INTEGER,
    SO_CT                        VARCHAR(20),
    NGAY_BIEN_DONG               DATE,
    MA_LY_DO                     VARCHAR(20),
    DIEN_GIAI                    VARCHAR(360),
    MA_PB                        VARCHAR(20),
    ID_PB                        BIGINT,
    MA_DVSD                      VARCHAR(20),
    MA_CLK                       VARCHAR(20),
    GIA_TRI                      NUMERIC(18,4) DEFAULT 0,
    DIEN_TICH                    NUMERIC(18,4) DEFAULT 0,
    LAM_TRU_SO_NN                NUMERIC(18,4),
    LAM_TRU_SO_TC                NUMERIC(18,4),
    LAM_CO_SO_HD_SN              NUMERIC(18,4),
    KHAC_LAM_NHA_O               NUMERIC(18,4),
    KHAC_CHO_THUE                NUMERIC(18,4),
    KHAC_BI_LAN_CHIEM            NUMERIC(18,4),
    KHAC_BO_TRONG                NUMERIC(18,4),
    KHAC_KD                      NUMERIC(18,4),
    KHAC_LDLK                    NUMERIC(18,4),
    KHAC                         NUMERIC(18,4),
    DIA_CHI                      VARCHAR(360),
    MA_DIA_BAN                   VARCHAR(20),
    MA_TINH                      VARCHAR(20),
    MA_HUYEN                     VARCHAR(20),
    MA_DV                        VARCHAR(20),
    NGAY_CT                      DATE,
    CN_QUYEN_SD_DAT_SO           VARCHAR(20),
    HD_THUE_DAT_SO               VARCHAR(20),
    HD_CHUYEN_NHUONG_SD_SO       VARCHAR(20),
    QUYET_DINH_GIAO_DAT_SO       VARCHAR(20),
    CN_QUYEN_SD_DAT_NGAY         DATE,
    HD_THUE_DAT_NGAY             DATE,
    HD_CHUYEN_NHUONG_SD_NGAY     DATE,
    QUYET_DINH_GIAO_DAT_NGAY     DATE,
    GIAY_TO_KHAC                 VARCHAR(1000),
    LA_DAT_AO                    NUMERIC(18,4),
    CONSTRAINT PK_BD_DAT PRIMARY KEY (ID0)
);

CREATE TABLE BD_NHA (
    MA_DV2                       VARCHAR(20),
    ID0                          BIGINT NOT NULL,
    ID_TS                        BIGINT,
    PHAN_LOAI                    INTEGER,
    LOAI_BIEN_DONG               INTEGER,
    SO_CT                        VARCHAR(20),
    NGAY_BIEN_DONG               DATE,
    MA_LY_DO                     VARCHAR(20),
    DIEN_GIAI                    VARCHAR(360),
    MA_PB                        VARCHAR(20),
    ID_PB                        BIGINT,
    MA_DVSD                      VARCHAR(20),
    MA_CLK                       VARCHAR(20),
    NGUYEN_GIA                   NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NS                NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NSDP              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_VIEN_TRO          NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_PLP               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPL               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPTSN             NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHXH              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHYT              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_SXKD              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_KHAC              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_ODA               NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI              NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NS           NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NSDP         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_VIEN_TRO     NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_PLP          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPL          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPTSN        NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHXH         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHYT         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_SXKD         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_KHAC         NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA                NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NS             NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NSDP           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_VIEN_TRO       NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_PLP            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPL            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPTSN          NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHXH           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHYT           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_SXKD           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_KHAC           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_ODA            NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI           NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NS        NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NSDP      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_VIEN_TRO  NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_PLP       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPL       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPTSN     NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHXH      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHYT      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_SXKD      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_KHAC      NUMERIC(18,4) DEFAULT 0,
    TY_LE_HAO_MON                NUMERIC(18,4),
    SO_NAM_CON_SU_DUNG           NUMERIC(18,4),
    TY_LE_PB_KHAU_HAO            NUMERIC(18,4),
    TINH_KHAU_HAO                NUMERIC(18,4),
    TY_LE_KHAU_HAO               NUMERIC(18,4),
    PHUONG_PHAP_KHAU_HAO         NUMERIC(18,4),
    SO_THANG_CON_SU_DUNG         NUMERIC(18,4),
    SAN_LUONG_CSTK               NUMERIC(18,4),
    HS_DC                        NUMERIC(18,4),
    HIEN_TRANG_SU_DUNG           INTEGER,
    THONG_SO_KT                  VARCHAR(1000),
    MA_LL                        VARCHAR(30),
    MA_DT1                       VARCHAR(30),
    MA_DT2                       VARCHAR(30),
    NGUNG_HM                     BOOLEAN,
    ID_TL_LO_H                   BIGINT,
    ID_TL_LO_D                   BIGINT,
    ID_DC_LO_H                   BIGINT,
    ID_DC_LO_D                   BIGINT,
    MA_LOAI_TAI_SAN              VARCHAR(20),
    MA_TAI_SAN_DAT               VARCHAR(20),
    CAP_HANG                     VARCHAR(20),
    MA_DV                        VARCHAR(20),
    MA_TAI_SAN                   VARCHAR(50),
    TEN_TAI_SAN                  VARCHAR(360),
    DIA_CHI_DAT                  VARCHAR(360),
    TONG_DIEN_TICH_SAN           NUMERIC(18,4),
    NAM_XAY_DUNG                 INTEGER,
    SO_TANG                      INTEGER,
    LOAI_SL                      INTEGER,
    THOI_GIAN_SU_DUNG            DATE,
    LAM_TRU_SO_LV                NUMERIC(18,4),
    HD_SN                        NUMERIC(18,4),
    KHAC_LAM_NHA_O               NUMERIC(18,4),
    KHAC_CHO_THUE                NUMERIC(18,4),
    KHAC_BI_LAN_CHIEM            NUMERIC(18,4),
    KHAC_BO_TRONG                NUMERIC(18,4),
    KHAC_KD                      NUMERIC(18,4),
    KHAC_LDLK                    NUMERIC(18,4),
    KHAC_HONHOP                  NUMERIC(18,4),
    KHAC                         NUMERIC(18,4),
    CONSTRAINT PK_BD_NHA PRIMARY KEY (ID0)
);

CREATE TABLE BD_OTO (
    MA_DV2                       VARCHAR(20),
    ID0                          BIGINT NOT NULL,
    ID_TS                        BIGINT,
    PHAN_LOAI                    INTEGER,
    LOAI_BIEN_DONG               INTEGER,
    SO_CT                        VARCHAR(20),
    NGAY_BIEN_DONG               DATE,
    MA_LY_DO                     VARCHAR(20),
    DIEN_GIAI                    VARCHAR(360),
    MA_PB                        VARCHAR(20),
    ID_PB                        BIGINT,
    MA_DVSD                      VARCHAR(20),
    MA_CLK                       VARCHAR(20),
    NGUYEN_GIA                   NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NS                NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NSDP              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_VIEN_TRO          NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_PLP               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPL               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPTSN             NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHXH              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHYT              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_SXKD              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_KHAC              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_ODA               NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI              NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NS           NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NSDP         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_VIEN_TRO     NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_PLP          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPL          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPTSN        NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHXH         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHYT         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_SXKD         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_KHAC         NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA                NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NS             NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NSDP           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_VIEN_TRO       NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_PLP            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPL            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPTSN          NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHXH           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHYT           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_SXKD           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_KHAC           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_ODA            NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI           NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NS        NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NSDP      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_VIEN_TRO  NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_PLP       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPL       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPTSN     NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHXH      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHYT      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_SXKD      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_KHAC      NUMERIC(18,4) DEFAULT 0,
    TY_LE_HAO_MON                NUMERIC(18,4),
    SO_NAM_CON_SU_DUNG           NUMERIC(18,4),
    TY_LE_PB_KHAU_HAO            NUMERIC(18,4),
    TINH_KHAU_HAO                NUMERIC(18,4),
    TY_LE_KHAU_HAO               NUMERIC(18,4),
    PHUONG_PHAP_KHAU_HAO         NUMERIC(18,4),
    SO_THANG_CON_SU_DUNG         NUMERIC(18,4),
    SAN_LUONG_CSTK               NUMERIC(18,4),
    HS_DC                        NUMERIC(18,4),
    HIEN_TRANG_SU_DUNG           INTEGER,
    THONG_SO_KT                  VARCHAR(1000),
    MA_LL                        VARCHAR(30),
    MA_DT1                       VARCHAR(30),
    MA_DT2                       VARCHAR(30),
    NGUNG_HM                     BOOLEAN,
    ID_TL_LO_H                   BIGINT,
    ID_TL_LO_D                   BIGINT,
    ID_DC_LO_H                   BIGINT,
    ID_DC_LO_D                   BIGINT,
    SO_LOAI                      VARCHAR(20),
    NHAN_HIEU                    VARCHAR(20),
    BIEN_KIEM_SOAT               VARCHAR(20),
    SO_KHUNG                     VARCHAR(30),
    SO_MAY                       VARCHAR(30),
    NAM_SX                       INTEGER,
    SO_CHO_NGOI                  NUMERIC(18,4),
    TAI_TRONG                    NUMERIC(18,4),
    DUNGTICH_XILANH              NUMERIC(18,4),
    NUOC_SX                      VARCHAR(20),
    MA_TAI_SAN                   VARCHAR(50),
    MA_LOAI_TAI_SAN              VARCHAR(20),
    CHUC_DANH_ID                 VARCHAR(20),
    TEN_TAI_SAN                  VARCHAR(360),
    THOI_GIAN_SU_DUNG            DATE,
    O_TO                         INTEGER,
    MA_DONVI_NHAN_DIEU_CHUYEN    VARCHAR(20),
    CONSTRAINT PK_BD_OTO PRIMARY KEY (ID0)
);

CREATE TABLE BD_KHAC (
    MA_DV2                       VARCHAR(20),
    ID0                          BIGINT NOT NULL,
    ID_TS                        BIGINT,
    PHAN_LOAI                    INTEGER,
    LOAI_BIEN_DONG               INTEGER,
    SO_CT                        VARCHAR(20),
    NGAY_BIEN_DONG               DATE,
    MA_LY_DO                     VARCHAR(20),
    DIEN_GIAI                    VARCHAR(360),
    MA_PB                        VARCHAR(20),
    ID_PB                        BIGINT,
    MA_DVSD                      VARCHAR(20),
    MA_CLK                       VARCHAR(20),
    NGUYEN_GIA                   NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NS                NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_NSDP              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_VIEN_TRO          NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_PLP               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPL               NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_QPTSN             NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHXH              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_BHYT              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_SXKD              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_KHAC              NUMERIC(18,4) DEFAULT 0,
    NGUYEN_GIA_ODA               NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI              NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NS           NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_NSDP         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_VIEN_TRO     NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_PLP          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPL          NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_QPTSN        NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHXH         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_BHYT         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_SXKD         NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI_KHAC         NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA                NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NS             NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_NSDP           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_VIEN_TRO       NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_PLP            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPL            NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_QPTSN          NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHXH           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_BHYT           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_SXKD           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_KHAC           NUMERIC(18,4) DEFAULT 0,
    KH_NGUYEN_GIA_ODA            NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI           NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NS        NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_NSDP      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_VIEN_TRO  NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_PLP       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPL       NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_QPTSN     NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHXH      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_BHYT      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_SXKD      NUMERIC(18,4) DEFAULT 0,
    KH_GIA_TRI_CON_LAI_KHAC      NUMERIC(18,4) DEFAULT 0,
    TY_LE_HAO_MON                NUMERIC(18,4),
    SO_NAM_CON_SU_DUNG           NUMERIC(18,4),
    TY_LE_PB_KHAU_HAO            NUMERIC(18,4),
    TINH_KHAU_HAO                NUMERIC(18,4),
    TY_LE_KHAU_HAO               NUMERIC(18,4),
    PHUONG_PHAP_KHAU_HAO         NUMERIC(18,4),
    SO_THANG_CON_SU_DUNG         NUMERIC(18,4),
    SAN_LUONG_CSTK               NUMERIC(18,4),
    HS_DC                        NUMERIC(18,4),
    HIEN_TRANG_SU_DUNG           INTEGER,
    THONG_SO_KT                  VARCHAR(1000),
    MA_LL                        VARCHAR(30),
    MA_DT1                       VARCHAR(30),
    MA_DT2                       VARCHAR(30),
    NGUNG_HM                     BOOLEAN,
    ID_TL_LO_H                   BIGINT,
    ID_TL_LO_D                   BIGINT,
    ID_DC_LO_H                   BIGINT,
    ID_DC_LO_D                   BIGINT,
    NAM_SX                       INTEGER,
    KY_HIEU                      VARCHAR(360),
    MO_TA_CHUNG                  VARCHAR(1000),
    MA_QUOC_GIA                  VARCHAR(20),
    THOI_GIAN_SU_DUNG            DATE,
    SO_SUNG                      VARCHAR(30),
    SO_SERI                      VARCHAR(30),
    SO_MAY                       VARCHAR(30),
    CONG_SUAT                    VARCHAR(30),
    BIEN_KIEM_SOAT               VARCHAR(30),
    VAT_LIEU_THAN_VO             VARCHAR(30),
    LOAI_TS                      INTEGER,
    MA_DONVI_NHAN_DIEU_CHUYEN    VARCHAR(20),
    CONSTRAINT PK_BD_KHAC PRIMARY KEY (ID0)
);

CREATE TABLE HAOMON (
    ID0                          BIGINT NOT NULL,
    MA_DV2                       VARCHAR(20),
    ID_TS                        BIGINT,
    NAM                          INTEGER,
    SO_HM                        NUMERIC(18,4) DEFAULT 0,
    TL_HM                        NUMERIC(18,4),
    CONSTRAINT PK_HAOMON PRIMARY KEY (ID0)
);

-- Monthly depreciation of a house, vehicle or other asset.
CREATE TABLE KHAUHAO (
    ID0                          BIGINT NOT NULL,
    MA_DV2                       VARCHAR(20),
    ID_TS                        BIGINT,
    NAM                          INTEGER,
    THANG                        INTEGER,
    SO_KH                        NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_KHAUHAO PRIMARY KEY (ID0)
);

-- Batch disposals (TL_LO_x) and batch transfers (DC_LO_x) of other assets and vehicles: a
-- header keyed by ID, its lines keyed by ID0 and joined to it by ID; each line owns one
-- change row of its asset (BD_x.ID_TL_LO_H/_D, ID_DC_LO_H/_D).
CREATE TABLE TL_LO_KHAC (
    MA_DV2                       VARCHAR(20),
    ID                           BIGINT NOT NULL,
    SO_CT                        VARCHAR(20),
    NGAY_BIEN_DONG               DATE,
    DIEN_GIAI                    VARCHAR(360),
    MA_LY_DO                     VARCHAR(20),
    MA_PB                        VARCHAR(20),
    TIEN_BAN                     NUMERIC(18,4) DEFAULT 0,
    MA_LOAI_TAI_SAN              VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    CONSTRAINT PK_TL_LO_KHAC PRIMARY KEY (ID)
);

CREATE TABLE TL_LO_OTO (
    MA_DV2                       VARCHAR(20),
    ID                           BIGINT NOT NULL,
    SO_CT                        VARCHAR(20),
    NGAY_BIEN_DONG               DATE,
    DIEN_GIAI                    VARCHAR(360),
    MA_LY_DO                     VARCHAR(20),
    MA_PB                        VARCHAR(20),
    TIEN_BAN                     NUMERIC(18,4) DEFAULT 0,
    MA_LOAI_TAI_SAN              VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    O_TO                         INTEGER,
    CONSTRAINT PK_TL_LO_OTO PRIMARY KEY (ID)
);

CREATE TABLE DC_LO_KHAC (
    MA_DV2                       VARCHAR(20),
    ID                           BIGINT NOT NULL,
    SO_CT                        VARCHAR(20),
    NGAY_BIEN_DONG               DATE,
    DIEN_GIAI                    VARCHAR(360),
    MA_PB                        VARCHAR(20),
    MA_LY_DO                     VARCHAR(20),
    MA_LOAI_TAI_SAN              VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    CONSTRAINT PK_DC_LO_KHAC PRIMARY KEY (ID)
);

CREATE TABLE DC_LO_OTO (
    MA_DV2                       VARCHAR(20),
    ID                           BIGINT NOT NULL,
    SO_CT                        VARCHAR(20),
    NGAY_BIEN_DONG               DATE,
    DIEN_GIAI                    VARCHAR(360),
    MA_PB                        VARCHAR(20),
    MA_LY_DO                     VARCHAR(20),
    MA_LOAI_TAI_SAN              VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    TIEN_BAN                     NUMERIC(18,4),
    O_TO                         INTEGER,
    CONSTRAINT PK_DC_LO_OTO PRIMARY KEY (ID)
);

CREATE TABLE TL_LO_KHAC_D (
    ID0                          BIGINT NOT NULL,
    ID                           BIGINT,
    MA_DV2                       VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    MA_LOAI_TAI_SAN              VARCHAR(20),
    MA_TAI_SAN                   VARCHAR(50),
    TEN_TAI_SAN                  VARCHAR(360),
    ID_TS                        BIGINT,
    NGUYEN_GIA                   NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI              NUMERIC(18,4) DEFAULT 0,
    NAM_SD                       INTEGER,
    CONSTRAINT PK_TL_LO_KHAC_D PRIMARY KEY (ID0)
);

CREATE TABLE TL_LO_OTO_D (
    ID0                          BIGINT NOT NULL,
    ID                           BIGINT,
    MA_DV2                       VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    MA_LOAI_TAI_SAN              VARCHAR(20),
    MA_TAI_SAN                   VARCHAR(50),
    TEN_TAI_SAN                  VARCHAR(360),
    ID_TS                        BIGINT,
    NGUYEN_GIA                   NUMERIC(18,4) DEFAULT 0,
    GIA_TRI_CON_LAI              NUMERIC(18,4) DEFAULT 0,
    NAM_SD                       INTEGER,
    CONSTRAINT PK_TL_LO_OTO_D PRIMARY KEY (ID0)
);

CREATE TABLE DC_LO_KHAC_D (
    ID0                          BIGINT NOT NULL,
    ID                           BIGINT,
    MA_DV2                       VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    MA_LOAI_TAI_SAN              VARCHAR(20),
    MA_TAI_SAN                   VARCHAR(50),
    TEN_TAI_SAN                  VARCHAR(360),
    ID_TS                        BIGINT,
    CONSTRAINT PK_DC_LO_KHAC_D PRIMARY KEY (ID0)
);

CREATE TABLE DC_LO_OTO_D (
    ID0                          BIGINT NOT NULL,
    ID                           BIGINT,
    MA_DV2                       VARCHAR(20),
    PHAN_LOAI                    INTEGER,
    MA_LOAI_TAI_SAN              VARCHAR(20),
    MA_TAI_SAN                   VARCHAR(50),
    TEN_TAI_SAN                  VARCHAR(360),
    ID_TS                        BIGINT,
    CONSTRAINT PK_DC_LO_OTO_D PRIMARY KEY (ID0)
);

ALTER TABLE BD_DAT ADD CONSTRAINT FK_BD_DAT_TS FOREIGN KEY (ID_TS) REFERENCES TS_DAT (ID) ON UPDATE CASCADE;
ALTER TABLE BD_NHA ADD CONSTRAINT FK_BD_NHA_TS FOREIGN KEY (ID_TS) REFERENCES TS_NHA (ID) ON UPDATE CASCADE;
ALTER TABLE BD_OTO ADD CONSTRAINT FK_BD_OTO_TS FOREIGN KEY (ID_TS) REFERENCES TS_OTO (ID) ON UPDATE CASCADE;
ALTER TABLE BD_KHAC ADD CONSTRAINT FK_BD_KHAC_TS FOREIGN KEY (ID_TS) REFERENCES TS_KHAC (ID) ON UPDATE CASCADE;

-- A batch line follows its header and its asset.
ALTER TABLE TL_LO_KHAC_D ADD CONSTRAINT FK_TL_LO_KHAC_D_H FOREIGN KEY (ID) REFERENCES TL_LO_KHAC (ID) ON UPDATE CASCADE;
ALTER TABLE TL_LO_OTO_D ADD CONSTRAINT FK_TL_LO_OTO_D_H FOREIGN KEY (ID) REFERENCES TL_LO_OTO (ID) ON UPDATE CASCADE;
ALTER TABLE DC_LO_KHAC_D ADD CONSTRAINT FK_DC_LO_KHAC_D_H FOREIGN KEY (ID) REFERENCES DC_LO_KHAC (ID) ON UPDATE CASCADE;
ALTER TABLE DC_LO_OTO_D ADD CONSTRAINT FK_DC_LO_OTO_D_H FOREIGN KEY (ID) REFERENCES DC_LO_OTO (ID) ON UPDATE CASCADE;
ALTER TABLE TL_LO_KHAC_D ADD CONSTRAINT FK_TL_LO_KHAC_D_TS FOREIGN KEY (ID_TS) REFERENCES TS_KHAC (ID) ON UPDATE CASCADE;
ALTER TABLE TL_LO_OTO_D ADD CONSTRAINT FK_TL_LO_OTO_D_TS FOREIGN KEY (ID_TS) REFERENCES TS_OTO (ID) ON UPDATE CASCADE;
ALTER TABLE DC_LO_KHAC_D ADD CONSTRAINT FK_DC_LO_KHAC_D_TS FOREIGN KEY (ID_TS) REFERENCES TS_KHAC (ID) ON UPDATE CASCADE;
ALTER TABLE DC_LO_OTO_D ADD CONSTRAINT FK_DC_LO_OTO_D_TS FOREIGN KEY (ID_TS) REFERENCES TS_OTO (ID) ON UPDATE CASCADE;

CREATE INDEX HAOMON_ID_TS ON HAOMON (ID_TS, NAM);
CREATE INDEX KHAUHAO_ID_TS ON KHAUHAO (ID_TS);
CREATE INDEX BD_KHAC_ID_TL_LO_H ON BD_KHAC (ID_TL_LO_H);
CREATE INDEX BD_KHAC_ID_TL_LO_D ON BD_KHAC (ID_TL_LO_D);
CREATE INDEX BD_KHAC_ID_DC_LO_H ON BD_KHAC (ID_DC_LO_H);
CREATE INDEX BD_KHAC_ID_DC_LO_D ON BD_KHAC (ID_DC_LO_D);
CREATE INDEX BD_OTO_ID_TL_LO_H ON BD_OTO (ID_TL_LO_H);
CREATE INDEX BD_OTO_ID_TL_LO_D ON BD_OTO (ID_TL_LO_D);
CREATE INDEX BD_OTO_ID_DC_LO_H ON BD_OTO (ID_DC_LO_H);
CREATE INDEX BD_OTO_ID_DC_LO_D ON BD_OTO (ID_DC_LO_D);

-- Every asset of every kind (LOAI_TS 1 land, 2 house, 3 vehicle, 4 other asset).
CREATE VIEW TS_ALL (MA_DV2, ID_TS, ID, LOAI_TS) AS
SELECT MA_DV2, ID, ID, 1 FROM TS_DAT
UNION ALL SELECT MA_DV2, ID, ID, 2 FROM TS_NHA
UNION ALL SELECT MA_DV2, ID, ID, 3 FROM TS_OTO
UNION ALL SELECT MA_DV2, ID, ID, 4 FROM TS_KHAC;

-- Every change row of every kind.
CREATE VIEW BD_ALL (MA_DV2, ID0, ID_TS, LOAI_TS, LOAI_BIEN_DONG, NGAY_BIEN_DONG) AS
SELECT MA_DV2, ID0, ID_TS, 1, LOAI_BIEN_DONG, NGAY_BIEN_DONG FROM BD_DAT
UNION ALL SELECT MA_DV2, ID0, ID_TS, 2, LOAI_BIEN_DONG, NGAY_BIEN_DONG FROM BD_NHA
UNION ALL SELECT MA_DV2, ID0, ID_TS, 3, LOAI_BIEN_DONG, NGAY_BIEN_DONG FROM BD_OTO
UNION ALL SELECT MA_DV2, ID0, ID_TS, 4, LOAI_BIEN_DONG, NGAY_BIEN_DONG FROM BD_KHAC;

SET TERM ^ ;

CREATE TRIGGER TS_DAT_ID_HAOMON FOR TS_DAT ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID IS DISTINCT FROM OLD.ID) THEN
  BEGIN
    UPDATE HAOMON SET ID_TS = NEW.ID WHERE ID_TS = OLD.ID;
    UPDATE KHAUHAO SET ID_TS = NEW.ID WHERE ID_TS = OLD.ID;
  END
END^

CREATE TRIGGER TS_NHA_ID_HAOMON FOR TS_NHA ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID IS DISTINCT FROM OLD.ID) THEN
  BEGIN
    UPDATE HAOMON SET ID_TS = NEW.ID WHERE ID_TS = OLD.ID;
    UPDATE KHAUHAO SET ID_TS = NEW.ID WHERE ID_TS = OLD.ID;
  END
END^

CREATE TRIGGER TS_OTO_ID_HAOMON FOR TS_OTO ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID IS DISTINCT FROM OLD.ID) THEN
  BEGIN
    UPDATE HAOMON SET ID_TS = NEW.ID WHERE ID_TS = OLD.ID;
    UPDATE KHAUHAO SET ID_TS = NEW.ID WHERE ID_TS = OLD.ID;
  END
END^

CREATE TRIGGER TS_KHAC_ID_HAOMON FOR TS_KHAC ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID IS DISTINCT FROM OLD.ID) THEN
  BEGIN
    UPDATE HAOMON SET ID_TS = NEW.ID WHERE ID_TS = OLD.ID;
    UPDATE KHAUHAO SET ID_TS = NEW.ID WHERE ID_TS = OLD.ID;
  END
END^

CREATE TRIGGER TL_LO_KHAC_ID_BD FOR TL_LO_KHAC ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID IS DISTINCT FROM OLD.ID) THEN
    UPDATE BD_KHAC SET ID_TL_LO_H = NEW.ID WHERE ID_TL_LO_H = OLD.ID;
END^

CREATE TRIGGER TL_LO_KHAC_D_ID_BD FOR TL_LO_KHAC_D ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID0 IS DISTINCT FROM OLD.ID0) THEN
    UPDATE BD_KHAC SET ID_TL_LO_D = NEW.ID0 WHERE ID_TL_LO_D = OLD.ID0;
END^

CREATE TRIGGER DC_LO_KHAC_ID_BD FOR DC_LO_KHAC ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID IS DISTINCT FROM OLD.ID) THEN
    UPDATE BD_KHAC SET ID_DC_LO_H = NEW.ID WHERE ID_DC_LO_H = OLD.ID;
END^

CREATE TRIGGER DC_LO_KHAC_D_ID_BD FOR DC_LO_KHAC_D ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID0 IS DISTINCT FROM OLD.ID0) THEN
    UPDATE BD_KHAC SET ID_DC_LO_D = NEW.ID0 WHERE ID_DC_LO_D = OLD.ID0;
END^

CREATE TRIGGER TL_LO_OTO_ID_BD FOR TL_LO_OTO ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID IS DISTINCT FROM OLD.ID) THEN
    UPDATE BD_OTO SET ID_TL_LO_H = NEW.ID WHERE ID_TL_LO_H = OLD.ID;
END^

CREATE TRIGGER TL_LO_OTO_D_ID_BD FOR TL_LO_OTO_D ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID0 IS DISTINCT FROM OLD.ID0) THEN
    UPDATE BD_OTO SET ID_TL_LO_D = NEW.ID0 WHERE ID_TL_LO_D = OLD.ID0;
END^

CREATE TRIGGER DC_LO_OTO_ID_BD FOR DC_LO_OTO ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID IS DISTINCT FROM OLD.ID) THEN
    UPDATE BD_OTO SET ID_DC_LO_H = NEW.ID WHERE ID_DC_LO_H = OLD.ID;
END^

CREATE TRIGGER DC_LO_OTO_D_ID_BD FOR DC_LO_OTO_D ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.ID0 IS DISTINCT FROM OLD.ID0) THEN
    UPDATE BD_OTO SET ID_DC_LO_D = NEW.ID0 WHERE ID_DC_LO_D = OLD.ID0;
END^

SET TERM ; ^
