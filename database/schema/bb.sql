-- Integrated reports: report types, the reports with their stored designs
-- (bands and fields, see the report centre), their parameters, the pieces
-- of their data SQL and the parameters of their pre-processing procedures.
-- Maintained by the report designer of the hospital system; the ward
-- client only reads them.

CREATE TABLE BB_MBLX00 (
    MBLX00 NUMERIC(6) NOT NULL PRIMARY KEY,
    MBMC00 VARCHAR(40) NOT NULL,
    MBBH00 NUMERIC(6) DEFAULT 0
);

-- ZT0000 '0' in use; SQLLX0 0 the SQL of BB_SQL000, 1 a stored procedure;
-- YCLPRO the pre-processing procedure (blank: none).
CREATE TABLE BB_FR3BB0 (
    BBID00 NUMERIC(10) NOT NULL PRIMARY KEY,
    BBNAME VARCHAR(100) NOT NULL,
    MBLX00 NUMERIC(6) NOT NULL,
    ZT0000 VARCHAR(1) DEFAULT '0',
    BBBH00 NUMERIC(6) DEFAULT 0,
    BBDATA BLOB,
    SQLLX0 NUMERIC(1) DEFAULT 0,
    YCLPRO VARCHAR(60)
);
CREATE INDEX IX_BB_FR3BB0_MBLX00 ON BB_FR3BB0 (MBLX00, BBBH00);

-- CSBJLX the control (1, 2 edit; 3 date; 4 list; 5 look-up), CSZLX0 the
-- value type (1 text, 2 number, 3 date), SFXTCS '0' ordinary, '1' a system
-- value named by CSZSQL, '2' the result of the pre-processing procedure.
CREATE TABLE BB_CSMX00 (
    BBID00 NUMERIC(10) NOT NULL,
    XH0000 NUMERIC(4) NOT NULL,
    WBXH00 NUMERIC(4) DEFAULT 0,
    CSMC00 VARCHAR(40) NOT NULL,
    CSWBMC VARCHAR(40),
    CSBJLX NUMERIC(2),
    CSZLX0 NUMERIC(2) DEFAULT 1,
    CSZSQL VARCHAR(4000),
    SFXTCS VARCHAR(1) DEFAULT '0',
    NAME00 VARCHAR(60),
    PRIMARY KEY (BBID00, XH0000)
);

CREATE TABLE BB_SQL000 (
    BBID00 NUMERIC(10) NOT NULL,
    XH0000 NUMERIC(4) NOT NULL,
    SQL000 VARCHAR(4000),
    PRIMARY KEY (BBID00, XH0000)
);

-- CSLX00 'CHAR' or 'NUMBER'; OUTBZ0 'IN' or an output; CSZ000 a constant
-- or ':' and the name of a report parameter.
CREATE TABLE BB_YCLPCS (
    BBID00 NUMERIC(10) NOT NULL,
    XH0000 NUMERIC(4) NOT NULL,
    CSMC00 VARCHAR(40) NOT NULL,
    CSLX00 VARCHAR(10),
    OUTBZ0 VARCHAR(10),
    CSZ000 VARCHAR(200),
    PRIMARY KEY (BBID00, XH0000)
);

-- New items of the treatment item dictionary (descriptive order items).
CREATE SEQUENCE SQ_BM_ZLZD00_ZLXMID START WITH 100000;
