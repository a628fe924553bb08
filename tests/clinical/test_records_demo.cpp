// The clinical records of the demo hospital, kept as the ward's staff would:
// the diagnoses and the operation of the first ward's demo patient, his
// surgery application and responsible doctors, and the twins of the mother
// of the last ward.
#include "orders/DemoWardFixture.h"

#include "clinical/ClinicalScreens.h"
#include "clinical/UnitBQ_Accouche.h"
#include "clinical/UnitBQ_BGFZYS.h"
#include "clinical/UnitBQ_Diagnose.h"
#include "clinical/UnitBQ_SsMzXx.h"
#include "clinical/UnitBQ_Sssq.h"
#include "components/EditRowSet.h"
#include "components/TShortIme.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace records_demo_tests {

using namespace ordertest;

namespace {

// Opens the main window as the first ward's head nurse, clears its messages and looks for a
// first-ward patient with exactly three diagnoses. If none is found, stay stays 0 and the first
// test stops at its assertion.
class DemoRecords : public DemoWardTest {
protected:
    void SetUp() override
    {
        DemoWardTest::SetUp();
        // When the base setup marks the test skipped, nothing below may run.
        if (IsSkipped())
            return;
        // The clinical screens are registered before any action that opens them runs.
        ward::RegisterClinicalScreens();
        // The head nurse of the first ward keeps every record of her ward.
        const QString headNurse =
            db::selectValue(conn(), QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE XKH000 = 'HSZ01'")).toString();
        showMain(headNurse);
        // Messages are cleared here, so the message check near the end sees only what the screens
        // said during this test.
        clearMessages();
        // The first ward's patient with three diagnoses.
        db::Query q(conn(), QStringLiteral("SELECT b.ZYID00, b.ZYH000 FROM ZY_BRXXB0 b WHERE b.DQBQ00 = :w AND "
                                           "(SELECT COUNT(*) FROM BQ_BRZDXX d WHERE d.ZYID00 = b.ZYID00) = 3"));
        q.bind(QStringLiteral("w"), kFirstWard).exec();
        if (q.next()) {
            stay = q.integer(QStringLiteral("ZYID00"));
            number = q.text(QStringLiteral("ZYH000")).trimmed();
        }
    }
    // open runs the named main-window action, lets events show the screen, and returns the last
    // child window of type T. EXPECT_NE only records a missing screen and returns null, so each
    // caller asserts on the result itself.
    template <class T>
    T *open(const QString &action)
    {
        main->ActionExecute(this->action(action));
        QApplication::processEvents();
        T *found = nullptr;
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<T *>(w))
                found = s;
        EXPECT_NE(found, nullptr) << action.toStdString();
        return found;
    }
    int count(const QString &sql)
    {
        // The SQL must use :z, which is bound to the stay found in SetUp or in the test.
        return db::selectValue(conn(), sql, {{QStringLiteral("z"), stay}}).toInt();
    }
    qint64 stay = 0;
    QString number;
};

TEST_P(DemoRecords, TheFirstWardsPatientsDiagnosesOperationApplicationAndDoctors)
{
    ASSERT_GT(stay, 0);
    ward::CurrentPatientZYH = number;

    // A fourth diagnosis from the dictionary.
    auto *d = open<ward::TfrmBQ_Diagnose>(QStringLiteral("BQ_B_BRJBZD"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Rows().rowCount(), 3);
    // Cancel first leaves whatever state the screen opened in. Add then appends a blank row at the
    // end, which r selects.
    d->TBtnCancelClick();
    d->TBtnAddClick();
    const int r = d->Rows().rowCount() - 1;
    d->DBGridEh1->setCurrentSourceRow(r);
    // The cursor is put on the ZDM000 column so the lookup fills the code of the new row.
    d->DBGridEh1->setCurrentIndex(d->DBGridEh1->model()->index(r, d->Rows().columnOfField(QStringLiteral("ZDM000"))));
    ASSERT_TRUE(d->ShowLookup(QString()));
    // The row chosen is the one with the smallest ICD900 in the dictionary, so the test does not
    // depend on a particular code being present.
    ChooseRow(d->IEditZdm, LookupRow(conn(), QStringLiteral("SELECT ICD900, JBMC00, PYSM00, WBSM00 FROM XT_ICD900 "
                                                            "WHERE ICD900 = :k"),
                                     db::selectValue(conn(), QStringLiteral("SELECT MIN(ICD900) FROM XT_ICD900"))));
    // Emitting exited acts as if the editor lost focus, which moves the chosen row into the grid
    // before saving.
    emit d->IEditZdm->exited();
    ASSERT_TRUE(d->TBtnSaveClick());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_BRZDXX WHERE ZYID00 = :z")), 4);
    // Exactly one of the four rows has ZDLB00 of 3 after the save.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_BRZDXX WHERE ZYID00 = :z AND ZDLB00 = '3'")), 1);

    // A second operation.
    auto *s = open<ward::TfrmBQ_SsMzXx>(QStringLiteral("BQ_B_SSMZXX"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Rows().rowCount(), 1);
    s->TBtnCancelClick();
    s->TBtnAddClick();
    const int o = s->Rows().rowCount() - 1;
    s->DBGridEh1->setCurrentIndex(s->DBGridEh1->model()->index(o, 0));
    // The lookup is opened as if 8 had been typed, and operation 86.0401 is chosen. The same steps
    // on the MZMC00 column then choose method 04 from a typed j.
    ASSERT_TRUE(s->ShowLookup(QStringLiteral("8")));
    ChooseRow(s->IEditSsbh, LookupRow(conn(), QStringLiteral("SELECT SSBH00, SSMC00, PYSM00, WBSM00 FROM BM_SSZD00 "
                                                             "WHERE SSBH00 = :k"),
                                      QStringLiteral("86.0401")));
    emit s->IEditSsbh->exited();
    s->DBGridEh1->setCurrentIndex(s->DBGridEh1->model()->index(o, s->Rows().columnOfField(QStringLiteral("MZMC00"))));
    ASSERT_TRUE(s->ShowLookup(QStringLiteral("j")));
    ChooseRow(s->IEditMzfs, LookupRow(conn(), QStringLiteral("SELECT MZMC00, MZBH00, PYSM00, WBSM00 FROM BM_MZZD00 "
                                                             "WHERE MZBH00 = :k"),
                                      QStringLiteral("04")));
    emit s->IEditMzfs->exited();
    ASSERT_TRUE(s->TBtnSaveClick());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_SSMZXX WHERE ZYID00 = :z AND MZBH00 = '04'")), 1);

    // The pending application, made an emergency.
    auto *a = open<ward::TfrmBQ_Sssq>(QStringLiteral("BQ_B_SSSQ"));
    ASSERT_NE(a, nullptr);
    // The patient has one pending application with two lines.
    ASSERT_EQ(a->Applications().rowCount(), 1);
    EXPECT_EQ(a->Lines().rowCount(), 2);
    // The emergency flag is set in edit mode and saved. The count then needs both JZBZ00 and
    // YYBZ00 to be Y on that application.
    a->TBtnEditClick();
    a->ChkJz->setChecked(true);
    ASSERT_TRUE(a->TBtnSaveClick());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SS_YW0000 WHERE ZYID00 = :z AND JZBZ00 = 'Y' AND YYBZ00 = 'Y'")),
              1);

    // A further responsible doctor for him.
    auto *b = open<ward::TfrmBQ_BGFZYS>(QStringLiteral("BQ_G_FZYSLS"));
    ASSERT_NE(b, nullptr);
    int index = -1;
    // The patient is found by ZYID00 in the screen's list. If the stay appears more than once, the
    // last match wins.
    for (int i = 0; i < b->RespDoctorPatients.size(); ++i)
        if (qint64(b->RespDoctorPatients.at(i).ZYID00) == stay)
            index = i;
    ASSERT_GE(index, 0);
    b->ChoosePatient(index);
    EXPECT_EQ(b->Rows().rowCount(), 1);
    b->TBtnAddClick();
    const int p = b->Rows().rowCount() - 1;
    b->DBGridEh1->setCurrentIndex(b->DBGridEh1->model()->index(p, b->Rows().columnOfField(QStringLiteral("ZWXM00"))));
    // The quick-entry popup is opened on the staff table, and the test then fills its Accepted and
    // Results itself with the first YS01 employee instead of typing a choice.
    b->OpenIme(QStringLiteral("BM_YGBM00"), QLatin1Char('y'));
    db::Query doctor(conn(), QStringLiteral("SELECT YGBH00, ZWXM00, YSLB00, YSLBMC FROM VW_BM_YGBM00 WHERE XKH000 = 'YS01'"));
    doctor.exec();
    ASSERT_TRUE(doctor.next());
    const QStringList chosen = {doctor.value(0).toString(), doctor.value(1).toString(), doctor.value(2).toString(),
                                doctor.value(3).toString()};
    doctor.finish(); // no read of the test's own connection stays open across the save
    b->ShortIme->Accepted = true;
    b->ShortIme->Results = {{QStringLiteral("YGBH00"), chosen[0]},
                            {QStringLiteral("ZWXM00"), chosen[1]},
                            {QStringLiteral("YSLB00"), chosen[2]},
                            {QStringLiteral("YSLBMC"), chosen[3]}};
    // exited makes the screen copy the four result fields into the new row.
    emit b->ShortIme->exited();
    ASSERT_TRUE(b->TBtnSaveClick());
    // No message shown during the save may contain the text checked here.
    EXPECT_FALSE(messages().join(QString()).contains(QStringLiteral("字典表")));
    // The new doctor row is saved with YSLY00 of 2 and JZRQ00 of 99991231.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZS_FZYSLS WHERE ZYID00 = :z AND YSLY00 = '2' "
                                   "AND JZRQ00 = '99991231'")),
              1);
}

