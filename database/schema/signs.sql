-- Vital signs of the ward's patients and the dictionary of their kinds.
--
-- BQ_TZLB00: the kinds of signs. TZLBID 0 pulse, 1 temperature,
-- 2 respiration, 3 diastolic and 4 systolic pressure are drawn on the
-- temperature chart; a kind whose SFJBXM is 'N' is a further kind with one
-- value a day, typed into the chart's daily-values sheet. A kind added in
-- the dictionary screen is such a daily kind unless said otherwise.
CREATE TABLE BQ_TZLB00 (
    TZLBID NUMERIC(6) NOT NULL PRIMARY KEY,
    TZLBMC VARCHAR(30) NOT NULL,
    DW0000 VARCHAR(20) NOT NULL,
    SFJBXM VARCHAR(1) DEFAULT 'N'
);

-- BQ_BRTZXX: one row per recorded value of a stay (YEXM00 names a newborn
-- for a baby's own values, NULL for the patient's). JLRQ00 'YYYYMMDD' and
-- JLSJ00 the hour 0-23 of the record; daily kinds are kept at hour 12.
-- SZ0000 holds the value in the kind's own unit. LRR000 the operator,
-- LRRQ00/LRSJ00 the server's date and time of the entry.
CREATE TABLE BQ_BRTZXX (
    ID0000 NUMERIC(12) NOT NULL PRIMARY KEY,
    ZYID00 NUMERIC(12) NOT NULL,
    YEXM00 VARCHAR(30),
    TZLBID NUMERIC(6) NOT NULL,
    JLRQ00 VARCHAR(8) NOT NULL,
    JLSJ00 NUMERIC(2) NOT NULL,
    SZ0000 NUMERIC(10,2),
    LRR000 NUMERIC(10),
    LRRQ00 VARCHAR(8),
    LRSJ00 VARCHAR(8)
);
CREATE INDEX IX_BQ_BRTZXX_ZYID00 ON BQ_BRTZXX (ZYID00, TZLBID, JLRQ00);
CREATE INDEX IX_BQ_BRTZXX_TZLBID ON BQ_BRTZXX (TZLBID);
CREATE SEQUENCE SQ_BQ_BRTZXX_ID0000 START WITH 1;
