-- Doctor's orders of the wards: drug order groups and their lines, non-drug
-- orders, their extra execution fees and priced charge items, execution
-- records, and the categories the order screens filter by.
--
-- Dates are 'YYYYMMDD' texts, times 'HH:MM:SS' texts. The states YZZT00 kept
-- here are '0' new, '1' checked, '2' extracted (running), '3' stopped,
-- '4' cancelled, '5' paused, '6' queried. The screens' '8' and '9' are not
-- stored: the browse view shows an extracted order with a planned stop as
-- '8', and an extracted order whose ZXRQ00 is the server's date counts as
-- '9' (executed today) for the reader that binds that date.
--
-- A stop or cancel keeps its doctor TZYS00, the user who entered it TZRXM0
-- and its date and time TZRQ00/TZSJ00 in the order row; TZHDXM is the nurse
-- who confirmed it at the next check (empty = not yet confirmed). The same
-- columns on an order still new, checked or extracted are a planned stop
-- (pre-stop). A pause keeps the state it interrupted in ZTQZT0.
--
-- One series of ids (SQ_BQ_YZID00) numbers drug groups, drug lines and
-- non-drug orders, so that an order id names one row wherever it is kept.
CREATE SEQUENCE SQ_BQ_YZID00 START WITH 1;

-- Drug order groups. YPLBBH '0' western, '1' patent, '2' herbal drugs;
-- CLBZ00 '0' long-term, '1' short-term; DMBZ00 '1' narcotic. KZYS00 the
-- ordering doctor, LRRXM0 the entering user, HDR000/HDRXM0 the checker.
-- PCID00/YFID00 the frequency and usage (0 and '0' or empty = none), with
-- their names as they were when the order was saved. ZQS000 days of a
-- short-term order, ZQCYTS doses (贴数) and JYCS00 decoctions of a herbal
-- order. TQRQ00/TQSJ00 the time up to which the order has been extracted,
-- ZXRQ00 the date it was last executed (empty = never). BQH000 is the ward
-- the order was given on.
CREATE TABLE BQ_YPYZ00 (
    YZID00 NUMERIC(12) NOT NULL PRIMARY KEY,
    ZYID00 NUMERIC(12) NOT NULL,
    BQH000 NUMERIC(10),
    YEXM00 VARCHAR(40),
    YPLBBH VARCHAR(1) NOT NULL,
    DMBZ00 VARCHAR(1) DEFAULT '0',
    CLBZ00 VARCHAR(1) NOT NULL,
    YZZT00 VARCHAR(1) DEFAULT '0' NOT NULL,
    YZCLLB VARCHAR(10),
    PXSJ00 VARCHAR(8),
    KZYS00 NUMERIC(10) NOT NULL,
    LRRXM0 VARCHAR(30),
    LRRQ00 VARCHAR(8) NOT NULL,
    LRSJ00 VARCHAR(8) NOT NULL,
    QYRQ00 VARCHAR(8) NOT NULL,
    QYSJ00 VARCHAR(8) NOT NULL,
    ZQS000 NUMERIC(6) DEFAULT 1,
    ZQCYTS NUMERIC(6) DEFAULT 1,
    JYCS00 NUMERIC(4) DEFAULT 0,
    PCID00 NUMERIC(12) DEFAULT 0,
    PCMC00 VARCHAR(20),
    YFID00 VARCHAR(3),
    YPYFMC VARCHAR(30),
    YYZF00 VARCHAR(60),
    BZID00 NUMERIC(12) DEFAULT 0,
    BZ0000 VARCHAR(100),
    HDR000 NUMERIC(10),
    HDRXM0 VARCHAR(30),
    HDRQ00 VARCHAR(8),
    HDSJ00 VARCHAR(8),
    TQRQ00 VARCHAR(8),
    TQSJ00 VARCHAR(8),
    ZXRQ00 VARCHAR(8),
    TZYS00 NUMERIC(10),
    TZRXM0 VARCHAR(30),
    TZRQ00 VARCHAR(8),
    TZSJ00 VARCHAR(8),
    TZCZY0 NUMERIC(10),
    TZHDXM VARCHAR(30),
    ZTQZT0 VARCHAR(1),
    ZTRQ00 VARCHAR(8),
    ZTSJ00 VARCHAR(8),
    ZTCZY0 NUMERIC(10),
    SFCDBZ VARCHAR(1) DEFAULT 'N'
);
CREATE INDEX IX_BQ_YPYZ00_ZYID00 ON BQ_YPYZ00 (ZYID00, YZZT00);
CREATE INDEX IX_BQ_YPYZ00_BQH000 ON BQ_YPYZ00 (BQH000, YZZT00);

