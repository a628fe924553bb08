-- Views of the extraction, confirmation and execution screens.
--
-- Date-times are 'YYYYMMDD HH:MM:SS' texts, so that they compare as texts
-- against a bound cut-off on every back end. A short-term order is fetched
-- and executed once: once extracted ('2') it is no longer eligible.

-- Drug order lines that may be extracted: checked ('1') or running ('2')
-- long-term orders and checked short-term ones. KFBZ00 'Y' for the usage
-- categories that follow the oral split time. QSRQSJ the start, TQRQSJ
-- where the order has been extracted to (empty = never).
CREATE VIEW VW_BQ_YPYZTQ AS
SELECT z.ZYID00, z.BQH000, z.YZID00, m.YZMXID, z.YZZT00,
       CASE WHEN COALESCE(f.YFLBID, '0') = '0' THEN 'Y' ELSE 'N' END AS KFBZ00,
       z.QYRQ00 || ' ' || z.QYSJ00 AS QSRQSJ,
       CASE WHEN z.TQRQ00 IS NULL THEN NULL ELSE z.TQRQ00 || ' ' || COALESCE(z.TQSJ00, '00:00:00') END AS TQRQSJ,
       z.QYRQ00 AS QYRQSJ,
       COALESCE(m.YZCLLB, z.YZCLLB) AS YZCLLB, z.CLBZ00, l.LBMC00, z.YPLBBH,
       CAST(COALESCE(f.YFLBID, '0') AS INTEGER) AS YFLBID,
       m.YPNM00, m.YPMC00, m.YPGG00,
       CASE WHEN CAST(m.MCSL00 AS VARCHAR(40)) LIKE '%.%'
            THEN RTRIM(RTRIM(CAST(m.MCSL00 AS VARCHAR(40)), '0'), '.')
            ELSE COALESCE(CAST(m.MCSL00 AS VARCHAR(40)), '') END || COALESCE(m.JLDW00, '') AS YL0000,
       TRIM(COALESCE(z.YPYFMC, '') || ' ' || COALESCE(z.PCMC00, '')) AS YZNR01,
       m.LYL000 AS ZYL000,
       CASE WHEN z.YPLBBH = '2' THEN z.ZQCYTS ELSE NULL END AS TS0000,
       ys.ZWXM00 AS KZYSXM, z.YEXM00,
       m.MCSL00, m.JLDW00, m.LYL000, z.PCID00, z.PCMC00, z.YPYFMC, z.ZQS000, z.ZQCYTS,
       z.QYRQ00, z.QYSJ00, z.TQRQ00, z.TQSJ00, z.TZRQ00, z.KZYS00
FROM BQ_YPYZ00 z
JOIN BQ_YPYZMX m ON m.YZID00 = z.YZID00
LEFT JOIN BM_YPYF00 f ON f.YFID00 = z.YFID00
LEFT JOIN BQ_YZLB00 l ON l.LB0000 = '0' AND l.LBBH00 = CAST(z.YPLBBH AS INTEGER)
LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = z.KZYS00
WHERE (z.YZZT00 = '1' OR (z.YZZT00 = '2' AND z.CLBZ00 = '0'));

-- Non-drug orders that are not stopped, as the execution screens list them.
CREATE VIEW VW_BQ_YJYZ00_WTZ AS
SELECT y.ZYID00, y.BQH000, y.YZMXID, y.YZLB00, y.YZZT00, y.YZCLLB, y.CLBZ00, y.ZLXMID, y.ZLXMJC, c.LBMC00,
       y.MCSL00, y.PCID00, y.PCMC00,
       CASE WHEN y.CLBZ00 = '1' THEN y.TS0000 ELSE NULL END AS TS0000,
       y.QYRQ00 || ' ' || y.QYSJ00 AS QSRQSJ,
       CASE WHEN y.TQRQ00 IS NULL THEN NULL ELSE y.TQRQ00 || ' ' || COALESCE(y.TQSJ00, '00:00:00') END AS TQRQSJ,
       y.QYRQ00 AS QYRQSJ, ys.ZWXM00 AS KZYSXM,
       y.QYRQ00, y.TQRQ00, y.TZRQ00, y.DW0000
FROM BQ_YJYZ00 y
LEFT JOIN BM_ZLXMLB c ON c.LBBH00 = y.YZLB00
LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = y.KZYS00
WHERE (y.YZZT00 = '1' OR (y.YZZT00 = '2' AND y.CLBZ00 = '0'));

-- Execution records of drug orders waiting to be executed.
CREATE VIEW VW_BQ_YZZXJL_XYZX AS
SELECT r.ID0000, r.ZYID00, r.YZID00, r.TQDJH0, r.QSRQ00, r.QSSJ00, r.JSRQ00, r.JSSJ00, r.CS0000
FROM BQ_YZZXJL r
WHERE r.ZT0000 = '0';

-- The clinical departments of each ward, with their names.
CREATE VIEW VW_BQ_BQKS00 AS
SELECT q.BQH000, q.KSH000, b.BMMC00 AS KSMC00
FROM BM_BQKS00 q
JOIN BM_BMBM00 b ON b.BMBH00 = q.KSH000;

-- Pharmacies: BMXZ00 '2' outpatient, '3' inpatient.
CREATE VIEW VW_BQ_YF0000 AS
SELECT BMBH00, BMMC00, BMXZ00
FROM BM_BMBM00
WHERE BMXZ00 IN ('2', '3');

-- Drugs in use, with the units of both kinds of pharmacy; the strengths of
-- one order drug share YZYYP0.
CREATE VIEW VW_BQ_YD0000 AS
SELECT YPNM00, YPMC00, YPGG00, YZYYP0, LBBH00, K2J000, Z2J000, ZYFYDW, M2J000, MZFYDW, JLDW00, LSJ000
FROM BM_YD0000
WHERE YXBZ00 = 'Y';
