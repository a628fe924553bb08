// The discharge screen as a nurse uses it on the demo hospital, both back
// ends: a patient with pending drug orders, unposted charges, uncollected
// drugs and unpaid documents discharged through the whole run; the run
// ended by the pre-check; the estimate that leaves no trace; the page
// buttons; the doctor dialog closed; the cancelled admission.
#include "DischargeFixture.h"
#include "support/QueryPlans.h"

#include "app/ExtractionContext.h"
#include "app/TfrmDB.h"
#include "components/TQueryTableModel.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "patients/PendingItemsPages.h"
#include "patients/UnitBQ_Brcydj.h"
#include "processing/UnitBQ_Yztqcf.h"
#include "processing/UnitBQ_YztqcfLines.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace discharge_screen_tests {

using namespace ward;
using namespace dischargetest;
using patienttest::rows;

namespace {

class DischargeScreen : public DischargeTest {
protected:
    TfrmBQ_Brcydj &open()
    {
        auto *s = qobject_cast<TfrmBQ_Brcydj *>(main->OpenChildForm(QStringLiteral("frmBQ_BRCYDJ")));
        if (!s)
            throw std::runtime_error("the discharge screen did not open");
        QApplication::processEvents();
        screen = s;
        return *s;
    }
    void choose(qint64 stay)
    {
        screen->EdtCh->setText(bedOf(stay));
        QTest::keyClick(screen->EdtCh, Qt::Key_Return);
        ASSERT_EQ(qint64(screen->StayId()), stay);
    }
    QStringList shownPages() const
    {
        QStringList out;
        for (int p = 0; p < kPendingPageCount; ++p)
            if (screen->Pages->IsPageShown(PendingPage(p)))
                out << pendingPageTitle(PendingPage(p));
        return out;
    }
    std::array<bool, 5> buttons() const
    {
        return {screen->TBtnGz->isEnabled(), screen->TBtnTq->isEnabled(), screen->TBtnZx->isEnabled(),
                screen->TBtnFq->isEnabled(), screen->TBtnTz->isEnabled()};
    }
    // Everything of a stay stopped and nothing left to collect, as for a
    // patient the ward has finished with.
    void finishWith(qint64 stay)
    {
        for (const char *sql : {"UPDATE BQ_YPYZ00 SET YZZT00 = '3' WHERE ZYID00 = :z AND YZZT00 IN ('0', '1', '2', '5')",
                                "UPDATE BQ_YJYZ00 SET YZZT00 = '3' WHERE ZYID00 = :z AND YZZT00 IN ('0', '1', '2', '5')",
                                "UPDATE BQ_JZXM00 SET TZRQ00 = '20000101' WHERE ZYID00 = :z AND TZRQ00 IS NULL",
                                "UPDATE BQ_YZZXJL SET ZT0000 = '2' WHERE ZYID00 = :z AND ZT0000 = '0'"})
            db::execSql(conn(), QString::fromUtf8(sql), {{QStringLiteral("z"), stay}});
        conn().commit();
    }

