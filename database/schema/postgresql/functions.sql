-- Functions called inside the hospital's SQL. The same logic is registered
-- for SQLite from C++ (SqlFunctions.cpp); a test runs both.

-- Age text of a birth date 'YYYYMMDD': whole years, under a year whole
-- months, under a month days; NULL for a missing date and for any text whose
-- first eight characters are not the digits of a calendar day (a leading
-- blank, 30 February, month 13, the year 0000): birth dates come unchecked
-- from the admissions office, and an error here would fail every list that
-- shows an age. The day is built only once it is known to exist.
CREATE OR REPLACE FUNCTION SF_BQ_CSRQTONL(p_csrq VARCHAR) RETURNS VARCHAR AS '
SELECT CASE
    WHEN b IS NULL OR b > current_date THEN NULL
    WHEN date_part(''year'', age(current_date, b)) >= 1 THEN CAST(date_part(''year'', age(current_date, b)) AS INTEGER) || ''岁''
    WHEN date_part(''month'', age(current_date, b)) >= 1 THEN CAST(date_part(''month'', age(current_date, b)) AS INTEGER) || ''月''
    ELSE CAST(current_date - b AS INTEGER) || ''天''
END
FROM (SELECT CASE WHEN y >= 1 AND m BETWEEN 1 AND 12 AND d BETWEEN 1 AND CASE
                  WHEN m = 2 THEN CASE WHEN y % 4 = 0 AND (y % 100 <> 0 OR y % 400 = 0) THEN 29 ELSE 28 END
                  WHEN m IN (4, 6, 9, 11) THEN 30
                  ELSE 31 END
             THEN make_date(y, m, d) END AS b
      FROM (SELECT CAST(substr(p_csrq, 1, 4) AS INTEGER) AS y, CAST(substr(p_csrq, 5, 2) AS INTEGER) AS m,
                   CAST(substr(p_csrq, 7, 2) AS INTEGER) AS d
            WHERE p_csrq ~ ''^[0-9]{8}'') t) d
' LANGUAGE sql STABLE;

-- The order of two dates 'YYYYMMDD': -1 when the first is earlier, 0 when
-- they are the same day, 1 when it is later; NULL when either is missing.
CREATE OR REPLACE FUNCTION SF_BQ_COMPARE(p_first VARCHAR, p_second VARCHAR) RETURNS INTEGER AS '
SELECT CASE
    WHEN p_first IS NULL OR p_second IS NULL THEN NULL
    WHEN substr(p_first, 1, 8) < substr(p_second, 1, 8) THEN -1
    WHEN substr(p_first, 1, 8) > substr(p_second, 1, 8) THEN 1
    ELSE 0
END
' LANGUAGE sql IMMUTABLE;

-- Whole years of a birth date 'YYYYMMDD' today, as a text; NULL for a
-- missing or future date and for any text that is not a calendar day, read
-- as SF_BQ_CSRQTONL reads it.
CREATE OR REPLACE FUNCTION SF_BQ_CSRQTONL_YEAR(p_csrq VARCHAR) RETURNS VARCHAR AS '
SELECT CASE
    WHEN b IS NULL OR b > current_date THEN NULL
    ELSE CAST(CAST(date_part(''year'', age(current_date, b)) AS INTEGER) AS VARCHAR)
END
FROM (SELECT CASE WHEN y >= 1 AND m BETWEEN 1 AND 12 AND d BETWEEN 1 AND CASE
                  WHEN m = 2 THEN CASE WHEN y % 4 = 0 AND (y % 100 <> 0 OR y % 400 = 0) THEN 29 ELSE 28 END
                  WHEN m IN (4, 6, 9, 11) THEN 30
                  ELSE 31 END
             THEN make_date(y, m, d) END AS b
      FROM (SELECT CAST(substr(p_csrq, 1, 4) AS INTEGER) AS y, CAST(substr(p_csrq, 5, 2) AS INTEGER) AS m,
                   CAST(substr(p_csrq, 7, 2) AS INTEGER) AS d
            WHERE p_csrq ~ ''^[0-9]{8}'') t) d
' LANGUAGE sql STABLE;

-- The number of this database session (the server process serving it), so
-- that results kept per session are told apart.
CREATE OR REPLACE FUNCTION SF_BQ_SESSIONID() RETURNS BIGINT AS '
SELECT CAST(pg_backend_pid() AS BIGINT)
' LANGUAGE sql STABLE;
