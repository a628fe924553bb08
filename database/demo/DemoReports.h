#pragma once
#include "database/Connection.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace db::demo {

// The demo hospital's spreadsheet reports: the execution-sheet reports that
// the order prints open by name ("药物卡", "注射单", "输液卡") and a ward
// census with a date parameter. Their templates are described here and
// turned into workbook bytes by the sheet model above this layer, which
// installs the writer at start-up.

// One cell of a template. `align`: 2 left, 3 centre, 4 right.
struct TemplateCell {
    int row = 1, col = 1;
    QString text;
    bool bold = false;
    double size = 9;
    int align = 2;
    bool border = false;
};

struct ReportTemplate {
    QList<TemplateCell> cells;
    QList<QList<int>> merges;   // {row1, col1, row2, col2}
    QList<int> columnPixels;    // width of columns 1, 2 … in screen pixels
    QMap<int, int> rowTwips;    // row heights
};

using TemplateWriter = std::function<QByteArray(const ReportTemplate &)>;
// Set once by the program (and by tests that need the templates); without
// it the definitions are made with an empty template.
void setReportTemplateWriter(TemplateWriter writer);

// The names of the demo reports.
QStringList demoReportNames();
// Inserts the definitions, their templates and parameters; inside the
// caller's transaction.
void insertDemoReports(Connection &c);

} // namespace db::demo
