-- Ward charging: the patients' running charge items, the fee lines that
-- posting writes from them, the account categories and the item lists that
-- steer charging.

-- Charge items of a stay. XMLB00 '0' regular, '1' bed, '2' agency; CLBZ00
-- '0' long-term (charged every day from QSRQ00 until stopped), '1' sporadic
-- (charged once: posting stops it). GZRQ00 is the day up to which the item
-- has been posted (NULL: never), GZSJ00 the time of that posting; TZRQ00
-- set means stopped. ID0000 and the entry date and time LRRQ00/LRSJ00 are
-- filled by the database when an insert leaves them out or gives NULL (a
-- rowid and a trigger on SQLite, a sequence and a trigger on PostgreSQL).
-- ZFJE00, GFJE00 and JZJE00 are kept by posting: the cash part, the other
-- payer's part and the whole amount posted so far. CH0000 is the bed of a bed
-- item, JFLBID the account category (BM_BRJFLB) an agency item is charged to.
CREATE TABLE BQ_JZXM00 (
    ID0000 INTEGER NOT NULL PRIMARY KEY,
    ZYID00 NUMERIC(12) NOT NULL,
    XMLB00 VARCHAR(1) NOT NULL,
    CLBZ00 VARCHAR(1) NOT NULL,
    SFXMID NUMERIC(12) NOT NULL,
    XMMC00 VARCHAR(100) NOT NULL,
    CS0000 NUMERIC(12,4) DEFAULT 1 NOT NULL,
    DW0000 VARCHAR(10),
    SFJE00 NUMERIC(14,4) DEFAULT 0 NOT NULL,
    QSRQ00 VARCHAR(8) NOT NULL,
    GZRQ00 VARCHAR(8),
    GZSJ00 VARCHAR(8),
    TZRQ00 VARCHAR(8),
    TZSJ00 VARCHAR(8),
    TZRXM0 VARCHAR(30),
    LRRXM0 VARCHAR(30),
    LRRQ00 VARCHAR(8),
    LRSJ00 VARCHAR(8),
    BZ0000 VARCHAR(60),
    GJBM00 VARCHAR(30),
    ZFJE00 NUMERIC(14,2) DEFAULT 0,
    JZJE00 NUMERIC(14,2) DEFAULT 0,
    GFJE00 NUMERIC(14,2) DEFAULT 0,
    CH0000 VARCHAR(10),
    JFLBID NUMERIC(4)
);
CREATE INDEX IX_BQ_JZXM00_ZYID00 ON BQ_JZXM00 (ZYID00, XMLB00, TZRQ00);
CREATE SEQUENCE SQ_BQ_JZXM00_ID0000 START WITH 1;

-- Fee lines of the fee bills (ZY_BRFY00). XMBH00 is the charge item
-- (BM_YYSFXM.SFXMID); HJJE00 = XMDJ00 x XMSL00 to the cent, split into the
-- cash part ZFJE00 and the other payer's part GFJE00; JZJE00 is what was
-- charged to the account. CZRQ00 is the day the line charges for, so that a
-- daily bill is the lines of one day; CXBZ00 'Z' a normal line, '-' a
-- reversal, '+' a reversed line. JZXMID is the charge item a posting line
-- came from (NULL for fees of other origin). MXID00 is filled by the
-- database when an insert leaves it out, as ID0000 of the charge items.
CREATE TABLE ZY_FYMX00 (
    MXID00 INTEGER NOT NULL PRIMARY KEY,
    DJH000 NUMERIC(14) NOT NULL,
    ZYID00 NUMERIC(12) NOT NULL,
    XMBH00 NUMERIC(12) NOT NULL,
    XMMC00 VARCHAR(100),
    XMGG00 VARCHAR(40),
    XMDW00 VARCHAR(10),
    XMDJ00 NUMERIC(14,4) DEFAULT 0 NOT NULL,
    XMSL00 NUMERIC(12,4) DEFAULT 0 NOT NULL,
    HJJE00 NUMERIC(14,2) DEFAULT 0 NOT NULL,
    ZFJE00 NUMERIC(14,2) DEFAULT 0,
    GFJE00 NUMERIC(14,2) DEFAULT 0,
    JZJE00 NUMERIC(14,2) DEFAULT 0,
    JMJE00 NUMERIC(14,2) DEFAULT 0,
    CXBZ00 VARCHAR(1) DEFAULT 'Z',
    KDBQ00 NUMERIC(10),
    ZXKS00 NUMERIC(10),
    CZRQ00 VARCHAR(8) NOT NULL,
    CZSJ00 VARCHAR(8),
    CZY000 NUMERIC(10),
    JZXMID NUMERIC(12)
);
CREATE INDEX IX_ZY_FYMX00_DJH000 ON ZY_FYMX00 (DJH000);
CREATE INDEX IX_ZY_FYMX00_ZYID00 ON ZY_FYMX00 (ZYID00, CZRQ00);
CREATE INDEX IX_ZY_FYMX00_JZXMID ON ZY_FYMX00 (JZXMID);
CREATE SEQUENCE SQ_ZY_FYMX00_MXID00 START WITH 1;

