#pragma once
#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <variant>

namespace ward {

// The page model: what a printed page holds, as data. Every layout of the
// program (grid listings, print templates, bottle labels, daily bills, the
// report centre) produces a PageDocument; PageRenderer paints it onto a
// printer, a PDF or the print preview. Tests read the pages directly.
//
// Unit: every position, size and pen width is an integer in 0.1 mm, measured
// from the top-left corner of the page as it is printed (after orientation).
// Font sizes are points.

// Black as the items' default: made at compile time, since a document holds
// thousands of items and the colour made from Qt::black is made at run time.
inline constexpr QColor kPageBlack{0, 0, 0};

struct PageFont {
    QString family = QStringLiteral("宋体");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct PageText {
    QRect rect;
    QString text;
    PageFont font;
    QColor color = kPageBlack;
    // One horizontal and one vertical flag, as for QPainter::drawText.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Breaks the text into lines at the rect's width ('\n' always breaks).
    bool wordWrap = false;
    // Cuts what runs out of the rect; off for labels that may overflow it.
    bool clip = true;
};

struct PageLine {
    QPoint from;
    QPoint to;
    int width = 1; // 0 draws the thinnest line the device has
    QColor color = kPageBlack;
};

struct PageBox {
    QRect rect;
    int frameWidth = 1; // 0: no frame
    QColor frameColor = kPageBlack;
    QColor fill; // invalid: not filled
};

using PageItem = std::variant<PageText, PageLine, PageBox>;

} // namespace ward

// Every member of an item moves by its bytes, so a page's list grows by
// moving memory rather than item by item.
Q_DECLARE_TYPEINFO(ward::PageText, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(ward::PageLine, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(ward::PageBox, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(ward::PageItem, Q_RELOCATABLE_TYPE);

namespace ward {

// One page: its items in painting order (later items paint over earlier ones).
class Page {
public:
    QList<PageItem> items;

    PageText &addText(const PageText &t);
    PageText &addText(PageText &&t);
    PageText &addText(const QRect &rect, const QString &text, const PageFont &font = {},
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    PageLine &addLine(const QPoint &from, const QPoint &to, int width = 1, const QColor &color = kPageBlack);
    PageBox &addBox(const QRect &rect, int frameWidth = 1, const QColor &frameColor = kPageBlack,
                    const QColor &fill = QColor());

    // The items of one kind, in painting order.
    template <class T>
    QList<T> itemsOf() const
    {
        QList<T> out;
        for (const PageItem &i : items) {
            if (const T *t = std::get_if<T>(&i))
                out.append(*t);
        }
        return out;
    }
    QList<PageText> textItems() const { return itemsOf<PageText>(); }
    QList<PageBox> boxItems() const { return itemsOf<PageBox>(); }
    QList<PageLine> lineItems() const { return itemsOf<PageLine>(); }

    // Every text of the page, in painting order.
    QStringList texts() const;
    bool hasText(const QString &text) const { return texts().contains(text); }
    // The first text item whose text is `text`; nullptr when there is none.
    const PageText *findText(const QString &text) const;
    // The topmost item covering `pos` (a text or box by its rect, a line
    // within half its width, at least 0.2 mm); nullptr when none does.
    const PageItem *itemAt(const QPoint &pos) const;
    // The topmost text item covering `pos`; nullptr when none does.
    const PageText *textAt(const QPoint &pos) const;
};

struct PageSetup {
    enum Orientation { Portrait, Landscape };
    // The paper as it is loaded: width and height in 0.1 mm.
    int paperWidth = 2100;
    int paperHeight = 2970;
    Orientation orientation = Portrait;

    static PageSetup a4(Orientation o = Portrait) { return {2100, 2970, o}; }
    // The printed page's extent, in which the items are placed: landscape
    // turns the paper.
    int pageWidth() const { return orientation == Portrait ? paperWidth : paperHeight; }
    int pageHeight() const { return orientation == Portrait ? paperHeight : paperWidth; }
};

class PageDocument {
public:
    PageDocument() = default;
    explicit PageDocument(const PageSetup &setup) : m_setup(setup) {}

    const PageSetup &setup() const { return m_setup; }
    void setSetup(const PageSetup &setup) { m_setup = setup; }

    // Appends an empty page and returns it. References stay valid only until
    // the next page is added.
    Page &newPage();
    int pageCount() const { return int(m_pages.size()); }
    bool isEmpty() const { return m_pages.isEmpty(); }
    // index 0 is page 1.
    Page &page(int index) { return m_pages[index]; }
    const Page &page(int index) const { return m_pages.at(index); }
    Page &lastPage() { return m_pages.last(); }
    const Page &lastPage() const { return m_pages.last(); }
    const QList<Page> &pages() const { return m_pages; }

    // Every text of page `index`.
    QStringList texts(int index) const { return page(index).texts(); }
    // The indexes of the pages that show `text`.
    QList<int> pagesWithText(const QString &text) const;

private:
    PageSetup m_setup;
    QList<Page> m_pages;
};

} // namespace ward
