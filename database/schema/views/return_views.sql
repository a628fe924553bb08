-- Views of the way back: drug returns, the extra fees that go with them and
-- the refund applications of ordinary fees.

-- The batch fees that no single order carries (YZID00 '0'), listed under
-- every order group of the batch that has drugs for the stay, so that the
-- refund after the return of one group offers them as well. XMLB00 and
-- CXBZ00 are the fee's own.
CREATE VIEW VW_BQ_LJMDZF AS
SELECT DISTINCT f.ID0000, f.ZYID00, CAST(s.YZID00 AS VARCHAR(20)) AS YZID00, f.TQDJH0, f.CXBZ00, f.XMLB00
FROM BQ_FJF000 f
JOIN YF_YZYPSQ s ON s.TQDJH0 = f.TQDJH0 AND s.ZYID00 = f.ZYID00 AND s.CXBZ00 IN ('Z', '+')
WHERE f.YZID00 = '0' AND s.YZID00 IS NOT NULL;

-- The order drug requisition lines with their names, one row per line:
-- a source line ('Z', '+' when its return was asked for) or a return line
-- ('-', CXPCID the line it returns). QLZTMC the state as the ward reads it,
-- for a return line in the words of a return. YPLY00 ("零") 'N': a line of
-- an order, not of a loose prescription. LYRXM0 who asked for the drugs,
-- CZYXM0 who entered the line (on a return line: who asked for the
-- return). CKDH00 the batch; JL0000 the dose with its unit.
CREATE VIEW VW_BQ_YZYPTY AS
SELECT s.BQBMBH, s.ZYID00, s.SRRQ00, s.SRSJ00, s.CXBZ00, s.YPQLPC, s.CXPCID, s.CH0000, s.ZYH000, 'N' AS YPLY00,
       s.BRXM00, y.BMMC00 AS YFBMMC, s.YPMC00, s.YPGG00, s.YPZSL0 AS LYL000, s.QLDW00,
       CASE WHEN s.CXBZ00 = '-' THEN
                CASE s.QLZT00 WHEN '0' THEN '申请' WHEN '1' THEN '退费' WHEN '2' THEN '退药' WHEN '4' THEN '退药'
                              WHEN '3' THEN '作废' WHEN '5' THEN '已退' WHEN '6' THEN '已退' ELSE s.QLZT00 END
            ELSE
                CASE s.QLZT00 WHEN '0' THEN '申请' WHEN '1' THEN '收费' WHEN '2' THEN '发药' WHEN '4' THEN '领药'
                              WHEN '3' THEN '作废' WHEN '5' THEN '已退' WHEN '6' THEN '已退' ELSE s.QLZT00 END
       END AS QLZTMC,
       s.QLZT00, c.ZWXM00 AS LYRXM0, c.ZWXM00 AS CZYXM0, CAST(s.TQDJH0 AS VARCHAR(20)) AS CKDH00, s.YZID00,
       COALESCE(CAST(s.CSL000 AS VARCHAR(20)), '') || COALESCE(s.JLDW00, '') AS JL0000, s.YPYFMC, s.PCMC00,
       CASE WHEN s.YPDLBH = '2' THEN s.ZYTS00 END AS ZYTS00, s.LSDJ00, s.TQDJH0 AS DJH000, s.DQKS00, s.YPDLBH,
       s.TQDJH0
FROM YF_YZYPSQ s
LEFT JOIN BM_BMBM00 y ON y.BMBH00 = s.YFBMBH
LEFT JOIN BM_YGBM00 c ON c.YGBH00 = s.CZY000
WHERE s.FYBZ00 = '0';

