-- The supply room: its goods, the departments that supply them, each ward's
-- standard goods list, and the goods requisitions the wards send.

-- Supply departments (departments of BM_BMBM00 that issue goods).
CREATE TABLE GY_GYKS00 (
    BMBH00 NUMERIC(10) NOT NULL PRIMARY KEY
);

-- Goods. WPXZ00: 0 pack, 1 single-use, 2 sterilised. GYKSBH the supply
-- department keeping it, DQKCL0 its stock there.
CREATE TABLE GY_WPBM00 (
    WPBH00 VARCHAR(4) NOT NULL PRIMARY KEY,
    WPMC00 VARCHAR(40) NOT NULL,
    PYSM00 VARCHAR(20),
    WBSM00 VARCHAR(20),
    WPGG00 VARCHAR(10),
    WPDW00 VARCHAR(10),
    WPXZ00 VARCHAR(1) DEFAULT '1' NOT NULL,
    WPDJ00 NUMERIC(12,2) DEFAULT 0,
    DQKCL0 NUMERIC(12,2) DEFAULT 0,
    GYKSBH NUMERIC(10)
);

-- The goods a ward requests as a rule.
CREATE TABLE GY_KSLYWH (
    BMBH00 NUMERIC(10) NOT NULL,
    WPBH00 VARCHAR(4) NOT NULL,
    PRIMARY KEY (BMBH00, WPBH00)
);

-- Requisition headers. ZT0000 '1' requested, '2' may be requested again
-- (the supply side sets it); the supply side writes the issue columns.
CREATE SEQUENCE SQ_GY_KSWPLY_QLDH00 START WITH 1;
CREATE TABLE GY_KSWPLY (
    QLDH00 NUMERIC(12) NOT NULL PRIMARY KEY,
    QLKSBH NUMERIC(10) NOT NULL,
    QLRBH0 NUMERIC(10) NOT NULL,
    QLRQ00 VARCHAR(8) NOT NULL,
    QLSJ00 VARCHAR(8),
    QLCZY0 NUMERIC(10),
    ZT0000 VARCHAR(1) DEFAULT '1' NOT NULL,
    FFKSBH NUMERIC(10) NOT NULL,
    FFRBH0 NUMERIC(10),
    FFRQ00 VARCHAR(8),
    FFSJ00 VARCHAR(8)
);
CREATE INDEX IX_GY_KSWPLY_QLKSBH ON GY_KSWPLY (QLKSBH, QLRBH0, QLRQ00);

-- Requisition lines: one line per goods of a requisition.
CREATE SEQUENCE SQ_GY_WPLYMX_ID0000 START WITH 1;
CREATE TABLE GY_WPLYMX (
    ID0000 NUMERIC(12) NOT NULL PRIMARY KEY,
    QLDH00 NUMERIC(12) NOT NULL,
    WPBH00 VARCHAR(4) NOT NULL,
    QLSL00 NUMERIC(12,2) NOT NULL,
    SFSL00 NUMERIC(12,2),
    UNIQUE (QLDH00, WPBH00)
);
