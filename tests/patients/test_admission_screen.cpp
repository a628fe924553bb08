// The admission screen and its dialog, driven by objectName through the main
// window on a small ward, every message answered through the dialog hook.
#include "app/ShellFixture.h"
#include "patients/PatientFixture.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "patients/PatientScreens.h"
#include "patients/UnitBQ_Szbr.h"
#include "patients/UnitBQ_Szys.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace admission_screen_tests {

using namespace patienttest;
using namespace ward;
using db::selectValue;

namespace {

// Seeds the small ward and the modules, and gives nurse 7 the BQ_L_SZBR right under code 77. It
// then registers the patient screens and shows the main window logged in as the nurse. The
// recorder is cleared after login, so texts() reports only what the test itself triggers. The
// globals are set to ward 201, no current patient and no server time offset.
class AdmissionScreen : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
        seedModules();
        // Code 77 is the one OpeningNeedsTheMenuRight deletes from XT_ZBQX00.
        userWithRights(kNurse, QStringLiteral("77"), {QStringLiteral("BQ_L_SZBR")});
        RegisterPatientScreens();
        showMain(QString::number(kNurse));
        recorder->boxes.clear();
        recorder->dialogs.clear();
        CurrentWardId = QString::number(kWard);
        CurrentPatientZYID.clear();
        ServerTimeOffset = 0;
    }
    // Inserts the BQ_SZYS_RYZD parameter and commits it. It does not replace an existing row, so
    // the checks table deletes the row before each case.
    void rule(const QString &value)
    {
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('BQ_SZYS_RYZD', :v)"),
                    {{QStringLiteral("v"), value}});
        conn().commit();
    }
    // Opens the screen through the main window by form name and throws unless it is a TfrmBQ_Szbr.
    // Events are processed so work queued by opening runs before the test reads the screen.
    TfrmBQ_Szbr &open()
    {
        auto *w = qobject_cast<TfrmBQ_Szbr *>(main->OpenChildForm(QStringLiteral("frmBQ_SZBR")));
        if (!w)
            throw std::runtime_error("frmBQ_SZBR");
        QApplication::processEvents();
        return *w;
    }
    // Picks a row in a look-up as its pop-up leaves it.
    static void pick(TInputEditBDE *box, const QStringList &values)
    {
        // Sets the row the look-up would return, then shows its first value as the box's text.
        box->ResultValues = values;
        box->setText(values.first());
    }
    static void pickDiagnosis(TfrmBQ_Szys &d, const QString &name, const QString &code)
    {
        // Typing a key into the diagnosis box shows the dictionary look-up. On failure the ASSERT
        // leaves only this helper, not the test.
        QTest::keyClick(d.EdtRyzd, Qt::Key_G);
        ASSERT_TRUE(d.InpEdtRyzd->isVisible());
        pick(d.InpEdtRyzd, {name, code, QString(), QString()});
        d.BtnOk->setFocus(); // leaving the look-up puts its text into the box
    }
    QStringList texts() const { return messages(); }
    // Returns the stay's state and bed as "state|bed", with '-' for no bed.
    QString admitted(int stay)
    {
        return rows(conn(), QStringLiteral("SELECT BRZT00 || '|' || COALESCE(RYCWH0, '-') FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                    {{QStringLiteral("z"), stay}})
            .value(0);
    }
};

TEST_P(AdmissionScreen, ShowsTheWaitingPatientsTheEmptyBedsAndTheFirstPatientsHeader)
{
    TfrmBQ_Szbr &s = open();
    // Stays 5, 6 and 9 wait for ward 201, and the header shows the first of them, W005.
    ASSERT_EQ(s.Patients()->count(), 3);
    EXPECT_TRUE(s.TBtnSz->isEnabled());
    EXPECT_EQ(s.EdtZyh->text(), QStringLiteral("W005"));
    EXPECT_EQ(s.EdtXm->text(), QStringLiteral("郑五"));
    EXPECT_EQ(s.EdtXb->text(), QStringLiteral("男"));
    EXPECT_EQ(s.EdtRyqk->text(), QStringLiteral("急"));
    EXPECT_EQ(s.EdtFb->text(), QStringLiteral("医保"));
    EXPECT_EQ(s.EdtKyje->text(), QStringLiteral("2000.00"));
    EXPECT_EQ(s.LblCw->text(), QString()); // empty until a patient is chosen
    // The visible columns are all header sections minus the hidden ones.
    const int visible = s.DBGridEhDdbr->horizontalHeader()->count() - s.DBGridEhDdbr->horizontalHeader()->hiddenSectionCount();
    EXPECT_EQ(visible, 8);
    EXPECT_EQ(s.DBGridEhDdbr->columnTitle(0), QStringLiteral("类别"));
    // The stored code J18.900 is shown as its disease name, and the admission date and time are
    // joined.
    EXPECT_EQ(s.Patients()->value(QStringLiteral("RYZD00")).toString(), QStringLiteral("肺炎"));
    EXPECT_EQ(s.Patients()->value(QStringLiteral("RYRQSJ")).toString(), QStringLiteral("2026.01.02 09:30:00"));
    // The empty beds of the ward only, with their staff's names; 编制 as a check box.
    ASSERT_EQ(s.Beds()->rowCount(), 2);
    EXPECT_EQ(s.Beds()->text(0, 0), QStringLiteral("02"));
    EXPECT_EQ(s.Beds()->value(0, QStringLiteral("ZRHSXM")).toString(), QStringLiteral("王护士"));
    EXPECT_EQ(s.Beds()->value(0, QStringLiteral("ZRYSXM")).toString(), QStringLiteral("孙主任"));
    const int bz = s.DBGridEhKc->columnByField(QStringLiteral("CWXZ00"));
    EXPECT_EQ(s.DBGridEhKc->columnTitle(bz), QStringLiteral("编制"));
    EXPECT_EQ(s.Beds()->data(s.Beds()->index(0, bz), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(s.Beds()->data(s.Beds()->index(1, bz), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(texts().isEmpty());
}

TEST_P(AdmissionScreen, TheAdmissionNumberBoxFindsAPatientAndNamesHisBed)
{
    // Each case types a number over the selected text and presses Return. Only W005, registered
    // for bed 02, moves the bed list from 03 to 02. W009's former bed 04 is only named in the
    // label, and a wrong number warns and leaves the whole text selected for retyping.
    TfrmBQ_Szbr &s = open();
    const struct Case {
        const char *typed;
        const char *name, *label, *warning;
    } cases[] = {
        {"W009", "陈九", "  原床位：04", nullptr},      // transferred in: his former bed, the list stays
        {"W005", "郑五", "登记床位：02", nullptr},      // registered for bed 02: the bed list moves there
        {"W006", "吴六", "", nullptr},                  // no registered bed
        {"W008", "", "", "住院号不正确"},               // waiting for another ward
        {" W00", "", "", "住院号不正确"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        recorder->boxes.clear();
        // Puts the bed list back on row 1 (bed 03) so a move to 02 shows in the check.
        s.DBGridEhKc->setCurrentSourceRow(1);
        s.EdtZyh->setFocus();
        s.EdtZyh->selectAll();
        QTest::keyClicks(s.EdtZyh, QString::fromLatin1(c.typed));
        EXPECT_TRUE(s.EdtXm->text().isEmpty()); // typing empties the header
        EXPECT_TRUE(s.EdtRyqk->text().isEmpty());
        QTest::keyClick(s.EdtZyh, Qt::Key_Return);
        EXPECT_EQ(s.EdtXm->text(), QString::fromUtf8(c.name));
        if (c.warning) {
            EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.warning)});
            EXPECT_EQ(s.EdtZyh->selectedText(), s.EdtZyh->text());
            continue;
        }
        EXPECT_TRUE(texts().isEmpty());
        EXPECT_EQ(s.LblCw->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(s.Beds()->text(s.DBGridEhKc->currentSourceRow(), 0),
                  QString::fromLatin1(c.typed) == QLatin1String("W005") ? QStringLiteral("02") : QStringLiteral("03"));
    }
}

TEST_P(AdmissionScreen, ANurseAdmitsTheFirstWaitingPatientToTheRegisteredBed)
{
    // Rule M with W005, an insured patient, so the dialog must demand a picked diagnosis.
    rule(QStringLiteral("M"));
    TfrmBQ_Szbr &s = open();
    // Turns null once the screen deletes itself after the admission.
    QPointer<TfrmBQ_Szbr> alive(&s);
    bool driven = false;
    // The driver runs while the dialog is shown modally, so it can inspect and fill it.
    recorder->driveDialog = [&](QDialog &shown) {
        auto *d = qobject_cast<TfrmBQ_Szys *>(&shown);
        if (!d)
            return int(QDialog::Rejected);
        driven = true;
        // The window must be active before the focus checks mean anything.
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        QApplication::processEvents();
        // Preset from the bed's staff, the department from the stay, the focus on the resident.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("填写病人入住病区信息"));
        EXPECT_EQ(d->InpEdtCh->text(), QStringLiteral("02"));
        EXPECT_EQ(d->InpEdtZyys->text(), QStringLiteral("赵住院"));
        EXPECT_EQ(d->InpEdtZzys->text(), QStringLiteral("钱主治"));
        EXPECT_EQ(d->InpEdtZrys->text(), QStringLiteral("孙主任"));
        EXPECT_EQ(d->ECmbSzks->currentText(), QStringLiteral("内科"));
        // The department box offers ward 201's departments 101 and 102, preset from stay 5's 101.
        // The nursing box offers two levels with none chosen.
        EXPECT_EQ(d->ECmbSzks->count(), 2);
        EXPECT_EQ(d->ECmbHljb->count(), 2);
        EXPECT_EQ(d->ECmbHljb->currentIndex(), -1);
        EXPECT_EQ(QApplication::focusWidget(), d->InpEdtZyys);
        // An insured patient under rule M needs a diagnosis picked from the dictionary.
        d->BtnOk->click();
        // The first 确定 with no diagnosis gives only the insured-patient warning and keeps the
        // dialog open.
        EXPECT_EQ(texts(), QStringList{QStringLiteral("医保病人入院诊断不能为空!")});
        EXPECT_TRUE(d->isVisible());
        // Enter walks from the bed to the buttons, past the diagnosis.
        d->InpEdtCh->setFocus();
        // Return moves from the bed through the doctors, department and nursing level to 确定,
        // skipping the diagnosis.
        for (QWidget *next : std::initializer_list<QWidget *>{d->InpEdtZyys, d->InpEdtZzys, d->InpEdtZrys, d->ECmbSzks,
                                                               d->ECmbHljb, d->BtnOk}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), next);
        }
        // Nursing index 1 and department 102 are stored as HLJBID 102 and DQKS00 102 in the check
        // below.
        d->ECmbHljb->setCurrentIndex(1);
        d->ECmbSzks->setCurrentValue(QStringLiteral("102"));
        pickDiagnosis(*d, QStringLiteral("高血压"), QStringLiteral("I10.x00"));
        EXPECT_EQ(d->EdtRyzd->text(), QStringLiteral("高血压"));
        EXPECT_FALSE(d->InpEdtRyzd->isVisible());
        d->BtnOk->click();
        return int(QDialog::Rejected);
    };
    s.TBtnSz->click();
    // Cleared so later dialogs are not driven by this lambda.
    recorder->driveDialog = nullptr;
    ASSERT_TRUE(driven);
    EXPECT_EQ(texts().last(), QStringLiteral("病人收治成功"));
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull()); // the screen closes after an admission
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00, RYCWH0, DQKS00, ZYYS00, ZZYS00, ZRYS00, HLJBID, RYZD00 "
                                          "FROM ZY_BRXXB0 WHERE ZYID00 = 5")),
              QStringList{QStringLiteral("20|02|102|11|12|13|102|I10.x00")});
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CWZT00, ZYID00 FROM BM_CWK000 WHERE CH0000 = '02'")),
              QStringList{QStringLiteral("1|5")});
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_BRLDXX WHERE ZYID00 = 5 AND QSZT00 = '新入'"))
                  .toInt(),
              1);
    // The screen's own connection is left with no open transaction.
    EXPECT_FALSE(module.DBHis().inTransaction());
}

