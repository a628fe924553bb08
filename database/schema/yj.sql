-- Medical-technology items: examinations and treatments that a clinical side
-- orders and an executing department carries out, with their sub-items,
-- pricing lines, report sub-items, the patients' skin-test results, result
-- templates, and the outpatient prescription lines that items link to.

-- Documents. XMZT00: '0' requested, '1' priced, '2' charged, '3' executed,
-- '4' reported, '5' refund pending, '6' void, '7' withdrawn (never listed).
-- MZZYBZ '0' outpatient, '1' inpatient, '2' neither; ZYGHID is the stay (or
-- the registration) and ZYHGHH its number. KDBQ00/KDKSBH the ordering ward
-- and department; YJKSBH the executing department, 0 when the item routing
-- (XT_XMFWFX) decides. YJFZH0 1 or more joins documents into a group that
-- is priced, charged and voided together. SFDJH0 is the charge bill (0 =
-- not charged). A reversing row has CXDJH0 = the document it reverses, the
-- same ZYHGHH, and negative quantity and amount. SL0000 the quantity
-- ordered, ZXSL00 the quantity executed so far. YJLRBZ 'N' ordered by a
-- clinical side. DCBZ00 '1' drug use, '2' skin test, YZCFID the source order
-- (or outpatient prescription); YPNM00 the skin-test drug (0 = none).
-- JGBGBZ 'Y' the item needs a result report. APRQ00/APSJ00 the date and
-- time the department arranged for an appointment item (empty: not yet).
CREATE TABLE YJ_YW0000 (
    YJDJH0 NUMERIC(14) NOT NULL PRIMARY KEY,
    YJFZH0 NUMERIC(12) DEFAULT 0,
    ZYGHID NUMERIC(12),
    BRID00 NUMERIC(12) DEFAULT 0,
    ZYHGHH VARCHAR(20),
    MZZYBZ VARCHAR(1) DEFAULT '1' NOT NULL,
    XMZT00 VARCHAR(1) DEFAULT '0' NOT NULL,
    KDBQ00 NUMERIC(10) DEFAULT 0,
    KDKSBH NUMERIC(10),
    YJKSBH NUMERIC(10) DEFAULT 0,
    CXDJH0 NUMERIC(14) DEFAULT 0,
    YJLRBZ VARCHAR(1) DEFAULT 'N',
    ZLXMID NUMERIC(12) NOT NULL,
    ZLXMJC VARCHAR(60),
    SL0000 NUMERIC(12,4) DEFAULT 1 NOT NULL,
    ZXSL00 NUMERIC(12,4),
    DW0000 VARCHAR(10),
    ZJE000 NUMERIC(14,2) DEFAULT 0,
    SFDJH0 NUMERIC(14) DEFAULT 0,
    KDRQ00 VARCHAR(8) NOT NULL,
    KDSJ00 VARCHAR(8),
    KDYS00 NUMERIC(10),
    KDYSXM VARCHAR(30),
    LRXM00 VARCHAR(30),
    BRXM00 VARCHAR(30),
    XB0000 VARCHAR(4),
    CSRQ00 VARCHAR(8),
    YEXM00 VARCHAR(40),
    ZDID00 VARCHAR(10),
    ZDMC00 VARCHAR(100),
    BZ0000 VARCHAR(100),
    FBZXBZ VARCHAR(1) DEFAULT 'Y',
    JGBGBZ VARCHAR(1) DEFAULT 'N',
    JZBZ00 VARCHAR(1) DEFAULT 'N',
    BWMC00 VARCHAR(40),
    DCBZ00 VARCHAR(1),
    YZCFID NUMERIC(12),
    YPNM00 NUMERIC(12) DEFAULT 0,
    ZXR000 NUMERIC(10),
    ZXRXM0 VARCHAR(30),
    ZXRQ00 VARCHAR(8),
    ZXSJ00 VARCHAR(8),
    ZXKSBH NUMERIC(10),
    BGYS00 NUMERIC(10),
    BGYSXM VARCHAR(30),
    BGKSBH NUMERIC(10),
    JGBGRQ VARCHAR(8),
    JGLR00 VARCHAR(100),
    CXR000 NUMERIC(10),
    CXRQ00 VARCHAR(8),
    CXSJ00 VARCHAR(8),
    APRQ00 VARCHAR(8),
    APSJ00 VARCHAR(8)
);
CREATE INDEX IX_YJ_YW0000_BRID00 ON YJ_YW0000 (BRID00, KDRQ00);
CREATE INDEX IX_YJ_YW0000_ZYHGHH ON YJ_YW0000 (ZYHGHH);
CREATE INDEX IX_YJ_YW0000_KDRQ00 ON YJ_YW0000 (KDRQ00, XMZT00);
CREATE INDEX IX_YJ_YW0000_CXDJH0 ON YJ_YW0000 (CXDJH0);
CREATE INDEX IX_YJ_YW0000_YJFZH0 ON YJ_YW0000 (YJFZH0);
CREATE INDEX IX_YJ_YW0000_ZYGHID ON YJ_YW0000 (ZYGHID);
CREATE SEQUENCE SQ_YJ_YW0000_YJDJH0 START WITH 100000;
CREATE SEQUENCE SQ_YJ_YW0000_YJFZH0 START WITH 1;

