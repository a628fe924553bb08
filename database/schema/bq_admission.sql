-- Dictionaries of the admission to a bed.

-- ICD-9 diseases: the admission diagnosis is picked from here by name and
-- stored in ZY_BRXXB0.RYZD00 as its code.
CREATE TABLE XT_ICD900 (
    ICD900 VARCHAR(10) NOT NULL PRIMARY KEY,
    JBMC00 VARCHAR(100) NOT NULL,
    PYSM00 VARCHAR(20),
    WBSM00 VARCHAR(20)
);
CREATE INDEX IX_XT_ICD900_JBMC00 ON XT_ICD900 (JBMC00);
CREATE INDEX IX_XT_ICD900_PYSM00 ON XT_ICD900 (PYSM00);
