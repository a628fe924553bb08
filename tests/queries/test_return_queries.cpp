// The drug return query and the refund and drug-return query: their
// conditions, and both screens on the rows the way back writes, driven by
// objectName through the main window on both back ends.
#include "app/ShellFixture.h"
#include "processing/ReturnFixture.h"

#include "app/Globals.h"
#include "components/TExpandComboBox.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"
#include "queries/QueryScreens.h"
#include "queries/ReturnQueryRules.h"
#include "queries/UnitBQ_QueryTycx.h"
#include "queries/UnitBQ_TFTYCX.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace return_queries_tests {

using namespace returntest;
using namespace ward;

namespace {

TEST(ReturnQueryRules, TheDrugReturnQueryBindsTheBedAndNumberAndTakesBothDays)
{
    // A blank admission number and an empty bed add no clause. Only the ward, the date range and
    // the '+' and '%' marks remain.
    const ReturnQueryCondition all = DrugReturnQueryCondition(201, QDate(2026, 1, 1), QDate(2026, 1, 2), QStringLiteral(" "),
                                                              QString());
    EXPECT_EQ(all.text(), QStringLiteral("BQBMBH = :ty_ward AND SRRQ00 BETWEEN :ty_from AND :ty_to AND CXBZ00 IN ('+', '%')"));
    // Dates are bound as yyyyMMdd, and BETWEEN includes both days.
    EXPECT_EQ(all.binds.value(QStringLiteral("ty_from")).toString(), QStringLiteral("20260101"));
    EXPECT_EQ(all.binds.value(QStringLiteral("ty_to")).toString(), QStringLiteral("20260102"));
    // The number is trimmed to Z001. The bed text is bound exactly as typed, quote and dashes
    // included, and never enters the condition text.
    const ReturnQueryCondition typed = DrugReturnQueryCondition(201, QDate(2026, 1, 1), QDate(2026, 1, 2),
                                                                QStringLiteral(" Z001 "), QStringLiteral("01' --"));
    EXPECT_TRUE(typed.text().endsWith(QStringLiteral("AND ZYH000 = :ty_zyh AND CH0000 = :ty_ch")));
    EXPECT_EQ(typed.binds.value(QStringLiteral("ty_zyh")).toString(), QStringLiteral("Z001"));
    EXPECT_EQ(typed.binds.value(QStringLiteral("ty_ch")).toString(), QStringLiteral("01' --"));
}

TEST(ReturnQueryRules, EachPageTakesItsDateColumnItsStateAndAlwaysTheWard)
{
    RefundReturnCriteria c;
    c.ward = 201;
    c.from = QDate(2026, 1, 31);
    c.to = QDate(2026, 1, 31);
    // Each page filters on its own date column and state column. The ward clause always comes
    // last.
    const struct {
        RefundReturnPage page;
        RefundReturnState state;
        const char *text;
    } cases[] = {
        {RefundReturnPage::RefundSource, RefundReturnState::All,
         "CZRQ00 >= :tt_from AND CZRQ00 < :tt_to AND SQBQ00 = :tt_ward"},
        {RefundReturnPage::RefundSource, RefundReturnState::Pending,
         "CZRQ00 >= :tt_from AND CZRQ00 < :tt_to AND ZT0000 = '申退' AND SQBQ00 = :tt_ward"},
        {RefundReturnPage::RefundApplied, RefundReturnState::Done,
         "KDRQ00 >= :tt_from AND KDRQ00 < :tt_to AND FYZT00 = '已退' AND SQBQ00 = :tt_ward"},
        {RefundReturnPage::ReturnSource, RefundReturnState::Done,
         "SRRQ00 >= :tt_from AND SRRQ00 < :tt_to AND BQBMBH = :tt_ward"},
        {RefundReturnPage::ReturnApplied, RefundReturnState::Pending,
         "SRRQ00 >= :tt_from AND SRRQ00 < :tt_to AND QLZT00 IN ('0') AND BQBMBH = :tt_ward"},
        {RefundReturnPage::ReturnApplied, RefundReturnState::Done,
         "SRRQ00 >= :tt_from AND SRRQ00 < :tt_to AND QLZT00 IN ('5', '6') AND BQBMBH = :tt_ward"},
    };
    for (const auto &k : cases) {
        c.state = k.state;
        const ReturnQueryCondition r = RefundReturnCondition(k.page, c);
        EXPECT_EQ(r.text(), QString::fromUtf8(k.text));
        // The end is bound as the day after 'to' and compared with '<'. A one-day range on 31
        // January therefore runs from 20260131 to 20260201, across the month.
        EXPECT_EQ(r.binds.value(QStringLiteral("tt_from")).toString(), QStringLiteral("20260131"));
        EXPECT_EQ(r.binds.value(QStringLiteral("tt_to")).toString(), QStringLiteral("20260201")); // one day
        EXPECT_EQ(r.binds.value(QStringLiteral("tt_ward")).toLongLong(), 201);
    }
    // The extra filters follow in order: bill, admission number, name, department.
    c.state = RefundReturnState::All;
    c.bill = QStringLiteral("x");
    c.number = QStringLiteral("Z001");
    c.name = QStringLiteral("张一");
    c.department = QStringLiteral("101");
    const ReturnQueryCondition refund = RefundReturnCondition(RefundReturnPage::RefundApplied, c);
    EXPECT_TRUE(refund.text().contains(QStringLiteral("DJH000 = :tt_djh AND ZYH000 = :tt_zyh AND BRXM00 = :tt_xm AND "
                                                      "KDKSBH = :tt_ks")));
    // A bill that is not a number binds -1.
    EXPECT_EQ(refund.binds.value(QStringLiteral("tt_djh")).toLongLong(), -1);
    // The return source page filters the department on DQKS00, not KDKSBH.
    EXPECT_TRUE(RefundReturnCondition(RefundReturnPage::ReturnSource, c).text().contains(QStringLiteral("DQKS00 = :tt_ks")));
}

class ReturnQueries : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedReturns(conn());
        seedModules();
        // A nurse with rights to both query menu commands.
        userWithRights(kNurse, QStringLiteral("77"), {QStringLiteral("BQ_Q_TYCX"), QStringLiteral("BQ_Q_TFTYCX")});
        // The way back of both wards: order 1's drugs of batch 5001 and the
        // other ward's line; line 101 of bill 9001 applied for.
        proc("SP_BQ_YZYPTY", {{"PTQDJH0", 5001}, {"PYZID00", 1}, {"PCZY000", kNurse}});
        proc("SP_BQ_YZYPTY", {{"PTQDJH0", 5003}, {"PYZID00", 4}, {"PCZY000", kNurse}});
        proc("SP_BQ_PTFYTF", {{"PDJH000", 9001}, {"PKDYS00", kNurse}, {"PKDYSXM", QStringLiteral("王护士")},
                              {"PKDKSBH", kWard}, {"PMXID00", 101}, {"POPTYPE", 1}});
        proc("SP_BQ_PTFYTF", {{"PDJH000", 9004}, {"PKDYS00", kNurse}, {"PKDYSXM", QStringLiteral("王护士")},
                              {"PKDKSBH", kOtherWard}, {"PMXID00", 106}, {"POPTYPE", 1}});
        RegisterQueryScreens();
        // Both screens are named so the main window can open them.
        registered << QStringLiteral("TfrmBQ_QueryTycx") << QStringLiteral("TfrmBQ_TFTYCX");
        CurrentWardId = QString::number(kWard);
        // The drug return query takes this admission number as its first filter.
        CurrentPatientZYH = QStringLiteral("Z001");
        showMain(QString::number(kNurse));
        // Clears what the startup recorded, so later checks on messages see only the test's own.
        recorder->boxes.clear();
        recorder->dialogs.clear();
    }
    void TearDown() override
    {
        // The global would otherwise carry over into the next test.
        CurrentPatientZYH.clear();
        ShellTest::TearDown();
    }
    void proc(const char *name, std::initializer_list<std::pair<const char *, QVariant>> params)
    {
        // Sets each named parameter in turn, then runs the procedure once.
        db::StoredProc p(conn(), QLatin1String(name));
        for (const auto &[n, v] : params)
            p.setParam(QLatin1String(n), v);
        p.execProc();
    }
    template <class T>
    T &open(const char *action)
    {
        // Triggers the menu action and runs one event pass. Returns the first child window of type
        // T, or throws with the action's name so the test fails.
        this->action(QLatin1String(action))->trigger();
        QApplication::processEvents();
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<T *>(w))
                return *s;
        throw std::runtime_error(action);
    }
    static QStringList values(const TQueryTableModel &m, const char *field)
    {
        // Each row's value of the field as trimmed text.
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.value(r, QLatin1String(field)).toString().trimmed();
        return out;
    }
};

