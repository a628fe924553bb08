// Discharging one patient of the large ward (a year of orders, his charges
// posted up to a few days ago): the whole run through the discharge screen
// (every question answered Yes, every date dialog confirmed, the batch
// confirmed to the pharmacy, the attending doctor approving) against the
// same procedure calls and statements made bare; and opening the screen.
// Every iteration of both cases discharges the same patient from the same
// rows: the tables a discharge writes are put back as they were before
// each iteration (untimed), so that the two cases run alike.
//
//   bench_discharge [--benchmark_filter=SQLite]
#include "bench/BenchHospital.h"

#include "app/DialogHook.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "database/StoredProc.h"
#include "orders/OrderScreens.h"
#include "patients/DischargeRules.h"
#include "patients/DischargeStops.h"
#include "patients/PatientScreens.h"
#include "app/TfrmMessage.h"
#include "components/TInputEditBDE.h"
#include "patients/PendingItemsPages.h"
#include "processing/ProcessingScreens.h"
#include "patients/UnitBQ_Brcydj.h"

#include <QAbstractButton>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace ward;
using namespace benchward;

namespace {

constexpr int kOperator = 1012; // a nurse of the first ward

// The patient every iteration discharges: the last in-ward stay.
qint64 templateStay(db::Connection &c)
{
    return db::selectValue(c, QStringLiteral("SELECT MAX(ZYID00) FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 = '20'"),
                           {{QStringLiteral("w"), QString::fromLatin1(kWard).toLongLong()}})
        .toLongLong();
}

// The hospital's tables as they were before the first discharge, copied
// once; the tables a discharge wrote are put back from the copies before
// each iteration. The statement observer names the tables written.
class TableSnapshot {
public:
    explicit TableSnapshot(db::Connection &c)
    {
        const bool pg = c.backend() == db::Backend::PostgreSQL;
        db::Query q(c, pg ? QStringLiteral("SELECT UPPER(table_name) FROM information_schema.tables "
                                           "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'")
                          : QStringLiteral("SELECT UPPER(name) FROM sqlite_master WHERE type = 'table' "
                                           "AND name NOT LIKE 'sqlite%'"));
        q.exec();
        while (q.next()) {
            const QString t = q.value(0).toString();
            // Ids keep counting up: the sequences are left alone.
            if (t != QLatin1String("WARD_SEQUENCE") && !t.startsWith(kPrefix))
                m_tables << t;
        }
        q.finish();
        for (const QString &t : std::as_const(m_tables))
            c.execRaw(QStringLiteral("CREATE TABLE %1%2 AS SELECT * FROM %2").arg(kPrefix, t));
        c.commit();
    }

    // Runs `step` and notes the tables it writes: every text the connection
    // sends, since the procedures write many rows at once past the
    // statements' observer.
    template <typename Step>
    void watch(db::Connection &c, Step step)
    {
        static const QRegularExpression written(
            QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+([A-Za-z_0-9$]+)"),
            QRegularExpression::CaseInsensitiveOption);
        c.setTrace([this](const QString &sql) {
            const QRegularExpressionMatch m = written.match(sql);
            if (m.hasMatch())
                m_written.insert(m.captured(1).toUpper());
        });
        struct Off {
            db::Connection &c;
            ~Off() { c.setTrace({}); }
        } off{c};
        step();
    }

