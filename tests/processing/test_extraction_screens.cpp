// Extraction, batch confirmation and execution on the demo hospital, opened
// through the main window as a nurse of the first ward opens them.
#include "app/ShellFixture.h"
#include "support/DemoWard.h"

#include "app/MessageBoxes.h"
#include "components/TExpandComboBox.h"
#include "components/TGridNavigator.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientPanel.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"
#include "orders/OrderScreens.h"
#include "processing/ProcessingScreens.h"
#include "processing/UnitBQ_Hlyzzx.h"
#include "processing/UnitBQ_Xgyf.h"
#include "orders/UnitBQ_YZLL.h"
#include "processing/UnitBQ_Yztq.h"
#include "processing/UnitBQ_Yztqcf.h"
#include "processing/UnitBQ_YztqcfEdit.h"
#include "processing/UnitBQ_YztqcfLines.h"
#include "processing/UnitBQ_Yzzx.h"

#include <QColor>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QKeySequence>
#include <QMap>
#include <gtest/gtest.h>

namespace extraction_screens_tests {

using namespace ward;

namespace {

using testsupport::demohospital::kFirstWard;
using testsupport::demohospital::kNurse;

class ExtractionScreens : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        // The demo hospital supplies the wards, patients, orders, stock and settings that every
        // test below reads through the shell's connection.
        db::demo::createDemoHospital(conn());
        RegisterOrderScreens();
        RegisterProcessingScreens();
        for (const char *name : {"TfrmBQ_YZLL", "TfrmBQ_Yztq", "TfrmBQ_Yztqcf", "TfrmBQ_Xgyf", "TfrmBQ_Yzzx", "TfrmBQ_Hlyzzx"})
            registered << QLatin1String(name);
        // The first ward's id is set before the main window opens, and no patient is preselected,
        // so every screen starts on the whole ward list.
        CurrentWardId = QString::number(kFirstWard);
        CurrentPatientZYID.clear();
        // Today comes from the server clock, not the machine's, because the expected cut-off days
        // are derived from it.
        today = conn().serverNow().date();
        showMain(QString::fromLatin1(kNurse));
    }
    void TearDown() override
    {
        CurrentWardId.clear();
        CurrentPatientZYID.clear();
        ShellTest::TearDown();
    }

    template <class T>
    T &open(const char *formName)
    {
        // Opens the form by name through the main window. A form that is missing or of another
        // class throws, so the test fails at once instead of using a null screen. processEvents
        // lets the screen's first queries run.
        QWidget *w = main->OpenChildForm(QLatin1String(formName));
        auto *screen = qobject_cast<T *>(w);
        if (!screen)
            throw std::runtime_error(std::string("did not open: ") + formName);
        QApplication::processEvents();
        return *screen;
    }
    qint64 value(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        // Returns the first column of the first row as an integer. text() below returns it
        // trimmed.
        return db::selectValue(conn(), sql, binds).toLongLong();
    }
    QString text(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return db::selectValue(conn(), sql, binds).toString().trimmed();
    }
    // Drug orders of the ward in a state, by the drug of their first line.
    qint64 ordersOfDrug(int drug, const char *state)
    {
        // DISTINCT counts an order once even when several of its lines carry the drug. Only stays
        // whose DQBQ00 is the first ward are counted.
        return value(QStringLiteral("SELECT COUNT(DISTINCT z.YZID00) FROM BQ_YPYZ00 z JOIN BQ_YPYZMX m ON m.YZID00 = z.YZID00 "
                                    "JOIN ZY_BRXXB0 b ON b.ZYID00 = z.ZYID00 WHERE b.DQBQ00 = :w AND m.YPNM00 = :d "
                                    "AND z.YZZT00 = :s"),
                     {{QStringLiteral("w"), kFirstWard}, {QStringLiteral("d"), drug}, {QStringLiteral("s"), QLatin1String(state)}});
    }
    static void click(QToolButton *b)
    {
        // ASSERT_TRUE in this void helper ends only the helper. The test goes on with the failure
        // recorded and the button unclicked.
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        b->click();
        QApplication::processEvents();
    }
    void selectRows(TWardGrid *grid, const QList<int> &sourceRows)
    {
        // Source rows are mapped to view rows, since the grid may be sorted. The first row
        // replaces the selection, the rest are added, and whole rows are selected.
        QItemSelectionModel *s = grid->selectionModel();
        s->clearSelection();
        for (int i = 0; i < sourceRows.size(); ++i)
            s->setCurrentIndex(grid->model()->index(grid->viewRowOfSource(sourceRows[i]), 0),
                               (i == 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select)
                                   | QItemSelectionModel::Rows);
    }

    QDate today;
};

