-- Charge items and fee lines as the charging screens, the bills and the fee
-- queries read them.

-- The charge items of a stay with the patient's insurance kind (YBLB00 0:
-- self-paying, 1: insured), the item's self-pay share ZFBL00 for that kind
-- (1 when the kind has no share for it), whether the item is insured
-- (SFYBXM 'Y'), and the item's settlement kind and material classes.
CREATE VIEW VW_BQ_BRJZXM AS
SELECT j.ID0000, j.ZYID00, j.XMLB00, j.CLBZ00, j.SFXMID, j.XMMC00, j.CS0000, j.DW0000,
       j.SFJE00, j.QSRQ00, j.GZRQ00, j.GZSJ00, j.TZRQ00, j.TZSJ00, j.TZRXM0, j.LRRXM0,
       j.LRRQ00, j.LRSJ00, j.BZ0000, j.GJBM00, j.ZFJE00, j.JZJE00, j.GFJE00, j.CH0000,
       j.JFLBID,
       CASE WHEN COALESCE(b.YBZXLB, '0') = '0' THEN 0 ELSE 1 END AS YBLB00,
       COALESCE(r.ZFBL00, 1) AS ZFBL00,
       CASE WHEN r.ZFBL00 IS NOT NULL AND r.ZFBL00 < 1 THEN 'Y' ELSE 'N' END AS SFYBXM,
       COALESCE(s.JSXM00, '0') AS JSXM00, COALESCE(s.LSCL00, '0') AS LSCL00
FROM BQ_JZXM00 j
JOIN ZY_BRXXB0 b ON b.ZYID00 = j.ZYID00
LEFT JOIN BM_YBSFBL r ON r.YBZXLB = b.YBZXLB AND r.SFXMID = j.SFXMID
LEFT JOIN BM_YYSFXM s ON s.SFXMID = j.SFXMID;

-- The hospital's charge items in force, once for every insurance kind, with
-- the item's class name and self-pay share for that kind and a text colour
-- (Windows colour number: insured items dark blue, self-paid black).
CREATE VIEW VW_BQ_YBSFXM AS
SELECT s.XMMC00, s.SFXMID, s.SFJE00, s.BH0000, s.PYSM00, s.WBSM00, s.DW0000,
       COALESCE(r.YBLBMC, '自费') AS YBLBMC, COALESCE(r.ZFBL00, 1) AS ZFBL00,
       s.GJBM00, COALESCE(s.JSXM00, '0') AS JSXM00, COALESCE(s.LSCL00, '0') AS LSCL00, s.BZ0000,
       CASE WHEN COALESCE(r.ZFBL00, 1) < 1 THEN 8388608 ELSE 0 END AS COLOUR,
       k.YBLB00 AS YBZXLB, CAST(NULL AS VARCHAR(10)) AS YBBRLB
FROM BM_YYSFXM s
CROSS JOIN IC_YBBRLB k
LEFT JOIN BM_YBSFBL r ON r.YBZXLB = k.YBLB00 AND r.SFXMID = s.SFXMID
WHERE s.FLAG00 = '1' AND s.TZRQ00 IS NULL;

-- The same for a ward's common charge items.
CREATE VIEW VW_BQ_KSCYYBSFXM AS
SELECT v.XMMC00, v.SFXMID, v.SFJE00, v.BH0000, v.PYSM00, v.WBSM00, v.DW0000, v.YBLBMC, v.ZFBL00,
       v.GJBM00, v.JSXM00, v.LSCL00, v.BZ0000, v.COLOUR, v.YBZXLB, v.YBBRLB, c.KSBH00
FROM VW_BQ_YBSFXM v
JOIN XT_KSCYSFXM c ON c.SFXMID = v.SFXMID;

-- The hospital's charge items in code order.
CREATE VIEW VW_BM_YYSFXM AS
SELECT SFXMID, XH0000, XMMC00, BH0000, SFJE00, DW0000, FLAG00, SFXX00, SFSX00, FDBL00,
       PYSM00, WBSM00, QYRQ00, TZRQ00, GJBM00, COALESCE(JSXM00, '0') AS JSXM00,
       COALESCE(LSCL00, '0') AS LSCL00
FROM BM_YYSFXM;

-- The main items (national code set) a stay already has, offered in the
-- charge item screen's left linking pane by origin: '01' its sporadic charge
-- items, '03' the charge items of its non-drug orders, '04' the items on its
-- fee lines. Drug orders ('02') bring no charge item with a national code.
CREATE VIEW VW_BQ_SFXMYJYZ AS
SELECT CAST('一次' AS VARCHAR(10)) AS XMZT00, CAST('01' AS VARCHAR(2)) AS XH0000, j.ZYID00, s.SFXMID, s.XMMC00,
       s.SFJE00 AS XMDJ00, s.BH0000, s.GJBM00, s.JSXM00, s.LSCL00, s.PYSM00, s.WBSM00
FROM BQ_JZXM00 j JOIN BM_YYSFXM s ON s.SFXMID = j.SFXMID
WHERE j.CLBZ00 = '1' AND s.JSXM00 = '0' AND s.GJBM00 IS NOT NULL
UNION ALL
SELECT CAST('非药' AS VARCHAR(10)), CAST('03' AS VARCHAR(2)), y.ZYID00, s.SFXMID, s.XMMC00, s.SFJE00, s.BH0000,
       s.GJBM00, s.JSXM00, s.LSCL00, s.PYSM00, s.WBSM00
FROM BQ_YJYZ00 y JOIN XT_ZLSFGX g ON g.ZLXMID = y.ZLXMID JOIN BM_YYSFXM s ON s.SFXMID = g.SFXMID
WHERE s.JSXM00 = '0' AND s.GJBM00 IS NOT NULL
UNION ALL
SELECT CAST('已收' AS VARCHAR(10)), CAST('04' AS VARCHAR(2)), f.ZYID00, s.SFXMID, s.XMMC00, f.XMDJ00, s.BH0000,
       s.GJBM00, s.JSXM00, s.LSCL00, s.PYSM00, s.WBSM00
FROM ZY_FYMX00 f JOIN BM_YYSFXM s ON s.SFXMID = f.XMBH00
WHERE s.JSXM00 = '0' AND s.GJBM00 IS NOT NULL;
