#pragma once
// A main window over the demo hospital with the order library's screens
// registered and a nurse of the first ward logged in: the ground of the
// tests that drive the order screens as a nurse would.
#include "app/ShellFixture.h"
#include "support/DemoWard.h"

#include "app/UnitBQ_YZPublic.h"
#include "components/OrderGrids.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "database/demo/DemoHospital.h"
#include "orders/OrderScreens.h"
#include "orders/UnitBQ_YZLL.h"
#include "processing/ProcessingScreens.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

namespace ordertest {

// One row of a dictionary (`sql` with the parameter :k) as a look-up
// leaves it in ResultValues: texts as stored, numbers in their shortest form.
inline QStringList LookupRow(db::Connection &c, const QString &sql, const QVariant &key)
{
    db::Query q(c, sql);
    q.bind(QStringLiteral("k"), key).exec();
    QStringList values;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            values << (v.typeId() == QMetaType::QString || v.isNull() ? v.toString() : QString::number(v.toDouble(), 'g', 15));
        }
    }
    return values;
}

// A row chosen in a look-up, as when the user leaves it.
inline void ChooseRow(ward::TInputEditBDE *edit, const QStringList &values)
{
    edit->setText(values.value(0));
    edit->ResultValues = values;
}

// Forgets the orders entered and not saved, which outlive a screen.
inline void DropPendingOrders()
{
    ward::PendingDrugOrders.clear();
    ward::PendingDrugOrderCount = 0;
    ward::PendingNonDrugOrders.clear();
    ward::PendingNonDrugOrderCount = 0;
}

using testsupport::demohospital::kFirstWard;
using testsupport::demohospital::kNurse;

class DemoWardTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        db::demo::createDemoHospital(conn());
        ward::RegisterOrderScreens();
        ward::RegisterProcessingScreens();
        // The demo ward is one whose new admissions are to be transferred
        // within 48 hours: its reminder would name every patient at each
        // activation of the order screen. It has tests of its own.
        db::execSql(conn(), QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = NULL WHERE NAME00 = 'BQ_TSZZ'"));
        conn().commit();
        registered << QStringLiteral("TfrmBQ_YZLL") << QStringLiteral("TfrmBQ_YPFJFY") << QStringLiteral("TfrmBQ_Yzcd")
                   << QStringLiteral("TfrmBQ_YZQBTZ") << QStringLiteral("TfrmBQ_YZYTZ") << QStringLiteral("TfrmBQ_YZFZ");
        loginWard(kFirstWard);
        ward::CurrentUserId = QString::fromLatin1(kNurse);
        ward::CurrentPatientZYH.clear();
    }
    void TearDown() override
    {
        ward::CurrentWardId.clear();
        ward::CurrentWardName.clear();
        ward::CurrentPatientZYID.clear();
        ward::CurrentPatientZYH.clear();
        ShellTest::TearDown();
    }

    // The screen of class T among the main window's children, or null.
    template <class T>
    T *childScreen() const
    {
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<T *>(w))
                return s;
        return nullptr;
    }
};

// The same ground with the order screen opened by the nurse.
class OrderScreenTest : public DemoWardTest {
protected:
    ward::TfrmBQ_YZLL &open()
    {
        showMain(QString::fromLatin1(kNurse));
        screen = childScreen<ward::TfrmBQ_YZLL>();
        if (!screen)
            throw std::runtime_error("the order screen did not open");
        return *screen;
    }
    // The patient of a bed, with every order shown.
    void choose(const QString &bed)
    {
        screen->EditBRCH->setText(bed);
        QTest::keyClick(screen->EditBRCH, Qt::Key_Return);
        screen->EpCmbBoxYZZT->setCurrentIndex(0);
    }
    qint64 stay() const { return qint64(screen->CurrentPatient()->ZYID00); }
    // A bed of the first ward whose patient has at least `count` orders of
    // the browse view matching `condition`.
    QString bedWith(const QString &condition, int count)
    {
        return db::selectValue(conn(),
                               QStringLiteral("SELECT MIN(b.RYCWH0) FROM ZY_BRXXB0 b WHERE b.DQBQ00 = :w AND b.BRZT00 "
                                              "LIKE '2%' AND (SELECT COUNT(DISTINCT v.YZID00) FROM VW_BQ_YZLL00 v WHERE "
                                              "v.ZYID00 = b.ZYID00 AND ")
                                   + condition + QStringLiteral(") >= :n"),
                               {{QStringLiteral("w"), kFirstWard}, {QStringLiteral("n"), count}})
            .toString()
            .trimmed();
    }
    // The browse rows `rows` (source rows) selected, the first current.
    void select(const QList<int> &rows)
    {
        ward::TWardGrid *g = screen->tsGridYZLL;
        QItemSelectionModel *s = g->selectionModel();
        s->clearSelection();
        for (int i = 0; i < rows.size(); ++i)
            s->setCurrentIndex(g->model()->index(g->viewRowOfSource(rows[i]), ward::OrderBrowseCol::Content),
                               (i == 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select)
                                   | QItemSelectionModel::Rows);
    }

    ward::TfrmBQ_YZLL *screen = nullptr;
};

} // namespace ordertest