// The nurse extracts the whole ward with one drug out of stock: the sent
// lines' orders move, the short lines stay with their message, and closing
// the screen deletes them and leaves their orders checked.
TEST_P(ExtractionScreens, ExtractTheWardConfirmWithOneDrugShort)
{
    // Sets YKKCSL equal to SJKCSL for drug 1009, the drug this test expects the pharmacy to be
    // short of.
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = SJKCSL WHERE YPNM00 = 1009"));
    conn().commit();
    // Counts taken before the run: tablet orders of drug 1009 in state '1' and drip orders of drug
    // 1005 in state '2'.
    const qint64 tabletsChecked = ordersOfDrug(1009, "1");
    const qint64 dripsRunning = ordersOfDrug(1005, "2");
    ASSERT_GT(tabletsChecked, 0);
    auto &screen = open<TfrmBQ_Yztq>("frmBQ_YZTQ");
    // The cut-off defaults to tomorrow: today plus the ward's day count.
    EXPECT_EQ(screen.DtpJZRQ->date(), today.addDays(1)) << "BQ_MRWHTQTS is 1 in the demo";
    const int patients = screen.Patients->rowCount();
    EXPECT_EQ(patients, value(QStringLiteral("SELECT COUNT(*) FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 LIKE '2%'"),
                              {{QStringLiteral("w"), kFirstWard}}));
    EXPECT_GT(screen.OrderModel->rowCount(), 0);

    int remainingInDialog = -1;
    QStringList dialogMessages;
    QSet<qint64> shortOfMoney; // stays whose lines the deposit did not cover
    // Drives the confirmation dialog. It confirms, records the lines left behind, notes the stays
    // of lines marked '3', collects every message box shown so far, then closes the dialog. Other
    // dialogs are answered with 0.
    recorder->driveDialog = [&](QDialog &d) {
        auto *c = qobject_cast<TfrmBQ_Yztqcf *>(&d);
        if (!c)
            return 0;
        EXPECT_GT(c->Lines()->rowCount(), 0);
        c->TBtnQR->click();
        remainingInDialog = c->Lines()->rowCount();
        for (const BatchLine &l : c->Lines()->lines())
            if (l.mark == QLatin1String("3"))
                shortOfMoney.insert(qint64(l.stay));
        for (const auto &b : recorder->boxes)
            dialogMessages << b.text;
        c->TBtnTC->click();
        return 0;
    };
    // RbBQ runs the extraction for the whole ward rather than the current patient.
    screen.RbBQ->setChecked(true);
    click(screen.TBtnTQ);

    EXPECT_TRUE(dialogMessages.contains(QStringLiteral("全区提取：是否要将药品医嘱提取到")
                                        + today.addDays(1).toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral("？")));
    EXPECT_TRUE(dialogMessages.contains(QStringLiteral("部分药品药房缺药，是否继续，继续申请？")));
    EXPECT_TRUE(dialogMessages.contains(QStringLiteral("申领没有全部成功，药房库存不足或无此药或预交金不足！")));
    // Each tablet order of drug 1009 leaves at least one line behind, so at least that many rows
    // remain.
    EXPECT_GE(remainingInDialog, int(tabletsChecked));
    // The tablets stayed checked; the other running drips moved on (all but
    // those of the patients the deposit did not cover, among them the
    // patient in arrears); nothing of the batch is left.
    const qint64 inArrears = value(QStringLiteral("SELECT b.ZYID00 FROM ZY_BRXXB0 b JOIN ZY_BRZHXX a ON a.BRID00 = b.BRID00 "
                                                  "AND a.JFLBID = 2 WHERE b.DQBQ00 = :w AND b.BRZT00 LIKE '2%' AND a.YKZYE0 < 0"),
                                   {{QStringLiteral("w"), kFirstWard}});
    EXPECT_TRUE(shortOfMoney.contains(inArrears));
    EXPECT_EQ(ordersOfDrug(1009, "1"), tabletsChecked);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_ZBTQYZ")), 0);
    // Drips of drug 1005 now dated to the cut-off equal the running count minus one per uncovered
    // stay. This holds while each such stay has exactly one running drip of that drug.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT z.YZID00) FROM BQ_YPYZ00 z JOIN BQ_YPYZMX m ON m.YZID00 = z.YZID00 "
                                   "JOIN ZY_BRXXB0 b ON b.ZYID00 = z.ZYID00 WHERE b.DQBQ00 = :w AND m.YPNM00 = 1005 "
                                   "AND z.TQRQ00 = :d"),
                    {{QStringLiteral("w"), kFirstWard}, {QStringLiteral("d"), today.addDays(1).toString(QStringLiteral("yyyyMMdd"))}}),
              dripsRunning - shortOfMoney.size());
    // No transaction may stay open on the shared connection once the screen has closed.
    EXPECT_FALSE(conn().inTransaction());
}

// The pharmacy dialog made by name, without the confirmation screen's
// routes and lines (no user path leads there, but a screen holds up): it
// offers no pharmacy, and 确定 says there is nothing to move and leaves the
// ward's batches as they were.
TEST_P(ExtractionScreens, ThePharmacyDialogWithoutItsHandOverMovesNothing)
{
    const qint64 lines = value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ"));
    // Opened by name through the main window, with none of the lines the confirmation screen would
    // hand it. QPointer reveals whether 确定 deleted the dialog.
    auto *d = qobject_cast<TfrmBQ_Xgyf *>(main->OpenChildForm(QStringLiteral("frmBQ_Xgyf")));
    ASSERT_NE(d, nullptr);
    QPointer<TfrmBQ_Xgyf> alive(d);
    QApplication::processEvents();
    // All three lists are disabled and show the placeholder, as no pharmacy was handed over.
    for (TExpandComboBox *list : {d->CmbXY, d->CmbCY, d->CmbZY}) {
        EXPECT_FALSE(list->isEnabled()) << list->objectName().toStdString();
        EXPECT_EQ(list->currentText(), QStringLiteral("没有药房可以选择"));
    }
    recorder->boxes.clear();
    d->BtnQD->click();
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有选择药品！")});
    // The data module's connection must not be left in a transaction after the refusal.
    EXPECT_FALSE(module.DBHis().inTransaction());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ")), lines);
    // The dialog must still exist after 确定, so BtnQX can close it.
    ASSERT_TRUE(alive);
    d->BtnQX->click();
    QApplication::processEvents();

    // Made with no data module at all: the same words, no crash.
    TfrmBQ_Xgyf bare;
    recorder->boxes.clear();
    // The module is restored right after the click, so the later checks and TearDown see it again.
    setFrmDB(nullptr);
    bare.BtnQD->click();
    setFrmDB(&module);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有选择药品！")});
}

TEST_P(ExtractionScreens, ListsBedSearchAndSelectedGroups)
{
    auto &screen = open<TfrmBQ_Yztq>("frmBQ_YZTQ");
    ASSERT_GT(screen.Patients->rowCount(), 1);
    // A bed that is not in the list.
    screen.Patients->EditCH->setText(QStringLiteral("99"));
    // "99" is not a bed of the list, so findTypedBed reports 床号不正确 and stays on the current
    // patient.
    screen.Patients->findTypedBed();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("床号不正确")));
    // The second patient by bed.
    const QString bed = screen.Patients->Model->value(1, QStringLiteral("RYCWH0")).toString().trimmed();
    screen.Patients->EditCH->setText(bed);
    screen.Patients->findTypedBed();
    EXPECT_EQ(screen.Patients->currentRow(), 1);
    EXPECT_EQ(screen.Patients->EditZYH->text(), screen.Patients->currentNumber());
    EXPECT_FALSE(screen.Patients->EditFB->text().isEmpty()) << "the header procedure fills the fee class";

    // "选中医嘱组" with nothing chosen asks for a choice and extracts nothing.
    screen.RbYZZ->setChecked(true);
    screen.DBGridYZ->clearSelection();
    recorder->boxes.clear();
    click(screen.TBtnTQ);
    EXPECT_TRUE(recorder->sawText(QStringLiteral("没有选定药品医嘱！")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ")), 0);

    // Two lines of one group and one of another, in list order: the batch
    // holds exactly those two groups.
    screen.Patients->setCurrentRow(0);
    QApplication::processEvents();
    TQueryTableModel *m = screen.OrderModel;
    QList<int> rows;
    QSet<qint64> groups;
    // Rows are taken from the top until a second YZID00 appears. If group A holds rows 0 and 1 and
    // group B starts at row 2, then rows are {0, 1, 2}.
    for (int r = 0; r < m->rowCount() && groups.size() < 2; ++r) {
        rows << r;
        groups.insert(m->value(r, QStringLiteral("YZID00")).toLongLong());
    }
    ASSERT_EQ(groups.size(), 2);
    selectRows(screen.DBGridYZ, rows);
    QSet<qint64> staged;
    // The confirmation dialog is only inspected: the groups of its lines are collected and it is
    // closed without confirming.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *c = qobject_cast<TfrmBQ_Yztqcf *>(&d)) {
            for (const BatchLine &l : c->Lines()->lines())
                staged.insert(qint64(l.group));
            c->TBtnTC->click();
        }
        return 0;
    };
    click(screen.TBtnTQ);
    EXPECT_EQ(staged, groups);
    // ExtractGroupIds must be "0" followed by each group once, in row order. With the rows above
    // and groups 7 and 8 that gives "0,7,8"; only a repeat of the last id added is dropped.
    QStringList expected{QStringLiteral("0")};
    for (const int r : rows) {
        const QString g = QString::number(m->value(r, QStringLiteral("YZID00")).toLongLong());
        if (expected.last() != g)
            expected << g;
    }
    EXPECT_EQ(ExtractGroupIds, expected.join(QLatin1Char(',')));
}

