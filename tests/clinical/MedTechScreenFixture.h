#pragma once
// The medical-technology screens opened through the main window on the
// small hospital of MedTechFixture.h, by nurse 7 of ward 201 holding the
// rights of the three screens, every message answered through the hook.
#include "app/ShellFixture.h"
#include "clinical/MedTechFixture.h"

#include "app/Globals.h"
#include "clinical/ClinicalScreens.h"
#include "components/TWardGrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateEdit>
#include <stdexcept>

namespace medtechtest {

class MedTechScreenTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedHospital(conn());
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"),
                       {QStringLiteral("BQ_I_XMZX"), QStringLiteral("BQ_I_JGBG"), QStringLiteral("BQ_Z_YJYZCD")});
        ward::RegisterClinicalScreens();
        showMain(QString::number(kNurse));
        recorder->boxes.clear();
        recorder->dialogs.clear();
        ward::CurrentWardId = QString::number(kWard);
        ward::CurrentWardName = QStringLiteral("内科病区");
        ward::CurrentUserName = QStringLiteral("王护士");
        ward::LoginBadgeNo = QStringLiteral("HS007");
        ward::CurrentPatientZYID.clear();
        ward::CurrentPatientZYH.clear();
    }
    void TearDown() override
    {
        ward::CurrentPatientZYH.clear();
        ShellTest::TearDown();
    }
    static void setDates(QDateEdit *from, QDateEdit *to, const QDate &a, const QDate &b)
    {
        from->setDate(a);
        to->setDate(b);
    }
    // The values of one field down a grid, in the order shown.
    static QStringList column(const ward::TWardGrid *grid, const QString &field)
    {
        QStringList out;
        const int c = grid->columnByField(field);
        for (int r = 0; c >= 0 && r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data(Qt::EditRole).toString().trimmed();
        return out;
    }
    // Makes the row whose field holds `value` current.
    static bool selectRow(ward::TWardGrid *grid, const QString &field, const QString &value)
    {
        const QStringList values = column(grid, field);
        const int r = values.indexOf(value);
        if (r < 0)
            return false;
        grid->setCurrentIndex(grid->model()->index(r, grid->columnByField(field)));
        return true;
    }
};

} // namespace medtechtest
