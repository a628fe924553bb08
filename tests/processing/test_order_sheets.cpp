// The order sheets on the sheet model: a patient's sheet and the block
// sheets of the valid and the changed oral orders, laid out from hand-made
// grid copies; then the loads and the screens on a small ward.
#include "app/ShellFixture.h"
#include "patients/PatientFixture.h"

#include "app/Globals.h"
#include "app/UnitBQ_YZPublic.h"
#include "components/SheetView.h"
#include "processing/OrderSheetLayout.h"
#include "processing/OrderSheetScreen.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_DyBgkfypyz.h"
#include "processing/UnitBQ_YZDY.h"
#include "processing/UnitBQ_Yxyzqqdy.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// A browse grid copy: 15 columns of the browse widths, rows of (term,
// start, doctor, content, stop time, stopper) and a height.
OrderGridCopy gridOf(const QList<std::tuple<QString, QString, QString, QString, QString, QString, int>> &rows)
{
    OrderGridCopy g;
    g.widths = {18, 77, 125, 300, 50, 58, 58, 80, 85, 60, 95, 40, 40, 40, 40};
    for (const auto &[term, start, doctor, content, stop, stopper, height] : rows) {
        OrderGridCopy::Row r;
        r.cells = QStringList(15, QString());
        r.cells[0] = term;
        r.cells[1] = start;
        r.cells[2] = doctor;
        r.cells[3] = content;
        r.cells[4] = QStringLiteral("2盒");
        r.cells[7] = stop;
        r.cells[8] = stopper;
        r.height = height;
        g.rows << r;
    }
    return g;
}

TEST(OrderSheetLayout, PatientSheetCopiesTheGridAsShownSlashIncluded)
{
    t_BRXXRecord p;
    p.RYCWH0 = QStringLiteral("12");
    p.XM0000 = QStringLiteral("张三");
    p.XB0000 = QStringLiteral("男");
    p.ZYH000 = QStringLiteral("Z100");
    p.RYRQ00 = QStringLiteral("20240501");
    const OrderGridCopy g = gridOf({{"长", "240501 08:00", "赵医生/", "阿莫西林[0.25g] 0.5g\n口服 tid", "", "", 31},
                                    {"短", "240502 09:00", "/", "血常规", "240502 10:00", "赵医生/王护士", 17}});
    SheetDocument s;
    BuildPatientOrderSheet(s, p, g, QStringLiteral("演示医院"));

    EXPECT_EQ(s.maxCol(), 7);
    EXPECT_EQ(s.maxRow(), 5);
    EXPECT_EQ(s.text(1, 1), QStringLiteral("12床病人医嘱"));
    EXPECT_EQ(s.text(2, 1), QStringLiteral("住院号:Z100  姓名:张三  性别:男  入院日期:20240501"));
    EXPECT_EQ(s.text(3, 4), QStringLiteral("医嘱内容"));
    EXPECT_EQ(s.text(3, 6), QStringLiteral("停用时间"));
    EXPECT_EQ(s.text(4, 4), QStringLiteral("阿莫西林[0.25g] 0.5g\n口服 tid"));
    EXPECT_EQ(s.text(4, 5), QStringLiteral("2盒"));
    // This sheet prints a lone "/" as the grid shows it.
    EXPECT_EQ(s.text(5, 3), QStringLiteral("/"));
    EXPECT_EQ(s.text(5, 6), QStringLiteral("240502 10:00"));
    EXPECT_EQ(s.text(5, 7), QStringLiteral("赵医生/王护士"));
    EXPECT_EQ(s.rowHeight(4), 31 * 20);
    EXPECT_EQ(s.rowHeight(5), 17 * 20);
    EXPECT_EQ(s.columnWidth(4), 300 * 15);
    // The grid's width, or wider where the sheet's font needs it for a text.
    EXPECT_GE(s.columnWidth(6), 80 * 15);
    EXPECT_EQ(s.print.header, QStringLiteral("演示医院"));
    EXPECT_EQ(s.print.area, (SheetRange{1, 1, 5, 7}));
    EXPECT_EQ(s.format(5, 4).horizontal, HAlign::Left);
    EXPECT_EQ(s.format(5, 4).vertical, VAlign::Center);
}

