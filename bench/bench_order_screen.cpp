// The order screen over a large ward: opening the screen, choosing a
// patient and changing a filter, each until the grid is filled; saving a
// new order group of five lines; checking the new orders of the whole ward
// (60 patients with 5 new groups each); and the same queries and procedure
// calls run bare, so that the screen's own share shows.
//
// The hospital is the demo generator's large-ward preset (20 wards, 60
// in-ward patients in the first, each with a year of orders: about 300
// browse lines). SQLite always; PostgreSQL as well when HIS_TEST_PG names a
// server ("host=127.0.0.1 port=55432 user=postgres").
//
//   bench_order_screen [--benchmark_filter=SQLite]
#include "BenchHospital.h"
#include "app/Globals.h"
#include "app/PatientMoney.h"
#include "app/ScreenRegistry.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/WardParameters.h"
#include "components/TExpandComboBox.h"
#include "components/TOrderGridModel.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/demo/DemoHospital.h"
#include "orders/OrderPendingOrders.h"
#include "orders/OrderScreens.h"
#include "orders/UnitBQ_YZLL.h"
#include "processing/ProcessingScreens.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSqlDriver>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <sqlite3.h>

using namespace ward;
using namespace benchward;

namespace {

// The screen opened through the main window, as the menu command does.
TfrmBQ_YZLL *openScreen(TfrmMain &main)
{
    return qobject_cast<TfrmBQ_YZLL *>(main.OpenChildForm(QStringLiteral("frmBQ_YZLL")));
}

// ---- With the screen ---------------------------------------------------------

void OpenScreen(benchmark::State &state, Hospital *h)
{
    use(*h);
    int patients = 0;
    Painting paint;
    for (auto _ : state) {
        TfrmBQ_YZLL *s = openScreen(*h->main);
        if (!s) {
            state.SkipWithError("the order screen did not open");
            return;
        }
        state.PauseTiming();
        paint.measure();
        patients = s->ListViewBRXX->count();
        closeScreens(*h->main);
        state.ResumeTiming();
    }
    state.counters["patients"] = patients;
    paint.report(state);
}

// Times `step` (given the iteration's number) on the open order screen,
// once `prepare` has set it up; between steps, untimed, the screen is
// painted and the browse grid's rows counted. `prepare` returns false
// after skipping with its reason.
template <typename Prepare, typename Step>
void TimeScreenSteps(benchmark::State &state, Hospital *h, Prepare prepare, Step step)
{
    use(*h);
    TfrmBQ_YZLL *s = openScreen(*h->main);
    if (!s) {
        state.SkipWithError("the order screen did not open");
        return;
    }
    s->EpCmbBoxYZZT->setCurrentIndex(0);
    if (!prepare(*s))
        return;
    int n = 0;
    qint64 rows = 0;
    Painting paint;
    for (auto _ : state) {
        step(*s, ++n);
        state.PauseTiming();
        paint.measure();
        rows += s->BrowseModel()->rowCount();
        state.ResumeTiming();
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    paint.report(state);
    closeScreens(*h->main);
}

// Each iteration turns to the next patient of the ward, with every order
// listed (state filter "全部医嘱").
void ChoosePatient(benchmark::State &state, Hospital *h)
{
    int count = 0;
    TimeScreenSteps(
        state, h,
        [&](TfrmBQ_YZLL &s) {
            count = s.ListViewBRXX->count();
            if (count < 2)
                state.SkipWithError("the ward lists no patients");
            return count >= 2;
        },
        [&](TfrmBQ_YZLL &s, int n) { s.ListViewBRXX->setCurrentRow(n % count); });
}

// Each iteration switches the long/short filter: all orders, long-term,
// short-term, in turn, on one patient.
void ChangeFilter(benchmark::State &state, Hospital *h)
{
    TimeScreenSteps(
        state, h,
        [](TfrmBQ_YZLL &s) {
            s.ListViewBRXX->setCurrentRow(0);
            QApplication::processEvents();
            return true;
        },
        [](TfrmBQ_YZLL &s, int n) { s.EpCmbBoxZDYZ->setCurrentIndex(n % 3); });
}

// ---- The same queries, bare --------------------------------------------------

// The patient list and the category list.
void BareOpen(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    for (auto _ : state) {
        const WardPatientList list = LoadWardPatientList(c, QString::fromLatin1(kWard));
        db::Query q(c, QStringLiteral("SELECT LBMC00, LBBH00, LB0000 FROM VW_BQ_YZLB00 ORDER BY LB0000, LBBH00"));
        q.exec();
        int n = 0;
        while (q.next())
            ++n;
        benchmark::DoNotOptimize(list.patients.size() + n);
    }
}

OrderBrowseFilter filterFor(const t_BRXXRecord &p, int term)
{
    OrderBrowseFilter f;
    f.stayId = p.ZYID00;
    f.term = term;
    f.stateIndex = 0;
    f.today = serverNowFromOffset().toString(QStringLiteral("yyyyMMdd"));
    return f;
}

// The babies, the age and the browse of a patient.
void BarePatient(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    const QList<t_BRXXRecord> patients = LoadWardPatientList(c, QString::fromLatin1(kWard)).patients;
    int next = 0;
    for (auto _ : state) {
        next = (next + 1) % int(patients.size());
        const t_BRXXRecord &p = patients.at(next);
        db::Query babies(c, QStringLiteral("SELECT YEXM00 FROM BQ_JSXX00 WHERE ZYID00 = :ZYID00 ORDER BY JSXH00"));
        babies.bind(QStringLiteral("ZYID00"), qint64(p.ZYID00));
        babies.exec();
        while (babies.next()) {
        }
        benchmark::DoNotOptimize(GetAgeText(p.CSRQ00));
        benchmark::DoNotOptimize(LoadOrderBrowse(c, filterFor(p, 0)).size());
    }
}

void BareFilter(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    const t_BRXXRecord p = LoadWardPatientList(c, QString::fromLatin1(kWard)).patients.value(0);
    int term = 0;
    for (auto _ : state) {
        term = (term + 1) % 3;
        benchmark::DoNotOptimize(LoadOrderBrowse(c, filterFor(p, term)).size());
    }
}

// The browse of one patient with every order listed (about 300 lines), as
// the screen reads it, and a plain indexed read of the same rows (the drug
// lines with their orders, the non-drug orders, every column read, no
// texts made): how far the browse's texts and grouping are from the bare
// read of its rows.
void BareBrowseAll(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    const t_BRXXRecord p = LoadWardPatientList(c, QString::fromLatin1(kWard)).patients.value(0);
    qint64 groups = 0;
    for (auto _ : state)
        groups = LoadOrderBrowse(c, filterFor(p, 0)).size();
    state.counters["groups"] = double(groups);
}

void PlainRead(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    const t_BRXXRecord p = LoadWardPatientList(c, QString::fromLatin1(kWard)).patients.value(0);
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const char *sql : {"SELECT z.*, m.* FROM BQ_YPYZ00 z JOIN BQ_YPYZMX m ON m.YZID00 = z.YZID00 "
                                "WHERE z.ZYID00 = :z",
                                "SELECT z.* FROM BQ_YJYZ00 z WHERE z.ZYID00 = :z"}) {
            db::Query q(c, QLatin1String(sql));
            q.bind(QStringLiteral("z"), qint64(p.ZYID00)).exec();
            const int columns = q.record().count();
            while (q.next()) {
                for (int i = 0; i < columns; ++i)
                    benchmark::DoNotOptimize(q.value(i));
                ++rows;
            }
        }
    }
    state.counters["lines"] = double(rows);
}

