-- The ward's checked orders as the execution prints read them: one row per
-- drug line and per non-drug order, with the patient (bed, name, admission
-- number, current ward as BQH000) and the print class DYLB00 of the row:
-- 'KF' by mouth, 'SY' drip infusion, 'ZS' other injections, 'WH'
-- nebulisation, 'QT' other drug uses and treatment or examination items,
-- 'BB' laboratory items (a specimen is taken), 'ZL' treatment items,
-- 'HL' nursing, 'MS' descriptive orders. Which day an order is printed for
-- is chosen by the print dialog (the server's today or tomorrow).
CREATE VIEW VW_BQ_DYYZ00 AS
SELECT b.DQBQ00 AS BQH000, y.ZYID00, b.RYCWH0 AS CH0000, b.XM0000, y.YEXM00, b.ZYH000, b.DQKS00 AS KSH000,
       y.YZID00, m.YZMXID, 'Y' AS YPBZ00, y.CLBZ00, y.YZZT00, y.QYRQ00, y.QYSJ00, y.TZRQ00, y.LRRQ00, y.LRSJ00,
       y.LRRXM0, y.PCID00, y.PCMC00, y.YPYFMC, y.YYZF00, COALESCE(y.DMBZ00, '0') AS DMBZ00,
       m.YPMC00, m.YPGG00, m.MCSL00, m.JLDW00, m.YZCLLB, COALESCE(p.ZQCS00, 1) AS DXSYSL, k.ZWXM00 AS KZYSXM,
       CAST(NULL AS NUMERIC(6)) AS BBID00, CAST(NULL AS VARCHAR(40)) AS BBMC00,
       CASE WHEN y.YPYFMC LIKE '%雾化%' THEN 'WH'
            WHEN y.YPYFMC LIKE '%滴%' THEN 'SY'
            WHEN COALESCE(f.YFLBID, '0') IN ('1', '2') THEN 'ZS'
            WHEN y.YPYFMC LIKE '%服%' THEN 'KF'
            ELSE 'QT' END AS DYLB00
FROM BQ_YPYZ00 y
JOIN BQ_YPYZMX m ON m.YZID00 = y.YZID00
JOIN ZY_BRXXB0 b ON b.ZYID00 = y.ZYID00
LEFT JOIN BM_YPYF00 f ON f.YFID00 = y.YFID00
LEFT JOIN BM_PC0000 p ON p.PCID00 = y.PCID00
LEFT JOIN BM_YGBM00 k ON k.YGBH00 = y.KZYS00
UNION ALL
SELECT b.DQBQ00, j.ZYID00, b.RYCWH0, b.XM0000, j.YEXM00, b.ZYH000, b.DQKS00,
       j.YZMXID, j.YZMXID, 'N', j.CLBZ00, j.YZZT00, j.QYRQ00, j.QYSJ00, j.TZRQ00, j.LRRQ00, j.LRSJ00,
       j.LRRXM0, j.PCID00, j.PCMC00, CAST(NULL AS VARCHAR(30)), j.BZ0000, '0',
       j.ZLXMJC, CAST(NULL AS VARCHAR(40)), j.MCSL00, j.DW0000, j.YZCLLB, COALESCE(p.ZQCS00, 1), k.ZWXM00,
       s.BBID00, s.BBMC00,
       CASE WHEN j.YZLB00 = 3 THEN 'BB'
            WHEN j.YZLB00 = 4 THEN 'ZL'
            WHEN j.YZLB00 IN (1, 6) THEN 'HL'
            WHEN j.YZLB00 = 9 THEN 'MS'
            ELSE 'QT' END
FROM BQ_YJYZ00 j
JOIN ZY_BRXXB0 b ON b.ZYID00 = j.ZYID00
LEFT JOIN BM_PC0000 p ON p.PCID00 = j.PCID00
LEFT JOIN BM_YGBM00 k ON k.YGBH00 = j.KZYS00
LEFT JOIN BM_JYBB00 s ON s.ZLXMID = j.ZLXMID;

-- Infusions of the ward's inpatient prescriptions: one row per prescription
-- group (ZB0000 "<prescription>-<group>") with its bottles a day.
CREATE VIEW VW_BQ_ZYSYKP AS
SELECT b.DQBQ00 AS BQH000, c.ZYID00, c.CFLSH0 || '-' || COALESCE(d.ZB0000, '0') AS ZB0000, c.CFLSH0,
       COALESCE(p.ZQCS00, 1) AS DXSYSL, b.RYCWH0 AS CH0000, b.XM0000, b.ZYH000, c.SRRQ00 AS KDRQ00,
       SUBSTR(c.SRRQ00, 1, 4) || '-' || SUBSTR(c.SRRQ00, 5, 2) || '-' || SUBSTR(c.SRRQ00, 7, 2) || ' '
           || SUBSTR(c.SRSJ00, 1, 5) AS QSSJ00,
       d.YPYFMC, d.YFSMMC AS YYZF00
FROM YF_ZYCF00 c
JOIN YF_ZYCFMX d ON d.CFLSH0 = c.CFLSH0
JOIN ZY_BRXXB0 b ON b.ZYID00 = c.ZYID00
LEFT JOIN BM_PC0000 p ON p.PCID00 = d.PCID00
WHERE c.CFZT00 NOT IN ('3', '5', '6') AND d.YPYFMC LIKE '%滴%';

-- The insurance catalogue of charge items with the items' charge limits, for
-- the pricing of non-drug orders (the look-up's values 11 and 12).
CREATE VIEW VW_BQ_YBSFXMXE AS
SELECT v.XMMC00, v.SFXMID, v.BH0000, v.PYSM00, v.WBSM00, v.SFJE00, v.DW0000, v.YBLBMC, v.ZFBL00, v.GJBM00,
       v.JSXM00, s.SFSX00, s.SFXX00, v.YBZXLB, v.YBBRLB, v.COLOUR
FROM VW_BQ_YBSFXM v
JOIN BM_YYSFXM s ON s.SFXMID = v.SFXMID;
