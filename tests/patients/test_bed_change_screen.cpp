// The bed screen as a nurse uses it on the demo ward, both back ends: the
// list of own and extra-bed rows, a change of the own bed through the
// admission dialog (its bed is the bed the patient gets, an emptied doctor
// passes none), an extra bed taken, moved with the doctors kept and given
// back, and a typed new bed that never switches the patient shown.
#include "FlowFixture.h"

#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "patients/UnitBQ_Hcbccl.h"
#include "patients/UnitBQ_Szys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace bed_change_screen_tests {

using namespace ward;
using namespace flowtest;

namespace {

// The fixture keeps the screen that open() returns in screen, so listed() reads that same
// instance; listed() dereferences screen, which starts null, so a test must call open() first.
class BedChangeScreen : public FlowTest {
protected:
    TfrmBQ_Hcbccl &open() { return *(screen = &openScreen<TfrmBQ_Hcbccl>("frmBQ_HCBCCL")); }
    // setText alone does not press Return, so the key click is what makes the box act on the text
    // the way a nurse's Enter would.
    void typeEnter(QLineEdit *box, const QString &text)
    {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The rows of the patient list: bed, admission number, extra-bed flag.
    QStringList listed() const
    {
        QStringList out;
        // The model is read again on every call, so the result shows the rows as they stand now,
        // not as they were when the screen opened.
        TQueryTableModel *m = screen->Patients()->model();
        // Bed and number are trimmed but the flag is not, so tests compare against rows built as
        // bed + "|" + number + "|0" or "|1".
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, QStringLiteral("RYCWH0")).toString().trimmed() + QLatin1Char('|')
                       + m->value(r, QStringLiteral("ZYH000")).toString().trimmed() + QLatin1Char('|')
                       + m->value(r, QStringLiteral("BCBZ00")).toString();
        return out;
    }
    // The stay's ZYH000 column, used to build the expected list rows.
    QString numberOf(qint64 stay) { return stayRow(stay, "ZYH000"); }
    // Calls the procedure directly on the connection, not through the screen. A test must do this
    // before open() so the screen's first load already includes the extra bed.
    void takeExtraBed(const QString &own, const QString &extra)
    {
        db::StoredProc p(conn(), QStringLiteral("SP_BQ_BRBC00"));
        p.setParam(QStringLiteral("PXCH000"), own);
        p.setParam(QStringLiteral("PBCH000"), extra);
        p.setParam(QStringLiteral("PCZY000"), kNurseId);
        p.execProc();
    }
    // The same nurse id as the discharge tests, passed as the operator of every procedure this
    // fixture calls.
    static constexpr int kNurseId = dischargetest::kNurse;
    TfrmBQ_Hcbccl *screen = nullptr;
};

TEST_P(BedChangeScreen, APatientWithAnExtraBedIsListedOnceForEachBed)
{
    const qint64 stay = stays().first();
    const QString own = bedOf(stay);
    const QString extra = emptyBeds().first();
    // The extra bed is taken before the screen opens, so its row comes from the initial load and
    // not from a refresh.
    takeExtraBed(own, extra);
    // Stays in the ward with status '2' or '20'. The list should hold one row for each of them
    // plus one for the extra bed: with 5 such stays, 6 rows are expected.
    const qint64 inWard = value(QStringLiteral("SELECT COUNT(*) FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 IN ('2', '20')"),
                                {{QStringLiteral("w"), kWard}});
    TfrmBQ_Hcbccl &s = open();
    const QStringList list = listed();
    EXPECT_EQ(list.size(), inWard + 1);
    // Both rows carry the stay's admission number, so the stay is listed once under each of its
    // two beds.
    EXPECT_TRUE(list.contains(own + QLatin1Char('|') + numberOf(stay) + QStringLiteral("|1"))) << list.join(',').toStdString();
    EXPECT_TRUE(list.contains(extra + QLatin1Char('|') + numberOf(stay) + QStringLiteral("|0"))) << list.join(',').toStdString();
    // The bed is the first '|' section of each row. QStringList::sort compares strings, so the
    // order checked is by bed text: "10" comes before "2".
    QStringList beds;
    for (const QString &row : list)
        beds << row.section(QLatin1Char('|'), 0, 0);
    QStringList sorted = beds;
    sorted.sort();
    EXPECT_EQ(beds, sorted) << "by bed";
    // The extra-bed row shows the tick and allows 退床; the own row does not.
    typeEnter(s.EdtXch, extra);
    EXPECT_TRUE(s.ShownIsExtraBed());
    EXPECT_TRUE(s.TBtnTc->isEnabled());
    // currentSourceRow is the row in the model itself, so it can index the model directly and
    // needs no mapping through the view.
    const int extraRow = s.GridBr->currentSourceRow();
    const int tickColumn = s.Patients()->model()->fieldIndex(QStringLiteral("BCBZ00"));
    EXPECT_EQ(s.Patients()->model()->data(s.Patients()->model()->index(extraRow, tickColumn), Qt::CheckStateRole).toInt(),
              int(Qt::Checked));
    // Switching back to the own bed turns the extra-bed state and TBtnTc off, and the name box
    // shows the stay's own XM0000.
    typeEnter(s.EdtXch, own);
    EXPECT_FALSE(s.ShownIsExtraBed());
    EXPECT_FALSE(s.TBtnTc->isEnabled());
    EXPECT_EQ(s.EdtXm->text(), stayRow(stay, "XM0000"));
}

TEST_P(BedChangeScreen, AnOwnBedChangeTakesTheDialogsBedAndPassesNoneForAnEmptiedDoctor)
{
    const qint64 stay = stays().first();
    const QString from = bedOf(stay);
    const QStringList empty = emptyBeds();
    // Two free beds are needed so the bed typed into the screen and the bed picked in the dialog
    // differ, and the test can tell which one was applied.
    ASSERT_GE(empty.size(), 2);
    // The resident is saved before the change to prove that the change leaves SXYS00 as it was.
    const QString resident = stayRow(stay, "ZYYS00");
    // An insured patient with a known diagnosis: the dialog's diagnosis
    // rule is met by his own diagnosis.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET FBBH00 = '3', RYZD00 = (SELECT MIN(ICD900) FROM XT_ICD900) "
                                       "WHERE ZYID00 = :z"),
                {{QStringLiteral("z"), stay}});
    // Committed before the screen opens, so the update is not pending while the screen and its
    // procedures run.
    conn().commit();
    TfrmBQ_Hcbccl &s = open();
    typeEnter(s.EdtXch, from);
    typeEnter(s.EdtXinch, empty.at(0));
    bool shown = false;
    // drive is given each modal dialog and returns its result code. Any dialog other than the
    // admission dialog is rejected, and shown records that the admission dialog was reached.
    drive = [&](QDialog &d) -> int {
        auto *dialog = qobject_cast<TfrmBQ_Szys *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        shown = true;
        // Preset from the patient's own stay and the new-bed box.
        EXPECT_EQ(dialog->InpEdtCh->text(), empty.at(0));
        EXPECT_EQ(dialog->ECmbSzks->currentValue(), stayRow(stay, "DQKS00"));
        EXPECT_EQ(dialog->InpEdtZzys->ResultValues.value(4), stayRow(stay, "ZZYS00"));
        EXPECT_FALSE(dialog->EdtRyzd->text().isEmpty());
        // The nurse picks another empty bed and empties the attending box.
        ordertest::ChooseRow(dialog->InpEdtCh, {empty.at(1), QString(), QString(), QString()});
        // The attending box is emptied, so the change should store no attending. COALESCE turns
        // that into 0 and '-' below.
        dialog->InpEdtZzys->clear();
        dialog->BtnOk->click();
        // The dialog's own result is returned. If clicking OK did not accept it, the change is not
        // made and the success message check fails.
        return d.result();
    };
    // Clears earlier messages, so said() below sees only what this click produced.
    clearMessages();
    s.TBtnHc->click();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(said("病人换床成功")) << saidAll().toStdString();
    // Expected "new bed|0|-|resident": the bed picked in the dialog, no attending id or name, and
    // the resident unchanged.
    EXPECT_EQ(stayRow(stay, "RYCWH0, COALESCE(ZZYS00, 0), COALESCE(ZZYSXM, '-'), SXYS00"),
              empty.at(1) + QStringLiteral("|0|-|") + resident);
    // Both the old bed and the bed preset in the screen are left free. Only the dialog's bed
    // becomes occupied (state 1) by the stay.
    EXPECT_EQ(bedState(from), QStringLiteral("0|0"));
    EXPECT_EQ(bedState(empty.at(0)), QStringLiteral("0|0"));
    EXPECT_EQ(bedState(empty.at(1)), QStringLiteral("1|%1").arg(stay));
    // Exactly one open row in BQ_BRLDXX remains for the stay, on the new bed and marked "换入".
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CH0000, QSZT00 FROM BQ_BRLDXX WHERE ZYID00 = :z AND JSRQ00 IS NULL"),
                   {{QStringLiteral("z"), stay}}),
              QStringList{empty.at(1) + QStringLiteral("|换入")});
    // The header is blank until a row is chosen again.
    EXPECT_TRUE(s.EdtXch->text().isEmpty());
    EXPECT_TRUE(s.EdtXm->text().isEmpty());
}

