-- Views of the order prints of order processing: the order sheets (the
-- patient's current valid orders and the oral-drug orders changed on a
-- day), the insurance order sheet and the execution sheets. Texts that
-- the sheets print unchanged come from the order browse (VW_BQ_YZLL00), so
-- a sheet reads as the order screen shows the order. No view reads the
-- clock: a sheet of "today" binds the server's date.

-- The current valid orders: every order that is neither stopped nor
-- cancelled, one row per drug line and per non-drug order. BQH000 is the
-- patient's current ward (orders entered on an earlier ward go with him).
CREATE VIEW VW_BQ_DQYXYZ AS
SELECT v.ZYID00, b.DQBQ00 AS BQH000, v.LB0000, v.YEXM00, v.CLBZ00, v.DMBZ00, v.YZLB00, v.YZZT00, v.YZID00, v.YZMXID,
       v.QYRQ00, v.PXSJ00, v.QYSJ00, v.QYYSHS, v.YFNR00, v.YZXX00, v.TYSJ00, v.TYYSHS, v.BZ0000, v.ZXRQ00,
       v.TQSJ00, v.LRSJ00
FROM VW_BQ_YZLL00 v
JOIN ZY_BRXXB0 b ON b.ZYID00 = v.ZYID00
WHERE v.YZZT00 IN ('0', '1', '2', '5', '8');

-- Drug orders with the dates on which they changed: QYRQ00 started,
-- TZRQ00 stopped (or planned to stop), ZTRQ00 paused; YFLBID the usage's
-- class ('0' taken by mouth). SJQSRQ is the start date written like the
-- browse's times ('YYMMDD'), so that a sheet takes its day from either.
-- Cancelled orders were never given and are left out.
CREATE VIEW VW_BQ_BGYPYZ AS
SELECT v.ZYID00, b.DQBQ00 AS BQH000, COALESCE(f.YFLBID, '0') AS YFLBID, v.LB0000, v.YEXM00, v.CLBZ00, v.DMBZ00, v.YZLB00,
       v.YZZT00, v.YZID00, v.YZMXID, v.QYRQ00, v.PXSJ00, v.QYSJ00, v.QYYSHS, v.YFNR00, v.YZXX00, v.TYSJ00,
       v.TYYSHS, v.BZ0000, v.ZXRQ00, v.TQSJ00, v.LRSJ00, SUBSTR(z.QYRQ00, 3, 6) AS SJQSRQ, z.TZRQ00, z.ZTRQ00
FROM VW_BQ_YZLL00 v
JOIN BQ_YPYZ00 z ON z.YZID00 = v.YZID00
JOIN ZY_BRXXB0 b ON b.ZYID00 = v.ZYID00
LEFT JOIN BM_YPYF00 f ON f.YFID00 = z.YFID00
WHERE v.LB0000 = '0' AND z.YZZT00 <> '4';

-- Order lines with their price and what the patient's insurance pays:
-- ZFBL00 the part the patient pays himself (1 wholly self-paid, below 1
-- partly paid by the insurance), YBXX00 the insurance class and that part,
-- or "自费". A drug order has a line per drug; a non-drug order a line per
-- charge item (VW_BQ_YJYZJE), all with the order's YZMXID. LRRQSJ the
-- entry as 'YYYYMMDDHH:MM:SS'.
CREATE VIEW VW_BQ_YZSFYB AS
SELECT z.ZYID00, z.LRRQ00 || z.LRSJ00 AS LRRQSJ, z.CLBZ00, COALESCE(ml.ZFBL00, 1) AS ZFBL00,
       CAST('0' AS VARCHAR(1)) AS LB0000, z.YZID00, m.YZMXID,
       m.YPMC00 || CASE WHEN m.YPGG00 IS NULL THEN '' ELSE '[' || m.YPGG00 || ']' END AS YZNR00,
       TRIM(COALESCE(z.YPYFMC, '') || ' ' || COALESCE(z.PCMC00, '')) AS YZNR01,
       ROUND(COALESCE(d.LSJ000, 0) * d.Z2J000 / d.K2J000, 4) AS DJ0000,
       CASE WHEN ml.ZFBL00 IS NULL THEN '自费'
            ELSE COALESCE(ml.YBLBMC, '') || ' 自付' || CAST(CAST(ROUND(ml.ZFBL00 * 100) AS INTEGER) AS VARCHAR(8)) || '%'
       END AS YBXX00