TEST_P(AdmissionScreen, ABedFilledMeanwhileIsShownAsTheServersErrorAndNothingChanges)
{
    TfrmBQ_Szbr &s = open();
    // Another workstation fills bed 02 after the list was read.
    db::execSql(conn(), QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '1', ZYID00 = 1 WHERE CH0000 = '02'"));
    conn().commit();
    const QStringList before = admissionState(conn());
    recorder->driveDialog = [&](QDialog &shown) {
        if (auto *d = qobject_cast<TfrmBQ_Szys *>(&shown))
            d->BtnOk->click();
        return int(QDialog::Rejected);
    };
    s.TBtnSz->click();
    recorder->driveDialog = nullptr;
    // The server's refusal is shown as a second, message dialog, whose text carries the bed-02
    // error.
    ASSERT_EQ(recorder->dialogs.size(), 2u); // the admission dialog, then the error
    EXPECT_TRUE(recorder->dialogs.back().message.contains(QStringLiteral("床位02已不是本病区的空床")))
        << recorder->dialogs.back().message.toStdString();
    EXPECT_EQ(admissionState(conn()), before);
    EXPECT_FALSE(texts().contains(QStringLiteral("病人收治成功")));
    // The screen stays as it was, for another try.
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.EdtZyh->text(), QStringLiteral("W005"));
    EXPECT_EQ(s.Beds()->rowCount(), 2);
}

