// The loose prescription maintenance and entry screens, driven by
// objectName on a small ward and on the demo hospital, with every message
// answered through the dialog hook.
#include "app/ShellFixture.h"
#include "components/OrderGrids.h"
#include "pharmacy/PrescriptionFixture.h"

#include "app/CommandGuard.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/WardParameters.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/TWardPatientList.h"
#include "components/TfrmdisplayinputBDE.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "pharmacy/PrescriptionScreens.h"
#include "pharmacy/UnitBQ_LSCFLR.h"
#include "pharmacy/UnitBQ_LSCFWH.h"
#include "pharmacy/UnitBQ_LSCFXG.h"
#include "support/Keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace scriptest;
using namespace ward;
using db::selectValue;

namespace {

// Each test gets a seeded small ward, a nurse with three rights, and the three prescription
// screens registered. It is logged in on ward kWard at bed "01", with the main window shown as
// that nurse. Message boxes and error dialogs land in recorder, and queued answers reply to them.
class PrescriptionScreens : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The base setup may skip the test. Everything after it needs the database connection.
        if (IsSkipped())
            return;
        seedWard(conn());
        seedModules();
        // Sets BQ_LSCFSFBZ to 'Y'. AWardWithoutPatients deletes this row and expects the charge
        // button hidden, so this row is what keeps it shown.
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('BQ_LSCFSFBZ', 'Y')"));
        // The commit lets other connections, such as the screens' module.DBHis(), see the seeded
        // rows.
        conn().commit();
        userWithRights(kNurse, QStringLiteral("77"),
                       {QStringLiteral("BQ_P_YPGL"), QStringLiteral("BQ_P_CFWH"), QStringLiteral("BQ_J_LSCFTFSQ")});
        RegisterPrescriptionScreens();
        registered << QStringLiteral("TfrmBQ_LSCFWH") << QStringLiteral("TfrmBQ_LSCFLR") << QStringLiteral("TfrmBQ_LSCFXG");
        login(kWard, QStringLiteral("01"));
        showMain(QString::number(kNurse));
        // Drops any message raised while logging in or showing the main window, so each test's
        // texts() starts empty.
        clearMessages();
    }
    void TearDown() override
    {
        // These globals and the parameter are process-wide.
        // VoidCopyAndRefundApplicationFromTheScreen sets the stock-check parameter to "1", so it
        // goes back to "0" before the next test.
        CurrentWardId.clear();
        CurrentWardName.clear();
        CurrentPatientBed.clear();
        ParamBQ_LSCFSFJCKC = QStringLiteral("0");
        ShellTest::TearDown();
    }
    void login(int ward, const QString &bed)
    {
        // The ward name is read from BM_BMBM00 for the given id. The bed set here is the one whose
        // patient the maintenance screen preselects; bed "02" picks the second patient.
        CurrentWardId = QString::number(ward);
        CurrentWardName = selectValue(conn(), QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = :w"),
                                      {{QStringLiteral("w"), ward}})
                              .toString();
        CurrentPatientBed = bed;
    }
    void clearMessages()
    {
        recorder->boxes.clear();
        recorder->dialogs.clear();
    }
    QStringList texts() const
    {
        // Collects only message-box texts. Procedure errors go to recorder->dialogs and are
        // checked there.
        QStringList out;
        for (const auto &b : recorder->boxes)
            out << b.text;
        return out;
    }
    TfrmBQ_LSCFWH &openMaintenance()
    {
        // Throws when the form is missing or of another class, ending the test instead of
        // dereferencing null. processEvents lets queued work of the opening run before the test
        // asserts on the screen.
        auto *w = qobject_cast<TfrmBQ_LSCFWH *>(main->OpenChildForm(QStringLiteral("frmBQ_LSCFWH")));
        if (!w)
            throw std::runtime_error("frmBQ_LSCFWH");
        QApplication::processEvents();
        return *w;
    }
    // A stored prescription of tablets for a stay.
    QString stored(int stay, const QString &quantity, const char *state = "0")
    {
        // Saves a one-line tablet prescription through SavePrescription on conn(), the way the
        // entry screen stores it.
        ScripSaveStep step;
        const QString number = SavePrescription(conn(), scripHeader(stay, kDoctorLow, QStringLiteral("0")),
                                                {scripLine(kTablet, "硝苯地平片", "10", quantity, "片", "10")}, kNurse, {},
                                                &step);
        // Any state other than "0" is written straight into the row and committed. No screen
        // action runs, so no charge or dispensing record exists for it.
        if (QLatin1String(state) != QLatin1String("0")) {
            db::execSql(conn(), QStringLiteral("UPDATE YF_ZYCF00 SET CFZT00 = :s WHERE CFLSH0 = :n"),
                        {{QStringLiteral("s"), QLatin1String(state)}, {QStringLiteral("n"), number}});
            conn().commit();
        }
        return number;
    }
    QString state(const QString &number)
    {
        // Reads the stored state code, so tests check the database and not the tree.
        return selectValue(conn(), QStringLiteral("SELECT CFZT00 FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                           {{QStringLiteral("n"), number}})
            .toString();
    }
    static QStringList children(QTreeWidgetItem *node)
    {
        QStringList out;
        // A null node gives an empty list, because the loop condition tests node before each
        // childCount call.
        for (int i = 0; node && i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }
    static void pick(TInputEditBDE *edit, const QStringList &values)
    {
        // Stands in for a choice in a look-up pop-up. The screens take ResultValues when exited is
        // emitted, as if the user had picked that row.
        edit->ResultValues = values;
        emit edit->exited();
    }
    // The look-up row of a drug as the drug list shows it.
    QStringList drugRow(const QString &table, qint64 drug)
    {
        // Reads the eleven columns in the order the drug look-up hands them over, drug id last,
        // from the list of pharmacy department 302. An unknown drug gives an empty list.
        db::Query q(conn(), QStringLiteral("SELECT YPMC00, YPGG00, SJKCXX, LSJXX0, YBLBMC, ZFBL00, YDYPMC, YPBM00, "
                                           "PYSM00, WBSM00, YPNM00 FROM %1 WHERE YPNM00 = :d AND YFBMBH = 302")
                                .arg(table));
        q.bind(QStringLiteral("d"), drug).exec();
        QStringList v;
        if (q.next())
            for (int i = 0; i < 11; ++i)
                v << q.value(i).toString();
        return v;
    }
    static QStringList doctorRow(int id, const char *name, int level)
    {
        // Gives ten values: name first, the id fifth, and the level repeated in the last four. The
        // narcotic tests show the drug list's CFJB00 following this level, 9 or 10.
        const QString l = QString::number(level);
        return {QString::fromUtf8(name), QStringLiteral("YS"), QStringLiteral("PY"), QStringLiteral("WB"),
                QString::number(id), QStringLiteral("101"), l, l, l, l};
    }
    TfrmBQ_LSCFLR &openEntry(TfrmBQ_LSCFWH &m)
    {
        // Add opens the entry screen as a separate child window, so the screen is found among
        // childWindows. The function throws when none opened.
        m.TBtnAdd->click();
        QApplication::processEvents();
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<TfrmBQ_LSCFLR *>(w))
                return *s;
        throw std::runtime_error("frmBQ_LSCFLR");
    }
    // The change screen, opened by the maintenance screen's 修改 on a
    // prescription of its tree.
    TfrmBQ_LSCFXG *openChange(TfrmBQ_LSCFWH &m, const QString &number)
    {
        // Selects the prescription's node first, since Edit acts on the loaded prescription.
        // Returns nullptr when no change screen opened, so tests assert on that and print the
        // messages.
        m.TrVwCFXX->setCurrentItem(m.NodeOf(number));
        m.TBtnEdit->click();
        QApplication::processEvents();
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<TfrmBQ_LSCFXG *>(w))
                return s;
        return nullptr;
    }
    bool changeScreenOpen() const
    {
        // A save that closes the change screen may take effect only once events run, so they are
        // processed before searching.
        QApplication::processEvents();
        for (QWidget *w : childWindows())
            if (qobject_cast<TfrmBQ_LSCFXG *>(w))
                return true;
        return false;
    }
    // The stored lines of a prescription, in the order they were written.
    QStringList storedLines(const QString &number)
    {
        // Reads through module.DBHis() to see what the screens committed. Each line is joined with
        // '|': id, drug, dose, total quantity and factor through NumberText, then the unit,
        // frequency id, days, usage, remark, skin-test kind and group flag. NULL becomes an empty
        // field.
        db::Query q(module.DBHis(), QStringLiteral("SELECT CFID00, YPNM00, CSL000, YPZSL0, CFDW00, ZHL000, PCID00, "
                                                   "YYSJ00, YPYFMC, BZ0000, PSLBID, ZB0000 FROM YF_ZYCFMX "
                                                   "WHERE CFLSH0 = :n ORDER BY CFID00"));
        q.bind(QStringLiteral("n"), number).exec();
        QStringList out;
        while (q.next()) {
            QStringList v;
            v << q.text(QStringLiteral("CFID00"));
            v << q.text(QStringLiteral("YPNM00"));
            for (const char *c : {"CSL000", "YPZSL0", "ZHL000"})
                v << NumberText(q.number(QLatin1String(c)));
            for (const char *c : {"CFDW00", "PCID00", "YYSJ00", "YPYFMC", "BZ0000", "PSLBID", "ZB0000"})
                v << (q.value(QLatin1String(c)).isNull() ? QString() : q.text(QLatin1String(c)).trimmed());
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }
    void cell(TfrmBQ_LSCFLR &s, int row, int column)
    {
        // Only moves the current cell. An editor opens through OpenCellEditor.
        s.tsGridCFLR->setCurrentIndex(s.tsGridCFLR->model()->index(row, column));
    }
    void setCell(TfrmBQ_LSCFLR &s, int row, int column, const QString &text)
    {
        // Writes through the model's setData with EditRole, with no editor involved. The tests
        // expect quantities and the total to be recomputed from this path.
        s.Lines()->setData(s.Lines()->index(row, column), text, Qt::EditRole);
    }
};

TEST_P(PrescriptionScreens, TheTreeGroupsByStateAndEachNodeOffersItsActions)
{
    // Five prescriptions for the same stay in states "0" to "4", plus one open prescription for
    // the insured patient. That one must not appear under the first patient.
    const QString open = stored(kPlain, QStringLiteral("10"));
    const QString charged = stored(kPlain, QStringLiteral("10"), "1");
    const QString dispensed = stored(kPlain, QStringLiteral("10"), "2");
    const QString voided = stored(kPlain, QStringLiteral("10"), "3");
    const QString collected = stored(kPlain, QStringLiteral("10"), "4");
    stored(kInsured, QStringLiteral("10"));
    TfrmBQ_LSCFWH &s = openMaintenance();
    // The ward's current patient is preselected, although he is the first.
    ASSERT_EQ(s.SelectedPatient(), 0);
    EXPECT_EQ(s.EditZYH->text(), QStringLiteral("Z001"));
    // One top-level node: the tree lists only the selected patient's prescriptions.
    ASSERT_EQ(s.TrVwCFXX->topLevelItemCount(), 1);
    // The counters count: the patients listed, the prescriptions the tree lists.
    EXPECT_EQ(s.LblPatients->text(), QStringLiteral("病人床位姓名(%1)").arg(s.ListViewBRXX->count()));
    EXPECT_GT(s.ListViewBRXX->count(), 1);
    // Five prescriptions are stored for this patient, but the one in state "4" has no node, so the
    // counter reads 4.
    EXPECT_EQ(s.TrVwCFXX->topLevelItem(0)->text(0), QStringLiteral("张一 处方(4)"));
    EXPECT_EQ(children(s.TrVwCFXX->topLevelItem(0)),
              (QStringList{"未记账处方", "已记账处方", "已发药处方", "已作废处方", "退药处方", "退费处方"}));
    // A prescription node reads as its kind, its number and "号". The state-"0" node holds only the
    // open prescription.
    EXPECT_EQ(children(s.StateNode(0)), QStringList{QStringLiteral("西药:") + open + QStringLiteral("号")});
    EXPECT_EQ(children(s.StateNode(1)).size(), 1);
    EXPECT_EQ(children(s.StateNode(3)).size(), 1);
    EXPECT_EQ(s.NodeOf(collected), nullptr); // a state no node shows

    const struct {
        QTreeWidgetItem *node;
        bool del, edit, copy, voidIt, charge, print;
    } cases[] = {
        {s.TrVwCFXX->topLevelItem(0), false, false, false, false, false, false},
        {s.StateNode(0), false, false, false, false, false, false},
        {s.NodeOf(open), true, true, true, true, true, true},
        {s.NodeOf(charged), false, false, true, false, false, true},
        {s.NodeOf(dispensed), false, false, true, false, false, true},
        {s.NodeOf(voided), false, false, true, false, false, false},
    };
    // The patient and state nodes disable every action. Prescription nodes follow ActionsForNode's
    // table, and refresh and add stay enabled on every node.
    for (const auto &c : cases) {
        ASSERT_NE(c.node, nullptr);
        s.TrVwCFXX->setCurrentItem(c.node);
        SCOPED_TRACE(c.node->text(0).toStdString());
        EXPECT_EQ(s.TBtnDelete->isEnabled(), c.del);
        EXPECT_EQ(s.TBtnEdit->isEnabled(), c.edit);
        EXPECT_EQ(s.TBtnCopy->isEnabled(), c.copy);
        EXPECT_EQ(s.TBtnVoid->isEnabled(), c.voidIt);
        EXPECT_EQ(s.TBtnCharge->isEnabled(), c.charge);
        EXPECT_EQ(s.TBtnPrint->isEnabled(), c.print);
        EXPECT_TRUE(s.TBtnRefresh->isEnabled() && s.TBtnAdd->isEnabled());
    }
    // A prescription node shows its header and lines; a state node empties them.
    s.TrVwCFXX->setCurrentItem(s.NodeOf(open));
    EXPECT_EQ(s.EditCFH->text(), open);
    // Ten tablets of 10 mg at 9.60 per 1000 mg: 10 × 10 × 0.0096 = 0.96.
    EXPECT_EQ(s.EditCFJE->text(), QStringLiteral("0.96元"));
    EXPECT_EQ(s.EditYS->text(), QStringLiteral("李医生"));
    EXPECT_EQ(s.EditCFLY->text(), QStringLiteral("普通")); // the source's meaning, not its code
    EXPECT_EQ(orderGridModel(*s.tsGridCFMX)->rowCount(), 1);
    EXPECT_EQ(orderGridModel(*s.tsGridCFMX)->text(0, ScripCol::Quantity), QStringLiteral("10"));
    // The per-line usage column is hidden for this prescription. The herbal tests expect it shown.
    EXPECT_TRUE(s.tsGridCFMX->isColumnHidden(ScripCol::LineUsage));
    s.TrVwCFXX->setCurrentItem(s.StateNode(1));
    EXPECT_TRUE(s.EditCFH->text().isEmpty());
    EXPECT_EQ(orderGridModel(*s.tsGridCFMX)->rowCount(), 0);
    // A prescription in a state without a node loads by its typed number.
    s.EditCFH->setText(collected);
    // FindPrescription loads by the number in EditCFH, with no node needed and no message when the
    // number exists.
    s.FindPrescription();
    EXPECT_EQ(s.CurrentNumber(), collected);
    EXPECT_TRUE(recorder->boxes.empty());
}

TEST_P(PrescriptionScreens, ChargingTellsTheSuccessAfterTheCommitAndMovesTheNode)
{
    const QString open = stored(kPlain, QStringLiteral("30"));
    TfrmBQ_LSCFWH &s = openMaintenance();
    s.TrVwCFXX->setCurrentItem(s.NodeOf(open));
    // Queued answers are used in order by the next message boxes. Here Yes answers the
    // confirmation.
    recorder->answer(QMessageBox::Yes);
    s.TBtnCharge->click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("是否要对处方号为\"") + open + QStringLiteral("\"的零散处方进行记账?"),
                                    QStringLiteral("记账成功！")}));
    // The state moves from "0" to "1". Neither connection is left inside a transaction once the
    // success message has shown.
    EXPECT_EQ(state(open), QStringLiteral("1"));
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_FALSE(module.DBHis().inTransaction());
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM ZY_FYMX00")).toInt(), 1);
    // The tree is rebuilt, the header emptied.
    EXPECT_EQ(children(s.StateNode(0)).size(), 0);
    // The tree is rebuilt, so the prescription's node has moved from the state-"0" node to the
    // state-"1" node.
    EXPECT_EQ(children(s.StateNode(1)).size(), 1);
    EXPECT_TRUE(s.EditCFH->text().isEmpty());
    EXPECT_EQ(s.EditXM->text(), QStringLiteral("张一"));
}