    TfrmBQ_Brcydj *screen = nullptr;
};

TEST_P(DischargeScreen, ARunBringsEverythingUpToTheCutoffsStopsItAndDischarges)
{
    stockAndMoney();
    const qint64 stay = stays().first();
    TfrmBQ_Brcydj &s = open();
    choose(stay);
    const QString today = conn().serverNow().date().toString(QStringLiteral("yyyyMMdd"));
    const QString yesterday = conn().serverNow().date().addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    // The demo's cut-offs: orders and postings to the discharge day, beds to the day before.
    EXPECT_EQ(s.Pages->DtpYpyz->date(), s.DtpCyrq->date());
    EXPECT_EQ(s.Pages->DtpCwgz->date(), s.DtpCyrq->date().addDays(-1));
    for (const char *page : {"住院费用", "药品医嘱", "非药医嘱", "记账项目", "未领药品", "医技单", "其他未领药品", "其他医技单"})
        EXPECT_TRUE(shownPages().contains(QString::fromUtf8(page))) << page << shownPages().join(',').toStdString();
    EXPECT_FALSE(shownPages().contains(QStringLiteral("诊断信息"))) << "the first patient has his main diagnosis";
    EXPECT_EQ(s.Pages->MedTechNames(), QStringLiteral("胸部正位片,血常规,"));
    const qint64 feesBefore = value(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}});
    const QString bed = bedOf(stay);

    drive = confirmEverything;
    clearMessages();
    s.SpinHour->setValue(9);
    s.TBtnCy->click();

    const QStringList said = messages();
    EXPECT_TRUE(said.contains(QStringLiteral("病人出院登记成功！"))) << said.join('\n').toStdString();
    const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00, CYDJRQ, CYDJSJ FROM ZY_BRXXB0 WHERE ZYID00 = :z"), z),
              QStringList{QStringLiteral("3|%1|09:00:00").arg(today)});
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CWZT00, COALESCE(ZYID00, 0) FROM BM_CWK000 WHERE CH0000 = :b"),
                   {{QStringLiteral("b"), bed}}),
              QStringList{QStringLiteral("0|0")});
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT JSRQ00, JSZT00 FROM BQ_BRLDXX WHERE ZYID00 = :z AND BQH000 = :w"),
                   {{QStringLiteral("z"), stay}, {QStringLiteral("w"), kWard}}),
              QStringList{QStringLiteral("%1|出院").arg(today)});
    // Orders stopped today by the nurse; the running ones had been fetched
    // and executed up to the cut-off first.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND (YZZT00 = '1' OR "
                                   "(YZZT00 = '2' AND CLBZ00 = '0'))"), z),
              0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YJYZ00 WHERE ZYID00 = :z AND (YZZT00 = '1' OR "
                                   "(YZZT00 = '2' AND CLBZ00 = '0'))"), z),
              0);
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND YZZT00 = '3' AND TZRQ00 = :d "
                                   "AND TZRXM0 = :n AND TZYS00 = KZYS00"),
                    {{QStringLiteral("z"), stay}, {QStringLiteral("d"), today}, {QStringLiteral("n"), nurseName()}}),
              0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND YZZT00 = '3' AND TZRQ00 = :d "
                                   "AND CLBZ00 = '0' AND TQRQ00 < :d2"),
                    {{QStringLiteral("z"), stay}, {QStringLiteral("d"), today}, {QStringLiteral("d2"), today}}),
              0)
        << "a long-term order is stopped only once fetched up to the cut-off";
    // The requisitions and fee lines of the fetch and the postings exist.
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE ZYID00 = :z AND QLZT00 = '1' AND SRRQ00 = :d"),
                    {{QStringLiteral("z"), stay}, {QStringLiteral("d"), today}}),
              0);
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00 WHERE ZYID00 = :z"), z), feesBefore);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND TZRQ00 IS NULL"), z), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND XMLB00 = '1' AND CLBZ00 = '0' "
                                   "AND GZRQ00 <> :d"),
                    {{QStringLiteral("z"), stay}, {QStringLiteral("d"), yesterday}}),
              0)
        << "beds posted up to the day before";
    // What would not be collected is voided; nothing is left staged.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT DISTINCT QLZT00 FROM YF_YZYPSQ WHERE ZYID00 = :z AND SRRQ00 = :d "
                                          "AND CSL000 = 1 AND TQDJH0 = 0"),
                   {{QStringLiteral("z"), stay}, {QStringLiteral("d"), today}}),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CFSRBZ, CFZT00 FROM YF_ZYCF00 WHERE ZYID00 = :z AND CFLSH0 LIKE 'CY%' "
                                          "ORDER BY CFSRBZ"), z),
              (QStringList{QStringLiteral("1|0"), QStringLiteral("4|3")}));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT YJLRBZ, XMZT00 FROM YJ_YW0000 WHERE ZYGHID = :z ORDER BY YJDJH0"), z),
              (QStringList{QStringLiteral("N|6"), QStringLiteral("N|6"), QStringLiteral("Y|1"), QStringLiteral("N|2")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ZYID00 = :z"), z), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE ZYID00 = :z AND ZT0000 = '0'"), z), 0);
    // The patient has left the list.
    for (int r = 0; r < s.Patients()->count(); ++r)
        EXPECT_NE(s.Patients()->model()->value(r, QStringLiteral("ZYID00")).toLongLong(), stay);
}

