/*
 * Lays out the temperature chart as lines, boxes and texts of a `Page` inside a given rectangle.
 * `ChartGeometry` places the plot inside that rectangle and converts between hours/degrees and
 * page positions. `layoutChart` uses it to draw the grid, the scale labels and each series.
 * `TBrtzChart` runs that layout on a page ten units to the pixel, and paints it scaled back down.
 * It uses the same geometry to turn pointer positions into chart values and nearby points, which
 * it reports through `pointerMoved` and `clicked`.
 */
#include "clinical/TemperatureChart.h"

#include "clinical/SignRules.h"
#include "components/PageRenderer.h"
#include "components/PageTextFit.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ward::signs {

namespace {

const QColor kMinorGrid(205, 205, 205);
const QColor kAxisBlue(70, 110, 230);
const QColor kDayRed(220, 40, 40);

// Texts of the chart are sized by the rectangle, so that the same layout
// reads alike on a 500-pixel screen and on a page.
double labelPointSize(const QRect &area)
{
    // The constant implies 254 units to the inch, and an inch is 72 points. So an area 2000 units
    // high asks for 44 / 3.53, about 12.5 points, clamped to the range 5 to 60.
    constexpr double kUnitsPerPoint = 254.0 / 72.0;
    return std::clamp(area.height() * 0.022 / kUnitsPerPoint, 5.0, 60.0);
}

int roundUnits(double v)
{
    // Uses `std::lround`, so halves round away from zero.
    return int(std::lround(v));
}

void addMark(Page &page, int kind, const QPointF &c, int r, const QColor &color, int width)
{
    const int x = roundUnits(c.x());
    const int y = roundUnits(c.y());
    switch (kind) {
    case Temperature: // a cross
        page.addLine({x - r, y - r}, {x + r, y + r}, width, color);
        page.addLine({x - r, y + r}, {x + r, y - r}, width, color);
        break;
    case Pulse: { // a circle of twelve chords
        constexpr int kChords = 12;
        for (int i = 0; i < kChords; ++i) {
            // Each chord joins two of twelve points spaced 30° apart on the circle. Each end is
            // rounded to whole units on its own.
            const double a = 2 * M_PI * i / kChords, b = 2 * M_PI * (i + 1) / kChords;
            page.addLine({x + roundUnits(r * std::cos(a)), y + roundUnits(r * std::sin(a))},
                         {x + roundUnits(r * std::cos(b)), y + roundUnits(r * std::sin(b))}, width, color);
        }
        break;
    }
    case Respiration: { // an asterisk
        const int d = roundUnits(r * 0.87);
        page.addLine({x, y - r}, {x, y + r}, width, color);
        // `r / 2` is integer division, so the slanted arms end at whole units.
        page.addLine({x - d, y - r / 2}, {x + d, y + r / 2}, width, color);
        page.addLine({x - d, y + r / 2}, {x + d, y - r / 2}, width, color);
        break;
    }
    case Systolic: // a triangle pointing down
        page.addLine({x - r, y - r}, {x + r, y - r}, width, color);
        page.addLine({x + r, y - r}, {x, y + r}, width, color);
        page.addLine({x, y + r}, {x - r, y - r}, width, color);
        break;
    default: // diastolic: a triangle pointing up
        page.addLine({x - r, y + r}, {x + r, y + r}, width, color);
        page.addLine({x + r, y + r}, {x, y - r}, width, color);
        page.addLine({x, y - r}, {x - r, y + r}, width, color);
        break;
    }
}

} // namespace

double ChartGeometry::xOfPos(double px) const
{
    // `std::max(1, ...)` keeps a zero-width plot from dividing by zero.
    return (px - plot.left()) * kWeekHours / double(std::max(1, plot.width()));
}

double ChartGeometry::yOfPos(double py) const
{
    // The plot's top edge is 42 and its bottom is 34. With top 100 and height 800, a py of 500
    // gives 42 − 400 × 8 / 800 = 38.
    return kScaleMax - (py - plot.top()) * (kScaleMax - kScaleMin) / double(std::max(1, plot.height()));
}