TEST_P(ReturnQueries, TheDrugReturnQueryListsTheReturnedLinesOfThePatientWithTheirReturns)
{
    auto &s = open<TfrmBQ_QueryTycx>("BQ_Q_TYCX");
    EXPECT_EQ(s.windowTitle(), QStringLiteral("病人退药查询"));
    EXPECT_EQ(s.EdtZyh->text(), QStringLiteral("Z001"));
    EXPECT_EQ(s.Returned()->rowCount(), 0); // nothing before the first query
    // Return in the bed box runs the query.
    QTest::keyClick(s.EdtCh, Qt::Key_Return);
    EXPECT_EQ(values(*s.Returned(), "YPQLPC"), (QStringList{"1001", "1002"}));
    EXPECT_EQ(s.DBGridEh1->columnTitle(0), QStringLiteral("零"));
    EXPECT_EQ(values(*s.Returned(), "QLZTMC"), (QStringList{"收费", "发药"}));
    // Choosing the second line lists its one return, of quantity -1.
    s.DBGridEh1->setCurrentSourceRow(1);
    EXPECT_EQ(values(*s.Returns(), "CXPCID"), QStringList{"1002"});
    EXPECT_EQ(s.Returns()->value(0, QStringLiteral("LYL000")).toDouble(), -1.0);
    EXPECT_EQ(values(*s.Returns(), "CZYXM0"), QStringList{"王护士"});
    // The whole ward is still only the ward; a range ending before it
    // starts lists nothing.
    s.EdtZyh->clear();
    s.TBtnQuery->click();
    EXPECT_EQ(values(*s.Returned(), "YPQLPC"), (QStringList{"1001", "1002"}));
    // A start one day after the end.
    s.DTPKSRQ->setDate(s.DTPJSRQ->date().addDays(1));
    s.TBtnQuery->click();
    EXPECT_EQ(s.Returned()->rowCount(), 0);
    EXPECT_EQ(s.Returns()->rowCount(), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_P(ReturnQueries, TheFourPagesListTheWardsRefundsAndReturnsBothWays)
{
    auto &s = open<TfrmBQ_TFTYCX>("BQ_Q_TFTYCX");
    EXPECT_EQ(s.LabelRq->text(), QStringLiteral("记账日期："));
    s.edZYH->clear(); // 所有 and no other filter: still the login ward only
    s.TlBtnSearch->click();
    // Page 0 lists bill 9001 only; the other ward's bill 9004 is left out.
    TQueryTableModel *m = s.Model(s.UpperGrid(0));
    EXPECT_EQ(values(*m, "DJH000"), QStringList{"9001"});
    EXPECT_EQ(values(*m, "XMMC00"), QStringList{"一级护理"});
    EXPECT_EQ(s.UpperGrid(0)->columnTitle(5), QStringLiteral("金额"));
    EXPECT_EQ(values(*s.Model(s.LowerGrid(0)), "FYZT00"), QStringList{"申退"});
    // The applied line carries a negative amount.
    EXPECT_EQ(s.Model(s.LowerGrid(0))->value(0, QStringLiteral("ZFJE00")).toDouble(), -20.0);
    // Returned state: 9001 is only applied for, so nothing is listed.
    s.RBtnYt->setChecked(true);
    s.TlBtnSearch->click();
    EXPECT_EQ(m->rowCount(), 0);

    // Page 1 renames the date label and shows the state box.
    s.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(s.LabelRq->text(), QStringLiteral("退费申请日期："));
    EXPECT_TRUE(s.GroupBox2->isVisibleTo(&s));
    // Pending state lists the 申退 line.
    s.RBtnWt->setChecked(true);
    s.TlBtnSearch->click();
    m = s.Model(s.UpperGrid(1));
    EXPECT_EQ(values(*m, "FYZT00"), QStringList{"申退"});
    EXPECT_EQ(values(*m, "LRXM00"), QStringList{"王护士"});
    EXPECT_EQ(values(*s.Model(s.LowerGrid(1)), "DJH000"), QStringList{"9001"});

    s.PageControl1->setCurrentIndex(2);
    EXPECT_EQ(s.LabelRq->text(), QStringLiteral("原始申领日期："));
    EXPECT_FALSE(s.GroupBox2->isVisibleTo(&s));
    EXPECT_EQ(s.Model(s.UpperGrid(1))->rowCount(), 0); // every list closed on a page change
    s.TlBtnSearch->click();
    m = s.Model(s.UpperGrid(2));
    EXPECT_EQ(values(*m, "YPQLPC"), (QStringList{"1001", "1002"}));
    // Each source line's returns follow the chosen row, matched by CXPCID.
    s.UpperGrid(2)->setCurrentSourceRow(0);
    EXPECT_EQ(values(*s.Model(s.LowerGrid(2)), "CXPCID"), QStringList{"1001"});
    s.UpperGrid(2)->setCurrentSourceRow(1);
    EXPECT_EQ(values(*s.Model(s.LowerGrid(2)), "CXPCID"), QStringList{"1002"});

    s.PageControl1->setCurrentIndex(3);
    // Page 3 with all states lists both return lines. The lower grid shows the source of the
    // first.
    s.RBtnAll->setChecked(true);
    s.TlBtnSearch->click();
    m = s.Model(s.UpperGrid(3));
    EXPECT_EQ(values(*m, "CXPCID"), (QStringList{"1001", "1002"}));
    EXPECT_EQ(values(*s.Model(s.LowerGrid(3)), "YPQLPC"), QStringList{"1001"});
    s.RBtnYt->setChecked(true); // returned: '5' or '6'
    s.TlBtnSearch->click();
    EXPECT_EQ(m->rowCount(), 0);
    // Marking 1002 as '5' makes it count as returned on the next search.
    db::execSql(conn(), QStringLiteral("UPDATE YF_YZYPSQ SET QLZT00 = '5' WHERE CXPCID = 1002"));
    conn().commit();
    s.TlBtnSearch->click();
    EXPECT_EQ(values(*m, "CXPCID"), QStringList{"1002"});
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

WARD_DB_TEST_SUITE(ReturnQueries);

} // namespace

} // namespace return_queries_tests
