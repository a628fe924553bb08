#pragma once
// The fee and order queries' way of building a query grid and its tool
// buttons, kept on the ward query grid while those screens move onto it.
#include "components/TQueryTableModel.h"
#include "queries/QueryScreenKit.h"

#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QToolButton;
class QWidget;

namespace ward {

// A tool button of a query screen's tool bar.
QToolButton *QueryToolButton(QWidget *parent, const char *objectName, const QString &text);

// One grid column: the field the select gives and its title.
struct ShownColumn {
    const char *field;
    const char *title;
};

// A ward query grid given its columns at once, its sum line called its footer.
class QueryGrid : public WardQueryGrid {
public:
    QueryGrid(QWidget *parent, const char *gridName, const std::vector<ShownColumn> &columns);

    TQueryTableModel *model() const { return &rows(); }
    QLabel *addFooter(const char *labelName, const QString &caption, const QStringList &sumFields)
    {
        return addSumLine(labelName, caption, sumFields);
    }
    QLabel *footer() const { return sumLine(); }
};

} // namespace ward
