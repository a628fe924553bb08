-- The medical-technology documents not yet executed, as the pricing lists
-- them, with the ordering department's name.
CREATE VIEW VW_YJ_YW0000_WZX AS
SELECT b.YJFZH0, b.ZYHGHH, b.BRXM00, b.ZLXMJC, b.SL0000, b.ZJE000, b.ZDMC00, b.BZ0000, k.BMMC00 AS KDKSMC,
       b.LRXM00, b.KDRQ00, b.KDSJ00, b.KDYSXM, b.YJDJH0, b.BRID00, b.YEXM00, b.XB0000, b.CSRQ00, b.YJKSBH,
       b.JZBZ00, b.BWMC00, b.MZZYBZ, b.XMZT00, b.KDBQ00, b.CXDJH0, b.ZLXMID, b.KDKSBH, b.YJLRBZ, b.ZYGHID
FROM YJ_YW0000 b
LEFT JOIN BM_BMBM00 k ON k.BMBH00 = b.KDKSBH
WHERE b.XMZT00 IN ('0', '1', '2', '5');
