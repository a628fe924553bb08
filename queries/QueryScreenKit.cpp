/*
 * Builds the parts every ward query screen shares. A `WardQueryGrid` runs a bound select on the
 * working connection. Each load fills its model, then lays out the columns, then recomputes the
 * footer and the sum line, in that order. A footer table under the grid follows the grid header's
 * widths, order and scrolling. The tool bar runs each command only after the screen's right is
 * granted. The money helpers turn values into exact ten-thousandths and back to short texts, and
 * `FeeQueryHeader` builds and fills the patient boxes of the fee screens.
 */
#include "queries/QueryScreenKit.h"

#include "app/CommandGuard.h"
#include "app/HelpViewer.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/GridPagePrint.h"
#include "components/GridSort.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TExpandComboBox.h"
#include "components/TGridNavigator.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "queries/FeeFlowParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <cmath>

namespace ward {

db::Connection &queryConnection()
{
    return frmDB()->DBHis();
}

// `items` and `values` grow in step, so entry i of each comes from the same row. The optional
// blank pair sits at index 0.
void fillCodeCombo(TExpandComboBox *combo, const QString &sql, const QVariantMap &binds, bool blankFirst)
{
    QStringList items, values;
    if (blankFirst) {
        items << QString();
        values << QString();
    }
    db::Query q(queryConnection(), sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    while (q.next()) {
        items << q.value(0).toString().trimmed();
        // The name comes from column 0 and the code from column 1, both trimmed.
        values << gridText(q.value(1)).trimmed();
    }
    // With signals blocked, replacing the entries and choosing one does not start the screen's
    // change handlers. With no rows and no blank entry, the index is -1.
    const QSignalBlocker block(combo);
    combo->setItemsAndValues(items, values);
    combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

// ---- WardQueryGrid ------------------------------------------------------------------

namespace {

// The rows of a grid, whole rows coloured by the screen's hook.
class ColouredRows : public TQueryTableModel {
public:
    explicit ColouredRows(QObject *parent) : TQueryTableModel(parent) {}
    WardQueryGrid::RowColours hook;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        // The hook is only asked for the two colour roles. An invalid answer falls back to the
        // model's own data.
        if (hook && index.isValid() && (role == Qt::ForegroundRole || role == Qt::BackgroundRole)) {
            const QVariant v = hook(*this, index.row(), role);
            if (v.isValid())
                return v;
        }
        return TQueryTableModel::data(index, role);
    }
};

} // namespace

// One row under the grid, its columns kept as wide, as ordered and as hidden
// as the grid's.
class WardQueryGrid::Footer : public QTableView {
public:
    // The footer is parented to the grid's parent widget so the screen can lay it out below the
    // grid. Its height is fixed to one row plus its frame.
    Footer(TWardGrid *grid) : QTableView(grid->parentWidget()), m_grid(grid), m_model(new QStandardItemModel(this))
    {
        setObjectName(grid->objectName() + QStringLiteral("Footer"));
        setModel(m_model);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFixedHeight(verticalHeader()->defaultSectionSize() + 2 * frameWidth());
        // Any resize or move in the grid header repeats the sync. The footer's own scroll bars are
        // off, so its horizontal position copies the grid's.
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { sync(); });
        connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { sync(); });
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
    }
    void setTexts(const QStringList &texts)
    {
        // Clearing the model resets the view's columns, so `setTexts` calls `sync` afterwards to
        // reapply the grid's layout.
        m_model->clear();
        QList<QStandardItem *> row;
        for (const QString &t : texts)
            row << new QStandardItem(t);
        m_model->appendRow(row);
        sync();
    }
    QString text(int column) const
    {
        const QStandardItem *i = m_model->item(0, column);
        return i ? i->text() : QString();
    }
    void sync()
    {
        QHeaderView *from = m_grid->horizontalHeader();
        QHeaderView *to = horizontalHeader();
        // Only columns present in both are matched: hidden state, width, then visual place. For
        // example, if the grid shows logical column 3 first and the footer shows it fourth,
        // `moveSection(3, 0)` moves it.
        for (int col = 0; col < m_model->columnCount() && col < from->count(); ++col) {
            setColumnHidden(col, m_grid->isColumnHidden(col));
            setColumnWidth(col, from->sectionSize(col));
            const int at = to->visualIndex(col);
            if (at != from->visualIndex(col))
                to->moveSection(at, from->visualIndex(col));
        }
    }

private:
    TWardGrid *m_grid;
    QStandardItemModel *m_model;
};