// The order's own lines, one sheet row each: the group marked as on the
// order screens, the usage behind the first line, each line's quantity
// beside it, the order's other cells on its first row only.
TEST(OrderSheetLayout, PatientSheetPrintsOneRowPerOrderLine)
{
    t_BRXXRecord p;
    p.RYCWH0 = QStringLiteral("12");
    OrderGridCopy g = gridOf({{"长", "2024.05.01 08:00", "赵医生/王护士/", "(grid text)", "", "", 31},
                              {"短", "2024.05.02 09:00", "赵医生/", "(grid text)", "2024.05.02 10:00", "赵医生/王护士", 17}});
    g.lineHeight = 14;
    g.rows[0].lines = {QStringLiteral("氯化钠注射液[0.9% 100ml] 100ml"), QStringLiteral("注射用头孢呋辛钠[0.75g] 1.5g"),
                       QStringLiteral("维生素C注射液[0.5g:2ml] 1g")};
    g.rows[0].quantities = {QStringLiteral("1瓶"), QStringLiteral("2支"), QStringLiteral("2支")};
    g.rows[0].usage = QStringLiteral("静脉滴注 BID");
    g.rows[1].lines = {QStringLiteral("阿莫西林胶囊[0.25g*24粒] 0.5g")};
    g.rows[1].quantities = {QStringLiteral("1盒")};
    g.rows[1].usage = QStringLiteral("口服 TID");
    SheetDocument s;
    BuildPatientOrderSheet(s, p, g, QString());

    EXPECT_EQ(s.maxRow(), 3 + 4);
    const QStringList expected[] = {
        {"长", "2024.05.01 08:00", "赵医生/王护士/", "氯化钠注射液[0.9% 100ml] 100ml ┓ 静脉滴注 BID", "1瓶", "", ""},
        {"", "", "", "注射用头孢呋辛钠[0.75g] 1.5g ┃", "2支", "", ""},
        {"", "", "", "维生素C注射液[0.5g:2ml] 1g ┛", "2支", "", ""},
        {"短", "2024.05.02 09:00", "赵医生/", "阿莫西林胶囊[0.25g*24粒] 0.5g 口服 TID", "1盒", "2024.05.02 10:00",
         "赵医生/王护士"},
    };
    for (int r = 0; r < 4; ++r) {
        QStringList row;
        for (int c = 1; c <= 7; ++c)
            row << s.text(r + 4, c);
        EXPECT_EQ(row, expected[r]) << r;
        // One text line of the grid each.
        EXPECT_EQ(s.rowHeight(r + 4), (14 + 3) * 20) << r;
    }
    // No column is narrower than the grid's.
    EXPECT_GE(s.columnWidth(2), 77 * 15);
    EXPECT_GE(s.columnWidth(4), 300 * 15);
}

