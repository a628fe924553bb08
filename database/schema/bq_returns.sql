-- Extra fees charged with the drugs of a requisition batch (usage and
-- skin-test fees of the drug orders). YZID00 is the order group as text,
-- '0' for a fee of the batch that no single order carries. XMLB00 '0' a
-- fee of the drugs' orders. SFDJH0 the bill and MXID00 the fee line it was
-- charged on. CXBZ00 'Z' a charged fee, '+' a fee whose refund was asked
-- for, '-' the reversing row of such a fee: its CS0000 is the negative of
-- the fee's and CXID00 names the row it reverses; its SFDJH0 stays empty
-- until the accounts office makes the refund.
CREATE TABLE BQ_FJF000 (
    ID0000 NUMERIC(14) NOT NULL PRIMARY KEY,
    ZYID00 NUMERIC(12) NOT NULL,
    YZID00 VARCHAR(20) DEFAULT '0' NOT NULL,
    TQDJH0 NUMERIC(14) NOT NULL,
    BQH000 NUMERIC(10),
    SFXMID NUMERIC(12),
    XMMC00 VARCHAR(100),
    CS0000 NUMERIC(10,2) DEFAULT 1 NOT NULL,
    DW0000 VARCHAR(10),
    SFJE00 NUMERIC(14,4) DEFAULT 0 NOT NULL,
    CXBZ00 VARCHAR(1) DEFAULT 'Z' NOT NULL,
    CXID00 NUMERIC(14),
    XMLB00 VARCHAR(1) DEFAULT '0' NOT NULL,
    SFDJH0 NUMERIC(14),
    MXID00 NUMERIC(14),
    ZXRQ00 VARCHAR(8),
    CZY000 NUMERIC(10),
    CZRQ00 VARCHAR(8),
    CZSJ00 VARCHAR(8)
);
CREATE INDEX IX_BQ_FJF000_TQDJH0 ON BQ_FJF000 (ZYID00, TQDJH0);
CREATE INDEX IX_BQ_FJF000_CXID00 ON BQ_FJF000 (CXID00);
CREATE SEQUENCE SQ_BQ_FJF000_ID0000 START WITH 1;