TEST_P(DemoRecords, TheMothersTwinsAndAThirdBabyRemoved)
{
    // Any stay with a baby numbered 2 in BQ_JSXX00 is taken, and the test logs into that patient's
    // current ward.
    db::Query q(conn(), QStringLiteral("SELECT b.ZYID00, b.ZYH000, b.DQBQ00 FROM ZY_BRXXB0 b WHERE EXISTS "
                                       "(SELECT 1 FROM BQ_JSXX00 j WHERE j.ZYID00 = b.ZYID00 AND j.JSXH00 = 2)"));
    q.exec();
    ASSERT_TRUE(q.next());
    stay = q.integer(QStringLiteral("ZYID00"));
    loginWard(int(q.integer(QStringLiteral("DQBQ00"))));
    ward::CurrentPatientZYH = q.text(QStringLiteral("ZYH000")).trimmed();
    q.finish();
    auto *a = open<ward::TfrmBQ_Accouche>(QStringLiteral("BQ_L_CSYEDJ"));
    ASSERT_NE(a, nullptr);
    // EdtZyhExit loads the babies of the current patient number.
    a->EdtZyhExit();
    ASSERT_EQ(a->Rows().rowCount(), 2);
    EXPECT_EQ(a->Rows().text(1, QStringLiteral("TSMC00")), QStringLiteral("双胎"));
    // The first of the twins deleted while browsing: the second becomes 1.
    a->TBtnCancelClick();
    a->DBGridEh1->setCurrentSourceRow(0);
    // Yes is queued as the answer before the delete asks for confirmation.
    recorder->answer(QMessageBox::Yes);
    a->TBtnDeleteClick();
    // One baby remains, and it is now numbered 1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_JSXX00 WHERE ZYID00 = :z AND JSXH00 = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BQ_JSXX00 WHERE ZYID00 = :z")), 1);
}

// This instantiates the TEST_P cases above, which gtest runs only for an instantiated suite.
WARD_DB_TEST_SUITE(DemoRecords);

} // namespace

} // namespace records_demo_tests