// The floor of the browse on SQLite: the statements the browse runs, with
// its values, prepared once and read through the sqlite3 C API itself,
// every column of every row taken as SQLite holds it (no Qt values, no
// texts made): what reading those rows costs at the least.
void SqliteFloor(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    const QVariant handle = c.database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        state.SkipWithError("SQLite only");
        return;
    }
    sqlite3 *conn = *static_cast<sqlite3 *const *>(handle.constData());
    const t_BRXXRecord p = LoadWardPatientList(c, QString::fromLatin1(kWard)).patients.value(0);
    RecordedReads reads;
    reads.record([&] { LoadOrderBrowse(c, filterFor(p, 0)); });
    struct Statement {
        sqlite3_stmt *st = nullptr;
        std::vector<std::pair<int, QVariant>> binds;
        std::vector<QByteArray> texts;
    };
    std::vector<Statement> statements;
    for (const RecordedReads::Statement &r : reads.reads) {
        Statement s;
        const QByteArray sql = r.sql.toUtf8();
        if (sqlite3_prepare_v2(conn, sql.constData(), int(sql.size()), &s.st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(conn));
            return;
        }
        for (const auto &b : r.binds) {
            const int i = sqlite3_bind_parameter_index(s.st, b.first.toUtf8().constData());
            if (i > 0)
                s.binds.push_back({i, b.second});
        }
        statements.push_back(std::move(s));
    }
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (Statement &s : statements) {
            sqlite3_reset(s.st);
            for (const auto &[i, v] : s.binds) {
                if (v.isNull())
                    sqlite3_bind_null(s.st, i);
                else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(s.st, i, v.toDouble());
                else if (v.typeId() == QMetaType::QString) {
                    const QByteArray t = v.toString().toUtf8();
                    sqlite3_bind_text(s.st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                } else
                    sqlite3_bind_int64(s.st, i, v.toLongLong());
            }
            const int columns = sqlite3_column_count(s.st);
            while (sqlite3_step(s.st) == SQLITE_ROW) {
                for (int col = 0; col < columns; ++col) {
                    switch (sqlite3_column_type(s.st, col)) {
                    case SQLITE_INTEGER:
                        benchmark::DoNotOptimize(sqlite3_column_int64(s.st, col));
                        break;
                    case SQLITE_FLOAT:
                        benchmark::DoNotOptimize(sqlite3_column_double(s.st, col));
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        benchmark::DoNotOptimize(sqlite3_column_text(s.st, col));
                        benchmark::DoNotOptimize(sqlite3_column_bytes(s.st, col));
                    }
                }
                ++rows;
            }
        }
    }
    for (Statement &s : statements)
        sqlite3_finalize(s.st);
    state.counters["rows"] = double(rows);
    state.counters["statements"] = double(statements.size());
}

