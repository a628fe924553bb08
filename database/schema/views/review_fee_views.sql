-- Views of the ward order check and of the order fee dialog's charge-item
-- look-up. Kept in a file that sorts after order_views.sql: the check list
-- reads the order browse view.

-- The ward order check: the order browse rows with the review mark of the
-- order's own row ('Y' reviewed, 'N' or never marked: not), the usage kind
-- of a drug order (YFLBID of its usage, empty without one) and the name of
-- its frequency.
CREATE VIEW VW_BQ_YZCD00 AS
SELECT v.*,
       COALESCE(CASE WHEN v.LB0000 = '0' THEN z.SFCDBZ ELSE y.SFCDBZ END, 'N') AS SFCDBZ,
       f.YFLBID,
       COALESCE(z.PCMC00, y.PCMC00) AS PCMC00
FROM VW_BQ_YZLL00 v
LEFT JOIN BQ_YPYZ00 z ON v.LB0000 = '0' AND z.YZID00 = v.YZID00
LEFT JOIN BQ_YJYZ00 y ON v.LB0000 = '1' AND y.YZMXID = v.YZID00
LEFT JOIN BM_YPYF00 f ON f.YFID00 = z.YFID00;

-- Charge items a nurse may add to an order as an extra fee: the items (not
-- the categories) of the charge dictionary that are in force.
CREATE VIEW VW_BQ_FJSFXM AS
SELECT s.SFXMID, s.XMMC00, s.BH0000, s.PYSM00, s.WBSM00, s.SFJE00
FROM BM_YYSFXM s
WHERE s.FLAG00 = '1' AND s.TZRQ00 IS NULL;
