/*
 * Drives the print-options dialog TfrmBQ_DyYzDyOption against a seeded ward and checks several
 * things: the document each print kind produces, which orders each scope and day option picks, the
 * messages shown when nothing is found, the controls each kind switches, and the printer-port
 * output. The fixture seeds code tables and four patients with drug and item orders, fixes the
 * server clock, and sets the ward globals and parameters. run() sets kind, scope and day and
 * presses BtnSure. The DialogRecorder hook then catches the TfrmBQ_ZSDDY form, records its
 * caption, lines and CardKind, and rejects it. said() reports any message shown.
 */
#include "app/Globals.h"
#include "app/UnitBQ_YZPublic.h"
#include "app/WardParameters.h"
#include "components/TExpandComboBox.h"
#include "components/TFrm_Tpl_Preview.h"
#include "database/Query.h"
#include "database/demo/DemoTemplates.h"
#include "orders/OrderScreens.h"
#include "orders/UnitBQ_DyYzDyOption.h"
#include "platform/Gbk.h"
#include "platform/PrinterPort.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_ZSDDY.h"
#include "support/DataModuleTest.h"
#include "support/DialogRecorder.h"

#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QTimeEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ward;

namespace {

// A ward (201) of three patients - 01 张三 and 02 李四 with orders, 04 周七
// without - and a patient of another ward (03 王五) whose orders must never
// appear; the server's day is 2024-05-06.
class PrintOptionsTest : public testsupport::DataModuleTest {
protected:
    void SetUp() override
    {
        // Returns before seeding when the base fixture skips the test. The server day of
        // 2024-05-06 sets the dates that today's and next day's options are checked against below.
        DataModuleTest::SetUp();
        if (IsSkipped())
            return;
        RegisterOrderScreens();
        RegisterProcessingScreens();
        serverAt(QDateTime(QDate(2024, 5, 6), QTime(11, 30)));
        auto &c = conn();
        auto sql = [&c](const char *text, std::initializer_list<std::pair<QString, QVariant>> binds = {}) {
            db::execSql(c, QString::fromUtf8(text), binds);
        };
        sql("INSERT INTO BM_BMBM00 (BMBH00, BMMC00) VALUES (201, '内一病区')");
        sql("INSERT INTO BM_BMBM00 (BMBH00, BMMC00) VALUES (10, '内科')");
        sql("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00) VALUES (9, 'YS9', '赵医生')");
        const struct {
            const char *id, *name, *category;
        } usages[] = {{"1", "口服", "0"}, {"2", "静脉滴注", "1"}, {"4", "肌肉注射", "2"}, {"6", "雾化吸入", "0"},
                      {"7", "外用", "0"}};
        // Usages 1, 6 and 7 share YFLBID 0, usage 2 has 1 and usage 4 has 2. The drug helper
        // copies usage names from these rows.
        for (const auto &u : usages)
            sql("INSERT INTO BM_YPYF00 (YFID00, YPYFMC, YFLBID, YPYFBZ) VALUES (:i, :n, :c, 1)",
                {{"i", u.id}, {"n", QString::fromUtf8(u.name)}, {"c", u.category}});
        sql("INSERT INTO BM_PC0000 (PCID00, PCMC00, ZQCS00) VALUES (1, 'QD', 1)");
        sql("INSERT INTO BM_PC0000 (PCID00, PCMC00, ZQCS00) VALUES (2, 'BID', 2)");
        sql("INSERT INTO BM_JYBB00 (ZLXMID, BBID00, BBMC00) VALUES (301, 1, '血')");
        // Patient 3 lies in ward 202 and is left out of WardPatients below.
        patient(1, "01", "张三", 201);
        patient(2, "02", "李四", 201);
        patient(3, "03", "王五", 202);
        patient(4, "04", "周七", 201);
        //    id  stay usage freq  drug                 dose unit  term start        entered      state special
        drug(101, 1, "1", 1, "阿莫西林胶囊", 0.5, "g", "0", "20240506", "20240506", "11:00:00", "1");
        drug(102, 1, "2", 2, "葡萄糖注射液", 250, "ml", "0", "20240506", "20240506", "11:00:00", "1");
        drug(103, 1, "4", 2, "青霉素钠注射液", 80, "万U", "0", "20240506", "20240506", "11:00:00", "1");
        drug(104, 1, "6", 1, "布地奈德混悬液", 2, "ml", "0", "20240506", "20240506", "11:00:00", "1");
        drug(105, 1, "7", 1, "红霉素软膏", 1, "支", "0", "20240506", "20240506", "11:00:00", "1");
        drug(106, 1, "4", 1, "盐酸哌替啶注射液", 50, "mg", "0", "20240506", "20240506", "11:00:00", "1", "1");
        drug(107, 1, "1", 1, "已停止的药片", 1, "片", "0", "20240501", "20240501", "09:00:00", "3");
        drug(108, 1, "1", 1, "昨日开的药片", 1, "片", "0", "20240505", "20240505", "09:00:00", "2");
        drug(109, 1, "1", 1, "明日起用的药片", 1, "片", "0", "20240507", "20240506", "11:00:00", "1");
        drug(201, 2, "1", 1, "阿司匹林肠溶片", 0.1, "g", "0", "20240506", "20240506", "11:00:00", "1");
        drug(202, 2, "2", 1, "氯化钠注射液", 100, "ml", "0", "20240506", "20240506", "11:00:00", "1");
        drug(203, 2, "4", 1, "临时肌注药", 1, "支", "1", "20240506", "20240506", "11:00:00", "1");
        drug(301, 3, "1", 1, "别的病区的药片", 1, "片", "0", "20240506", "20240506", "11:00:00", "1");
        // Item 1001 uses treatment 301, which has a specimen row in BM_JYBB00. Item 1002 uses
        // treatment 401, which has none.
        item(1001, 1, 301, "血常规", 3);
        item(1002, 1, 401, "吸氧", 4);
        c.commit();

        // WardPatients holds stays 1, 2 and 4, with beds 01, 02 and 04 built from the id. Stay 3
        // is not listed.
        WardPatients.clear();
        for (int id : {1, 2, 4}) {
            t_BRXXRecord p;
            p.ZYID00 = id;
            p.RYCWH0 = QStringLiteral("0%1").arg(id);
            WardPatients << p;
        }
        SelectedPatientZYIDs.clear();
        CurrentWardId = QStringLiteral("201");
        CurrentWardName = QStringLiteral("内一病区");
        CurrentUserName = QStringLiteral("王护士");
        HospitalId = QStringLiteral("1");
        // ParamBQ_SYKDYGS is Y for every test. The drip test switches it to KX to get label pages
        // and then sets it back.
        ParamBQ_SYKDYGS = QStringLiteral("Y");
        ParamBQ_SYDSJD = QStringLiteral("1");
        ParamBQ_ZDYDY_SYK = 0;
        ParamBQ_ZDYDY_SYK_LS = 0;
        SysParamInfo.Title.clear();
    }
    // Clears the patient lists and ward id before the base teardown so they do not carry into the
    // next test.
    void TearDown() override
    {
        WardPatients.clear();
        SelectedPatientZYIDs.clear();
        CurrentWardId.clear();
        DataModuleTest::TearDown();
    }
    void patient(int id, const char *bed, const char *name, int ward)
    {
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, BRZT00, RYCWH0, DQBQ00, "
                                   "DQKS00) VALUES (:id, :id, :zyh, :name, '20', :bed, :ward, 10)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("zyh"), QStringLiteral("Z%1").arg(id)},
                     {QStringLiteral("name"), QString::fromUtf8(name)},
                     {QStringLiteral("bed"), QString::fromUtf8(bed)},
                     {QStringLiteral("ward"), ward}});
    }
    // Inserts the header with INSERT ... SELECT from BM_PC0000 and BM_YPYF00, so PCMC00 and YPYFMC
    // are copied from the seeded code rows that match freq and usage. Each order then gets one
    // detail line whose YZMXID equals its id.
    void drug(int id, int stay, const char *usage, int freq, const char *name, double dose, const char *unit,
              const char *term, const char *start, const char *entered, const char *enteredAt, const char *state,
              const char *special = "0")
    {
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, DMBZ00, CLBZ00, YZZT00, KZYS00, "
                                   "LRRXM0, LRRQ00, LRSJ00, QYRQ00, QYSJ00, PCID00, PCMC00, YFID00, YPYFMC) "
                                   "SELECT :id, :stay, 201, '0', :special, :term, :state, 9, '李护士', :entered, :at, "
                                   ":start, '09:00:00', p.PCID00, p.PCMC00, f.YFID00, f.YPYFMC "
                                   "FROM BM_PC0000 p, BM_YPYF00 f WHERE p.PCID00 = :freq AND f.YFID00 = :usage"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("stay"), stay},
                     {QStringLiteral("special"), QString::fromLatin1(special)},
                     {QStringLiteral("term"), QString::fromLatin1(term)},
                     {QStringLiteral("state"), QString::fromLatin1(state)},
                     {QStringLiteral("entered"), QString::fromLatin1(entered)},
                     {QStringLiteral("at"), QString::fromLatin1(enteredAt)},
                     {QStringLiteral("start"), QString::fromLatin1(start)},
                     {QStringLiteral("freq"), freq},
                     {QStringLiteral("usage"), QString::fromLatin1(usage)}});
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_YPYZMX (YZMXID, YZID00, YPNM00, YPMC00, MCSL00, JLDW00, YZCLLB) "
                                   "VALUES (:id, :id, 1, :name, :dose, :unit, '正常')"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("name"), QString::fromUtf8(name)},
                     {QStringLiteral("dose"), dose},
                     {QStringLiteral("unit"), QString::fromUtf8(unit)}});
    }
    // Writes a non-drug order in ward 201 with QD frequency, entered 2024-05-06 11:00. The
    // category goes to YZLB00 and the treatment to ZLXMID.
    void item(int id, int stay, int treatment, const char *name, int category)
    {
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BQ_YJYZ00 (YZMXID, ZYID00, BQH000, YZLB00, CLBZ00, YZZT00, ZLXMID, "
                                   "ZLXMJC, DW0000, KZYS00, LRRXM0, LRRQ00, LRSJ00, QYRQ00, QYSJ00, PCID00, PCMC00, "
                                   "MCSL00) VALUES (:id, :stay, 201, :cat, '0', '1', :zl, :name, '次', 9, '李护士', "
                                   "'20240506', '11:00:00', '20240506', '09:00:00', 1, 'QD', 1)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("stay"), stay},
                     {QStringLiteral("cat"), category},
                     {QStringLiteral("zl"), treatment},
                     {QStringLiteral("name"), QString::fromUtf8(name)}});
    }

    // What the intercepted print form showed. cardKind stays -1 when no form opened.
    struct Produced {
        QString caption;
        QStringList lines;
        int cardKind = -1;
    };
    // Runs the dialog for a kind, scope and day; the print form it opens is
    // recorded and closed.
    Produced run(int kind, const QStringList &selected, bool wholeWard, const char *day = "RBtnTodayAll",
                 const std::function<void(TfrmBQ_ZSDDY &)> &onForm = {})
    {
        Produced p;
        // Called for each modal dialog. Only the print form is recorded, and every dialog is
        // rejected.
        rec.driveDialog = [&p, &onForm](QDialog &d) {
            if (auto *f = qobject_cast<TfrmBQ_ZSDDY *>(&d)) {
                p.caption = f->windowTitle();
                p.lines = f->Lines();
                p.cardKind = f->CardKind;
                if (onForm)
                    onForm(*f);
            }
            return int(QDialog::Rejected);
        };
        TfrmBQ_DyYzDyOption dlg;
        dlg.show();
        // The kind is set first because choosing a kind resets scope and day options, as the
        // kind-change test shows. The day radio is clicked only if it exists and is enabled.
        dlg.ECmbDydj->setCurrentValue(QString::number(kind));
        SelectedPatientZYIDs = selected;
        (wholeWard ? dlg.RBtnBq : dlg.RBtnBr)->setChecked(true);
        if (auto *r = dlg.findChild<QRadioButton *>(QString::fromLatin1(day)); r && r->isEnabled())
            r->click();
        dlg.BtnSure->click();
        // Cleared before returning, since the hook holds references to p and onForm, which end
        // with this call.
        rec.driveDialog = nullptr;
        return p;
    }
    QString said() const
    {
        // Prefers the last message box, then the first recorded dialog with a message, and is
        // empty when nothing was said.
        if (!rec.boxes.empty())
            return rec.boxes.back().text;
        for (const auto &d : rec.dialogs)
            if (!d.message.isEmpty())
                return d.message;
        return QString();
    }

    testsupport::DialogRecorder rec;
};

