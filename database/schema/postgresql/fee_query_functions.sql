-- What the patient's account of the default account category (BM_BRJFLB
-- SYBZ00 1, in use) may still spend: the balance after reservations plus
-- the arrears allowed. Mode 0 is the only mode; NULL for another mode or a
-- patient without such an account. SQLite: SqlFunctions.cpp.
CREATE OR REPLACE FUNCTION SF_BQ_KYJE00(p_mode NUMERIC, p_brid NUMERIC) RETURNS NUMERIC AS '
SELECT z.YKZYE0 + z.YXQFJE FROM ZY_BRZHXX z JOIN BM_BRJFLB l ON l.JFLBID = z.JFLBID
WHERE p_mode = 0 AND z.BRID00 = p_brid AND l.SYBZ00 = 1 AND l.SFYX00 = ''Y''
ORDER BY z.JFLBID LIMIT 1
' LANGUAGE sql STABLE;
