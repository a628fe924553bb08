-- The ward's fee and order queries: patient accounts, fee lines, charge
-- items, prepayments, the stays a ward has had, and the execution records
-- of drug and non-drug orders.

-- Patient accounts with the patient's stay (joined by the person, so a
-- query keeps to one stay through BRZT00 and DQBQ00). KYJE00 is what the
-- account may still spend: the balance after reservations plus the arrears
-- it is allowed (as order extraction counts it). The insurance figures the
-- ward does not keep are 0.
CREATE VIEW VW_BQ_YBZHXX AS
SELECT b.ZYID00, b.BRID00, b.RYCWH0, b.ZYH000, b.XM0000, b.BRZT00, b.DQBQ00,
       l.JFLBMC, z.JFLBID, z.ZYE000, z.YKZYE0, z.YKZYE0 + z.YXQFJE AS KYJE00,
       z.TYJE00, z.BJJE00, z.SFDJ00,
       COALESCE(y.YBMC00, '自费') AS YBMC00, CAST(0 AS NUMERIC(14,2)) AS YBQFBZ,
       CAST(NULL AS NUMERIC(6,4)) AS YBZFBL, CAST(0 AS NUMERIC(14,2)) AS YBZHYE,
       CAST(0 AS NUMERIC(14,2)) AS YBYJS0, z.YBYZF0
FROM ZY_BRZHXX z
JOIN ZY_BRXXB0 b ON b.BRID00 = z.BRID00
LEFT JOIN BM_BRJFLB l ON l.JFLBID = z.JFLBID
LEFT JOIN IC_YBBRLB y ON y.YBLB00 = COALESCE(b.YBZXLB, '0');

-- Fee lines of a stay with their bill, in booking order by CZRQ00/CZSJ00,
-- and the invoice item (FPXM00) of the charge item. The fee lines record no
-- ordering doctor: KDYSXM is the stay's resident doctor (ZYYS00, else the
-- doctor in charge), as the fee statistics count a line's doctor.
CREATE VIEW VW_BQ_BRFY00 AS
SELECT a.DJH000, a.ZYID00, a.MXID00, a.XMBH00, a.XMMC00, a.XMGG00, a.XMDW00, a.XMDJ00, a.XMSL00,
       a.HJJE00, a.ZFJE00, a.GFJE00, a.JZJE00, a.JMJE00, a.CZRQ00, a.CZSJ00,
       y.ZWXM00 AS KDYSXM, a.CXBZ00, a.KDBQ00, a.CZY000,
       COALESCE(p.XMMC00, '其他') AS FPXM00, d.BRID00, d.CXDJH0
FROM ZY_FYMX00 a
JOIN ZY_BRFY00 d ON d.DJH000 = a.DJH000
LEFT JOIN ZY_BRXXB0 b ON b.ZYID00 = a.ZYID00
LEFT JOIN BM_YGBM00 y ON y.YGBH00 = COALESCE(b.ZYYS00, b.ZZYS00)
LEFT JOIN BM_YYSFXM s ON s.SFXMID = a.XMBH00
LEFT JOIN BM_FPXM00 p ON p.FPXMID = s.ZYFPID;

-- Charge items of a stay with the texts of their term and kind.
CREATE VIEW VW_BQ_JZXM00 AS
SELECT j.ID0000, j.ZYID00, j.XMLB00, j.CLBZ00,
       CASE j.CLBZ00 WHEN '0' THEN '长期' WHEN '1' THEN '零星' ELSE j.CLBZ00 END AS CLBZMC,
       CASE j.XMLB00 WHEN '0' THEN '常规' WHEN '1' THEN '床位' WHEN '2' THEN '代办' ELSE j.XMLB00 END AS XMLBMC,
       j.SFXMID, j.XMMC00, j.CS0000, j.DW0000, j.SFJE00, j.QSRQ00, j.GZRQ00, j.GZSJ00, j.TZRQ00,
       j.ZFJE00, j.JZJE00, j.GFJE00, j.LRRXM0, j.BZ0000
FROM BQ_JZXM00 j;

