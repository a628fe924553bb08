-- What the end of a stay reads besides the orders and fees: the invoice
-- items the fee summary groups by, and the stay's diagnoses with their
-- code dictionaries.

-- Invoice items; a charge item names its inpatient one (BM_YYSFXM.ZYFPID).
-- BH0000 is the two-digit code that numbers the fee statistics' columns
-- (SFXMnn); SYBZ00 1 marks an item out of use.
CREATE TABLE BM_FPXM00 (
    FPXMID NUMERIC(12) NOT NULL PRIMARY KEY,
    XMMC00 VARCHAR(40) NOT NULL,
    BH0000 VARCHAR(2),
    SYBZ00 NUMERIC(1) DEFAULT 0
);

-- Diagnosis categories ('3' the main, discharge diagnosis), treatment
-- outcomes and the suspected flag: code and name.
CREATE TABLE XT_ZDLB00 (
    DM0000 VARCHAR(2) NOT NULL PRIMARY KEY,
    MC0000 VARCHAR(30) NOT NULL
);
CREATE TABLE XT_ZLXG00 (
    DM0000 VARCHAR(2) NOT NULL PRIMARY KEY,
    MC0000 VARCHAR(30) NOT NULL
);
CREATE TABLE XT_SFYZ00 (
    DM0000 VARCHAR(2) NOT NULL PRIMARY KEY,
    MC0000 VARCHAR(30) NOT NULL
);

-- The diagnoses of a stay: exactly one of category '3' once it is
-- complete. ZDRQ00 'YYYYMMDD', ZDSJ00 'HH24:MI:SS'; LRR000 who entered it.
CREATE TABLE BQ_BRZDXX (
    ID0000 NUMERIC(12) NOT NULL PRIMARY KEY,
    BRID00 NUMERIC(12),
    ZYID00 NUMERIC(12) NOT NULL,
    ZDLB00 VARCHAR(2) NOT NULL,
    ZDM000 VARCHAR(20),
    ZDMC00 VARCHAR(100),
    ZDRQ00 VARCHAR(8),
    ZDSJ00 VARCHAR(8),
    SFYZ00 VARCHAR(2) DEFAULT '0',
    ZLXG00 VARCHAR(2) DEFAULT '1',
    LRR000 NUMERIC(10)
);
CREATE INDEX IX_BQ_BRZDXX_ZYID00 ON BQ_BRZDXX (ZYID00);
CREATE SEQUENCE SQ_BQ_BRZDXX_ID0000 START WITH 1;
