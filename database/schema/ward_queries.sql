-- Dictionaries and result rows of the ward's queries and statistics.

-- The last patient-flow count of each database session (SESSID, the
-- session's SF_BQ_SESSIONID()), one row per ward: TEMP01 in hospital at the
-- end of the period, TEMP02 admitted, TEMP03 discharged, TEMP04 transferred
-- in, TEMP05 transferred out within it; QSSJ00 and ZZSJ00 the period's
-- beginning and end ('YYYYMMDD HH24:MI:SS'). A new count of the session
-- replaces its rows.
CREATE TABLE BQ_BRLDTJ (
    SESSID NUMERIC(18) NOT NULL,
    BMBH00 NUMERIC(10) NOT NULL,
    BMMC00 VARCHAR(50),
    TEMP01 NUMERIC(8) DEFAULT 0,
    TEMP02 NUMERIC(8) DEFAULT 0,
    TEMP03 NUMERIC(8) DEFAULT 0,
    TEMP04 NUMERIC(8) DEFAULT 0,
    TEMP05 NUMERIC(8) DEFAULT 0,
    QSSJ00 VARCHAR(17),
    ZZSJ00 VARCHAR(17),
    PRIMARY KEY (SESSID, BMBH00)
);