TEST_P(PrescriptionScreens, AProcedureErrorRollsBackAndLeavesTheTreeAsItWas)
{
    // The insured patient's 5.00 does not cover 60 tablets (5.76).
    const QString open = stored(kInsured, QStringLiteral("60"));
    // Bed "02" makes the insured patient, second in the list, the preselected one.
    login(kWard, QStringLiteral("02"));
    TfrmBQ_LSCFWH &s = openMaintenance();
    ASSERT_EQ(s.SelectedPatient(), 1);
    s.TrVwCFXX->setCurrentItem(s.NodeOf(open));
    recorder->answer(QMessageBox::Yes);
    s.TBtnCharge->click();
    // The procedure's refusal comes through the error dialog, not a message box. Its text may be
    // in the message or in the details, so either is accepted.
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_TRUE(recorder->dialogs.front().message.contains(QStringLiteral("预扣余额不足"))
                || recorder->dialogs.front().details.contains(QStringLiteral("预扣余额不足")));
    EXPECT_FALSE(texts().contains(QStringLiteral("记账成功！")));
    // The rollback leaves the state at "0", opens no transaction, and writes no ZY_BRFY00 row. The
    // tree keeps the same node selected.
    EXPECT_EQ(state(open), QStringLiteral("0"));
    EXPECT_FALSE(module.DBHis().inTransaction());
    EXPECT_EQ(s.CurrentNumber(), open);
    EXPECT_EQ(s.TrVwCFXX->currentItem(), s.NodeOf(open));
    EXPECT_EQ(children(s.StateNode(0)).size(), 1);
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00")).toInt(), 0);
}

TEST_P(PrescriptionScreens, ActionsRefuseATypedNumberThatIsNotTheLoadedOne)
{
    const QString open = stored(kPlain, QStringLiteral("10"));
    TfrmBQ_LSCFWH &s = openMaintenance();
    s.TrVwCFXX->setCurrentItem(s.NodeOf(open));
    // A typed number that matches nothing differs from the loaded one. Edit and Print are left out
    // because, per the rules test, they ignore the typed number.
    s.EditCFH->setText(QStringLiteral("99999999"));
    const std::pair<QToolButton *, const char *> buttons[] = {
        {s.TBtnDelete, "选择的零散处方和处方号不一致，不能删除"}, {s.TBtnVoid, "选择的零散处方和处方号不一致，不能作废"},
        {s.TBtnCharge, "选择的零散处方和处方号不一致，不能记账"}, {s.TBtnCopy, "选择的零散处方和处方号不一致，不能复制"},
        {s.TBtnRefund, "选择的零散处方和处方号不一致，不能退费申请"}};
    for (const auto &[button, warning] : buttons) {
        clearMessages();
        button->click();
        // Exactly one message per button: the mismatch warning comes before any confirmation is
        // asked.
        EXPECT_EQ(texts(), QStringList{QString::fromUtf8(warning)});
    }
    EXPECT_EQ(state(open), QStringLiteral("0"));
    // Still one prescription row, so the copy was refused before writing anything.
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00")).toInt(), 1);
}

