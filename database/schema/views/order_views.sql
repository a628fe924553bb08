-- Views of the doctor's orders for the order screens, their edit panels and
-- the fee dialog. Texts that the screens show unchanged are made here:
--
--   QYSJ00, TYSJ00  start and stop as 'YYMMDD HH:MM'
--   LRSJ00          entry as 'YYMMDD HH:MM:SS' (order browse) or
--                   'YYYYMMDD HH:MM:SS' (fee views), so it also sorts
--   QYYSHS          ordering doctor "/" entering user, then "/" checker
--                   once the order is checked
--   TYYSHS          doctor of the stop or cancel, then "/" confirming nurse
--                   once the stop or cancel is checked (no "/" = waits for
--                   its check); empty when the order has no stop
--   YZXX00          one content line: handling-kind mark ("[备]" ...),
--                   drug name and "[strength]", dose and unit,
--                   detail usage, skin test; for a non-drug order the mark,
--                   the item and a quantity other than 1 with its unit
--   YFNR00          usage, frequency, herbal doses ("共3剂"), days of a
--                   short-term order above 1, instruction
--   LYLXX0          fetch quantity and dispensing unit, empty when none
--   YZZT00          the stored state, except that an extracted order with
--                   a planned stop (pre-stop) reads '8'
--
-- No view reads the clock: "executed today" ('9') is an extracted order
-- whose ZXRQ00 equals the server's date, which the reader binds, as it binds
-- the date of the "今日医嘱" filter. Numbers in texts lose trailing zeros
-- after the point, the same way on every back end.

-- Order browse: one row per drug line and one per non-drug order. For a
-- non-drug row YZID00 holds the order's YZMXID.
CREATE VIEW VW_BQ_YZLL00 AS
SELECT z.ZYID00, z.BQH000, z.YEXM00, CAST('0' AS VARCHAR(1)) AS LB0000, z.CLBZ00,
       COALESCE(z.DMBZ00, '0') AS DMBZ00, CAST(z.YPLBBH AS INTEGER) AS YZLB00,
       CASE WHEN z.YZZT00 = '2' AND z.TZRQ00 IS NOT NULL THEN '8' ELSE z.YZZT00 END AS YZZT00,
       z.YZID00, m.YZMXID, z.PXSJ00,
       SUBSTR(z.QYRQ00, 3, 6) || ' ' || SUBSTR(z.QYSJ00, 1, 5) AS QYSJ00,
       COALESCE(ys.ZWXM00, '') || '/' || COALESCE(z.LRRXM0, '')
           || CASE WHEN z.HDRXM0 IS NULL THEN '' ELSE '/' || z.HDRXM0 END AS QYYSHS,
       TRIM(COALESCE(z.YPYFMC, '')
           || CASE WHEN z.PCMC00 IS NULL THEN '' ELSE ' ' || z.PCMC00 END
           || CASE WHEN z.YPLBBH = '2' THEN ' 共' || z.TSTEXT || '剂'
                   WHEN z.CLBZ00 = '1' AND z.ZQS000 > 1 THEN ' ' || z.ZQSTEXT || '天'
                   ELSE '' END
           || CASE WHEN z.YYZF00 IS NULL THEN '' ELSE ' ' || z.YYZF00 END) AS YFNR00,
       CASE TRIM(COALESCE(m.YZCLLB, ''))
           WHEN '自备药' THEN '[备]' WHEN '嘱托' THEN '[嘱]' WHEN '出院带药' THEN '[出]'
           WHEN '基数药' THEN '[基]' WHEN '门诊带药' THEN '[门]' WHEN '领药' THEN '[领]'
           WHEN '应急领药' THEN '[急]' ELSE '' END
           || m.YPMC00
           || CASE WHEN m.YPGG00 IS NULL OR z.YPLBBH = '2' THEN '' ELSE '[' || m.YPGG00 || ']' END
           || CASE WHEN m.MCSL00 IS NULL OR m.MCSL00 = 0 THEN '' ELSE ' ' || m.MCTEXT || COALESCE(m.JLDW00, '') END
           || CASE WHEN m.XMYFMC IS NULL THEN '' ELSE ' ' || m.XMYFMC END
           || CASE WHEN m.PSID00 IS NULL THEN ''
                   ELSE ' (' || COALESCE(m.PSMC00, '皮试')
                        || CASE m.PSTGBZ WHEN '+' THEN ' +' WHEN '-' THEN ' -' ELSE '' END || ')' END AS YZXX00,
       CASE WHEN m.LYL000 IS NULL OR m.LYL000 = 0 THEN '' ELSE m.LYTEXT || COALESCE(m.ZYFYDW, '') END AS LYLXX0,
       CASE WHEN z.TZRQ00 IS NULL THEN NULL
            ELSE SUBSTR(z.TZRQ00, 3, 6) || ' ' || SUBSTR(COALESCE(z.TZSJ00, ''), 1, 5) END AS TYSJ00,
       CASE WHEN z.TZRQ00 IS NULL THEN NULL
            ELSE COALESCE(ty.ZWXM00, '') || CASE WHEN z.TZHDXM IS NULL THEN '' ELSE '/' || z.TZHDXM END END AS TYYSHS,
       z.BZ0000, z.QYRQ00, z.ZXRQ00, z.TQRQ00 AS TQSJ00,
       SUBSTR(z.LRRQ00, 3, 6) || ' ' || z.LRSJ00 AS LRSJ00,
       z.TZRQ00, z.LRRQ00