TEST_P(BedChangeScreen, AnOwnBedChangeMovesTheBedChargesFromTheOldBedToTheNewBedsClass)
{
    // A patient in his bed since before the ward's last posting three days ago.
    const QDate today = conn().serverNow().date();
    const auto ymd = [](const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); };
    // The lowest stay in the ward with status '20' that has an open category '1' item on its
    // current bed, started before three days ago. ASSERT_GT below stops the test when there is
    // none.
    const qint64 stay = value(QStringLiteral("SELECT MIN(z.ZYID00) FROM ZY_BRXXB0 z JOIN BQ_JZXM00 j ON j.ZYID00 = z.ZYID00 "
                                             "AND j.XMLB00 = '1' AND j.CH0000 = z.RYCWH0 AND j.TZRQ00 IS NULL "
                                             "WHERE z.DQBQ00 = :w AND z.BRZT00 = '20' AND j.QSRQ00 < :d"),
                              {{QStringLiteral("w"), kWard}, {QStringLiteral("d"), ymd(today.addDays(-3))}});
    ASSERT_GT(stay, 0);
    const QString from = bedOf(stay);
    // A bed of another class when the ward has one free: its items differ.
    const QString to = rows(conn(), QStringLiteral("SELECT b.CH0000 FROM BM_CWK000 b, BM_CWK000 o WHERE b.BQH000 = :w "
                                                   "AND b.CWZT00 = '0' AND o.CH0000 = :f "
                                                   "ORDER BY CASE WHEN b.CWDJ00 <> o.CWDJ00 THEN 0 ELSE 1 END, b.CH0000"),
                               {{QStringLiteral("w"), kWard}, {QStringLiteral("f"), from}})
                               .value(0)
                               .trimmed();
    ASSERT_FALSE(to.isEmpty());
    // The old bed's open items are collected before the change, because afterwards they are
    // stopped and no longer match TZRQ00 IS NULL.
    const QStringList oldItems = rows(conn(), QStringLiteral("SELECT ID0000 FROM BQ_JZXM00 WHERE ZYID00 = :z AND "
                                                             "XMLB00 = '1' AND CH0000 = :b AND TZRQ00 IS NULL"),
                                      {{QStringLiteral("z"), stay}, {QStringLiteral("b"), from}});
    ASSERT_FALSE(oldItems.isEmpty());
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET FBBH00 = '3', RYZD00 = (SELECT MIN(ICD900) FROM XT_ICD900) "
                                       "WHERE ZYID00 = :z"),
                {{QStringLiteral("z"), stay}});
    conn().commit();
    TfrmBQ_Hcbccl &s = open();
    typeEnter(s.EdtXch, from);
    typeEnter(s.EdtXinch, to);
    // The dialog is accepted with its presets, so the bed typed into the screen is the one
    // applied.
    drive = [](QDialog &d) -> int {
        if (auto *dialog = qobject_cast<TfrmBQ_Szys *>(&d)) {
            dialog->BtnOk->click();
            return d.result();
        }
        return int(QDialog::Rejected);
    };
    clearMessages();
    s.TBtnHc->click();
    ASSERT_TRUE(said("病人换床成功")) << saidAll().toStdString();

    // The old bed's items charged up to yesterday (the days the ward had not
    // posted yet, once each) and stop today.
    for (const QString &id : oldItems)
        EXPECT_EQ(rows(conn(), QStringLiteral("SELECT GZRQ00, TZRQ00 FROM BQ_JZXM00 WHERE ID0000 = :i"),
                       {{QStringLiteral("i"), id.toLongLong()}}),
                  QStringList{ymd(today.addDays(-1)) + QLatin1Char('|') + ymd(today)});
    // Fee lines from two days back onward: one per old item on each of the two days before today.
    // With 2 old items, that is "day-2|2" and "day-1|2".
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CZRQ00, COUNT(*) FROM ZY_FYMX00 m JOIN BQ_JZXM00 j ON j.ID0000 = m.JZXMID "
                                          "WHERE j.ZYID00 = :z AND j.CH0000 = :b AND m.CZRQ00 >= :d "
                                          "GROUP BY CZRQ00 ORDER BY CZRQ00"),
                   {{QStringLiteral("z"), stay}, {QStringLiteral("b"), from}, {QStringLiteral("d"), ymd(today.addDays(-2))}}),
              (QStringList{ymd(today.addDays(-2)) + QStringLiteral("|") + QString::number(oldItems.size()),
                           ymd(today.addDays(-1)) + QStringLiteral("|") + QString::number(oldItems.size())}));
    // The new bed's class items begin today, at the class's count and the item's price.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT j.SFXMID, j.CS0000, j.SFJE00, j.QSRQ00, COALESCE(j.GZRQ00, '-') "
                                          "FROM BQ_JZXM00 j WHERE j.ZYID00 = :z AND j.XMLB00 = '1' AND j.CH0000 = :b "
                                          "AND j.TZRQ00 IS NULL ORDER BY j.SFXMID"),
                   {{QStringLiteral("z"), stay}, {QStringLiteral("b"), to}}),
              rows(conn(), QStringLiteral("SELECT s.SFXMID, c.SFCS00, s.SFJE00, CAST(:d AS VARCHAR(8)), '-' FROM BM_CWK000 b "
                                          "JOIN BM_CWJM00 c ON c.CWDJ00 = b.CWDJ00 JOIN BM_YYSFXM s ON s.SFXMID = c.SFXMID "
                                          "WHERE b.CH0000 = :b ORDER BY s.SFXMID"),
                   {{QStringLiteral("d"), ymd(today)}, {QStringLiteral("b"), to}}));
    // After the change, no open bed item remains on any bed except the new one.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND XMLB00 = '1' AND TZRQ00 IS NULL "
                                   "AND CH0000 <> :b"),
                    {{QStringLiteral("z"), stay}, {QStringLiteral("b"), to}}),
              0);
}