TEST(OrderSheetLayout, TwoValidOrderBlocksFollowEachOtherWithTheFirstBlocksFormats)
{
    SheetDocument s;
    StartOrderBlockSheet(s, OrderBlockSheet::ValidOrders, QStringLiteral("演示医院"));
    OrderBlock first{QStringLiteral("01床病人当前有效医嘱"), QStringLiteral("住院号:Z1  姓名:甲  性别:男"),
                     gridOf({{"长", "240501 08:00", "/", "一级护理", "", "", 17},
                             {"长", "240501 08:00", "赵/王", "阿莫西林\n口服", "", "", 31}}),
                     {}};
    OrderBlock second{QStringLiteral("02床病人当前有效医嘱"), QStringLiteral("住院号:Z2  姓名:乙  性别:女"),
                      gridOf({{"短", "240502 09:00", "赵/", "血常规", "", "", 17}}), {}};
    int next = AppendOrderBlock(s, OrderBlockSheet::ValidOrders, 0, first);
    EXPECT_EQ(next, 5);
    next = AppendOrderBlock(s, OrderBlockSheet::ValidOrders, next, second);
    EXPECT_EQ(next, 9);
    FinishOrderBlockSheet(s, OrderBlockSheet::ValidOrders, next);

    struct Row {
        int row;
        const char *col1;
        const char *col4;
    };
    for (const Row &r : {Row{1, "01床病人当前有效医嘱", ""}, Row{2, "住院号:Z1  姓名:甲  性别:男", ""},
                         Row{3, "", "医嘱内容"}, Row{4, "长", "一级护理"}, Row{5, "长", "阿莫西林\n口服"},
                         Row{6, "02床病人当前有效医嘱", ""}, Row{7, "住院号:Z2  姓名:乙  性别:女", ""},
                         Row{8, "", "医嘱内容"}, Row{9, "短", "血常规"}}) {
        EXPECT_EQ(s.text(r.row, 1), QString::fromUtf8(r.col1)) << r.row;
        EXPECT_EQ(s.text(r.row, 4), QString::fromUtf8(r.col4)) << r.row;
    }
    // A lone "/" is an empty cell on the block sheets.
    EXPECT_EQ(s.text(4, 3), QString());
    EXPECT_EQ(s.text(9, 3), QStringLiteral("赵/"));
    // Order rows: grid height × 15 × 1.5; the second block's head rows
    // take the first block's heights and formats.
    EXPECT_EQ(s.rowHeight(4), int(17 * 15 * 1.5));
    EXPECT_EQ(s.rowHeight(5), int(31 * 15 * 1.5));
    EXPECT_EQ(s.rowHeight(6), s.rowHeight(1));
    EXPECT_EQ(s.rowHeight(7), s.rowHeight(2));
    EXPECT_EQ(s.rowHeight(8), s.rowHeight(3));
    for (int head : {1, 2, 6, 7})
        EXPECT_EQ(s.mergeAt(head, 3), (SheetRange{head, 1, head, 4})) << head;
    EXPECT_TRUE(s.mergeAt(8, 1).isEmpty());
    EXPECT_TRUE(s.format(6, 1).font.bold);
    EXPECT_FALSE(s.format(7, 1).font.bold);
    EXPECT_EQ(s.format(6, 1).horizontal, HAlign::Center);
    EXPECT_EQ(s.format(9, 4).horizontal, HAlign::Left);
    EXPECT_EQ(s.columnWidth(4), 300 * 15);
    EXPECT_EQ(s.print.area, (SheetRange{1, 1, 9, 4}));
    EXPECT_EQ(s.print.header, QStringLiteral("演示医院"));
}

TEST(OrderSheetLayout, ChangedOralBlockHasTheStatusColumnAndItsOwnRowHeights)
{
    SheetDocument s;
    StartOrderBlockSheet(s, OrderBlockSheet::ChangedOral, QString());
    t_GroupXXRecord running, stopped;
    running.CLBZ00 = QStringLiteral("0");
    running.YZZT00 = OrderExtracted;
    stopped.CLBZ00 = QStringLiteral("0");
    stopped.YZZT00 = OrderStopped;
    stopped.TYSJ00 = QStringLiteral("240506 10:00");
    OrderBlock b{QStringLiteral("01床病人05月06日变更的口服医嘱"), QStringLiteral("住院号:Z1  姓名:甲  性别:男"),
                 gridOf({{"长", "240506 08:00", "/", "维生素C", "", "", 17},
                         {"长", "240501 08:00", "/", "阿司匹林", "240506 10:00", "/", 17}}),
                 {running, stopped}};
    const int last = AppendOrderBlock(s, OrderBlockSheet::ChangedOral, 0, b);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(s.maxCol(), 5);
    EXPECT_EQ(s.text(3, 3), QStringLiteral("起用时间"));
    EXPECT_EQ(s.text(3, 5), QStringLiteral("停用时间"));
    EXPECT_EQ(s.text(4, 1), QStringLiteral("新"));
    EXPECT_EQ(s.text(5, 1), QStringLiteral("停"));
    EXPECT_EQ(s.text(5, 2), QStringLiteral("长"));
    EXPECT_EQ(s.text(5, 4), QStringLiteral("阿司匹林"));
    EXPECT_EQ(s.text(5, 5), QStringLiteral("240506 10:00"));
    EXPECT_EQ(s.rowHeight(4), int(17 * 15 * 1.2));
    EXPECT_EQ(s.columnWidth(4), 300 * 16);
    EXPECT_EQ(s.columnWidth(1), 18 * 16);
}