// The demo's patient taken into a bed today is discharged the same day:
// the run posts and stops his regular items, which are behind on the day,
// but not his bed, which is posted up to the day before and so owes
// nothing; the discharge stops it on the day.
TEST_P(DischargeScreen, APatientTakenIntoABedTodayIsDischargedTheSameDay)
{
    stockAndMoney();
    const QString today = conn().serverNow().date().toString(QStringLiteral("yyyyMMdd"));
    const qint64 stay = value(QStringLiteral("SELECT MIN(ZYID00) FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 = '20' "
                                             "AND RYRQ00 = :d"),
                              {{QStringLiteral("w"), kWard}, {QStringLiteral("d"), today}});
    ASSERT_GT(stay, 0);
    const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
    const qint64 beds = value(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND XMLB00 = '1' "
                                             "AND TZRQ00 IS NULL AND GZRQ00 IS NULL"), z);
    ASSERT_GT(beds, 0);
    TfrmBQ_Brcydj &s = open();
    choose(stay);
    drive = confirmEverything;
    clearMessages();
    s.TBtnCy->click();

    const QStringList said = messages();
    EXPECT_TRUE(said.contains(QStringLiteral("病人出院登记成功！"))) << said.join('\n').toStdString();
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"), z), QStringList{QStringLiteral("3")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND TZRQ00 IS NULL"), z), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND XMLB00 = '1' AND TZRQ00 = :d "
                                   "AND GZRQ00 IS NULL"),
                    {{QStringLiteral("z"), stay}, {QStringLiteral("d"), today}}),
              beds);
}

TEST_P(DischargeScreen, APreCheckRefusalEndsTheRunAndChangesNothing)
{
    const QList<qint64> all = stays();
    const qint64 stay = all[1];
    TfrmBQ_Brcydj &s = open();
    choose(stay);
    // Another workstation moves the patient off the ward meanwhile.
    auto other = database().connect(QStringLiteral("other"));
    db::execSql(*other, QStringLiteral("UPDATE ZY_BRXXB0 SET DQBQ00 = 202 WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}});
    other->commit();
    const QStringList before = footprint(stay);
    drive = confirmEverything;
    clearMessages();
    s.TBtnCy->click();
    EXPECT_EQ(footprint(stay), before);
    ASSERT_FALSE(recorder->dialogs.empty());
    EXPECT_TRUE(recorder->dialogs.front().message.contains(QStringLiteral("不在本病区")))
        << recorder->dialogs.front().message.toStdString();
    EXPECT_EQ(recorder->dialogs.size(), 1u) << "no date dialog, no doctor dialog";
}

TEST_P(DischargeScreen, TheEstimateLeavesTheDatabaseExactlyAsItWas)
{
    const qint64 stay = stays().first();
    TfrmBQ_Brcydj &s = open();
    choose(stay);
    const auto counts = [this] {
        return rows(conn(), QStringLiteral("SELECT (SELECT COUNT(*) FROM BQ_YZYPSQ), (SELECT COUNT(*) FROM BQ_ZBTQYZ), "
                                           "(SELECT COUNT(*) FROM YF_YZYPSQ), (SELECT COUNT(*) FROM ZY_FYMX00), "
                                           "(SELECT COUNT(*) FROM BQ_YZZXJL), (SELECT COUNT(*) FROM BQ_TQYCJL) FROM XT_YYXX00"));
    };
    const QStringList before = counts() + footprint(stay);
    EXPECT_EQ(s.Pages->LblYpyz->text(), kNoEstimate);
    clearMessages();
    s.TBtnYg->click();
    EXPECT_EQ(counts() + footprint(stay), before);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    bool number = false;
    EXPECT_GT(s.Pages->LblYpyz->text().toDouble(&number), 0) << s.Pages->LblYpyz->text().toStdString();
    EXPECT_TRUE(number);
    EXPECT_EQ(s.Pages->LblYjd->text(), QStringLiteral("105.5")); // 80 + 25.5
    EXPECT_EQ(s.Pages->LblQtyjd->text(), QStringLiteral("30"));
    const QStringList labels{s.Pages->LblYpyz->text(), s.Pages->LblFyyz->text(), s.Pages->LblJzxm->text(),
                             s.Pages->LblWlyp->text(), s.Pages->LblYjd->text(),  s.Pages->LblWzx->text(),
                             s.Pages->LblQtyp->text(), s.Pages->LblQtyjd->text()};
    EXPECT_EQ(s.Pages->LblWsfy->text(), estimateText(sumEstimateTexts(labels)));
    // A changed cut-off voids the estimates it fed.
    s.Pages->DtpYpyz->setDate(s.Pages->DtpYpyz->date().addDays(-1));
    EXPECT_EQ(s.Pages->LblYpyz->text(), kNoEstimate);
    EXPECT_EQ(s.Pages->LblWsfy->text(), kNoEstimate);
    EXPECT_EQ(s.Pages->LblYjd->text(), QStringLiteral("105.5"));
}

// The estimate of what is not executed is what executing the waiting drug
// executions then charges of their orders' extra fees, also for a rule that
// charges once a day however often the drug is given.
TEST_P(DischargeScreen, TheNotExecutedEstimateIsWhatExecutingThenCharges)
{
    const qint64 stay = stays().first();
    const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
    const QDate cutoff = QDate::currentDate().addDays(1);
    {
        db::StoredProc extract(conn(), QStringLiteral("SP_BQ_YPYZTQ"));
        extract.setParam(QStringLiteral("PCZY000"), kNurse)
            .setParam(QStringLiteral("PZYID00"), stay)
            .setParam(QStringLiteral("PBQH000"), kWard)
            .setParam(QStringLiteral("PTQRQ00"), cutoff);
        extract.execProc();
        db::StoredProc confirm(conn(), QStringLiteral("SP_BQ_YPYZTQQR"));
        confirm.setParam(QStringLiteral("PTQID00"), extract.paramNumber(QStringLiteral("PBCTQID")))
            .setParam(QStringLiteral("PCZY000"), kNurse)
            .setParam(QStringLiteral("PBQH000"), kWard)
            .setParam(QStringLiteral("PTQRQ00"), cutoff)
            .setParam(QStringLiteral("PHLFFBR"), QStringLiteral("Y"));
        confirm.execProc();
    }
    // The usage fees of long-term orders charged once a day.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_FJZXXM SET ZCS000 = CS0000 WHERE ZYID00 = :z AND CSLY00 = '0' AND YZID00 IN "
                                       "(SELECT YZID00 FROM BQ_YPYZ00 WHERE CLBZ00 = '0')"),
                z);
    conn().commit();
    const auto charged = [&] {
        return value(QStringLiteral("SELECT COALESCE(ROUND(SUM(CS0000 * SFJE00) * 100), 0) FROM BQ_FJF000 WHERE ZYID00 = :z"), z);
    };
    TfrmBQ_Brcydj &s = open();
    choose(stay);
    s.TBtnYg->click();
    const QString shown = s.Pages->LblWzx->text();
    const qint64 before = charged();
    {
        db::StoredProc execute(conn(), QStringLiteral("SP_BQ_YPYZZX"));
        execute.setParam(QStringLiteral("PCZY000"), kNurse)
            .setParam(QStringLiteral("PZYID00"), stay)
            .setParam(QStringLiteral("PBQH000"), kWard)
            .setParam(QStringLiteral("PZXRQ00"), cutoff.addDays(3));
        execute.execProc();
    }
    const qint64 cents = charged() - before;
    ASSERT_GT(cents, 0) << "the patient has extra fees waiting";
    bool number = false;
    EXPECT_EQ(qRound64(shown.toDouble(&number) * 100), cents) << shown.toStdString();
    EXPECT_TRUE(number) << shown.toStdString();
}

