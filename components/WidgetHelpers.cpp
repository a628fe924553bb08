#include "components/WidgetHelpers.h"
#include "components/TExpandComboBox.h"

#include "app/TfrmDB.h"
#include "database/Query.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace ward {

void SetYesNoCombo(int value, QComboBox *combo)
{
    combo->setCurrentIndex(value == 1 ? 1 : 0);
}

bool ClearStringGrid(QTableWidget *grid)
{
    if (!grid)
        return true;
    grid->clearContents();
    grid->setRowCount(1);
    return true;
}

bool FillExpandCombo(TExpandComboBox *combo, const QString &table, const QString &where, const QString &textField,
                     const QString &valueField, int itemIndex, bool blankFirst)
{
    if (table.isEmpty() || textField.isEmpty() || valueField.isEmpty())
        return false;
    combo->clear();
    combo->setEditText(QString());
    QStringList items, values;
    if (blankFirst) {
        items << QString();
        values << QString();
    }
    QString sql = QStringLiteral("select ") + textField + QLatin1Char(',') + valueField + QStringLiteral(" from ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    db::Query &q = frmDB()->qryGeneral();
    q.prepare(sql);
    q.exec();
    while (q.next()) {
        items << q.value(0).toString();
        values << q.value(1).toString();
    }
    q.finish();
    combo->setItemsAndValues(items, values);
    if (itemIndex >= 0)
        combo->setCurrentIndex(itemIndex);
    return false;
}

void SetPrinterPaperSize(QPrinter &printer, int width, int length)
{
    printer.setPageSize(QPageSize(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, QString(),
                                  QPageSize::ExactMatch));
}

void selectFirstShownCell(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() <= 0)
        return;
    int column = 0;
    while (column < model->columnCount() - 1 && grid->isColumnHidden(column))
        ++column;
    grid->setCurrentIndex(model->index(0, column));
}

QToolButton *addToolBarButton(QToolBar *bar, const char *objectName, const QString &text)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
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
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #fffbe6; }"));
    }
    row->addWidget(e);
    return e;
}

} // namespace ward
