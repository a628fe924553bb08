// The temperature chart: switching the shown week of a patient with three
// weeks of signs (the week read from its views and drawn again), and
// drawing one week's chart on its own. A nurse pages through the weeks on
// every round, so each step must stay well inside one frame (16 ms).
//
// The hospital is the demo generator's large-ward preset; the patient is
// the one with the most signs. SQLite always; PostgreSQL as well when
// HIS_TEST_PG names a server.
//
//   bench_signs_chart [--benchmark_filter=SQLite]
#include "BenchHospital.h"
#include "clinical/ClinicalScreens.h"
#include "clinical/TemperatureChart.h"
#include "clinical/UnitBq_Brtzxx.h"
#include "components/PageRenderer.h"
#include "database/Query.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>

using namespace ward;
using namespace benchward;

namespace {

// The screen on the charted patient, his ward made the login ward.
std::unique_ptr<TfrmBq_Brtzxx> openOnChartedPatient(benchmark::State &state)
{
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT b.ZYH000, b.DQBQ00, COUNT(*) AS N FROM BQ_BRTZXX s "
                                                 "JOIN ZY_BRXXB0 b ON b.ZYID00 = s.ZYID00 "
                                                 "GROUP BY b.ZYH000, b.DQBQ00 ORDER BY N DESC, b.ZYH000"));
    q.exec();
    if (!q.next()) {
        state.SkipWithError("no patient has signs");
        return nullptr;
    }
    CurrentWardId = QString::number(q.integer(QStringLiteral("DQBQ00")));
    CurrentPatientZYH = q.text(QStringLiteral("ZYH000")).trimmed();
    q.finish();
    auto s = std::make_unique<TfrmBq_Brtzxx>();
    s->resize(1280, 860);
    s->show();
    QApplication::processEvents();
    if (!s->Patient().located()) {
        state.SkipWithError("the patient was not found");
        return nullptr;
    }
    return s;
}

// One step: the week before (or after) the shown one, read and painted.
void SwitchWeek(benchmark::State &state, Hospital *h)
{
    use(*h);
    auto s = openOnChartedPatient(state);
    if (!s)
        return;
    s->BtnRyzClick();
    qint64 points = 0;
    bool forward = true;
    for (auto _ : state) {
        if (forward && !s->BtnXyz->isEnabled())
            forward = false;
        else if (!forward && !s->BtnSyz->isEnabled())
            forward = true;
        if (forward)
            s->BtnXyzClick();
        else
            s->BtnSyzClick();
        s->Chart->repaint();
        points += s->Chart->data().count();
    }
    state.counters["points"] = benchmark::Counter(double(points), benchmark::Counter::kAvgIterations);
    CurrentWardId = QString::fromLatin1(kWard);
}

// The chart of a full week laid out on the page model and painted at a
// screen's size, without the database.
void DrawWeek(benchmark::State &state, Hospital *h)
{
    use(*h);
    auto s = openOnChartedPatient(state);
    if (!s)
        return;
    s->BtnRyzClick();
    const signs::ChartData data = s->Chart->data();
    QImage image(1100, 640, QImage::Format_RGB32);
    for (auto _ : state) {
        Page page;
        signs::layoutChart(page, QRect(0, 0, image.width() * 10, image.height() * 10), data);
        QPainter p(&image);
        paintPage(p, page, 0.1);
        benchmark::DoNotOptimize(page.items.size());
    }
    state.counters["points"] = data.count();
    CurrentWardId = QString::fromLatin1(kWard);
}

void registerFor(Hospital *h)
{
    const std::string b = h->label.toStdString();
    benchmark::RegisterBenchmark(("Screen_SwitchWeek/" + b).c_str(), SwitchWeek, h)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Chart_DrawWeek/" + b).c_str(), DrawWeek, h)->Unit(benchmark::kMillisecond);
}

} // namespace

static void registerScreens()
{
    RegisterClinicalScreens();
}

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, registerScreens, registerFor);
}