WardQueryGrid::WardQueryGrid(QWidget *owner, const QString &objectName) : QObject(owner)
{
    m_grid = new TWardGrid(owner);
    m_grid->setObjectName(objectName);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rows = new ColouredRows(this);
    m_grid->setSourceModel(m_rows);
    // Each open or server-side re-sort loads the rows and then refreshes everything derived from
    // them. The returned row count is what the select reports.
    m_select = std::make_unique<BoundSelect>(queryConnection(), [this](db::Query &q) {
        m_rows->load(q);
        applyColumns();
        refreshFooter();
        refreshSumLine();
        return m_rows->rowCount();
    });
    // Handing the select to the grid lets a click on a column title re-run the query with a new
    // order.
    m_grid->sortOnServer(m_select.get());
    m_filter = new TDbGridEhFilter(this);
    m_filter->setDbGridEh(m_grid);
    m_agent = new TDBgridEhAgent(this);
    m_agent->setSource(m_grid);
}

WardQueryGrid::~WardQueryGrid() = default;

void WardQueryGrid::setRowColours(RowColours hook)
{
    // This cast holds because `m_rows` is always created as a `ColouredRows` in the constructor.
    static_cast<ColouredRows *>(m_rows)->hook = std::move(hook);
}

void WardQueryGrid::setColumns(const QList<WardQueryColumn> &columns)
{
    m_columns = columns;
    for (const WardQueryColumn &c : columns)
        m_rows->setColumnTitle(c.field, c.title);
    // Applying the columns again lets an open grid take new titles and a new layout at once.
    applyColumns();
}

void WardQueryGrid::applyColumns()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const int n = m_rows->fieldCount();
    QList<int> shown, widths;
    for (const WardQueryColumn &c : m_columns) {
        // A field the query lacks is skipped. When a field is listed twice, only its first width
        // counts.
        const int col = m_rows->fieldIndex(c.field);
        if (col >= 0 && !shown.contains(col)) {
            shown << col;
            widths << c.width;
        }
    }
    for (int col = 0; col < n; ++col)
        m_grid->setColumnHidden(col, !shown.contains(col));
    // The columns in the order given, whatever order the query has them in.
    for (int i = 0; i < shown.size(); ++i) {
        const int from = header->visualIndex(shown.at(i));
        if (from != i)
            header->moveSection(from, i);
        if (widths.at(i) > 0)
            m_grid->setDesignColumnWidth(shown.at(i), widths.at(i));
    }
    QStringList fields;
    for (int col = 0; col < n; ++col)
        fields << m_rows->fieldName(col).toUpper();
    // The column chooser is rebuilt only when the query's field list changes. Reopening the same
    // query therefore keeps its state.
    if (n > 0 && fields != m_recordedFields) {
        m_agent->AgentCreate();
        m_recordedFields = fields;
    }
}

void WardQueryGrid::setFooter(const QString &labelField, const QString &labelText, const QStringList &sumFields)
{
    // The footer is made once. Sorting, filtering and reloading through the proxy then recompute
    // its sums.
    if (!m_footer) {
        m_footer = new Footer(m_grid);
        connect(m_grid->proxy(), &QAbstractItemModel::layoutChanged, this, [this] { refreshFooter(); });
        connect(m_grid->proxy(), &QAbstractItemModel::rowsRemoved, this, [this] { refreshFooter(); });
        connect(m_grid->proxy(), &QAbstractItemModel::rowsInserted, this, [this] { refreshFooter(); });
        connect(m_grid->proxy(), &QAbstractItemModel::modelReset, this, [this] { refreshFooter(); });
    }
    m_footerLabel = {labelField, labelText};
    m_footerSums = sumFields;
    refreshFooter();
}

