-- Views of the clinical records of a stay and of the surgery applications.
-- Dates the screens show and take back are 'YYYY.MM.DD' texts.

-- The newborns of a stay with the name of their fetus count.
CREATE VIEW VW_BQ_JSXX00 AS
SELECT j.BRID00, j.ZYID00, j.JSXH00, j.YEXM00,
       CASE WHEN j.YECSRQ IS NULL THEN NULL
            ELSE SUBSTR(j.YECSRQ, 1, 4) || '.' || SUBSTR(j.YECSRQ, 5, 2) || '.' || SUBSTR(j.YECSRQ, 7, 2) END AS YECSRQ,
       j.YECSSJ, j.YC0000, j.CC0000, j.FMFS00, j.TS0000, ts.MC0000 AS TSMC00, j.HYPL00, j.HYZS00, j.SYTS00,
       j.YEQK00, j.APGAR0, j.YEXB00, j.YETZ00, j.YESG00, j.JSR000
FROM BQ_JSXX00 j
LEFT JOIN XT_TS0000 ts ON ts.DM0000 = j.TS0000;

-- Every responsible-doctor period of a stay, generated or added by hand,
-- with the names of its doctor, department and doctor category. ROWID0
-- identifies the period's row.
CREATE VIEW VW_ZS_FZYSLS_ALL000 AS
SELECT f.ID0000 AS ROWID0, f.ZYID00, f.YGBH00, f.DQKS00,
       SUBSTR(f.QSRQ00, 1, 4) || '.' || SUBSTR(f.QSRQ00, 5, 2) || '.' || SUBSTR(f.QSRQ00, 7, 2) AS QSRQ00,
       f.QSSJ00, f.YSLY00, f.CZY000, f.BZ0000,
       SUBSTR(f.JZRQ00, 1, 4) || '.' || SUBSTR(f.JZRQ00, 5, 2) || '.' || SUBSTR(f.JZRQ00, 7, 2) AS JZRQ00,
       f.JZSJ00, f.YSLB00, y.ZWXM00, b.BMMC00 AS DQKSMC, l.YSLBMC
FROM ZS_FZYSLS f
LEFT JOIN BM_YGBM00 y ON y.YGBH00 = f.YGBH00
LEFT JOIN BM_BMBM00 b ON b.BMBH00 = f.DQKS00
LEFT JOIN BM_YSLB00 l ON l.YSLB00 = f.YSLB00;

-- The operations of the surgery dictionary as the applications pick them.
CREATE VIEW VW_BM_SSZD00 AS
SELECT s.SSMC00, s.PYSM00, s.WBSM00, s.CM3000, s.SSBH00, s.SSDJMC
FROM BM_SSZD00 s;

-- The doctors who may apply for an operation.
CREATE VIEW VW_SS_YS0000 AS
SELECT a.ZWXM00, a.XKH000, a.PYSM00, a.WBSM00, a.YGBH00
FROM BM_YGBM00 a
WHERE a.CZBZ00 = '1' AND a.YSLB00 IS NOT NULL;

-- Inpatients by admission number (the latest stay of a number) with their
-- age in whole years and the name of their department.
CREATE VIEW VW_SS_ZYBRXX AS
SELECT p.ZYH000, p.BRID00, p.ZYID00, p.XM0000, p.XB0000,
       CASE WHEN p.CSRQ00 IS NULL OR LENGTH(p.CSRQ00) < 8 THEN NULL
            ELSE CAST(SUBSTR(CAST(CURRENT_DATE AS VARCHAR(10)), 1, 4) AS INTEGER) - CAST(SUBSTR(p.CSRQ00, 1, 4) AS INTEGER)
                 - CASE WHEN SUBSTR(CAST(CURRENT_DATE AS VARCHAR(10)), 6, 2) || SUBSTR(CAST(CURRENT_DATE AS VARCHAR(10)), 9, 2)
                             < SUBSTR(p.CSRQ00, 5, 4) THEN 1 ELSE 0 END END AS NL0000,
       k.BMMC00 AS RZKSMC
FROM ZY_BRXXB0 p
LEFT JOIN BM_BMBM00 k ON k.BMBH00 = p.DQKS00
WHERE p.ZYID00 = (SELECT MAX(q.ZYID00) FROM ZY_BRXXB0 q WHERE q.ZYH000 = p.ZYH000);

