/*
 * Lays out print text on a page document. Positions are kept in canvas units of a 600-dpi page and
 * turned into tenths of a millimetre only when an item is added. CanvasText holds the current
 * line, begins the first page when it is first needed, and starts a new page when an advance
 * passes the bottom margin. LayOutPatientList drives it through HeadingLine and text(), grouping
 * the rows by patient.
 */
#include "clinical/MedTechTextPrint.h"

#include "app/TextHelpers.h"

#include <QDateTime>

namespace ward {

namespace {

// 0.1 mm per canvas unit of a 600-dpi page.
constexpr double kTenthMmPerUnit = 254.0 / 600.0;

// Rounds half up for non-negative units: 600 units become 254.
int tenthMm(int units) { return int(units * kTenthMmPerUnit + 0.5); }

} // namespace

CanvasText::CanvasText() : m_doc(PageSetup::a4())
{
    // The page size is divided by tenths of a millimetre per unit to give canvas units, cut to
    // whole units.
    m_width = int(m_doc.setup().pageWidth() / kTenthMmPerUnit);
    m_height = int(m_doc.setup().pageHeight() / kTenthMmPerUnit);
}

void CanvasText::begin()
{
    if (m_doc.isEmpty())
        m_doc.newPage();
}

int CanvasText::textHeight(double pointSize) const
{
    // A point is 1/72 inch; the line holds the font's height and a little.
    return int(pointSize * 600.0 / 72.0 * 1.2 + 0.5);
}

void CanvasText::text(int x, const QString &t, double pointSize, int right)
{
    begin();
    const int h = textHeight(pointSize);
    // With a right edge the text is clipped there (x 150 and right 1542 give width 1392). Without
    // one, the box runs to the page edge and is not clipped.
    const int w = right > x ? right - x : m_width - x;
    PageText item;
    item.rect = QRect(tenthMm(x), tenthMm(m_y), tenthMm(w), tenthMm(h));
    item.text = t;
    item.font.pointSize = pointSize;
    item.clip = right > x;
    m_doc.lastPage().addText(item);
}

void CanvasText::advance(int units)
{
    begin();
    m_y += units;
    if (m_y > m_height - 160) {
        m_doc.newPage();
        m_y = 10;
    }
}

QString PrintDateLine()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

void HeadingLine(CanvasText &c, const QString &text, double pointSize)
{
    c.text(100, text, pointSize);
    c.advance(c.textHeight(pointSize));
}

void LayOutPatientList(CanvasText &c, const QString &title, const QList<PatientListRow> &rows)
{
    HeadingLine(c, title, 16);
    c.advance(10);
    HeadingLine(c, PrintDateLine(), 12);
    c.advance(10);
    // Each of the first four cells is clipped 8 units before the next column starts, and the state
    // column runs to the page edge.
    static const int columns[] = {150, 1550, 2150, 2550, 3150};
    QString number, kind;
    bool first = true;
    for (const PatientListRow &r : rows) {
        // `first` is needed because the empty starting number and kind could equal a row's own.
        // Rows must arrive grouped by patient, or a patient's heading is printed again.
        if (first || r.number != number || r.kind != kind) {
            first = false;
            number = r.number;
            kind = r.kind;
            c.advance(100);
            HeadingLine(c,
                        QStringLiteral("病人姓名:") + r.name + QStringLiteral(" 性别:") + r.sex + QStringLiteral("  ")
                            + (r.kind == QLatin1String("1") ? QStringLiteral("住院号:") : QStringLiteral("挂号号:")) + r.number,
                        12);
            const char *const headings[] = {"项目", "总金额", "数量", "开单日期", "状态"};
            for (int i = 0; i < 5; ++i)
                c.text(columns[i], QString::fromUtf8(headings[i]), 10);
            c.advance(100);
        }
        const QString cells[] = {r.item, r.amount, r.quantity, r.orderDate};
        for (int i = 0; i < 4; ++i)
            c.text(columns[i], cells[i], 10, columns[i + 1] - 8);
        c.text(columns[4], MedTechStateName(r.state), 10);
        c.advance(100);
    }
}

} // namespace ward
