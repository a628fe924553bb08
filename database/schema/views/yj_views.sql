-- The medical-technology documents as the executing side lists them, with
-- the ordering department's name.
CREATE VIEW VW_YJ_YW0000 AS
SELECT b.XMZT00, b.YJFZH0, b.MZZYBZ, b.ZYHGHH, b.BRXM00, b.ZLXMJC, b.SL0000, b.ZXSL00, b.ZJE000, b.ZDMC00,
       b.BZ0000, k.BMMC00 AS KDKSMC, b.LRXM00, b.KDRQ00, b.KDSJ00, b.KDYSXM, b.YJDJH0, b.CXDJH0, b.ZLXMID,
       b.YZCFID, b.DCBZ00, b.BRID00, b.YEXM00, b.XB0000, b.CSRQ00, b.YJKSBH, b.JZBZ00, b.BWMC00, b.YJLRBZ,
       b.KDBQ00, b.KDKSBH, b.ZYGHID, b.SFDJH0, b.FBZXBZ, b.JGBGBZ
FROM YJ_YW0000 b
LEFT JOIN BM_BMBM00 k ON k.BMBH00 = b.KDKSBH;

-- The executed (and reported) documents, for the result report.
CREATE VIEW VW_YJ_YW0000_YZX AS
SELECT b.YJFZH0, b.ZYHGHH, b.BRXM00, b.ZLXMJC, b.ZDMC00, b.BZ0000, k.BMMC00 AS KDKSMC, b.LRXM00, b.KDRQ00,
       b.KDSJ00, b.KDYSXM, b.YJDJH0, b.BRID00, b.YEXM00, b.XB0000, b.CSRQ00, b.YJKSBH, b.JZBZ00, b.BWMC00,
       b.MZZYBZ, b.XMZT00, b.JGBGBZ, b.KDBQ00, b.CXDJH0, b.ZLXMID, b.KDKSBH
FROM YJ_YW0000 b
LEFT JOIN BM_BMBM00 k ON k.BMBH00 = b.KDKSBH
WHERE b.XMZT00 IN ('3', '4');

-- Item routing: the department (JSXMKS) that carries out an item asked for
-- by a requesting department (SQXMKS).
CREATE VIEW VW_XT_XMFWFX AS
SELECT r.ZLXMID, r.SQXMKS, r.JSXMKS
FROM XT_XMFWFX r;

-- The diseases for the diagnosis look-ups.
CREATE VIEW VW_XT_ICD900 AS
SELECT d.JBMC00, d.ICD900, d.PYSM00, d.WBSM00
FROM XT_ICD900 d;