TEST_P(BedChangeScreen, TheAdmissionDialogCancelledChangesNothing)
{
    const qint64 stay = stays().first();
    TfrmBQ_Hcbccl &s = open();
    typeEnter(s.EdtXch, bedOf(stay));
    typeEnter(s.EdtXinch, emptyBeds().first());
    // Taken after both boxes are filled, so the only difference the click could make is whatever
    // the cancelled dialog would have applied.
    const QStringList before = footprint(stay);
    drive = [](QDialog &) { return int(QDialog::Rejected); };
    s.TBtnHc->click();
    EXPECT_EQ(footprint(stay), before);
    EXPECT_FALSE(said("病人换床成功"));
}

TEST_P(BedChangeScreen, AnExtraBedIsTakenMovedWithTheStaysDoctorsAndGivenBack)
{
    const qint64 stay = stays().first();
    const QString own = bedOf(stay);
    const QStringList empty = emptyBeds();
    ASSERT_GE(empty.size(), 2);
    // Doctors and current bed together, compared again after the extra bed is moved.
    const QString doctors = stayRow(stay, "COALESCE(ZZYS00, 0), COALESCE(ZRYS00, 0), COALESCE(SXYS00, 0), RYCWH0");
    TfrmBQ_Hcbccl &s = open();
    typeEnter(s.EdtXch, own);
    typeEnter(s.EdtXinch, empty.at(0));
    clearMessages();
    // With the own bed in EdtXch, the bed in EdtXinch is taken as an extra bed (state 2) for the
    // same stay.
    s.TBtnBc->click(); // 包床
    EXPECT_TRUE(said("病人包床成功")) << saidAll().toStdString();
    EXPECT_EQ(bedState(empty.at(0)), QStringLiteral("2|%1").arg(stay));

    // 换床 of the extra bed: no dialog, the doctors stay as they are.
    typeEnter(s.EdtXch, empty.at(0));
    ASSERT_TRUE(s.ShownIsExtraBed());
    typeEnter(s.EdtXinch, empty.at(1));
    // Any dialog at all fails the test, since changing an extra bed must not ask for admission
    // details.
    drive = [](QDialog &) -> int {
        ADD_FAILURE() << "no dialog for an extra bed";
        return int(QDialog::Rejected);
    };
    clearMessages();
    s.TBtnHc->click();
    EXPECT_TRUE(said("病人换床成功")) << saidAll().toStdString();
    // The move frees the first extra bed and gives the second to the stay. The own bed stays
    // occupied (state 1).
    EXPECT_EQ(bedState(empty.at(0)), QStringLiteral("0|0"));
    EXPECT_EQ(bedState(empty.at(1)), QStringLiteral("2|%1").arg(stay));
    EXPECT_EQ(stayRow(stay, "COALESCE(ZZYS00, 0), COALESCE(ZRYS00, 0), COALESCE(SXYS00, 0), RYCWH0"), doctors);
    EXPECT_EQ(bedState(own), QStringLiteral("1|%1").arg(stay));

    // 退床.
    typeEnter(s.EdtXch, empty.at(1));
    ASSERT_TRUE(s.TBtnTc->isEnabled());
    clearMessages();
    s.TBtnTc->click();
    EXPECT_TRUE(said("病人退床成功")) << saidAll().toStdString();
    EXPECT_EQ(bedState(empty.at(1)), QStringLiteral("0|0"));
    EXPECT_EQ(bedState(own), QStringLiteral("1|%1").arg(stay));
}

