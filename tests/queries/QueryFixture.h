/*
 * Seeds a small hospital into the test database and builds a logged-in main window on it for tests
 * of the duty and dictionary screens. seedHospital inserts departments, staff, a doctor rank and
 * duty periods, then commits. QueryScreenTest::SetUp runs the shell's setup, seeds, grants the
 * nurse every command in allActions, registers the query screens, shows the main window and sets
 * the ward globals. TearDown clears those globals before the shell's own teardown. count and type
 * help a test check rows and edit grid cells as a user would.
 */
#pragma once
// A small hospital for the duty and dictionary screens: wards 201 and 202,
// the clinical department 101; nurses 7 and 8 of ward 201 and nurse 9 of
// ward 202; doctors 21 and 22 of department 101; three duty periods (白班,
// 小夜 running to midnight, 大夜); a main window with nurse 7 logged in for
// ward 201, holding the rights of every duty and dictionary command.
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "components/EditRowSet.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "queries/QueryScreens.h"

#include <QApplication>
#include <QTest>

#include <stdexcept>

namespace querytest {

// These ids are the keys seedHospital writes; tests name rows through them.
constexpr int kWard = 201, kOtherWard = 202, kDepartment = 101;
constexpr int kNurse = 7, kNurse2 = 8, kOtherNurse = 9, kDoctor = 21, kDoctor2 = 22;

inline void seedHospital(db::Connection &c)
{
    using db::execSql;
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, PYSM00) VALUES "
                              "(201, '内科病区', '0201', '9', 1, 'NKBQ'), (202, '外科病区', '0202', '9', 1, 'WKBQ'), "
                              "(101, '内科', '0101', '0', 1, 'NK')"));
    execSql(c, QStringLiteral("INSERT INTO BM_YSLB00 (YSLB00, YSLBMC) VALUES ('2', '主治医师')"));
    execSql(c, QStringLiteral(
                   "INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, BMBH00, PYSM00, YSLB00) VALUES "
                   "(7, 'HS007', '王护士', '1', 201, 'WHS', NULL), (8, 'HS008', '李护士', '1', 201, 'LHS', NULL), "
                   "(9, 'HS009', '赵护士', '1', 202, 'ZHS', NULL), (21, 'YS021', '张医生', '1', 101, 'ZYS', '2'), "
                   "(22, 'YS022', '刘医生', '1', 101, 'LYS', '2')"));
    execSql(c, QStringLiteral("INSERT INTO BM_MZSJB0 (MZSJ00, KSSJ00, JSSJ00, PXXH00) VALUES "
                              "('白班', '08:00:00', '16:00:00', 1), ('小夜', '16:00:00', '00:00:00', 2), "
                              "('大夜', '00:00:00', '08:00:00', 3)"));
    c.commit();
}

// A function-local static, built on the first call; every call returns that same list, which SetUp
// passes to userWithRights.
inline const QStringList &allActions()
{
    static const QStringList a = {QStringLiteral("BQ_G_HSPBGZWH"), QStringLiteral("BQ_G_YSPBGZWH"),
                                  QStringLiteral("BQ_G_HSPBBWH"),  QStringLiteral("BQ_Q_HSPBCX"),
                                  QStringLiteral("BQ_G_YSPBBWH"),  QStringLiteral("BQ_S_PCZDWH"),
                                  QStringLiteral("BQ_Q_PCCX"),     QStringLiteral("BQ_S_BBZDWH"),
                                  QStringLiteral("BQ_S_KSCYJBWH"), QStringLiteral("BQ_S_YSCYJBWH"),
                                  QStringLiteral("BQ_S_ZLXMZHDY")};
    return a;
}

class QueryScreenTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // When the base setup has skipped the test, nothing is seeded and no window is shown.
        if (IsSkipped())
            return;
        seedHospital(conn());
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"), allActions());
        ward::RegisterQueryScreens();
        showMain(QString::number(kNurse));
        // Drops boxes raised while the window came up, so a test sees only those its own steps
        // raise.
        clearMessages();
        ward::CurrentWardId = QString::number(kWard);
        ward::CurrentWardName = QStringLiteral("内科病区");
        ward::CurrentUserName = QStringLiteral("王护士");
        ward::ServerTimeOffset = 0;
        today = module.DBHis().serverNow().date();
    }
    void TearDown() override
    {
        ward::CurrentWardId.clear();
        ward::CurrentWardName.clear();
        ShellTest::TearDown();
    }

    // A NULL or non-numeric result converts to 0.
    int count(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return db::selectValue(conn(), sql, binds).toInt();
    }
    // Types `text` into the cell of `field` in source row `row`, as the
    // grid's editor would leave it.
    static void type(ward::TWardGrid *grid, ward::EditRowSet &rows, int row, const QString &field, const QVariant &text)
    {
        const int col = rows.columnOfField(field);
        // Fatal assertions inside a helper return from the helper only; the calling test goes on
        // unless it checks for a fatal failure.
        ASSERT_GE(col, 0) << field.toStdString();
        ASSERT_TRUE(rows.setData(rows.index(row, col), text)) << field.toStdString() << " row " << row << " of " << rows.rowCount() << " editable " << rows.isEditable();
        // The grid's row order can differ from the row set's, so the source row is mapped to its
        // view row before the cell is made current.
        grid->setCurrentIndex(grid->model()->index(grid->viewRowOfSource(row), col));
    }

    QDate today;
};

} // namespace querytest