-- Drug order lines: one drug of a group. MCSL00 the dose per time in
-- JLDW00, LYL000 the quantity to fetch in the ward dispensing unit ZYFYDW
-- (0 = none). SFDZGG '1' another strength may be dispensed. PSID00 the
-- skin test the line needs (empty = none) and PSTGBZ its course (empty
-- waiting, 'E' given, '+', '-'). XMYFMC the detail usage of a herbal line.
-- TQFS00 how the drug is fetched ('0' ward stock, '1' pharmacy, '2' not
-- fetched) and YZCLLB the handling kind (正常, 嘱托, 自备药 ...).
CREATE TABLE BQ_YPYZMX (
    YZMXID NUMERIC(12) NOT NULL PRIMARY KEY,
    YZID00 NUMERIC(12) NOT NULL REFERENCES BQ_YPYZ00 (YZID00),
    YPNM00 NUMERIC(12) NOT NULL,
    YPMC00 VARCHAR(60) NOT NULL,
    YPGG00 VARCHAR(40),
    YPLBBH VARCHAR(1),
    SFDZGG VARCHAR(1) DEFAULT '0',
    PSID00 VARCHAR(10),
    PSMC00 VARCHAR(40),
    PSTGBZ VARCHAR(1),
    MCSL00 NUMERIC(14,4) DEFAULT 0,
    JLDW00 VARCHAR(10),
    LYL000 NUMERIC(14,4) DEFAULT 0,
    ZYFYDW VARCHAR(10),
    XMYFMC VARCHAR(30),
    TQFS00 VARCHAR(1),
    YZCLLB VARCHAR(10),
    BZ0000 VARCHAR(100)
);
CREATE INDEX IX_BQ_YPYZMX_YZID00 ON BQ_YPYZMX (YZID00);

-- Non-drug orders, one row per order. YZLB00 the item's category
-- (BM_ZLXMLB), ZLXMJC/DW0000 the item's name and unit when saved, ZXKS00
-- the executing department, MCSL00 the quantity per time, TS0000 the days
-- (TSDW00 their unit). Other columns as in BQ_YPYZ00.
CREATE TABLE BQ_YJYZ00 (
    YZMXID NUMERIC(12) NOT NULL PRIMARY KEY,
    ZYID00 NUMERIC(12) NOT NULL,
    BQH000 NUMERIC(10),
    YEXM00 VARCHAR(40),
    YZLB00 NUMERIC(4),
    CLBZ00 VARCHAR(1) NOT NULL,
    YZZT00 VARCHAR(1) DEFAULT '0' NOT NULL,
    YZCLLB VARCHAR(10),
    TQFS00 VARCHAR(1),
    PXSJ00 VARCHAR(8),
    ZLXMID NUMERIC(12) NOT NULL,
    ZLXMJC VARCHAR(60) NOT NULL,
    DW0000 VARCHAR(10),
    ZXKS00 NUMERIC(10),
    KZYS00 NUMERIC(10) NOT NULL,
    LRRXM0 VARCHAR(30),
    LRRQ00 VARCHAR(8) NOT NULL,
    LRSJ00 VARCHAR(8) NOT NULL,
    QYRQ00 VARCHAR(8) NOT NULL,
    QYSJ00 VARCHAR(8) NOT NULL,
    TS0000 NUMERIC(6) DEFAULT 0,
    TSDW00 VARCHAR(4) DEFAULT '天',
    PCID00 NUMERIC(12) DEFAULT 0,
    PCMC00 VARCHAR(20),
    MCSL00 NUMERIC(14,4) DEFAULT 1,
    BZ0000 VARCHAR(100),
    HDR000 NUMERIC(10),
    HDRXM0 VARCHAR(30),
    HDRQ00 VARCHAR(8),
    HDSJ00 VARCHAR(8),
    TQRQ00 VARCHAR(8),
    TQSJ00 VARCHAR(8),
    ZXRQ00 VARCHAR(8),
    TZYS00 NUMERIC(10),
    TZRXM0 VARCHAR(30),
    TZRQ00 VARCHAR(8),
    TZSJ00 VARCHAR(8),
    TZCZY0 NUMERIC(10),
    TZHDXM VARCHAR(30),
    ZTQZT0 VARCHAR(1),
    ZTRQ00 VARCHAR(8),
    ZTSJ00 VARCHAR(8),
    ZTCZY0 NUMERIC(10),
    SFCDBZ VARCHAR(1) DEFAULT 'N'
);
CREATE INDEX IX_BQ_YJYZ00_ZYID00 ON BQ_YJYZ00 (ZYID00, YZZT00);
CREATE INDEX IX_BQ_YJYZ00_BQH000 ON BQ_YJYZ00 (BQH000, YZZT00);

