#pragma once
// The fee report screens on the hospital of FeeStatisticsFixture.h: a main
// window with nurse 7 logged in for ward 201 (内科病区), holding the rights
// of the fee reports, and the printed pages and sheets caught from the
// preview and grid-print windows.
#include "app/ShellFixture.h"

#include "charging/ChargingScreens.h"
#include "charging/FeeStatisticsFixture.h"
#include "components/PageModel.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/TfrmPrintGrid.h"

#include <QApplication>
#include <QHeaderView>

#include <stdexcept>

namespace feestats {

class FeeScreenTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedHospital(conn());
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"),
                       {QStringLiteral("act_ZY_BRFYTJ"), QStringLiteral("BQ_BB_YBJSBB"),
                        QStringLiteral("actBQ_ZS_KSTJ")});
        ward::RegisterChargingScreens();
        ward::CurrentWardId = QString::number(kWard);
        ward::CurrentWardName = QStringLiteral("内科病区");
        ward::CurrentUserName = QStringLiteral("王护士");
        ward::HospitalShortName = QStringLiteral("第一医院");
        showMain(QString::number(kNurse));
        recorder->boxes.clear();
        recorder->dialogs.clear();
        // What the print windows show, kept when they are closed.
        recorder->driveDialog = [this](QDialog &d) -> int {
            if (auto *p = qobject_cast<ward::TFrm_Tpl_Preview *>(&d))
                pages = p->document();
            if (auto *g = qobject_cast<ward::TfrmPrintGrid *>(&d)) {
                sheet = g->sheet();
                ++gridPrints;
            }
            return QDialog::Rejected;
        };
    }
    void TearDown() override
    {
        ward::CurrentWardId.clear();
        ward::CurrentWardName.clear();
        ward::HospitalShortName.clear();
        ShellTest::TearDown();
    }


    // The row of a model whose field holds `text` (trimmed); -1 when none.
    static int rowOf(const ward::TQueryTableModel *m, const QString &field, const QString &text)
    {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, field).toString().trimmed() == text.trimmed())
                return r;
        return -1;
    }
    // A money value in whole cents (NULL as 0).
    static qint64 cents(const ward::TQueryTableModel *m, int row, const QString &field)
    {
        return qRound64(m->value(row, field).toDouble() * 100);
    }
    static bool hidden(const ward::TWardGrid *grid, const QString &field)
    {
        const int col = grid->columnByField(field);
        return col < 0 || grid->isColumnHidden(col);
    }
    static QString shown(const ward::TWardGrid *grid, int row, const QString &field)
    {
        return grid->model()->index(grid->viewRowOfSource(row), grid->columnByField(field)).data().toString();
    }

    ward::PageDocument pages;
    ward::SheetDocument sheet;
    int gridPrints = 0;
};

} // namespace feestats