QWidget *WardQueryGrid::footer() const
{
    return m_footer;
}

QString WardQueryGrid::footerText(const QString &field) const
{
    const int col = m_rows->fieldIndex(field);
    return m_footer && col >= 0 ? m_footer->text(col) : QString();
}

void WardQueryGrid::refreshFooter()
{
    if (!m_footer)
        return;
    QStringList texts;
    for (int col = 0; col < m_rows->fieldCount(); ++col) {
        const QString field = m_rows->fieldName(col);
        // The label column takes the label even when it is also listed as a sum.
        if (field.compare(m_footerLabel.first, Qt::CaseInsensitive) == 0) {
            texts << m_footerLabel.second;
            continue;
        }
        bool summed = false;
        for (const QString &f : m_footerSums)
            summed = summed || f.compare(field, Qt::CaseInsensitive) == 0;
        if (!summed) {
            texts << QString();
            continue;
        }
        // In ten-thousandths, so that money adds up exactly.
        qint64 sum = 0;
        // Only rows the grid shows (through the proxy) are summed. Each value is rounded to
        // ten-thousandths before adding, so 0.1 and 0.2 add to 1000 + 2000 = 3000, shown as 0.3.
        for (int v = 0; v < m_grid->visibleRowCount(); ++v)
            sum += std::llround(m_rows->value(m_grid->sourceRow(v), col).toDouble() * 10000.0);
        texts << gridText(QVariant(double(sum) / 10000.0));
    }
    m_footer->setTexts(texts);
}

QLabel *WardQueryGrid::addSumLine(const char *objectName, const QString &caption, const QStringList &sumFields)
{
    m_sumLine = new QLabel(m_grid->parentWidget());
    m_sumLine->setObjectName(QLatin1String(objectName));
    m_sumCaption = caption;
    m_sumLineFields = sumFields;
    refreshSumLine();
    return m_sumLine;
}

// Sums cover every row read, filtered or not, through `sumScaled`. Each field is titled by its
// column's title if one matches, otherwise by its own name. Parts are joined by two spaces.
void WardQueryGrid::refreshSumLine()
{
    if (!m_sumLine)
        return;
    QStringList parts{m_sumCaption};
    // Called while the select loads, before it counts as open.
    if (m_rows->isOpen()) {
        for (const QString &f : m_sumLineFields) {
            QString title = f;
            for (const WardQueryColumn &c : m_columns)
                if (f.compare(c.field, Qt::CaseInsensitive) == 0)
                    title = c.title;
            parts << title + QLatin1Char(' ') + ScaledText(sumScaled(f));
        }
    }
    m_sumLine->setText(parts.join(QStringLiteral("  ")));
}

qint64 WardQueryGrid::sumScaled(const QString &field) const
{
    qint64 sum = 0;
    // `ScaledValue` reads each value from its decimal text, so the total is exact to four places.
    for (int r = 0; r < m_rows->rowCount(); ++r)
        sum += ScaledValue(m_rows->value(r, field));
    return sum;
}

void WardQueryGrid::open(const QString &sql, const QVariantMap &binds)
{
    m_select->setQuery(sql, binds);
    // On failure the rows and the sum line are emptied before the error is passed on, so the grid
    // never shows a previous result.
    try {
        m_select->open();
    } catch (...) {
        m_rows->clear();
        refreshSumLine();
        throw;
    }
}

void WardQueryGrid::openAtFirst(const QString &sql, const QVariantMap &binds)
{
    open(sql, binds);
    if (rowCount() > 0)
        m_grid->setCurrentSourceRow(0);
}

void WardQueryGrid::close()
{
    m_select->close();
    m_rows->clear();
    refreshSumLine();
}

