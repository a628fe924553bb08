-- The age functions of PostgreSQL answer NULL for a birth date that is no
-- calendar day instead of failing the statement, and the report role can no
-- longer cancel or end a session: both files of postgresql/ run again on
-- every upgrade, so a database made before needs nothing else for them.
--
-- A pricing line entered by hand (MXID00 -1) for a charge item with a
-- standard price took that unit price as its estimate, and executing the
-- item charges the estimate as the line's amount. The lines that nothing
-- has charged yet (their item requested or priced, on no charge bill, no
-- reversal) are estimated again as the pricing screen estimates them:
-- standard price x quantity x charge count (none: once), to the cent, half
-- away from zero. Each value is taken as a whole number of its places
-- (price and quantity 4, count 2) before it is multiplied, so that SQLite's
-- binary numbers give the cents of the exact decimals, as PostgreSQL's do;
-- a line whose amount would reach a hundred million is left as it is. Only
-- a line whose estimate is still the unit price (to the cent) is touched:
-- one estimated whole after the mend keeps its amount, even where the
-- item's price has changed since.
UPDATE YJ_YWJJ00 SET JJJE00 = (
    SELECT CASE WHEN s.SFJE00 * COALESCE(YJ_YWJJ00.SL0000, 1) * COALESCE(YJ_YWJJ00.SFCS00, 1) < 0 THEN -1 ELSE 1 END
           * ((ABS(CAST(ROUND(s.SFJE00 * 10000) AS BIGINT))
               * ABS(CAST(ROUND(COALESCE(YJ_YWJJ00.SL0000, 1) * 10000) AS BIGINT))
               * ABS(CAST(ROUND(COALESCE(YJ_YWJJ00.SFCS00, 1) * 100) AS BIGINT)) + 50000000) / 100000000) / 100.0
    FROM BM_YYSFXM s WHERE s.SFXMID = YJ_YWJJ00.SFXMID)
WHERE MXID00 = -1 AND COALESCE(CXBZ00, 'Z') = 'Z'
  AND EXISTS (SELECT 1 FROM BM_YYSFXM s WHERE s.SFXMID = YJ_YWJJ00.SFXMID AND COALESCE(s.SFJE00, 0) <> 0
              AND ABS(COALESCE(YJ_YWJJ00.JJJE00, 0) - s.SFJE00) < 0.00501
              AND ABS(s.SFJE00 * COALESCE(YJ_YWJJ00.SL0000, 1)) < 100000000
              AND ABS(s.SFJE00 * COALESCE(YJ_YWJJ00.SL0000, 1) * COALESCE(YJ_YWJJ00.SFCS00, 1)) < 100000000)
  AND EXISTS (SELECT 1 FROM YJ_YW0000 b WHERE b.YJDJH0 = YJ_YWJJ00.YJDJH0 AND b.XMZT00 IN ('0', '1')
              AND COALESCE(b.SFDJH0, 0) = 0 AND COALESCE(b.CXDJH0, 0) = 0);