TEST_P(ExtractionScreens, ConfirmationEditsSavesMovesPharmacyAndReextracts)
{
    auto &screen = open<TfrmBQ_Yztq>("frmBQ_YZTQ");
    screen.Patients->setCurrentRow(0);
    QApplication::processEvents();
    const qint64 stay = qint64(screen.Patients->currentStay());
    double firstBatch = 0;
    recorder->driveDialog = [&](QDialog &d) {
        auto *c = qobject_cast<TfrmBQ_Yztqcf *>(&d);
        if (!c)
            return 0;
        // The batch id at the dialog's first showing, to be compared after the re-extraction.
        firstBatch = ExtractBatchId;
        TBatchLineModel *lines = c->Lines();
        int western = -1, normal = -1;
        // Finds the first category-"0" line and the first line of kind "正常". The later edits each
        // need one of them.
        for (int r = 0; r < lines->rowCount(); ++r) {
            if (lines->lines().at(r).category == QLatin1String("0") && western < 0)
                western = r;
            if (lines->lines().at(r).kind == QStringLiteral("正常") && normal < 0)
                normal = r;
        }
        EXPECT_GE(western, 0);
        EXPECT_GE(normal, 0);
        // Self-collection ticked in edit mode and saved.
        c->TBtnXG->click();
        EXPECT_TRUE(c->Editing());
        EXPECT_FALSE(c->TBtnQR->isEnabled());
        lines->setData(lines->index(western, BatchCol::SelfCollect), Qt::Checked, Qt::CheckStateRole);
        c->TBtnBC->click();
        EXPECT_FALSE(c->Editing());
        EXPECT_EQ(text(QStringLiteral("SELECT SFKSLY FROM BQ_YZYPSQ WHERE ID0000 = :b AND YZMXID = :l"),
                       {{QStringLiteral("b"), ExtractBatchId}, {QStringLiteral("l"), lines->lines().at(western).line}}),
                  QStringLiteral("N"));
        // A "正常" line of quantity 0 is refused; nothing is written.
        c->TBtnXG->click();
        // lineChanged tells the model that the line was changed behind its back. Saving then
        // refuses the zero quantity, stays in edit mode and leaves the stored YPZSL0 non-zero.
        lines->line(normal).quantity = 0;
        lines->lineChanged(normal);
        recorder->boxes.clear();
        c->TBtnBC->click();
        EXPECT_TRUE(recorder->sawText(QStringLiteral("药品申领数量不能<=0!")));
        EXPECT_TRUE(c->Editing());
        EXPECT_NE(text(QStringLiteral("SELECT YPZSL0 FROM BQ_YZYPSQ WHERE ID0000 = :b AND YZMXID = :l"),
                       {{QStringLiteral("b"), ExtractBatchId}, {QStringLiteral("l"), lines->lines().at(normal).line}})
                      .toDouble(),
                  0.0);
        // 取消 leaves edit mode without writing.
        c->TBtnQX->click();
        EXPECT_FALSE(c->Editing());
        // The pharmacy chosen in the grid: the outpatient pharmacy's unit.
        c->TBtnXG->click();
        // Unlike the first search, this loop keeps the last category-"0" line.
        for (int r = 0; r < lines->rowCount(); ++r)
            if (lines->lines().at(r).category == QLatin1String("0"))
                western = r;
        // The Pharmacy cell of that line is made current, and openChoice lists pharmacies by
        // BMMC00. Choosing 301 and applying it writes 301 into the line, and saving stores it as
        // YFBMBH.
        c->DBGridSQ->setCurrentIndex(c->DBGridSQ->model()->index(c->DBGridSQ->viewRowOfSource(western), BatchCol::Pharmacy));
        EXPECT_TRUE(c->EditMode()->openChoice());
        EXPECT_EQ(c->EditMode()->ChoiceColumn, QStringLiteral("BMMC00"));
        EXPECT_TRUE(c->EditMode()->CmbChoice->setCurrentValue(QStringLiteral("301")));
        c->EditMode()->applyChoice();
        EXPECT_EQ(lines->lines().at(western).pharmacy.toLongLong(), 301);
        c->TBtnBC->click();
        EXPECT_EQ(value(QStringLiteral("SELECT YFBMBH FROM BQ_YZYPSQ WHERE ID0000 = :b AND YZMXID = :l"),
                        {{QStringLiteral("b"), ExtractBatchId}, {QStringLiteral("l"), lines->lines().at(western).line}}),
                  301);
        // "重提" replaces the batch, in one transaction with its deletion.
        c->TBtnCT->click();
        EXPECT_NE(ExtractBatchId, firstBatch);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b"), {{QStringLiteral("b"), firstBatch}}), 0);
        EXPECT_GT(c->Lines()->rowCount(), 0);
        c->TBtnTC->click();
        return 0;
    };
    // Orders in state '1' for this stay before the run. Closing without confirming must leave this
    // count as it was and no batch lines at all.
    const auto before = value(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND YZZT00 = '1'"),
                              {{QStringLiteral("z"), stay}});
    click(screen.TBtnTQ);
    EXPECT_GT(firstBatch, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND YZZT00 = '1'"),
                    {{QStringLiteral("z"), stay}}),
              before);
}