// Both ways out must admit nobody, show no message and keep the screen open.
TEST_P(AdmissionScreen, CancelAndTheCloseBoxAdmitNobody)
{
    TfrmBQ_Szbr &s = open();
    const QStringList before = admissionState(conn());
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "取消");
        recorder->driveDialog = [&](QDialog &shown) {
            auto *d = qobject_cast<TfrmBQ_Szys *>(&shown);
            if (!d)
                return int(QDialog::Rejected);
            if (closeBox)
                d->close();
            else
                d->BtnCancel->click();
            return int(QDialog::Rejected);
        };
        // The 5 is an arbitrary value that shows the dialog wrote the global in both cases. 取消
        // leaves -1, while the close box leaves bed 02's preset resident 11.
        AdmitResidentId = 5;
        s.TBtnSz->click();
        recorder->driveDialog = nullptr;
        EXPECT_EQ(admissionState(conn()), before);
        EXPECT_TRUE(texts().isEmpty());
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(AdmitResidentId, closeBox ? 11 : -1);
    }
}

TEST_P(AdmissionScreen, WithoutWaitingPatientsAdmissionIsDisabledUntilRefreshBringsOne)
{
    // Sends every waiting stay (state 1) to ward 202, leaving ward 201 with nobody to admit.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET DQBQ00 = 202 WHERE BRZT00 = '1'"));
    conn().commit();
    TfrmBQ_Szbr &s = open();
    EXPECT_FALSE(s.TBtnSz->isEnabled());
    EXPECT_TRUE(s.EdtZyh->text().isEmpty());
    EXPECT_TRUE(s.EdtXm->text().isEmpty());
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET DQBQ00 = 201 WHERE ZYID00 = 6"));
    conn().commit();
    // Refresh re-reads the list and finds stay 6, which enables the button and fills the header.
    s.TBtnRefresh->click();
    EXPECT_TRUE(s.TBtnSz->isEnabled());
    EXPECT_EQ(s.EdtXm->text(), QStringLiteral("吴六"));
}