bool WardQueryGrid::isOpen() const
{
    return m_select->isOpen();
}

int WardQueryGrid::rowCount() const
{
    return m_rows->rowCount();
}

QString WardQueryGrid::text(int row, const QString &field) const
{
    return gridText(m_rows->value(row, field));
}

QVariant WardQueryGrid::value(int row, const QString &field) const
{
    return m_rows->value(row, field);
}

QVariant WardQueryGrid::current(const QString &field) const
{
    const int row = m_grid->currentSourceRow();
    if (row < 0 || row >= m_rows->rowCount())
        return QVariant();
    return m_rows->value(row, field);
}

qint64 WardQueryGrid::currentKey(const QString &field) const
{
    const QVariant v = current(field);
    // The double is truncated to a whole number. A missing row or a null value gives -1.
    return v.isValid() && !v.isNull() ? qint64(v.toDouble()) : qint64(-1);
}

void WardQueryGrid::showColumnChooser()
{
    // Before any query has recorded its fields, the agent is created on demand so the chooser has
    // columns.
    if (m_recordedFields.isEmpty())
        m_agent->AgentCreate();
    m_agent->ShowColumnChooser();
}

bool WardQueryGrid::print(const QString &title, const QStringList &headerLines)
{
    GridPrintOptions o;
    o.title = title;
    o.headerLines = headerLines;
    return PrintGridPages(m_grid, o);
}

// ---- WardQueryToolBar -----------------------------------------------------------

WardQueryToolBar::WardQueryToolBar(QWidget *screen, const QString &right)
    : QWidget(screen), m_screen(screen), m_right(right), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("ToolBar1"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

QToolButton *WardQueryToolBar::addTool(const char *objectName, const QString &text)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(objectName));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_layout->addWidget(b);
    return b;
}

QToolButton *WardQueryToolBar::addButton(const char *objectName, const QString &text, std::function<void()> command)
{
    QToolButton *b = addTool(objectName, text);
    // The right is asked at each click, inside `RunGuarded`. The command runs only when
    // `CommandAllowed` grants it.
    connect(b, &QToolButton::clicked, this, [this, command] {
        RunGuarded([this, command] {
            if (CommandAllowed(m_right))
                command();
        });
    });
    return b;
}

QToolButton *WardQueryToolBar::addExit(const char *objectName)
{
    QToolButton *b = addTool(objectName, QStringLiteral("退出(&X)"));
    // Exit is wired straight to the screen's `close`, without a right check.
    connect(b, &QToolButton::clicked, m_screen, &QWidget::close);
    return b;
}

QToolButton *WardQueryToolBar::addHelp(const QString &topic, const char *objectName, const QString &text)
{
    QToolButton *b = addTool(objectName, text);
    connect(b, &QToolButton::clicked, this, [topic] { ShowHelpTopic(topic); });
    return b;
}

TGridNavigator *WardQueryToolBar::addNavigator(std::function<TWardGrid *()> target, const char *objectName,
                                               const QStringList &hints)
{
    auto *nav = new TGridNavigator(this);
    nav->setObjectName(QLatin1String(objectName));
    nav->setTarget(std::move(target));
    // Hints are used only when exactly four are given; any other count uses the defaults. The
    // target is a function, so the navigator moves whichever grid it returns at the time.
    const QStringList tips = hints.size() == 4 ? hints
                                               : QStringList{QStringLiteral("首记录"), QStringLiteral("上一记录"),
                                                             QStringLiteral("下一记录"), QStringLiteral("末记录")};
    for (int i = 0; i < 4; ++i)
        if (QToolButton *b = nav->button(TGridNavigator::Move(i)))
            b->setToolTip(tips.at(i));
    m_layout->addWidget(nav);
    return nav;
}

void WardQueryToolBar::addWidget(QWidget *w)
{
    m_layout->addWidget(w);
}

void WardQueryToolBar::addStretch()
{
    m_layout->addStretch();
}

// ---- Money texts ------------------------------------------------------------