-- The surgery applications with the names of their people, departments,
-- state and main operation; SQRQSJ, YYRQSJ, SSRQSJ and JSRQSJ as
-- 'YYYY.MM.DD HH24:MI' texts.
CREATE VIEW VW_SS_YW0000 AS
SELECT s.SSDH00, s.MZZYBZ, s.ZYHGHH, s.BRID00, s.ZYID00, s.SQBQ00, s.SQKS00, s.SQYS00, p.XM0000, p.XB0000, p.NL0000,
       (SELECT d.SSMC00 FROM SS_YWMX00 m JOIN BM_SSZD00 d ON d.SSBH00 = m.SSBH00
        WHERE m.SSDH00 = s.SSDH00 AND m.SFZSS0 = '0' ORDER BY m.ID0000 LIMIT 1) AS SSMC00,
       (SELECT m.SSDJMC FROM SS_YWMX00 m
        WHERE m.SSDH00 = s.SSDH00 AND m.SFZSS0 = '0' ORDER BY m.ID0000 LIMIT 1) AS SSDJMC,
       s.SSZT00,
       CASE s.SSZT00 WHEN '0' THEN '申请' WHEN '1' THEN '已安排' WHEN '2' THEN '已完成' WHEN '3' THEN '作废'
            ELSE '未知' END AS SSZTMC,
       ys.ZWXM00 AS SQYSXM,
       CASE WHEN s.SQRQ00 IS NULL THEN NULL
            ELSE SUBSTR(s.SQRQ00, 1, 4) || '.' || SUBSTR(s.SQRQ00, 5, 2) || '.' || SUBSTR(s.SQRQ00, 7, 2) || ' '
                 || COALESCE(SUBSTR(s.SQSJ00, 1, 5), '') END AS SQRQSJ,
       CASE WHEN s.YYBZ00 = 'Y' AND s.YYSSRQ IS NOT NULL
            THEN SUBSTR(s.YYSSRQ, 1, 4) || '.' || SUBSTR(s.YYSSRQ, 5, 2) || '.' || SUBSTR(s.YYSSRQ, 7, 2) || ' '
                 || COALESCE(SUBSTR(s.YYSSSJ, 1, 5), '') END AS YYRQSJ,
       zd.ZWXM00 AS SSYSXM, mz.ZWXM00 AS MZYSXM, zs.ZWXM00 AS SSZSXM, sx.ZWXM00 AS SXYSXM,
       ts.ZWXM00 AS TSHSXM, gy.ZWXM00 AS GYHSXM, ssk.BMMC00 AS SSKSMC, mzk.BMMC00 AS MZKSMC,
       s.SSTBH0, s.SSJH00, s.SSTC00, s.SSXH00, s.YYBZ00, s.YZMXID, s.XX0000,
       CASE WHEN s.SSKSRQ IS NULL THEN NULL
            ELSE SUBSTR(s.SSKSRQ, 1, 4) || '.' || SUBSTR(s.SSKSRQ, 5, 2) || '.' || SUBSTR(s.SSKSRQ, 7, 2) || ' '
                 || COALESCE(SUBSTR(s.SSKSSJ, 1, 5), '') END AS SSRQSJ,
       CASE WHEN s.SSJSRQ IS NULL THEN NULL
            ELSE SUBSTR(s.SSJSRQ, 1, 4) || '.' || SUBSTR(s.SSJSRQ, 5, 2) || '.' || SUBSTR(s.SSJSRQ, 7, 2) || ' '
                 || COALESCE(SUBSTR(s.SSJSSJ, 1, 5), '') END AS JSRQSJ,
       mzf.MZMC00, sqk.BMMC00 AS SQKSMC,
       s.SQZD00, s.SQBQSM, s.BZ0000, s.YYSSRQ, s.YYSSSJ, s.JZBZ00
FROM SS_YW0000 s
LEFT JOIN VW_SS_ZYBRXX p ON p.ZYH000 = s.ZYHGHH
LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = s.SQYS00
LEFT JOIN BM_YGBM00 zd ON zd.YGBH00 = s.SSYS00
LEFT JOIN BM_YGBM00 mz ON mz.YGBH00 = s.MZYS00
LEFT JOIN BM_YGBM00 zs ON zs.YGBH00 = s.SSZS00
LEFT JOIN BM_YGBM00 sx ON sx.YGBH00 = s.SXYS00
LEFT JOIN BM_YGBM00 ts ON ts.YGBH00 = s.TSHS00
LEFT JOIN BM_YGBM00 gy ON gy.YGBH00 = s.GYHS00
LEFT JOIN BM_BMBM00 ssk ON ssk.BMBH00 = s.SSKS00
LEFT JOIN BM_BMBM00 mzk ON mzk.BMBH00 = s.MZKS00
LEFT JOIN BM_BMBM00 sqk ON sqk.BMBH00 = s.SQKS00
LEFT JOIN BM_MZZD00 mzf ON mzf.MZBH00 = s.MZBH00;
