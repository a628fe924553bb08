-- Ward patient flow: stay segments and newborns.

-- Stay segments of a patient on a ward: one record per bed period, begun
-- for a reason QSZT00 ('新入', '入院', '续住', '转入', '换入') and ended
-- for a reason JSZT00 ('出院', '请假', '转出', '换出'). A bed change is a
-- record ending '换出' and the next beginning '换入' at the same moment.
CREATE TABLE BQ_BRLDXX (
    BQH000 NUMERIC(10) NOT NULL,
    ZYID00 NUMERIC(12) NOT NULL,
    CH0000 VARCHAR(10),
    QSRQ00 VARCHAR(8) NOT NULL,
    QSSJ00 VARCHAR(8),
    QSZT00 VARCHAR(10),
    JSRQ00 VARCHAR(8),
    JSSJ00 VARCHAR(8),
    JSZT00 VARCHAR(10)
);
CREATE INDEX IX_BQ_BRLDXX_ZYID00 ON BQ_BRLDXX (ZYID00);
CREATE INDEX IX_BQ_BRLDXX_BQH000 ON BQ_BRLDXX (BQH000, QSRQ00);

-- Deliveries: one row per newborn of a stay, JSXH00 numbering the babies of
-- the stay from 1 (renumbered by the screen at each save, hence no unique
-- key on it). YECSRQ birth date, YECSSJ birth time; TS0000 fetus-count code.
CREATE TABLE BQ_JSXX00 (
    BRID00 NUMERIC(12) NOT NULL,
    ZYID00 NUMERIC(12) NOT NULL,
    JSXH00 NUMERIC(4) NOT NULL,
    YEXM00 VARCHAR(40) NOT NULL,
    YECSRQ VARCHAR(8),
    YECSSJ VARCHAR(8),
    YC0000 NUMERIC(4),
    CC0000 NUMERIC(4),
    FMFS00 VARCHAR(30),
    TS0000 VARCHAR(4) NOT NULL,
    HYPL00 VARCHAR(30),
    HYZS00 NUMERIC(4),
    SYTS00 NUMERIC(4),
    YEQK00 VARCHAR(30),
    APGAR0 NUMERIC(4),
    YEXB00 VARCHAR(4),
    YETZ00 NUMERIC(8,2),
    YESG00 NUMERIC(6,2),
    JSR000 VARCHAR(30)
);
CREATE INDEX IX_BQ_JSXX00_ZYID00 ON BQ_JSXX00 (ZYID00, JSXH00);
