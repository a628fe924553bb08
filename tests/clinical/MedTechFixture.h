/*
 * Seeds one small hospital for the medical-technology tests and reads single rows of it back.
 * seedHospital inserts, in one pass, the departments and ward links, staff, patients, stays and
 * accounts, cards, items, posted bills, and two batches of YJ_YW0000 documents with their sub-item
 * and report rows, then commits once. Tests call it on an empty connection before anything reads.
 * one, docState and account each run a query through testsupport::rows and return its first row as
 * "|"-joined text, or an empty string when nothing matches. The constants repeat keys of the
 * seeded rows, so they must stay equal to the numbers in the inserts.
 */
#pragma once
// A small hospital for the medical-technology tests.
//
// Ward 201 serves department 101 (内科) and 102 (心电图室); ward 301 serves
// 311 (外科); 501 (放射科) is a department of kind '5'. Staff: nurse 7
// (badge HS007), retired nurse 8 (HS008).
//
// Patients: stay 1 (100001, patient 101) lies on ward 301 with 500.00 on his
// deposit; stay 2 (100002, patient 102) on ward 201 with 1000.00. Outpatients:
// 201 (record 200201) holds a valid card and 200.00 on his card account; 202
// (200202) holds none.
//
// Items: 701 心电图 (charge item 9001 at 30.00), 702 血常规 (9002 at 20.00)
// with sub-items 7021 白细胞 and 7022 红细胞, 703 换药 (9003 at 15.00, asked
// by 311 it is carried out by 102), 704 青霉素皮试 (drug 801).
//
// Documents the executing side (ward 201) works on, ordered by ward 301:
//   1001 100001 心电图 x3 '1' priced, not charged, executed by 101
//   1002 100001 血常规 x1 '2' charged (bill 5001), two sub-items, needs a report
//   1003 100001 换药 x2 '0' no executing department: routed to 102
//   1004 100002 心电图 ordered by ward 201 itself (never listed there)
//   1005 200201 (card) 心电图 outpatient '1' not paid
//   1006 200202 (no card) 心电图 outpatient '2' paid at the desk
//   1007 100001 心电图 '2' reversed by 1008 (a reversing row)
//   1009 100001 心电图 executed by 501, not the ward's
//   1010 100001 心电图 x3 '2' charged (bill 5003), 1 executed
//   1011 100001 青霉素皮试 '3' executed skin test, needs a report
// Documents ward 201 ordered (department 101) for 100002, the cancelling side:
//   2001 '0'; 2002 '1' and 2003 '2' charged in group 5; 2004 '3' charged on
//   bill 5002 (50.00); 2005 '6'; 2006 '7'; 2007 '2' without a bill; 2008 '5';
//   2009 '3' executed by 501; 2010 '0' quantity 0.
// Every document is dated 20260105.
#include "database/Query.h"
#include "support/QueryText.h"

#include <QStringList>