-- Extra execution fees of orders. YZID00 is the drug group for the causes
-- CSLY00 '0' (usage), '1' (skin test) and '3' (other), the non-drug order's
-- YZMXID for cause '2'. SFJE00 the price, CS0000 the count per time, ZCS000
-- the count the fee is charged for (per day of a long-term order, for the
-- whole of a short-term one). ZDBZ00 'Y' = made by the fee rules, 'N' =
-- added by hand. A stopped fee keeps its row with TZRQ00/TZSJ00.
CREATE TABLE BQ_FJZXXM (
    ID0000 NUMERIC(12) NOT NULL PRIMARY KEY,
    YZID00 NUMERIC(12) NOT NULL,
    ZYID00 NUMERIC(12),
    CSLY00 VARCHAR(1) NOT NULL,
    SFXMID NUMERIC(12) NOT NULL,
    SFJE00 NUMERIC(14,4) DEFAULT 0 NOT NULL,
    CS0000 NUMERIC(10,2) DEFAULT 1 NOT NULL,
    ZCS000 NUMERIC(10,2) DEFAULT 1 NOT NULL,
    BQSFBZ VARCHAR(1) DEFAULT 'N',
    ZDBZ00 VARCHAR(1) DEFAULT 'N',
    LRRQ00 VARCHAR(8) NOT NULL,
    LRSJ00 VARCHAR(8) NOT NULL,
    LRCZY0 NUMERIC(10),
    TZRQ00 VARCHAR(8),
    TZSJ00 VARCHAR(8),
    TZCZY0 NUMERIC(10)
);
CREATE INDEX IX_BQ_FJZXXM_YZID00 ON BQ_FJZXXM (YZID00, CSLY00);
CREATE SEQUENCE SQ_BQ_FJZXXM_ID0000 START WITH 1;

-- The rules that give orders their extra execution fees: a usage YFID00
-- (CSLY00 '0'), a skin test PSID00 ('1') or a treatment item ZLXMID ('2'),
-- named in GZDM00 as text, carries the charge item SFXMID CS0000 times per
-- administration.
CREATE TABLE BQ_FJFYGZ (
    GZID00 NUMERIC(12) NOT NULL PRIMARY KEY,
    CSLY00 VARCHAR(1) NOT NULL,
    GZDM00 VARCHAR(12) NOT NULL,
    SFXMID NUMERIC(12) NOT NULL,
    CS0000 NUMERIC(10,2) DEFAULT 1 NOT NULL,
    BQSFBZ VARCHAR(1) DEFAULT 'N',
    YXBZ00 VARCHAR(1) DEFAULT 'Y'
);
CREATE UNIQUE INDEX UX_BQ_FJFYGZ_RULE ON BQ_FJFYGZ (CSLY00, GZDM00, SFXMID);