qint64 ScaledValue(const QVariant &value)
{
    // Invalid, null and blank values count as 0.
    if (!value.isValid() || value.isNull())
        return 0;
    // The text of the value, so that a decimal is taken as written.
    const QString t = gridText(value).trimmed();
    if (t.isEmpty())
        return 0;
    bool negative = t.startsWith(QLatin1Char('-'));
    const QString digits = negative ? t.mid(1) : t;
    const int dot = digits.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? digits : digits.left(dot);
    QString frac = dot < 0 ? QString() : digits.mid(dot + 1);
    bool ok = true;
    qint64 w = whole.isEmpty() ? 0 : whole.toLongLong(&ok);
    // A whole part that is not a plain number, or a fraction with a non-digit, falls back to
    // rounding the double.
    if (!ok)
        return qRound64(value.toDouble() * 10000.0);
    // Round at the fifth place, half away from zero.
    qint64 f = 0;
    int roundUp = 0;
    // Only four fraction digits are kept, and a fifth digit of 5 or more adds one. Digits after
    // the fifth are ignored. For example, "-12.34567" gives 120000 + 3456 + 1 = 123457, negated.
    for (int i = 0; i < frac.size(); ++i) {
        if (!frac.at(i).isDigit())
            return qRound64(value.toDouble() * 10000.0);
        if (i < 4)
            f = f * 10 + frac.at(i).digitValue();
        else if (i == 4)
            roundUp = frac.at(i).digitValue() >= 5 ? 1 : 0;
    }
    // A short fraction is padded: "2.5" gives f = 5000, so 25000.
    for (int i = frac.size(); i < 4; ++i)
        f *= 10;
    const qint64 s = w * 10000 + f + roundUp;
    return negative ? -s : s;
}

