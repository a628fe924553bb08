-- Look-up sources over the dictionaries.

-- Frequencies in use.
CREATE VIEW VW_BM_PC0000 AS
SELECT PCID00, PCMC00, SM0000, ZQCS00, ZQCD00, ZQDW00, PYSM00, WBSM00, HSZQCD
FROM BM_PC0000
WHERE YXBZ00 = 'Y';

-- National codes of the charge items that carry one.
CREATE VIEW VW_BM_JSGJBM AS
SELECT GJBM00, XMMC00, PYSM00, WBSM00, SFJE00, SFXMID
FROM BM_YYSFXM
WHERE FLAG00 = '1' AND GJBM00 IS NOT NULL;

-- Treatment items for self-paying patients: the items in force, each priced
-- at the sum of the charge items it carries.
CREATE VIEW VW_BQ_FBFYYZ AS
SELECT z.ZLXMJC, z.ZLXMBH, z.PYSM00, z.WBSM00, z.DW0000, z.ZLXMID,
       COALESCE((SELECT SUM(s.SFJE00 * COALESCE(g.SFCS00, 1))
                 FROM XT_ZLSFGX g JOIN BM_YYSFXM s ON s.SFXMID = g.SFXMID
                 WHERE g.ZLXMID = z.ZLXMID), 0) AS SFJE00,
       CAST('自费' AS VARCHAR(20)) AS YBLBMC, 1 AS ZFBL00, z.LBBH00, z.BZ0000
FROM BM_ZLZD00 z
WHERE z.LBBZ00 = '1' AND z.TZRQ00 IS NULL;