-- Prepayments and refunds of a patient on every account, each with the
-- account's balance after it (the sum of that account's payments up to it).
CREATE VIEW VW_BQ_BRYJJ0 AS
SELECT j.JFID00 AS DJH000, j.BRID00, j.ZYID00, j.JFLBID, l.JFLBMC, j.JFJE00, j.ZFFSMC,
       CAST(NULL AS VARCHAR(20)) AS PJH000, j.JFRQ00, j.JFSJ00, j.CZYXM0,
       (SELECT SUM(k.JFJE00) FROM ZY_BRJFB0 k
        WHERE k.BRID00 = j.BRID00 AND k.JFLBID = j.JFLBID
          AND (k.JFRQ00 || COALESCE(k.JFSJ00, '') < j.JFRQ00 || COALESCE(j.JFSJ00, '')
               OR (k.JFRQ00 || COALESCE(k.JFSJ00, '') = j.JFRQ00 || COALESCE(j.JFSJ00, '') AND k.JFID00 <= j.JFID00)))
           AS BRYE00,
       j.JZDH00, CAST(NULL AS NUMERIC(12)) AS JKBID0
FROM ZY_BRJFB0 j
LEFT JOIN BM_BRJFLB l ON l.JFLBID = j.JFLBID;

-- Fee lines of a stay with the invoice item of their charge item and the
-- operator's name.
CREATE VIEW VW_BQ_BRFPFY AS
SELECT d.ZYID00, s.ZYFPID AS FPXMID, a.DJH000, a.XMMC00, a.XMDJ00, a.XMSL00, a.HJJE00, a.ZFJE00,
       a.CZRQ00, a.CZSJ00, y.ZWXM00 AS CZYXM0
FROM ZY_FYMX00 a
JOIN ZY_BRFY00 d ON d.DJH000 = a.DJH000
JOIN BM_YYSFXM s ON s.SFXMID = a.XMBH00
LEFT JOIN BM_YGBM00 y ON y.YGBH00 = a.CZY000;

-- Every stay on every ward it lay in (its movement records and the ward it
-- is on now), with its deposit account and discharge date: DQBQ00 is that
-- ward.
CREATE VIEW VW_BQ_BRZH00 AS
SELECT b.ZYID00, b.BRID00, b.ZYH000, b.RYCWH0, b.XM0000, b.XB0000, b.CSRQ00, b.RYRQ00,
       COALESCE(z.TYJE00, 0) AS TYJE00, COALESCE(z.ZYE000, 0) AS ZYE000, COALESCE(z.YKZYE0, 0) AS YKZYE0,
       b.CYRQ00, w.BQH000 AS DQBQ00, b.BRZT00
FROM (SELECT ZYID00, BQH000 FROM BQ_BRLDXX
      UNION
      SELECT ZYID00, DQBQ00 FROM ZY_BRXXB0 WHERE DQBQ00 IS NOT NULL) w
JOIN ZY_BRXXB0 b ON b.ZYID00 = w.ZYID00
LEFT JOIN ZY_BRZHXX z ON z.BRID00 = b.BRID00 AND z.JFLBID = 2;

-- The order browse rows without the doctors' names: the ordering doctor
-- leaves the start column's persons and the stopping doctor the stop
-- column's.
CREATE VIEW VW_BQ_YZLL00_PBYSXM AS
SELECT v.ZYID00, v.BQH000, v.YEXM00, v.LB0000, v.CLBZ00, v.DMBZ00, v.YZLB00, v.YZZT00, v.YZID00, v.YZMXID,
       v.PXSJ00, v.QYSJ00,
       '/' || COALESCE(CASE v.LB0000 WHEN '0' THEN g.LRRXM0 ELSE n.LRRXM0 END, '')
           || CASE WHEN COALESCE(g.HDRXM0, n.HDRXM0) IS NULL THEN '' ELSE '/' || COALESCE(g.HDRXM0, n.HDRXM0) END
           AS QYYSHS,
       v.YFNR00, v.YZXX00, v.LYLXX0, v.TYSJ00,
       CASE WHEN v.TYSJ00 IS NULL THEN NULL
            ELSE CASE WHEN COALESCE(g.TZHDXM, n.TZHDXM) IS NULL THEN '' ELSE '/' || COALESCE(g.TZHDXM, n.TZHDXM) END
       END AS TYYSHS,
       v.BZ0000, v.QYRQ00, v.ZXRQ00, v.TQSJ00, v.LRSJ00, v.TZRQ00, v.LRRQ00
FROM VW_BQ_YZLL00 v
LEFT JOIN BQ_YPYZ00 g ON v.LB0000 = '0' AND g.YZID00 = v.YZID00
LEFT JOIN BQ_YJYZ00 n ON v.LB0000 = '1' AND n.YZMXID = v.YZID00;

