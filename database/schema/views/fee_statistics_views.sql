-- What the fee statistics read besides their run tables.

-- The fee lines of a stay, each with its charge item (the detail behind a
-- statistics cell); KDBQ00 the ordering ward.
CREATE VIEW VW_ZY_BRFYMX AS
SELECT m.MXID00, m.ZYID00, m.XMBH00 AS SFXMID, m.DJH000, m.XMMC00, m.XMGG00, m.XMDW00, m.XMSL00, m.XMDJ00,
       m.HJJE00, m.CZRQ00, m.CZSJ00, m.KDBQ00, m.ZXKS00, m.CXBZ00
FROM ZY_FYMX00 m;

-- The invoice items that number the ward income's columns (SFXMnn), in
-- code order.
CREATE VIEW VW_BQ_FPXM00 AS
SELECT FPXMID, BH0000, XMMC00
FROM BM_FPXM00
WHERE BH0000 IS NOT NULL;

-- Accounting items of the first level and of the second level (the items a
-- charge item names), by their codes.
CREATE VIEW VW_BM_YJHSXM AS
SELECT YJHSBH, HSXMMC FROM BM_HSXMLB;

CREATE VIEW VW_BM_EJHSXM AS
SELECT XLH000 AS EJHSBH, XMMC00 AS HSXMMC, YJHSBH, ID0000 FROM BM_PARAMS;

-- Ward names.
CREATE VIEW VW_ZY_BQMC00 AS
SELECT BMBH00, BMMC00, BH0000, BMXZ00
FROM BM_BMBM00
WHERE BMXZ00 = '9';

-- The staff who may operate the billing, with their departments.
CREATE VIEW VW_SF_YGBM00 AS
SELECT y.YGBH00, y.XKH000, y.ZWXM00, y.PYSM00, y.WBSM00, y.BMBH00, b.BMMC00
FROM BM_YGBM00 y
LEFT JOIN BM_BMBM00 b ON b.BMBH00 = y.BMBH00
WHERE COALESCE(y.CZBZ00, '1') <> '0';
