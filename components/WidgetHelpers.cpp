/*
 * Small helpers that screens use to build widgets in one call, each with its objectName set, and
 * to size grid columns. Column widths laid out in design pixels, or counted in print columns, are
 * converted into the grid font's own widths.
 */
#include "components/WidgetHelpers.h"
#include "components/TExpandComboBox.h"

#include "app/TfrmDB.h"
#include "database/Query.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFontMetricsF>
#include <QStyle>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace ward {

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

void SetYesNoCombo(int value, QComboBox *combo)
{
    // Any value other than 1 (0, -1, 2) selects item 0.
    combo->setCurrentIndex(value == 1 ? 1 : 0);
}

bool ClearStringGrid(QTableWidget *grid)
{
    if (!grid)
        return true;
    // clearContents keeps the header labels; the row count is then cut to a single empty row.
    grid->clearContents();
    grid->setRowCount(1);
    return true;
}

bool FillExpandCombo(TExpandComboBox *combo, const QString &table, const QString &where, const QString &textField,
                     const QString &valueField, int itemIndex, bool blankFirst)
{
    // With no table or field names nothing is touched, and the combo keeps its items.
    if (table.isEmpty() || textField.isEmpty() || valueField.isEmpty())
        return false;
    combo->clear();
    // The edit text is cleared too, so an editable combo shows no earlier text.
    combo->setEditText(QString());
    QStringList items, values;
    if (blankFirst) {
        items << QString();
        values << QString();
    }
    // For example, textField MC, valueField DM, table T and where X=1 give "select MC,DM from T
    // where X=1".
    QString sql = QStringLiteral("select ") + textField + QLatin1Char(',') + valueField + QStringLiteral(" from ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    // This is the form's shared general query. It is finished after reading so that other callers
    // can reuse it.
    db::Query &q = frmDB()->qryGeneral();
    q.prepare(sql);
    q.exec();
    while (q.next()) {
        items << q.value(0).toString();
        values << q.value(1).toString();
    }
    q.finish();
    combo->setItemsAndValues(items, values);
    // When blankFirst is set, itemIndex counts the blank item; a negative index leaves the choice
    // as setItemsAndValues leaves it.
    if (itemIndex >= 0)
        combo->setCurrentIndex(itemIndex);
    return false;
}

void selectFirstShownCell(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() <= 0)
        return;
    int column = 0;
    // The loop stops at the last column even when that column is hidden too.
    while (column < model->columnCount() - 1 && grid->isColumnHidden(column))
        ++column;
    grid->setCurrentIndex(model->index(0, column));
}

namespace {
QToolButton *textToolButton(QWidget *parent, const char *objectName, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}
} // namespace

QToolButton *addToolBarButton(QToolBar *bar, const char *objectName, const QString &text)
{
    QToolButton *b = textToolButton(bar, objectName, text);
    bar->addWidget(b);
    return b;
}

void addToolBarButtons(QToolBar *bar, std::initializer_list<ToolBarButton> buttons)
{
    // Each button pointer is written with the button just made, and the caption is read as UTF-8.
    for (const ToolBarButton &b : buttons)
        *b.button = addToolBarButton(bar, b.name, QString::fromUtf8(b.caption));
}

QToolButton *addToolButton(QWidget *parent, QBoxLayout *row, const char *objectName, const QString &text)
{
    QToolButton *b = textToolButton(parent, objectName, text);
    row->addWidget(b);
    return b;
}

QRadioButton *addRadioButton(QWidget *parent, QLayout *layout, const char *objectName, const QString &text)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(objectName));
    layout->addWidget(r);
    return r;
}

QLineEdit *addHeaderEdit(QWidget *parent, QHBoxLayout *row, const char *objectName, const QString &label,
                         bool readOnly)
{
    row->addWidget(new QLabel(label, parent));
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    e->setReadOnly(readOnly);
    if (readOnly) {
        // Without focus, Tab skips the box.
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #fffbe6; }"));
    }
    row->addWidget(e);
    return e;
}

void addDialogButtons(QWidget *dialog, QBoxLayout *layout, QPushButton **ok, const QString &okText,
                      QPushButton **cancel, const QString &cancelText)
{
    auto *row = new QHBoxLayout();
    // The stretch pushes both buttons to the right end.
    row->addStretch(1);
    *ok = new QPushButton(okText, dialog);
    (*ok)->setObjectName(QStringLiteral("BtnOk"));
    *cancel = new QPushButton(cancelText, dialog);
    (*cancel)->setObjectName(QStringLiteral("BtnCancel"));
    row->addWidget(*ok);
    row->addWidget(*cancel);
    layout->addLayout(row);
}

namespace {

constexpr double kDesignHalfWidth = 6.0; // a digit of the 9-point 宋体
constexpr double kDesignFullWidth = 12.0; // a Chinese character of it
constexpr int kDesignCellInset = 2;       // the text's inset on each side of a design cell

// The margin the style leaves between a cell's edge and its text, each side.
int cellTextMargin(const QAbstractItemView &view)
{
    return view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
}

} // namespace

double DesignScale(const QFont &font)
{
    const QFontMetricsF fm(font);
    // For example, a font with a 7-pixel '0' and a 13-pixel 中 gives max(7/6, 13/12), which is
    // about 1.167.
    return std::max(fm.horizontalAdvance(QLatin1Char('0')) / kDesignHalfWidth,
                    fm.horizontalAdvance(QChar(0x4E2D)) / kDesignFullWidth); // 中
}

double PrintColumnWidth(const QFont &font)
{
    const QFontMetricsF fm(font);
    // With that same font this gives max(7, 6.5) = 7 pixels per print column.
    return std::max(fm.horizontalAdvance(QLatin1Char('0')), fm.horizontalAdvance(QChar(0x4E2D)) / 2.0);
}

int DesignColumnWidth(const QAbstractItemView &view, int pixels)
{
    // Widths no larger than the two insets have no text part, so they are returned unchanged.
    if (pixels <= 2 * kDesignCellInset)
        return pixels;
    const double text = (pixels - 2 * kDesignCellInset) * DesignScale(view.font());
    // For example, 64 design pixels at scale 1.167 give (64 - 4) × 1.167 ≈ 70, then add the style
    // margins. The -0.01 keeps a result like 70.0000001 from rounding up to 71.
    return int(std::ceil(text - 0.01)) + 2 * cellTextMargin(view);
}

int PrintColumnsWidth(const QAbstractItemView &view, int columns)
{
    // For example, 10 print columns at 7 pixels give 70, plus the same style margins on both
    // sides.
    return int(std::ceil(columns * PrintColumnWidth(view.font()) - 0.01)) + 2 * cellTextMargin(view);
}

} // namespace ward