-- Extraction and execution records of drug orders: one per extraction of
-- an order (BQ_YZZXJL), with the time and operator of the extraction (its
-- requisition lines) and the executing nurse. Times read 'YYYY.MM.DD HH:MM:SS'.
CREATE VIEW VW_BQ_YZZXCX_YP AS
SELECT j.ID0000, j.YZID00, j.ZYID00, j.CS0000, j.TQDJH0,
       SUBSTR(j.QSRQ00, 1, 4) || '.' || SUBSTR(j.QSRQ00, 5, 2) || '.' || SUBSTR(j.QSRQ00, 7, 2) || ' '
           || COALESCE(j.QSSJ00, '') AS QSRQSJ,
       SUBSTR(j.JSRQ00, 1, 4) || '.' || SUBSTR(j.JSRQ00, 5, 2) || '.' || SUBSTR(j.JSRQ00, 7, 2) || ' '
           || COALESCE(j.JSSJ00, '') AS JSRQSJ,
       r.SRRQ00 AS CZRQ00,
       CASE WHEN r.SRRQ00 IS NULL THEN NULL
            ELSE SUBSTR(r.SRRQ00, 1, 4) || '.' || SUBSTR(r.SRRQ00, 5, 2) || '.' || SUBSTR(r.SRRQ00, 7, 2) || ' '
                 || COALESCE(r.SRSJ00, '') END AS CZRQSJ,
       CASE WHEN j.ZXRQ00 IS NULL THEN NULL
            ELSE SUBSTR(j.ZXRQ00, 1, 4) || '.' || SUBSTR(j.ZXRQ00, 5, 2) || '.' || SUBSTR(j.ZXRQ00, 7, 2) || ' '
                 || COALESCE(j.ZXSJ00, '') END AS ZXRQSJ,
       CASE j.ZT0000 WHEN '0' THEN '未执行' WHEN '1' THEN '已执行' WHEN '2' THEN '放弃' ELSE j.ZT0000 END AS ZT0000,
       CAST(NULL AS VARCHAR(1)) AS DYBZ00, r.CZY000 AS CZR000, e.ZWXM00 AS ZXRXM0
FROM BQ_YZZXJL j
LEFT JOIN (SELECT TQDJH0, YZID00, MIN(SRRQ00) AS SRRQ00, MIN(SRSJ00) AS SRSJ00, MIN(CZY000) AS CZY000
           FROM YF_YZYPSQ WHERE COALESCE(CXBZ00, 'Z') <> '-' GROUP BY TQDJH0, YZID00) r
       ON r.TQDJH0 = j.TQDJH0 AND r.YZID00 = j.YZID00
LEFT JOIN BM_YGBM00 e ON e.YGBH00 = j.ZXCZY0;

-- Execution records of non-drug orders: the ward keeps none of its own, so
-- an order executed at least once (its executed-to date TQRQ00) gives one
-- row covering its start to that date, executed on ZXRQ00.
CREATE VIEW VW_BQ_YZZXCX_YJ AS
SELECT n.YZMXID, n.ZYID00, n.TS0000 AS CS0000, CAST(NULL AS NUMERIC(14)) AS TQDJH0,
       SUBSTR(n.QYRQ00, 1, 4) || '.' || SUBSTR(n.QYRQ00, 5, 2) || '.' || SUBSTR(n.QYRQ00, 7, 2) || ' '
           || COALESCE(n.QYSJ00, '') AS QSRQSJ,
       SUBSTR(n.TQRQ00, 1, 4) || '.' || SUBSTR(n.TQRQ00, 5, 2) || '.' || SUBSTR(n.TQRQ00, 7, 2) || ' '
           || COALESCE(n.TQSJ00, '') AS JSRQSJ,
       CASE WHEN n.ZXRQ00 IS NULL THEN NULL
            ELSE SUBSTR(n.ZXRQ00, 1, 4) || '.' || SUBSTR(n.ZXRQ00, 5, 2) || '.' || SUBSTR(n.ZXRQ00, 7, 2) END AS CZRQSJ,
       CASE WHEN n.ZXRQ00 IS NULL THEN NULL
            ELSE SUBSTR(n.ZXRQ00, 1, 4) || '.' || SUBSTR(n.ZXRQ00, 5, 2) || '.' || SUBSTR(n.ZXRQ00, 7, 2) END AS ZXRQSJ,
       CAST('已执行' AS VARCHAR(10)) AS ZT0000, CAST(NULL AS VARCHAR(1)) AS DYBZ00,
       CAST(NULL AS NUMERIC(10)) AS CZR000, CAST(NULL AS VARCHAR(30)) AS ZXRXM0
FROM BQ_YJYZ00 n
WHERE n.TQRQ00 IS NOT NULL;