TEST_P(PrescriptionScreens, AnUnknownTypedNumberLeavesNoButtonActingOnTheEarlierSelection)
{
    const QString open = stored(kPlain, QStringLiteral("10"));
    TfrmBQ_LSCFWH &s = openMaintenance();
    s.TrVwCFXX->setCurrentItem(s.NodeOf(open));
    ASSERT_TRUE(s.TBtnDelete->isEnabled());
    s.EditCFH->setText(QStringLiteral("99999999"));
    // Return makes the screen look up the typed number. Finding nothing, it must drop the earlier
    // selection, so every action button is expected disabled.
    QTest::keyClick(s.EditCFH, Qt::Key_Return);
    for (QToolButton *b : {s.TBtnDelete, s.TBtnEdit, s.TBtnVoid, s.TBtnCharge, s.TBtnCopy, s.TBtnPrint})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(state(open), QStringLiteral("0"));
}

TEST_P(PrescriptionScreens, BothScreensHaveTheirHelpButton)
{
    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFLR &s = openEntry(m);
    // Both screens' help buttons open the same help window, with no message box.
    for (QToolButton *help : {m.TBtnHelp, s.TBtnHelp}) {
        ASSERT_NE(help, nullptr);
        clearMessages();
        help->click();
        ASSERT_NE(helpWindow(), nullptr);
        EXPECT_EQ(helpWindow()->windowTitle(), QStringLiteral("帮助 - 零散处方维护"));
        EXPECT_TRUE(texts().isEmpty());
        // The help window is closed and its deferred deletion run, so the window from the first
        // click is gone before the second is checked.
        CloseHtmlHelp();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(PrescriptionScreens, VoidCopyAndRefundApplicationFromTheScreen)
{
    const QString open = stored(kPlain, QStringLiteral("10"));
    // Despite its name, this prescription is stored open, with state "0". It is set to "1" only
    // before the refund application below.
    const QString charged = stored(kPlain, QStringLiteral("10"));
    TfrmBQ_LSCFWH &s = openMaintenance();
    s.TrVwCFXX->setCurrentItem(s.NodeOf(open));
    recorder->answer(QMessageBox::Yes);
    s.TBtnVoid->click();
    // Voiding writes state "3", and the rebuilt tree shows the node under the state-"3" node.
    EXPECT_EQ(state(open), QStringLiteral("3"));
    ASSERT_NE(s.NodeOf(open), nullptr);
    EXPECT_EQ(s.NodeOf(open)->parent(), s.StateNode(3));

    // The copy asks about the stock first when the ward says so; No ends it.
    ParamBQ_LSCFSFJCKC = QStringLiteral("1");
    // Sets the stock of drug 1009 and commits, so the copy's stock check reads it on the screens'
    // connection.
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = 1000 WHERE YPNM00 = 1009"));
    conn().commit();
    s.TrVwCFXX->setCurrentItem(s.NodeOf(open));
    clearMessages();
    recorder->answer(QMessageBox::Yes);
    // The first Yes answers the copy question; the No answers the stock question and ends the
    // copy. The row count stays at 2.
    recorder->answer(QMessageBox::No);
    s.TBtnCopy->click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("是否确定要复制'") + open + QStringLiteral("'号的处方？"),
                                    QStringLiteral("某种药库存不足，是否需要复制？")}));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00")).toInt(), 2);
    recorder->answer(QMessageBox::Yes);
    // Two Yes answers carry the copy through both questions, adding a third row.
    recorder->answer(QMessageBox::Yes);
    s.TrVwCFXX->setCurrentItem(s.NodeOf(open));
    s.TBtnCopy->click();
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00")).toInt(), 3);
    EXPECT_EQ(children(s.StateNode(0)).size(), 2); // the copy and the other open one

    // A refund application for a charged prescription.
    db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET YKKCSL = 0 WHERE YPNM00 = 1009"));
    // The state is changed outside the screen, so the screen's refresh must run before the node
    // appears under the state-"1" node.
    db::execSql(conn(), QStringLiteral("UPDATE YF_ZYCF00 SET CFZT00 = '1' WHERE CFLSH0 = :n"), {{QStringLiteral("n"), charged}});
    conn().commit();
    s.TBtnRefreshClick();
    s.TrVwCFXX->setCurrentItem(s.NodeOf(charged));
    ASSERT_TRUE(s.TBtnRefund->isEnabled());
    recorder->answer(QMessageBox::Yes);
    s.TBtnRefund->click();
    // The refund application writes a new prescription whose BCCFH0 holds the charged number.
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00 WHERE BCCFH0 = :n"),
                          {{QStringLiteral("n"), charged}})
                  .toInt(),
              1);
    // The reversal shows under 未记账处方 with the number it reverses.
    bool found = false;
    // The reversal's node sits under the state-"0" node and ends with "[冲", the number it
    // reverses, and "号]".
    for (const QString &t : children(s.StateNode(0)))
        found = found || t.endsWith(QStringLiteral("[冲") + charged + QStringLiteral("号]"));
    EXPECT_TRUE(found);
}

TEST_P(PrescriptionScreens, AWardWithoutPatientsRefusesAndTheChargeButtonFollowsTheParameter)
{
    // Without the BQ_LSCFSFBZ row, the maintenance screen hides its charge button.
    db::execSql(conn(), QStringLiteral("DELETE FROM XT_XTCS00 WHERE NAME00 = 'BQ_LSCFSFBZ'"));
    conn().commit();
    // kOtherWard + 1 is logged in with no bed, and the open is expected to warn that the ward has
    // no patients in hospital.
    login(kOtherWard + 1, QString());
    TfrmBQ_LSCFWH &s = openMaintenance();
    EXPECT_TRUE(s.TBtnCharge->isHidden());
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().first().endsWith(QStringLiteral("病区没有在院病人")));
    for (QToolButton *b : {s.TBtnDelete, s.TBtnVoid, s.TBtnCopy, s.TBtnRefund, s.TBtnPrint, s.TBtnEdit}) {
        clearMessages();
        // A disabled button is enabled by hand before the click, so the click reaches the action's
        // own check. Each click must give exactly the no-selection warning.
        if (b->isEnabled())
            b->click();
        else
            b->setEnabled(true), b->click();
        ASSERT_EQ(texts().size(), 1);
        EXPECT_TRUE(texts().first().startsWith(QStringLiteral("没有选择零散处方"))) << texts().first().toStdString();
    }
    // 增加 opens the entry screen with an emptied patient and no line.
    ScripEntryPatient.XM0000 = QStringLiteral("旧病人");
    // A stale name in the global entry patient shows that opening the entry screen empties it and
    // resets YBZXLB to "0".
    TfrmBQ_LSCFLR &e = openEntry(s);
    EXPECT_TRUE(e.EditXM->text().isEmpty());
    EXPECT_EQ(ScripEntryPatient.YBZXLB, QStringLiteral("0"));
    EXPECT_EQ(e.LineCount(), 0);
}