TEST_P(PrintOptionsTest, EachKindProducesItsDocumentForTheChosenPatients)
{
    // Each case ties a kind number to its caption and to texts that must and must not appear. For
    // example, kind 1 for the whole ward takes 101 and 108 but not 107, 109, stay 3's 301 or the
    // drip 102.
    const struct {
        int kind;
        QStringList selected; // empty: the whole ward
        const char *caption;
        QStringList present, absent;
    } cases[] = {
        {1, {}, "今日口服药卡", {"阿莫西林胶囊 0.5g", "阿司匹林肠溶片 0.1g", "昨日开的药片"},
         {"已停止的药片", "明日起用的药片", "别的病区的药片", "葡萄糖"}},
        {1, {"2"}, "今日口服药卡", {"阿司匹林肠溶片"}, {"阿莫西林胶囊"}},
        {7, {}, "今日注射类医嘱执行单", {"青霉素钠注射液", "盐酸哌替啶注射液", "临时肌注药"}, {"葡萄糖", "阿莫西林"}},
        {10, {"1"}, "今日输液类医嘱执行单", {"葡萄糖注射液"}, {"氯化钠注射液", "青霉素"}},
        {13, {}, "今日雾化类医嘱执行单", {"布地奈德混悬液"}, {"青霉素"}},
        {16, {}, "今日其他医嘱执行单", {"红霉素软膏"}, {"吸氧", "青霉素"}},
        {17, {}, "今日标本采集执行单", {"血常规", "01床 张三"}, {"吸氧"}},
        {23, {}, "今日针剂类医嘱执行单", {"青霉素钠注射液", "葡萄糖注射液", "氯化钠注射液"}, {"阿莫西林"}},
        {24, {}, "今日治疗单", {"吸氧"}, {"血常规", "青霉素"}},
        {4, {}, "今日输液卡片", {"NO:1.1.1", "NO:1.1.2", "葡萄糖注射液 250ml", "氯化钠注射液 100ml"}, {"青霉素"}},
        {22, {}, "特殊药品医嘱打印", {"盐酸哌替啶注射液"}, {"青霉素"}},
        {3, {"2"}, "临时医嘱执行单打印", {"临时肌注药", "阿司匹林肠溶片"}, {"阿莫西林"}},
    };
    for (const auto &c : cases) {
        rec.boxes.clear();
        // Whole-ward scope is used exactly when no stay is selected.
        const Produced p = run(c.kind, c.selected, c.selected.isEmpty());
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(p.caption, QString::fromUtf8(c.caption)) << said().toStdString();
        const QString text = p.lines.join(QLatin1Char('\n'));
        for (const QString &s : c.present)
            EXPECT_TRUE(text.contains(s)) << s.toStdString();
        for (const QString &s : c.absent)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
    }
}