// "改药房": the dialog lists the ward's other pharmacies per drug class and
// moves the selected line there, quantity and unit converted as the in-grid
// choice converts them.
TEST_P(ExtractionScreens, ThePharmacyDialogMovesTheSelectedLineWithItsUnit)
{
    auto &screen = open<TfrmBQ_Yztq>("frmBQ_YZTQ");
    screen.Patients->setCurrentRow(0);
    QApplication::processEvents();
    bool moved = false;
    recorder->driveDialog = [&](QDialog &d) {
        // The Xgyf dialog preselects pharmacy 301 in the western list and disables the herbal
        // list. 确定 is clicked and Accepted returned, as a user would.
        if (auto *x = qobject_cast<TfrmBQ_Xgyf *>(&d)) {
            EXPECT_TRUE(x->CmbXY->isEnabled());
            EXPECT_EQ(x->CmbXY->currentValue(), QStringLiteral("301"));
            EXPECT_FALSE(x->CmbZY->isEnabled());
            EXPECT_EQ(x->CmbZY->currentText(), QStringLiteral("没有药房可以选择"));
            QTest::mouseClick(x->BtnQD, Qt::LeftButton);
            return int(QDialog::Accepted);
        }
        auto *c = qobject_cast<TfrmBQ_Yztqcf *>(&d);
        if (!c)
            return 0;
        TBatchLineModel *lines = c->Lines();
        int western = -1;
        // Looks for a category-"0" line not already at 301, so the move shows in YFBMBH.
        for (int r = 0; r < lines->rowCount() && western < 0; ++r)
            if (lines->lines().at(r).category == QLatin1String("0") && lines->lines().at(r).pharmacy.toLongLong() != 301)
                western = r;
        EXPECT_GE(western, 0);
        if (western < 0)
            return 0;
        const BatchLine before = lines->lines().at(western);
        // Nothing selected: nothing to move.
        c->DBGridSQ->selectionModel()->clearSelection();
        recorder->boxes.clear();
        // 改药房 with nothing selected only reports 没有选择药品！.
        c->TBtnGYF->click();
        EXPECT_TRUE(recorder->sawText(QStringLiteral("没有选择药品！")));
        selectRows(c->DBGridSQ, {western});
        c->TBtnGYF->click();
        // The moved line is read back from the batch, and the drug's M2J000 and MZFYDW from the
        // dictionary, to compare the conversion.
        db::Query q(conn(), QStringLiteral("SELECT YFBMBH, ZHL000, QLDW00, YPZSL0 FROM BQ_YZYPSQ WHERE ID0000 = :b "
                                           "AND YZMXID = :l"));
        q.bind(QStringLiteral("b"), ExtractBatchId).bind(QStringLiteral("l"), before.line).exec();
        EXPECT_TRUE(q.next());
        db::Query u(conn(), QStringLiteral("SELECT M2J000, MZFYDW FROM BM_YD0000 WHERE YPNM00 = :d"));
        u.bind(QStringLiteral("d"), before.drug).exec();
        EXPECT_TRUE(u.next());
        EXPECT_EQ(q.integer(QStringLiteral("YFBMBH")), 301);
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("ZHL000")), u.number(QStringLiteral("M2J000")));
        EXPECT_EQ(q.text(QStringLiteral("QLDW00")).trimmed(), u.text(QStringLiteral("MZFYDW")).trimmed());
        // The expected quantity is quantity times factor, divided by 1e4 twice and by M2J000. For
        // example, quantity 3, factor 1e8 and M2J000 10 give 0.3, within 1e-4.
        EXPECT_NEAR(q.number(QStringLiteral("YPZSL0")),
                    double(before.quantity) * double(before.factor) / 1e4 / 1e4 / u.number(QStringLiteral("M2J000")), 1e-4);
        conn().rollback();
        moved = true;
        c->TBtnTC->click();
        return 0;
    };
    click(screen.TBtnTQ);
    EXPECT_TRUE(moved);
}

// "自领" marks the selected lines as collected by the patient, except a
// line of the ward's stock drugs (基数药), which keeps its mark.
TEST_P(ExtractionScreens, SelfCollectionLeavesAStockDrugLineAsItWas)
{
    auto &screen = open<TfrmBQ_Yztq>("frmBQ_YZTQ");
    screen.Patients->setCurrentRow(0);
    QApplication::processEvents();
    bool checked = false;
    recorder->driveDialog = [&](QDialog &d) {
        auto *c = qobject_cast<TfrmBQ_Yztqcf *>(&d);
        if (!c)
            return 0;
        TBatchLineModel *lines = c->Lines();
        EXPECT_GE(lines->rowCount(), 2);
        if (lines->rowCount() < 2)
            return 0;
        // The first two lines of the batch: one is made a stock-drug line and the other a normal
        // line, both self-collected.
        const double stock = lines->lines().at(0).line, other = lines->lines().at(1).line;
        // The placeholder is bound twice as s and s2 because the statement names the line in two
        // places. The commit lets the dialog's reload read the new marks.
        db::execSql(conn(), QStringLiteral("UPDATE BQ_YZYPSQ SET SFKSLY = 'Y', YZCLLB = CASE WHEN YZMXID = :s "
                                           "THEN '基数药' ELSE '正常' END WHERE ID0000 = :b AND YZMXID IN (:s2, :o)"),
                    {{QStringLiteral("s"), stock}, {QStringLiteral("b"), ExtractBatchId}, {QStringLiteral("s2"), stock},
                     {QStringLiteral("o"), other}});
        conn().commit();
        // The model must hold the new marks before rows are chosen, so 自领 first runs with nothing
        // selected.
        c->TBtnZL->click(); // nothing selected: only the reload
        // Rows are looked up again by line id after the reload, in case the reload reordered them.
        int stockRow = -1, otherRow = -1;
        for (int r = 0; r < lines->rowCount(); ++r) {
            if (lines->lines().at(r).line == stock)
                stockRow = r;
            if (lines->lines().at(r).line == other)
                otherRow = r;
        }
        selectRows(c->DBGridSQ, {stockRow, otherRow});
        c->TBtnZL->click();
        const auto mark = [&](double line) {
            return text(QStringLiteral("SELECT SFKSLY FROM BQ_YZYPSQ WHERE ID0000 = :b AND YZMXID = :l"),
                        {{QStringLiteral("b"), ExtractBatchId}, {QStringLiteral("l"), line}});
        };
        // The stock-drug line keeps 'Y' and the normal line becomes 'N'. The rollback then drops
        // anything left uncommitted before the dialog closes.
        EXPECT_EQ(mark(stock), QStringLiteral("Y"));
        EXPECT_EQ(mark(other), QStringLiteral("N"));
        conn().rollback();
        checked = true;
        c->TBtnTC->click();
        return 0;
    };
    click(screen.TBtnTQ);
    EXPECT_TRUE(checked);
}

