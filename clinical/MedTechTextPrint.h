#pragma once
// The text prints of the medical-technology screens (the results, the drug
// list and the per-patient list) are laid out line by line as on a printer
// canvas: positions in canvas units of a 600-dpi page, a current line that
// begins at 10 on each page, and a new page whenever an advance takes the
// line past the page height less 160. The lines become a page model, which
// the one renderer prints.
#include "components/PageModel.h"

namespace ward {

class CanvasText {
public:
    CanvasText();
    // Canvas units of the page.
    int pageWidth() const { return m_width; }
    int pageHeight() const { return m_height; }
    int line() const { return m_y; }
    // The page begun (the first call of text() begins it as well).
    void begin();
    // Draws at x on the current line; `right` > 0 clips the text there.
    void text(int x, const QString &text, double pointSize, int right = 0);
    // The height of a line of text in `pointSize` (canvas units).
    int textHeight(double pointSize) const;
    // Moves the current line down, beginning a new page when it passes the
    // page height less 160.
    void advance(int units);
    const PageDocument &document() const { return m_doc; }
    bool isEmpty() const { return m_doc.isEmpty(); }

private:
    PageDocument m_doc;
    int m_width, m_height;
    int m_y = 10;
};

// "yyyy.MM.dd hh:mm:ss" of the workstation's clock, as the prints date them.
QString PrintDateLine();

// A title or heading line: drawn at x = 100, the line advanced by its
// height.
void HeadingLine(CanvasText &c, const QString &text, double pointSize);

// One item of the per-patient list.
struct PatientListRow {
    QString number, kind; // ZYHGHH, MZZYBZ
    QString name, sex, item, amount, quantity, orderDate, state;
};
// The per-patient list under its title: the title and the date line, then
// per patient (a change of number or kind) his line and the headings, and
// one line per item.
void LayOutPatientList(CanvasText &c, const QString &title, const QList<PatientListRow> &rows);

} // namespace ward
