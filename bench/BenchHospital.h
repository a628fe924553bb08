#pragma once
// What the benchmarks over the large ward share: the hospital on each back
// end (SQLite always, PostgreSQL when HIS_TEST_PG names a server), the data
// module and a main window on it, closing the screens a step opened, and
// the painting measured apart from a step.
#include "BenchDatabase.h"

#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "database/Query.h"
#include "database/StatementCache.h"
#include "database/demo/DemoHospital.h"

#include <QApplication>
#include <QDialog>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace benchward {

using namespace ward;

const char *const kWard = "201";

using benchdb::postgresSettings;

// One back end with the large ward, the data module on it and a main
// window that opens the screen by name.
struct Hospital {
    QString label;
    db::ConnectionSettings settings;
    QString pgName;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TfrmDB> module;
    std::unique_ptr<TfrmMain> main;

    ~Hospital()
    {
        main.reset();
        if (frmDB() == module.get())
            setFrmDB(nullptr);
        module.reset();
        if (!pgName.isEmpty()) {
            try {
                db::Connection admin(QStringLiteral("bench_admin_drop"));
                admin.open(postgresSettings(QStringLiteral("postgres")));
                admin.execRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName));
            } catch (const db::DbError &) {
            }
        }
    }

    void make()
    {
        QElapsedTimer t;
        t.start();
        db::Connection c(QStringLiteral("bench_fill_") + label);
        c.open(settings);
        db::demo::createDemoHospital(c, db::demo::largeWard());
        c.close();
        std::fprintf(stderr, "%s: large ward generated in %.1f s\n", qPrintable(label), t.elapsed() / 1000.0);
    }

    // The working connection and the main window (no login dialog: the
    // login values are set as the login would).
    void attach()
    {
        module = std::make_unique<TfrmDB>();
        module->openWorking(settings);
        setFrmDB(module.get());
        CurrentWardId = QString::fromLatin1(kWard);
        CurrentWardName = QStringLiteral("内科一病区");
        CurrentUserId = QStringLiteral("0");
        CurrentUserName = QStringLiteral("管理员");
        ServerTimeOffset = 0;
        main = std::make_unique<TfrmMain>();
        main->resize(1280, 900);
        // Shown as at start: rights, ward parameters; the order screen it
        // opens by itself is closed again.
        main->show();
        QApplication::processEvents();
        for (QMdiSubWindow *sw : main->MDIClient->subWindowList()) {
            sw->setAttribute(Qt::WA_DeleteOnClose, false);
            delete sw;
        }
        QApplication::processEvents();
    }
};

inline std::unique_ptr<Hospital> makeSqlite()
{
    auto h = std::make_unique<Hospital>();
    h->label = QStringLiteral("SQLite");
    h->dir = std::make_unique<QTemporaryDir>();
    h->settings.backend = db::Backend::SQLite;
    h->settings.database = h->dir->filePath(QStringLiteral("his.db"));
    h->settings.createIfMissing = true;
    h->make();
    return h;
}

inline std::unique_ptr<Hospital> makePostgres()
{
    auto h = std::make_unique<Hospital>();
    h->label = QStringLiteral("PostgreSQL");
    h->pgName = QStringLiteral("ward_bench_%1").arg(QCoreApplication::applicationPid());
    {
        db::Connection admin(QStringLiteral("bench_admin"));
        admin.open(postgresSettings(QStringLiteral("postgres")));
        admin.execRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(h->pgName));
        admin.execRaw(QStringLiteral("CREATE DATABASE %1").arg(h->pgName));
    }
    h->settings = postgresSettings(h->pgName);
    h->make();
    return h;
}

inline std::vector<std::unique_ptr<Hospital>> g_hospitals;
inline Hospital *g_attached = nullptr;

inline void use(Hospital &h)
{
    if (g_attached == &h)
        return;
    if (g_attached) {
        g_attached->main.reset();
        setFrmDB(nullptr);
        g_attached->module.reset();
    }
    h.attach();
    g_attached = &h;
}