TEST_P(PrescriptionScreens, TheEntryStoresAPrescriptionTypedAsANurseWould)
{
    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFLR &s = openEntry(m);
    EXPECT_EQ(s.EditXM->text(), QStringLiteral("张一"));
    // The entry screen opens on category "0", on the ward's pharmacy, and with one empty line for
    // the current patient.
    EXPECT_EQ(s.EdCmbBoxYPLB->currentValue(), QStringLiteral("0"));
    EXPECT_EQ(s.EdCmbBoxYF->currentValue(), QString::number(kPharmacy));
    ASSERT_EQ(s.LineCount(), 1);
    // A look-up cell needs a doctor first.
    cell(s, 0, ScripCol::DrugName);
    // With no doctor chosen, the look-up cell refuses to open its editor and names the missing
    // doctor.
    EXPECT_FALSE(s.OpenCellEditor(QStringLiteral("x")));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("医生姓名不能为空")});
    pick(s.IEditYS, doctorRow(kDoctorLow, "李医生", 9));
    EXPECT_EQ(s.IEditYS->text(), QStringLiteral("李医生"));

    cell(s, 0, ScripCol::DrugName);
    // The text passed in is the first typed character. The drug look-up edit opens on it.
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("x")));
    EXPECT_TRUE(s.IEditYPMC->isVisible());
    EXPECT_EQ(s.IEditYPMC->text(), QStringLiteral("x"));
    pick(s.IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBFDYP"), kTablet));
    EXPECT_FALSE(s.IEditYPMC->isVisible());
    TOrderGridModel *g = s.Lines();
    EXPECT_EQ(g->text(0, ScripCol::DrugName), QStringLiteral("硝苯地平片"));
    EXPECT_EQ(g->text(0, ScripCol::Dose), QStringLiteral("10"));
    EXPECT_EQ(g->text(0, ScripCol::QuantityUnit), QStringLiteral("片"));
    // A newly chosen drug starts at quantity 1 and 100% self-pay. The dose 10 and unit 片 come from
    // the drug's row.
    EXPECT_EQ(g->text(0, ScripCol::Quantity), QStringLiteral("1"));
    EXPECT_EQ(g->text(0, ScripCol::SelfPay), QStringLiteral("100%"));
    // Frequency TID for 3 days: 9 tablets.
    cell(s, 0, ScripCol::Frequency);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("t")));
    // The frequency row carries three times a day and a period of one 天. The period unit column
    // shows "1天".
    pick(s.IEditPCMC, {QStringLiteral("TID"), QStringLiteral("每日三次"), QStringLiteral("1"), QStringLiteral("3"),
                       QStringLiteral("1"), QStringLiteral("天")});
    EXPECT_EQ(g->text(0, ScripCol::PeriodUnit), QStringLiteral("1天"));
    setCell(s, 0, ScripCol::Period, QStringLiteral("3"));
    // With 3 days, the dose of 10 mg is one 10 mg tablet, taken 3 times a day for 3 days: 9
    // tablets.
    EXPECT_EQ(g->text(0, ScripCol::Quantity), QStringLiteral("9"));
    cell(s, 0, ScripCol::Usage);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("k")));
    pick(s.IEditYFMC, {QStringLiteral("口服"), QStringLiteral("1"), QStringLiteral("0")});
    // 9 tablets of 10 mg at 9.60 per 1000 mg: 0.864, shown to the cent.
    EXPECT_EQ(s.EditCFJE->text(), QStringLiteral("0.86元"));

    // A second line joins the first's group and takes its frequency, usage and days.
    s.AddPrescriptionLine();
    // The new line is added below the first and starts empty.
    ASSERT_EQ(s.LineCount(), 2);
    cell(s, 1, ScripCol::DrugName);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("l")));
    pick(s.IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBFDYP"), kInjection));
    // Ticking 同组 copies the first line's frequency, usage and days into this line, and the
    // quantity is recomputed from them.
    setCell(s, 1, ScripCol::SameGroup, QStringLiteral("Y"));
    EXPECT_EQ(g->text(1, ScripCol::Frequency), QStringLiteral("TID"));
    EXPECT_EQ(g->text(1, ScripCol::Usage), QStringLiteral("口服"));
    EXPECT_EQ(g->text(1, ScripCol::Period), QStringLiteral("3"));
    EXPECT_EQ(g->text(1, ScripCol::Quantity), QStringLiteral("9")); // 100 ml a bottle, 3 a day, 3 days
    cell(s, 1, ScripCol::Frequency);
    EXPECT_FALSE(s.OpenCellEditor(QStringLiteral("q"))); // the group's frequency is the first line's
    // Drawn as such: the group's cells in the info colour, the first line's
    // 同组 grey, the saline's skin test open (it needs one).
    auto background = [g](int row, int column) { return g->index(row, column).data(Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(background(1, ScripCol::Frequency), PrescriptionCellColour(ScripCellLook::Info));
    EXPECT_EQ(background(1, ScripCol::UsageAdvice), PrescriptionCellColour(ScripCellLook::Info));
    EXPECT_FALSE(background(1, ScripCol::Dose).isValid());
    EXPECT_EQ(background(0, ScripCol::SameGroup), PrescriptionCellColour(ScripCellLook::Grey));
    EXPECT_EQ(background(0, ScripCol::SkinTest), PrescriptionCellColour(ScripCellLook::Grey)); // tablets: none
    EXPECT_FALSE(background(1, ScripCol::SkinTest).isValid());

    clearMessages();
    recorder->answer(QMessageBox::No); // stay on the screen after the save
    // The save message ends with a question asking whether to leave the screen.
    s.TBtnSave->click();
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().last().endsWith(QStringLiteral("]已保存，是否退出！"))) << texts().last().toStdString();
    // The highest stored number is the one just saved, and the message must name it.
    const QString number = selectValue(conn(), QStringLiteral("SELECT MAX(CFLSH0) FROM YF_ZYCF00")).toString();
    EXPECT_EQ(texts().last(), QStringLiteral("处方号为[") + number + QStringLiteral("]已保存，是否退出！"));
    db::Query q(conn(), QStringLiteral("SELECT YPNM00, PCID00, YYSJ00, YPYFMC, ZB0000, YPZSL0 FROM YF_ZYCFMX "
                                       "WHERE CFLSH0 = :n ORDER BY CFID00"));
    q.bind(QStringLiteral("n"), number).exec();
    ASSERT_TRUE(q.next());
    // Both stored lines carry frequency id 1, 3 days and group flag "1". The second line also
    // stores the usage taken from the first.
    EXPECT_EQ(q.integer(QStringLiteral("PCID00")), 1);
    EXPECT_EQ(q.integer(QStringLiteral("YYSJ00")), 3);
    EXPECT_EQ(q.text(QStringLiteral("ZB0000")), QStringLiteral("1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("YPNM00")), kInjection);
    EXPECT_EQ(q.text(QStringLiteral("ZB0000")), QStringLiteral("1"));
    EXPECT_EQ(q.text(QStringLiteral("YPYFMC")), QStringLiteral("口服"));
    // Staying: the patient stays, the lines, number, total and doctor go.
    EXPECT_EQ(s.EditXM->text(), QStringLiteral("张一"));
    // After staying, the next prescription starts with no line, number, total or doctor, and no
    // transaction is left open.
    EXPECT_EQ(s.LineCount(), 0);
    EXPECT_TRUE(s.EditCFH->text().isEmpty());
    EXPECT_TRUE(s.IEditYS->text().isEmpty());
    EXPECT_FALSE(module.DBHis().inTransaction());
}

// The nurse types the drug's code into its cell, picks the row in the pop-up
// with Enter, and Enter takes the drug into the line: no Tab needed.
TEST_P(PrescriptionScreens, EnterInACellLookUpTakesTheChosenDrug)
{
    // This test drives real key clicks through the grid and the pop-up rather than setting
    // ResultValues.
    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFLR &s = openEntry(m);
    pick(s.IEditYS, doctorRow(kDoctorLow, "李医生", 9));
    const QString code = selectValue(conn(), QStringLiteral("SELECT PYSM00 FROM VW_BQ_FBFDYP WHERE YPNM00 = :d "
                                                            "AND YFBMBH = 302"),
                                     {{QStringLiteral("d"), kTablet}})
                             .toString()
                             .trimmed()
                             .toLower();
    // The code needs at least two letters: one opens the cell editor and the next opens the
    // pop-up.
    ASSERT_GE(code.size(), 2);
    cell(s, 0, ScripCol::DrugName);
    s.tsGridCFLR->setFocus();
    // A letter typed on the grid opens the drug edit on the drug-name cell.
    QTest::keyClick(s.tsGridCFLR, code.at(0).toLatin1());
    ASSERT_TRUE(s.IEditYPMC->isVisible());
    // The next letter opens the pop-up, which takes the rest.
    QTest::keyClick(s.IEditYPMC, code.at(1).toLatin1());
    QApplication::processEvents();
    TfrmdisplayinputBDE *popup = s.IEditYPMC->popup();
    ASSERT_TRUE(popup->isVisible());
    auto *input = popup->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    // The rest of the code goes into the pop-up's own input, whose text must then be the whole
    // code.
    QTest::keyClicks(input, code.mid(2));
    EXPECT_EQ(input->text(), code);
    int row = -1;
    for (int r = 0; r < popup->rows()->rowCount() && row < 0; ++r)
        if (popup->rows()->text(r, 0).trimmed() == QStringLiteral("硝苯地平片"))
            row = r;
    ASSERT_GE(row, 0);
    // Down moves from the first row to the tablets' row, and Return takes that row.
    for (int r = 0; r < row; ++r)
        QTest::keyClick(input, Qt::Key_Down);
    QTest::keyClick(input, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(s.IEditYPMC->isVisible());
    EXPECT_EQ(s.Lines()->text(0, ScripCol::DrugName), QStringLiteral("硝苯地平片"));
    EXPECT_EQ(s.Lines()->text(0, ScripCol::QuantityUnit), QStringLiteral("片"));
    // The cursor stays on the drug-name cell after the choice. Moving on is the next Enter's work,
    // which the next test checks.
    EXPECT_EQ(s.tsGridCFLR->currentIndex().column(), int(ScripCol::DrugName));
}

// After the drug, Enter and Tab walk the line to the next cell typed in; a
// cell's editor opens on its value, selected, and Enter there takes what was
// typed and walks on.
TEST_P(PrescriptionScreens, EnterWalksTheLineAndACellsEditorShowsItsValue)
{
    // Here keys go through testsupport to whichever widget has the keyboard, so the main window
    // must be active first.
    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFLR &s = openEntry(m);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    pick(s.IEditYS, doctorRow(kDoctorLow, "李医生", 9));
    const QString code = selectValue(conn(), QStringLiteral("SELECT PYSM00 FROM VW_BQ_FBFDYP WHERE YPNM00 = :d "
                                                            "AND YFBMBH = 302"),
                                     {{QStringLiteral("d"), kTablet}})
                             .toString()
                             .trimmed()
                             .toLower();
    cell(s, 0, ScripCol::DrugName);
    s.tsGridCFLR->setFocus();
    testsupport::typeText(code);
    TfrmdisplayinputBDE *popup = s.IEditYPMC->popup();
    ASSERT_TRUE(testsupport::waitUntil([popup] { return popup->isVisible(); }));
    int row = -1;
    for (int r = 0; r < popup->rows()->rowCount() && row < 0; ++r)
        if (popup->rows()->text(r, 0).trimmed() == QStringLiteral("硝苯地平片"))
            row = r;
    ASSERT_GE(row, 0);
    // Counts from the pop-up's current row rather than from row 0.
    for (int r = popup->currentRow(); r < row; ++r)
        testsupport::typeKey(Qt::Key_Down);
    testsupport::typeKey(Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([popup] { return !popup->isVisible(); }));
    TOrderGridModel *g = s.Lines();
    ASSERT_EQ(g->text(0, ScripCol::DrugName), QStringLiteral("硝苯地平片"));
    ASSERT_EQ(g->text(0, ScripCol::Dose), QStringLiteral("10"));
    auto column = [&s] { return s.tsGridCFLR->currentIndex().column(); };
    ASSERT_EQ(column(), int(ScripCol::DrugName));
    // After the choice, keyboard focus is back on the grid and not on a leftover editor.
    ASSERT_EQ(testsupport::keyboardTarget(), s.tsGridCFLR);

    // Enter: on to the dose, which typing replaces; Enter there walks on.
    testsupport::typeKey(Qt::Key_Return);
    // Enter moved the cursor to the dose. The typed "20" then opens the dose editor and replaces
    // the old value.
    EXPECT_EQ(column(), int(ScripCol::Dose));
    testsupport::typeText(QStringLiteral("20"));
    auto *editor = qobject_cast<QLineEdit *>(testsupport::keyboardTarget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("20"));
    testsupport::typeKey(Qt::Key_Return);
    // Enter in the editor stores 20 and moves on to the frequency, handing the keyboard back to
    // the grid.
    EXPECT_EQ(g->text(0, ScripCol::Dose), QStringLiteral("20"));
    EXPECT_EQ(column(), int(ScripCol::Frequency));
    EXPECT_EQ(testsupport::keyboardTarget(), s.tsGridCFLR);
    // Tab walks as Enter does.
    testsupport::typeKey(Qt::Key_Tab);
    // Tab moves from frequency to usage, the same step Enter takes.
    EXPECT_EQ(column(), int(ScripCol::Usage));
    EXPECT_EQ(testsupport::keyboardTarget(), s.tsGridCFLR);

    // A double click on the dose opens its editor on the value, selected.
    const QRect dose = s.tsGridCFLR->visualRect(s.tsGridCFLR->model()->index(0, ScripCol::Dose));
    // One click selects the cell and the double click opens its editor. settle lets the editor
    // open before it is inspected.
    QTest::mouseClick(s.tsGridCFLR->viewport(), Qt::LeftButton, {}, dose.center());
    QTest::mouseDClick(s.tsGridCFLR->viewport(), Qt::LeftButton, {}, dose.center());
    testsupport::settle();
    editor = qobject_cast<QLineEdit *>(testsupport::keyboardTarget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("20"));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("20"));
    // The editor must be at least one text line tall, so the selected value stays readable.
    EXPECT_GE(editor->height(), editor->fontMetrics().height());
    testsupport::typeText(QStringLiteral("30"));
    testsupport::typeKey(Qt::Key_Return);
    EXPECT_EQ(g->text(0, ScripCol::Dose), QStringLiteral("30"));
    // Enter in an editor opened by double click also stores the value and walks on to the
    // frequency.
    EXPECT_EQ(column(), int(ScripCol::Frequency));
}

TEST_P(PrescriptionScreens, TheEntryChecksStopAtTheirLineAndStoreNothing)
{
    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFLR &s = openEntry(m);
    clearMessages();
    s.TBtnSave->click();
    // The doctor is checked first. Each later click clears the messages so exactly one warning
    // shows each time.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("医生姓名不能为空")});
    pick(s.IEditYS, doctorRow(kDoctorLow, "李医生", 9));
    clearMessages();
    s.TBtnSave->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("药品名称不能为空")});
    cell(s, 0, ScripCol::DrugName);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("x")));
    pick(s.IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBFDYP"), kTablet));
    // A dose of 0 fails its check, and the cursor is moved to the dose cell.
    setCell(s, 0, ScripCol::Dose, QStringLiteral("0"));
    clearMessages();
    s.TBtnSave->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("每次用量必需大于0")});
    EXPECT_EQ(s.tsGridCFLR->currentIndex().column(), int(ScripCol::Dose));
    setCell(s, 0, ScripCol::Dose, QStringLiteral("10"));
    // A second line grouped under a usage that may not be grouped.
    cell(s, 0, ScripCol::Usage);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("p")));
    pick(s.IEditYFMC, {QStringLiteral("皮下注射"), QStringLiteral("7"), QStringLiteral("1")});
    s.AddPrescriptionLine();
    cell(s, 1, ScripCol::DrugName);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("l")));
    pick(s.IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBFDYP"), kInjection));
    setCell(s, 1, ScripCol::SameGroup, QStringLiteral("Y"));
    clearMessages();
    s.TBtnSave->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("该皮下注射用法不能同组")});
    // The refusal leaves the cursor on the first line, whose usage refuses the group. Nothing is
    // stored and no number is given.
    EXPECT_EQ(s.tsGridCFLR->currentSourceRow(), 0);
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00")).toInt(), 0);
    EXPECT_TRUE(s.EditCFH->text().isEmpty());
}

