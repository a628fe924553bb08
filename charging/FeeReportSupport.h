#pragma once
// What the fee report screens share: their money format, the model that
// shows a report's rows with it (and paints rows by a rule of the screen),
// the period line of their prints, and the call of a report procedure that
// answers with a run id or a failure message.
#include "components/TQueryTableModel.h"

#include <QDate>
#include <QSet>

#include <functional>
#include <optional>

namespace db {
class StoredProc;
}

namespace ward {

class TWardGrid;

// A money amount as the reports show it ("#,##0.00"); empty for NULL or a
// text that is no number.
QString feeMoneyText(const QVariant &value);

// The rows of a report with its numeric columns in the money format (all
// but the fields named in `plainNumbers`) and a row rule for the text and
// background colours.
class TFeeReportModel : public TQueryTableModel {
    Q_OBJECT
public:
    using RowStyle = std::function<QVariant(const TFeeReportModel &model, int row, int role)>;
    explicit TFeeReportModel(QObject *parent = nullptr);
    void setPlainNumbers(const QStringList &fields);
    void setRowStyle(RowStyle style) { m_style = std::move(style); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Replaces every value of a column by what `value` makes of its row
    // (read before any is replaced); the column keeps its place and title.
    void replaceColumn(const QString &field, const std::function<QVariant(int row)> &value);

private:
    bool isMoneyColumn(int column) const;
    QSet<QString> m_plain;
    RowStyle m_style;
};

// "统计时间:"-style period of the prints: "yyyy-MM-dd hh:mm:ss 至 yyyy-MM-dd hh:mm:ss".
QString feePeriodText(const QDate &fromDate, const QString &fromTime, const QDate &toDate, const QString &toTime);

// Runs a report procedure whose results are AD_ID0000, AS_YHMSG0 and
// AS_SYSMSG. A user message shows the error dialog with `failureCaption`
// and both messages and gives nothing; otherwise the run id.
std::optional<qint64> runFeeReport(db::StoredProc &proc, const QString &failureCaption);

// Hides the grid's column of `field` (when it has one).
void hideField(TWardGrid *grid, const QString &field, bool hidden = true);

} // namespace ward