TEST_P(DischargeScreen, TheButtonsFollowThePageMadeCurrent)
{
    const qint64 stay = stays().first();
    TfrmBQ_Brcydj &s = open();
    choose(stay);
    EXPECT_EQ(buttons(), (std::array<bool, 5>{false, false, false, false, false}));
    s.Pages->setCurrentPage(PendingPage::DrugOrders);
    EXPECT_EQ(buttons(), (std::array<bool, 5>{false, true, false, false, true}));
    s.Pages->setCurrentPage(PendingPage::Uncollected);
    EXPECT_EQ(buttons(), (std::array<bool, 5>{true, false, false, true, false}));
    // Reopening the pages makes the fee summary current: no button may run
    // the action of the page the nurse left.
    s.Pages->OpenPendingPages();
    EXPECT_EQ(s.Pages->currentPage(), PendingPage::Fees);
    EXPECT_EQ(buttons(), (std::array<bool, 5>{false, false, false, false, false}));
}

// The discharge date and the cut-off dates of the pending pages show the
// program's date format.
TEST_P(DischargeScreen, EveryDateBoxShowsTheProgramsDateFormat)
{
    TfrmBQ_Brcydj &s = open();
    const QList<QDateEdit *> boxes = s.findChildren<QDateEdit *>();
    ASSERT_GE(boxes.size(), 2);
    for (QDateEdit *d : boxes) {
        d->setDate(QDate(2026, 3, 5));
        EXPECT_EQ(d->text(), QStringLiteral("2026.03.05")) << d->objectName().toStdString();
    }
}