// A twice-daily drip with its two hours: each hour is a card and a label
// of its own, numbered 1.1.x for the first and 1.2.x for the second.
TEST_P(PrintOptionsTest, EachAdministrationTimeOfADripIsNumberedAndTimedOnItsOwn)
{
    // Frequency 2 gets hours 8 and 16, so drip 102 yields one card per hour: 1.1.1 at 8AM and
    // 1.2.1 at 4PM. There is no 1.1.2, unlike runs without these rows.
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_YZPCMX (ID0000, PCID00, RQXS00, SJXS00) VALUES "
                                       "(1, 2, 1, 8), (2, 2, 1, 16)"));
    conn().commit();
    const Produced p = run(4, {"1"}, false);
    const QString text = p.lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("NO:1.1.1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NO:1.2.1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("NO:1.1.2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("8AM")));
    EXPECT_TRUE(text.contains(QStringLiteral("4PM")));

    // The same rows as bottle labels, read from the label pages.
    db::demo::fillDemoTemplates(conn());
    conn().commit();
    ParamBQ_SYKDYGS = QStringLiteral("KX");
    QStringList labels;
    rec.driveDialog = [&labels](QDialog &d) {
        if (auto *preview = qobject_cast<TFrm_Tpl_Preview *>(&d))
            for (int i = 0; i < preview->document().pageCount(); ++i)
                labels << preview->document().page(i).texts();
        return int(QDialog::Rejected);
    };
    TfrmBQ_DyYzDyOption dlg;
    dlg.show();
    dlg.ECmbDydj->setCurrentValue(QStringLiteral("4"));
    SelectedPatientZYIDs = {QStringLiteral("1")};
    dlg.RBtnBr->setChecked(true);
    dlg.BtnSure->click();
    rec.driveDialog = nullptr;
    ParamBQ_SYKDYGS = QStringLiteral("Y");
    EXPECT_EQ(labels.count(QStringLiteral("1.1.1")), 1) << labels.join(u'|').toStdString();
    EXPECT_EQ(labels.count(QStringLiteral("1.2.1")), 1) << labels.join(u'|').toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("1.1.2")));
    EXPECT_TRUE(labels.contains(QStringLiteral("2024-05-06 8AM")));
    EXPECT_TRUE(labels.contains(QStringLiteral("2024-05-06 4PM")));
}

