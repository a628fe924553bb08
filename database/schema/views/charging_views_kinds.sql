-- The bed charge items a nurse may give a patient's bed: the charge items
-- of the hospital's bed prices, once for every insurance kind, with the
-- columns of the insurance view of all charge items.
CREATE VIEW VW_BQ_CWSFXM AS
SELECT v.XMMC00, v.SFXMID, v.SFJE00, v.BH0000, v.PYSM00, v.WBSM00, v.DW0000, v.YBLBMC, v.ZFBL00,
       v.GJBM00, v.JSXM00, v.LSCL00, v.BZ0000, v.COLOUR, v.YBZXLB, v.YBBRLB
FROM VW_BQ_YBSFXM v
WHERE v.SFXMID IN (SELECT j.SFXMID FROM BM_CWJM00 j);

-- The charge items an agency item may be: the inpatient charge items in
-- force.
CREATE VIEW VW_BQ_DBSFXM AS
SELECT SFXMID, XMMC00, BH0000, PYSM00, WBSM00, SFJE00, DW0000, BZ0000
FROM BM_YYSFXM
WHERE FLAG00 = '1' AND TZRQ00 IS NULL;