FROM (SELECT g.*,
             CASE WHEN CAST(g.ZQCYTS AS VARCHAR(40)) LIKE '%.%'
                  THEN RTRIM(RTRIM(CAST(g.ZQCYTS AS VARCHAR(40)), '0'), '.')
                  ELSE COALESCE(CAST(g.ZQCYTS AS VARCHAR(40)), '1') END AS TSTEXT,
             CASE WHEN CAST(g.ZQS000 AS VARCHAR(40)) LIKE '%.%'
                  THEN RTRIM(RTRIM(CAST(g.ZQS000 AS VARCHAR(40)), '0'), '.')
                  ELSE COALESCE(CAST(g.ZQS000 AS VARCHAR(40)), '') END AS ZQSTEXT
      FROM BQ_YPYZ00 g) z
JOIN (SELECT l.*,
             CASE WHEN CAST(l.MCSL00 AS VARCHAR(40)) LIKE '%.%'
                  THEN RTRIM(RTRIM(CAST(l.MCSL00 AS VARCHAR(40)), '0'), '.')
                  ELSE COALESCE(CAST(l.MCSL00 AS VARCHAR(40)), '') END AS MCTEXT,
             CASE WHEN CAST(l.LYL000 AS VARCHAR(40)) LIKE '%.%'
                  THEN RTRIM(RTRIM(CAST(l.LYL000 AS VARCHAR(40)), '0'), '.')
                  ELSE COALESCE(CAST(l.LYL000 AS VARCHAR(40)), '') END AS LYTEXT
      FROM BQ_YPYZMX l) m ON m.YZID00 = z.YZID00
LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = z.KZYS00
LEFT JOIN BM_YGBM00 ty ON ty.YGBH00 = z.TZYS00
UNION ALL
SELECT y.ZYID00, y.BQH000, y.YEXM00, CAST('1' AS VARCHAR(1)) AS LB0000, y.CLBZ00,
       CAST('0' AS VARCHAR(1)) AS DMBZ00, y.YZLB00,
       CASE WHEN y.YZZT00 = '2' AND y.TZRQ00 IS NOT NULL THEN '8' ELSE y.YZZT00 END AS YZZT00,
       y.YZMXID AS YZID00, y.YZMXID, y.PXSJ00,
       SUBSTR(y.QYRQ00, 3, 6) || ' ' || SUBSTR(y.QYSJ00, 1, 5) AS QYSJ00,
       COALESCE(ys.ZWXM00, '') || '/' || COALESCE(y.LRRXM0, '')
           || CASE WHEN y.HDRXM0 IS NULL THEN '' ELSE '/' || y.HDRXM0 END AS QYYSHS,
       TRIM(COALESCE(y.PCMC00, '')
           || CASE WHEN y.CLBZ00 = '1' AND y.TS0000 > 1 THEN ' ' || y.TSTEXT || COALESCE(y.TSDW00, '天') ELSE '' END)
           AS YFNR00,
       CASE TRIM(COALESCE(y.YZCLLB, ''))
           WHEN '自备' THEN '[备]' WHEN '自备药' THEN '[备]' WHEN '嘱托' THEN '[嘱]' WHEN '门诊处理' THEN '[门]'
           ELSE '' END
           || y.ZLXMJC
           || CASE WHEN y.MCSL00 IS NULL OR y.MCSL00 = 1 THEN '' ELSE ' ' || y.MCTEXT || COALESCE(y.DW0000, '') END
           AS YZXX00,
       '' AS LYLXX0,
       CASE WHEN y.TZRQ00 IS NULL THEN NULL
            ELSE SUBSTR(y.TZRQ00, 3, 6) || ' ' || SUBSTR(COALESCE(y.TZSJ00, ''), 1, 5) END AS TYSJ00,
       CASE WHEN y.TZRQ00 IS NULL THEN NULL
            ELSE COALESCE(ty.ZWXM00, '') || CASE WHEN y.TZHDXM IS NULL THEN '' ELSE '/' || y.TZHDXM END END AS TYYSHS,
       y.BZ0000, y.QYRQ00, y.ZXRQ00, y.TQRQ00 AS TQSJ00,
       SUBSTR(y.LRRQ00, 3, 6) || ' ' || y.LRSJ00 AS LRSJ00,
       y.TZRQ00, y.LRRQ00