// Another strength chosen for a line in the grid's 规格 list holds the
// confirmation back until the batch is extracted again; confirmed then, the
// whole batch goes to the pharmacy and the screen closes with "申领成功!".
TEST_P(ExtractionScreens, AChangedStrengthWaitsForTheReextractionThenTheBatchIsSent)
{
    // Every drug in the ward pharmacy's stock (the demo keeps two out), so
    // that nothing but the changed strength can hold a line back.
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET SJKCSL = 1000000 WHERE YFBMBH = 302"));
    db::execSql(conn(), QStringLiteral("INSERT INTO YF_YPKCXX (YFBMBH, YPNM00, SJKCSL, YKKCSL, KCXX00, GZDJ00, PDXH00) "
                                       "SELECT 302, YPNM00, 1000000, 0, 0, 0, '1' FROM BM_YD0000 WHERE YPNM00 NOT IN "
                                       "(SELECT YPNM00 FROM YF_YPKCXX WHERE YFBMBH = 302)"));
    conn().commit();
    auto &screen = open<TfrmBQ_Yztq>("frmBQ_YZTQ");
    screen.Patients->setCurrentRow(0);
    QApplication::processEvents();
    const qint64 stay = qint64(screen.Patients->currentStay());
    // A free drug id for the copied dictionary entry that carries the second strength.
    constexpr qint64 kOtherStrength = 99001;
    bool confirmed = false;
    QSet<qint64> sentOrders;
    recorder->driveDialog = [&](QDialog &d) {
        auto *c = qobject_cast<TfrmBQ_Yztqcf *>(&d);
        if (!c)
            return 0;
        auto *grid = c->findChild<TWardGrid *>(QStringLiteral("DBGridSQ"));
        const auto button = [&](const char *name) { return c->findChild<QToolButton *>(QLatin1String(name)); };
        const auto batchLines = [&](double batch) {
            return value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ID0000 = :b"), {{QStringLiteral("b"), batch}});
        };
        TBatchLineModel *lines = c->Lines();
        EXPECT_GT(lines->rowCount(), 0);
        if (!grid || lines->rowCount() == 0)
            return 0;
        // The first line's drug gets a second strength in the dictionary.
        const qint64 drug = lines->lines().at(0).drug;
        // Copies the first line's drug under the new id with spec '另一规格' and YXBZ00 'Y', so the
        // strength list of that drug holds two entries.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YD0000 (YPNM00, YPMC00, YPGG00, YZYYP0, LBBH00, KCDW00, ZYFYDW, "
                                           "MZFYDW, JLDW00, K2J000, Z2J000, M2J000, LSJ000, YXBZ00) "
                                           "SELECT :n, YPMC00, '另一规格', YZYYP0, LBBH00, KCDW00, ZYFYDW, MZFYDW, JLDW00, "
                                           "K2J000, Z2J000, M2J000, LSJ000, 'Y' FROM BM_YD0000 WHERE YPNM00 = :d"),
                    {{QStringLiteral("n"), kOtherStrength}, {QStringLiteral("d"), drug}});
        conn().commit();

        // 修改, the line's 规格 cell, a letter opens the list of strengths,
        // Down to the other one, Enter takes it.
        QTest::mouseClick(button("TBtnXG"), Qt::LeftButton);
        EXPECT_TRUE(c->Editing());
        grid->setCurrentIndex(grid->model()->index(grid->viewRowOfSource(0), BatchCol::Spec));
        // A letter typed on the Spec cell opens CmbChoice with the two strengths. Down is pressed
        // at most twice, until the new id is current, and Enter takes it and moves the current
        // cell to Unit.
        QTest::keyClick(grid, Qt::Key_A);
        auto *choice = c->findChild<TExpandComboBox *>(QStringLiteral("CmbChoice"));
        EXPECT_TRUE(choice && choice->count() == 2);
        if (!choice || choice->count() != 2)
            return 0;
        for (int i = 0; i < 2 && choice->currentValue() != QString::number(kOtherStrength); ++i)
            QTest::keyClick(choice, Qt::Key_Down);
        QTest::keyClick(choice, Qt::Key_Return);
        EXPECT_EQ(lines->lines().at(0).spec, QStringLiteral("另一规格"));
        EXPECT_EQ(grid->currentIndex().column(), int(BatchCol::Unit));
        QTest::mouseClick(button("TBtnBC"), Qt::LeftButton);
        EXPECT_FALSE(c->Editing());
        EXPECT_EQ(value(QStringLiteral("SELECT YPNM00 FROM BQ_YZYPSQ WHERE ID0000 = :b AND YZMXID = :l"),
                        {{QStringLiteral("b"), ExtractBatchId}, {QStringLiteral("l"), lines->lines().at(0).line}}),
                  kOtherStrength);

        // 确认 refuses, and sends nothing.
        const double changedBatch = ExtractBatchId;
        const qint64 staged = batchLines(changedBatch);
        recorder->boxes.clear();
        QTest::mouseClick(button("TBtnQR"), Qt::LeftButton);
        EXPECT_TRUE(recorder->sawText(QStringLiteral("药品规格已经更改，必须重算后再提取！")));
        EXPECT_EQ(batchLines(changedBatch), staged);
        EXPECT_FALSE(recorder->sawText(QStringLiteral("申领成功!")));

        // 重提 reads the orders again, with their own strength; 确认 sends
        // every line and closes the screen.
        QTest::mouseClick(button("TBtnCT"), Qt::LeftButton);
        EXPECT_NE(ExtractBatchId, changedBatch);
        EXPECT_EQ(batchLines(changedBatch), 0);
        EXPECT_GT(lines->rowCount(), 0);
        for (const BatchLine &l : lines->lines()) {
            EXPECT_NE(l.drug, kOtherStrength);
            sentOrders.insert(qint64(l.group));
        }
        recorder->boxes.clear();
        // The answer Yes goes to the question 确认 asks. Afterwards no line of the sent batch may
        // remain, and the dialog must end accepted.
        recorder->answer(QMessageBox::Yes);
        QTest::mouseClick(button("TBtnQR"), Qt::LeftButton);
        EXPECT_FALSE(recorder->sawText(QStringLiteral("药品规格已经更改")));
        EXPECT_TRUE(recorder->sawText(QStringLiteral("申领成功!")))
            << (recorder->boxes.empty() ? std::string() : recorder->boxes.back().text.toStdString());
        EXPECT_EQ(batchLines(ExtractBatchId), 0);
        confirmed = c->result() == QDialog::Accepted;
        // An unaccepted dialog is closed here so the test does not wait on it. Its result is
        // returned as the modal result.
        if (!confirmed)
            QTest::mouseClick(button("TBtnTC"), Qt::LeftButton);
        return c->result();
    };
    // The cut-off is read before the run, because every sent order's TQRQ00 must equal it in
    // yyyyMMdd form.
    const QString cutOff = screen.DtpJZRQ->date().toString(QStringLiteral("yyyyMMdd"));
    click(screen.TBtnTQ);
    EXPECT_TRUE(confirmed);
    // Every order of the sent batch is extracted to the cut-off day.
    EXPECT_FALSE(sentOrders.isEmpty());
    for (qint64 order : std::as_const(sentOrders))
        EXPECT_EQ(text(QStringLiteral("SELECT TQRQ00 FROM BQ_YPYZ00 WHERE YZID00 = :o AND ZYID00 = :z"),
                       {{QStringLiteral("o"), order}, {QStringLiteral("z"), stay}}),
                  cutOff)
            << order;
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ")), 0);
    EXPECT_FALSE(conn().inTransaction());
}

// A run over several chosen patients goes on by the patients chosen, even
// when one of them fails and the list is read again without him.
TEST_P(ExtractionScreens, EveryButtonOfTheConfirmationHasItsOwnAltKey)
{
    auto &screen = open<TfrmBQ_Yztq>("frmBQ_YZTQ");
    screen.Patients->setCurrentRow(0);
    QApplication::processEvents();
    QMap<QKeySequence, QStringList> keys;
    bool shown = false;
    recorder->driveDialog = [&](QDialog &d) {
        auto *c = qobject_cast<TfrmBQ_Yztqcf *>(&d);
        if (!c)
            return 0;
        shown = true;
        // Collects the mnemonic of each text button of the confirmation dialog. At least ten keys
        // must exist and none may be shared by two buttons.
        for (QToolButton *b : c->findChildren<QToolButton *>())
            if (!b->text().isEmpty() && !QKeySequence::mnemonic(b->text()).isEmpty())
                keys[QKeySequence::mnemonic(b->text())] << b->text();
        c->TBtnTC->click();
        return 0;
    };
    click(screen.TBtnTQ);
    ASSERT_TRUE(shown);
    EXPECT_GE(keys.size(), 10);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.value().join(QLatin1Char(' ')).toStdString();
}

