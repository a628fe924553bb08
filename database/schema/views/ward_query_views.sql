-- Views of the ward's queries: the order requisition lines with names, the
-- valuable drugs, the allergy records, the last patient-flow count of the
-- session and the appointment items of medical technology.

-- Order drug requisition lines with the names the queries show. HZBZ00 holds
-- the words "汇总" (summary-dispensed) or "摆药" (unit-dose), QLZTMC the
-- state's name; LYL000 the quantity, YPJE00 its amount.
CREATE VIEW VW_BQ_YZCFXX AS
SELECT q.YPQLPC, q.ZYID00, q.BQBMBH, q.YZID00, q.TQDJH0, q.ZYH000, q.CH0000, q.BRXM00, q.SRRQ00, q.SRSJ00,
       q.QLZT00,
       CASE q.QLZT00 WHEN '0' THEN '申领' WHEN '1' THEN '已记账' WHEN '2' THEN '已发药' WHEN '3' THEN '作废'
                     WHEN '4' THEN '已领药' WHEN '5' THEN '退药' WHEN '6' THEN '已退药' ELSE q.QLZT00 END AS QLZTMC,
       CASE q.HZBZ00 WHEN '0' THEN '汇总' WHEN '1' THEN '摆药' ELSE q.HZBZ00 END AS HZBZ00,
       q.JZRQ00, q.FYRQ00, q.FYSJ00, q.LYRQ00, q.LYSJ00, q.CKDH00,
       q.YPNM00, q.YPMC00, q.YPGG00, q.YPZSL0 AS LYL000, q.QLDW00, q.YPYFMC, q.PCMC00, q.LSDJ00,
       ROUND(q.YPZSL0 * q.LSDJ00, 2) AS YPJE00, q.YFBMBH, f.BMMC00 AS YFBMMC, fy.ZWXM00 AS FYRXM0,
       ly.ZWXM00 AS LYRXM0, q.CXBZ00
FROM YF_YZYPSQ q
LEFT JOIN BM_BMBM00 f ON f.BMBH00 = q.YFBMBH
LEFT JOIN BM_YGBM00 fy ON fy.YGBH00 = q.FYR000
LEFT JOIN BM_YGBM00 ly ON ly.YGBH00 = q.LYR000;

-- Valuable drugs: a drug that any pharmacy keeps as valuable.
CREATE VIEW VW_BQ_GZYP00 AS
SELECT k.YPNM00, MAX(k.GZDJ00) AS GZDJ00
FROM YF_YPKCXX k
GROUP BY k.YPNM00;

-- Drug allergy records: the skin tests and allergy reports whose result was
-- not normal, with the drug's and the reporter's names; the reporting
-- department is the reporter's.
CREATE VIEW VW_BQ_BRGMJL AS
SELECT g.BRID00, g.YPNM00, d.YPMC00, g.JGMS00, g.BZ0000, g.JLRQ00, g.JLR000, y.ZWXM00 AS BGRXM0,
       y.BMBH00 AS BGKSBH
FROM YJ_BRGMJL g
LEFT JOIN BM_YD0000 d ON d.YPNM00 = g.YPNM00
LEFT JOIN BM_YGBM00 y ON y.YGBH00 = g.JLR000
WHERE COALESCE(g.ZCBZ00, 'N') <> 'Y';

-- The patient-flow count of this session (SP_BQ_BRLDTJ).
CREATE VIEW VW_BQ_BRLDTJ AS
SELECT t.BMMC00, t.BMBH00, t.TEMP01, t.TEMP02, t.TEMP03, t.TEMP04, t.TEMP05, t.QSSJ00, t.ZZSJ00
FROM BQ_BRLDTJ t
WHERE t.SESSID = SF_BQ_SESSIONID();

-- Inpatient medical-technology items done by appointment (their treatment
-- item's SFYY00 'Y'), not void, with their arrangement: ZT0000 "已安排"
-- once the department gave a date, else "未安排".
CREATE VIEW VW_BQ_YYYJXM AS
SELECT w.YJDJH0, w.KDBQ00, w.KDRQ00, w.KDKSBH, w.ZYHGHH, w.BRXM00, w.XMZT00,
       CASE WHEN w.APRQ00 IS NULL OR w.APRQ00 = '' THEN '未安排' ELSE '已安排' END AS ZT0000,
       k.BMMC00 AS YJKSMC, w.ZLXMJC, w.SL0000,
       CASE WHEN w.APRQ00 IS NULL OR w.APRQ00 = '' THEN NULL
            ELSE SUBSTR(w.APRQ00, 1, 4) || '.' || SUBSTR(w.APRQ00, 5, 2) || '.' || SUBSTR(w.APRQ00, 7, 2)
                 || ' ' || COALESCE(w.APSJ00, '') END AS APRQSJ,
       SUBSTR(w.KDRQ00, 1, 4) || '.' || SUBSTR(w.KDRQ00, 5, 2) || '.' || SUBSTR(w.KDRQ00, 7, 2)
           || ' ' || COALESCE(w.KDSJ00, '') AS KDRQSJ,
       w.KDYSXM, w.LRXM00, w.YZCFID
FROM YJ_YW0000 w
JOIN BM_ZLZD00 z ON z.ZLXMID = w.ZLXMID
LEFT JOIN BM_BMBM00 k ON k.BMBH00 = w.YJKSBH
WHERE z.SFYY00 = 'Y' AND w.MZZYBZ = '1' AND w.XMZT00 <> '6';