FROM (SELECT n.*,
             CASE WHEN CAST(n.MCSL00 AS VARCHAR(40)) LIKE '%.%'
                  THEN RTRIM(RTRIM(CAST(n.MCSL00 AS VARCHAR(40)), '0'), '.')
                  ELSE COALESCE(CAST(n.MCSL00 AS VARCHAR(40)), '') END AS MCTEXT,
             CASE WHEN CAST(n.TS0000 AS VARCHAR(40)) LIKE '%.%'
                  THEN RTRIM(RTRIM(CAST(n.TS0000 AS VARCHAR(40)), '0'), '.')
                  ELSE COALESCE(CAST(n.TS0000 AS VARCHAR(40)), '') END AS TSTEXT
      FROM BQ_YJYZ00 n) y
LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = y.KZYS00
LEFT JOIN BM_YGBM00 ty ON ty.YGBH00 = y.TZYS00;

-- Order categories for the category filter: the drug categories, then the
-- treatment item categories in use as the categories of non-drug orders.
CREATE VIEW VW_BQ_YZLB00 AS
SELECT l.LBMC00, l.LBBH00, l.LB0000
FROM BQ_YZLB00 l
WHERE l.YXBZ00 = 'Y'
UNION ALL
SELECT c.LBMC00, c.LBBH00, CAST('1' AS VARCHAR(1)) AS LB0000
FROM BM_ZLXMLB c
WHERE c.YXBZ00 = 'Y';

-- Extra execution fees of orders with their charge item, cause and amount.
-- TZRQ00 is empty while the fee is in force.
CREATE VIEW VW_BQ_FJZXXM AS
SELECT f.ID0000, f.YZID00, f.ZYID00, f.SFXMID, s.XMMC00 AS SFXMMC, f.SFJE00, f.CS0000, f.ZCS000,
       ROUND(f.SFJE00 * f.ZCS000, 2) AS JE0000, f.CSLY00,
       CASE f.CSLY00 WHEN '0' THEN '用药附加费' WHEN '1' THEN '皮试附加费' WHEN '2' THEN '医技附加费'
            ELSE '其它附加费' END AS CSLYMC,
       f.BQSFBZ, f.ZDBZ00,
       f.LRRQ00 || ' ' || f.LRSJ00 AS LRSJ00,
       CASE WHEN f.TZRQ00 IS NULL THEN NULL ELSE f.TZRQ00 || ' ' || COALESCE(f.TZSJ00, '') END AS TZSJ00,
       f.TZRQ00
FROM BQ_FJZXXM f
LEFT JOIN BM_YYSFXM s ON s.SFXMID = f.SFXMID;

