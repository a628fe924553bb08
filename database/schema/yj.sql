-- Medical-technology documents: examinations and treatments ordered for a
-- patient and carried out by an executing department.

-- One item of a document. YJFZH0 >= 1 joins items into a group that shares
-- its pricing; ZYGHID is the stay (MZZYBZ '1') or the outpatient
-- registration ('0'). XMZT00 '0' requested, '1' priced, '2' charged,
-- '3' executed, '4' reported, '5' refund pending, '6' void. YJLRBZ 'N' an
-- item ordered by a clinical side (a ward's order), 'Y' entered by the
-- executing department. CXDJH0 names the document a reversing row
-- reverses (null or 0 for an ordinary row). KDBQ00 the ordering ward,
-- YJKSBH the executing department (null or 0: routed by the item).
CREATE TABLE YJ_YW0000 (
    YJDJH0 NUMERIC(14) NOT NULL PRIMARY KEY,
    YJFZH0 NUMERIC(14) DEFAULT 0,
    ZYGHID NUMERIC(12),
    BRID00 NUMERIC(12),
    ZYHGHH VARCHAR(20),
    MZZYBZ VARCHAR(1) DEFAULT '1' NOT NULL,
    XMZT00 VARCHAR(1) DEFAULT '0' NOT NULL,
    KDBQ00 NUMERIC(10),
    KDKSBH NUMERIC(10),
    YJKSBH NUMERIC(10),
    CXDJH0 NUMERIC(14),
    YJLRBZ VARCHAR(1) DEFAULT 'N' NOT NULL,
    ZLXMID NUMERIC(12),
    ZLXMJC VARCHAR(60),
    SL0000 NUMERIC(10,2) DEFAULT 1,
    ZXSL00 NUMERIC(10,2) DEFAULT 0,
    DW0000 VARCHAR(10),
    ZJE000 NUMERIC(14,2) DEFAULT 0,
    SFDJH0 NUMERIC(14) DEFAULT 0,
    KDRQ00 VARCHAR(8),
    KDSJ00 VARCHAR(8),
    KDYSXM VARCHAR(30),
    LRXM00 VARCHAR(30),
    BRXM00 VARCHAR(30),
    XB0000 VARCHAR(4),
    CSRQ00 VARCHAR(8),
    ZDID00 NUMERIC(12),
    ZDMC00 VARCHAR(100),
    BZ0000 VARCHAR(100),
    YEXM00 VARCHAR(40),
    FBZXBZ VARCHAR(1) DEFAULT 'N',
    BGYSXM VARCHAR(30),
    JGBGRQ VARCHAR(8),
    JGLR00 VARCHAR(2000),
    YPNM00 NUMERIC(12),
    DCBZ00 VARCHAR(1),
    YZCFID NUMERIC(14),
    JZBZ00 VARCHAR(1),
    BWMC00 VARCHAR(40),
    JGBGBZ VARCHAR(1) DEFAULT 'N',
    ZXR000 NUMERIC(10),
    ZXRXM0 VARCHAR(30),
    ZXRQ00 VARCHAR(8),
    ZXSJ00 VARCHAR(8)
);
CREATE INDEX IX_YJ_YW0000_ZYGHID ON YJ_YW0000 (ZYGHID, MZZYBZ);
CREATE INDEX IX_YJ_YW0000_KDBQ00 ON YJ_YW0000 (KDBQ00, XMZT00);
CREATE SEQUENCE SQ_YJ_YW0000_YJDJH0 START WITH 1;