TEST_P(PrescriptionScreens, AHerbalPrescriptionRecomputesEveryLineWithTheDoses)
{
    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFLR &s = openEntry(m);
    pick(s.IEditYS, doctorRow(kDoctorLow, "李医生", 9));
    // Category "2" turns on the 贴数 spin box, hides the quantity column and shows the per-line
    // usage column.
    s.EdCmbBoxYPLB->setCurrentValue(QStringLiteral("2")); // no lines with a drug yet: only the empty first line
    ASSERT_TRUE(s.SEditZYTS->isEnabled());
    EXPECT_TRUE(s.tsGridCFLR->isColumnHidden(ScripCol::Quantity));
    EXPECT_FALSE(s.tsGridCFLR->isColumnHidden(ScripCol::LineUsage));
    s.AddPrescriptionLine();
    ASSERT_GE(s.LineCount(), 1);
    cell(s, 0, ScripCol::DrugName);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("d")));
    pick(s.IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBFDYP"), kHerb));
    setCell(s, 0, ScripCol::Dose, QStringLiteral("10"));
    // With 贴数 at its start value, the quantity equals the dose: 10 g at 60 a kg is 0.6.
    EXPECT_EQ(s.Lines()->text(0, ScripCol::Quantity), QStringLiteral("10"));
    EXPECT_EQ(s.EditCFJE->text(), QStringLiteral("0.6元")); // 10 g at 60 a kg
    s.SEditZYTS->setValue(3);
    // 贴数 3 multiplies every line: 10 × 3 = 30 g, and 0.6 × 3 = 1.8.
    EXPECT_EQ(s.Lines()->text(0, ScripCol::Quantity), QStringLiteral("30"));
    EXPECT_EQ(s.EditCFJE->text(), QStringLiteral("1.8元"));
}

TEST_P(PrescriptionScreens, ANarcoticPrescriptionHoldsOneLineFromTheDoctorsList)
{
    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFLR &s = openEntry(m);
    pick(s.IEditYS, doctorRow(kDoctorLow, "李医生", 9));
    s.CheckBoxDM->setChecked(true);
    // No line holds a drug yet, so ticking asks nothing and simply clears the lines.
    EXPECT_EQ(s.LineCount(), 0); // ticking discards the lines
    EXPECT_TRUE(s.IEditBZ->isEnabled());
    // A narcotic prescription reads its drugs from VW_BQ_FBDMYP, filtered by the doctor's level in
    // CFJB00.
    EXPECT_EQ(s.DrugSource().table, QStringLiteral("VW_BQ_FBDMYP"));
    EXPECT_EQ(s.DrugSource().params.value(QStringLiteral("CFJB00")).toLongLong(), 9);
    s.AddPrescriptionLine();
    s.AddPrescriptionLine();
    // Two adds leave a single line: a narcotic prescription takes one line at most.
    EXPECT_EQ(s.LineCount(), 1);
    // A doctor of higher levels widens the list (10 above 9, as numbers).
    pick(s.IEditYS, doctorRow(kDoctorHigh, "赵医生", 10));
    // The doctor's level replaces CFJB00, and the narcotic lines are cleared for the new doctor.
    EXPECT_EQ(s.DrugSource().params.value(QStringLiteral("CFJB00")).toLongLong(), 10);
    EXPECT_EQ(s.LineCount(), 0); // a new doctor's narcotic prescription starts afresh
}

TEST_P(PrescriptionScreens, ChoosingALinesDrugAgainKeepsItsFrequencyAndQuantity)
{
    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFLR &s = openEntry(m);
    pick(s.IEditYS, doctorRow(kDoctorLow, "李医生", 9));
    // Frequency TID and 3 days are set on the injection line before the drug is changed.
    cell(s, 0, ScripCol::DrugName);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("l")));
    pick(s.IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBFDYP"), kInjection));
    cell(s, 0, ScripCol::Frequency);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("t")));
    pick(s.IEditPCMC, {QStringLiteral("TID"), QStringLiteral("每日三次"), QStringLiteral("1"), QStringLiteral("3"),
                       QStringLiteral("1"), QStringLiteral("天")});
    setCell(s, 0, ScripCol::Period, QStringLiteral("3"));
    // The nurse changes her mind and picks the tablets for the same line.
    cell(s, 0, ScripCol::DrugName);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("x")));
    pick(s.IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBFDYP"), kTablet));
    // The line keeps TID, and its quantity is recomputed for the tablets as 9: one tablet a dose,
    // 3 a day, 3 days.
    EXPECT_EQ(s.Lines()->text(0, ScripCol::Frequency), QStringLiteral("TID"));
    EXPECT_EQ(s.Lines()->text(0, ScripCol::Quantity), QStringLiteral("9"));
    // Yes leaves the screen after the save. The one stored line must hold the tablets with
    // frequency id 1 and quantity 9.
    recorder->answer(QMessageBox::Yes);
    s.TBtnSave->click();
    db::Query q(conn(), QStringLiteral("SELECT YPNM00, PCID00, YPZSL0 FROM YF_ZYCFMX"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("YPNM00")), kTablet);
    EXPECT_EQ(q.integer(QStringLiteral("PCID00")), 1);
    EXPECT_EQ(q.number(QStringLiteral("YPZSL0")), 9.0);
}

