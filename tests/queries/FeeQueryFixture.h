/*
 * Shared setup for the fee and order query tests. seedFeeWard writes one fixed data set and
 * commits it once at its end. FeeQueryTest then seeds that data, grants the nurse every action in
 * feeQueryActions, and builds a new main window so those rights are in force. It also sets the
 * ward, user and patient globals. Its two helpers find an open query screen among the main
 * window's children and read one grid column as trimmed text. The order in SetUp matters: the data
 * and the rights come before showMain, and the globals are set after it.
 */
#pragma once
// A small ward for the fee and order queries, on the duty screens' hospital
// (wards 201 and 202, nurse 7 of ward 201 logged in): patients in every
// account state, a patient admitted three times, fee bills over three days
// with a reversal, a drug order of three lines beside a non-drug order of
// the same number, an extraction with its requisition lines, an extraction
// batch under confirmation, and medical-technology records.
#include "queries/QueryFixture.h"

#include "processing/ProcessingScreens.h"
#include "queries/QueryScreenKit.h"

namespace querytest {

// Built once as a function-local static and returned by reference. SetUp grants all eight of these
// actions to the nurse.
inline const QStringList &feeQueryActions()
{
    static const QStringList a = {QStringLiteral("BQ_Q_BRZHCX"),   QStringLiteral("BQ_Q_BRFYLSCX"),
                                  QStringLiteral("BQ_Q_BRFYCX"),   QStringLiteral("BQ_Q_BRFYXXCX"),
                                  QStringLiteral("BQ_Q_CYBRFYLSCX"), QStringLiteral("BQ_Q_YZZXCX"),
                                  QStringLiteral("BQ_Q_YJYZZXCX"), QStringLiteral("BQ_Q_TQYCJLCX")};
    return a;
}

// Stays: 1001 张三 bed 01 (alarm), 1002 李四 bed 02 (frozen), 1003 王五 bed
// 03 (stopped), 1004 赵六 bed 04 (available equals alarm), 1005 孙七 of
// ward 202 bed 01; admission number Z006 stayed three times on ward 201:
// 1006 and 1026 discharged, 1016 in bed 06 now.
inline void seedFeeWard(db::Connection &c)
{
    using db::execSql;
    // Account categories 2 and 3, which the ZY_BRZHXX rows below refer to.
    execSql(c, QStringLiteral("INSERT INTO BM_BRJFLB (JFLBID, JFLBMC, SFMZ00, SYBZ00, SFYX00) VALUES "
                              "(2, '住院预交金', 'N', 1, 'Y'), (3, '代办账户', 'N', 2, 'Y')"));
    // Fee items 5001 and 5002 map to invoice items 1 and 2 through ZYFPID.
    execSql(c, QStringLiteral("INSERT INTO BM_FPXM00 (FPXMID, XMMC00) VALUES (1, '西药费'), (2, '治疗费')"));
    execSql(c, QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, ZYFPID) VALUES (5001, '青霉素', 1), "
                              "(5002, '注射费', 2)"));
    // Stays 1006, 1016 and 1026 share BRID00 506 and ZYH000 Z006. 1006 and 1026 have BRZT00 '3'
    // and a CYRQ00, while 1016 has neither.
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, CSRQ00, BRZT00, DQBQ00, RYCWH0, "
                   "RYRQ00, CYRQ00) VALUES "
                   "(1001, 501, 'Z001', '张三', '男', '19600101', '20', 201, '01', '20261201', NULL), "
                   "(1002, 502, 'Z002', '李四', '女', '19700202', '20', 201, '02', '20261202', NULL), "
                   "(1003, 503, 'Z003', '王五', '男', '19800303', '20', 201, '03', '20261203', NULL), "
                   "(1004, 504, 'Z004', '赵六', '女', '19900404', '20', 201, '04', '20261204', NULL), "
                   "(1005, 505, 'Z005', '孙七', '男', '19500505', '20', 202, '01', '20261205', NULL), "
                   "(1006, 506, 'Z006', '周八', '男', '19550606', '3', 201, '05', '20260901', '20260910'), "
                   "(1016, 506, 'Z006', '周八', '男', '19550606', '20', 201, '06', '20261206', NULL), "
                   "(1026, 506, 'Z006', '周八', '男', '19550606', '3', 201, '07', '20261001', '20261015')"));
    execSql(c, QStringLiteral("INSERT INTO BQ_BRLDXX (BQH000, ZYID00, CH0000, QSRQ00) VALUES (201, 1001, '01', '20261201'), "
                              "(201, 1006, '05', '20260901'), (201, 1016, '06', '20261206'), (201, 1026, '07', '20261001'), "
                              "(202, 1005, '01', '20261205')"));
    // Stay 1001 has accounts in both categories. Stay 1004 has ZYE000, YKZYE0 and BJJE00 all at
    // 300. Patient 506's account belongs to stay 1016 only.
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0, YXQFJE, TYJE00, BJJE00, SFDJ00) VALUES "
                   "(501, 2, 1001, 120, 100, 0, 0, 200, '0'), (501, 3, 1001, 0, 0, 0, 0, 0, '0'), "
                   "(502, 2, 1002, 50, 50, 0, 0, 200, '1'), (503, 2, 1003, 10, 10, 0, 0, 500, '2'), "
                   "(504, 2, 1004, 300, 300, 0, 0, 300, '0'), (505, 2, 1005, 0, 0, 0, 0, 100, '0'), "
                   "(506, 2, 1016, 1000, 1000, 0, 5, 100, '0')"));
    // Stay 1001 pays 1000 and then -200. The third payment belongs to stay 900, which is not among
    // the seeded stays.
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_BRJFB0 (JFID00, BRID00, ZYID00, JFLBID, JFJE00, ZFFSMC, JFRQ00, JFSJ00, CZYXM0, "
                   "JFBZ00, JZDH00) VALUES (1, 501, 1001, 2, 1000, '现金', '20261201', '09:10:00', '收费员', '0', 0), "
                   "(2, 501, 1001, 2, -200, '现金', '20261202', '10:20:30', '收费员', '1', 0), "
                   "(3, 501, 900, 2, 500, '现金', '20250101', '08:00:00', '收费员', '0', 77)"));
    // Bills: 9001 and 9002 of stay 1001; 9003 reverses 9001.
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRID00, HJJE00, CZRQ00, CZSJ00, CZY000, CXDJH0) VALUES "
                   "(9001, 1001, 501, 15.83, '20261201', '10:00:01', 7, NULL), "
                   "(9002, 1001, 501, 12.8, '20261202', '08:00:00', 7, NULL), "
                   "(9003, 1001, 501, -12.5, '20261204', '11:00:00', 8, 9001)"));
    // Each bill total is the sum of its lines: 9001 has 12.5 + 3.33 = 15.83, and 9002 has 12.5 +
    // 0.1 + 0.2 = 12.8. Bill 9003's single line of -2 × 6.25 = -12.5 mirrors 9001's 青霉素 line.
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_FYMX00 (MXID00, DJH000, ZYID00, XMBH00, XMMC00, XMDW00, XMDJ00, XMSL00, HJJE00, ZFJE00, "
                   "GFJE00, JZJE00, JMJE00, CXBZ00, CZRQ00, CZSJ00, CZY000) VALUES "
                   "(1, 9001, 1001, 5001, '青霉素', '支', 6.25, 2, 12.5, 12.5, 0, 12.5, 0, '+', '20261201', '10:00:01', 7), "
                   "(2, 9001, 1001, 5002, '注射费', '次', 3.33, 1, 3.33, 3.33, 0, 3.33, 0, 'Z', '20261201', '10:00:01', 7), "
                   "(3, 9002, 1001, 5001, '青霉素', '支', 6.25, 2, 12.5, 12.5, 0, 12.5, 0, 'Z', '20261202', '08:00:00', 7), "
                   "(4, 9002, 1001, 5001, '青霉素', '支', 0.1, 1, 0.1, 0.1, 0, 0.1, 0, 'Z', '20261203', '08:00:00', 7), "
                   "(5, 9002, 1001, 5001, '青霉素', '支', 0.2, 1, 0.2, 0.2, 0, 0.2, 0, 'Z', '20261203', '08:00:00', 7), "
                   "(6, 9003, 1001, 5001, '青霉素', '支', 6.25, -2, -12.5, -12.5, 0, -12.5, 0, '-', '20261204', '11:00:00', 8)"));
    // Orders of stay 1001: drug order 7001 (three lines, 08:00), the non-drug
    // order 7001 (09:00), drug order 7002 (one line, 10:00), herbal 7003.
    execSql(c, QStringLiteral(
                   "INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, CLBZ00, YZZT00, PXSJ00, KZYS00, LRRXM0, LRRQ00, "
                   "LRSJ00, QYRQ00, QYSJ00, ZQCYTS, PCMC00, YPYFMC, TQRQ00, TQSJ00) VALUES "
                   "(7001, 1001, 201, '0', '0', '2', '08:00:00', 21, '王护士', '20261201', '07:50:00', '20261201', "
                   "'08:00:00', 1, 'bid', '口服', '20261202', '08:00:00'), "
                   "(7002, 1001, 201, '0', '1', '2', '10:00:00', 21, '王护士', '20261201', '09:50:00', '20261201', "
                   "'10:00:00', 1, 'st', '静滴', '20261201', '10:00:00'), "
                   "(7003, 1001, 201, '2', '1', '2', '11:00:00', 22, '王护士', '20261201', '10:50:00', '20261201', "
                   "'11:00:00', 3, 'bid', '煎服', '20261201', '11:00:00')"));
    execSql(c, QStringLiteral(
                   "INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, YPGG00, MCSL00, JLDW00) VALUES "
                   "(7101, 7001, 1, '青霉素', '80万', 1, '支'), (7102, 7001, 2, '维生素C', '0.1g', 2, '片'), "
                   "(7103, 7001, 3, '葡萄糖', '250ml', 1, '瓶'), (7201, 7002, 4, '生理盐水', '100ml', 1, '瓶'), "
                   "(7301, 7003, 5, '当归', NULL, 10, 'g')"));
    // The non-drug order 7001 shares its number with drug order 7001, so anything joining by that
    // number has to keep the two tables apart. 7004 is a second non-drug order.
    execSql(c, QStringLiteral(
                   "INSERT INTO BQ_YJYZ00 (YZMXID, ZYID00, BQH000, CLBZ00, YZZT00, PXSJ00, ZLXMID, ZLXMJC, DW0000, "
                   "KZYS00, LRRXM0, LRRQ00, LRSJ00, QYRQ00, QYSJ00, TS0000, TSDW00, TQRQ00, TQSJ00, ZXRQ00) VALUES "
                   "(7001, 1001, 201, '1', '2', '09:00:00', 8001, '血常规', '次', 21, '王护士', '20261201', '08:50:00', "
                   "'20261201', '09:00:00', 3, '天', '20261203', '09:00:00', '20261203'), "
                   "(7004, 1001, 201, '1', '2', '09:30:00', 8002, '换药', '次', 21, '王护士', '20261201', '09:20:00', "
                   "'20261201', '09:30:00', 1, '天', '20261201', '09:30:00', '20261201')"));
    // The extraction of drug order 7001 (document 555) and its requisition
    // line, since reversed: the line '+' and its return line '-'.
    execSql(c, QStringLiteral("INSERT INTO BQ_YZZXJL (ID0000, ZYID00, YZID00, TQDJH0, QSRQ00, QSSJ00, JSRQ00, JSSJ00, "
                              "CS0000, ZT0000, ZXRQ00, ZXSJ00, ZXCZY0) VALUES (1, 1001, 7001, 555, '20261201', "
                              "'08:00:00', '20261202', '08:00:00', 2, '1', '20261201', '12:00:00', 8)"));
    execSql(c, QStringLiteral(
                   "INSERT INTO YF_YZYPSQ (YPQLPC, TQDJH0, ZYID00, YZID00, YZMXID, BQBMBH, YFBMBH, YPDLBH, YPNM00, YPMC00, "
                   "YPGG00, YPZSL0, QLDW00, LSDJ00, CXBZ00, CXPCID, QLZT00, SRRQ00, SRSJ00, CZY000) VALUES "
                   "(1, 555, 1001, 7001, 7101, 201, 202, '0', 1, '青霉素', '80万', 2, '支', 6.25, '+', NULL, '1', "
                   "'20261201', '10:00:00', 7), "
                   "(2, 555, 1001, 7001, 7101, 201, 202, '0', 1, '青霉素', '80万', -2, '支', 6.25, '-', 1, '0', "
                   "'20261204', '10:59:00', 8)"));
    // Medical-technology records of the non-drug order 7001: an inpatient
    // one charged on bill 9002 and an outpatient one.
    execSql(c, QStringLiteral(
                   "INSERT INTO YJ_YW0000 (YJDJH0, MZZYBZ, XMZT00, YJKSBH, ZLXMID, ZLXMJC, SL0000, DW0000, ZJE000, "
                   "SFDJH0, KDRQ00, KDSJ00, LRXM00, YZCFID, CXDJH0) VALUES "
                   "(6001, '1', '2', 101, 8001, '血常规', 1, '次', 12.8, 9002, '20261202', '08:00:00', '王护士', 7001, 0), "
                   "(6002, '0', '2', 101, 8001, '血常规', 1, '次', 12.8, 0, '20261202', '08:00:00', '王护士', 7001, 0)"));
    // A single commit for the whole data set, so none of it is visible before this point.
    c.commit();
}