TEST_P(BedChangeScreen, ATypedNewBedNeverSwitchesThePatientShown)
{
    const QList<qint64> inWard = stays();
    ASSERT_GE(inWard.size(), 2);
    TfrmBQ_Hcbccl &s = open();
    typeEnter(s.EdtXch, bedOf(inWard.at(0)));
    // The selected row is recorded so the test can check that typing a new bed does not move the
    // selection.
    const int row = s.GridBr->currentSourceRow();
    clearMessages();
    // Another patient's bed is accepted and left to the procedure.
    typeEnter(s.EdtXinch, bedOf(inWard.at(1)));
    EXPECT_TRUE(messages().isEmpty()) << saidAll().toStdString();
    EXPECT_EQ(s.GridBr->currentSourceRow(), row);
    EXPECT_EQ(s.EdtXm->text(), stayRow(inWard.at(0), "XM0000"));
    // A bed that is neither is refused.
    typeEnter(s.EdtXinch, QStringLiteral("X99"));
    EXPECT_TRUE(said("新/包床号不正确"));
    // Checks before anything is asked.
    clearMessages();
    // These checks run in the screen before any dialog or procedure: same bed, empty new bed for a
    // change, and empty bed for taking an extra bed.
    s.EdtXinch->setText(s.EdtXch->text());
    s.TBtnHc->click();
    EXPECT_TRUE(said("新床号和现床号一样，换床无效！"));
    s.EdtXinch->clear();
    s.TBtnHc->click();
    EXPECT_TRUE(said("新床号和现床号必须填写！"));
    s.TBtnBc->click();
    EXPECT_TRUE(said("床号不能为空！"));
    // The procedure refuses the other patient's bed; the lists stay.
    drive = [](QDialog &d) -> int {
        if (auto *dialog = qobject_cast<TfrmBQ_Szys *>(&d)) {
            dialog->BtnOk->click();
            return d.result();
        }
        return int(QDialog::Rejected);
    };
    s.EdtXinch->setText(bedOf(inWard.at(1)));
    const QStringList before = footprint(inWard.at(0));
    // The procedure refuses the occupied bed. The footprint is unchanged and no success message
    // appears.
    s.TBtnBc->click();
    EXPECT_EQ(footprint(inWard.at(0)), before);
    EXPECT_FALSE(said("病人包床成功"));
}

WARD_DB_TEST_SUITE(BedChangeScreen);

} // namespace

} // namespace bed_change_screen_tests
