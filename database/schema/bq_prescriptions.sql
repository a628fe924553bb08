-- Loose prescriptions of the ward: a header per prescription and a line per
-- drug, the drug categories they are written in, and the number series the
-- prescription numbers come from.

-- Drug categories ('0' western, '1' patent, '2' herbal). SFDM00 is the
-- hospital charge item (BM_YYSFXM) that the fee lines of a drug of the
-- category are booked to.
CREATE TABLE BM_YPLB00 (
    LBBH00 VARCHAR(2) NOT NULL PRIMARY KEY,
    LBMC00 VARCHAR(20) NOT NULL,
    SFDM00 NUMERIC(12)
);

-- Prescription numbers (CFLSH0) are handed out by this sequence, once each.
CREATE SEQUENCE SQ_YF_ZYCF00_CFLSH0 START WITH 10000001;

-- Loose prescription headers. CFZT00 '0' not charged, '1' charged,
-- '2' dispensed, '3' void, '4' collected, '5' returned, '6' refunded. A
-- reversal prescription has a negative total and names the prescription it
-- reverses in BCCFH0. CFXZ00 '1' narcotic; CFSRBZ the source ('4' the
-- ward's own entry); SFKSLY 'Y' collected by the department. DJH000 is the
-- fee bill the charge wrote; JZRQ00/JZSJ00/JZCZY0 when and by whom.
CREATE TABLE YF_ZYCF00 (
    CFLSH0 VARCHAR(20) NOT NULL PRIMARY KEY,
    ZYID00 NUMERIC(12) NOT NULL,
    YFBMBH NUMERIC(10),
    YSGZH0 NUMERIC(10),
    YPDLBH VARCHAR(2) NOT NULL,
    CFXZ00 VARCHAR(1) DEFAULT '0',
    BZID00 NUMERIC(12),
    ZYTS00 NUMERIC(3) DEFAULT 1,
    ZYDJS0 NUMERIC(3) DEFAULT 0,
    CZY000 NUMERIC(10),
    CFZJE0 NUMERIC(14,2) DEFAULT 0 NOT NULL,
    PSZT00 VARCHAR(1) DEFAULT '0',
    SFKSLY VARCHAR(1) DEFAULT 'N',
    CFSRBZ VARCHAR(2),
    BZ0000 VARCHAR(100),
    CFZT00 VARCHAR(1) DEFAULT '0' NOT NULL,
    BCCFH0 VARCHAR(20),
    SRRQ00 VARCHAR(8) NOT NULL,
    SRSJ00 VARCHAR(8) NOT NULL,
    DJH000 NUMERIC(14),
    JZRQ00 VARCHAR(8),
    JZSJ00 VARCHAR(8),
    JZCZY0 NUMERIC(10),
    TQDJH0 NUMERIC(12),
    YZID00 NUMERIC(12),
    LYR000 NUMERIC(10)
);
CREATE INDEX IX_YF_ZYCF00_ZYID00 ON YF_ZYCF00 (ZYID00, SRRQ00, SRSJ00);
CREATE INDEX IX_YF_ZYCF00_BCCFH0 ON YF_ZYCF00 (BCCFH0);

-- Loose prescription lines. YPZSL0 the quantity to fetch in the unit CFDW00,
-- ZHL000 dose units per CFDW00; ZB0000 the group number ('0' a single
-- line). LSDJ00/GJDJ00 the retail and purchase price per CFDW00, YPJE00 the
-- line's amount to the cent; YBLBMC/ZFBL00 the insurance class and the share
-- the patient pays himself (0 .. 1), as they were when the line was written.
CREATE SEQUENCE SQ_YF_ZYCFMX_CFID00 START WITH 1;
CREATE TABLE YF_ZYCFMX (
    CFID00 NUMERIC(12) NOT NULL PRIMARY KEY,
    CFLSH0 VARCHAR(20) NOT NULL,
    YPNM00 NUMERIC(12) NOT NULL,
    YPMC00 VARCHAR(60),
    CSL000 NUMERIC(14,4),
    YPZSL0 NUMERIC(14,4) NOT NULL,
    CFDW00 VARCHAR(10),
    ZHL000 NUMERIC(14,4) DEFAULT 0 NOT NULL,
    PCID00 NUMERIC(12),
    YYSJ00 NUMERIC(4),
    YPYFMC VARCHAR(30),
    YFSMMC VARCHAR(40),
    XMYFMC VARCHAR(30),
    ZB0000 VARCHAR(6) DEFAULT '0',
    PSLBID VARCHAR(10),
    BZ0000 VARCHAR(100),
    YBZXLB VARCHAR(10),
    YBBRLB VARCHAR(10),
    LSDJ00 NUMERIC(14,4) DEFAULT 0,
    GJDJ00 NUMERIC(14,4) DEFAULT 0,
    YPJE00 NUMERIC(14,2) DEFAULT 0,
    YBLBMC VARCHAR(20),
    ZFBL00 NUMERIC(6,4) DEFAULT 1
);
CREATE INDEX IX_YF_ZYCFMX_CFLSH0 ON YF_ZYCFMX (CFLSH0, CFID00);