QString ScaledText(qint64 scaled)
{
    const bool negative = scaled < 0;
    const quint64 a = negative ? quint64(-scaled) : quint64(scaled);
    // The fraction is padded to four digits and then its trailing zeros are cut. For example,
    // 125000 gives "12" and "5000", which becomes "12.5", and -30000 gives "-3".
    QString text = QString::number(a / 10000);
    quint64 frac = a % 10000;
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        text += QLatin1Char('.') + f;
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString AmountText(const QVariant &value) { return ScaledText(ScaledValue(value)); }

QColor AlarmColour() { return QColor(0xE2, 0x69, 0x27); }

namespace {

class EnterMovesOn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            // Enter is always swallowed, and a widget passes focus to the next one in the focus
            // chain.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (auto *w = qobject_cast<QWidget *>(watched))
                    w->nextInFocusChain()->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Each layout column holds a label and an edit, so column 2 uses grid columns 4 and 5. The filter
// is owned by the edit. Only read-only edits get it, so the search edits keep Enter for their
// search keys.
QLineEdit *AddHeaderEdit(QWidget *form, QGridLayout *layout, int row, int column, const char *objectName,
                         const QString &label, bool readOnly)
{
    auto *edit = new QLineEdit(form);
    edit->setObjectName(QLatin1String(objectName));
    edit->setReadOnly(readOnly);
    if (readOnly)
        edit->installEventFilter(new EnterMovesOn(edit));
    auto *l = new QLabel(label, form);
    l->setBuddy(edit);
    layout->addWidget(l, row, column * 2);
    layout->addWidget(edit, row, column * 2 + 1);
    return edit;
}

QList<FeeHeaderBox> FeeQueryHeader::InWardBoxes()
{
    // `EditCYRQ` is not among these boxes, so it stays null.
    return {{"EditCH", QStringLiteral("床号:"), 0, 0},       {"EditZYH", QStringLiteral("住院号:"), 0, 1},
            {"EditXM", QStringLiteral("姓名:"), 0, 2},       {"EditXB", QStringLiteral("性别:"), 0, 3},
            {"EditCSRQ", QStringLiteral("出生日期:"), 0, 4}, {"EditXE", QStringLiteral("停用金额:"), 1, 0},
            {"EditSJYE", QStringLiteral("实际余额:"), 1, 1}, {"EditYKYE", QStringLiteral("预扣余额:"), 1, 2},
            {"EditRYRQ", QStringLiteral("入院日期:"), 1, 3}};
}

void FeeQueryHeader::buildHeader(QWidget *form, QGridLayout *layout, const QList<FeeHeaderBox> &boxes)
{
    // Links each known objectName to its member. A box with any other name is still built but
    // fills no member.
    const QList<QPair<const char *, QLineEdit **>> members = {
        {"EditCH", &EditCH},     {"EditZYH", &EditZYH},   {"EditXM", &EditXM},     {"EditXB", &EditXB},
        {"EditCSRQ", &EditCSRQ}, {"EditXE", &EditXE},     {"EditSJYE", &EditSJYE}, {"EditYKYE", &EditYKYE},
        {"EditRYRQ", &EditRYRQ}, {"EditCYRQ", &EditCYRQ}};
    for (const FeeHeaderBox &box : boxes) {
        const QLatin1String name(box.objectName);
        // Only the bed and admission number are typed in: they find the patient.
        const bool search = name == QLatin1String("EditCH") || name == QLatin1String("EditZYH");
        QLineEdit *edit = AddHeaderEdit(form, layout, box.row, box.column, box.objectName, box.caption, !search);
        for (const auto &member : members)
            if (name == QLatin1String(member.first))
                *member.second = edit;
    }
}

void FeeQueryHeader::showPatient(const db::Query &row)
{
    // The ids are kept as short amount texts, which is what `CurrentZYID00` returns.
    m_brid = AmountText(row.value(QStringLiteral("BRID00")));
    m_zyid = AmountText(row.value(QStringLiteral("ZYID00")));
    m_zyh = row.text(QStringLiteral("ZYH000")).trimmed();
    m_bed = row.text(QStringLiteral("RYCWH0")).trimmed();
    const auto text = [&row](const char *field) { return row.value(QLatin1String(field)).toString().trimmed(); };
    const auto amount = [&row](const char *field) { return AmountText(row.value(QLatin1String(field))); };
    // `EditXM`, `EditXB`, `EditXE`, `EditSJYE`, `EditYKYE` and `EditRYRQ` are used without a
    // check, so the screen must have built them. Birth and discharge dates are optional.
    EditXM->setText(text("XM0000"));
    EditXB->setText(text("XB0000"));
    if (EditCSRQ)
        EditCSRQ->setText(text("CSRQ00"));
    EditXE->setText(amount("TYJE00"));
    EditSJYE->setText(amount("ZYE000"));
    EditYKYE->setText(amount("YKZYE0"));
    EditRYRQ->setText(text("RYRQ00"));
    if (EditCYRQ)
        EditCYRQ->setText(text("CYRQ00"));
}

void FeeQueryHeader::installSearchKeys(std::function<void(int mode, const QString &text)> search)
{
    // The bed search is set up only when the bed box exists. The text is read when Enter is
    // pressed.
    if (EditCH)
        InstallSearchKeys(EditCH, [this, search] { search(0, EditCH->text().trimmed()); });
    InstallSearchKeys(EditZYH, [this, search] { search(1, EditZYH->text().trimmed()); });
}

std::pair<int, QString> FeeQueryHeader::typedSearch() const
{
    // A bed typed (after trimming) takes priority over the admission number.
    if (EditCH && !EditCH->text().trimmed().isEmpty())
        return {0, EditCH->text().trimmed()};
    return {1, EditZYH->text().trimmed()};
}

void FeeQueryHeader::showNoPatient()
{
    m_brid = m_zyid = QStringLiteral("-1");
    m_zyh.clear();
    m_bed.clear();
    // Boxes never built are skipped, and the search edits keep their text.
    for (QLineEdit *e : {EditXM, EditXB, EditCSRQ, EditXE, EditSJYE, EditYKYE, EditRYRQ, EditCYRQ})
        if (e)
            e->clear();
}

} // namespace ward
