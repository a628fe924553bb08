/*
 * Builds text-only tool buttons for query screens, and query grids whose columns come from a plain
 * table of field names and UTF-8 titles.
 */
#include "queries/FeeQueryKit.h"

#include <QToolButton>

namespace ward {

QToolButton *QueryToolButton(QWidget *parent, const char *objectName, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QueryGrid::QueryGrid(QWidget *parent, const char *gridName, const std::vector<ShownColumn> &columns)
    : WardQueryGrid(parent, QLatin1String(gridName))
{
    QList<WardQueryColumn> shown;
    for (const ShownColumn &c : columns)
        shown.append({QLatin1String(c.field), QString::fromUtf8(c.title)});
    setColumns(shown);
}

} // namespace ward