TEST_P(ExtractionScreens, ASeveralPatientRunStaysWithThePatientsChosenWhenOneFails)
{
    auto &screen = open<TfrmBQ_Yztq>("frmBQ_YZTQ");
    ASSERT_GE(screen.Patients->rowCount(), 4);
    // RbBR runs the patients selected in the list, here rows 0, 1 and 2.
    screen.RbBR->setChecked(true);
    const qint64 first = qint64(screen.Patients->stayAt(0)), failing = qint64(screen.Patients->stayAt(1)),
                 third = qint64(screen.Patients->stayAt(2));
    selectRows(screen.Patients->Grid, {0, 1, 2});
    ASSERT_EQ(screen.Patients->selectedRows(), (QList<int>{0, 1, 2}));
    // The second patient moves to another ward behind the screen's back:
    // his extraction is refused and the list read again without him.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET DQBQ00 = 202 WHERE ZYID00 = :z"),
                {{QStringLiteral("z"), failing}});
    conn().commit();
    QList<qint64> confirmed;
    // Each confirmation dialog records the stay being extracted and closes. Only the first and
    // third stays may reach it, in that order.
    recorder->driveDialog = [&](QDialog &d) {
        if (auto *c = qobject_cast<TfrmBQ_Yztqcf *>(&d)) {
            confirmed << qint64(ExtractPatientZYID);
            c->TBtnTC->click();
        }
        return 0;
    };
    click(screen.TBtnTQ);
    recorder->driveDialog = nullptr;
    EXPECT_EQ(confirmed, (QList<qint64>{first, third}));
}

// The navigators of the processing screens move in the list the focus
// tells; a move in the patient list loads that patient; Enter moves on.
TEST_P(ExtractionScreens, NavigatorsMoveTheListInUseAndEnterMovesToTheNextControl)
{
    // The main window must be active for the focus moves below to decide which list the navigator
    // drives.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    auto &tq = open<TfrmBQ_Yztq>("frmBQ_YZTQ");
    ASSERT_GE(tq.Patients->rowCount(), 2);
    tq.Patients->setCurrentRow(0);
    tq.Patients->Grid->setFocus();
    QApplication::processEvents();
    const QString first = tq.Patients->currentNumber();
    // With the patient grid focused, Next moves to another patient. That patient is loaded: the
    // number box and ExtractPatientZYID follow the new current row.
    ASSERT_TRUE(tq.DBN1->moveBy(TGridNavigator::Move::Next));
    EXPECT_NE(tq.Patients->currentNumber(), first);
    EXPECT_EQ(tq.Patients->EditZYH->text(), tq.Patients->currentNumber());
    EXPECT_EQ(ExtractPatientZYID, tq.Patients->currentStay());
    ASSERT_TRUE(tq.DBN1->moveBy(TGridNavigator::Move::First));
    EXPECT_EQ(tq.Patients->currentNumber(), first);
    // In the order list it moves the orders, the patient stays.
    if (tq.DBGridYZ->model()->rowCount() > 1) {
        tq.DBGridYZ->setFocus();
        tq.DBGridYZ->setCurrentIndex(tq.DBGridYZ->model()->index(0, 0));
        ASSERT_TRUE(tq.DBN1->moveBy(TGridNavigator::Move::Last));
        EXPECT_EQ(tq.DBGridYZ->currentIndex().row(), tq.DBGridYZ->model()->rowCount() - 1);
        EXPECT_EQ(tq.Patients->currentNumber(), first);
    }
    // Enter moves from the cut-off date to the next control.
    tq.DtpJZRQ->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), tq.DtpJZRQ);
    // Enter on the cut-off date must move focus to another control instead of staying on the date
    // box.
    QTest::keyClick(tq.DtpJZRQ, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), tq.DtpJZRQ);

    // The nursing execution screen is opened the same way, and its navigator moves the patient
    // list when that list has focus.
    auto &hl = open<TfrmBQ_Hlyzzx>("frmBQ_HLYZZX");
    if (hl.Patients->rowCount() >= 2) {
        hl.Patients->setCurrentRow(0);
        hl.Patients->Grid->setFocus();
        const QString one = hl.Patients->currentNumber();
        ASSERT_TRUE(hl.DBN1->moveBy(TGridNavigator::Move::Last));
        EXPECT_NE(hl.Patients->currentNumber(), one);
    }
    hl.DtpJZRQ->setFocus();
    QApplication::processEvents();
    QTest::keyClick(hl.DtpJZRQ, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), hl.DtpJZRQ);
}

// "自领" reloads the lines: in edit mode it asks before unsaved edits go.
TEST_P(ExtractionScreens, SelfCollectionInEditModeAsksBeforeUnsavedEditsGo)
{
    auto &screen = open<TfrmBQ_Yztq>("frmBQ_YZTQ");
    screen.Patients->setCurrentRow(0);
    QApplication::processEvents();
    bool shown = false;
    recorder->driveDialog = [&](QDialog &d) {
        auto *c = qobject_cast<TfrmBQ_Yztqcf *>(&d);
        if (!c)
            return 0;
        shown = true;
        TBatchLineModel *lines = c->Lines();
        EXPECT_GT(lines->rowCount(), 0);
        if (lines->rowCount() == 0)
            return 0;
        // In edit mode the first line's quantity is raised by one and the model told. 自领 must then
        // ask before dropping that edit.
        c->TBtnXG->click();
        const double old = lines->lines().at(0).quantity;
        lines->line(0).quantity = old + 1;
        lines->lineChanged(0);
        recorder->boxes.clear();
        // Answered No, nothing is reloaded: the dialog stays in edit mode and the raised quantity
        // stays.
        recorder->answer(QMessageBox::No);
        c->TBtnZL->click();
        EXPECT_TRUE(recorder->sawText(QStringLiteral("未保存的修改将丢失，是否继续？")));
        EXPECT_TRUE(c->Editing());
        EXPECT_EQ(lines->lines().at(0).quantity, old + 1);
        // Answered Yes, the lines are reloaded from the stored batch, so the quantity returns to
        // its old value.
        recorder->answer(QMessageBox::Yes);
        c->TBtnZL->click();
        EXPECT_EQ(lines->lines().at(0).quantity, old); // reloaded from the batch
        // Without edits it asks nothing.
        recorder->boxes.clear();
        c->TBtnZL->click();
        EXPECT_FALSE(recorder->sawText(QStringLiteral("未保存的修改将丢失，是否继续？")));
        c->TBtnTC->click();
        return 0;
    };
    click(screen.TBtnTQ);
    EXPECT_TRUE(shown);
}