// ---- Saving and checking new orders --------------------------------------------

constexpr int kDrugsOfFive[] = {1001, 1005, 1009, 1010, 1015};

// A long-term group of five drug lines for a patient, as entry leaves it.
t_GroupYPXXRecord groupOfFive(double stay)
{
    t_GroupYPXXRecord g;
    g.ZYID00 = stay;
    g.YPLBBH = QStringLiteral("0");
    g.DMBZ00 = QStringLiteral("0");
    g.CLBZ00 = QStringLiteral("0");
    g.PXSJ00 = QStringLiteral("08:00:00");
    g.KZYS00 = 1014;
    g.QYRQ00 = serverNowFromOffset().toString(QStringLiteral("yyyyMMdd"));
    g.QYSJ00 = QStringLiteral("08:00:00");
    g.ZQS000 = 1;
    g.ZQCYTS = 1;
    g.PCID00 = 2;
    g.YFID00 = QStringLiteral("2");
    for (int drug : kDrugsOfFive) {
        t_YPYZRecord l;
        l.YPNM00 = drug;
        l.SFDZGG = QStringLiteral("1");
        l.MCSL00 = 1;
        l.TQFS00 = QStringLiteral("1");
        l.YZCLLB = QStringLiteral("正常");
        g.Lines << l;
    }
    g.LineCount = int(g.Lines.size());
    return g;
}

// The calls the save makes for one group, without the screen's routine.
qint64 saveGroupBare(db::Connection &c, const t_GroupYPXXRecord &g)
{
    db::StoredProc h(c, QStringLiteral("SP_BQ_YPYZ00"));
    h.setParam(QStringLiteral("P_MODE00"), 0).setParam(QStringLiteral("P_ZYID00"), qint64(g.ZYID00))
        .setParam(QStringLiteral("P_YPLBBH"), g.YPLBBH).setParam(QStringLiteral("P_DMBZ00"), g.DMBZ00)
        .setParam(QStringLiteral("P_CLBZ00"), g.CLBZ00).setParam(QStringLiteral("P_PXSJ00"), g.PXSJ00)
        .setParam(QStringLiteral("P_KZYS00"), g.KZYS00).setParam(QStringLiteral("P_LRRXM0"), CurrentUserName)
        .setParam(QStringLiteral("P_QYRQ00"), g.QYRQ00).setParam(QStringLiteral("P_QYSJ00"), g.QYSJ00)
        .setParam(QStringLiteral("P_ZQS000"), g.ZQS000).setParam(QStringLiteral("P_ZQCYTS"), g.ZQCYTS)
        .setParam(QStringLiteral("P_PCID00"), g.PCID00).setParam(QStringLiteral("P_YFID00"), g.YFID00);
    h.execProc();
    const qint64 id = qint64(h.paramNumber(QStringLiteral("P_YZID00")));
    for (const t_YPYZRecord &l : g.Lines) {
        db::StoredProc m(c, QStringLiteral("SP_BQ_YPYZMX"));
        m.setParam(QStringLiteral("P_MODE00"), 0).setParam(QStringLiteral("P_YZID00"), id)
            .setParam(QStringLiteral("P_YPNM00"), qint64(l.YPNM00)).setParam(QStringLiteral("P_SFDZGG"), l.SFDZGG)
            .setParam(QStringLiteral("P_MCSL00"), l.MCSL00).setParam(QStringLiteral("P_TQFS00"), l.TQFS00)
            .setParam(QStringLiteral("P_YZCLLB"), l.YZCLLB);
        m.execProc();
    }
    db::StoredProc f(c, QStringLiteral("SP_BQ_YPFJFY"));
    f.setParam(QStringLiteral("P_YZID00"), id).setParam(QStringLiteral("P_CZY000"), 0);
    f.execProc();
    return id;
}

