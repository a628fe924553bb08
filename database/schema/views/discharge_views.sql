-- Views of the end of a stay: the pending-items pages of the discharge and
-- transfer screens and their cost estimates.

-- Drug order lines of every state, as the pending pages show them beside
-- the waiting executions.
CREATE VIEW VW_BQ_YPYZMX AS
SELECT z.ZYID00, z.BQH000, z.YZID00, m.YZMXID, z.YZZT00, l.LBMC00, z.CLBZ00, m.YPMC00,
       CASE WHEN CAST(m.MCSL00 AS VARCHAR(40)) LIKE '%.%'
            THEN RTRIM(RTRIM(CAST(m.MCSL00 AS VARCHAR(40)), '0'), '.')
            ELSE COALESCE(CAST(m.MCSL00 AS VARCHAR(40)), '') END || COALESCE(m.JLDW00, '') AS YL0000,
       TRIM(COALESCE(z.YPYFMC, '') || ' ' || COALESCE(z.PCMC00, '')) AS YZNR01,
       COALESCE(m.YZCLLB, z.YZCLLB) AS YZCLLB, ys.ZWXM00 AS KZYSXM, z.QYRQ00 AS QYRQSJ, z.YEXM00
FROM BQ_YPYZ00 z
JOIN BQ_YPYZMX m ON m.YZID00 = z.YZID00
LEFT JOIN BQ_YZLB00 l ON l.LB0000 = '0' AND l.LBBH00 = CAST(z.YPLBBH AS INTEGER)
LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = z.KZYS00;

-- Drug orders with executions waiting at the bedside: CS0000 the
-- administrations still to give, with the order's cycle days and doses
-- per day for herbal orders.
CREATE VIEW VW_BQ_DDZXYPYZ AS
SELECT r.ZYID00, r.YZID00, z.CLBZ00, z.YPLBBH, SUM(r.CS0000) AS CS0000, z.ZQCYTS, z.JYCS00
FROM BQ_YZZXJL r
JOIN BQ_YPYZ00 z ON z.YZID00 = r.YZID00
WHERE r.ZT0000 = '0'
GROUP BY r.ZYID00, r.YZID00, z.CLBZ00, z.YPLBBH, z.ZQCYTS, z.JYCS00;

-- Extra fees of orders that are in force.
CREATE VIEW VW_BQ_YXFJXM AS
SELECT f.ID0000, f.YZID00, f.ZYID00, f.CSLY00, f.SFXMID, f.SFJE00, f.CS0000
FROM BQ_FJZXXM f
WHERE f.TZRQ00 IS NULL;

-- The price of one treatment item: the charge items its rules carry.
CREATE VIEW VW_BQ_ZLJGXYB AS
SELECT g.ZLXMID, '0' AS YBZXLB, SUM(s.SFJE00 * COALESCE(g.SFCS00, 1)) AS SFJE00
FROM XT_ZLSFGX g
JOIN BM_YYSFXM s ON s.SFXMID = g.SFXMID
GROUP BY g.ZLXMID;

-- Frequencies with their cycle.
CREATE VIEW VW_BQ_PC0000 AS
SELECT PCID00, PCMC00, ZQDW00, ZQCD00, ZQCS00
FROM BM_PC0000;

-- The diagnoses of a stay with the names of their codes; dates as
-- 'YYYY.MM.DD'.
CREATE VIEW VW_BQ_BRZDXX AS
SELECT d.ID0000, d.BRID00, d.ZYID00, d.ZDLB00, lb.MC0000 AS ZDLBMC, d.ZDM000, d.ZDMC00,
       CASE WHEN d.ZDRQ00 IS NULL THEN NULL
            ELSE SUBSTR(d.ZDRQ00, 1, 4) || '.' || SUBSTR(d.ZDRQ00, 5, 2) || '.' || SUBSTR(d.ZDRQ00, 7, 2) END AS ZDRQ00,
       d.ZDSJ00, d.ZLXG00, xg.MC0000 AS ZLXGMC, d.SFYZ00, yz.MC0000 AS SFYZMC, y.ZWXM00, d.LRR000 AS YGBH00
FROM BQ_BRZDXX d
LEFT JOIN XT_ZDLB00 lb ON lb.DM0000 = d.ZDLB00
LEFT JOIN XT_ZLXG00 xg ON xg.DM0000 = d.ZLXG00
LEFT JOIN XT_SFYZ00 yz ON yz.DM0000 = d.SFYZ00
LEFT JOIN BM_YGBM00 y ON y.YGBH00 = d.LRR000;