// After the ward's drugs went to the pharmacy, the nurse executes; a fetched
// drug is never listed; a run that names no patient runs nothing.
TEST_P(ExtractionScreens, ExecutionByPatientAndNeverTheWholeWardUnasked)
{
    const QDate cutoff = today.addDays(1);
    // The demo's pharmacy does not carry the potassium tablets that this
    // test sends home with the patient: it does here.
    db::execSql(conn(), QStringLiteral("INSERT INTO YF_YPKCXX (YFBMBH, YPNM00, SJKCSL, YKKCSL, KCXX00, GZDJ00, PDXH00) "
                                       "VALUES (302, 1024, 100000, 0, 0, 0, '1')"));
    conn().commit();
    {
        // Extraction and confirmation run straight through the stored procedures. PBCTQID from the
        // first names the batch the second confirms.
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_YPYZTQ"));
        p.setParam(QStringLiteral("PCZY000"), QString::fromLatin1(kNurse).toLongLong())
            .setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PTQRQ00"), cutoff);
        p.execProc();
        db::StoredProc q(conn(), QStringLiteral("SP_BQ_YPYZTQQR"));
        q.setParam(QStringLiteral("PTQID00"), p.param(QStringLiteral("PBCTQID")))
            .setParam(QStringLiteral("PCZY000"), QString::fromLatin1(kNurse).toLongLong())
            .setParam(QStringLiteral("PBQH000"), kFirstWard)
            .setParam(QStringLiteral("PTQRQ00"), cutoff);
        q.execProc();
    }
    // Orders with a line of drug 1024 are marked 出院带药, so their execution records must survive the
    // bedside run below.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET YZCLLB = '出院带药' WHERE YZID00 IN (SELECT m.YZID00 FROM "
                                       "BQ_YPYZMX m WHERE m.YPNM00 = 1024)"));
    conn().commit();
    const qint64 waiting = value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE ZT0000 = '0'"));
    ASSERT_GT(waiting, 0);

    auto &screen = open<TfrmBQ_Yzzx>("frmBQ_YZZX");
    ASSERT_GT(screen.Patients->rowCount(), 0);
    screen.Patients->setCurrentRow(0);
    QApplication::processEvents();
    const qint64 stay = qint64(screen.Patients->currentStay());
    // The list of the first patient must not show 氯化钾缓释片.
    for (int r = 0; r < screen.DrugModel->rowCount(); ++r)
        EXPECT_NE(screen.DrugModel->value(r, QStringLiteral("YPMC00")).toString(), QStringLiteral("氯化钾缓释片"));

    // "选中医嘱组" left chosen after the kind went back to drugs.
    screen.CmbYZLB->setCurrentIndex(1);
    screen.KindChanged();
    screen.RbYZZ->setChecked(true);
    screen.CmbYZLB->setCurrentIndex(0);
    screen.KindChanged();
    EXPECT_FALSE(screen.RbYZZ->isEnabled());
    click(screen.TBtnZX);
    EXPECT_TRUE(recorder->sawText(QStringLiteral("没有可执行的医嘱！")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE ZT0000 = '0'")), waiting);

    // By patient: that patient's records, and no other's.
    screen.RbBR->setChecked(true);
    recorder->boxes.clear();
    click(screen.TBtnZX);
    EXPECT_TRUE(recorder->sawText(QStringLiteral("药品医嘱执行完毕！")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL r JOIN BQ_YPYZ00 z ON z.YZID00 = r.YZID00 WHERE "
                                   "r.ZYID00 = :z AND r.ZT0000 = '0' AND z.YZCLLB <> '出院带药'"),
                    {{QStringLiteral("z"), stay}}),
              0);
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE ZYID00 <> :z AND ZT0000 = '0'"),
                    {{QStringLiteral("z"), stay}}),
              0);
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL r JOIN BQ_YPYZ00 z ON z.YZID00 = r.YZID00 WHERE "
                                   "r.ZYID00 = :z AND r.ZT0000 = '0' AND z.YZCLLB = '出院带药'"),
                    {{QStringLiteral("z"), stay}}),
              0)
        << "discharge drugs are never executed at the bedside";
}

// The execution screen's tool bar tells the nurse up to which time of the
// chosen date the non-drug orders are due: the ward's setting as read at the
// last login or switch of user.
TEST_P(ExtractionScreens, ExecutionToolBarHintIsTheNonDrugCutOffTime)
{
    auto *screen = &open<TfrmBQ_Yzzx>("frmBQ_YZZX");
    auto *bar = screen->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    ASSERT_NE(bar, nullptr);
    // The tool tip carries the BQ_FYYZSJFG setting, 12:00:00 in the demo.
    EXPECT_EQ(bar->toolTip(), QStringLiteral("12:00:00")); // the demo hospital's
    db::execSql(conn(), QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = '15:30:00' WHERE NAME00 = 'BQ_FYYZSJFG'"));
    conn().commit();
    // The new value is read only at a login or user switch. The switch also closes the screens, so
    // the screen and its tool bar are fetched again.
    main->AfterUserSwitch(); // closes the screens and reads the settings again
    QApplication::processEvents();
    screen = &open<TfrmBQ_Yzzx>("frmBQ_YZZX");
    bar = screen->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolTip(), QStringLiteral("15:30:00"));
}

// A ward run of the nursing orders: the frozen account is reported with its
// bed, every other patient is executed.
// The ward's drugs extracted to tomorrow and sent: execution records wait.
static void extractAndSendTheWard(db::Connection &c, const QDate &cutoff)
{
    // SP_BQ_YPYZTQ extracts the ward to the cut-off and returns the batch in PBCTQID.
    // SP_BQ_YPYZTQQR then confirms that batch, which leaves execution records waiting.
    db::StoredProc p(c, QStringLiteral("SP_BQ_YPYZTQ"));
    p.setParam(QStringLiteral("PCZY000"), QString::fromLatin1(kNurse).toLongLong())
        .setParam(QStringLiteral("PBQH000"), kFirstWard)
        .setParam(QStringLiteral("PTQRQ00"), cutoff);
    p.execProc();
    db::StoredProc q(c, QStringLiteral("SP_BQ_YPYZTQQR"));
    q.setParam(QStringLiteral("PTQID00"), p.param(QStringLiteral("PBCTQID")))
        .setParam(QStringLiteral("PCZY000"), QString::fromLatin1(kNurse).toLongLong())
        .setParam(QStringLiteral("PBQH000"), kFirstWard)
        .setParam(QStringLiteral("PTQRQ00"), cutoff);
    q.execProc();
}

