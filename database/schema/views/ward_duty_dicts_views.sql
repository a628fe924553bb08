-- The nurses of each ward (active staff of the ward who are not doctors):
-- KHXM00 reads badge number, "-", name.
CREATE VIEW VW_BQ_HS0000 AS
SELECT BMBH00, YGBH00, XKH000 || '-' || ZWXM00 AS KHXM00, XKH000, ZWXM00, PYSM00, WBSM00
FROM BM_YGBM00
WHERE CZBZ00 = '1' AND YSLB00 IS NULL AND BMBH00 IS NOT NULL;

-- The duty periods in their order, with their hours.
CREATE VIEW VW_BM_MZSJB0 AS
SELECT MZSJ00, KSSJ00, JSSJ00, PXXH00
FROM BM_MZSJB0;

-- The departments in use.
CREATE VIEW VW_BM_ZYBM00 AS
SELECT BMBH00, BH0000, BMMC00, PYSM00, WBSM00, FLAG00
FROM BM_BMBM00
WHERE FLAG00 = 1 AND COALESCE(CZBZ00, '1') = '1';

-- Common diseases with the name of their owner: a department for 'Y', an
-- employee for 'N'.
CREATE VIEW VW_XT_CYJBBM AS
SELECT c.ID0000, c.SFKSCY, c.KSBMBH, c.ICD900, c.JBBMMC, c.PYSM00, c.WBSM00,
       CASE WHEN c.SFKSCY = 'Y' THEN b.BMMC00 ELSE y.ZWXM00 END AS KSBMMC
FROM XT_CYJBBM c
LEFT JOIN BM_BMBM00 b ON c.SFKSCY = 'Y' AND b.BMBH00 = c.KSBMBH
LEFT JOIN BM_YGBM00 y ON c.SFKSCY = 'N' AND y.YGBH00 = c.KSBMBH;

-- The treatment items a combination may hold: the items (not the category
-- rows) of the treatment-item dictionary that are not stopped.
CREATE VIEW VW_XT_ZHKYXM AS
SELECT ZLXMJC, ZLXMBH, PYSM00, WBSM00, ZLXMID, LBBH00
FROM BM_ZLZD00
WHERE LBBZ00 = '1' AND TZRQ00 IS NULL;