QPointF ChartGeometry::posOf(double x, double y) const
{
    // The inverse of `xOfPos` and `yOfPos`, without their guard against division by zero.
    return {plot.left() + x * plot.width() / kWeekHours,
            plot.top() + (kScaleMax - y) * plot.height() / (kScaleMax - kScaleMin)};
}

bool ChartGeometry::inPlot(const QPointF &pos) const
{
    // The edges count as inside the plot.
    return pos.x() >= plot.left() && pos.x() <= plot.left() + plot.width() && pos.y() >= plot.top()
        && pos.y() <= plot.top() + plot.height();
}

int ChartGeometry::markRadius() const
{
    // A radius of at least 3 units. A plot of 4000 × 3000 gives max(20, 21) = 21.
    return std::max(3, roundUnits(std::max(plot.width() * 0.005, plot.height() * 0.007)));
}

ChartGeometry chartGeometry(const QRect &area)
{
    ChartGeometry g;
    g.area = area;
    const int left = area.left() + roundUnits(area.width() * 0.15);
    const int right = area.left() + area.width() - roundUnits(area.width() * 0.015);
    const int top = area.top() + roundUnits(area.height() * 0.08);
    const int bottom = area.top() + area.height() - roundUnits(area.height() * 0.02);
    // Margins are 15 % on the left, 1.5 % on the right, 8 % at the top and 2 % at the bottom. The
    // size is kept at one or more so that the conversions never divide by zero.
    g.plot = QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
    return g;
}

QColor seriesColor(int kind)
{
    switch (kind) {
    case Temperature:
        return QColor(0, 0, 255);
    case Pulse:
        return QColor(255, 0, 0);
    case Respiration:
        return QColor(0, 0, 0);
    case Systolic:
        return QColor(0, 128, 0);
    default:
        // The default colour covers Diastolic and any kind outside the five.
        return QColor(128, 128, 128);
    }
}