-- A drug order group for the edit panel, with the names of its doctor,
-- frequency, usage, disease and category.
CREATE VIEW VW_BQ_YPYZXG AS
SELECT z.YZID00, z.ZYID00, z.YEXM00, z.YZZT00, z.KZYS00, ys.ZWXM00 AS KZYSXM, z.PXSJ00, z.QYRQ00, z.QYSJ00,
       z.ZQS000, p.ZQDW00, p.ZQCD00, p.ZQCS00, z.JYCS00, z.ZQCYTS, z.PCID00,
       COALESCE(p.PCMC00, z.PCMC00) AS PCMC00, z.YFID00, COALESCE(f.YPYFMC, z.YPYFMC) AS YPYFMC, z.YYZF00,
       z.BZID00, d.BZMC00, z.BZ0000, z.CLBZ00, z.DMBZ00, z.YPLBBH, l.LBMC00
FROM BQ_YPYZ00 z
LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = z.KZYS00
LEFT JOIN BM_PC0000 p ON p.PCID00 = z.PCID00
LEFT JOIN BM_YPYF00 f ON f.YFID00 = z.YFID00
LEFT JOIN BM_DMZD00 d ON d.BZID00 = z.BZID00
LEFT JOIN BQ_YZLB00 l ON l.LB0000 = '0' AND l.LBBH00 = CAST(z.YPLBBH AS INTEGER);

-- The lines of a drug order for the edit panel. SFDZGG is the line's own
-- choice, DZGG00 the drug's (BM_YD0000.SFDZGG: '1' another strength
-- may be dispensed); Z2J000, QZFS00 and SFPSYY come from the drug.
CREATE VIEW VW_BQ_YZMXXG AS
SELECT m.YZID00, m.YZMXID, m.YPNM00, m.SFDZGG, d.SFDZGG AS DZGG00, m.YPMC00,
       COALESCE(m.YPGG00, d.YPGG00) AS YPGG00, m.PSID00, COALESCE(m.PSMC00, ps.PSMC00) AS PSMC00,
       m.MCSL00, m.JLDW00, m.LYL000, m.ZYFYDW, d.Z2J000, m.XMYFMC, m.TQFS00, m.YZCLLB, m.BZ0000,
       d.QZFS00, d.SFPSYY
FROM BQ_YPYZMX m
LEFT JOIN BM_YD0000 d ON d.YPNM00 = m.YPNM00
LEFT JOIN BM_PS0000 ps ON ps.PSID00 = m.PSID00;

-- A non-drug order for the edit panel.
CREATE VIEW VW_BQ_YJYZXG AS
SELECT y.YZMXID, y.ZYID00, y.YEXM00, y.YZZT00, y.ZLXMID, y.ZLXMJC, y.ZXKS00, y.KZYS00, ys.ZWXM00 AS KZYSXM,
       y.PXSJ00, y.PCID00, COALESCE(p.PCMC00, y.PCMC00) AS PCMC00, p.ZQDW00, y.MCSL00, y.DW0000, y.TS0000,
       y.TSDW00, y.QYRQ00, y.QYSJ00, y.CLBZ00, y.YZCLLB, y.TQFS00, y.BZ0000, y.YZLB00
FROM BQ_YJYZ00 y
LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = y.KZYS00
LEFT JOIN BM_PC0000 p ON p.PCID00 = y.PCID00;

-- Fee lines of drug orders: each line's price per ward dispensing unit
-- (retail price per stock unit × Z2J000 ÷ K2J000, to 4 places) and the
-- amount of its fetch quantity (to the cent).
CREATE VIEW VW_BQ_YPYZJE AS
SELECT m.YZID00, m.YZMXID, z.ZYID00, z.YZZT00, z.CLBZ00, CAST(z.YPLBBH AS INTEGER) AS LBBH00, l.LBMC00,
       p.ZQCS00, m.YPNM00, m.YPMC00, ROUND(d.LSJ000 * d.Z2J000 / d.K2J000, 4) AS YPDJ00, m.MCSL00,
       COALESCE(p.PCMC00, z.PCMC00) AS PCMC00, m.LYL000,
       ROUND(ROUND(d.LSJ000 * d.Z2J000 / d.K2J000, 4) * COALESCE(m.LYL000, 0), 2) AS JE0000,
       z.LRRQ00 || ' ' || z.LRSJ00 AS LRSJ00,
       CASE WHEN z.TZRQ00 IS NULL THEN NULL ELSE z.TZRQ00 || ' ' || COALESCE(z.TZSJ00, '') END AS TZSJ00