TEST_P(PrintOptionsTest, DayOptionsChooseTheOrdersOfTheDay)
{
    // The next-day option picks order 109, which starts 2024-05-07. The today-new option drops
    // 108, entered the day before.
    Produced p = run(1, {"1"}, false, "RBtnNextDayAll");
    EXPECT_EQ(p.caption, QStringLiteral("明日口服药卡"));
    EXPECT_TRUE(p.lines.join(u'\n').contains(QStringLiteral("明日起用的药片")));
    EXPECT_TRUE(p.lines.join(u'\n').contains(QStringLiteral("2024.05.07")));
    p = run(1, {"1"}, false, "RBtnTodayNew");
    EXPECT_EQ(p.caption, QStringLiteral("新开医嘱的口服药卡"));
    EXPECT_FALSE(p.lines.join(u'\n').contains(QStringLiteral("昨日开的药片")));
    EXPECT_TRUE(p.lines.join(u'\n').contains(QStringLiteral("阿莫西林胶囊")));
}

TEST_P(PrintOptionsTest, NothingToPrintIsSaidAndTheDialogStays)
{
    // The first case selects no stay without whole-ward scope. The others pick stays whose orders
    // do not fit the kind, such as stay 4 with no orders or stay 2 with no specimen item.
    const struct {
        int kind;
        QStringList selected;
        bool wholeWard;
        const char *message;
    } cases[] = {
        {1, {}, false, "没有选中病人！"},
        {1, {"4"}, false, "没有今日口服药卡可以打印！"},
        {7, {"4"}, false, "没有今日注射类医嘱执行单可以打印！"},
        {17, {"2"}, false, "没有今日标本采集执行单可以打印！"},
        {22, {"4"}, false, "病人没有特殊药品医嘱单可以打印！"},
        {3, {"4"}, false, "没有临时医嘱执行单"},
        {20, {"4"}, false, "病人没有有效医嘱！"},
        {2, {"4"}, false, "病人今日没有变更的口服药品医嘱！"},
        {25, {}, true, "没有输液卡可以打印！"},
    };
    for (const auto &c : cases) {
        rec.boxes.clear();
        rec.dialogs.clear();
        const Produced p = run(c.kind, c.selected, c.wholeWard);
        EXPECT_TRUE(p.caption.isEmpty()) << c.kind;
        EXPECT_EQ(said(), QString::fromUtf8(c.message)) << c.kind;
    }
    // A ward without patients has nothing to print either.
    WardPatients.clear();
    rec.boxes.clear();
    EXPECT_TRUE(run(1, {}, true).caption.isEmpty());
    EXPECT_EQ(said(), QStringLiteral("没有今日口服药卡可以打印！"));
}