TEST(OrderSheetLayout, StatusOfAChangedOrder)
{
    struct Case {
        const char *term;
        int state;
        const char *stop;
        const char *status;
    };
    const Case cases[] = {
        {"1", OrderChecked, "", "新"},             // every short-term order is new
        {"1", OrderStopped, "240506 10:00", "新"},
        {"0", OrderExtracted, "", "新"},
        {"0", OrderNew, "", "新"},
        {"0", OrderPaused, "", "停"},              // paused
        {"0", OrderStopped, "240506 10:00", "停"}, // stopped
        {"0", OrderStoppedToo, "240507 08:00", "停"},
        {"0", OrderExtracted, "  ", "新"},         // a blank stop time is none
    };
    for (const Case &c : cases) {
        t_GroupXXRecord r;
        r.CLBZ00 = QLatin1String(c.term);
        r.YZZT00 = c.state;
        r.TYSJ00 = QLatin1String(c.stop);
        EXPECT_EQ(ChangedOrderStatus(r), QString::fromUtf8(c.status)) << c.term << " " << c.state << " " << c.stop;
    }
}

TEST(OrderSheetLayout, DayOfAChangedOrderBlock)
{
    EXPECT_EQ(ChangedOrderDay(QString(), QStringLiteral("240506")), QStringLiteral("05月06日"));
    EXPECT_EQ(ChangedOrderDay(QStringLiteral("240507 10:00"), QStringLiteral("240501")), QStringLiteral("05月07日"));
    EXPECT_EQ(ChangedOrderDay(QStringLiteral("   "), QStringLiteral("241231")), QStringLiteral("12月31日"));
}

// ---- On a small ward --------------------------------------------------------------------