FROM BQ_YPYZMX m
JOIN BQ_YPYZ00 z ON z.YZID00 = m.YZID00
LEFT JOIN BM_YD0000 d ON d.YPNM00 = m.YPNM00
LEFT JOIN BM_PC0000 p ON p.PCID00 = z.PCID00
LEFT JOIN BQ_YZLB00 l ON l.LB0000 = '0' AND l.LBBH00 = CAST(z.YPLBBH AS INTEGER);

-- Fee lines of non-drug orders: one per charge item of the order, the
-- items priced for it (BQ_YJYZJJ) or, while none is priced, those its
-- treatment item carries by rule (XT_ZLSFGX) at their standard price.
-- ZSL000 = quantity per time × the item's multiple × times per cycle of
-- the frequency × the days of a short-term order.
CREATE VIEW VW_BQ_YJYZJE AS
SELECT y.YZMXID, y.ZYID00, y.YZZT00, y.CLBZ00, y.YZLB00 AS LBBH00, c.LBMC00, y.ZLXMID, p.ZQCS00,
       j.SFXMID, s.XMMC00, j.JJJE00 AS SFJE00, y.MCSL00, COALESCE(p.PCMC00, y.PCMC00) AS PCMC00,
       COALESCE(y.MCSL00, 1) * COALESCE(j.SFCS00, 1) * COALESCE(p.ZQCS00, 1)
           * CASE WHEN y.CLBZ00 = '1' AND y.TS0000 > 1 THEN y.TS0000 ELSE 1 END AS ZSL000,
       ROUND(j.JJJE00 * COALESCE(y.MCSL00, 1) * COALESCE(j.SFCS00, 1) * COALESCE(p.ZQCS00, 1)
           * CASE WHEN y.CLBZ00 = '1' AND y.TS0000 > 1 THEN y.TS0000 ELSE 1 END, 2) AS JE0000,
       y.LRRQ00 || ' ' || y.LRSJ00 AS LRSJ00,
       CASE WHEN y.TZRQ00 IS NULL THEN NULL ELSE y.TZRQ00 || ' ' || COALESCE(y.TZSJ00, '') END AS TZSJ00,
       j.FJFYBZ, j.BQSFBZ
FROM BQ_YJYZ00 y
JOIN BQ_YJYZJJ j ON j.YZMXID = y.YZMXID
LEFT JOIN BM_YYSFXM s ON s.SFXMID = j.SFXMID
LEFT JOIN BM_PC0000 p ON p.PCID00 = y.PCID00
LEFT JOIN BM_ZLXMLB c ON c.LBBH00 = y.YZLB00
UNION ALL
SELECT y.YZMXID, y.ZYID00, y.YZZT00, y.CLBZ00, y.YZLB00 AS LBBH00, c.LBMC00, y.ZLXMID, p.ZQCS00,
       g.SFXMID, s.XMMC00, s.SFJE00, y.MCSL00, COALESCE(p.PCMC00, y.PCMC00) AS PCMC00,
       COALESCE(y.MCSL00, 1) * COALESCE(g.SFCS00, 1) * COALESCE(p.ZQCS00, 1)
           * CASE WHEN y.CLBZ00 = '1' AND y.TS0000 > 1 THEN y.TS0000 ELSE 1 END AS ZSL000,
       ROUND(s.SFJE00 * COALESCE(y.MCSL00, 1) * COALESCE(g.SFCS00, 1) * COALESCE(p.ZQCS00, 1)
           * CASE WHEN y.CLBZ00 = '1' AND y.TS0000 > 1 THEN y.TS0000 ELSE 1 END, 2) AS JE0000,
       y.LRRQ00 || ' ' || y.LRSJ00 AS LRSJ00,
       CASE WHEN y.TZRQ00 IS NULL THEN NULL ELSE y.TZRQ00 || ' ' || COALESCE(y.TZSJ00, '') END AS TZSJ00,
       g.FJFYBZ, g.BQSFBZ
FROM BQ_YJYZ00 y
JOIN XT_ZLSFGX g ON g.ZLXMID = y.ZLXMID
JOIN BM_YYSFXM s ON s.SFXMID = g.SFXMID
LEFT JOIN BM_PC0000 p ON p.PCID00 = y.PCID00
LEFT JOIN BM_ZLXMLB c ON c.LBBH00 = y.YZLB00
WHERE NOT EXISTS (SELECT 1 FROM BQ_YJYZJJ x WHERE x.YZMXID = y.YZMXID);