-- Priced charge items of a non-drug order, written by the pricing window
-- (the order's rows are replaced as a whole). SFLB00 the item's settlement
-- kind, FJFYBZ surcharge, BQSFBZ ward income, GDBZ00 fixed by the rule,
-- JJJE00 the amount, SFCS00 the multiple, SFSX00/SFXX00 the limits.
CREATE TABLE BQ_YJYZJJ (
    ID0000 NUMERIC(12) NOT NULL PRIMARY KEY,
    YZMXID NUMERIC(12) NOT NULL,
    SFXMID NUMERIC(12) NOT NULL,
    SFLB00 VARCHAR(1),
    FJFYBZ VARCHAR(1) DEFAULT 'N',
    BQSFBZ VARCHAR(1) DEFAULT 'N',
    SFCS00 NUMERIC(10,2) DEFAULT 1,
    JJJE00 NUMERIC(14,4) DEFAULT 0,
    GJBM00 VARCHAR(30),
    SFXX00 NUMERIC(14,4),
    SFSX00 NUMERIC(14,4),
    GDBZ00 VARCHAR(1) DEFAULT 'N',
    MXXMID NUMERIC(12)
);
CREATE INDEX IX_BQ_YJYZJJ_YZMXID ON BQ_YJYZJJ (YZMXID);
CREATE SEQUENCE SQ_BQ_YJYZJJ_ID0000 START WITH 1;

-- Execution records of drug orders: one per extraction of an order
-- (TQDJH0 the extraction document) covering QSRQ00/QSSJ00 to JSRQ00/JSSJ00
-- with CS0000 administrations. ZT0000 '0' waiting, '1' executed (ZXRQ00,
-- ZXSJ00, ZXCZY0), '2' abandoned.
CREATE TABLE BQ_YZZXJL (
    ID0000 NUMERIC(12) NOT NULL PRIMARY KEY,
    ZYID00 NUMERIC(12) NOT NULL,
    YZID00 NUMERIC(12) NOT NULL,
    TQDJH0 NUMERIC(14),
    QSRQ00 VARCHAR(8),
    QSSJ00 VARCHAR(8),
    JSRQ00 VARCHAR(8),
    JSSJ00 VARCHAR(8),
    CS0000 NUMERIC(6) DEFAULT 1,
    ZT0000 VARCHAR(1) DEFAULT '0' NOT NULL,
    ZXRQ00 VARCHAR(8),
    ZXSJ00 VARCHAR(8),
    ZXCZY0 NUMERIC(10)
);
CREATE INDEX IX_BQ_YZZXJL_YZID00 ON BQ_YZZXJL (YZID00, JSRQ00);
CREATE INDEX IX_BQ_YZZXJL_ZYID00 ON BQ_YZZXJL (ZYID00, ZT0000);
CREATE INDEX IX_BQ_YZZXJL_TQDJH0 ON BQ_YZZXJL (TQDJH0);
CREATE SEQUENCE SQ_BQ_YZZXJL_ID0000 START WITH 1;

-- Categories of drug orders (LB0000 '0'); LBBH00 is the drug category
-- YPLBBH as a number. The order screens add the treatment item categories
-- of BM_ZLXMLB as the categories of non-drug orders (LB0000 '1').
CREATE TABLE BQ_YZLB00 (
    LB0000 VARCHAR(1) NOT NULL,
    LBBH00 NUMERIC(4) NOT NULL,
    LBMC00 VARCHAR(30) NOT NULL,
    YXBZ00 VARCHAR(1) DEFAULT 'Y',
    PRIMARY KEY (LB0000, LBBH00)
);
INSERT INTO BQ_YZLB00 (LB0000, LBBH00, LBMC00)
SELECT '0', 0, '西药' WHERE NOT EXISTS (SELECT 1 FROM BQ_YZLB00 WHERE LB0000 = '0' AND LBBH00 = 0);
INSERT INTO BQ_YZLB00 (LB0000, LBBH00, LBMC00)
SELECT '0', 1, '中成药' WHERE NOT EXISTS (SELECT 1 FROM BQ_YZLB00 WHERE LB0000 = '0' AND LBBH00 = 1);
INSERT INTO BQ_YZLB00 (LB0000, LBBH00, LBMC00)
SELECT '0', 2, '中草药' WHERE NOT EXISTS (SELECT 1 FROM BQ_YZLB00 WHERE LB0000 = '0' AND LBBH00 = 2);
