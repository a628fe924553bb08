-- Order drugs in use, one row each, under the name and initials of their
-- lowest-numbered strength: what the contraindication groups are kept on.
CREATE VIEW VW_BQ_YZYYP0 AS
SELECT d.YZYYP0, d.YPMC00, d.PYSM00, d.WBSM00
FROM BM_YD0000 d
WHERE d.YXBZ00 = 'Y'
  AND d.YPNM00 = (SELECT MIN(x.YPNM00) FROM BM_YD0000 x WHERE x.YZYYP0 = d.YZYYP0 AND x.YXBZ00 = 'Y');
