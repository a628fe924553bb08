/*
 * Turns the page model into painting. Every item's 0.1 mm coordinates are multiplied by a
 * device-pixels-per-unit factor k, and texts, lines and boxes are drawn in list order, with one
 * QPainter for the whole printed document. The printer is first given the document's paper, its
 * orientation, zero margins and full-page mode, so the model's origin is the paper's corner. Text
 * measuring builds its fonts with the same deviceFont, so a width computed for fitting matches
 * what is drawn. Previews go through the shared preview dialog, optionally with a sheet to export.
 */
#include "components/PageRenderer.h"
#include "components/PageTextFit.h"

#include "app/DialogHook.h"
#include "app/MessageBoxes.h"
#include "components/TFrm_Tpl_Preview.h"
#include "platform/DatabaseFileGuard.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace ward {

namespace {

// Points to 0.1 mm.
constexpr double kUnitsPerPoint = 254.0 / 72.0;

QRectF toDevice(const QRect &r, double k)
{
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

QPen devicePen(const QColor &color, int width, double k)
{
    QPen pen(color);
    pen.setWidthF(width * k); // 0 stays the device's thinnest line
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

QFont deviceFont(const PageFont &f, double k)
{
    // Example: a 10 pt font on a 600 dpi printer (k = 600/254) gives 10 × 254/72 × 600/254 ≈ 83.3,
    // so 83 pixels; the max keeps any size at 1 pixel or more.
    QFont font(f.family);
    // Sized in device pixels so that every device (printer, PDF, preview,
    // image) shows the text at the same physical height.
    font.setPixelSize(std::max(1, int(std::lround(f.pointSize * kUnitsPerPoint * k))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

void paintText(QPainter &p, const PageText &t, double k)
{
    // An empty text draws nothing and skips the save and restore.
    if (t.text.isEmpty())
        return;
    // save and restore scope the clip, font and pen to this item, so a clipped text does not clip
    // the items after it.
    p.save();
    const QRectF r = toDevice(t.rect, k);
    if (t.clip)
        p.setClipRect(r, Qt::IntersectClip);
    p.setFont(deviceFont(t.font, k));
    p.setPen(t.color);
    // The alignment bits and Qt::TextWordWrap share drawText's one flag word.
    int flags = int(t.alignment);
    if (t.wordWrap)
        flags |= Qt::TextWordWrap;
    p.drawText(r, flags, t.text);
    p.restore();
}

void paintLine(QPainter &p, const PageLine &l, double k)
{
    p.setPen(devicePen(l.color, l.width, k));
    p.drawLine(QPointF(l.from.x() * k, l.from.y() * k), QPointF(l.to.x() * k, l.to.y() * k));
}

void paintBox(QPainter &p, const PageBox &b, double k)
{
    const QRectF r = toDevice(b.rect, k);
    if (b.fill.isValid())
        p.fillRect(r, b.fill);
    if (b.frameWidth > 0) {
        p.setPen(devicePen(b.frameColor, b.frameWidth, k));
        // NoBrush stops drawRect from filling the frame with whatever brush the painter carries.
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}

} // namespace

double textWidthUnits(const PageFont &font, const QString &text)
{
    // Measured large and scaled down, as glyph advances grow with the size.
    constexpr double kMeasurePixels = 1000;
    PageFont large = font;
    // This point size is the one deviceFont turns into 1000 pixels at k = 1, so the advances come
    // out on a large, finely resolved scale.
    large.pointSize = kMeasurePixels / kUnitsPerPoint;
    const QFontMetricsF metrics(deviceFont(large, 1.0));
    double widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Scales the widest advance back down: advance per pixel of the 1000-pixel font, times the
    // requested size in units. Example: an advance of 5000 for a 10 pt font gives 5 × 10 × 3.528 ≈
    // 176.4 units.
    return widest / kMeasurePixels * font.pointSize * kUnitsPerPoint;
}

PageFont fontToFit(const PageFont &font, const QString &text, int width)
{
    PageFont fitted = font;
    const double needed = textWidthUnits(font, text);
    // Shrinks in proportion and rounds down to 0.1 pt. Example: 10 pt needing 176.4 units for a
    // width of 150 gives floor(10 × 150 / 176.4 × 10) / 10 = 8.5 pt.
    if (needed > width && needed > 0)
        fitted.pointSize = std::floor(font.pointSize * width / needed * 10) / 10;
    return fitted;
}

void applyPageSetup(QPrinter &printer, const PageSetup &setup)
{
    // The paper as loaded, converted from 0.1 mm to millimetres; ExactMatch keeps it as a custom
    // size rather than snapping it to a nearby standard one.
    const QPageSize size(QSizeF(setup.paperWidth / 10.0, setup.paperHeight / 10.0), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    QPageLayout layout(size,
                       setup.orientation == PageSetup::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Full-page mode with zero margins puts the painter's origin at the paper's corner, which is
    // where paintPage places the page's origin.
    layout.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(layout);
    printer.setFullPage(true);
}

void paintPage(QPainter &painter, const Page &page, double devicePerUnit)
{
    painter.save();
    // Antialiasing is off for every item; the restore below returns the caller's hint.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PageItem &item : page.items) {
        if (const auto *t = std::get_if<PageText>(&item))
            paintText(painter, *t, devicePerUnit);
        else if (const auto *l = std::get_if<PageLine>(&item))
            paintLine(painter, *l, devicePerUnit);
        else
            paintBox(painter, std::get<PageBox>(item), devicePerUnit);
    }
    painter.restore();
}

bool printDocument(const PageDocument &doc, QPrinter &printer)
{
    // A print to a file (chosen in the print dialog) writes that file.
    if (const QString refusal = platform::DatabaseFileRefusal(printer.outputFileName()); !refusal.isEmpty()) {
        // A non-empty refusal means the chosen output file is not written: the user sees the
        // message and nothing is printed.
        ShowWarning(refusal);
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // resolution() is in dots per inch, and an inch is 254 units, so this is device pixels per
    // unit; for example, 600 dpi gives about 2.36.
    const double k = printer.resolution() / 254.0;
    for (int i = 0; i < doc.pageCount(); ++i) {
        // The printer starts on its first page, so newPage is called only between pages.
        if (i > 0)
            printer.newPage();
        paintPage(painter, doc.page(i), k);
    }
    return painter.end();
}

bool printToPdf(const PageDocument &doc, const QString &path)
{
    // An empty document is refused before the printer or the file is set up.
    if (doc.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    applyPageSetup(printer, doc.setup());
    return printDocument(doc, printer);
}

namespace {

int showInPreview(const PageDocument &doc, const SheetDocument *exportSheet, QWidget *parent)
{
    // Every printed page of the program is looked at in the one preview window.
    TFrm_Tpl_Preview preview(parent);
    preview.setObjectName(QStringLiteral("PageDocumentPreview"));
    if (exportSheet)
        preview.setExportSheet(*exportSheet);
    preview.setDocument(doc);
    // The preview counts pages from 1, while PageDocument indexes them from 0.
    preview.GotoPreviewPage(1);
    return execDialog(preview);
}

} // namespace

int previewDocument(const PageDocument &doc, QWidget *parent) { return showInPreview(doc, nullptr, parent); }

int previewDocument(const PageDocument &doc, const SheetDocument &exportSheet, QWidget *parent)
{
    return showInPreview(doc, &exportSheet, parent);
}

} // namespace ward