TEST_P(DischargeScreen, PageActionsStopAndVoidTheSelectedRowsOnly)
{
    const qint64 stay = stays().first();
    TfrmBQ_Brcydj &s = open();
    choose(stay);
    const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
    // 停止 on one drug order row.
    s.Pages->setCurrentPage(PendingPage::DrugOrders);
    TQueryTableModel *orders = s.Pages->model(s.Pages->GridYpyz);
    ASSERT_GT(orders->rowCount(), 1);
    const qint64 order = orders->value(0, QStringLiteral("YZID00")).toLongLong();
    s.Pages->GridYpyz->selectRow(s.Pages->GridYpyz->viewRowOfSource(0));
    clearMessages();
    s.TBtnTz->click();
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT YZZT00, TZRXM0 FROM BQ_YPYZ00 WHERE YZID00 = :o"),
                   {{QStringLiteral("o"), order}}),
              QStringList{QStringLiteral("3|%1").arg(nurseName())});
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND YZZT00 IN ('1', '2')"), z), 0);
    // Nothing chosen: said so.
    s.Pages->setCurrentPage(PendingPage::MedTech);
    s.Pages->GridYjd->clearSelection();
    clearMessages();
    s.TBtnFq->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有选定要作废的医技单！")});
    // 废弃 of one document.
    s.Pages->GridYjd->selectRow(0);
    const qint64 doc = s.Pages->model(s.Pages->GridYjd)->value(s.Pages->GridYjd->sourceRow(0), QStringLiteral("YJDJH0")).toLongLong();
    s.TBtnFq->click();
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT XMZT00, ZXR000 FROM YJ_YW0000 WHERE YJDJH0 = :d"), {{QStringLiteral("d"), doc}}),
              QStringList{QStringLiteral("6|%1").arg(kNurse)});
    EXPECT_EQ(s.Pages->model(s.Pages->GridYjd)->rowCount(), 1);
    // The loose prescription below, chosen in its own list.
    s.Pages->setCurrentPage(PendingPage::Uncollected);
    s.Pages->GridLscf->selectRow(0);
    clearMessages();
    s.TBtnFq->click();
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CFZT00 FROM YF_ZYCF00 WHERE ZYID00 = :z AND CFSRBZ = '4' AND CFLSH0 LIKE 'CY%'"), z),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE ZYID00 = :z AND QLZT00 = '0'"), z), 1)
        << "the order requisition above is untouched";
}

