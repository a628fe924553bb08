// A ward's day through the screens, on both back ends: a waiting patient is
// admitted to a bed, a doctor enters his orders and a nurse checks them,
// they are extracted, confirmed to the pharmacy and executed, a charge item
// is added and posted, and the patient is discharged. Afterwards the bed is
// free, the fee lines are what the account was charged, to the cent, and
// nothing is left staged or open. The program's main road.
#include "DischargeFixture.h"

#include "app/WardParameters.h"
#include "charging/ChargePosting.h"
#include "charging/ChargingScreens.h"
#include "charging/UnitBQ_Jzxmwh.h"
#include "components/OrderGrids.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "orders/OrderEntryPage.h"
#include "orders/UnitBQ_YZLL.h"
#include "patients/UnitBQ_Brcydj.h"
#include "patients/UnitBQ_Szbr.h"
#include "patients/UnitBQ_Szys.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace ward_day_tests {

using namespace ward;
using namespace dischargetest;
using patienttest::rows;

namespace {

// Drives one waiting patient through a whole ward day on the real screens and checks the database
// after each stage. The fixture builds on the discharge fixture, registers the charging screens
// and adds the four charge and order form classes to its registered list before seeding stock and
// money. openForm and child throw when a form or widget is missing, so the test stops at the first
// absent piece. login rebuilds the main window as another employee, and orderScreen reuses an open
// order screen before opening a new one. The test follows the orders' YZZT00 state from '0' to '1'
// to '2', then compares the account's fall with the fee lines to the cent.
class WardDay : public DischargeTest {
protected:
    void SetUp() override
    {
        DischargeTest::SetUp();
        // A skipped base fixture has no database to work on, so stop before registering screens or
        // seeding anything.
        if (IsSkipped())
            return;
        RegisterChargingScreens();
        // These class names join the base fixture's registered list next to the charging screens
        // registered on the line above.
        registered << QStringLiteral("TfrmBQ_Jzxmwh") << QStringLiteral("TfrmBQ_Jzfygz") << QStringLiteral("TfrmBQ_Yztq")
                   << QStringLiteral("TfrmBQ_Yzzx");
        stockAndMoney();
    }
    QWidget *openForm(const char *form)
    {
        // processEvents lets the new child form finish showing before the caller reaches into its
        // widgets.
        QWidget *w = main->OpenChildForm(QLatin1String(form));
        QApplication::processEvents();
        // The exception carries the form name, so a failing test says which form could not be
        // opened.
        if (!w)
            throw std::runtime_error(form);
        return w;
    }
    template <class T>
    static T *child(QWidget *w, const char *name)
    {
        // Searches the whole child tree by object name and throws with that name when it is
        // absent, instead of returning null.
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            throw std::runtime_error(name);
        return c;
    }
    void login(int user)
    {
        // The old main window is destroyed first, so the new login starts from a fresh shell
        // showing only the new user's menus.
        main.reset();
        // The display name comes from the employee row, so the screens show the same user the
        // shell was started as.
        CurrentUserName = db::selectValue(conn(), QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :y"),
                                          {{QStringLiteral("y"), user}})
                              .toString();
        showMain(QString::number(user));
        answerByCaption();
    }
    TfrmBQ_YZLL &orderScreen()
    {
        // An order screen already open among the child windows is reused, so the nurse's login
        // does not stack a second one.
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<TfrmBQ_YZLL *>(w))
                return *s;
        return *qobject_cast<TfrmBQ_YZLL *>(openForm("frmBQ_YZLL"));
    }
    // Thin wrappers that let the steps below pick a look-up row by its key, in the column order of
    // the SQL given.
    static void choose(TInputEditBDE *edit, const QStringList &values) { ordertest::ChooseRow(edit, values); }
    QStringList row(const QString &sql, const QVariant &key) { return ordertest::LookupRow(conn(), sql, key); }
};

