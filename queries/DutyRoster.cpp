/*
 * Lays out a duty schedule as a grid of people by days on landscape A4 pages. buildDutyRoster
 * first groups the entries that fall in the range by person and day, keeping people in the order
 * they are first seen. It then walks the range in blocks of kRosterDaysPerPage days and, for each
 * block, starts as many pages as the people need, repeating the title, header line and head row on
 * each. Page counters are added last, once every page exists. dutyCellText and hoursOf give the
 * text of each line in a cell.
 */
#include "queries/DutyRoster.h"

#include "components/PageTextFit.h"

#include <QHash>
#include <QStringList>

namespace ward {

namespace {

QString hoursOf(const QString &time)
{
    // Trimmed first, so surrounding spaces never reach the cell and a padded "08:00:00" still
    // loses its seconds.
    const QString t = time.trimmed();
    // "08:00:00" prints as "08:00"; any other form as it was typed.
    if (t.size() == 8 && t.at(2) == QLatin1Char(':') && t.at(5) == QLatin1Char(':'))
        return t.left(5);
    return t;
}

// Indexed by QDate::dayOfWeek() - 1; Qt numbers Monday as 1, so the first entry stands for Monday
// and the last for Sunday.
const char *const kWeekdayShort[] = {"一", "二", "三", "四", "五", "六", "日"};

} // namespace

QString dutyCellText(const DutyRosterEntry &e)
{
    return hoursOf(e.start) + QLatin1Char('-') + hoursOf(e.end);
}

PageDocument buildDutyRoster(const QString &title, const QString &headerLine, const QDate &from, const QDate &to,
                             const QList<DutyRosterEntry> &entries)
{
    PageDocument doc(PageSetup::a4(PageSetup::Landscape));
    // An invalid or reversed range gives the empty document, with no page.
    if (!from.isValid() || !to.isValid() || from > to)
        return doc;

    // People in the order they first occur; per person and day the cell lines.
    QStringList people;
    // Maps each person's days to the list of that day's duty texts; several duties on one day
    // stack in entry order.
    QHash<QString, QHash<QDate, QStringList>> cells;
    for (const DutyRosterEntry &e : entries) {
        if (!e.date.isValid() || e.date < from || e.date > to)
            continue;
        // Checking cells before the insert on the next line puts each name into `people` only
        // once.
        if (!cells.contains(e.person))
            people << e.person;
        cells[e.person][e.date] << dutyCellText(e);
    }
    if (people.isEmpty())
        return doc;

    const int pageW = doc.setup().pageWidth(), pageH = doc.setup().pageHeight();
    const int margin = 20; // 2 mm: the schedules print close to the paper's edge
    const int nameW = 320;
    const int lineH = 40;
    const int headH = 90;
    const int top = 260;
    const PageFont titleFont{QStringLiteral("宋体"), 16, true};
    const PageFont headFont{QStringLiteral("宋体"), 9};
    const PageFont cellFont{QStringLiteral("宋体"), 8};

    // The count is inclusive, so a one-day range gives 1. With 16 days per page, a 40-day range
    // gives blocks = (40 + 15) / 16 = 3, holding 16, 16 and 8 days.
    const int days = int(from.daysTo(to)) + 1;
    const int blocks = (days + kRosterDaysPerPage - 1) / kRosterDaysPerPage;
    for (int b = 0; b < blocks; ++b) {
        const QDate first = from.addDays(qint64(b) * kRosterDaysPerPage);
        // Only the last block can be short; in the example above it has 8 days.
        const int n = std::min(kRosterDaysPerPage, int(first.daysTo(to)) + 1);
        // The width is always divided by the full block size, so a short last block keeps the same
        // column width and leaves the right side empty instead of stretching its columns.
        const int dayW = (pageW - 2 * margin - nameW) / kRosterDaysPerPage;
        int p = 0;
        // Each pass of this loop makes one page of the block. p carries over, so the next page
        // continues with the next person, and it starts again at 0 for each block.
        while (p < people.size()) {
            Page &page = doc.newPage();
            page.addText(QRect(margin, 80, pageW - 2 * margin, 90), title, titleFont, Qt::AlignHCenter | Qt::AlignVCenter);
            page.addText(QRect(margin, 180, pageW - 2 * margin, 60), headerLine, headFont);
            int y = top;
            page.addBox(QRect(margin, y, nameW, headH));
            page.addText(QRect(margin, y, nameW, headH), QStringLiteral("姓名"), headFont, Qt::AlignCenter);
            for (int d = 0; d < n; ++d) {
                const QDate day = first.addDays(d);
                const QRect r(margin + nameW + d * dayW, y, dayW, headH);
                page.addBox(r);
                PageText t;
                t.rect = r;
                t.text = QStringLiteral("%1\n%2").arg(day.day()).arg(QString::fromUtf8(kWeekdayShort[day.dayOfWeek() - 1]));
                t.font = headFont;
                t.alignment = Qt::AlignCenter;
                page.addText(t);
            }
            y += headH;
            // People until the page is full; each line as tall as its
            // fullest day.
            while (p < people.size()) {
                const QHash<QDate, QStringList> &mine = cells[people.at(p)];
                int lines = 1;
                for (int d = 0; d < n; ++d)
                    lines = std::max(lines, int(mine.value(first.addDays(d)).size()));
                // Example: a person with two duties on their busiest day of the block gets 2 * 40
                // + 10 = 90 units of height.
                const int h = lines * lineH + 10;
                // Starts a new page when the line would run into the bottom band kept for the page
                // counter. The y > top + headH guard always lets the first person on a page
                // through, even when that line is too tall, so p always advances and the loop
                // cannot stall on one oversized line.
                if (y + h > pageH - margin - 60 && y > top + headH)
                    break;
                page.addBox(QRect(margin, y, nameW, h));
                page.addText(QRect(margin + 10, y, nameW - 20, h), people.at(p), cellFont);
                for (int d = 0; d < n; ++d) {
                    const QRect r(margin + nameW + d * dayW, y, dayW, h);
                    page.addBox(r);
                    const QStringList texts = mine.value(first.addDays(d));
                    if (texts.isEmpty())
                        continue;
                    PageText t;
                    t.rect = r.adjusted(4, 0, -4, 0);
                    t.text = texts.join(QLatin1Char('\n'));
                    // A day's column is narrow: the times shrink to show whole.
                    t.font = fontToFit(cellFont, t.text, t.rect.width());
                    t.alignment = Qt::AlignCenter;
                    page.addText(t);
                }
                y += h;
                ++p;
            }
        }
    }
    // Page counters once the number of pages is known.
    for (int i = 0; i < doc.pageCount(); ++i)
        doc.page(i).addText(QRect(margin, pageH - margin - 50, pageW - 2 * margin, 50),
                            QStringLiteral("第%1页 共%2页").arg(i + 1).arg(doc.pageCount()), headFont,
                            Qt::AlignHCenter | Qt::AlignVCenter);
    return doc;
}

} // namespace ward
