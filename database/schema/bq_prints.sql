-- The specimen a laboratory item is taken from, for the specimen lists of
-- the execution prints (BBID00 orders the list, BBMC00 is printed).
CREATE TABLE BM_JYBB00 (
    ZLXMID NUMERIC(12) NOT NULL PRIMARY KEY,
    BBID00 NUMERIC(6) NOT NULL,
    BBMC00 VARCHAR(40) NOT NULL
);