// Ward 201 with the patients of the patient fixture. Stay 1 (bed 01): drug
// order 1 (two lines, long-term, started 2024-05-06 by mouth), drug order 2
// (long-term, started 05-01, stopped 05-06), drug order 3 (long-term,
// started 05-01, running: not changed), a cancelled order 4 and a nursing
// order 31; stay 5 (bed 02): drug order 5 by mouth started 05-06 and an
// injection 6 started 05-06 (not oral).
class OrderSheetDb : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        patienttest::seedWard(conn());
        auto &c = conn();
        using db::execSql;
        execSql(c, QStringLiteral("INSERT INTO BM_YPYF00 (YFID00, YPYFMC, YFLBID, YPYFBZ) VALUES "
                                  "('1', '口服', '0', 1), ('4', '肌肉注射', '2', 1)"));
        execSql(c, QStringLiteral(
                       "INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, CLBZ00, YZZT00, KZYS00, LRRXM0, LRRQ00, "
                       "LRSJ00, QYRQ00, QYSJ00, PXSJ00, YFID00, YPYFMC, PCMC00, TZRQ00, TZSJ00, TZYS00) VALUES "
                       "(1, 1, 201, '0', '0', '2', 12, '王护士', '20240506', '08:00:00', '20240506', '08:00:00', "
                       "'08:00:00', '1', '口服', 'tid', NULL, NULL, NULL), "
                       "(2, 1, 201, '0', '0', '3', 12, '王护士', '20240501', '08:00:00', '20240501', '08:00:00', "
                       "'08:00:01', '1', '口服', 'qd', '20240506', '10:00:00', 12), "
                       "(3, 1, 201, '0', '0', '2', 12, '王护士', '20240501', '08:00:00', '20240501', '08:00:00', "
                       "'08:00:02', '1', '口服', 'qd', NULL, NULL, NULL), "
                       "(4, 1, 201, '0', '1', '4', 12, '王护士', '20240506', '08:00:00', '20240506', '08:00:00', "
                       "'08:00:03', '1', '口服', 'st', NULL, NULL, NULL), "
                       "(5, 5, 201, '0', '1', '1', 12, '王护士', '20240506', '09:00:00', '20240506', '09:00:00', "
                       "'09:00:00', '1', '口服', 'st', NULL, NULL, NULL), "
                       "(6, 5, 201, '0', '1', '1', 12, '王护士', '20240506', '09:00:00', '20240506', '09:00:00', "
                       "'09:00:01', '4', '肌肉注射', 'st', NULL, NULL, NULL)"));
        execSql(c, QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, YPGG00, MCSL00, JLDW00) VALUES "
                                  "(11, 1, 1, '阿莫西林', '0.25g', 0.5, 'g'), (12, 1, 2, '维生素C', '0.1g', 0.1, 'g'), "
                                  "(21, 2, 3, '阿司匹林', '25mg', 100, 'mg'), (31, 3, 4, '二甲双胍', '0.5g', 0.5, 'g'), "
                                  "(41, 4, 1, '阿莫西林', '0.25g', 0.5, 'g'), (51, 5, 2, '维生素C', '0.1g', 0.2, 'g'), "
                                  "(61, 6, 5, '安痛定', '2ml', 2, 'ml')"));
        execSql(c, QStringLiteral(
                       "INSERT INTO BQ_YJYZ00 (YZMXID, ZYID00, BQH000, CLBZ00, YZZT00, YZLB00, ZLXMID, ZLXMJC, KZYS00, "
                       "LRRXM0, LRRQ00, LRSJ00, QYRQ00, QYSJ00, PXSJ00) VALUES "
                       "(31, 1, 201, '0', '1', 1, 101, '一级护理', 12, '王护士', '20240501', '07:00:00', '20240501', "
                       "'07:00:00', '07:00:00')"));
        c.commit();
        serverAt(QDateTime(QDate(2024, 5, 6), QTime(11, 30)));
        CurrentWardId = QStringLiteral("201");
        HospitalName = QStringLiteral("演示医院");
        WardPatients.clear();
        for (const auto &[stay, bed, name, sex, number] :
             {std::tuple{1.0, "01", "张一", "男", "Z001"}, std::tuple{5.0, "02", "郑五", "男", "W005"}}) {
            t_BRXXRecord p;
            p.ZYID00 = stay;
            p.RYCWH0 = QString::fromUtf8(bed);
            p.XM0000 = QString::fromUtf8(name);
            p.XB0000 = QString::fromUtf8(sex);
            p.ZYH000 = QString::fromUtf8(number);
            WardPatients << p;
        }
        SelectedPatientZYIDs.clear();
    }
    void TearDown() override
    {
        WardPatients.clear();
        SelectedPatientZYIDs.clear();
        CurrentWardId.clear();
        ShellTest::TearDown();
    }
};

TEST_P(OrderSheetDb, ValidOrdersJoinTheLinesOfOneDrugOrderAndLeaveStoppedOnesOut)
{
    const QList<t_GroupXXRecord> rows = LoadValidOrders(conn(), 1, QStringLiteral("201"));
    QStringList seen;
    for (const t_GroupXXRecord &r : rows)
        seen << r.YZXX00.join(QLatin1Char('+'));
    // In start order: the nursing order, the running order 3, then order 1
    // with its two lines; the stopped and the cancelled orders are not valid.
    ASSERT_EQ(seen.size(), 3) << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(seen.at(0).contains(QStringLiteral("一级护理")));
    EXPECT_TRUE(seen.at(1).contains(QStringLiteral("二甲双胍")));
    EXPECT_TRUE(seen.at(2).contains(QStringLiteral("阿莫西林")) && seen.at(2).contains(QStringLiteral("维生素C")))
        << seen.at(2).toStdString();
    // Another ward sees none of them.
    EXPECT_TRUE(LoadValidOrders(conn(), 1, QStringLiteral("202")).isEmpty());
}