-- Account categories. SFMZ00 'N' inpatient categories; SYBZ00 1 the default
-- (deposit) category, above 1 the agency categories; SFYX00 'Y' in use.
CREATE TABLE BM_BRJFLB (
    JFLBID NUMERIC(4) NOT NULL PRIMARY KEY,
    JFLBMC VARCHAR(30) NOT NULL,
    SFMZ00 VARCHAR(1) DEFAULT 'N',
    SYBZ00 NUMERIC(4) DEFAULT 0,
    SFYX00 VARCHAR(1) DEFAULT 'Y'
);

-- The share a patient of an insurance kind pays himself for a charge item
-- (ZFBL00, 0 to 1) and the item's insurance class name. An item without a
-- row is paid in full by the patient.
CREATE TABLE BM_YBSFBL (
    YBZXLB VARCHAR(10) NOT NULL,
    SFXMID NUMERIC(12) NOT NULL,
    ZFBL00 NUMERIC(6,4) DEFAULT 1 NOT NULL,
    YBLBMC VARCHAR(20),
    PRIMARY KEY (YBZXLB, SFXMID)
);

-- Charge items that may be posted although the account does not cover them.
CREATE TABLE BQ_YXQFXM (
    SFXMID NUMERIC(12) NOT NULL PRIMARY KEY
);

-- Charge items chosen for a stay as main items of surcharges and materials.
CREATE TABLE BQ_YXJSXM (
    ZYID00 NUMERIC(12) NOT NULL,
    SFXMID NUMERIC(12) NOT NULL,
    PRIMARY KEY (ZYID00, SFXMID)
);

-- A ward's common charge items.
CREATE TABLE XT_KSCYSFXM (
    KSBH00 NUMERIC(10) NOT NULL,
    SFXMID NUMERIC(12) NOT NULL,
    PRIMARY KEY (KSBH00, SFXMID)
);

-- The hospital's extra-item rules: whenever a drug is given by the usage
-- LYXMID (CSLY00 '0', BM_YPYF00.YFID00) or the skin test LYXMID is ordered
-- ('1', BM_PS0000.PSID00), the extra item DCXMID (XMLB00 0 a charge item,
-- 1 a treatment item) is charged SL0000 times by the method CJFS00 ('0'
-- once a group, '1' N times a group, '2' N-1 times, '3' once per added
-- drug, '4' M times, '5' NM-1 times, 'A' once a day, 'B' N-1 the first time
-- of a day and N after, 'C' once a group less once a day; N the drugs of a
-- group, M the quantity of a large infusion). BQSFBZ 'Y': ward income.
-- One rule per cause and extra item.
CREATE TABLE BQ_DCXMGZ (
    ID0000 NUMERIC(12) NOT NULL PRIMARY KEY,
    CSLY00 VARCHAR(1) NOT NULL,
    LYXMID VARCHAR(3) NOT NULL,
    DCXMID NUMERIC(12) NOT NULL,
    XMLB00 NUMERIC(1) NOT NULL,
    CJFS00 VARCHAR(1) NOT NULL,
    SL0000 NUMERIC(10,2) NOT NULL,
    BQSFBZ VARCHAR(1) NOT NULL,
    BZ0000 VARCHAR(10),
    GJBM00 VARCHAR(30)
);
CREATE UNIQUE INDEX UX_BQ_DCXMGZ_RULE ON BQ_DCXMGZ (CSLY00, LYXMID, XMLB00, DCXMID);
CREATE SEQUENCE SQ_BQ_DCXMGZ_ID0000 START WITH 1;
