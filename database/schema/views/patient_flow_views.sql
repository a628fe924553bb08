-- Patient flow: waiting patients, beds, the doctors and nursing levels the
-- admission offers, and the skin tests of the ward's drug orders.

-- Patients registered for a ward and not yet taken in (BRZT00 '1'). A stay
-- that left its last ward by a transfer ('转出') is transferred in; any
-- other is a new admission, also a stay whose admission was cancelled
-- ('取消住院') after it came. RYRQSJ is the admission
-- date and time as the screens show them; RYZD00 the diagnosis's name when
-- the dictionary knows its code.
CREATE VIEW VW_BQ_DDSZBR AS
SELECT b.DQBQ00 AS BQH000, b.ZYID00,
       CASE WHEN EXISTS (SELECT 1 FROM BQ_BRLDXX l WHERE l.ZYID00 = b.ZYID00 AND l.JSZT00 = '转出'
                         AND NOT EXISTS (SELECT 1 FROM BQ_BRLDXX x WHERE x.ZYID00 = l.ZYID00
                                         AND x.JSZT00 = '取消住院'
                                         AND x.JSRQ00 || COALESCE(x.JSSJ00, '') >= l.JSRQ00 || COALESCE(l.JSSJ00, '')))
            THEN '转入病人' ELSE '新入病人' END AS BRLB00,
       b.XM0000, b.ZYH000, b.RYSQK0, w.BMMC00 AS BQMC00,
       COALESCE(i.JBMC00, b.RYZD00) AS RYZD00,
       CASE WHEN b.RYRQ00 IS NULL THEN NULL
            ELSE SUBSTR(b.RYRQ00, 1, 4) || '.' || SUBSTR(b.RYRQ00, 5, 2) || '.' || SUBSTR(b.RYRQ00, 7, 2)
                 || ' ' || COALESCE(b.RYSJ00, '') END AS RYRQSJ,
       b.XB0000, b.RYCWH0, b.FBBH00
FROM ZY_BRXXB0 b
LEFT JOIN BM_BMBM00 w ON w.BMBH00 = b.DQBQ00
LEFT JOIN XT_ICD900 i ON i.ICD900 = b.RYZD00
WHERE b.BRZT00 = '1';