TEST_P(WardDay, AWaitingPatientIsAdmittedTreatedChargedAndDischarged)
{
    // ---- admission to a bed ---------------------------------------------------
    auto *admission = qobject_cast<TfrmBQ_Szbr *>(openForm("frmBQ_SZBR"));
    ASSERT_NE(admission, nullptr);
    const QString number = admission->EdtZyh->text();
    // The admission dialog is filled with a diagnosis and the first nursing level and then
    // confirmed. Any other dialog shown during admission is rejected.
    drive = [](QDialog &shown) {
        auto *d = qobject_cast<TfrmBQ_Szys *>(&shown);
        if (!d)
            return int(QDialog::Rejected);
        d->InpEdtRyzd->ResultValues = {QStringLiteral("高血压"), QStringLiteral("I10.x00"), QString(), QString()};
        d->InpEdtRyzd->setText(QStringLiteral("高血压"));
        d->EdtRyzd->setText(QStringLiteral("高血压")); // as leaving the look-up puts it
        d->ECmbHljb->setCurrentIndex(0);
        d->BtnOk->click();
        // The dialog's own result is returned, so an OK that the dialog refused to accept counts
        // as a rejection.
        return d->result();
    };
    admission->TBtnSz->click();
    ASSERT_TRUE(messages().contains(QStringLiteral("病人收治成功"))) << messages().join('\n').toStdString();
    // MAX picks the newest stay that carries the admission number the screen showed.
    const qint64 stay = value(QStringLiteral("SELECT MAX(ZYID00) FROM ZY_BRXXB0 WHERE ZYH000 = :h"), {{QStringLiteral("h"), number}});
    const QString bed = bedOf(stay);
    ASSERT_FALSE(bed.isEmpty());
    // One bind list for the stay id, reused by every query that follows.
    const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
    // The prepaid balance before any charge; the last check expects it to fall by exactly the fee
    // lines.
    const double balanceBefore = db::selectValue(conn(), QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE ZYID00 = :z "
                                                                       "AND JFLBID = 2"), z)
                                     .toDouble();

    // ---- the doctor's orders ----------------------------------------------------------
    const int doctor = int(value(QStringLiteral("SELECT ZZYS00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"), z));
    ASSERT_GT(doctor, 0);
    // The new stay is made current before the doctor's login.
    CurrentPatientZYID = QString::number(stay);
    login(doctor);
    {
        TfrmBQ_YZLL &s = orderScreen();
        s.EditBRCH->setText(bed);
        // Return in the bed field loads the patient. The assertion proves the bed resolved to this
        // stay and not to an earlier one.
        QTest::keyClick(s.EditBRCH, Qt::Key_Return);
        ASSERT_EQ(qint64(s.CurrentPatient()->ZYID00), stay);
        // No dialog handler during order entry, so an unexpected dialog is not silently answered.
        drive = nullptr;
        s.TBtnAdd->click();
        TOrderEntryPage &p = *s.EntryPage();
        // A new patient has no orders to take the doctor from: he names himself.
        const QStringList himself = row(QStringLiteral("SELECT ZWXM00, XKH000, PYSM00, WBSM00, YGBH00, MZDJ00, DPDJ00, "
                                                       "SJDJ00, CFJB00 FROM VW_BQ_YSBM00 WHERE YGBH00 = :k"),
                                        doctor);
        // Used once on the drug page and once on the item page, because each page keeps its own
        // ordering doctor field.
        const auto nameHimself = [&] {
            p.ShowDoctorLookup(QChar());
            choose(p.IEditKZYS, himself);
            p.TakeChosenDoctor();
        };
        nameHimself();
        ASSERT_FALSE(p.EditKZYSX->text().trimmed().isEmpty());
        // The drug look-up must be visible before a row can be chosen in it.
        p.IEditYPMC->show();
        choose(p.IEditYPMC, row(QStringLiteral("SELECT YPMC00, YPGG00, YPBM00, PYSM00, WBSM00, YPNM00 FROM BM_YD0000 "
                                               "WHERE YPNM00 = :k"), 1009));
        p.TakeChosenDrug();
        // Usage and frequency are only chosen when the screen leaves the usage editor enabled for
        // this drug.
        if (p.IEditYFX->isEnabled()) {
            choose(p.IEditYFX, row(QStringLiteral("SELECT YPYFMC, PYSM00, WBSM00, YFID00, YXTZBZ, MRQSSJ, YFLBID FROM "
                                                  "BM_YPYF00 WHERE YFID00 = :k"), QStringLiteral("1")));
            p.TakeChosenUsage();
            choose(p.IEditPCX, row(QStringLiteral("SELECT PCMC00, SM0000, PCID00, ZQCS00, ZQCD00, ZQDW00 FROM VW_BM_PC0000 "
                                                  "WHERE PCID00 = :k"), 3));
            p.TakeChosenFrequency();
        }
        QTest::keyClick(p.EdCmbBoxCLLBX, Qt::Key_Return);
        // Page index 2 holds the item orders. Its doctor is filled again and checked through
        // EditKZYSF.
        s.PageControlYZLR->setCurrentIndex(2);
        nameHimself();
        ASSERT_FALSE(p.EditKZYSF->text().trimmed().isEmpty());
        choose(p.IEditZLXMMCF, row(QStringLiteral("SELECT ZLXMJC, ZLXMBH, PYSM00, WBSM00, DW0000, ZLXMID, SFJE00, YBLBMC, "
                                                  "ZFBL00, LBBH00, BZ0000 FROM VW_BQ_FBFYYZ WHERE ZLXMID = :k"), 201));
        p.TakeChosenItem();
        QTest::keyClick(p.EditBZF, Qt::Key_Return);
        s.TBtnSave->click();
    }
    // Saving left exactly one drug order and one item order in state '0'.
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND YZZT00 = '0'"), z), 1)
        << messages().join('\n').toStdString();
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YJYZ00 WHERE ZYID00 = :z AND YZZT00 = '0'"), z), 1);

    // ---- the nurse checks them ---------------------------------------------------------
    login(kNurse);
    {
        TfrmBQ_YZLL &s = orderScreen();
        // The screen parameter is set before the patient is loaded.
        ParamBQ_YZHDQR = QStringLiteral("N");
        s.EditBRCH->setText(bed);
        QTest::keyClick(s.EditBRCH, Qt::Key_Return);
        // The first click lists the orders awaiting checking, the loop ticks every row whose
        // RowKind is "0" or "1", and the second click commits the ticks.
        s.TBtnCheck->click();
        TOrderGridModel &m = *orderGridModel(*s.tsGridYZHD);
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.text(r, OrderCheckCol::RowKind) == QLatin1String("0") || m.text(r, OrderCheckCol::RowKind) == QLatin1String("1"))
                m.setData(m.index(r, OrderCheckCol::Check), Qt::Checked, Qt::CheckStateRole);
        s.TBtnCheck->click();
    }
    // Checking moved both orders to state '1'.
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND YZZT00 = '1'"), z), 1)
        << messages().join('\n').toStdString();
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YJYZ00 WHERE ZYID00 = :z AND YZZT00 = '1'"), z), 1);

    // ---- extraction, confirmation and execution ----------------------------------------
    CurrentPatientZYID = QString::number(stay);
    // From here every dialog the extraction and execution screens raise is confirmed.
    drive = confirmEverything;
    {
        QWidget *w = openForm("frmBQ_YZTQ");
        child<QRadioButton>(w, "RbBR")->setChecked(true);
        child<QToolButton>(w, "TBtnTQ")->click();
        w->close();
    }
    // EXPECT from here on, so one failed stage still lets the later stages report.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND YZZT00 = '2'"), z), 1)
        << messages().join('\n').toStdString();
    // Extraction also wrote at least one pharmacy request row for the stay.
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE ZYID00 = :z"), z), 0);
    {
        QWidget *w = openForm("frmBQ_YZZX");
        child<QRadioButton>(w, "RbBR")->setChecked(true);
        child<QToolButton>(w, "TBtnZX")->click();
        w->close();
    }
    // Execution left records in state '1'.
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM BQ_YZZXJL WHERE ZYID00 = :z AND ZT0000 = '1'"), z), 0)
        << messages().join('\n').toStdString();

    // ---- a charge item added and posted -------------------------------------------------
    {
        auto *items = qobject_cast<TfrmBQ_Jzxmwh *>(openForm("frmBQ_JZXMWH"));
        ASSERT_NE(items, nullptr);
        // Add opens a new line. The picker is shown, its result filled with the twelve selected
        // columns, and exited is emitted as leaving the look-up would.
        items->TBtnAdd->click();
        db::Query q(conn(), QStringLiteral("SELECT XMMC00, SFJE00, PYSM00, WBSM00, YBLBMC, ZFBL00, GJBM00, BZ0000, SFXMID, "
                                           "DW0000, JSXM00, LSCL00 FROM VW_BQ_YBSFXM WHERE YBZXLB = '0' AND SFXMID = 2001"));
        q.exec();
        ASSERT_TRUE(q.next());
        items->ShowItemPicker(QStringLiteral("y"));
        QStringList v;
        // Twelve is the number of columns the query selects, in the order the picker expects.
        for (int i = 0; i < 12; ++i)
            v << q.value(i).toString();
        items->InpEdtSfxm->ResultValues = v;
        emit items->InpEdtSfxm->exited();
        items->TBtnSave->click();
        items->close();
    }
    // Exactly one hand-added charge item, XMLB00 '0', was saved.
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND XMLB00 = '0'"), z), 1)
        << messages().join('\n').toStdString();
    // The bed came with its class's charge items.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND XMLB00 = '1'"), z),
              value(QStringLiteral("SELECT COUNT(*) FROM BM_CWJM00 j JOIN BM_CWK000 b ON b.CWDJ00 = j.CWDJ00 "
                                   "WHERE b.ZYID00 = :z"),
                    z));
    {
        auto *posting = qobject_cast<ChargePostingScreen *>(openForm("frmBQ_JZFYGZ"));
        ASSERT_NE(posting, nullptr);
        // With RBtnBr checked, the charge click posts for this patient, and the check after it
        // expects the hand-added item to have a posting date.
        posting->RBtnBr->setChecked(true);
        posting->TBtnCharge->click();
        posting->close();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND XMLB00 = '0' "
                                   "AND GZRQ00 IS NOT NULL"),
                    z),
              1)
        << messages().join('\n').toStdString();

    // ---- the discharge -----------------------------------------------------------------
    {
        auto *s = qobject_cast<TfrmBQ_Brcydj *>(openForm("frmBQ_BRCYDJ"));
        ASSERT_NE(s, nullptr);
        s->EdtCh->setText(bed);
        QTest::keyClick(s->EdtCh, Qt::Key_Return);
        ASSERT_EQ(qint64(s->StayId()), stay);
        // Old messages are cleared so the success text checked below can only come from this
        // discharge click.
        clearMessages();
        s->TBtnCy->click();
        EXPECT_TRUE(messages().contains(QStringLiteral("病人出院登记成功！"))) << messages().join('\n').toStdString();
    }

    // ---- the end of the day --------------------------------------------------------------
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRZT00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"), z), QStringList{QStringLiteral("3")});
    // The bed row must be state 0 with no stay. COALESCE turns the null ZYID00 into 0, and rows
    // joins the columns with '|', giving "0|0".
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT CWZT00, COALESCE(ZYID00, 0) FROM BM_CWK000 WHERE CH0000 = :b"),
                   {{QStringLiteral("b"), bed}}),
              QStringList{QStringLiteral("0|0")});
    const double balanceAfter = db::selectValue(conn(), QStringLiteral("SELECT ZYE000 FROM ZY_BRZHXX WHERE ZYID00 = :z "
                                                                      "AND JFLBID = 2"), z)
                                    .toDouble();
    // COALESCE gives 0 rather than null when no fee lines exist, so the EXPECT_GT fails plainly.
    const double lines = db::selectValue(conn(), QStringLiteral("SELECT COALESCE(SUM(HJJE00), 0) FROM ZY_FYMX00 WHERE ZYID00 = :z"), z)
                             .toDouble();
    const double bills = db::selectValue(conn(), QStringLiteral("SELECT COALESCE(SUM(HJJE00), 0) FROM ZY_BRFY00 WHERE ZYID00 = :z"), z)
                             .toDouble();
    EXPECT_GT(lines, 0);
    // Sums are compared in whole cents with qRound64, so floating error cannot fail an equal
    // amount: 12.3 * 100 is 1229.9999…, which rounds to 1230.
    EXPECT_EQ(qRound64(lines * 100), qRound64(bills * 100));
    // The prepaid account fell by exactly the fee lines, counted in cents.
    EXPECT_EQ(qRound64((balanceBefore - balanceAfter) * 100), qRound64(lines * 100));
    // Each query counts something still staged or open for the stay. Every count must be zero, and
    // a failure prints the SQL that found rows.
    for (const char *open : {"SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ZYID00 = :z",
                             "SELECT COUNT(*) FROM BQ_ZBTQYZ WHERE ZYID00 = :z",
                             "SELECT COUNT(*) FROM BQ_YPYZ00 WHERE ZYID00 = :z AND (YZZT00 IN ('0', '1') OR "
                             "(YZZT00 = '2' AND CLBZ00 = '0'))",
                             "SELECT COUNT(*) FROM BQ_YJYZ00 WHERE ZYID00 = :z AND (YZZT00 IN ('0', '1') OR "
                             "(YZZT00 = '2' AND CLBZ00 = '0'))",
                             "SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND TZRQ00 IS NULL",
                             "SELECT COUNT(*) FROM BQ_YZZXJL WHERE ZYID00 = :z AND ZT0000 = '0'",
                             "SELECT COUNT(*) FROM YF_YZYPSQ WHERE ZYID00 = :z AND QLZT00 = '0'",
                             "SELECT COUNT(*) FROM BQ_BRLDXX WHERE ZYID00 = :z AND JSRQ00 IS NULL"})
        EXPECT_EQ(value(QString::fromUtf8(open), z), 0) << open;
}

// Instantiates the parameterised suite; without it the TEST_P above would never run.
WARD_DB_TEST_SUITE(WardDay);

} // namespace

} // namespace ward_day_tests