// Drug order groups taken out of the database again, whatever their state,
// with their lines and fees, committed: the ward as it was before a case
// that saved them, so that no later case works on what an earlier one left
// (the ward check would check every group the save cases left new).
void takeBack(db::Connection &c, const QList<qint64> &ids)
{
    for (qint64 id : ids) {
        const std::initializer_list<std::pair<QString, QVariant>> key{{QStringLiteral("id"), id}};
        db::execSql(c, QStringLiteral("DELETE FROM BQ_FJZXXM WHERE YZID00 = :id AND CSLY00 IN ('0','1','3')"), key);
        db::execSql(c, QStringLiteral("DELETE FROM BQ_YPYZMX WHERE YZID00 = :id"), key);
        db::execSql(c, QStringLiteral("DELETE FROM BQ_YPYZ00 WHERE YZID00 = :id"), key);
    }
    c.commit();
}

qint64 lastDrugOrder(db::Connection &c)
{
    return db::selectValue(c, QStringLiteral("SELECT MAX(YZID00) FROM BQ_YPYZ00")).toLongLong();
}

// The drug order groups of a stay saved after `last`.
QList<qint64> groupsSince(db::Connection &c, double stay, qint64 last)
{
    db::Query q(c, QStringLiteral("SELECT YZID00 FROM BQ_YPYZ00 WHERE ZYID00 = :z AND YZID00 > :last"));
    q.bind(QStringLiteral("z"), qint64(stay)).bind(QStringLiteral("last"), last).exec();
    QList<qint64> ids;
    while (q.next())
        ids << q.integer(0);
    return ids;
}