TEST_P(OrderSheetDb, ChangedOralOrdersOfTheDayWithTheBlocksDay)
{
    QString day;
    const QList<t_GroupXXRecord> rows = LoadChangedOralOrders(conn(), 1, QStringLiteral("201"), QStringLiteral("20240506"), &day);
    ASSERT_EQ(rows.size(), 2);
    // Ordered by start: the stopped order 2 (started 05-01), then order 1.
    EXPECT_TRUE(rows.at(0).YZXX00.join(QString()).contains(QStringLiteral("阿司匹林")));
    EXPECT_EQ(ChangedOrderStatus(rows.at(0)), QStringLiteral("停"));
    EXPECT_EQ(rows.at(1).YZXX00.size(), 2);
    EXPECT_EQ(ChangedOrderStatus(rows.at(1)), QStringLiteral("新"));
    // The first row has a stop time: the block's day is that of the stop.
    EXPECT_EQ(day, QStringLiteral("05月06日"));
    // The injection of stay 5 is no oral order; its oral order is.
    const QList<t_GroupXXRecord> other = LoadChangedOralOrders(conn(), 5, QStringLiteral("201"), QStringLiteral("20240506"), &day);
    ASSERT_EQ(other.size(), 1);
    EXPECT_TRUE(other.at(0).YZXX00.join(QString()).contains(QStringLiteral("维生素C")));
    EXPECT_EQ(day, QStringLiteral("05月06日"));
    // Nothing changed on the day before.
    EXPECT_TRUE(LoadChangedOralOrders(conn(), 1, QStringLiteral("201"), QStringLiteral("20240505"), &day).isEmpty());
}

TEST_P(OrderSheetDb, ValidOrderSheetHasABlockPerChosenPatientInWardOrder)
{
    // Chosen in the other order: the blocks still follow the ward list.
    SelectedPatientZYIDs = {QStringLiteral("5"), QStringLiteral("1")};
    TfrmBQ_Yxyzqqdy screen;
    screen.show();
    QApplication::processEvents();
    const SheetDocument &s = screen.Sheet();
    EXPECT_EQ(s.text(1, 1), QStringLiteral("01床病人当前有效医嘱"));
    EXPECT_EQ(s.text(2, 1), QStringLiteral("住院号:Z001  姓名:张一  性别:男"));
    // Three orders for bed 01, one of two lines (rows 4-7), then bed 02's
    // block from row 8.
    EXPECT_EQ(s.text(8, 1), QStringLiteral("02床病人当前有效医嘱"));
    EXPECT_EQ(s.print.area.row2, 12);
    EXPECT_EQ(s.print.header, QStringLiteral("演示医院"));
    // The hand-over holds the last patient of the ward list.
    EXPECT_EQ(PrintOrderPatient.RYCWH0, QStringLiteral("02"));

    // Only bed 02 chosen now, and the screen opened again: built anew.
    SelectedPatientZYIDs = {QStringLiteral("5")};
    screen.FormReopen();
    EXPECT_EQ(screen.Sheet().text(1, 1), QStringLiteral("02床病人当前有效医嘱"));
    EXPECT_EQ(screen.Sheet().print.area.row2, 5);
}

