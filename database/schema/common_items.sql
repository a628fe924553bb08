-- A ward's common treatment items (its common charge items are XT_KSCYSFXM).
CREATE TABLE XT_KSCYZLXM (
    KSBH00 NUMERIC(10) NOT NULL,
    ZLXMID NUMERIC(12) NOT NULL,
    PRIMARY KEY (KSBH00, ZLXMID)
);

-- The coding rules of the hospital charge items (BM_YYSFXM.BMGZID): per
-- level, the code length BJBMCD of the level, XJBMCD the characters the next
-- level adds, MWGZ00 the characters a last-level item adds (0 or less: none).
CREATE TABLE BM_SFBMGZ (
    BMGZID NUMERIC(4) NOT NULL,
    BJBMCD NUMERIC(4) NOT NULL,
    XJBMCD NUMERIC(4) DEFAULT 0 NOT NULL,
    MWGZ00 NUMERIC(4) DEFAULT 0 NOT NULL,
    PRIMARY KEY (BMGZID, BJBMCD)
);