namespace medtechtest {

// These must equal the seeded keys: ward 201 executes and ward 301 orders, and staff 7 has CZBZ00
// '1' while staff 8 has '0'.
constexpr int kWard = 201, kOtherWard = 301, kNurse = 7, kRetiredNurse = 8;
// Same yyyyMMdd text as KDRQ00 and CZRQ00 in every insert below, so one day's filter takes in all
// seeded documents and bills.
inline const QString kDay = QStringLiteral("20260105");

inline void seedHospital(db::Connection &c)
{
    using db::execSql;
    // The two wards carry BMXZ00 '9' and the clinical departments '0'; 501 alone has '5'.
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00) VALUES "
                              "(201, '内科病区', '9', 1), (301, '外科病区', '9', 1), (101, '内科', '0', 1), "
                              "(102, '心电图室', '0', 1), (311, '外科', '0', 1), (501, '放射科', '5', 1)"));
    // Ward 201 is linked to departments 101 and 102, and ward 301 to 311 only.
    execSql(c, QStringLiteral("INSERT INTO BM_BQKS00 (BQH000, KSH000) VALUES (201, 101), (201, 102), (301, 311)"));
    execSql(c, QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, BMBH00) VALUES "
                              "(7, 'HS007', '王护士', '1', 201), (8, 'HS008', '李护士', '0', 201)"));
    execSql(c, QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, CSRQ00, MRN000) VALUES "
                              "(101, '张一', '男', '19700101', '100001'), (102, '李二', '女', '19800202', '100002'), "
                              "(201, '门诊甲', '男', '19900303', '200201'), (202, '门诊乙', '女', '19910404', '200202')"));
    // DQBQ00 puts stay 1 on ward 301 and stay 2 on ward 201. Tests that move a patient change this
    // column.
    execSql(c, QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, CSRQ00, BRZT00, DQBQ00, "
                              "DQKS00, RYCWH0, RYRQ00, FBBH00) VALUES "
                              "(1, 101, '100001', '张一', '男', '19700101', '20', 301, 311, '11', '20260101', '1'), "
                              "(2, 102, '100002', '李二', '女', '19800202', '20', 201, 101, '02', '20260101', '1')"));
    // The stays hold JFLBID 2 accounts, and outpatient 201 holds kind 1 with no stay. So patient
    // 201's card money is read as account(c, 201, 1). ZYE000 and YKZYE0 start equal on every row.
    execSql(c, QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0) VALUES "
                              "(101, 2, 1, 500, 500), (102, 2, 2, 1000, 1000), (201, 1, NULL, 200, 200)"));
    // C201 has ZT0000 '1' and C202 '3'; per the header, only C201 counts as a valid card.
    execSql(c, QStringLiteral("INSERT INTO IC_YHXX00 (ICKH00, ICKNBH, BRID00, ZT0000) VALUES ('C201', 'C201', 201, '1'), "
                              "('C202', 'C202', 202, '3')"));
    execSql(c, QStringLiteral("INSERT INTO IC_KLDM00 (KLDH00, KLMC00, KLLB00, KHQZBH, SYBZ00) VALUES "
                              "('MZK', '门诊卡', '0', NULL, 1)"));
    // Prices 30, 20 and 15 are what the document totals below multiply out from.
    execSql(c, QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, SFJE00, DW0000) VALUES "
                              "(9001, '心电图检查', 30, '次'), (9002, '血常规', 20, '次'), (9003, '换药', 15, '次')"));
    execSql(c, QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC) VALUES (701, '701', '心电图'), "
                              "(702, '702', '血常规'), (7021, '7021', '白细胞'), (7022, '7022', '红细胞'), "
                              "(703, '703', '换药'), (704, '704', '青霉素皮试')"));
    // Items 701 to 703 each map to one charge item with SFCS00 1. Item 704 has no charge item and
    // reaches drug 801 through YPNM00 on document 1011.
    execSql(c, QStringLiteral("INSERT INTO XT_ZLSFGX (GXID00, ZLXMID, SFXMID, SFCS00) VALUES (1, 701, 9001, 1), "
                              "(2, 702, 9002, 1), (3, 703, 9003, 1)"));
    // This route is what sends document 1003, which has YJKSBH 0, to department 102.
    execSql(c, QStringLiteral("INSERT INTO XT_XMFWFX (ZLXMID, SQXMKS, JSXMKS) VALUES (703, 311, 102)"));
    execSql(c, QStringLiteral("INSERT INTO BM_YD0000 (YPNM00, YPMC00, YPGG00, YZYYP0, LBBH00, K2J000, Z2J000, M2J000) "
                              "VALUES (801, '青霉素钠', '80万U', 801, '0', 1, 1, 1)"));

    // Bills already posted: 5001 (1002, 20.00), 5002 (2004, 50.00), 5003 (1010, 90.00).
    execSql(c, QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRID00, ZYH000, XM0000, HJJE00, CZRQ00) VALUES "
                              "(5001, 1, 101, '100001', '张一', 20, '20260105'), (5002, 2, 102, '100002', '李二', 50, "
                              "'20260105'), (5003, 1, 101, '100001', '张一', 90, '20260105')"));
    execSql(c, QStringLiteral("INSERT INTO ZY_FYMX00 (MXID00, DJH000, ZYID00, XMBH00, XMMC00, XMDJ00, XMSL00, HJJE00, "
                              "CXBZ00, CZRQ00) VALUES (90001, 5001, 1, 9002, '血常规', 20, 1, 20, 'Z', '20260105'), "
                              "(90002, 5002, 2, 9001, '心电图检查', 25, 2, 50, 'Z', '20260105'), "
                              "(90003, 5003, 1, 9001, '心电图检查', 30, 3, 90, 'Z', '20260105')"));

    // Both batches append their tuples to this prefix, so every tuple must keep these 28 columns
    // in this order.
    const QString cols = QStringLiteral(
        "INSERT INTO YJ_YW0000 (YJDJH0, YJFZH0, ZYGHID, BRID00, ZYHGHH, MZZYBZ, XMZT00, KDBQ00, KDKSBH, YJKSBH, "
        "CXDJH0, ZLXMID, ZLXMJC, SL0000, ZXSL00, ZJE000, SFDJH0, KDRQ00, KDSJ00, KDYSXM, LRXM00, BRXM00, XB0000, "
        "CSRQ00, FBZXBZ, JGBGBZ, YPNM00, DCBZ00) VALUES ");
    // ZJE000 is price × SL0000: 1001 is 30 × 3 = 90 and 1003 is 15 × 2 = 30. 1008 points back to
    // 1007 through CXDJH0 with -1 and -30. The outpatient rows carry ZYGHID 0, KDBQ00 0 and MZZYBZ
    // '0'. 1010 and 1011 set ZXSL00 1, and 1011 also carries YPNM00 801 and DCBZ00 '2'.
    execSql(c, cols + QStringLiteral(
                          "(1001, 0, 1, 101, '100001', '1', '1', 301, 311, 101, 0, 701, '心电图', 3, NULL, 90, 0, "
                          "'20260105', '09:00:00', '赵医生', '外科护士', '张一', '男', '19700101', 'Y', 'N', 0, NULL), "
                          "(1002, 0, 1, 101, '100001', '1', '2', 301, 311, 102, 0, 702, '血常规', 1, NULL, 20, 5001, "
                          "'20260105', '09:05:00', '赵医生', '外科护士', '张一', '男', '19700101', 'Y', 'Y', 0, NULL), "
                          "(1003, 0, 1, 101, '100001', '1', '0', 301, 311, 0, 0, 703, '换药', 2, NULL, 30, 0, "
                          "'20260105', '09:10:00', '赵医生', '外科护士', '张一', '男', '19700101', 'Y', 'N', 0, NULL), "
                          "(1004, 0, 2, 102, '100002', '1', '1', 201, 101, 102, 0, 701, '心电图', 1, NULL, 30, 0, "
                          "'20260105', '09:15:00', '钱医生', '王护士', '李二', '女', '19800202', 'Y', 'N', 0, NULL), "
                          "(1005, 0, 0, 201, '200201', '0', '1', 0, 311, 101, 0, 701, '心电图', 1, NULL, 30, 0, "
                          "'20260105', '10:00:00', '孙医生', '门诊', '门诊甲', '男', '19900303', 'Y', 'N', 0, NULL), "
                          "(1006, 0, 0, 202, '200202', '0', '2', 0, 311, 101, 0, 701, '心电图', 1, NULL, 30, 8001, "
                          "'20260105', '10:05:00', '孙医生', '门诊', '门诊乙', '女', '19910404', 'Y', 'N', 0, NULL), "
                          "(1007, 0, 1, 101, '100001', '1', '2', 301, 311, 101, 0, 701, '心电图', 1, NULL, 30, 5009, "
                          "'20260105', '10:10:00', '赵医生', '外科护士', '张一', '男', '19700101', 'Y', 'N', 0, NULL), "
                          "(1008, 0, 1, 101, '100001', '1', '2', 301, 311, 101, 1007, 701, '心电图', -1, NULL, -30, 0, "
                          "'20260105', '10:11:00', '赵医生', '外科护士', '张一', '男', '19700101', 'Y', 'N', 0, NULL), "
                          "(1009, 0, 1, 101, '100001', '1', '1', 301, 311, 501, 0, 701, '心电图', 1, NULL, 30, 0, "
                          "'20260105', '10:15:00', '赵医生', '外科护士', '张一', '男', '19700101', 'Y', 'N', 0, NULL), "
                          "(1010, 0, 1, 101, '100001', '1', '2', 301, 311, 101, 0, 701, '心电图', 3, 1, 90, 5003, "
                          "'20260105', '10:20:00', '赵医生', '外科护士', '张一', '男', '19700101', 'Y', 'N', 0, NULL), "
                          "(1011, 0, 1, 101, '100001', '1', '3', 301, 311, 101, 0, 704, '青霉素皮试', 1, 1, 5, 0, "
                          "'20260105', '10:25:00', '赵医生', '外科护士', '张一', '男', '19700101', 'Y', 'Y', 801, '2')"));
    // All ten are stay 2's, ordered by ward 201 from department 101. YJFZH0 5 groups 2002 with
    // 2003. 2004's 50 matches bill 5002's total, and 2010 has both SL0000 and ZJE000 at 0.
    execSql(c, cols + QStringLiteral(
                          "(2001, 0, 2, 102, '100002', '1', '0', 201, 101, 102, 0, 701, '心电图', 1, NULL, 30, 0, "
                          "'20260105', '11:00:00', '钱医生', '王护士', '李二', '女', '19800202', 'Y', 'N', 0, NULL), "
                          "(2002, 5, 2, 102, '100002', '1', '1', 201, 101, 102, 0, 702, '血常规', 1, NULL, 20, 0, "
                          "'20260105', '11:05:00', '钱医生', '王护士', '李二', '女', '19800202', 'Y', 'N', 0, NULL), "
                          "(2003, 5, 2, 102, '100002', '1', '2', 201, 101, 102, 0, 703, '换药', 1, NULL, 15, 5010, "
                          "'20260105', '11:05:00', '钱医生', '王护士', '李二', '女', '19800202', 'Y', 'N', 0, NULL), "
                          "(2004, 0, 2, 102, '100002', '1', '3', 201, 101, 102, 0, 701, '心电图', 2, 2, 50, 5002, "
                          "'20260105', '11:10:00', '钱医生', '王护士', '李二', '女', '19800202', 'Y', 'N', 0, NULL), "
                          "(2005, 0, 2, 102, '100002', '1', '6', 201, 101, 102, 0, 701, '心电图', 1, NULL, 30, 0, "
                          "'20260105', '11:15:00', '钱医生', '王护士', '李二', '女', '19800202', 'Y', 'N', 0, NULL), "
                          "(2006, 0, 2, 102, '100002', '1', '7', 201, 101, 102, 0, 701, '心电图', 1, NULL, 30, 0, "
                          "'20260105', '11:20:00', '钱医生', '王护士', '李二', '女', '19800202', 'Y', 'N', 0, NULL), "
                          "(2007, 0, 2, 102, '100002', '1', '2', 201, 101, 102, 0, 701, '心电图', 1, NULL, 30, 0, "
                          "'20260105', '11:25:00', '钱医生', '王护士', '李二', '女', '19800202', 'Y', 'N', 0, NULL), "
                          "(2008, 0, 2, 102, '100002', '1', '5', 201, 101, 102, 0, 701, '心电图', 1, NULL, 30, 0, "
                          "'20260105', '11:30:00', '钱医生', '王护士', '李二', '女', '19800202', 'Y', 'N', 0, NULL), "
                          "(2009, 0, 2, 102, '100002', '1', '3', 201, 101, 501, 0, 701, '心电图', 1, 1, 30, 5011, "
                          "'20260105', '11:35:00', '钱医生', '王护士', '李二', '女', '19800202', 'Y', 'N', 0, NULL), "
                          "(2010, 0, 2, 102, '100002', '1', '0', 201, 101, 102, 0, 701, '心电图', 0, NULL, 0, 0, "
                          "'20260105', '11:40:00', '钱医生', '王护士', '李二', '女', '19800202', 'Y', 'N', 0, NULL)"));
    // Document 1002 gets two sub-item rows and two matching report rows. Document 1001 gets one
    // sub-item row for its own item, with no unit or reference range, and no report row.
    execSql(c, QStringLiteral("INSERT INTO YJ_YWMX00 (ID0000, YJDJH0, ZLXMID, XMMC00, JGDW00, CKZ000) VALUES "
                              "(1, 1002, 7021, '白细胞', '10^9/L', '4-10'), (2, 1002, 7022, '红细胞', '10^12/L', '4-5.5'), "
                              "(3, 1001, 701, '心电图', NULL, NULL)"));
    execSql(c, QStringLiteral("INSERT INTO YJ_YWBGMX (ID0000, YJDJH0, BGXMID, XMMC00, JGDW00, CKZ000) VALUES "
                              "(1, 1002, 7021, '白细胞', '10^9/L', '4-10'), (2, 1002, 7022, '红细胞', '10^12/L', '4-5.5')"));
    // Item 7021 has three result templates; the third has YXBZ00 'N'.
    execSql(c, QStringLiteral("INSERT INTO XT_ZLXMJG (ID0000, ZLXMID, JGMS00, YXBZ00) VALUES (1, 7021, '正常范围', 'Y'), "
                              "(2, 7021, '偏高', 'Y'), (3, 7021, '停用模板', 'N')"));
    execSql(c, QStringLiteral("INSERT INTO XT_ICD900 (ICD900, JBMC00, PYSM00, WBSM00) VALUES "
                              "('J18.900', '肺炎', 'FY', 'EO'), ('I10.x00', '高血压', 'GXY', 'YIW')"));
    // One commit after every insert makes all seeded rows visible together.
    c.commit();
}

using testsupport::rows;

// Returns the first row only; any later rows are dropped, and no row gives an empty QString.
inline QString one(db::Connection &c, const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
{
    const QStringList r = rows(c, sql, binds);
    return r.isEmpty() ? QString() : r.first();
}

// A document's state, executed quantity and bill: "3|2|5003".
inline QString docState(db::Connection &c, int doc)
{
    // COALESCE turns a NULL ZXSL00 or SFDJH0 into 0, so document 1001 reads "1|0|0".
    return one(c, QStringLiteral("SELECT XMZT00, COALESCE(ZXSL00, 0), COALESCE(SFDJH0, 0) FROM YJ_YW0000 WHERE YJDJH0 = :d"),
               {{QStringLiteral("d"), doc}});
}

inline QString account(db::Connection &c, int patient, int kind)
{
    // Reads balance and YKZYE0 for one patient and account kind. Patient 202 has no account, so
    // any kind gives an empty string.
    return one(c, QStringLiteral("SELECT ZYE000, YKZYE0 FROM ZY_BRZHXX WHERE BRID00 = :b AND JFLBID = :k"),
               {{QStringLiteral("b"), patient}, {QStringLiteral("k"), kind}});
}

} // namespace medtechtest
