#pragma once
// What the order-processing screens (extraction, confirmation, execution)
// share: the ward's split times and the texts of dates. Their commands and
// launches go through the command guard (app/CommandGuard.h).
#include "database/procedures/ExtractionRules.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <QAbstractItemView>

class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace ward {

// The rights of the commands of these screens: the menu commands that open
// them.
inline const char *const kExtractRight = "BQ_Z_YZTQ";
inline const char *const kExecuteRight = "BQ_Z_ZXYZ";

// The ward's split times as loaded with the ward parameters; a time that
// was not loaded is read from the database.
db::SplitTimes WardSplitTimes();
// 'YYYYMMDD...' shown as "YYYY.MM.DD" in SQL, for a column or expression.
QString DottedDateSql(const QString &expression);
// The server's date (local date plus ServerTimeOffset).
QDate ServerDate();
// Bound values of the shared rules as the models take them.
QVariantMap BindMap(const db::BindList &binds);

class TExpandComboBox;
// A labelled filter combo added to a row of filters.
TExpandComboBox *AddFilterCombo(QWidget *parent, QHBoxLayout *row, const char *objectName, const char *caption);
// The "截至日期" date box (DtpJZRQ) added to a row.
QDateEdit *AddCutoffDate(QWidget *parent, QHBoxLayout *row);

class TQueryTableModel;
class TWardGrid;
// A list of whole rows over `model` (rows numbered from 0 in the model, no
// row header) with the label of its count under it, added to `column`.
TWardGrid *AddListGrid(QWidget *parent, QVBoxLayout *column, const char *gridName, TQueryTableModel *model,
                       const char *labelName, QLabel **count,
                       QAbstractItemView::SelectionMode selection = QAbstractItemView::ExtendedSelection);

// The "提取对象" choice (RbBQ, RbBR, RbYZZ) added to a row, in the screen's
// order of the ward and patient buttons; by patient is chosen.
struct ExtractScopeButtons {
    QRadioButton *RbBQ = nullptr;
    QRadioButton *RbBR = nullptr;
    QRadioButton *RbYZZ = nullptr;
};
ExtractScopeButtons AddExtractScope(QWidget *parent, QHBoxLayout *row, bool wardFirst);

} // namespace ward