-- Sub-items of a document, each a treatment item of its own; ZXRXM0,
-- ZXRQ00, ZXSJ00 tell who executed it and when (empty: not yet).
CREATE TABLE YJ_YWMX00 (
    ID0000 NUMERIC(14) NOT NULL PRIMARY KEY,
    YJDJH0 NUMERIC(14) NOT NULL,
    ZLXMID NUMERIC(12) NOT NULL,
    XMMC00 VARCHAR(60),
    JGDW00 VARCHAR(10),
    CKZ000 VARCHAR(40),
    ZXR000 NUMERIC(10),
    ZXRXM0 VARCHAR(30),
    ZXRQ00 VARCHAR(8),
    ZXSJ00 VARCHAR(8),
    BZ0000 VARCHAR(100)
);
CREATE INDEX IX_YJ_YWMX00_YJDJH0 ON YJ_YWMX00 (YJDJH0);
CREATE SEQUENCE SQ_YJ_YWMX00_ID0000 START WITH 1;

-- Pricing lines of a document (or of its group, YJFZH0 >= 1): charge item,
-- quantity, times and estimated amount with its shares; MXID00 -1 entered
-- by hand.
CREATE TABLE YJ_YWJJ00 (
    ID0000 NUMERIC(14) NOT NULL PRIMARY KEY,
    YJDJH0 NUMERIC(14) NOT NULL,
    YJFZH0 NUMERIC(12) DEFAULT 0,
    SFXMID NUMERIC(12) NOT NULL,
    SL0000 NUMERIC(12,4) DEFAULT 1,
    SFCS00 NUMERIC(10,2) DEFAULT 1,
    JJJE00 NUMERIC(14,2) DEFAULT 0,
    GFJE00 NUMERIC(14,2),
    ZFJE00 NUMERIC(14,2),
    JZJE00 NUMERIC(14,2),
    SFXX00 NUMERIC(14,4),
    SFSX00 NUMERIC(14,4),
    YBBZ00 VARCHAR(1),
    GDBZ00 VARCHAR(1) DEFAULT 'N',
    FJFYBZ VARCHAR(1) DEFAULT 'N',
    MXID00 NUMERIC(14),
    CXBZ00 VARCHAR(1) DEFAULT 'Z'
);
CREATE INDEX IX_YJ_YWJJ00_YJDJH0 ON YJ_YWJJ00 (YJDJH0);
CREATE INDEX IX_YJ_YWJJ00_YJFZH0 ON YJ_YWJJ00 (YJFZH0);
CREATE SEQUENCE SQ_YJ_YWJJ00_ID0000 START WITH 1;

-- Report sub-items of a document: the result description JGMS00 of each
-- report item BGXMID (a treatment item), asked for by SQXMID.
CREATE TABLE YJ_YWBGMX (
    ID0000 NUMERIC(14) NOT NULL PRIMARY KEY,
    YJDJH0 NUMERIC(14) NOT NULL,
    YWMXID NUMERIC(14),
    SQXMID NUMERIC(12),
    BGXMID NUMERIC(12) NOT NULL,
    XMMC00 VARCHAR(60),
    JGDW00 VARCHAR(10),
    CKZ000 VARCHAR(40),
    JGMS00 VARCHAR(200),
    BZ0000 VARCHAR(100)
);
CREATE INDEX IX_YJ_YWBGMX_YJDJH0 ON YJ_YWBGMX (YJDJH0, BGXMID);
CREATE SEQUENCE SQ_YJ_YWBGMX_ID0000 START WITH 1;

