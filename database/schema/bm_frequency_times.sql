-- The administration times of a frequency (its detail rows): the day of the
-- cycle (RQXS00, 1 to 30) and the hour of the day (SJXS00, 0 to 23). The
-- infusion cards and bottle labels give each time of a day its own card.
CREATE TABLE BM_YZPCMX (
    ID0000 NUMERIC(12) NOT NULL PRIMARY KEY,
    PCID00 NUMERIC(12) NOT NULL,
    RQXS00 NUMERIC(2),
    SJXS00 NUMERIC(2)
);
CREATE INDEX IX_BM_YZPCMX_PCID00 ON BM_YZPCMX (PCID00);
CREATE SEQUENCE SQ_BM_YZPCMX_ID0000 START WITH 1000;
