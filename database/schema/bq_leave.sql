-- Leave with the bed kept (挂床): one row per leave of a stay, opened by the
-- leave with its approving doctor and closed by the resumed stay (续住)
-- with the bed the patient came back to.
CREATE TABLE BQ_BRGCJL (
    ZYID00 NUMERIC(12) NOT NULL,
    BQH000 NUMERIC(10) NOT NULL,
    CH0000 VARCHAR(10),
    GCRQ00 VARCHAR(8) NOT NULL,
    GCSJ00 VARCHAR(8),
    GCYS00 NUMERIC(10),
    GCCZY0 NUMERIC(10),
    XZRQ00 VARCHAR(8),
    XZSJ00 VARCHAR(8),
    XZCH00 VARCHAR(10),
    XZCZY0 NUMERIC(10)
);
CREATE INDEX IX_BQ_BRGCJL_ZYID00 ON BQ_BRGCJL (ZYID00, GCRQ00);
