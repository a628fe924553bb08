-- What order entry reads beside the dictionaries: the pharmacies' stock, the
-- insurance catalogues of drugs and treatment items, and the groups of
-- drugs that must not be ordered together.

-- Stock of a drug in a pharmacy. SJKCSL the stock in dose units (JLDW00 of
-- the drug), YKKCSL the part already promised, KCXX00 the lower limit.
-- PDXH00 '0' = the drug is not kept in this pharmacy any more.
CREATE TABLE YF_YPKCXX (
    YFBMBH NUMERIC(10) NOT NULL,
    YPNM00 NUMERIC(12) NOT NULL,
    SJKCSL NUMERIC(16,4) DEFAULT 0,
    YKKCSL NUMERIC(16,4) DEFAULT 0,
    KCXX00 NUMERIC(16,4) DEFAULT 0,
    GZDJ00 NUMERIC(1) DEFAULT 0,
    PDXH00 VARCHAR(10) DEFAULT '1',
    PRIMARY KEY (YFBMBH, YPNM00)
);
CREATE INDEX IX_YF_YPKCXX_YPNM00 ON YF_YPKCXX (YPNM00);

-- Drugs in the catalogue of an insurance kind (YBZXLB) and patient class
-- (YBBRLB): YBLBMC the catalogue class ("甲类", "乙类"), ZFBL00 the part
-- the patient pays himself (0 .. 1).
CREATE TABLE BM_YBYPML (
    YBZXLB VARCHAR(10) NOT NULL,
    YBBRLB VARCHAR(10) NOT NULL,
    YPNM00 NUMERIC(12) NOT NULL,
    YBLBMC VARCHAR(20),
    ZFBL00 NUMERIC(6,4) DEFAULT 0,
    PRIMARY KEY (YBZXLB, YBBRLB, YPNM00)
);

-- Treatment items in the catalogue of an insurance kind and patient class.
CREATE TABLE BM_YBZLML (
    YBZXLB VARCHAR(10) NOT NULL,
    YBBRLB VARCHAR(10) NOT NULL,
    ZLXMID NUMERIC(12) NOT NULL,
    YBLBMC VARCHAR(20),
    ZFBL00 NUMERIC(6,4) DEFAULT 0,
    PRIMARY KEY (YBZXLB, YBBRLB, ZLXMID)
);

-- Contraindication groups: the order drugs (YZYYP0) of one group ZB0000
-- must not stand in one order group together.
CREATE SEQUENCE SQ_BM_YPJJB0_ID0000 START WITH 1;
CREATE TABLE BM_YPJJB0 (
    ID0000 NUMERIC(12) NOT NULL PRIMARY KEY,
    ZB0000 NUMERIC(6) NOT NULL,
    ZBMC00 VARCHAR(40),
    YZYYP0 NUMERIC(12) NOT NULL
);
CREATE INDEX IX_BM_YPJJB0_YZYYP0 ON BM_YPJJB0 (YZYYP0);
