/*
 * Builds and queries the pages of a PageDocument. Each Page keeps one list of variant items, and
 * each add method appends to that list and returns a reference to the stored item, so a caller can
 * set further fields on it. texts and findText walk the list from front to back. itemAt and textAt
 * walk it from back to front, so the item painted last, the one seen on top, wins. A document only
 * appends pages and reports which pages hold a given text.
 */
#include "components/PageModel.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace ward {

PageText &Page::addText(const PageText &t)
{
    items.append(t);
    // The reference points into the list's storage, so it stays valid only until the next item is
    // appended to this page.
    return std::get<PageText>(items.last());
}

PageText &Page::addText(PageText &&t)
{
    items.append(std::move(t));
    return std::get<PageText>(items.last());
}

PageText &Page::addText(const QRect &rect, const QString &text, const PageFont &font, Qt::Alignment alignment)
{
    PageText t;
    t.rect = rect;
    t.text = text;
    t.font = font;
    t.alignment = alignment;
    return addText(std::move(t));
}

PageLine &Page::addLine(const QPoint &from, const QPoint &to, int width, const QColor &color)
{
    items.append(PageLine{from, to, width, color});
    return std::get<PageLine>(items.last());
}

PageBox &Page::addBox(const QRect &rect, int frameWidth, const QColor &frameColor, const QColor &fill)
{
    items.append(PageBox{rect, frameWidth, frameColor, fill});
    return std::get<PageBox>(items.last());
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem &i : items) {
        if (const auto *t = std::get_if<PageText>(&i))
            out.append(t->text);
    }
    return out;
}

const PageText *Page::findText(const QString &text) const
{
    for (const PageItem &i : items) {
        if (const auto *t = std::get_if<PageText>(&i); t && t->text == text)
            return t;
    }
    return nullptr;
}

namespace {

// t is the fraction along ab of the point closest to p, clamped to 0..1 so that points beyond an
// end measure to that end. Example: a=(0,0), b=(10,0), p=(15,3) gives t=1.5, clamped to 1, and a
// distance from (10,0) of √34 ≈ 5.83.
double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    // A zero-length line is a point, and without this the division below would be by zero.
    if (len2 == 0)
        return QLineF(p, a).length();
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

bool covers(const PageItem &item, const QPoint &pos)
{
    if (const auto *t = std::get_if<PageText>(&item))
        return t->rect.contains(pos);
    if (const auto *b = std::get_if<PageBox>(&item))
        return b->rect.contains(pos);
    const auto &l = std::get<PageLine>(item);
    // A line is hit within half its pen width, but never within less than 2 units (0.2 mm), so a
    // line of width 0 or 1 can still be hit.
    const double tolerance = std::max(2.0, l.width / 2.0);
    return distanceToSegment(pos, l.from, l.to) <= tolerance;
}

} // namespace

const PageItem *Page::itemAt(const QPoint &pos) const
{
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (covers(*it, pos))
            return &*it;
    }
    return nullptr;
}

const PageText *Page::textAt(const QPoint &pos) const
{
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (const auto *t = std::get_if<PageText>(&*it); t && t->rect.contains(pos))
            return t;
    }
    return nullptr;
}

Page &PageDocument::newPage()
{
    m_pages.append(Page());
    return m_pages.last();
}

QList<int> PageDocument::pagesWithText(const QString &text) const
{
    QList<int> out;
    for (int i = 0; i < m_pages.size(); ++i) {
        // hasText builds the page's whole text list, so each page costs one pass over all its
        // items.
        if (m_pages.at(i).hasText(text))
            out.append(i);
    }
    return out;
}

} // namespace ward