// Every print screen that an opener hands its patients over to is built
// anew when the main window opens it again for another hand-over.
TEST_P(OrderSheetDb, EachHandOverPrintScreenOpenedAgainShowsTheNewHandOver)
{
    RegisterProcessingScreens();
    registered << QStringLiteral("TfrmBQ_YZDY") << QStringLiteral("TfrmBQ_Yxyzqqdy") << QStringLiteral("TfrmBQ_DyBgkfypyz");
    TfrmMain &m = showMain(QStringLiteral("7"));
    const auto handOver = [&](int patient) {
        PrintOrderPatient = WardPatients.at(patient);
        PrintOrderRows = LoadValidOrders(conn(), qint64(WardPatients.at(patient).ZYID00), QStringLiteral("201"));
        SelectedPatientZYIDs = {IdText(WardPatients.at(patient).ZYID00)};
    };
    const struct {
        const char *form;
        const char *first, *second;
    } screens[] = {
        {"frmBQ_YZDY", "01床病人医嘱", "02床病人医嘱"},
        {"frmBQ_Yxyzqqdy", "01床病人当前有效医嘱", "02床病人当前有效医嘱"},
        {"frmBQ_DyBgkfypyz", "01床病人05月06日变更的口服医嘱", "02床病人05月06日变更的口服医嘱"},
    };
    for (const auto &c : screens) {
        SCOPED_TRACE(c.form);
        handOver(0);
        auto *first = qobject_cast<TOrderSheetScreen *>(m.OpenChildForm(QLatin1String(c.form)));
        ASSERT_NE(first, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(first->Sheet().text(1, 1), QString::fromUtf8(c.first));
        handOver(1);
        EXPECT_EQ(m.OpenChildForm(QLatin1String(c.form)), first);
        EXPECT_EQ(first->Sheet().text(1, 1), QString::fromUtf8(c.second));
        EXPECT_FALSE(first->Sheet().text(1, 1).startsWith(QStringLiteral("01床"))) << "the first hand-over is gone";
    }
}

TEST_P(OrderSheetDb, ChangedOralSheetWithoutAnyChangeWarnsAndCloses)
{
    serverAt(QDateTime(QDate(2024, 5, 8), QTime(9, 0)));
    auto *screen = new TfrmBQ_DyBgkfypyz;
    QPointer<TfrmBQ_DyBgkfypyz> alive(screen);
    screen->show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("没有医嘱可以打印！")));
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    delete alive.data();
}

TEST_P(OrderSheetDb, ChangedOralSheetOfTheWardTitlesEachBlockWithItsDay)
{
    TfrmBQ_DyBgkfypyz screen;
    screen.show();
    QApplication::processEvents();
    const SheetDocument &s = screen.Sheet();
    EXPECT_EQ(s.text(1, 1), QStringLiteral("01床病人05月06日变更的口服医嘱"));
    EXPECT_EQ(s.text(4, 1), QStringLiteral("停"));
    // Order 1's two lines: its status on its first.
    EXPECT_EQ(s.text(5, 1), QStringLiteral("新"));
    EXPECT_EQ(s.text(6, 1), QString());
    EXPECT_EQ(s.text(7, 1), QStringLiteral("02床病人05月06日变更的口服医嘱"));
    EXPECT_EQ(s.text(10, 1), QStringLiteral("新"));
    EXPECT_EQ(s.print.area, (SheetRange{1, 1, 10, 5}));
}

TEST_P(OrderSheetDb, PatientSheetIsRebuiltForTheNextPatientHandedOver)
{
    PrintOrderPatient = WardPatients.at(0);
    PrintOrderRows = LoadValidOrders(conn(), 1, QStringLiteral("201"));
    TfrmBQ_YZDY screen;
    screen.show();
    QApplication::processEvents();
    EXPECT_EQ(screen.Sheet().text(1, 1), QStringLiteral("01床病人医嘱"));
    EXPECT_EQ(screen.Sheet().maxRow(), 3 + 4); // three orders, one of two lines

    PrintOrderPatient = WardPatients.at(1);
    PrintOrderRows = LoadValidOrders(conn(), 5, QStringLiteral("201"));
    screen.FormReopen();
    EXPECT_EQ(screen.Sheet().text(1, 1), QStringLiteral("02床病人医嘱"));
    EXPECT_EQ(screen.Sheet().maxRow(), 3 + 2);
}

WARD_DB_TEST_SUITE(OrderSheetDb);

} // namespace