TEST_P(PrescriptionScreens, EnteredDrugsGoOnANarcoticTickOrADoctorChangeOnlyAfterAQuestion)
{
    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFLR &s = openEntry(m);
    pick(s.IEditYS, doctorRow(kDoctorHigh, "赵医生", 10));
    cell(s, 0, ScripCol::DrugName);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("x")));
    pick(s.IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBFDYP"), kTablet));

    // Ticking 毒麻: No keeps the box unticked and the drug.
    clearMessages();
    // With a drug on a line, ticking 毒麻 asks first. No must leave the box unticked and keep the
    // line.
    recorder->answer(QMessageBox::No);
    s.CheckBoxDM->setChecked(true);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_FALSE(s.CheckBoxDM->isChecked());
    EXPECT_FALSE(s.Narcotic());
    EXPECT_EQ(s.Lines()->text(0, ScripCol::DrugName), QStringLiteral("硝苯地平片"));
    // Yes ticks it and starts afresh.
    recorder->answer(QMessageBox::Yes);
    // Yes ticks it and clears the lines.
    s.CheckBoxDM->setChecked(true);
    EXPECT_TRUE(s.Narcotic());
    EXPECT_EQ(s.LineCount(), 0);

    // A narcotic line under the doctor with the higher levels.
    s.AddPrescriptionLine();
    // The narcotic drug is picked from the narcotic view, under the doctor of level 10.
    cell(s, 0, ScripCol::DrugName);
    ASSERT_TRUE(s.OpenCellEditor(QStringLiteral("y")));
    pick(s.IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBDMYP"), kNarcotic));
    ASSERT_EQ(s.Lines()->text(0, ScripCol::DrugName), QStringLiteral("盐酸哌替啶注射液"));
    // Another doctor: No keeps the doctor, his rights and the line.
    clearMessages();
    // Changing the doctor with narcotic lines entered asks first. No keeps the level-10 doctor,
    // his CFJB00 and the line.
    recorder->answer(QMessageBox::No);
    pick(s.IEditYS, doctorRow(kDoctorLow, "李医生", 9));
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(s.IEditYS->text(), QStringLiteral("赵医生"));
    EXPECT_EQ(s.DrugSource().params.value(QStringLiteral("CFJB00")).toLongLong(), 10);
    EXPECT_EQ(s.LineCount(), 1);
    // Yes switches to the level-9 doctor, lowers CFJB00 and clears the line.
    recorder->answer(QMessageBox::Yes);
    pick(s.IEditYS, doctorRow(kDoctorLow, "李医生", 9));
    EXPECT_EQ(s.IEditYS->text(), QStringLiteral("李医生"));
    EXPECT_EQ(s.DrugSource().params.value(QStringLiteral("CFJB00")).toLongLong(), 9);
    EXPECT_EQ(s.LineCount(), 0);
}

// ---- The change screen -------------------------------------------------------------

// Lines A, B, C stored; on the screen B is removed, D added, a line added and
// removed again, A's dose changed: the save deletes B, updates A and C in
// place, inserts D, and the header's total follows.
TEST_P(PrescriptionScreens, TheChangeScreenRemovesBAddsDAndUpdatesAAndCInPlace)
{
    // Line A carries a frequency, days, usage, remark and skin-test kind, so the change screen
    // must show them and keep them on an in-place update.
    ScripHeader h = scripHeader(kPlain, kDoctorLow, QStringLiteral("0"));
    auto line = [](qint64 drug, const char *name, const char *dose, const char *quantity, const char *unit,
                   const char *factor) { return scripLine(drug, name, dose, QLatin1String(quantity), unit, factor); };
    ScripLine a = line(kTablet, "硝苯地平片", "10", "9", "片", "10");
    a.frequencyId = QStringLiteral("1");
    a.days = QStringLiteral("3");
    a.usage = QStringLiteral("口服");
    a.remark = QStringLiteral("饭前");
    a.skinTestKind = QStringLiteral("1");
    ScripSaveStep step;
    const QString number = SavePrescription(conn(), h,
                                            {a, line(kInjection, "氯化钠注射液", "100", "2", "瓶", "100"),
                                             line(kTablet, "硝苯地平片", "10", "3", "片", "10")},
                                            kNurse, {}, &step);
    const QStringList before = storedLines(number);
    ASSERT_EQ(before.size(), 3);
    // The first '|' field of storedLines is the stored line id, used to follow each line through
    // the save.
    const QString idA = before.at(0).section(QLatin1Char('|'), 0, 0);
    const QString idB = before.at(1).section(QLatin1Char('|'), 0, 0);
    const QString idC = before.at(2).section(QLatin1Char('|'), 0, 0);

    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFXG *s = openChange(m, number);
    ASSERT_NE(s, nullptr) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s->windowTitle(), QStringLiteral("零散处方修改"));
    // Opening the change screen sets the global ScripEditSerial to the prescription's number.
    EXPECT_EQ(ScripEditSerial, number);
    EXPECT_EQ(s->EditCFH->text(), number);
    EXPECT_EQ(s->EditXM->text(), QStringLiteral("张一"));
    EXPECT_EQ(s->EditCH->text(), QStringLiteral("01"));
    EXPECT_TRUE(s->EditCH->isReadOnly());
    EXPECT_TRUE(s->EditZYH->isReadOnly());
    EXPECT_EQ(s->EditYPLB->text(), QStringLiteral("西药"));
    // The category can't change here: it is shown as text with no combo box, and the 毒麻 box is
    // disabled.
    EXPECT_EQ(s->EdCmbBoxYPLB, nullptr);
    EXPECT_FALSE(s->CheckBoxDM->isEnabled());
    EXPECT_EQ(s->IEditYS->text(), QStringLiteral("李医生"));
    EXPECT_EQ(s->EdCmbBoxYF->currentValue(), QString::number(kPharmacy));
    TOrderGridModel *g = s->Lines();
    ASSERT_EQ(s->LineCount(), 3);
    EXPECT_EQ(g->text(0, ScripCol::Frequency), QStringLiteral("TID"));
    EXPECT_EQ(g->text(0, ScripCol::Period), QStringLiteral("3"));
    EXPECT_EQ(g->text(0, ScripCol::PeriodUnit), QStringLiteral("1天"));
    EXPECT_EQ(g->text(0, ScripCol::Usage), QStringLiteral("口服"));
    // Skin-test kind "1" is shown by its name, not its code.
    EXPECT_EQ(g->text(0, ScripCol::SkinTest), QStringLiteral("青霉素皮试"));
    EXPECT_EQ(g->text(1, ScripCol::QuantityUnit), QStringLiteral("瓶"));
    EXPECT_EQ(g->text(2, ScripCol::Quantity), QStringLiteral("3"));

    // B goes after the question of this screen.
    cell(*s, 1, ScripCol::DrugName);
    // Row 1 is B, so deleting it must record B's stored id for the save.
    clearMessages();
    recorder->answer(QMessageBox::Yes);
    s->TBtnDelete->click();
    ASSERT_EQ(recorder->boxes.size(), 1u);
    EXPECT_EQ(recorder->boxes.front().text, QStringLiteral("是否删除该条药品"));
    EXPECT_EQ(recorder->boxes.front().caption, QStringLiteral("零散处方修改"));
    // Removed ids are held as doubles and compared as B's id converted.
    EXPECT_EQ(s->RemovedLineIds(), QList<double>{idB.toDouble()});
    // D added; a fourth line added and removed again leaves no id to delete.
    s->TBtnAdd->click();
    // After B's removal, the added line is row 2, the third of three.
    ASSERT_EQ(s->LineCount(), 3);
    cell(*s, 2, ScripCol::DrugName);
    ASSERT_TRUE(s->OpenCellEditor(QStringLiteral("l")));
    pick(s->IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBFDYP"), kInjection));
    ASSERT_EQ(g->text(2, ScripCol::DrugName), QStringLiteral("氯化钠注射液"));
    setCell(*s, 2, ScripCol::Quantity, QStringLiteral("2"));
    s->TBtnAdd->click();
    ASSERT_EQ(s->LineCount(), 4);
    cell(*s, 3, ScripCol::DrugName);
    recorder->answer(QMessageBox::Yes);
    s->TBtnDelete->click();
    EXPECT_EQ(s->LineCount(), 3);
    // The fourth line was never stored, so its removal adds nothing to RemovedLineIds.
    EXPECT_EQ(s->RemovedLineIds(), QList<double>{idB.toDouble()});
    // A's dose doubles its quantity: 20 mg three times a day for 3 days.
    setCell(*s, 0, ScripCol::Dose, QStringLiteral("20"));
    // 20 mg is two 10 mg tablets a dose: 2 × 3 a day × 3 days = 18.
    EXPECT_EQ(g->text(0, ScripCol::Quantity), QStringLiteral("18"));
    // 18 tablets 1.73, 3 tablets 0.29, 2 bottles 5.60.
    EXPECT_EQ(s->EditCFJE->text(), QStringLiteral("7.62元"));

    // Exact sum 1.728 + 0.288 + 5.6 = 7.616.
    clearMessages();
    s->TBtnSave->click();
    // The change screen's save asks nothing and warns of nothing before closing.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(changeScreenOpen()); // closed without a question
    EXPECT_FALSE(module.DBHis().inTransaction());
    const QStringList after = storedLines(number);
    ASSERT_EQ(after.size(), 3);
    // A keeps its id and stores dose 20, quantity 18 and factor 10, with frequency 1, 3 days,
    // usage, remark and skin-test kind unchanged.
    EXPECT_EQ(after.at(0), idA + QStringLiteral("|1009|20|18|10|片|1|3|口服|饭前|1|0"));
    EXPECT_EQ(after.at(1), idC + QStringLiteral("|1009|10|3|10|片||||||0"));
    // D gets a new id above C's and B's row is gone, so the prescription still has three lines.
    EXPECT_GT(after.at(2).section(QLatin1Char('|'), 0, 0).toLongLong(), idC.toLongLong());
    EXPECT_EQ(after.at(2).section(QLatin1Char('|'), 1), QStringLiteral("1005|100|2|100|瓶||||||0"));
    // The header total is compared in cents, after llround, so float digits can't fail the check.
    EXPECT_EQ(std::llround(selectValue(module.DBHis(), QStringLiteral("SELECT CFZJE0 FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                                       {{QStringLiteral("n"), number}})
                               .toDouble()
                           * 100),
              762);
}

// Another pharmacy keeps the lines; a drug chosen afterwards is read from
// that pharmacy (the one the prescription is saved with) and takes its units.
TEST_P(PrescriptionScreens, TheChangeScreenReadsAChosenDrugFromThePrescriptionsPharmacy)
{
    // Stores the tablet prescription from the fixture's helper, then opens it in the change
    // screen.
    const QString number = stored(kPlain, QStringLiteral("10"));
    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFXG *s = openChange(m, number);
    ASSERT_NE(s, nullptr);
    clearMessages();
    s->EdCmbBoxYF->setCurrentValue(QString::number(kOutPharmacy));
    // A change of pharmacy that drops no line asks nothing, and the drug list follows the new
    // pharmacy through YFBMBH.
    EXPECT_TRUE(texts().isEmpty()); // nothing is dropped, so nothing is asked
    ASSERT_EQ(s->LineCount(), 1);
    EXPECT_EQ(s->Lines()->text(0, ScripCol::DrugName), QStringLiteral("硝苯地平片"));
    EXPECT_EQ(s->DrugSource().params.value(QStringLiteral("YFBMBH")).toLongLong(), kOutPharmacy);

    s->TBtnAdd->click();
    ASSERT_EQ(s->LineCount(), 2);
    // A row of the other pharmacy's list: the saline is not kept by this one.
    cell(*s, 1, ScripCol::DrugName);
    // The row read for department 302 names the saline, which the new pharmacy's list lacks. The
    // screen takes nothing and leaves the cell empty.
    ASSERT_TRUE(s->OpenCellEditor(QStringLiteral("l")));
    pick(s->IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBFDYP"), kInjection));
    EXPECT_TRUE(s->Lines()->text(1, ScripCol::DrugName).isEmpty());
    // The tablets are: the outpatient pharmacy offers the box first.
    cell(*s, 1, ScripCol::DrugName);
    // The tablets are kept by the new pharmacy, whose first unit is the 瓶 pack.
    ASSERT_TRUE(s->OpenCellEditor(QStringLiteral("x")));
    pick(s->IEditYPMC, drugRow(QStringLiteral("VW_BQ_FBFDYP"), kTablet));
    EXPECT_EQ(s->Lines()->text(1, ScripCol::QuantityUnit), QStringLiteral("瓶"));
    setCell(*s, 1, ScripCol::Quantity, QStringLiteral("1"));
    s->TBtnSave->click();
    ASSERT_FALSE(changeScreenOpen()) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(selectValue(module.DBHis(), QStringLiteral("SELECT YFBMBH FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                          {{QStringLiteral("n"), number}})
                  .toLongLong(),
              kOutPharmacy);
    // The header now holds kOutPharmacy. The new line stores factor 1000 and unit 瓶 beside the
    // first line's 10 and 片.
    const QStringList lines = storedLines(number);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).section(QLatin1Char('|'), 1, 5), QStringLiteral("1009|10|10|10|片"));
    EXPECT_EQ(lines.at(1).section(QLatin1Char('|'), 1, 5), QStringLiteral("1009|10|1|1000|瓶"));
}

// A narcotic prescription keeps its stored doctor's drug list when another
// doctor is chosen, and the save checks the lines against the doctor saved
// with them: one below the drug's levels is refused and nothing changes.
TEST_P(PrescriptionScreens, TheChangeScreensSaveChecksTheDoctorsRightsAgain)
{
    // A narcotic header with disease "1", saved under the level-10 doctor, so the stored
    // prescription is within his rights.
    ScripHeader h = scripHeader(kPlain, kDoctorHigh, QStringLiteral("0"));
    h.narcotic = true;
    h.disease = QStringLiteral("1");
    const ScripLine l = scripLine(kNarcotic, "盐酸哌替啶注射液", "50", QStringLiteral("1"), "支", "50");
    ScripSaveStep step;
    const QString number = SavePrescription(conn(), h, {l}, kNurse, {}, &step);

    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFXG *s = openChange(m, number);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->CheckBoxDM->isChecked());
    // The stored disease code is shown by its name in IEditBZ.
    EXPECT_EQ(s->IEditBZ->text(), QStringLiteral("癌痛"));
    EXPECT_EQ(s->DrugSource().table, QStringLiteral("VW_BQ_FBDMYP"));
    EXPECT_EQ(s->DrugSource().params.value(QStringLiteral("CFJB00")).toLongLong(), 10);
    s->AddPrescriptionLine();
    EXPECT_EQ(s->LineCount(), 1); // still one line

    clearMessages();
    // On this screen a new doctor asks nothing, keeps the line, and leaves CFJB00 at the stored
    // doctor's level.
    pick(s->IEditYS, doctorRow(kDoctorLow, "李医生", 9));
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(s->LineCount(), 1);
    EXPECT_EQ(s->DrugSource().params.value(QStringLiteral("CFJB00")).toLongLong(), 10);
    setCell(*s, 0, ScripCol::Quantity, QStringLiteral("2"));
    s->TBtnSave->click();
    // The save goes through a procedure that refuses the level-9 doctor for this drug. The details
    // of the error dialog name the drug.
    ASSERT_EQ(recorder->dialogs.size(), 1u) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(recorder->dialogs.front().caption, QStringLiteral("零散处方修改存储过程出错"));
    EXPECT_TRUE(recorder->dialogs.front().details.contains(QStringLiteral("盐酸哌替啶注射液")));
    // The refusal keeps the screen open and rolls back: the stored doctor and the quantity of 1
    // are unchanged.
    EXPECT_TRUE(changeScreenOpen());
    EXPECT_FALSE(module.DBHis().inTransaction());
    EXPECT_EQ(selectValue(module.DBHis(), QStringLiteral("SELECT YSGZH0 FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                          {{QStringLiteral("n"), number}})
                  .toLongLong(),
              kDoctorHigh);
    EXPECT_EQ(storedLines(number).value(0).section(QLatin1Char('|'), 3, 3), QStringLiteral("1"));

    // With the doctor who may prescribe it the same change is saved.
    pick(s->IEditYS, doctorRow(kDoctorHigh, "赵医生", 10));
    // The same change of quantity, now under the level-10 doctor, saves and closes the screen.
    s->TBtnSave->click();
    EXPECT_FALSE(changeScreenOpen());
    EXPECT_EQ(storedLines(number).value(0).section(QLatin1Char('|'), 3, 3), QStringLiteral("2"));
}

// A herbal prescription: its usage and instruction in the header, its
// quantities following 贴数, its lines saved as single lines.
TEST_P(PrescriptionScreens, TheChangeScreenRecomputesAHerbalPrescriptionWithItsDoses)
{
    // A herbal header with its usage, and one line with its own usage, saved before the screen
    // opens.
    ScripHeader h = scripHeader(kPlain, kDoctorLow, QStringLiteral("2"));
    h.herbalUsage = QStringLiteral("水煎服");
    ScripLine l = scripLine(kHerb, "当归", "10", QStringLiteral("10"), "g", "1");
    l.lineUsage = QStringLiteral("先煎");
    ScripSaveStep step;
    const QString number = SavePrescription(conn(), h, {l}, kNurse, {}, &step);

    TfrmBQ_LSCFWH &m = openMaintenance();
    TfrmBQ_LSCFXG *s = openChange(m, number);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->EditYPLB->text(), QStringLiteral("草药"));
    EXPECT_TRUE(s->SEditZYTS->isEnabled());
    EXPECT_TRUE(s->IEditZJYFZ->isEnabled());
    EXPECT_EQ(s->IEditZJYFZ->text(), QStringLiteral("水煎服"));
    EXPECT_TRUE(s->tsGridCFLR->isColumnHidden(ScripCol::Quantity));
    EXPECT_FALSE(s->tsGridCFLR->isColumnHidden(ScripCol::LineUsage));
    EXPECT_EQ(s->Lines()->text(0, ScripCol::LineUsage), QStringLiteral("先煎"));
    // The usage look-up of the herbal header is filtered to rows with YPYFBZ other than 1.
    EXPECT_EQ(s->IEditXMYF->QueryOption().FilterStr, QStringLiteral("YPYFBZ <> 1"));
    s->SEditZYTS->setValue(3);
    // 贴数 3 multiplies the dose: 10 × 3 = 30 g, 1.8 in all.
    EXPECT_EQ(s->Lines()->text(0, ScripCol::Quantity), QStringLiteral("30"));
    EXPECT_EQ(s->EditCFJE->text(), QStringLiteral("1.8元"));
    s->TBtnSave->click();
    ASSERT_FALSE(changeScreenOpen()) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(selectValue(module.DBHis(), QStringLiteral("SELECT ZYTS00 FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                          {{QStringLiteral("n"), number}})
                  .toInt(),
              3);
    db::Query q(module.DBHis(), QStringLiteral("SELECT YPZSL0, YPYFMC, XMYFMC, ZB0000 FROM YF_ZYCFMX WHERE CFLSH0 = :n"));
    q.bind(QStringLiteral("n"), number).exec();
    ASSERT_TRUE(q.next());
    // The line stores 30, the header usage in YPYFMC, its own usage in XMYFMC, and group flag "0":
    // not grouped.
    EXPECT_EQ(q.number(QStringLiteral("YPZSL0")), 30.0);
    EXPECT_EQ(q.text(QStringLiteral("YPYFMC")).trimmed(), QStringLiteral("水煎服"));
    EXPECT_EQ(q.text(QStringLiteral("XMYFMC")).trimmed(), QStringLiteral("先煎"));
    EXPECT_EQ(q.text(QStringLiteral("ZB0000")).trimmed(), QStringLiteral("0"));
}

WARD_DB_TEST_SUITE(PrescriptionScreens);

// The demo hospital: a doctor of the first ward writes a prescription, a
// nurse of the ward charges it.
class DemoPrescription : public shelltest::ShellTest {
protected:
    // Builds the demo hospital on conn() and sets ward 201 with no bed. The main window is shown
    // later, by openAs, under a chosen user.
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        db::demo::createDemoHospital(conn());
        RegisterPrescriptionScreens();
        registered << QStringLiteral("TfrmBQ_LSCFWH") << QStringLiteral("TfrmBQ_LSCFLR") << QStringLiteral("TfrmBQ_LSCFXG");
        CurrentWardId = QStringLiteral("201");
        CurrentWardName = selectValue(conn(), QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = 201")).toString();
        CurrentPatientBed.clear();
    }
    void TearDown() override
    {
        CurrentWardId.clear();
        CurrentWardName.clear();
        ShellTest::TearDown();
    }
    qint64 staff(bool doctor)
    {
        return selectValue(conn(), QStringLiteral("SELECT MIN(y.YGBH00) FROM BM_YGBM00 y JOIN XT_YHBMQX q ON "
                                                  "q.YGBH00 = y.YGBH00 WHERE q.BMBH00 = 201 AND y.CZBZ00 = '1' AND %1")
                                       .arg(doctor ? QStringLiteral("y.YSLB00 IS NOT NULL")
                                                   : QStringLiteral("y.YSLB00 IS NULL AND y.YGBH00 <> 0")))
            .toLongLong();
    }
    TfrmBQ_LSCFWH &openAs(qint64 user)
    {
        // Resetting main restarts the shell, so a second openAs acts as another user.
        main.reset();
        showMain(QString::number(user));
        auto *w = qobject_cast<TfrmBQ_LSCFWH *>(OpenScreen(QStringLiteral("frmBQ_LSCFWH")));
        if (!w)
            throw std::runtime_error("frmBQ_LSCFWH");
        QApplication::processEvents();
        return *w;
    }
};

TEST_P(DemoPrescription, ADoctorWritesAPrescriptionAndANurseChargesIt)
{
    // The demo's own prescriptions: one of each kind the tree shows first
    // (the discharge demo's take-home prescriptions, "CY...", aside).
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00 WHERE CFLSH0 NOT LIKE 'CY%'")).toInt(), 3);
    const qint64 doctor = staff(true), nurse = staff(false);
        // Only the doctor is asserted here. The nurse's id is used later by openAs.
        ASSERT_GT(doctor, 0);
    TfrmBQ_LSCFWH &m = openAs(doctor);
    ASSERT_GT(m.ListViewBRXX->count(), 0);
    m.ListViewBRXX->setCurrentPatient(0);
    const QString patient = m.EditXM->text();
    m.TBtnAdd->click();
    QApplication::processEvents();
    TfrmBQ_LSCFLR *s = nullptr;
    for (QWidget *w : childWindows())
        if (auto *e = qobject_cast<TfrmBQ_LSCFLR *>(w))
            s = e;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->EditXM->text(), patient);
    // Reads the doctor's ten values from VW_BQ_YSBM00 in the same order doctorRow builds them.
    db::Query d(conn(), QStringLiteral("SELECT ZWXM00, XKH000, PYSM00, WBSM00, YGBH00, BMBH00, MZDJ00, DPDJ00, SJDJ00, "
                                       "CFJB00 FROM VW_BQ_YSBM00 WHERE YGBH00 = :d"));
    d.bind(QStringLiteral("d"), doctor).exec();
    ASSERT_TRUE(d.next());
    QStringList doctorValues;
    for (int i = 0; i < 10; ++i)
        doctorValues << d.value(i).toString();
    s->IEditYS->ResultValues = doctorValues;
    emit s->IEditYS->exited();
    // The first drug the patient's list offers.
    const DrugListSource src = s->DrugSource();
    // Queries the screen's own DrugSource, with its table, filter and named parameters, so the
    // first row is one its look-up could offer.
    db::Query q(conn(), QStringLiteral("SELECT YPMC00, YPGG00, SJKCXX, LSJXX0, YBLBMC, ZFBL00, YDYPMC, YPBM00, PYSM00, "
                                       "WBSM00, YPNM00 FROM %1 WHERE %2 ORDER BY YPNM00")
                            .arg(src.table, src.filter));
    for (auto it = src.params.cbegin(); it != src.params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    ASSERT_TRUE(q.next());
    QStringList drug;
    for (int i = 0; i < 11; ++i)
        drug << q.value(i).toString();
    s->tsGridCFLR->setCurrentIndex(s->tsGridCFLR->model()->index(0, ScripCol::DrugName));
    ASSERT_TRUE(s->OpenCellEditor(QStringLiteral("a")));
    s->IEditYPMC->ResultValues = drug;
    emit s->IEditYPMC->exited();
    recorder->answer(QMessageBox::Yes); // leave after the save
    s->TBtnSave->click();
    QApplication::processEvents();
    // Read on the screens' own connection: what they committed.
    const QString number = selectValue(module.DBHis(), QStringLiteral("SELECT CFLSH0 FROM YF_ZYCF00 WHERE YSGZH0 = :d AND "
                                                              "CZY000 = :d2"),
                                       {{QStringLiteral("d"), doctor}, {QStringLiteral("d2"), doctor}})
                               .toString();
    // The doctor was the user logged in, so he is both the prescribing doctor and the operator,
    // CZY000, of the saved row.
    ASSERT_FALSE(number.isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();

    TfrmBQ_LSCFWH &n = openAs(nurse);
    // The nurse finds the prescription by its typed number, and the charge button must be visible
    // for her.
    n.EditCFH->setText(number);
    n.FindPrescription();
    ASSERT_EQ(n.CurrentNumber(), number);
    ASSERT_TRUE(n.TBtnCharge->isVisible());
    recorder->answer(QMessageBox::Yes);
    n.TBtnCharge->click();
    EXPECT_TRUE(messages().contains(QStringLiteral("记账成功！"))) << messages().join(QLatin1Char('\n')).toStdString();
    // The charge writes state "1", read on the screens' connection.
    EXPECT_EQ(selectValue(module.DBHis(), QStringLiteral("SELECT CFZT00 FROM YF_ZYCF00 WHERE CFLSH0 = :n"),
                          {{QStringLiteral("n"), number}})
                  .toString(),
              QStringLiteral("1"));
}

// The demo ward's open prescription: a nurse takes its second drug off,
// changes the first one's quantity and saves.
TEST_P(DemoPrescription, ANurseChangesTheWardsOpenPrescription)
{
    const QString number = selectValue(conn(), QStringLiteral("SELECT MIN(c.CFLSH0) FROM YF_ZYCF00 c JOIN ZY_BRXXB0 b "
                                                              "ON b.ZYID00 = c.ZYID00 WHERE c.CFZT00 = '0' AND "
                                                              "b.DQBQ00 = 201 AND c.CFLSH0 NOT LIKE 'CY%'"))
                               .toString();
    ASSERT_FALSE(number.isEmpty());
    // The demo's open prescription on ward 201, outside the "CY…" ones, must start with two lines.
    ASSERT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM YF_ZYCFMX WHERE CFLSH0 = :n"),
                          {{QStringLiteral("n"), number}})
                  .toInt(),
              2);
    TfrmBQ_LSCFWH &m = openAs(staff(false));
    m.EditCFH->setText(number);
    m.FindPrescription();
    ASSERT_EQ(m.CurrentNumber(), number);
    m.TBtnEdit->click();
    QApplication::processEvents();
    TfrmBQ_LSCFXG *s = nullptr;
    for (QWidget *w : childWindows())
        if (auto *e = qobject_cast<TfrmBQ_LSCFXG *>(w))
            s = e;
    ASSERT_NE(s, nullptr) << messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(s->LineCount(), 2);
    // Removes the second line, then sets the first line's quantity straight in the model.
    s->tsGridCFLR->setCurrentIndex(s->tsGridCFLR->model()->index(1, ScripCol::DrugName));
    recorder->answer(QMessageBox::Yes);
    s->TBtnDelete->click();
    ASSERT_EQ(s->LineCount(), 1);
    s->Lines()->setData(s->Lines()->index(0, ScripCol::Quantity), QStringLiteral("20"), Qt::EditRole);
    for (int i = 0; i < 3; ++i)
        recorder->answer(QMessageBox::Yes); // whatever the stock questions
    s->TBtnSave->click();
    QApplication::processEvents();
    // No change screen may remain after the save: it closes once the save succeeds.
    for (QWidget *w : childWindows())
        EXPECT_EQ(qobject_cast<TfrmBQ_LSCFXG *>(w), nullptr) << messages().join(QLatin1Char('\n')).toStdString();
    db::Query q(module.DBHis(), QStringLiteral("SELECT YPZSL0 FROM YF_ZYCFMX WHERE CFLSH0 = :n"));
    q.bind(QStringLiteral("n"), number).exec();
    ASSERT_TRUE(q.next());
    // One line is left, holding 20. The removed line's row is gone from the database.
    EXPECT_EQ(q.number(QStringLiteral("YPZSL0")), 20.0);
    EXPECT_FALSE(q.next());
}

WARD_DB_TEST_SUITE(DemoPrescription);

} // namespace