// A drug line whose skin test has no negative result yet is drawn in
// red-brown; one with a negative result, or without a skin test, is not.
TEST_P(ExtractionScreens, ExecutionDrawsADrugWaitingForANegativeSkinTestRedBrown)
{
    extractAndSendTheWard(conn(), today.addDays(1));
    auto &screen = open<TfrmBQ_Yzzx>("frmBQ_YZZX");
    // The red-brown that a line waiting on its skin test must be drawn in.
    const QColor redBrown(226, 105, 39);
    int coloured = 0, plain = 0;
    for (int p = 0; p < screen.Patients->rowCount(); ++p) {
        screen.Patients->setCurrentRow(p);
        QApplication::processEvents();
        const TQueryTableModel *m = screen.DrugModel;
        for (int r = 0; r < m->rowCount(); ++r) {
            // A line waits when it has a PSID00 and its PSTGBZ is not "-". Only column 2's
            // foreground is checked, across every patient of the list.
            const bool waiting = !m->value(r, QStringLiteral("PSID00")).toString().trimmed().isEmpty()
                                 && m->value(r, QStringLiteral("PSTGBZ")).toString().trimmed() != QLatin1String("-");
            const QVariant colour = m->data(m->index(r, 2), Qt::ForegroundRole);
            if (waiting) {
                ++coloured;
                EXPECT_EQ(colour.value<QColor>(), redBrown) << m->value(r, QStringLiteral("YPMC00")).toString().toStdString();
            } else {
                ++plain;
                EXPECT_NE(colour.value<QColor>(), redBrown) << m->value(r, QStringLiteral("YPMC00")).toString().toStdString();
            }
        }
    }
    // Both kinds must occur, so neither branch of the check passes without being exercised.
    EXPECT_GT(coloured, 0);
    EXPECT_GT(plain, 0);
}

// "全部医嘱": a failing drug part is shown, and the non-drug part still runs.
TEST_P(ExtractionScreens, AllOrdersRunTheNonDrugPartAfterAFailingDrugPart)
{
    extractAndSendTheWard(conn(), today.addDays(1));
    auto &screen = open<TfrmBQ_Yzzx>("frmBQ_YZZX");
    ASSERT_GT(screen.Patients->rowCount(), 0);
    screen.Patients->setCurrentRow(0);
    QApplication::processEvents();
    // The registered procedures are copied so they can be replaced for one click and restored
    // afterwards.
    const db::ProcDefinition drugs = *db::ProcedureRegistry::find(QStringLiteral("SP_BQ_YPYZZX"));
    const db::ProcDefinition nonDrugs = *db::ProcedureRegistry::find(QStringLiteral("SP_BQ_YJYZZX_NOHL"));
    int nonDrugCalls = 0;
    // The drug procedure always refuses with its own text. The non-drug procedure is wrapped to
    // count its calls while still running its body.
    db::ProcedureRegistry::add(drugs.name, drugs.params,
                               [](db::ProcCall &call) { call.refuse(QStringLiteral("药房今天不发药")); });
    db::ProcedureRegistry::add(nonDrugs.name, nonDrugs.params, [&](db::ProcCall &call) {
        ++nonDrugCalls;
        nonDrugs.body(call);
    });
    screen.RbBR->setChecked(true);
    recorder->boxes.clear();
    recorder->dialogs.clear();
    screen.TBtnZX->click();
    QApplication::processEvents();
    // Restored before the expectations, so a failing check cannot leave the stubs registered for
    // later tests.
    db::ProcedureRegistry::add(drugs.name, drugs.params, drugs.body);
    db::ProcedureRegistry::add(nonDrugs.name, nonDrugs.params, nonDrugs.body);
    EXPECT_TRUE(messages().join(u'|').contains(QStringLiteral("药房今天不发药"))) << messages().join(u'|').toStdString();
    EXPECT_EQ(nonDrugCalls, 1);
}

TEST_P(ExtractionScreens, NursingWardRunReportsTheFailingPatient)
{
    // The frozen stay is the lowest ZYID00 among the ward's patients whose BRZT00 begins with '2'.
    // SFDJ00 '1' is set on that patient's account.
    const qint64 frozen = value(QStringLiteral("SELECT MIN(ZYID00) FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 LIKE '2%'"),
                                {{QStringLiteral("w"), kFirstWard}});
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET SFDJ00 = '1' WHERE BRID00 = (SELECT BRID00 FROM ZY_BRXXB0 "
                                       "WHERE ZYID00 = :z)"),
                {{QStringLiteral("z"), frozen}});
    conn().commit();
    auto &screen = open<TfrmBQ_Hlyzzx>("frmBQ_HLYZZX");
    screen.DtpJZRQ->setDate(today.addDays(1));
    QApplication::processEvents();
    const int patients = screen.Patients->rowCount();
    ASSERT_GT(patients, 2);
    const QString bed = text(QStringLiteral("SELECT RYCWH0 FROM ZY_BRXXB0 WHERE ZYID00 = :z"), {{QStringLiteral("z"), frozen}});
    screen.RbBQ->setChecked(true);
    click(screen.TBtnZX);
    // Exactly one error, starting with the frozen patient's bed and a colon, and without the raw
    // ORA- text.
    ASSERT_EQ(screen.ErrorList.size(), 1);
    EXPECT_TRUE(screen.ErrorList.first().startsWith(bed + QStringLiteral(":")));
    EXPECT_FALSE(screen.ErrorList.first().contains(QStringLiteral("ORA-")));
    // The warning box starts with its heading, a \r, and then the bed of the failing patient.
    bool warned = false;
    for (const auto &b : recorder->boxes)
        warned = warned || b.text.startsWith(QStringLiteral("执行护理医嘱时出错，具体信息如下:\r") + bed);
    EXPECT_TRUE(warned);
    // After the run the list is read again and keeps only the failing patient. For the others, the
    // YZLB00 1 orders dated tomorrow number patients minus one: with 5 listed, 4.
    EXPECT_EQ(screen.Patients->rowCount(), 1) << "only the failing patient is still due";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YJYZ00 y JOIN ZY_BRXXB0 b ON b.ZYID00 = y.ZYID00 WHERE "
                                   "b.DQBQ00 = :w AND y.YZLB00 = 1 AND y.TQRQ00 = :d"),
                    {{QStringLiteral("w"), kFirstWard}, {QStringLiteral("d"), today.addDays(1).toString(QStringLiteral("yyyyMMdd"))}}),
              patients - 1);
}

TEST_P(ExtractionScreens, TheOrderScreenOpensExtractionAndExecution)
{
    TfrmBQ_YZLL *orders = nullptr;
    // The order screen is already one of the main window's child windows once showMain has run.
    for (QWidget *w : childWindows())
        if (auto *s = qobject_cast<TfrmBQ_YZLL *>(w))
            orders = s;
    ASSERT_NE(orders, nullptr);
    orders->TBtnTQClick();
    orders->TBtnZXClick();
    QApplication::processEvents();
    QStringList names;
    for (QWidget *w : childWindows())
        names << w->objectName();
    // Names are compared without case, as the forms were opened under the names frmBQ_YZTQ and
    // frmBQ_YZZX.
    EXPECT_TRUE(names.contains(QStringLiteral("frmBQ_Yztq"), Qt::CaseInsensitive)) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("frmBQ_Yzzx"), Qt::CaseInsensitive)) << names.join(QLatin1Char(' ')).toStdString();
}

WARD_DB_TEST_SUITE(ExtractionScreens);

} // namespace

} // namespace extraction_screens_tests
