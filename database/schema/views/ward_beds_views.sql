-- Patient flow on the ward: the usable beds of a bed change, the ward's
-- in-ward patients with their department and doctors, the wards a patient
-- can be transferred to, drug order lines not stopped, and a stay's amounts.
-- The file sorts after patient_flow_views.sql, whose VW_BM_CWK000 it reads.

-- Beds a patient can move to or hold in addition: empty ('0') or free
-- ('3'), with the class, the daily bed fee and the bed's default staff.
CREATE VIEW VW_BQ_YXCW00 AS
SELECT c.BQH000, c.CH0000, c.FJH000, c.CWDJMC, c.CWF000, c.CWXZ00,
       hs.ZWXM00 AS ZRHSXM, zy.ZWXM00 AS ZYYSXM, zz.ZWXM00 AS ZZYSXM, zr.ZWXM00 AS ZRYSXM,
       c.CWYJ00, c.ZRHS00, c.ZYYS00, c.ZZYS00, c.ZRYS00, c.CWZT00
FROM VW_BM_CWK000 c
LEFT JOIN BM_YGBM00 hs ON hs.YGBH00 = c.ZRHS00
LEFT JOIN BM_YGBM00 zy ON zy.YGBH00 = c.ZYYS00
LEFT JOIN BM_YGBM00 zz ON zz.YGBH00 = c.ZZYS00
LEFT JOIN BM_YGBM00 zr ON zr.YGBH00 = c.ZRYS00
WHERE c.CWZT00 IN ('0', '3');

-- In-ward patients ('2', '20') with the current department's name and the
-- three doctors; RYZD00 the diagnosis's name when the dictionary knows it.
CREATE VIEW VW_BQ_ZYBRXX AS
SELECT b.DQBQ00, b.ZYID00, b.ZYH000, b.RYCWH0, b.XM0000, COALESCE(i.JBMC00, b.RYZD00) AS RYZD00,
       b.DQKS00, k.BMMC00, b.RYRQ00,
       COALESCE(b.SXYS00, b.ZYYS00) AS ZYYS00, COALESCE(b.SXYSXM, b.ZYYSXM) AS ZYYSXM,
       b.ZZYS00, b.ZZYSXM, b.ZRYS00, b.ZRYSXM
FROM ZY_BRXXB0 b
LEFT JOIN BM_BMBM00 k ON k.BMBH00 = b.DQKS00
LEFT JOIN XT_ICD900 i ON i.ICD900 = b.RYZD00
WHERE b.BRZT00 IN ('2', '20');

-- The wards of the hospital (active ward departments), BH0000 their order.
CREATE VIEW VW_BQ_BQBM00 AS
SELECT b.BMBH00, b.BMMC00, b.BH0000
FROM BM_BMBM00 b
WHERE b.BMXZ00 = '9' AND COALESCE(b.FLAG00, 1) = 1;

-- Drug order lines whose order is not stopped: checked ('1') or running
-- ('2'). QYRQSJ the effective date, TQRQSJ the extracted-to date.
CREATE VIEW VW_BQ_YPYZMX_WTZ AS
SELECT z.ZYID00, z.YZID00, m.YZMXID, z.YZZT00, z.QYRQ00 AS QYRQSJ, z.TQRQ00 AS TQRQSJ, z.CLBZ00,
       m.YPMC00, m.MCSL00, m.JLDW00, z.YPYFMC, z.PCMC00
FROM BQ_YPYZ00 z
JOIN BQ_YPYZMX m ON m.YZID00 = z.YZID00
WHERE z.YZZT00 IN ('1', '2');

-- A stay's amounts on the deposit account: available, actual and alarm.
CREATE VIEW VW_BQ_ZYBRJE AS
SELECT b.ZYID00, COALESCE(z.YKZYE0, 0) AS KYJE00, COALESCE(z.ZYE000, 0) AS ZYE000,
       COALESCE(z.BJJE00, 0) AS BJJE00
FROM ZY_BRXXB0 b
LEFT JOIN ZY_BRZHXX z ON z.BRID00 = b.BRID00 AND z.JFLBID = 2;
