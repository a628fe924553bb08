-- The ward's charge templates and the items every admitted patient gets.

-- Templates of regular charge items (记账项目模板): a head per template of a
-- ward (SYDXBH), made by CZY000; YXFW00 '1' a template in use. The client
-- only reads them.
CREATE TABLE BQ_JZXMMB (
    MBID00 NUMERIC(12) NOT NULL PRIMARY KEY,
    MBMC00 VARCHAR(60) NOT NULL,
    SYDXBH NUMERIC(10) NOT NULL,
    CZY000 NUMERIC(10) NOT NULL,
    YXFW00 VARCHAR(1) DEFAULT '1',
    CJRQ00 VARCHAR(8),
    CJSJ00 VARCHAR(8)
);
CREATE INDEX IX_BQ_JZXMMB_SYDXBH ON BQ_JZXMMB (SYDXBH, YXFW00);

-- The lines of a template: the charge item (BM_YYSFXM.SFXMID), long-term
-- ('0') or sporadic ('1'), and the quantity. Name, unit and price come from
-- the charge item when the template is taken.
CREATE TABLE BQ_JZMBMX (
    MBID00 NUMERIC(12) NOT NULL,
    CLBZ00 VARCHAR(1) DEFAULT '0' NOT NULL,
    SFXMID NUMERIC(12) NOT NULL,
    CS0000 NUMERIC(12,4) DEFAULT 1 NOT NULL
);
CREATE INDEX IX_BQ_JZMBMX_MBID00 ON BQ_JZMBMX (MBID00);

-- The items every patient admitted to a ward (BQH000) gets: a charge item
-- (XMLB00 0, XMID00 = BM_YYSFXM.SFXMID) or a treatment item (XMLB00 1,
-- XMID00 = BM_ZLZD00.ZLXMID), long-term (CLBZ00 0) or sporadic (1), kept by
-- the operator CZY000. ID0000 is filled by the database when an insert
-- leaves it out (a rowid on SQLite, the sequence on PostgreSQL). One item
-- appears once per ward and kind.
CREATE TABLE BQ_ZDCSXM (
    ID0000 INTEGER NOT NULL PRIMARY KEY,
    BQH000 NUMERIC(10) NOT NULL,
    XMID00 NUMERIC(12) NOT NULL,
    XMLB00 NUMERIC(1) NOT NULL,
    CLBZ00 NUMERIC(1) NOT NULL,
    CZY000 NUMERIC(10)
);
CREATE UNIQUE INDEX UX_BQ_ZDCSXM_ITEM ON BQ_ZDCSXM (BQH000, XMLB00, XMID00);
CREATE SEQUENCE SQ_BQ_ZDCSXM_ID0000 START WITH 1;