    // The written tables as they were, in one transaction of a connection
    // of its own; foreign keys are checked at its end (SQLite) or not at
    // all (PostgreSQL), since parent and child tables come back together.
    // SQLite's pragma for that throws away every statement its connection
    // keeps prepared: on the working connection, each timed run would
    // prepare all its statements anew, which no discharge at a ward does.
    void restore(db::Connection &c, const db::ConnectionSettings &settings)
    {
        if (c.inTransaction())
            c.rollback();
        if (!m_writer) {
            m_writer = std::make_unique<db::Connection>(QStringLiteral("bench_snapshot_restore"));
            m_writer->open(settings);
        }
        db::Connection &w = *m_writer;
        w.begin();
        w.execRaw(w.backend() == db::Backend::PostgreSQL ? QStringLiteral("SET LOCAL session_replication_role = replica")
                                                         : QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        for (const QString &t : std::as_const(m_tables)) {
            if (!m_written.contains(t))
                continue;
            db::execSql(w, QStringLiteral("DELETE FROM %1").arg(t));
            db::execSql(w, QStringLiteral("INSERT INTO %2 SELECT * FROM %1%2").arg(kPrefix, t));
        }
        w.commit();
        // The rows put back are written to the database file now, not by
        // the checkpoint of the next timed commit.
        if (w.backend() == db::Backend::SQLite)
            w.execRaw(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }

    // How many tables each iteration puts back.
    int written() const
    {
        return int(std::count_if(m_tables.cbegin(), m_tables.cend(), [this](const QString &t) { return m_written.contains(t); }));
    }

private:
    static inline const QString kPrefix = QStringLiteral("BSNAP_");
    QStringList m_tables;
    QSet<QString> m_written;
    std::unique_ptr<db::Connection> m_writer;
};

void call(db::Connection &c, const QString &name, std::initializer_list<std::pair<const char *, QVariant>> params)
{
    db::StoredProc p(c, name);
    for (const auto &[n, v] : params)
        p.setParam(QLatin1String(n), v);
    p.execProc();
}

// What the screen's run calls, in its order, bare: every step committed as
// the run commits it, and each step taken or left as the run decides it
// from the pre-check's counts (the patient's pages list running drug and
// non-drug orders, so that the run stops them when nothing is behind).
void dischargeBare(db::Connection &c, qint64 stay)
{
    const qint64 ward = QString::fromLatin1(kWard).toLongLong();
    const QDate day = serverNowFromOffset().date();
    const CutoffDates cut = cutoffsFor(day, CutoffDays{0, 0, 1});
    db::StoredProc check(c, QStringLiteral("SP_BQ_CYYZPD"));
    check.setParam(QStringLiteral("PZYID00"), stay).setParam(QStringLiteral("PBQH000"), ward);
    check.setParam(QStringLiteral("PYPYZJZ"), cut.drugs).setParam(QStringLiteral("PFYYZJZ"), cut.nonDrugs);
    check.setParam(QStringLiteral("PPTXMJZ"), cut.otherPosting).setParam(QStringLiteral("PCWXMJZ"), cut.bedPosting);
    check.setParam(QStringLiteral("PDBXMJZ"), cut.otherPosting);
    check.execProc();
    const auto behind = [&check](const char *count) { return check.paramNumber(QLatin1String(count)) > 0; };
    if (behind("PWTQYPS")) {
        db::StoredProc extract(c, QStringLiteral("SP_BQ_YPYZTQ"));
        extract.setParam(QStringLiteral("PCZY000"), kOperator).setParam(QStringLiteral("PZYID00"), stay);
        extract.setParam(QStringLiteral("PBQH000"), ward).setParam(QStringLiteral("PTQRQ00"), cut.drugs);
        extract.execProc();
        call(c, QStringLiteral("SP_BQ_YPYZTQQR"),
             {{"PTQID00", extract.paramNumber(QStringLiteral("PBCTQID"))}, {"PCZY000", kOperator}, {"PBQH000", ward},
              {"PTQRQ00", cut.drugs}});
    }
    StopDrugOrdersToDate(c, stay, cut.drugs, QStringLiteral("护士"));
    c.commit();
    if (behind("PWZXYJS"))
        call(c, QStringLiteral("SP_BQ_YJYZZX"),
             {{"PCZY000", kOperator}, {"PZYID00", stay}, {"PBQH000", ward}, {"PZXRQ00", cut.nonDrugs}});
    StopNonDrugOrdersToDate(c, stay, cut.nonDrugs, QStringLiteral("护士"));
    c.commit();
    const struct {
        const char *count, *kind;
        QDate date;
    } kinds[] = {{"PWGZCGS", "0", cut.otherPosting}, {"PWGZCWS", "1", cut.bedPosting}, {"PWGZDBS", "2", cut.otherPosting}};
    bool posted = false;
    for (const auto &k : kinds) {
        if (!behind(k.count))
            continue;
        posted = true;
        call(c, QStringLiteral("SP_BQ_JZXMGZ_BR"),
             {{"PCZY000", kOperator}, {"PZYID00", stay}, {"PBQH000", ward}, {"PGZRQ00", k.date}, {"PXMLB00", QLatin1String(k.kind)}});
        StopChargeItemsToDate(c, stay, QLatin1String(k.kind), k.date, QStringLiteral("护士"));
        c.commit();
    }
    if (!posted) {
        StopAllChargeItems(c, stay, QStringLiteral("护士"));
        c.commit();
    }
    // Each kind voided only where the patient has some, as the screen's
    // pages decide: a void of nothing would have the snapshot put back a
    // table (a year of the hospital's prescriptions) that the screen's run
    // leaves alone, and the cases would no longer do the same work.
    const QString z = QStringLiteral("z"), w = QStringLiteral("w");
    const bool requisitions =
        db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM YF_YZYPSQ WHERE ZYID00 = :z AND BQBMBH = :w "
                                          "AND QLZT00 = '0' AND CXBZ00 = 'Z'"),
                        {{z, stay}, {w, ward}})
            .toLongLong()
        > 0;
    const bool loose = db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM YF_ZYCF00 WHERE ZYID00 = :z AND CFZT00 = '0' "
                                                         "AND SFKSLY = 'Y' AND CFSRBZ IN ('4', '5', '6', '7')"),
                                       {{z, stay}})
                           .toLongLong()
                       > 0;
    for (const auto &[code, listed] : {std::pair{"S", requisitions}, std::pair{"R", loose}})
        if (listed)
            call(c, QStringLiteral("SP_BQ_CFZF00"),
                 {{"PCFLB00", QLatin1String(code)}, {"PYPQLPC", stay}, {"PBQH000", ward}, {"PCZY000", kOperator}});
    AbandonExecutions(c, stay);
    c.commit();
    call(c, QStringLiteral("SP_BQ_CYYJZF"), {{"PZYID00", stay}, {"PBQH000", ward}, {"PCZY000", kOperator}});
    const qint64 doctor = db::selectValue(c, QStringLiteral("SELECT ZZYS00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                          {{QStringLiteral("z"), stay}})
                              .toLongLong();
    call(c, QStringLiteral("SP_BQ_BRCYDJ"),
         {{"PZYID00", stay}, {"PBQH000", ward}, {"PCYYS00", doctor}, {"PCYRQSJ", dischargeDateHourText(day, 10)},
          {"PCZY000", kOperator}});
}

// Stock and money enough for every stay's end: a month of a large ward's
// orders would otherwise run a pharmacy dry, and the run would stop at the
// pending pages instead of discharging.
void supplied(db::Connection &c)
{
    db::execSql(c, QStringLiteral("UPDATE YF_YPKCXX SET SJKCSL = 1000000, YKKCSL = 0"));
    db::execSql(c, QStringLiteral("UPDATE ZY_BRZHXX SET YKZYE0 = 1000000, ZYE000 = 1000000"));
    c.commit();
}

QString state(db::Connection &c, qint64 stay)
{
    return db::selectValue(c, QStringLiteral("SELECT BRZT00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}})
        .toString();
}

// The patient and the snapshot his discharges start from.
struct Template {
    TableSnapshot snapshot;
    qint64 stay;
};

Template &templateOf(Hospital *h, db::Connection &c)
{
    // Kept while the program runs: the database goes with the hospital.
    static QHash<Hospital *, Template *> made;
    if (Template *t = made.value(h))
        return *t;
    supplied(c);
    auto *t = new Template{TableSnapshot(c), templateStay(c)};
    made.insert(h, t);
    return *t;
}

// Runs the discharge once, untimed, noting the tables it writes (and
// warming the caches as any other run does); false with an error set when
// the patient was not discharged.
template <typename Run>
bool discover(benchmark::State &state_, db::Connection &c, Template &t, Run run)
{
    try {
        t.snapshot.watch(c, run);
    } catch (const db::DbError &e) {
        if (c.inTransaction())
            c.rollback();
        state_.SkipWithError(qPrintable(e.text()));
        return false;
    }
    if (state(c, t.stay) != QLatin1String("3")) {
        state_.SkipWithError("the patient was not discharged");
        return false;
    }
    return true;
}

void DischargeBare(benchmark::State &state_, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    CurrentUserId = QString::number(kOperator);
    Template &t = templateOf(h, c);
    t.snapshot.restore(c, h->settings);
    if (!discover(state_, c, t, [&] { dischargeBare(c, t.stay); }))
        return;
    for (auto _ : state_) {
        state_.PauseTiming();
        t.snapshot.restore(c, h->settings);
        state_.ResumeTiming();
        try {
            dischargeBare(c, t.stay);
        } catch (const db::DbError &e) {
            c.rollback();
            state_.SkipWithError(qPrintable(e.text()));
            return;
        }
        state_.PauseTiming();
        if (state(c, t.stay) != QLatin1String("3")) {
            state_.SkipWithError("the patient was not discharged");
            return;
        }
        state_.ResumeTiming();
    }
    state_.counters["tables_restored"] = t.snapshot.written();
}

// The run's windows answered as a nurse answers them; anything else fails.
void answerTheRun(benchmark::State &state_, int *unexpected)
{
    setDialogHook([unexpected](const DialogRequest &r) -> int {
        if (r.kind == DialogRequest::Question)
            return int(QMessageBox::Yes);
        if (r.kind == DialogRequest::Information && r.text.contains(QStringLiteral("成功")))
            return int(QMessageBox::NoButton);
        if (r.kind == DialogRequest::Dialog && r.dialog) {
            QDialog &d = *r.dialog;
            if (auto *confirm = d.findChild<QAbstractButton *>(QStringLiteral("TBtnQR"))) {
                confirm->click();
                if (auto *close = d.findChild<QAbstractButton *>(QStringLiteral("TBtnTC")))
                    close->click();
                return int(QDialog::Rejected);
            }
            // The approving doctor: the attending doctor the dialog offers,
            // his name typed as the nurse types it.
            if (auto *doctor = d.findChild<TInputEditBDE *>(QStringLiteral("InpEdtCyys"));
                doctor && doctor->text().trimmed().isEmpty() && !doctor->ResultValues.isEmpty())
                doctor->setText(doctor->ResultValues.value(0));
            if (auto *ok = d.findChild<QAbstractButton *>(QStringLiteral("BtnOk"));
                ok && d.objectName() != QLatin1String("frmMessage")) {
                ok->click();
                return d.result();
            }
        }
        ++*unexpected;
        QString shown = r.dialog ? r.dialog->objectName() : r.text;
        if (auto *m = r.dialog ? qobject_cast<TfrmMessage *>(r.dialog) : nullptr)
            shown += QStringLiteral(": ") + m->MemoMsg->toPlainText();
        std::fprintf(stderr, "unexpected window during the run: %s: %s\n", qPrintable(r.caption), qPrintable(shown));
        return r.dialog ? int(QDialog::Rejected) : int(QMessageBox::NoButton);
    });
    Q_UNUSED(state_);
}

void DischargeScreen(benchmark::State &state_, Hospital *h)
{
    use(*h);
    db::Connection &c = frmDB()->DBHis();
    CurrentUserId = QString::number(kOperator);
    CurrentUserName = QStringLiteral("护士");
    int unexpected = 0;
    Template &t = templateOf(h, c);
    t.snapshot.restore(c, h->settings);
    answerTheRun(state_, &unexpected);
    auto *screen = qobject_cast<TfrmBQ_Brcydj *>(h->main->OpenChildForm(QStringLiteral("frmBQ_BRCYDJ")));
    if (!screen) {
        state_.SkipWithError("the screen did not open");
        return;
    }
    const QString bed = db::selectValue(c, QStringLiteral("SELECT RYCWH0 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                                        {{QStringLiteral("z"), t.stay}})
                            .toString()
                            .trimmed();
    // The ward listed again (the last run took the patient off the list),
    // and the patient chosen by his bed as the nurse chooses him.
    auto choose = [&] {
        t.snapshot.restore(c, h->settings);
        screen->ShowStep();
        screen->EdtCh->setText(bed);
        QTest::keyClick(screen->EdtCh, Qt::Key_Return);
    };
    choose();
    if (discover(state_, c, t, [&] { screen->TBtnCy->click(); }) && unexpected == 0) {
        for (auto _ : state_) {
            state_.PauseTiming();
            choose();
            state_.ResumeTiming();
            screen->TBtnCy->click();
            state_.PauseTiming();
            if (state(c, t.stay) != QLatin1String("3") || unexpected > 0) {
                state_.SkipWithError("the run did not discharge the patient");
                break;
            }
            state_.ResumeTiming();
        }
    } else if (unexpected > 0) {
        state_.SkipWithError("the run did not discharge the patient");
    }
    state_.counters["tables_restored"] = t.snapshot.written();
    closeScreens(*h->main);
    // Back to a hook under which no window waits for a person.
    setDialogHook([](const DialogRequest &r) {
        std::fprintf(stderr, "unexpected window during a benchmark: %s\n", qPrintable(r.caption));
        return r.dialog ? int(QDialog::Rejected) : int(QMessageBox::NoButton);
    });
}

void OpenDischarge(benchmark::State &state_, Hospital *h)
{
    use(*h);
    Painting paint;
    int patients = 0;
    for (auto _ : state_) {
        auto *w = qobject_cast<TfrmBQ_Brcydj *>(h->main->OpenChildForm(QStringLiteral("frmBQ_BRCYDJ")));
        if (!w) {
            state_.SkipWithError("the screen did not open");
            return;
        }
        state_.PauseTiming();
        paint.measure();
        patients = w->Patients()->count();
        closeScreens(*h->main);
        state_.ResumeTiming();
    }
    state_.counters["patients"] = patients;
    paint.report(state_);
}

void registerScreens()
{
    RegisterOrderScreens();
    RegisterProcessingScreens();
    RegisterPatientScreens();
}

void registerFor(Hospital *h)
{
    const std::string b = h->label.toStdString();
    auto reg = [&](const std::string &name, auto fn, int iterations) {
        auto *r = benchmark::RegisterBenchmark((name + "/" + b).c_str(), fn)->Unit(benchmark::kMillisecond);
        if (iterations > 0)
            r->Iterations(iterations);
    };
    reg("Open_Discharge", [h](benchmark::State &s) { OpenDischarge(s, h); }, 0);
    reg("DischargeBare", [h](benchmark::State &s) { DischargeBare(s, h); }, 8);
    reg("DischargeScreen", [h](benchmark::State &s) { DischargeScreen(s, h); }, 8);
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, registerScreens, registerFor);
}