inline void closeScreens(TfrmMain &main)
{
    for (QMdiSubWindow *sw : main.MDIClient->subWindowList()) {
        sw->setAttribute(Qt::WA_DeleteOnClose, false);
        delete sw;
    }
    QApplication::processEvents();
}

// The large ward's patients have no nursing orders of their own (their
// year of history is drugs and tests): each in-ward patient gets a copy
// of the hospital's first long-term nursing order, executed up to
// yesterday, so that the nursing execution screen lists the whole ward
// as at the start of a day. Once a hospital, committed (the other steps
// execute every order but nursing).
inline void makeNursingDue(Hospital &h)
{
    static QSet<Hospital *> made;
    if (made.contains(&h))
        return;
    made.insert(&h);
    db::Connection &c = frmDB()->DBHis();
    const QString yesterday = serverNowFromOffset().date().addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    const qint64 ward = QString::fromLatin1(kWard).toLongLong();
    const qint64 model = db::selectValue(c, QStringLiteral("SELECT MIN(YZMXID) FROM BQ_YJYZ00 WHERE YZLB00 = 1 "
                                                           "AND YZZT00 = '2' AND CLBZ00 = '0'"))
                             .toLongLong();
    QStringList columns;
    {
        db::Query q(c, QStringLiteral("SELECT * FROM BQ_YJYZ00 WHERE 1 = 0"));
        q.exec();
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            columns << r.fieldName(i).toUpper();
    }
    QStringList values;
    for (const QString &col : std::as_const(columns)) {
        if (col == QLatin1String("YZMXID") || col == QLatin1String("ZYID00") || col == QLatin1String("BQH000")
            || col == QLatin1String("TQRQ00"))
            values << QLatin1Char(':') + col;
        else if (col == QLatin1String("YEXM00"))
            values << QStringLiteral("NULL");
        else
            values << col;
    }
    db::Query copy(c, QStringLiteral("INSERT INTO BQ_YJYZ00 (%1) SELECT %2 FROM BQ_YJYZ00 WHERE YZMXID = :model")
                          .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    db::Query stays(c, QStringLiteral("SELECT ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 LIKE '2%' ORDER BY ZYID00"));
    stays.bind(QStringLiteral("w"), ward).exec();
    QList<qint64> ids;
    while (stays.next())
        ids << stays.integer(QStringLiteral("ZYID00"));
    for (qint64 stay : std::as_const(ids))
        copy.bind(QStringLiteral("YZMXID"), c.nextval(QStringLiteral("SQ_BQ_YZID00")))
            .bind(QStringLiteral("ZYID00"), stay)
            .bind(QStringLiteral("BQH000"), ward)
            .bind(QStringLiteral("TQRQ00"), yesterday)
            .bind(QStringLiteral("model"), model)
            .exec();
    c.commit();
}

// The reads a screen step makes, recorded while it runs once, and run again
// without the screen: the step's bare queries, every value of every row
// read, so that the screen's own share of the step shows.
struct RecordedReads {
    struct Statement {
        QString sql;
        QList<std::pair<QString, QVariant>> binds;
    };
    QList<Statement> reads;

    template <typename Step>
    void record(Step step)
    {
        reads.clear();
        db::setQueryObserver([this](const QString &sql, const QList<std::pair<QString, QVariant>> &binds, bool write) {
            if (!write)
                reads.append({sql, binds});
        });
        step();
        db::setQueryObserver({});
    }

    // Runs them all; the number of rows read.
    qint64 replay(db::Connection &c) const
    {
        qint64 rows = 0;
        for (const Statement &s : reads) {
            db::Query q(c, s.sql);
            for (const auto &b : s.binds)
                q.bind(b.first, b.second);
            q.exec();
            const int columns = q.record().count();
            while (q.next()) {
                for (int i = 0; i < columns; ++i)
                    benchmark::DoNotOptimize(q.value(i));
                ++rows;
            }
        }
        return rows;
    }
};

struct Painting {
    double total = 0;
    int count = 0;
    void measure()
    {
        QElapsedTimer t;
        t.start();
        QApplication::processEvents();
        total += t.nsecsElapsed() / 1e6;
        ++count;
    }
    void report(benchmark::State &state) const
    {
        state.counters["paint_ms"] = count ? total / count : 0;
    }
};

// With WARD_PAINT_PROFILE set, the time of every paint event is summed by
// the painted widget's class and object name and listed at the end, to find
// which widgets the repaint after a step spends its time on.
class PaintProfilingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_on && receiver->isWidgetType()
            && (event->type() == QEvent::Resize || event->type() == QEvent::Move
                || event->type() == QEvent::LayoutRequest || event->type() == QEvent::WindowTitleChange))
            ++m_count[QString::number(event->type()) + QLatin1Char(' ')
                      + QLatin1String(receiver->metaObject()->className()) + QLatin1Char(' ') + receiver->objectName()];
        if (!m_on || event->type() != QEvent::Paint || !receiver->isWidgetType())
            return QApplication::notify(receiver, event);
        QElapsedTimer t;
        t.start();
        const bool r = QApplication::notify(receiver, event);
        const QString key = QLatin1String(receiver->metaObject()->className()) + QLatin1Char(' ')
                            + receiver->objectName()
                            + (receiver->parent() ? QLatin1String(" in ") + receiver->parent()->objectName()
                                                  : QString());
        m_ms[key] += t.nsecsElapsed() / 1e6;
        ++m_count[key];
        return r;
    }
    void print() const
    {
        if (!m_on)
            return;
        QList<QPair<double, QString>> rows;
        for (auto it = m_ms.cbegin(); it != m_ms.cend(); ++it)
            rows.append({it.value(), it.key()});
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        for (auto it = m_count.cbegin(); it != m_count.cend(); ++it)
            if (!m_ms.contains(it.key()) && it.value() > 50)
                std::fprintf(stderr, "%6d events %s\n", it.value(), qPrintable(it.key()));
        for (const auto &r : rows.mid(0, 25))
            std::fprintf(stderr, "%10.1f ms %6d paints  %s\n", r.first, m_count.value(r.second), qPrintable(r.second));
    }