void layoutChart(Page &page, const QRect &area, const ChartData &data)
{
    const ChartGeometry g = chartGeometry(area);
    const QRect &p = g.plot;
    page.addBox(area, 0, Qt::black, Qt::white);

    // Grid: every 0.2 degree and every 4 hours thin, every degree blue,
    // every day red.
    const int thin = std::max(1, roundUnits(area.height() * 0.0006));
    const int bold = thin * 2;
    // Forty steps of 0.2 span the eight degrees. Every fifth step is a whole degree and is skipped
    // here, because the blue lines below draw it.
    for (int i = 1; i < 40; ++i) {
        if (i % 5 == 0)
            continue;
        const int y = roundUnits(g.posOf(0, kScaleMin + i * 0.2).y());
        page.addLine({p.left(), y}, {p.left() + p.width(), y}, thin, kMinorGrid);
    }
    // Skips every sixth line, which falls on a day boundary and is drawn red below.
    for (int h = 4; h < 168; h += 4) {
        if (h % 24 == 0)
            continue;
        const int x = roundUnits(g.posOf(h, 0).x());
        page.addLine({x, p.top()}, {x, p.top() + p.height()}, thin, kMinorGrid);
    }
    // The lines at 34 and 42 are the plot's border, which is drawn after the grid so that it
    // covers the ends of the grid lines.
    for (int d = 35; d < 42; ++d) {
        const int y = roundUnits(g.posOf(0, d).y());
        page.addLine({p.left(), y}, {p.left() + p.width(), y}, bold, kAxisBlue);
    }
    for (int h = 24; h < 168; h += 24) {
        const int x = roundUnits(g.posOf(h, 0).x());
        page.addLine({x, p.top()}, {x, p.top() + p.height()}, bold, kDayRed);
    }
    page.addBox(p, bold, Qt::black);

    // The scale labels: four columns left of the plot.
    const int labelsLeft = area.left() + roundUnits(area.width() * 0.005);
    const int colWidth = (p.left() - labelsLeft) / 4;
    PageFont font;
    // As large as the height allows, as long as "mmHg" fits its column.
    font.pointSize = std::max(4.0, std::min(labelPointSize(area), colWidth / (2.6 * 254.0 / 72.0)));
    font = fontToFit(font, QStringLiteral("mmHg"), colWidth);
    // Line height is 1.4 times the font size, converted to units.
    const int textHeight = roundUnits(font.pointSize * 254.0 / 72.0 * 1.4);
    const QStringList titles = {QStringLiteral("血压"), QStringLiteral("呼吸"), QStringLiteral("脉搏"),
                                QStringLiteral("体温")};
    const QStringList units = {QStringLiteral("mmHg"), QStringLiteral("次"), QStringLiteral("次"), QStringLiteral("C")};
    const int titleTop = area.top() + roundUnits(area.height() * 0.005);
    for (int c = 0; c < 4; ++c) {
        const QRect r1(labelsLeft + c * colWidth, titleTop, colWidth, textHeight);
        page.addText(r1, titles[c], font, Qt::AlignCenter).clip = false;
        const QRect r2(labelsLeft + c * colWidth, titleTop + textHeight, colWidth, textHeight);
        page.addText(r2, units[c], font, Qt::AlignCenter).clip = false;
    }
    auto label = [&](int column, double y, const QString &text) {
        const int cy = roundUnits(g.posOf(0, y).y());
        // Centres the label vertically on the height `y`. Clipping is turned off so that a wide
        // label may run past its cell.
        page.addText(QRect(labelsLeft + column * colWidth, cy - textHeight / 2, colWidth, textHeight), text, font,
                     Qt::AlignCenter)
            .clip = false;
    };
    for (int d = 35; d <= 41; ++d) {
        const int step = d - 34; // 1 .. 7
        // These values agree with `chartYOfValue`: a pressure of 60 sits at 35 and 180 at 41,
        // respiration of 10 sits at 35, and a pulse of 40 sits at 35.
        label(0, d, QString::number(40 + 20 * step)); // pressures 60 .. 180
        label(1, d, QString::number(10 * step));      // respiration 10 .. 70
        label(2, d, QString::number(20 + 20 * step)); // pulse 40 .. 160
    }
    for (int d = 34; d <= 42; ++d)
        label(3, d, QString::number(d));

    // The series: the joining lines in ascending hour, then the marks.
    const int r = g.markRadius();
    const int lineWidth = std::max(1, r / 3);
    for (int kind : {Systolic, Diastolic, Respiration, Pulse, Temperature}) {
        // The sort works on a copy, so `data` keeps its own order. The lines join points in hour
        // order, and equal hours keep their stored order.
        QList<ChartPoint> pts = data.series[size_t(kind)];
        std::stable_sort(pts.begin(), pts.end(), [](const ChartPoint &a, const ChartPoint &b) { return a.x < b.x; });
        for (int i = 1; i < pts.size(); ++i) {
            const QPointF a = g.posOf(pts[i - 1].x, pts[i - 1].y), b = g.posOf(pts[i].x, pts[i].y);
            page.addLine({roundUnits(a.x()), roundUnits(a.y())}, {roundUnits(b.x()), roundUnits(b.y())}, lineWidth,
                         seriesColor(kind));
        }
    }
    // Marks are drawn only after every series' lines, so no line is drawn over a mark. Temperature
    // comes last and so lies on top.
    for (int kind : {Systolic, Diastolic, Respiration, Pulse, Temperature}) {
        for (const ChartPoint &pt : data.series[size_t(kind)])
            addMark(page, kind, g.posOf(pt.x, pt.y), r, seriesColor(kind), lineWidth);
    }
}

// ---- TBrtzChart ------------------------------------------------------------------

namespace {
// The screen's page is ten units to the pixel, so that the layout keeps a
// tenth of a pixel.
constexpr int kUnitsPerPixel = 10;
} // namespace