TEST_P(AdmissionScreen, OpeningNeedsTheMenuRight)
{
    db::execSql(conn(), QStringLiteral("DELETE FROM XT_ZBQX00 WHERE ZBDM00 = '77'"));
    conn().commit();
    // Recreating the main window logs in again, so the removed right is read afresh and the screen
    // cannot be opened.
    main.reset();
    showMain(QString::number(kNurse));
    EXPECT_EQ(OpenScreen(QStringLiteral("frmBQ_SZBR")), nullptr);
    EXPECT_TRUE(childWindows().isEmpty());
}

// The dialog's checks, in their order, as a table: each row fills the
// dialog so far and names the warning 确定 gives (empty: it closes).
class AdmissionDialogChecks : public AdmissionScreen {};

// The rows follow the dialog's order of checks: bed, resident, department, then diagnosis. Without
// a rule, fee class 3 passes with no diagnosis. Rule Y demands a picked diagnosis from everyone,
// rule M only from fee class 3, and rule N accepts a typed one.
TEST_P(AdmissionDialogChecks, ConfirmChecksBedResidentDepartmentAndTheDiagnosisRule)
{
    const struct Case {
        const char *rule, *feeClass;
        bool bed, resident, department;
        const char *diagnosis; // "": none; "typed": typed but not picked; "picked"
        const char *warning;
    } cases[] = {
        {"", "1", false, true, true, "", "病人的床号不能为空"},
        {"", "1", true, false, true, "", "住院医生不能为空"},
        {"", "1", true, true, false, "", "所在科室不能为空!"},
        {"", "3", true, true, true, "", ""},
        {"Y", "1", true, true, true, "", "入院诊断不能为空!"},
        {"Y", "1", true, true, true, "typed", "入院诊断不能为空!"},
        {"Y", "1", true, true, true, "picked", ""},
        {"M", "3", true, true, true, "", "医保病人入院诊断不能为空!"},
        {"M", "3", true, true, true, "typed", "医保病人入院诊断不能为空!"},
        {"M", "3", true, true, true, "picked", ""},
        {"M", "1", true, true, true, "", ""},
        {"N", "3", true, true, true, "typed", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rule) + "/" + c.feeClass + "/" + c.diagnosis + " bed " + std::to_string(c.bed)
                     + " resident " + std::to_string(c.resident) + " department " + std::to_string(c.department));
        // Removed first each time, so an empty rule means no parameter row at all.
        db::execSql(conn(), QStringLiteral("DELETE FROM XT_XTCS00 WHERE NAME00 = 'BQ_SZYS_RYZD'"));
        conn().commit();
        if (*c.rule)
            rule(QLatin1String(c.rule));
        recorder->boxes.clear();
        // Stay 5 presets the department (101); 0 leaves it empty for the department case.
        AdmitStayId = c.department ? 5 : 0;
        // The fee class decides whether rule M treats the patient as insured.
        AdmitPatientFeeClass = QLatin1String(c.feeClass);
        TfrmBQ_Szys d;
        d.NarrowBedsToWard(CurrentWardId);
        bool accepted = false;
        recorder->driveDialog = [&](QDialog &) {
            if (c.bed)
                pick(d.InpEdtCh, {QStringLiteral("03"), QString(), QString(), QString(), QString()});
            if (c.resident)
                pick(d.InpEdtZyys, {QStringLiteral("赵住院"), QStringLiteral("YS011"), QString(), QString(),
                                    QString::number(kResident)});
            if (QLatin1String(c.diagnosis) == QLatin1String("picked")) {
                pickDiagnosis(d, QStringLiteral("肺炎"), QStringLiteral("J18.900"));
            } else if (QLatin1String(c.diagnosis) == QLatin1String("typed")) {
                // Typed but not picked: the look-up opens, gets text but no result row, and focus
                // leaves it.
                QTest::keyClick(d.EdtRyzd, Qt::Key_T);
                d.InpEdtRyzd->setText(QStringLiteral("头痛"));
                d.BtnOk->setFocus();
            }
            d.BtnOk->click();
            // Read from the dialog itself, because the driver always returns Rejected.
            accepted = d.result() == QDialog::Accepted;
            return int(QDialog::Rejected);
        };
        execDialog(d);
        recorder->driveDialog = nullptr;
        if (*c.warning) {
            EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.warning)});
            EXPECT_FALSE(accepted);
            continue;
        }
        EXPECT_TRUE(texts().isEmpty()) << texts().join(u'|').toStdString();
        ASSERT_TRUE(accepted);
        // On acceptance the globals carry bed 03, resident 11 and department 101, with 0 for the
        // fields left empty. Under rule N the typed text 头痛 is kept as the diagnosis.
        EXPECT_EQ(AdmitBed, QStringLiteral("03"));
        EXPECT_EQ(AdmitResidentId, kResident);
        EXPECT_EQ(AdmitAttendingId, 0);
        EXPECT_EQ(AdmitDirectorId, 0);
        EXPECT_EQ(AdmitNursingLevelId, 0);
        EXPECT_EQ(AdmitDepartmentId, 101);
        EXPECT_EQ(AdmitDiagnosis, QLatin1String(c.diagnosis) == QLatin1String("picked")  ? QStringLiteral("肺炎")
                                  : QLatin1String(c.diagnosis) == QLatin1String("typed") ? QStringLiteral("头痛")
                                                                                         : QString());
    }
}

// Instantiates both suites for each database back end.
WARD_DB_TEST_SUITE(AdmissionScreen);
WARD_DB_TEST_SUITE(AdmissionDialogChecks);

} // namespace

} // namespace admission_screen_tests