private:
    bool m_on = !qEnvironmentVariableIsEmpty("WARD_PAINT_PROFILE");
    QHash<QString, double> m_ms;
    QHash<QString, int> m_count;
};

// The main of a benchmark program: the hospital on each back end, the
// benchmarks `registerFor` registers for each, then run.
inline int runBenchmarks(int argc, char **argv, void (*registerScreens)(), void (*registerFor)(Hospital *))
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PaintProfilingApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerScreens();
    // No person answers a benchmark: a window that asks for one would hold
    // the run for ever. It is reported, answered with its default and makes
    // the run fail, since the road it measured did not go as planned.
    int unexpected = 0;
    setDialogHook([&unexpected](const DialogRequest &r) {
        ++unexpected;
        std::fprintf(stderr, "unexpected window during a benchmark: %s: %s\n", qPrintable(r.caption),
                     qPrintable(r.dialog ? r.dialog->objectName() : r.text));
        return r.dialog ? int(QDialog::Rejected) : int(QMessageBox::NoButton);
    });

    g_hospitals.push_back(makeSqlite());
    if (!qEnvironmentVariableIsEmpty("HIS_TEST_PG"))
        g_hospitals.push_back(makePostgres());
    for (auto &h : g_hospitals)
        registerFor(h.get());

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app.print();
    if (g_attached)
        g_attached->main.reset();
    g_hospitals.clear();
    clearDialogHook();
    return unexpected == 0 ? 0 : 1;
}

} // namespace benchward
