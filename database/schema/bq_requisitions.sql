-- Extraction of drug orders into requisition batches, pharmacy requisition
-- lines and the extraction anomalies. The pharmacies' stock (YF_YPKCXX),
-- the drug classes (BM_YPLB00, whose charge item SFDM00 a drug's fee line
-- carries) and the fee lines a confirmed requisition or an executed
-- non-drug order charges (ZY_FYMX00) live with order entry, prescriptions
-- and ward charging.
--
-- Extraction only stages: a batch (BQ_YZYPSQ lines and BQ_ZBTQYZ groups
-- under one ID0000) moves no order. Confirming a batch moves the orders of
-- the lines it sends, writes their pharmacy requisition lines and their fee
-- lines in the same transaction, and removes them from the batch; closing a
-- batch deletes what is left of it and leaves those orders as they were.

-- Extraction kinds: which usage categories an extraction takes.
CREATE TABLE BM_TQLB00 (
    TQLBID NUMERIC(4) NOT NULL PRIMARY KEY,
    TQLBMC VARCHAR(30) NOT NULL
);
INSERT INTO BM_TQLB00 (TQLBID, TQLBMC) SELECT 1, '口服药' WHERE NOT EXISTS (SELECT 1 FROM BM_TQLB00 WHERE TQLBID = 1);
INSERT INTO BM_TQLB00 (TQLBID, TQLBMC) SELECT 2, '针剂' WHERE NOT EXISTS (SELECT 1 FROM BM_TQLB00 WHERE TQLBID = 2);

-- Usage categories (BM_YPYF00.YFLBID): 0 by mouth and other non-injected
-- uses (the oral split time applies), 1 intravenous, 2 into the muscle or
-- under the skin; each belongs to one extraction kind.
CREATE TABLE BQ_YFLB00 (
    YFLBID NUMERIC(4) NOT NULL PRIMARY KEY,
    YFLBMC VARCHAR(30) NOT NULL,
    TQLBID NUMERIC(4) NOT NULL
);
INSERT INTO BQ_YFLB00 (YFLBID, YFLBMC, TQLBID) SELECT 0, '口服', 1 WHERE NOT EXISTS (SELECT 1 FROM BQ_YFLB00 WHERE YFLBID = 0);
INSERT INTO BQ_YFLB00 (YFLBID, YFLBMC, TQLBID) SELECT 1, '静脉', 2 WHERE NOT EXISTS (SELECT 1 FROM BQ_YFLB00 WHERE YFLBID = 1);
INSERT INTO BQ_YFLB00 (YFLBID, YFLBMC, TQLBID) SELECT 2, '肌注皮下', 2 WHERE NOT EXISTS (SELECT 1 FROM BQ_YFLB00 WHERE YFLBID = 2);

-- Batch lines: one per drug line of a due order. YPZSL0 in the dispensing
-- unit QLDW00 of the pharmacy YFBMBH, ZHL000 dose units per QLDW00, LSDJ00
-- the retail price per QLDW00. SFKCBZ '1' the pharmacy's stock is short,
-- '2' the pharmacy does not carry the drug, '3' the patient's money does
-- not cover the group, '4' another batch sent these days of the order
-- already, '5' the line asks the pharmacy for nothing, '0' none. SFKSLY
-- 'N' the patient collects.
CREATE TABLE BQ_YZYPSQ (
    ID0000 NUMERIC(14) NOT NULL,
    YZMXID NUMERIC(12) NOT NULL,
    YZID00 NUMERIC(12) NOT NULL,
    ZYID00 NUMERIC(12) NOT NULL,
    BQH000 NUMERIC(10) NOT NULL,
    CH0000 VARCHAR(10),
    BRXM00 VARCHAR(30),
    ZYH000 VARCHAR(20),
    YFBMBH NUMERIC(10),
    YPLBBH VARCHAR(2),
    YPNM00 NUMERIC(12) NOT NULL,
    YPMC00 VARCHAR(60),
    YPGG00 VARCHAR(40),
    YPZSL0 NUMERIC(14,4) DEFAULT 0 NOT NULL,
    QLDW00 VARCHAR(10),
    ZHL000 NUMERIC(14,4) DEFAULT 1 NOT NULL,
    LSDJ00 NUMERIC(14,4) DEFAULT 0 NOT NULL,
    ZYTS00 NUMERIC(6),
    CSL000 NUMERIC(14,4),
    JLDW00 VARCHAR(10),
    SFKSLY VARCHAR(1),
    YZCLLB VARCHAR(10),
    SFKCBZ VARCHAR(1) DEFAULT '0',
    CZY000 NUMERIC(10),
    PRIMARY KEY (ID0000, YZMXID)
);
CREATE INDEX IX_BQ_YZYPSQ_YZID00 ON BQ_YZYPSQ (YZID00);
CREATE SEQUENCE SQ_BQ_YZYPSQ_ID0000 START WITH 1;