FROM BQ_YPYZ00 z
JOIN BQ_YPYZMX m ON m.YZID00 = z.YZID00
JOIN ZY_BRXXB0 b ON b.ZYID00 = z.ZYID00
LEFT JOIN BM_YD0000 d ON d.YPNM00 = m.YPNM00
LEFT JOIN BM_YBYPML ml ON ml.YBZXLB = b.YBZXLB AND ml.YBBRLB = b.YBBRLB AND ml.YPNM00 = m.YPNM00
UNION ALL
SELECT y.ZYID00, y.LRRQ00 || y.LRSJ00, y.CLBZ00, COALESCE(r.ZFBL00, 1), CAST('1' AS VARCHAR(1)), y.YZMXID, y.YZMXID,
       y.ZLXMJC, TRIM(COALESCE(j.XMMC00, '') || ' ' || COALESCE(j.PCMC00, '')), j.SFJE00,
       CASE WHEN r.ZFBL00 IS NULL THEN '自费'
            ELSE COALESCE(r.YBLBMC, '') || ' 自付' || CAST(CAST(ROUND(r.ZFBL00 * 100) AS INTEGER) AS VARCHAR(8)) || '%'
       END
FROM BQ_YJYZ00 y
JOIN VW_BQ_YJYZJE j ON j.YZMXID = y.YZMXID
JOIN ZY_BRXXB0 b ON b.ZYID00 = y.ZYID00
LEFT JOIN BM_YBSFBL r ON r.YBZXLB = b.YBZXLB AND r.SFXMID = j.SFXMID;

-- The drug lines to be given, one row per line and per extraction record
-- that was not abandoned: QSRQ00 to JSRQ00 the days the record covers,
-- CS0000 the times (bottles, cards) it holds; with the patient, his
-- current ward DQBQ00 and its name BMMC00. The three execution sheets take
-- the lines by mouth, the intramuscular and subcutaneous injections and
-- the drips.
CREATE VIEW VW_BQ_ZXDYP0 AS
SELECT b.ZYH000, b.XM0000, b.RYCWH0, z.YPLBBH, m.YPMC00, m.YPGG00, z.YPYFMC, z.PCMC00, z.YYZF00, m.MCSL00,
       m.JLDW00,
       CASE WHEN CAST(m.MCSL00 AS VARCHAR(40)) LIKE '%.%'
            THEN RTRIM(RTRIM(CAST(m.MCSL00 AS VARCHAR(40)), '0'), '.')
            ELSE COALESCE(CAST(m.MCSL00 AS VARCHAR(40)), '') END || COALESCE(m.JLDW00, '') AS JLXX00,
       z.YZID00, m.YZMXID, b.DQBQ00, w.BMMC00, r.QSRQ00, r.JSRQ00, COALESCE(r.CS0000, 1) AS CS0000,
       CASE WHEN z.YPYFMC LIKE '%滴%' THEN 'SY'
            WHEN COALESCE(f.YFLBID, '0') = '2' THEN 'JR'
            WHEN COALESCE(f.YFLBID, '0') = '0' AND z.YPYFMC LIKE '%服%' THEN 'KF'
            ELSE 'QT' END AS ZXDLB0
FROM BQ_YZZXJL r
JOIN BQ_YPYZ00 z ON z.YZID00 = r.YZID00
JOIN BQ_YPYZMX m ON m.YZID00 = z.YZID00
JOIN ZY_BRXXB0 b ON b.ZYID00 = z.ZYID00
LEFT JOIN BM_BMBM00 w ON w.BMBH00 = b.DQBQ00
LEFT JOIN BM_YPYF00 f ON f.YFID00 = z.YFID00
WHERE r.ZT0000 <> '2' AND z.YZZT00 <> '4';

CREATE VIEW VW_BQ_KFYPD0 AS
SELECT * FROM VW_BQ_ZXDYP0 WHERE ZXDLB0 = 'KF';

CREATE VIEW VW_BQ_JRZSD0 AS
SELECT * FROM VW_BQ_ZXDYP0 WHERE ZXDLB0 = 'JR';

CREATE VIEW VW_BQ_JMDZD0 AS
SELECT * FROM VW_BQ_ZXDYP0 WHERE ZXDLB0 = 'SY';