// Extends the query-screen fixture with the fee data set, the fee query rights, and helpers to
// find a screen and read its grid.
class FeeQueryTest : public QueryScreenTest {
protected:
    void SetUp() override
    {
        QueryScreenTest::SetUp();
        if (IsSkipped())
            return;
        seedFeeWard(conn());
        // The rights are written before the main window is built in the next steps.
        userWithRights(kNurse, QStringLiteral("78"), feeQueryActions());
        ward::RegisterProcessingScreens();
        registered << QStringLiteral("TfrmBQ_YZDY");
        // The rights are read when the main window is shown.
        main.reset();
        // The new main window starts as nurse kNurse, now holding the eight fee query rights.
        showMain(QString::number(kNurse));
        // Ward 201 with both patient globals cleared, so the screens open with no patient chosen.
        ward::CurrentWardId = QString::number(kWard);
        ward::CurrentWardName = QStringLiteral("内科病区");
        ward::CurrentUserName = QStringLiteral("王护士");
        ward::CurrentPatientZYID.clear();
        ward::CurrentPatientZYH.clear();
        // Drops messages raised during setup, so checks see only those of the test.
        clearMessages();
    }
    // The screen of class T among the main window's children, or null.
    template <class T>
    T *childScreen() const
    {
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<T *>(w))
                return s;
        return nullptr;
    }
    // The field's value from every row, in row order, formatted by gridText and trimmed.
    QStringList column(const ward::WardQueryGrid &q, const QString &field) const
    {
        QStringList out;
        for (int r = 0; r < q.rowCount(); ++r)
            out << ward::gridText(q.value(r, field)).trimmed();
        return out;
    }
};

} // namespace querytest
