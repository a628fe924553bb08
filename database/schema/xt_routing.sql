-- Where treatment items are carried out. XT_XMFWFX routes an item asked
-- for by a department (SQXMKS) to the department that carries it out for
-- it (JSXMKS); XT_KSZXXM lists the departments that carry out an item at
-- all (ZXKSBH). An item whose BM_ZLZD00.DLBQZX is 'Y' is always carried out
-- by the patient's own department and needs neither.
CREATE TABLE XT_XMFWFX (
    ZLXMID NUMERIC(12) NOT NULL,
    SQXMKS NUMERIC(10) NOT NULL,
    JSXMKS NUMERIC(10) NOT NULL,
    PRIMARY KEY (ZLXMID, SQXMKS, JSXMKS)
);

CREATE TABLE XT_KSZXXM (
    ZLXMID NUMERIC(12) NOT NULL,
    ZXKSBH NUMERIC(10) NOT NULL,
    PRIMARY KEY (ZLXMID, ZXKSBH)
);
