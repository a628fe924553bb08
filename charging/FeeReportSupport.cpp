/*
 * Formats report money and shows report rows through TFeeReportModel, whose data() tries the
 * screen's colour rule first and then formats every numeric column not named as plain.
 * replaceColumn rebuilds the whole row set from copies, so its callback still reads the old
 * values. runFeeReport turns a procedure's output parameters into a run id or a shown error.
 */
#include "charging/FeeReportSupport.h"

#include "app/ErrorReporting.h"
#include "components/TWardGrid.h"
#include "database/StoredProc.h"

#include <QLocale>

namespace ward {

QString feeMoneyText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    bool ok = false;
    const double v = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return QString();
    // Whole cents first, so that a stored 0.125 and its neighbours round
    // alike on both back ends.
    const qint64 cents = qRound64(v * 100);
    // Digits come from the magnitude and the sign goes in front, e.g. -1234567.891 gives cents
    // -123456789 and the text "-1,234,567.89".
    const qint64 a = cents < 0 ? -cents : cents;
    QString whole = QString::number(a / 100);
    // Inserts a comma every three digits counted from the right and stops before index 0, so "123"
    // gets none and "1234" becomes "1,234".
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

TFeeReportModel::TFeeReportModel(QObject *parent) : TQueryTableModel(parent) {}

void TFeeReportModel::setPlainNumbers(const QStringList &fields)
{
    // Names are stored upper-cased and isMoneyColumn upper-cases the field name too, so matching
    // ignores case; each call replaces the earlier list.
    m_plain.clear();
    for (const QString &f : fields)
        m_plain.insert(f.toUpper());
}

bool TFeeReportModel::isMoneyColumn(int column) const
{
    return isNumericKind(fieldKind(column)) && !m_plain.contains(fieldName(column).toUpper());
}

QVariant TFeeReportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // The row rule wins only for the two colour roles and only when it returns a valid value;
    // otherwise the base model's answer applies.
    if (m_style && (role == Qt::ForegroundRole || role == Qt::BackgroundRole)) {
        const QVariant styled = m_style(*this, index.row(), role);
        if (styled.isValid())
            return styled;
    }
    if (role == Qt::DisplayRole && isMoneyColumn(index.column()))
        return feeMoneyText(value(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole && isMoneyColumn(index.column()))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return TQueryTableModel::data(index, role);
}

void TFeeReportModel::replaceColumn(const QString &field, const std::function<QVariant(int row)> &value)
{
    const int column = fieldIndex(field);
    if (column < 0)
        return;
    // Kinds are saved because setRows replaces the columns; every column but the replaced one gets
    // its kind back afterwards, so the money format keeps applying to them.
    std::vector<FieldKind> kinds;
    QStringList fields;
    for (int c = 0; c < fieldCount(); ++c) {
        fields << fieldName(c);
        kinds.push_back(fieldKind(c));
    }
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(size_t(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        rows.push_back(rowValues(r));
    for (int r = 0; r < rowCount(); ++r)
        rows[size_t(r)][size_t(column)] = value(r);
    setRows(fields, std::move(rows));
    for (int c = 0; c < int(kinds.size()); ++c)
        if (c != column)
            setFieldKind(c, kinds[size_t(c)]);
}

QString feePeriodText(const QDate &fromDate, const QString &fromTime, const QDate &toDate, const QString &toTime)
{
    return QStringLiteral("%1 %2 至 %3 %4")
        .arg(fromDate.toString(QStringLiteral("yyyy-MM-dd")), fromTime, toDate.toString(QStringLiteral("yyyy-MM-dd")),
             toTime);
}

std::optional<qint64> runFeeReport(db::StoredProc &proc, const QString &failureCaption)
{
    proc.execProc();
    const QString user = proc.paramText(QStringLiteral("AS_YHMSG0")).trimmed();
    // Only a non-blank user message counts as failure; the system message is read only to go into
    // the dialog beside it.
    if (!user.isEmpty()) {
        ShowErrorDetail(failureCaption, user, proc.paramText(QStringLiteral("AS_SYSMSG")));
        return std::nullopt;
    }
    return qint64(proc.paramNumber(QStringLiteral("AD_ID0000")));
}

void hideField(TWardGrid *grid, const QString &field, bool hidden)
{
    const int col = grid->columnByField(field);
    if (col >= 0)
        grid->setColumnHidden(col, hidden);
}

} // namespace ward
