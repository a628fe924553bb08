/*
 * Holds helpers shared by the order-processing screens: the ward's split times, a SQL expression
 * that dots a date text, the server's date, a bind list turned into a map, and builders that add a
 * labelled combo, the cut-off date box, a list grid with its count label, and the extraction-scope
 * radio group to a caller's layouts. Each builder creates its widgets with the given parent and
 * returns pointers that the screen keeps.
 */
#include "processing/OrderProcessing.h"

#include "components/DateEdits.h"

#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/TExpandComboBox.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>


namespace ward {

db::SplitTimes WardSplitTimes()
{
    db::SplitTimes t;
    const QString oral = db::normalTime(ParamBQ_KFYZSJFG);
    const QString other = db::normalTime(ParamBQ_ZJYZSJFG);
    const QString nonDrug = db::normalTime(ParamBQ_FYYZSJFG);
    // The database is read only when at least one parameter time is blank. Each blank time is then
    // taken from the stored ones, so a loaded time always wins over the stored one.
    if (oral.isEmpty() || other.isEmpty() || nonDrug.isEmpty()) {
        const db::SplitTimes stored = db::readSplitTimes(frmDB()->DBHis());
        t.oral = oral.isEmpty() ? stored.oral : oral;
        t.other = other.isEmpty() ? stored.other : other;
        t.nonDrug = nonDrug.isEmpty() ? stored.nonDrug : nonDrug;
        return t;
    }
    t.oral = oral;
    t.other = other;
    t.nonDrug = nonDrug;
    return t;
}

QString DottedDateSql(const QString &e)
{
    // Every %1 becomes the same expression, so it is written up to four times. Characters 1–4, 5–6
    // and 7–8 are joined by dots, and a NULL stays NULL instead of becoming a lone pair of dots.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE SUBSTR(%1, 1, 4) || '.' || SUBSTR(%1, 5, 2) || '.' || "
                          "SUBSTR(%1, 7, 2) END")
        .arg(e);
}

QDate ServerDate() { return serverNowFromOffset().date(); }

QVariantMap BindMap(const db::BindList &binds)
{
    QVariantMap m;
    // A name listed twice keeps its last value, because insert replaces the earlier one.
    for (const auto &b : binds)
        m.insert(b.first, b.second);
    return m;
}

TExpandComboBox *AddFilterCombo(QWidget *parent, QHBoxLayout *row, const char *objectName, const char *caption)
{
    auto *c = new TExpandComboBox(parent);
    c->setObjectName(QLatin1String(objectName));
    row->addWidget(new QLabel(QString::fromUtf8(caption), parent));
    row->addWidget(c);
    return c;
}

QDateEdit *AddCutoffDate(QWidget *parent, QHBoxLayout *row)
{
    row->addWidget(new QLabel(QStringLiteral("截至日期"), parent));
    QDateEdit *d = namedDateEdit(parent, "DtpJZRQ");
    row->addWidget(d);
    return d;
}

TWardGrid *AddListGrid(QWidget *parent, QVBoxLayout *column, const char *gridName, TQueryTableModel *model,
                       const char *labelName, QLabel **count, QAbstractItemView::SelectionMode selection)
{
    auto *g = new TWardGrid(parent);
    g->setObjectName(QLatin1String(gridName));
    model->setRowNumberBase(-1);
    g->setSourceModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(selection);
    g->verticalHeader()->hide();
    // Stretch 1 gives the grid the spare height, so the count label below it keeps only its own
    // height.
    column->addWidget(g, 1);
    *count = new QLabel(parent);
    (*count)->setObjectName(QLatin1String(labelName));
    column->addWidget(*count);
    return g;
}

ExtractScopeButtons AddExtractScope(QWidget *parent, QHBoxLayout *row, bool wardFirst)
{
    auto *box = new QGroupBox(QStringLiteral("提取对象"), parent);
    auto *inside = new QHBoxLayout(box);
    ExtractScopeButtons b;
    auto ward = [&] { b.RbBQ = addRadioButton(box, inside, "RbBQ", QStringLiteral("按 病 区")); };
    auto patient = [&] { b.RbBR = addRadioButton(box, inside, "RbBR", QStringLiteral("按 病 人")); };
    // Only the order of the ward and patient buttons depends on wardFirst; the selected-group
    // button is always added last.
    if (wardFirst) {
        ward();
        patient();
    } else {
        patient();
        ward();
    }
    b.RbYZZ = addRadioButton(box, inside, "RbYZZ", QStringLiteral("选中医嘱组"));
    // By patient starts checked whichever order the buttons were added in.
    b.RbBR->setChecked(true);
    row->addWidget(box);
    return b;
}

} // namespace ward
