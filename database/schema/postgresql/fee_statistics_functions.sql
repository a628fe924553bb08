-- The names of a stay's diagnoses of one category ('3' the discharge
-- diagnoses), in the order they were entered, joined by commas; NULL when
-- it has none. The same logic is registered for SQLite from C++.
CREATE OR REPLACE FUNCTION SF_ZY_BRJBMC_BRID00(p_zyid NUMERIC, p_zdlb VARCHAR) RETURNS VARCHAR AS '
SELECT string_agg(ZDMC00, '','' ORDER BY ID0000)
FROM BQ_BRZDXX
WHERE ZYID00 = p_zyid AND ZDLB00 = p_zdlb AND ZDMC00 IS NOT NULL
' LANGUAGE sql STABLE;