// The tabs follow the pages from patient to patient: a tab shows exactly
// when its page has something to say (the fee summary always).
TEST_P(DischargeScreen, TheTabsShowThePagesOfThePatientShown)
{
    const qint64 busy = stays()[0], done = stays()[2];
    finishWith(done);
    TfrmBQ_Brcydj &s = open();
    const auto tabs = [&] {
        QStringList out;
        for (int i = 0; i < s.Pages->count(); ++i)
            if (s.Pages->isTabVisible(i))
                out << s.Pages->tabText(i);
        return out.join(QLatin1Char(','));
    };
    QStringList seen;
    for (const qint64 stay : {busy, done, busy}) {
        choose(stay);
        EXPECT_EQ(tabs().toStdString(), shownPages().join(QLatin1Char(',')).toStdString());
        seen << tabs();
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
}

// The screen keeps its batch window from one batch to the next: each batch
// is shown as a new window shows it (its own lines only, unsorted, in
// browse mode), and nothing the nurse did with the last one carries over:
// closing deletes the new batch as it deleted the last, and a batch is
// confirmed although a strength of the last one was changed.
TEST_P(DischargeScreen, TheKeptBatchWindowShowsEachBatchAsANewWindowDoes)
{
    stockAndMoney();
    const qint64 first = stays()[0], second = stays()[1];
    TfrmBQ_Brcydj &s = open();
    QStringList shown;
    std::function<void(TfrmBQ_Yztqcf &)> act;
    drive = [&](QDialog &d) {
        if (auto *w = qobject_cast<TfrmBQ_Yztqcf *>(&d)) {
            QSet<qint64> patients;
            for (const BatchLine &l : w->Lines()->lines())
                patients.insert(qint64(l.stay));
            const qint64 staged = value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :id"),
                                        {{QStringLiteral("id"), ExtractBatchId}});
            shown << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(patients.size() == 1 ? *patients.cbegin() : -1)
                         .arg(w->Lines()->rowCount() == staged && staged > 0)
                         .arg(w->DBGridSQ->sortKeys().isEmpty())
                         .arg(w->TBtnXG->isEnabled() && !w->TBtnBC->isEnabled())
                         .arg(w->SpecChanged.isEmpty());
            act(*w);
        }
        return int(QDialog::Rejected);
    };
    auto extract = [&](qint64 stay, std::function<void(TfrmBQ_Yztqcf &)> what) {
        choose(stay);
        act = std::move(what);
        s.Pages->setCurrentPage(PendingPage::DrugOrders);
        clearMessages();
        s.TBtnTq->click();
    };
    const auto staged = [&](qint64 stay) {
        return value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}});
    };
    // The first batch sorted, taken into editing, a strength changed, closed.
    extract(first, [](TfrmBQ_Yztqcf &w) {
        w.DBGridSQ->sortByColumnTitle(1);
        w.TBtnXG->click();
        w.SpecChanged = QStringLiteral("Y");
        w.TBtnTC->click();
    });
    EXPECT_EQ(staged(first), 0);
    extract(second, [](TfrmBQ_Yztqcf &w) { w.TBtnTC->click(); });
    EXPECT_EQ(staged(second), 0) << "closing the second batch deletes it";
    extract(first, [](TfrmBQ_Yztqcf &w) { w.TBtnQR->click(); });
    EXPECT_TRUE(messages().contains(QStringLiteral("申领成功!"))) << messages().join('\n').toStdString();
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE ZYID00 = :z AND QLZT00 = '0'"),
                    {{QStringLiteral("z"), first}}),
              0);
    const QString asNew = QStringLiteral("|1|1|1|1");
    EXPECT_EQ(shown.join(QLatin1Char(',')).toStdString(),
              QStringList({QString::number(first) + asNew, QString::number(second) + asNew, QString::number(first) + asNew})
                  .join(QLatin1Char(','))
                  .toStdString());
}

TEST_P(DischargeScreen, ClosingTheDoctorDialogDischargesNobody)
{
    const qint64 stay = stays()[2];
    finishWith(stay);
    TfrmBQ_Brcydj &s = open();
    choose(stay);
    const QStringList before = footprint(stay);
    drive = [](QDialog &d) {
        if (d.findChild<QAbstractButton *>(QStringLiteral("BtnOk")) && d.windowTitle().contains(QStringLiteral("医生"))) {
            d.close(); // the close box
            return int(QDialog::Rejected);
        }
        return confirmEverything(d);
    };
    clearMessages();
    s.TBtnCy->click();
    EXPECT_EQ(footprint(stay), before);
    EXPECT_FALSE(messages().contains(QStringLiteral("病人出院登记成功！")));
}

// A run that ends at the doctor dialog's close box leaves the patient on
// the screen, his pages showing what the run has done: the stopped orders
// and items and the voided documents are gone from them.
TEST_P(DischargeScreen, AfterARunEndedAtTheDoctorDialogThePagesShowWhatTheRunLeft)
{
    stockAndMoney();
    const qint64 stay = stays().first();
    TfrmBQ_Brcydj &s = open();
    choose(stay);
    ASSERT_TRUE(s.Pages->IsPageShown(PendingPage::DrugOrders));
    ASSERT_TRUE(s.Pages->IsPageShown(PendingPage::MedTech));
    drive = [](QDialog &d) {
        if (d.findChild<QAbstractButton *>(QStringLiteral("BtnOk")) && d.windowTitle().contains(QStringLiteral("医生"))) {
            d.close();
            return int(QDialog::Rejected);
        }
        return confirmEverything(d);
    };
    clearMessages();
    s.TBtnCy->click();
    EXPECT_FALSE(messages().contains(QStringLiteral("病人出院登记成功！")));
    EXPECT_EQ(qint64(s.StayId()), stay);
    for (const PendingPage p : {PendingPage::DrugOrders, PendingPage::NonDrugOrders, PendingPage::ChargeItems,
                                PendingPage::MedTech})
        EXPECT_FALSE(s.Pages->IsPageShown(p)) << pendingPageTitle(p).toStdString() << " "
                                              << shownPages().join(',').toStdString();
    EXPECT_EQ(s.Pages->currentPage(), PendingPage::Fees);
}