// Each iteration saves one group of five lines through the screen's save
// (one transaction, one commit).
void SaveGroupOfFive(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    const t_BRXXRecord p = LoadWardPatientList(c, QString::fromLatin1(kWard)).patients.value(0);
    const t_GroupYPXXRecord g = groupOfFive(p.ZYID00);
    const qint64 last = lastDrugOrder(c);
    for (auto _ : state) {
        state.PauseTiming();
        PendingDrugOrders = {g};
        PendingDrugOrderCount = 1;
        PendingNonDrugOrders.clear();
        PendingNonDrugOrderCount = 0;
        state.ResumeTiming();
        if (!SaveNewOrders(c, CurrentUserName)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    takeBack(c, groupsSince(c, p.ZYID00, last));
}

void BareSaveGroupOfFive(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    const t_GroupYPXXRecord g = groupOfFive(LoadWardPatientList(c, QString::fromLatin1(kWard)).patients.value(0).ZYID00);
    QList<qint64> ids;
    for (auto _ : state) {
        ids << saveGroupBare(c, g);
        c.commit();
    }
    takeBack(c, ids);
}

// Five new groups for every patient of the ward, committed; their ids.
QList<qint64> newOrdersOfTheWard(db::Connection &c, const QList<t_BRXXRecord> &patients)
{
    QList<qint64> ids;
    for (const t_BRXXRecord &p : patients) {
        const t_GroupYPXXRecord g = groupOfFive(p.ZYID00);
        for (int i = 0; i < 5; ++i)
            ids << saveGroupBare(c, g);
    }
    c.commit();
    return ids;
}

// Each iteration checks the new orders of the whole ward on the screen,
// patient by patient: the check button twice (check mode, then the check).
// The groups of the iteration before are taken back first, so that every
// iteration, of either case, finds the ward as the first found it.
void CheckWard(benchmark::State &state, Hospital *h)
{
    use(*h);
    TfrmBQ_YZLL *s = openScreen(*h->main);
    if (!s) {
        state.SkipWithError("the order screen did not open");
        return;
    }
    ParamBQ_YZHDQR = QStringLiteral("N");
    // The checker is the nurse logged in (the rights were read at login).
    const QString loggedIn = CurrentUserId;
    CurrentUserId = QStringLiteral("1012");
    db::Connection &c = frmDB()->DBHis();
    const QList<t_BRXXRecord> patients = LoadWardPatientList(c, QString::fromLatin1(kWard)).patients;
    qint64 orders = 0;
    QList<qint64> ids;
    for (auto _ : state) {
        state.PauseTiming();
        takeBack(c, ids);
        ids = newOrdersOfTheWard(c, patients);
        orders += ids.size();
        // The screen shows what it read before the groups were added; the
        // nurse's first choice below must be a change of patient, as every
        // later one is, or the first patient is checked on stale rows.
        s->ListViewBRXX->setCurrentRow(s->ListViewBRXX->count() - 1);
        state.ResumeTiming();
        for (int i = 0; i < s->ListViewBRXX->count(); ++i) {
            s->ListViewBRXX->setCurrentRow(i);
            s->TBtnCheck->click();
            if (s->Mode() == ModeCheck)
                s->TBtnCheck->click();
        }
    }
    takeBack(c, ids);
    state.counters["orders"] = benchmark::Counter(double(orders), benchmark::Counter::kAvgIterations);
    CurrentUserId = loggedIn;
    closeScreens(*h->main);
}

// The screen's queries of the ward check, bare: for each patient the
// browse of today's orders (choosing him), the extra fees of his new
// orders (check mode), one state call and one commit per order, and the
// babies and the browse again (back to the browse).
void BareCheckWard(benchmark::State &state, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    const QList<t_BRXXRecord> patients = LoadWardPatientList(c, QString::fromLatin1(kWard)).patients;
    auto babies = [&c](const t_BRXXRecord &p) {
        db::Query q(c, QStringLiteral("SELECT YEXM00 FROM BQ_JSXX00 WHERE ZYID00 = :ZYID00 ORDER BY JSXH00"));
        q.bind(QStringLiteral("ZYID00"), qint64(p.ZYID00)).exec();
        while (q.next()) {
        }
    };
    QList<qint64> added;
    for (auto _ : state) {
        state.PauseTiming();
        takeBack(c, added);
        added = newOrdersOfTheWard(c, patients);
        state.ResumeTiming();
        for (const t_BRXXRecord &p : patients) {
            babies(p);
            OrderBrowseFilter f = filterFor(p, 0);
            f.stateIndex = 1;
            QList<qint64> ids;
            for (const t_GroupXXRecord &r : LoadOrderBrowse(c, f))
                if (r.YZZT00 == OrderNew && r.LB0000 == QLatin1String("0"))
                    ids << qint64(r.YZID00);
            if (ids.isEmpty())
                continue;
            db::Query fees(c, QStringLiteral("SELECT YZID00, CSLY00, ID0000, SFXMMC, SFJE00, ZCS000, JE0000 "
                                             "FROM VW_BQ_FJZXXM WHERE YZID00 IN (%1) AND TZRQ00 IS NULL "
                                             "AND CSLY00 IN ('0','1','2') ORDER BY ID0000")
                                  .arg(db::idListPlaceholders(QStringLiteral("P"), int(ids.size()))));
            db::bindIdList(fees, QStringLiteral("P"), ids);
            fees.exec();
            while (fees.next()) {
            }
            for (qint64 id : ids) {
                db::StoredProc check(c, QStringLiteral("SP_BQ_YPYZQT"));
                check.setParam(QStringLiteral("P_MODE00"), 1).setParam(QStringLiteral("P_YZID00"), id)
                    .setParam(QStringLiteral("P_HDR000"), 1012);
                check.execProc();
                c.commit();
            }
            babies(p);
            benchmark::DoNotOptimize(LoadOrderBrowse(c, f).size());
        }
    }
    takeBack(c, added);
}

void registerFor(Hospital *h)
{
    const std::string b = h->label.toStdString();
    auto reg = [&](const char *name, void (*fn)(benchmark::State &, Hospital *)) {
        benchmark::RegisterBenchmark((std::string(name) + "/" + b).c_str(), fn, h)->Unit(benchmark::kMillisecond);
    };
    reg("Screen_OpenScreen", OpenScreen);
    reg("Bare_OpenScreen", BareOpen);
    reg("Screen_ChoosePatient", ChoosePatient);
    reg("Bare_ChoosePatient", BarePatient);
    reg("Screen_ChangeFilter", ChangeFilter);
    reg("Bare_ChangeFilter", BareFilter);
    reg("Bare_BrowseAll", BareBrowseAll);
    reg("Bare_PlainRead", PlainRead);
    if (h->settings.backend == db::Backend::SQLite)
        reg("Bare_SqliteFloor", SqliteFloor);
    reg("Screen_SaveGroupOfFive", SaveGroupOfFive);
    reg("Bare_SaveGroupOfFive", BareSaveGroupOfFive);
    reg("Screen_CheckWard", CheckWard);
    reg("Bare_CheckWard", BareCheckWard);
}

} // namespace

static void registerScreens()
{
    RegisterOrderScreens();
    RegisterProcessingScreens();
}

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, registerScreens, registerFor);
}
