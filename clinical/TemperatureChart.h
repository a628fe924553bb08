#pragma once
// The temperature chart drawn on the page model: one drawing for the
// screen, the print preview, PDF files and the printer. The layout turns a
// week's points into lines and texts of a Page inside a given rectangle;
// the chart widget paints that page and turns the pointer back into the
// chart's hours and heights.
#include "components/PageModel.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <array>

namespace ward::signs {

// One drawn point: its place on the chart (hour of the week, height on the
// temperature scale) and the value it stands for, in its kind's own unit.
// A point read from the database carries its row's id; a point added on
// the screen and not yet saved carries its pending serial instead.
struct ChartPoint {
    double x = 0;
    double y = 0;
    double value = 0;
    qint64 id = 0;
    quint64 serial = 0;
};

// The week's points, one list per charted kind (indexed by TZLBID).
struct ChartData {
    std::array<QList<ChartPoint>, 5> series;
    void clear()
    {
        for (auto &s : series)
            s.clear();
    }
    int count() const
    {
        int n = 0;
        for (const auto &s : series)
            n += int(s.size());
        return n;
    }
};

// Where the plot lies inside the chart's rectangle, and the conversions
// between the chart's values (hours across, degrees up) and positions.
struct ChartGeometry {
    QRect area;
    QRect plot;
    double xOfPos(double px) const;
    double yOfPos(double py) const;
    QPointF posOf(double x, double y) const;
    bool inPlot(const QPointF &pos) const;
    // Half the size of a point's mark.
    int markRadius() const;
};
// The plot keeps the left 15 % of the rectangle free for the scale labels.
ChartGeometry chartGeometry(const QRect &area);

// The colour a kind's points and joining lines are drawn in.
QColor seriesColor(int kind);

// Draws the chart of `data` into `area` of `page`: the white ground, the
// grid, the scale labels left of the plot and every series (joining lines
// in ascending hour, then the marks). The marks come last, each the lines
// of one mark in a row: a temperature is a cross of two lines.
void layoutChart(Page &page, const QRect &area, const ChartData &data);

// The chart on the screen.
class TBrtzChart : public QWidget {
    Q_OBJECT
public:
    explicit TBrtzChart(QWidget *parent = nullptr);

    void setData(const ChartData &data);
    const ChartData &data() const { return m_data; }
    ChartData &data() { return m_data; }
    // Whether a week is shown: the pointer reads out only then.
    void setWeekShown(bool shown) { m_weekShown = shown; }
    // The cross cursor of the editing mode.
    void setEditing(bool editing);

    ChartGeometry geometryOnScreen() const;
    // The chart values of a widget position.
    QPointF valuesAt(const QPoint &pos) const;
    QPoint positionOf(double x, double y) const;
    // The point drawn at a widget position (within a few pixels): its kind
    // and index, or false.
    bool pointAt(const QPoint &pos, int *kind, int *index) const;

signals:
    // The pointer moved over the plot: the chart values under it.
    void pointerMoved(double x, double y);
    // Left click on the plot: on a point (kind >= 0, index) or on the empty
    // area (kind -1), with the chart values of the click.
    void clicked(double x, double y, int kind, int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    ChartData m_data;
    bool m_weekShown = false;
};

} // namespace ward::signs