TBrtzChart::TBrtzChart(QWidget *parent) : QWidget(parent)
{
    // Mouse tracking makes move events arrive without a button held, so the pointer read-out
    // follows the pointer.
    setMouseTracking(true);
    // Valid because `paintEvent` fills the whole rectangle white before drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(300, 200);
}

void TBrtzChart::setData(const ChartData &data)
{
    m_data = data;
    // Schedules a repaint, which rebuilds the page from the new data.
    update();
}

void TBrtzChart::setEditing(bool editing)
{
    // Only the cursor changes; clicks are reported the same way in either mode.
    setCursor(editing ? Qt::CrossCursor : Qt::ArrowCursor);
}

ChartGeometry TBrtzChart::geometryOnScreen() const
{
    // The widget's size in page units, which is what `layoutChart` is given in `paintEvent`. The
    // two must match so that positions agree with what is drawn.
    return chartGeometry(QRect(0, 0, width() * kUnitsPerPixel, height() * kUnitsPerPixel));
}

QPointF TBrtzChart::valuesAt(const QPoint &pos) const
{
    const ChartGeometry g = geometryOnScreen();
    return {g.xOfPos(pos.x() * double(kUnitsPerPixel)), g.yOfPos(pos.y() * double(kUnitsPerPixel))};
}

QPoint TBrtzChart::positionOf(double x, double y) const
{
    const QPointF p = geometryOnScreen().posOf(x, y) / double(kUnitsPerPixel);
    // Rounds to the nearest whole pixel.
    return {int(std::lround(p.x())), int(std::lround(p.y()))};
}

bool TBrtzChart::pointAt(const QPoint &pos, int *kind, int *index) const
{
    const ChartGeometry g = geometryOnScreen();
    // The search reach is in pixels: the mark's radius plus 2, but at least 5.
    const double reach = std::max(5.0, g.markRadius() / double(kUnitsPerPixel) + 2);
    double best = reach * reach;
    bool found = false;
    for (int k = 0; k < kChartedKinds; ++k) {
        const QList<ChartPoint> &s = m_data.series[size_t(k)];
        for (int i = 0; i < s.size(); ++i) {
            const QPointF c = g.posOf(s[i].x, s[i].y) / double(kUnitsPerPixel);
            const double dx = c.x() - pos.x(), dy = c.y() - pos.y();
            // Keeps the nearest point across all kinds. Because of `<=`, a later kind or index
            // wins a tie. `kind` and `index` are written only when a point is found.
            if (dx * dx + dy * dy <= best) {
                best = dx * dx + dy * dy;
                *kind = k;
                *index = i;
                found = true;
            }
        }
    }
    return found;
}

void TBrtzChart::paintEvent(QPaintEvent *)
{
    Page page;
    // The page is rebuilt on every paint at ten units per pixel, then painted at a scale of a
    // tenth.
    layoutChart(page, QRect(0, 0, width() * kUnitsPerPixel, height() * kUnitsPerPixel), m_data);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintPage(painter, page, 1.0 / kUnitsPerPixel);
}

void TBrtzChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Reports nothing while no week is shown or while the pointer is outside the plot. The event
    // is passed on to `QWidget` either way.
    if (m_weekShown && geometryOnScreen().inPlot(QPointF(pos) * kUnitsPerPixel)) {
        const QPointF v = valuesAt(pos);
        emit pointerMoved(v.x(), v.y());
    }
    QWidget::mouseMoveEvent(event);
}

void TBrtzChart::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_weekShown
        && geometryOnScreen().inPlot(QPointF(pos) * kUnitsPerPixel)) {
        int kind = -1, index = -1;
        const QPointF v = valuesAt(pos);
        // When no point is within reach, -1 tells the receiver the click was on the empty area.
        // The values of the click are sent in both cases.
        if (!pointAt(pos, &kind, &index)) {
            kind = -1;
            index = -1;
        }
        emit clicked(v.x(), v.y(), kind, index);
    }
    QWidget::mousePressEvent(event);
}

} // namespace ward::signs