TEST_P(PrintOptionsTest, WholeWardForgetsTheSelectedPatients)
{
    // Whole-ward scope clears the selection that the run had set to stay 1.
    run(7, {"1"}, true);
    EXPECT_TRUE(SelectedPatientZYIDs.isEmpty());
}

TEST_P(PrintOptionsTest, KindChangesSetScopeAndDayOptions)
{
    TfrmBQ_DyYzDyOption dlg;
    dlg.show();
    // A new dialog lists 14 kinds and starts at kind 24 with whole-ward scope. Each kind chosen
    // afterwards resets the scope, the day choice and which time controls show.
    EXPECT_EQ(dlg.ECmbDydj->count(), 14);
    EXPECT_EQ(dlg.ECmbDydj->currentValue(), QStringLiteral("24"));
    EXPECT_TRUE(dlg.RBtnBq->isChecked());
    dlg.ECmbDydj->setCurrentValue(QStringLiteral("23"));
    EXPECT_TRUE(dlg.RBtnBr->isChecked());
    EXPECT_TRUE(dlg.GroupBoxTimeOption->isVisible());
    dlg.ECmbDydj->setCurrentValue(QStringLiteral("3"));
    EXPECT_TRUE(dlg.RBtnTodayNew->isChecked());
    EXPECT_FALSE(dlg.RBtnNextDayAll->isEnabled());
    EXPECT_TRUE(dlg.DateTimeBeginPrint->isVisible());
    dlg.ECmbDydj->setCurrentValue(QStringLiteral("20"));
    EXPECT_FALSE(dlg.GroupBoxTimeOption->isVisible());
    dlg.ECmbDydj->setCurrentValue(QStringLiteral("25"));
    EXPECT_TRUE(dlg.dtpStart->isVisible());
    // A different HospitalId changes the defaults of a newly built dialog to kind 10 and a begin
    // time of 8:30.
    HospitalId = QStringLiteral("774306");
    TfrmBQ_DyYzDyOption other;
    other.show();
    EXPECT_EQ(other.ECmbDydj->currentValue(), QStringLiteral("10"));
    EXPECT_EQ(other.DateTimeBeginPrint->time(), QTime(8, 30));
}