-- The fee lines that have a refund application: the lines of a request M
-- (ZLXMID 0, SFDJH0 the fee bill) each with the fee line it copies (by
-- MXID00) and the reversing request W of M. ZT0000 "已退" once the accounts
-- office refunded it (W has its bill, or the fee line is reversed), else
-- "申退". SQBQ00 the ward that applied; KDKSBH the patient's department
-- when it applied.
CREATE VIEW VW_BQ_TF0000 AS
SELECT b.ZYH000, b.XM0000 AS BRXM00, f.XMMC00, f.XMSL00 AS SL0000, f.XMDW00 AS DW0000, f.ZFJE00,
       f.CZRQ00 || ' ' || COALESCE(f.CZSJ00, '') AS JZRQSJ, g.ZWXM00 AS SFRYXM, f.DJH000, kb.BMMC00 AS KDBQMC,
       zk.BMMC00 AS ZXKSMC, m.YJDJH0, f.CZRQ00, m.KDKSBH, w.KDBQ00 AS SQBQ00, f.MXID00, m.ZYGHID AS ZYID00,
       CASE WHEN f.CXBZ00 = '+' OR COALESCE(w.SFDJH0, 0) <> 0 THEN '已退' ELSE '申退' END AS ZT0000
FROM YJ_YW0000 m
JOIN YJ_YWJJ00 j ON j.YJDJH0 = m.YJDJH0
JOIN YJ_YW0000 w ON w.CXDJH0 = m.YJDJH0
JOIN ZY_FYMX00 f ON f.MXID00 = j.MXID00
JOIN ZY_BRFY00 b ON b.DJH000 = f.DJH000
LEFT JOIN BM_YGBM00 g ON g.YGBH00 = f.CZY000
LEFT JOIN BM_BMBM00 kb ON kb.BMBH00 = f.KDBQ00
LEFT JOIN BM_BMBM00 zk ON zk.BMBH00 = f.ZXKS00
WHERE m.ZLXMID = 0 AND m.MZZYBZ = '1' AND COALESCE(m.CXDJH0, 0) = 0;

-- The refund application lines: the lines of the reversing requests W,
-- each the negative of the fee line it names. FYZT00 as ZT0000 above;
-- KDRQSJ when and LRXM00 by whom it was applied for; DJH000 the refund's
-- bill and JZRQSJ its time, empty until the accounts office refunds;
-- CXDJH0 the request M whose lines it reverses.
CREATE VIEW VW_BQ_TFCXJL AS
SELECT CASE WHEN f.CXBZ00 = '+' OR COALESCE(w.SFDJH0, 0) <> 0 THEN '已退' ELSE '申退' END AS FYZT00,
       b.ZYH000, b.XM0000 AS BRXM00, f.XMMC00, -f.XMSL00 AS SL0000, f.XMDW00 AS DW0000, j.ZFJE00,
       w.KDRQ00 || ' ' || COALESCE(w.KDSJ00, '') AS KDRQSJ, w.KDYSXM AS LRXM00,
       CASE WHEN COALESCE(w.SFDJH0, 0) <> 0 THEN w.SFDJH0 END AS DJH000,
       CASE WHEN r.DJH000 IS NOT NULL THEN r.CZRQ00 || ' ' || COALESCE(r.CZSJ00, '') END AS JZRQSJ,
       kb.BMMC00 AS KDBQMC, zk.BMMC00 AS ZXKSMC, w.CXDJH0, w.KDRQ00, m.KDKSBH, w.KDBQ00 AS SQBQ00, j.MXID00,
       w.YJDJH0, m.ZYGHID AS ZYID00
FROM YJ_YW0000 w
JOIN YJ_YW0000 m ON m.YJDJH0 = w.CXDJH0
JOIN YJ_YWJJ00 j ON j.YJDJH0 = w.YJDJH0 AND j.CXBZ00 = '-'
JOIN ZY_FYMX00 f ON f.MXID00 = j.MXID00
JOIN ZY_BRFY00 b ON b.DJH000 = f.DJH000
LEFT JOIN ZY_BRFY00 r ON r.DJH000 = w.SFDJH0
LEFT JOIN BM_BMBM00 kb ON kb.BMBH00 = f.KDBQ00
LEFT JOIN BM_BMBM00 zk ON zk.BMBH00 = f.ZXKS00
WHERE m.ZLXMID = 0 AND m.MZZYBZ = '1';