-- Outpatient fees of medical-technology documents, charged to the patient's
-- card account (ZY_BRZHXX, JFLBID 1) when a card holder's item is executed
-- before it was paid. A refund is a row of its own (CXBZ00 '-', negative
-- amounts) in a bill that names the bill it reverses.
CREATE TABLE YJ_MZFYMX (
    MXID00 NUMERIC(14) NOT NULL PRIMARY KEY,
    SFDJH0 NUMERIC(14) NOT NULL,
    CXDJH0 NUMERIC(14) DEFAULT 0,
    BRID00 NUMERIC(12) NOT NULL,
    SFXMID NUMERIC(12) NOT NULL,
    XMMC00 VARCHAR(100),
    XMDJ00 NUMERIC(14,4) DEFAULT 0 NOT NULL,
    XMSL00 NUMERIC(12,4) DEFAULT 0 NOT NULL,
    HJJE00 NUMERIC(14,2) DEFAULT 0 NOT NULL,
    CXBZ00 VARCHAR(1) DEFAULT 'Z',
    ZXKS00 NUMERIC(10),
    CZRQ00 VARCHAR(8) NOT NULL,
    CZSJ00 VARCHAR(8),
    CZY000 NUMERIC(10)
);
CREATE INDEX IX_YJ_MZFYMX_SFDJH0 ON YJ_MZFYMX (SFDJH0);
CREATE SEQUENCE SQ_YJ_MZFYMX_MXID00 START WITH 1;

-- The patients' skin-test results per drug: ZCBZ00 'Y' normal, else allergic.
CREATE TABLE YJ_BRGMJL (
    BRID00 NUMERIC(12) NOT NULL,
    YPNM00 NUMERIC(12) NOT NULL,
    ZCBZ00 VARCHAR(1),
    JGMS00 VARCHAR(200),
    BZ0000 VARCHAR(100),
    JLRQ00 VARCHAR(8),
    JLR000 NUMERIC(10),
    PRIMARY KEY (BRID00, YPNM00)
);

-- Result templates of a treatment item (YXBZ00 'Y' in use).
CREATE TABLE XT_ZLXMJG (
    ID0000 NUMERIC(12) NOT NULL PRIMARY KEY,
    ZLXMID NUMERIC(12) NOT NULL,
    JGMS00 VARCHAR(200) NOT NULL,
    YXBZ00 VARCHAR(1) DEFAULT 'Y'
);
CREATE INDEX IX_XT_ZLXMJG_ZLXMID ON XT_ZLXMJG (ZLXMID);

-- Which outpatient prescription lines belong to an item: DCXMID the item,
-- LYXMID a skin-test category or a pharmacy.
CREATE TABLE MZ_DCXMGZ (
    DCXMID NUMERIC(12) NOT NULL,
    LYXMID NUMERIC(12) NOT NULL,
    PRIMARY KEY (DCXMID, LYXMID)
);

-- Outpatient prescription lines (CFLSH0 the prescription).
CREATE TABLE YS_CFMX00 (
    ID0000 NUMERIC(14) NOT NULL PRIMARY KEY,
    CFLSH0 NUMERIC(14) NOT NULL,
    YPNM00 NUMERIC(12),
    YPMC00 VARCHAR(60),
    YPGG00 VARCHAR(40),
    CSL000 NUMERIC(12,4),
    JLDW00 VARCHAR(10),
    YYSJ00 NUMERIC(6),
    YYSJDW VARCHAR(10),
    YPZSL0 NUMERIC(12,4),
    CFDW00 VARCHAR(10),
    YPSCPH VARCHAR(30),
    PSLBID NUMERIC(12),
    YFID00 NUMERIC(12),
    ZJYFID NUMERIC(12)
);
CREATE INDEX IX_YS_CFMX00_CFLSH0 ON YS_CFMX00 (CFLSH0);