-- Beds with their class name and daily bed fee (the class's charge items),
-- and, for the bed query, the department, state and staff by name. No
-- reservation date is kept for a bed, so CWBLRQ stays empty.
CREATE VIEW VW_BM_CWK000 AS
SELECT c.CH0000, c.BQH000, c.KSH000, c.CWDJ00, d.CWDJMC, c.FJH000, c.CWXZ00, c.CWZT00, c.CWYJ00,
       COALESCE((SELECT SUM(j.SFCS00 * s.SFJE00) FROM BM_CWJM00 j
                 JOIN BM_YYSFXM s ON s.SFXMID = j.SFXMID WHERE j.CWDJ00 = c.CWDJ00), 0) AS CWF000,
       c.ZRHS00, c.ZYYS00, c.ZZYS00, c.ZRYS00, c.ZYID00,
       k.BMMC00 AS KSMC00,
       CASE c.CWZT00 WHEN '0' THEN '空床' WHEN '1' THEN '占用' WHEN '2' THEN '加床占用' WHEN '3' THEN '空闲'
                     WHEN '4' THEN '停用' ELSE c.CWZT00 END AS CWZTMC,
       zy.ZWXM00 AS ZYYSXM, zz.ZWXM00 AS ZZYSXM, zr.ZWXM00 AS ZRYSXM, hs.ZWXM00 AS ZRHSXM,
       CAST(NULL AS VARCHAR(8)) AS CWBLRQ
FROM BM_CWK000 c
LEFT JOIN BM_CWDJ00 d ON d.CWDJ00 = c.CWDJ00
LEFT JOIN BM_BMBM00 k ON k.BMBH00 = c.KSH000
LEFT JOIN BM_YGBM00 zy ON zy.YGBH00 = c.ZYYS00
LEFT JOIN BM_YGBM00 zz ON zz.YGBH00 = c.ZZYS00
LEFT JOIN BM_YGBM00 zr ON zr.YGBH00 = c.ZRYS00
LEFT JOIN BM_YGBM00 hs ON hs.YGBH00 = c.ZRHS00;

-- Doctors by the part they may take in a stay: any active doctor may be a
-- patient's resident; attending doctors are of category '2' or above,
-- directors of category '3'; doctors who may prescribe hold a prescribing
-- level.
CREATE VIEW VW_BQ_ZYYS00 AS
SELECT a.ZWXM00, a.XKH000, a.PYSM00, a.WBSM00, a.YGBH00, a.BMBH00
FROM BM_YGBM00 a
WHERE a.CZBZ00 = '1' AND a.YSLB00 IS NOT NULL;

CREATE VIEW VW_BQ_ZZYS00 AS
SELECT a.ZWXM00, a.XKH000, a.PYSM00, a.WBSM00, a.YGBH00, a.BMBH00
FROM BM_YGBM00 a
WHERE a.CZBZ00 = '1' AND a.YSLB00 IN ('2', '3');

CREATE VIEW VW_BQ_ZRYS00 AS
SELECT a.ZWXM00, a.XKH000, a.PYSM00, a.WBSM00, a.YGBH00, a.BMBH00
FROM BM_YGBM00 a
WHERE a.CZBZ00 = '1' AND a.YSLB00 = '3';

CREATE VIEW VW_BQ_CFYS00 AS
SELECT a.ZWXM00, a.XKH000, a.PYSM00, a.WBSM00, a.YGBH00, a.BMBH00
FROM BM_YGBM00 a
WHERE a.CZBZ00 = '1' AND a.YSLB00 IS NOT NULL AND COALESCE(a.CFJB00, 0) > 0;

-- The nursing levels: the treatment items named "…级护理".
CREATE VIEW VW_BQ_HLYZXM AS
SELECT z.ZLXMID, z.ZLXMJC, z.ZLXMBH
FROM BM_ZLZD00 z
WHERE z.LBBZ00 = '1' AND z.ZLXMJC LIKE '%级护理';

-- Skin tests that drug order lines of in-hospital patients require, with the
-- order's skin-test fee in force (cause '1' of its extra fees). Cancelled
-- and stopped orders need no test any more.
CREATE VIEW VW_BQ_PSYZ00 AS
SELECT b.DQBQ00, m.PSTGBZ, b.RYCWH0, m.YZID00, m.YZMXID, b.XM0000, b.ZYH000, b.ZYID00, m.YPMC00,
       COALESCE(m.PSMC00, ps.PSMC00) AS PSMC00,
       COALESCE((SELECT SUM(f.SFJE00 * f.CS0000) FROM BQ_FJZXXM f
                 WHERE f.YZID00 = m.YZID00 AND f.CSLY00 = '1' AND f.TZRQ00 IS NULL), 0) AS SFJE00
FROM BQ_YPYZMX m
JOIN BQ_YPYZ00 o ON o.YZID00 = m.YZID00
JOIN ZY_BRXXB0 b ON b.ZYID00 = o.ZYID00
LEFT JOIN BM_PS0000 ps ON ps.PSID00 = m.PSID00
WHERE m.PSID00 IS NOT NULL AND TRIM(m.PSID00) <> ''
  AND o.YZZT00 NOT IN ('3', '4') AND SUBSTR(b.BRZT00, 1, 1) = '2';

-- Skin tests with a result, whatever became of their order since.
CREATE VIEW VW_BQ_PSJGCL AS
SELECT b.DQBQ00, m.PSTGBZ, b.RYCWH0, m.YZID00, m.YZMXID, b.XM0000, b.ZYH000, b.ZYID00, m.YPMC00,
       COALESCE(m.PSMC00, ps.PSMC00) AS PSMC00
FROM BQ_YPYZMX m
JOIN BQ_YPYZ00 o ON o.YZID00 = m.YZID00
JOIN ZY_BRXXB0 b ON b.ZYID00 = o.ZYID00
LEFT JOIN BM_PS0000 ps ON ps.PSID00 = m.PSID00
WHERE m.PSTGBZ IN ('+', '-') AND SUBSTR(b.BRZT00, 1, 1) = '2';
