-- Look-up sources of order entry: the drugs a pharmacy keeps with their
-- stock, for insured and self-paying patients, and the treatment items of
-- an insurance catalogue.

-- The stock record of a drug in a pharmacy, with the drug's units, levels
-- and default usage. KCSL00 the stock in dispensing units (ZYFYDW).
CREATE VIEW VW_BQ_YFYPSC AS
SELECT d.YPNM00, d.YPMC00, d.YPGG00, d.JLDW00, d.ZYFYDW, d.Z2J000, d.CYJL00,
       COALESCE(d.SFPSYY, 'N') AS SFPSYY, COALESCE(d.SFDZGG, '0') AS SFDZGG,
       COALESCE(d.QZFS00, '0') AS QZFS00, d.LBBH00, COALESCE(d.DMBZ00, '0') AS DMBZ00,
       COALESCE(d.CFJB00, 0) AS CFJB00, COALESCE(d.MZDJ00, 0) AS MZDJ00,
       COALESCE(d.DPDJ00, 0) AS DPDJ00, COALESCE(d.SJDJ00, 0) AS SJDJ00,
       (COALESCE(k.SJKCSL, 0) - COALESCE(k.YKKCSL, 0)) / d.Z2J000 AS KCSL00,
       k.YFBMBH, b.BMMC00 AS YFBMMC,
       d.YFID00, f.YPYFMC, f.YXTZBZ, f.MRQSSJ, f.YFLBID
FROM YF_YPKCXX k
JOIN BM_YD0000 d ON d.YPNM00 = k.YPNM00
LEFT JOIN BM_BMBM00 b ON b.BMBH00 = k.YFBMBH
LEFT JOIN BM_YPYF00 f ON f.YFID00 = d.YFID00
WHERE k.PDXH00 <> '0' AND d.YXBZ00 = 'Y';

-- Drugs for a self-paying patient: what the pharmacies keep.
CREATE VIEW VW_BQ_FBYP00 AS
SELECT d.YPMC00, d.YPGG00, d.YPBM00, d.PYSM00, d.WBSM00, d.YPNM00,
       d.YDYPMC, d.ZYFYDW, d.LSJ000, CAST('自费' AS VARCHAR(20)) AS YBLBMC, 1 AS ZFBL00,
       d.YPSYSM, k.YFBMBH, d.LBBH00
FROM YF_YPKCXX k
JOIN BM_YD0000 d ON d.YPNM00 = k.YPNM00
WHERE k.PDXH00 <> '0' AND d.YXBZ00 = 'Y';

-- Drugs for an insured patient: what the pharmacies keep, with the
-- catalogue's class and self-pay part for each insurance kind and class.
CREATE VIEW VW_BQ_YBYP00 AS
SELECT d.YPMC00, d.YPGG00, d.YPBM00, d.PYSM00, d.WBSM00, d.YPNM00,
       d.YDYPMC, d.ZYFYDW, d.LSJ000, m.YBLBMC, m.ZFBL00,
       d.YPSYSM, k.YFBMBH, d.LBBH00, m.YBZXLB, m.YBBRLB
FROM YF_YPKCXX k
JOIN BM_YD0000 d ON d.YPNM00 = k.YPNM00
JOIN BM_YBYPML m ON m.YPNM00 = d.YPNM00
WHERE k.PDXH00 <> '0' AND d.YXBZ00 = 'Y';

-- Treatment items for an insured patient: every item in force, with
-- SFSFXM 'Y' and the catalogue's class where the item is in the catalogue
-- of a kind and class, else 'N' (no kind).
CREATE VIEW VW_BQ_YBFYYZ AS
SELECT f.ZLXMJC, f.ZLXMBH, f.PYSM00, f.WBSM00, f.DW0000, f.ZLXMID, f.SFJE00,
       m.YBLBMC, m.ZFBL00, f.LBBH00, f.BZ0000,
       CAST('Y' AS VARCHAR(1)) AS SFSFXM, m.YBZXLB, m.YBBRLB
FROM VW_BQ_FBFYYZ f
JOIN BM_YBZLML m ON m.ZLXMID = f.ZLXMID
UNION ALL
SELECT f.ZLXMJC, f.ZLXMBH, f.PYSM00, f.WBSM00, f.DW0000, f.ZLXMID, f.SFJE00,
       f.YBLBMC, f.ZFBL00, f.LBBH00, f.BZ0000,
       CAST('N' AS VARCHAR(1)) AS SFSFXM, CAST(NULL AS VARCHAR(10)) AS YBZXLB, CAST(NULL AS VARCHAR(10)) AS YBBRLB
FROM VW_BQ_FBFYYZ f
WHERE NOT EXISTS (SELECT 1 FROM BM_YBZLML m WHERE m.ZLXMID = f.ZLXMID);
