#include "queries/FeeQueryKit.h"

#include "app/TfrmDB.h"
#include "components/GridSort.h"
#include "components/TWardGrid.h"
#include "database/Query.h"

#include <QColor>
#include <QLabel>
#include <QHeaderView>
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

QVariant QueryRowsModel::data(const QModelIndex &index, int role) const
{
    if (m_hook && index.isValid() && (role == Qt::ForegroundRole || role == Qt::BackgroundRole)) {
        const QVariant v = m_hook(*this, index.row(), role);
        if (v.isValid())
            return v;
    }
    return TQueryTableModel::data(index, role);
}

QueryGrid::QueryGrid(QWidget *parent, const char *gridName, std::vector<ShownColumn> columns)
    : m_columns(std::move(columns))
{
    m_grid = new TWardGrid(parent);
    m_grid->setObjectName(QLatin1String(gridName));
    m_model = new QueryRowsModel(m_grid);
    for (const ShownColumn &c : m_columns)
        m_model->setColumnTitle(QLatin1String(c.field), QString::fromUtf8(c.title));
    m_grid->setSourceModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_select = std::make_unique<BoundSelect>(frmDB()->DBHis(), [this](db::Query &q) {
        m_model->load(q);
        loaded();
        return m_model->rowCount();
    });
    m_grid->sortOnServer(m_select.get());
}

QueryGrid::~QueryGrid() = default;

QLabel *QueryGrid::addFooter(const char *labelName, const QString &caption, const QStringList &sumFields)
{
    m_footer = new QLabel(m_grid->parentWidget());
    m_footer->setObjectName(QLatin1String(labelName));
    m_footerCaption = caption;
    m_sumFields = sumFields;
    return m_footer;
}

void QueryGrid::open(const QString &sql, const QVariantMap &binds)
{
    m_select->setQuery(sql, binds);
    m_select->open();
}

void QueryGrid::close()
{
    m_select->close();
    m_model->clear();
    loaded();
}

bool QueryGrid::isOpen() const { return m_select->isOpen(); }

int QueryGrid::rowCount() const { return m_model->rowCount(); }

QVariant QueryGrid::value(int row, const QString &field) const { return m_model->value(row, field); }

QVariant QueryGrid::current(const QString &field) const
{
    const int row = m_grid->currentSourceRow();
    if (row < 0 || row >= m_model->rowCount())
        return QVariant();
    return m_model->value(row, field);
}

qint64 QueryGrid::sumScaled(const QString &field) const
{
    qint64 sum = 0;
    for (int r = 0; r < m_model->rowCount(); ++r)
        sum += ScaledValue(m_model->value(r, field));
    return sum;
}

void QueryGrid::loaded()
{
    // Columns in the order given; the others hidden.
    QHeaderView *header = m_grid->horizontalHeader();
    int visual = 0;
    for (const ShownColumn &c : m_columns) {
        const int col = m_model->fieldIndex(QLatin1String(c.field));
        if (col < 0)
            continue;
        m_grid->setColumnHidden(col, false);
        const int from = header->visualIndex(col);
        if (from != visual)
            header->moveSection(from, visual);
        ++visual;
    }
    for (int col = 0; col < m_model->fieldCount(); ++col) {
        bool shown = false;
        for (const ShownColumn &c : m_columns)
            shown = shown || m_model->fieldName(col).compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0;
        if (!shown)
            m_grid->setColumnHidden(col, true);
    }
    if (!m_footer)
        return;
    QStringList parts{m_footerCaption};
    // Called while the select loads, before it counts as open.
    if (m_model->isOpen()) {
        for (const QString &f : m_sumFields) {
            QString title = f;
            for (const ShownColumn &c : m_columns)
                if (f.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
                    title = QString::fromUtf8(c.title);
            parts << title + QLatin1Char(' ') + ScaledText(sumScaled(f));
        }
    }
    m_footer->setText(parts.join(QStringLiteral("  ")));
}

} // namespace ward