-- The order groups of a batch and the span each extraction covers: from
-- QSRQ00/QSSJ00 (its start, or where it was extracted to) to TQRQ00/TQSJ00
-- (the cut-off date with the split time of its kind), CS0000 the
-- administrations in that span.
CREATE TABLE BQ_ZBTQYZ (
    ID0000 NUMERIC(14) NOT NULL,
    YZID00 NUMERIC(12) NOT NULL,
    ZYID00 NUMERIC(12) NOT NULL,
    QSRQ00 VARCHAR(8),
    QSSJ00 VARCHAR(8),
    TQRQ00 VARCHAR(8) NOT NULL,
    TQSJ00 VARCHAR(8) NOT NULL,
    CS0000 NUMERIC(8) DEFAULT 1,
    PRIMARY KEY (ID0000, YZID00)
);

-- Pharmacy requisition lines of confirmed batches. TQDJH0 the batch,
-- QLZT00 '0' applied, '1' charged, '2'/'4' dispensed, '3' void; CXBZ00 'Z'
-- a requisition, '+' return asked, '-' a return line (CXPCID the line it
-- returns); THBZ00 other than '0' sent back by the pharmacy. The pharmacy
-- side fills the rest: HZBZ00 '0' summary-dispensed or '1' unit-dose,
-- JZRQ00 the charge date, FYRQ00/FYSJ00/FYR000 dispensed when and by whom,
-- CKDH00 the issue batch, LYR000/LYRQ00/LYSJ00 collected by whom and when.
CREATE TABLE YF_YZYPSQ (
    YPQLPC NUMERIC(14) NOT NULL PRIMARY KEY,
    TQDJH0 NUMERIC(14) NOT NULL,
    ZYID00 NUMERIC(12) NOT NULL,
    YZID00 NUMERIC(12),
    YZMXID NUMERIC(12),
    ZYH000 VARCHAR(20),
    CH0000 VARCHAR(10),
    BRXM00 VARCHAR(30),
    DQKS00 NUMERIC(10),
    BQBMBH NUMERIC(10) NOT NULL,
    YFBMBH NUMERIC(10) NOT NULL,
    YPDLBH VARCHAR(2),
    YPNM00 NUMERIC(12) NOT NULL,
    YPMC00 VARCHAR(60),
    YPGG00 VARCHAR(40),
    YPZSL0 NUMERIC(14,4) NOT NULL,
    QLDW00 VARCHAR(10),
    LSDJ00 NUMERIC(14,4) DEFAULT 0,
    ZYTS00 NUMERIC(6),
    CSL000 NUMERIC(14,4),
    JLDW00 VARCHAR(10),
    ZHL000 NUMERIC(14,4) DEFAULT 1,
    PCMC00 VARCHAR(20),
    YPYFMC VARCHAR(30),
    SFKSLY VARCHAR(1),
    YZCLLB VARCHAR(10),
    CXBZ00 VARCHAR(1) DEFAULT 'Z',
    CXPCID NUMERIC(14),
    QLZT00 VARCHAR(1) DEFAULT '0',
    THBZ00 VARCHAR(1) DEFAULT '0',
    FYBZ00 VARCHAR(1) DEFAULT '0',
    SRRQ00 VARCHAR(8),
    SRSJ00 VARCHAR(8),
    CZY000 NUMERIC(10),
    YSGZH0 NUMERIC(10),
    HZBZ00 VARCHAR(1) DEFAULT '0',
    JZRQ00 VARCHAR(8),
    FYRQ00 VARCHAR(8),
    FYSJ00 VARCHAR(8),
    FYR000 NUMERIC(10),
    CKDH00 VARCHAR(16),
    LYR000 NUMERIC(10),
    LYRQ00 VARCHAR(8),
    LYSJ00 VARCHAR(8)
);
CREATE INDEX IX_YF_YZYPSQ_BQBMBH ON YF_YZYPSQ (BQBMBH, SRRQ00);
CREATE INDEX IX_YF_YZYPSQ_ZYID00 ON YF_YZYPSQ (ZYID00, QLZT00);
CREATE INDEX IX_YF_YZYPSQ_TQDJH0 ON YF_YZYPSQ (TQDJH0);
CREATE SEQUENCE SQ_YF_YZYPSQ_YPQLPC START WITH 1;

-- Extraction anomalies: SBLB00 '0' the pharmacy cannot supply the drug
-- (YPZSL0 the quantity lacking), '1' the deposit does not cover the group
-- (YPZSL0 the available amount, FY0000 the drugs' cost), '2' another batch
-- sent the line's days already, '3' the line asks for no quantity.
CREATE TABLE BQ_TQYCJL (
    ID0000 NUMERIC(14) NOT NULL PRIMARY KEY,
    SBLB00 VARCHAR(1) NOT NULL,
    ZYID00 NUMERIC(12) NOT NULL,
    BQH000 NUMERIC(10),
    TQRQ00 VARCHAR(8),
    YFBMBH NUMERIC(10),
    YPNM00 NUMERIC(12),
    YPZSL0 NUMERIC(14,4),
    QLDW00 VARCHAR(10),
    FY0000 NUMERIC(14,2),
    BGRQ00 VARCHAR(8),
    BGSJ00 VARCHAR(8),
    BGR000 NUMERIC(10)
);
CREATE INDEX IX_BQ_TQYCJL_BQH000 ON BQ_TQYCJL (BQH000, BGRQ00);
CREATE SEQUENCE SQ_BQ_TQYCJL_ID0000 START WITH 1;