TEST_P(DischargeScreen, ACancelledAdmissionIsRefusedWhileAPageIsShownAndOtherwiseReturnsThePatientToWaiting)
{
    const QList<qint64> all = stays();
    TfrmBQ_Brcydj &s = open();
    choose(all.first());
    const QStringList before = footprint(all.first());
    clearMessages();
    s.TBtnQxzy->click();
    EXPECT_EQ(messages().last(), QStringLiteral("有未停止的药品医嘱,不能取消住院！"));
    EXPECT_EQ(footprint(all.first()), before);

    const qint64 clean = all[2];
    finishWith(clean);
    drive = confirmEverything;
    choose(clean);
    clearMessages();
    s.TBtnQxzy->click();
    EXPECT_TRUE(messages().contains(QStringLiteral("病人取消住院成功！"))) << messages().join('\n').toStdString();
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"), {{QStringLiteral("z"), clean}}),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BM_CWK000 WHERE ZYID00 = :z"), {{QStringLiteral("z"), clean}}), 0);
}

TEST_P(DischargeScreen, ANewOrPausedOrderRefusesTheDischargeByName)
{
    const qint64 stay = stays()[2];
    finishWith(stay);
    // A paused drug order and a new one the nurse has not checked yet.
    const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
    const qint64 paused = value(QStringLiteral("SELECT MIN(YZID00) FROM BQ_YPYZ00 WHERE ZYID00 = :z"), z);
    const qint64 fresh = value(QStringLiteral("SELECT MAX(YZID00) FROM BQ_YPYZ00 WHERE ZYID00 = :z"), z);
    ASSERT_NE(paused, fresh);
    db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET YZZT00 = '5' WHERE YZID00 = :o"), {{QStringLiteral("o"), paused}});
    db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET YZZT00 = '0' WHERE YZID00 = :o"), {{QStringLiteral("o"), fresh}});
    conn().commit();
    const auto drugOf = [&](qint64 order) {
        return db::selectValue(conn(), QStringLiteral("SELECT MIN(YPMC00) FROM BQ_YPYZMX WHERE YZID00 = :o"),
                               {{QStringLiteral("o"), order}})
            .toString()
            .trimmed();
    };
    TfrmBQ_Brcydj &s = open();
    choose(stay);
    const QStringList before = footprint(stay);
    drive = confirmEverything;
    clearMessages();
    QTest::mouseClick(s.TBtnCy, Qt::LeftButton);
    const QString said = messages().join(QLatin1Char('\n'));
    EXPECT_FALSE(said.contains(QStringLiteral("病人出院登记成功！")));
    EXPECT_TRUE(said.contains(QStringLiteral("病人还有未停止的药品医嘱（"))) << said.toStdString();
    EXPECT_TRUE(said.contains(drugOf(paused))) << said.toStdString();
    EXPECT_TRUE(said.contains(drugOf(fresh))) << said.toStdString();
    EXPECT_EQ(footprint(stay), before);
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"), z),
              QStringList{QStringLiteral("20")});
}

// Every list of a page is about one stay of the ward. On SQLite, which plans
// without statistics, such a statement must reach the stay's rows through
// the stay: through the ward it walks every running order of the ward,
// milliseconds on a large ward each time a page is checked.
TEST_P(DischargeScreen, EveryPageReadsThePatientsRowsThroughHisStayNotThroughTheWard)
{
    if (database().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "the plans checked are SQLite's";
    const qint64 stay = stays().first();
    TfrmBQ_Brcydj &s = open();
    QStringList sent;
    db::Connection &screens = frmDB()->DBHis();
    screens.setTrace([&sent](const QString &text) { sent << text; });
    // Checked when the patient is chosen, read in full when made current.
    choose(stay);
    for (int p = 0; p < kPendingPageCount; ++p)
        if (s.Pages->IsPageShown(PendingPage(p)))
            s.Pages->setCurrentPage(PendingPage(p));
    screens.setTrace({});

    const testsupport::WardSearches plans = testsupport::searchesByWard(conn(), sent, stay, kWard);
    EXPECT_TRUE(plans.steps.isEmpty()) << plans.steps.join('\n').toStdString();
    // The drug orders, the non-drug orders and the waiting executions at least.
    EXPECT_GE(plans.examined, 3) << sent.join('\n').toStdString();
}

WARD_DB_TEST_SUITE(DischargeScreen);

} // namespace

} // namespace discharge_screen_tests