TEST_P(PrintOptionsTest, SheetsOfJustCheckedOrders)
{
    Produced p;
    rec.driveDialog = [&p](QDialog &d) {
        if (auto *f = qobject_cast<TfrmBQ_ZSDDY *>(&d)) {
            p.caption = f->windowTitle();
            p.lines = f->Lines();
        }
        return int(QDialog::Rejected);
    };
    {
        TfrmBQ_DyYzDyOption dlg;
        // The first list names drug orders and the second item orders, each led by 0. A list
        // holding only 0 gives no sheet, as the second call shows. Each dialog sits in its own
        // block, so it is destroyed before the checks.
        dlg.PrintNewOrderSheets(QStringLiteral("0,101,102,103"), QStringLiteral("0,1002"));
    }
    EXPECT_EQ(p.caption, QStringLiteral("新开医嘱执行单"));
    const QString text = p.lines.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("口  服  药  卡"))); // 101
    EXPECT_TRUE(text.contains(QStringLiteral("NO:1.1.2")));       // 102, two bottles
    EXPECT_TRUE(text.contains(QStringLiteral("青霉素钠注射液")));  // 103 on the execution sheet
    EXPECT_FALSE(text.contains(QStringLiteral("布地奈德")));
    // Reset so the second call's empty caption is its own.
    p = {};
    {
        TfrmBQ_DyYzDyOption dlg;
        dlg.PrintNewOrderSheets(QStringLiteral("0"), QStringLiteral("0"));
    }
    EXPECT_TRUE(p.caption.isEmpty());
    EXPECT_EQ(said(), QStringLiteral("没有新开医嘱执行单"));
}

TEST_P(PrintOptionsTest, PrintFormSendsItsLinesToThePort)
{
    QTemporaryDir dir;
    // The port is a file created in a temporary directory, so what the print button writes can be
    // read back.
    const QString port = dir.filePath(QStringLiteral("lp0"));
    {
        QFile f(port);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString saved = PrintPortName;
    PrintPortName = port;
    QByteArray got;
    QStringList lines;
    run(4, {}, true, "RBtnTodayAll", [&](TfrmBQ_ZSDDY &f) {
        lines = f.Lines();
        f.TBtnPrint->click();
        QFile out(port);
        if (out.open(QIODevice::ReadOnly))
            got = out.readAll();
    });
    // The saved port name is restored before any assertion, so a failing check does not leave the
    // global changed.
    PrintPortName = saved;
    ASSERT_FALSE(lines.isEmpty());
    // The bytes written equal PrinterPortText of the form's lines and hold the bed line in GBK.
    EXPECT_EQ(got, platform::PrinterPortText(lines));
    EXPECT_TRUE(got.contains(platform::toGbk(QStringLiteral("┃床号:01       张三    ┃"))));
    EXPECT_TRUE(rec.boxes.empty());

    // A port that is not there: said, and nothing is written anywhere.
    PrintPortName = dir.filePath(QStringLiteral("missing"));
    run(4, {}, true, "RBtnTodayAll", [](TfrmBQ_ZSDDY &f) { f.TBtnPrint->click(); });
    const QString missing = PrintPortName;
    PrintPortName = saved;
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_TRUE(rec.boxes.back().text.contains(missing));
    // Printing to a port that does not exist creates no file there.
    EXPECT_FALSE(QFile::exists(missing));
}

WARD_DB_TEST_SUITE(PrintOptionsTest);

} // namespace
