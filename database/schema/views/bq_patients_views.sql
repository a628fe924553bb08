-- In-hospital patients (state beginning with '2': in the ward, in surgery,
-- on leave) with their deposit account. YKZYE0 is the available amount,
-- QFJE00 the amount in arrears (0 when the balance is not negative).
CREATE VIEW VW_BQ_BRZYXX AS
SELECT b.ZYID00, b.BRID00, b.DQBQ00, b.RYCWH0, b.XM0000, b.XB0000, b.ZYH000,
       b.RYRQ00, b.DQKS00, COALESCE(b.YBZXLB, '0') AS YBZXLB, b.YBBRLB,
       l.BRLBJC, l.YBMC00, f.FBMC00, b.FBBH00, b.CSRQ00, b.BRZT00,
       COALESCE(z.YKZYE0, 0) AS YKZYE0, COALESCE(z.BJJE00, 0) AS BJJE00,
       CASE WHEN COALESCE(z.ZYE000, 0) < 0 THEN 0 - z.ZYE000 ELSE 0 END AS QFJE00
FROM ZY_BRXXB0 b
LEFT JOIN ZY_BRZHXX z ON z.BRID00 = b.BRID00 AND z.JFLBID = 2
LEFT JOIN IC_YBBRLB l ON l.YBLB00 = COALESCE(b.YBZXLB, '0')
LEFT JOIN BM_BRFBB0 f ON f.FBBH00 = b.FBBH00
WHERE SUBSTR(b.BRZT00, 1, 1) = '2';

-- Every stay with its deposit account (patient fee queries).
CREATE VIEW VW_BQ_BRZHXX AS
SELECT b.ZYID00, b.BRID00, b.DQBQ00, b.BRZT00, b.RYCWH0, b.XM0000, b.XB0000,
       b.ZYH000, b.RYRQ00, COALESCE(z.TYJE00, 0) AS TYJE00,
       COALESCE(z.ZYE000, 0) AS ZYE000, COALESCE(z.YKZYE0, 0) AS YKZYE0
FROM ZY_BRXXB0 b
LEFT JOIN ZY_BRZHXX z ON z.BRID00 = b.BRID00 AND z.JFLBID = 2;

-- Deposits and refunds (negative) of a stay on the deposit account.
CREATE VIEW VW_BQ_BRYJJE AS
SELECT j.ZYID00, j.BRID00, j.JFJE00, j.JFRQ00, j.JFSJ00
FROM ZY_BRJFB0 j
WHERE j.JFLBID = 2 AND j.ZYID00 IS NOT NULL;
