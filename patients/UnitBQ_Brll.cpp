/*
 * Shows the ward's beds as items of one model, which an icon/list view shows and a details tree,
 * made on first use, shares. A status line describes the selected patient. RefreshBrowser reads
 * the day's figures for the main window's status panel and then the bed list. It runs on show, on
 * activation after more than a second, from a two-minute timer, after a bed change and from the
 * context menu. Selecting an item writes bed, admission number and stay id into the ward globals.
 * Dropping a patient onto another bed runs SP_BQ_BRHC00, and the context menu, rebuilt on each
 * request, switches views and forwards main-window actions.
 */
#include "patients/UnitBQ_Brll.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QActionGroup>
#include <QDateTime>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kBrllCaption = QStringLiteral("在院病人浏览");
// 120000 ms: two minutes between timed refreshes. Every RefreshBrowser restarts the count.
const int kRefreshMs = 120000;

// Column of the bed list (0-19) in the view's model (0 is the caption).
int viewColumn(int listColumn) { return listColumn + 1; }

// The items' drag data carries, besides the model's own, a mark of the
// browser it comes from (this process and this model), so that a drop
// knows its own items also where the platform names no drag source.
const QString kBedItemFormat = QStringLiteral("application/x-ward-bed-browser");

// One bed's values as its items hold them: texts trimmed (the diagnosis
// as stored, since the caption cuts it), amounts in their plain form.
std::vector<QString> shownValues(const std::vector<QVariant> &values)
{
    // Columns 10, 11 and 19 are formatted as amounts only when they have text, so an empty amount
    // stays empty. Column 4 keeps its spaces, and every other column is trimmed.
    std::vector<QString> row(values.size());
    for (size_t c = 0; c < values.size(); ++c) {
        const QVariant &v = values[c];
        const QString t = v.toString();
        if ((c == 10 || c == 11 || c == 19) && !t.isEmpty())
            row[c] = PlainAmount(v.toDouble());
        else
            row[c] = c == 4 ? t : t.trimmed();
    }
    return row;
}

// mimeTypes lists the extra format next to the model's own. mimeData adds the mark that the drop
// filter compares.
class BedItemModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QStringList mimeTypes() const override { return QStandardItemModel::mimeTypes() << kBedItemFormat; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        QMimeData *data = QStandardItemModel::mimeData(indexes);
        // The base class can return no data, for example for an empty index list; then there is
        // nothing to mark.
        if (data)
            data->setData(kBedItemFormat, mark());
        return data;
    }
    QByteArray mark() const
    {
        // The process id and the model's address, for example "4120:5581a0". This tells apart two
        // browsers in one process and two processes with models at the same address.
        return QByteArray::number(QCoreApplication::applicationPid()) + ':'
               + QByteArray::number(quintptr(this), 16);
    }
};

// Drops on the icon view go to the browser, never to the model: the view
// itself moves nothing.
class DropFilter : public QObject {
public:
    // Parented to the view, the filter is destroyed with it. It is installed on the viewport,
    // where drag events arrive.
    DropFilter(QListView *view, TfrmBQ_Brll *browser) : QObject(view), m_view(view), m_browser(browser) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        // Every drag is allowed over the view so that the cursor shows a drop. Foreign drags are
        // refused only at the drop itself.
        case QEvent::DragEnter:
        case QEvent::DragMove:
            static_cast<QDropEvent *>(event)->acceptProposedAction();
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const auto *items = static_cast<const BedItemModel *>(m_view->model());
            // A drop is ours when the platform names this view as its source, or when the data
            // carries this model's mark.
            const bool ours = drop->source() == m_view
                              || (drop->mimeData() && drop->mimeData()->data(kBedItemFormat) == items->mark());
            if (!ours) {
                // Ignoring the drop and still returning true keeps the view's own drop handling,
                // which would insert into the model, from ever running.
                drop->ignore();
                return true;
            }
            const QModelIndex at = m_view->indexAt(drop->position().toPoint());
            // The drop reports IgnoreAction, so the dragging view never sees a finished move. With
            // MoveAction as the default it would otherwise remove the dragged rows.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            // A drop on empty space gives -1, which ItemDropped treats as no target.
            const int row = at.isValid() ? at.row() : -1;
            // After the drag has ended, so that no question runs inside it.
            QTimer::singleShot(0, m_browser, [b = m_browser, row] { b->ItemDropped(row); });
            return true;
        }
        default:
            return false;
        }
    }

private:
    QListView *m_view;
    TfrmBQ_Brll *m_browser;
};

} // namespace

// The list order is the order of these entries in the context menu.
const QStringList &TfrmBQ_Brll::MenuActions()
{
    static const QStringList actions{QStringLiteral("BQ_Z_YZWH"),   QStringLiteral("BQ_Z_YZTQ"),
                                     QStringLiteral("BQ_Z_ZXYZ"),   QStringLiteral("BQ_C_HCBCCL"),
                                     QStringLiteral("BQ_J_JZFYGZ"), QStringLiteral("BQ_L_SZBR"),
                                     QStringLiteral("BQ_L_BRZQ"),   QStringLiteral("BQ_L_BRCYDJ"),
                                     QStringLiteral("BQ_Q_BRGMJL")};
    return actions;
}

QIcon TfrmBQ_Brll::BedIcon(int picture, int size)
{
    // Our own pictures: a bed, empty (0), with a patient (13), or with a
    // patient and the coloured, numbered mark of his nursing level (1-12).
    QPixmap pm(size, size);
    // A transparent background, so only the drawn bed shows on any background.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(QColor(70, 70, 70), qMax<qreal>(1, s / 24)));
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(s * 0.08, s * 0.50, s * 0.84, s * 0.22)); // mattress
    p.drawLine(QPointF(s * 0.08, s * 0.30), QPointF(s * 0.08, s * 0.90)); // head board
    p.drawLine(QPointF(s * 0.92, s * 0.50), QPointF(s * 0.92, s * 0.90));
    // Every nonzero picture draws the patient, values outside 1-12 included. Only 1-12 also get a
    // mark.
    if (picture != 0) {
        p.setBrush(QColor(250, 215, 170));
        p.drawEllipse(QRectF(s * 0.14, s * 0.34, s * 0.18, s * 0.18)); // head
        p.setBrush(QColor(120, 160, 210));
        p.drawRoundedRect(QRectF(s * 0.32, s * 0.40, s * 0.56, s * 0.14), s / 16, s / 16); // blanket
    }
    if (picture >= 1 && picture <= 12) {
        static const QColor marks[12] = {Qt::red,     QColor(255, 140, 0), QColor(0, 150, 0), Qt::blue,
                                         Qt::magenta, Qt::darkCyan,        Qt::darkYellow,    Qt::darkRed,
                                         Qt::darkGreen, Qt::darkBlue,      Qt::darkMagenta,   Qt::gray};
        const QRectF mark(s * 0.56, s * 0.02, s * 0.40, s * 0.34);
        p.setPen(Qt::NoPen);
        // Picture n takes mark colour n-1; picture 3, for example, takes the third colour.
        p.setBrush(marks[picture - 1]);
        p.drawEllipse(mark);
        // The number is drawn only at 24 pixels or more, so 16-pixel icons show the colour alone.
        if (size >= 24) {
            QFont f = p.font();
            f.setPixelSize(int(s * 0.24));
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(mark, Qt::AlignCenter, QString::number(picture));
        }
    }
    return QIcon(pm);
}

TfrmBQ_Brll::TfrmBQ_Brll(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_BRLL"));
    setWindowTitle(kBrllCaption);
    // The form owns the model, and both views show it.
    m_model = new BedItemModel(this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Views = new QStackedWidget(this);
    LvBr = new QListView(Views);
    LvBr->setObjectName(QStringLiteral("LvBr"));
    LvBr->setModel(m_model);
    LvBr->setSelectionMode(QAbstractItemView::SingleSelection);
    LvBr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LvBr->setWrapping(true);
    LvBr->setResizeMode(QListView::Adjust);
    LvBr->setDefaultDropAction(Qt::MoveAction);
    // The filter goes on the viewport because drag and drop events are delivered there, not to the
    // view.
    LvBr->viewport()->installEventFilter(new DropFilter(LvBr, this));
    Views->addWidget(LvBr);
    root->addWidget(Views, 1);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    LblInfo = new QLabel(QStringLiteral("病人信息"), status);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblPatient = new QLabel(status);
    LblPatient->setObjectName(QStringLiteral("LblPatient"));
    status->addWidget(LblInfo);
    status->addWidget(LblPatient, 1);
    root->addWidget(status);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kRefreshMs);
    // A timeout while the form is hidden reads nothing. The timer keeps running until it is
    // stopped on deactivation.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (isVisible())
            RefreshBrowser();
    });
    // The details view takes over this selection model, so this one connection also covers
    // selections made there.
    connect(LvBr->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
    // Each view gets the context menu and double click; detailsView does the same for the tree.
    hookView(LvBr);
    SetViewStyle(ViewStyle::LargeIcons);
}

void TfrmBQ_Brll::hookView(QAbstractItemView *v)
{
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v, &QWidget::customContextMenuRequested, this,
            [this, v](const QPoint &at) { BuildPopupMenu()->popup(v->viewport()->mapToGlobal(at)); });
    connect(v, &QAbstractItemView::doubleClicked, this, [this] { ItemDoubleClicked(); });
}

// The details view is made when it is first chosen: the browser opens on
// its icons, and most nurses never leave them.
QTreeView *TfrmBQ_Brll::detailsView()
{
    if (TvBr)
        return TvBr;
    TvBr = new QTreeView(Views);
    TvBr->setObjectName(QStringLiteral("TvBr"));
    TvBr->setModel(m_model);
    // One selection model for both views keeps their selection the same, and SelectedRow, which
    // reads only LvBr's selection, stays right in the details view.
    TvBr->setSelectionModel(LvBr->selectionModel());
    TvBr->setRootIsDecorated(false);
    TvBr->setItemsExpandable(false);
    TvBr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TvBr->setSelectionBehavior(QAbstractItemView::SelectRows);
    TvBr->setIconSize(QSize(16, 16));
    Views->addWidget(TvBr);
    hookView(TvBr);
    showDetailsColumns();
    return TvBr;
}

// The first thirteen columns of the bed list at their design width; the
// rest are read for the program's use only.
void TfrmBQ_Brll::showDetailsColumns()
{
    // There are no columns before the first read and after a failed or empty one. The call after
    // each refresh applies the widths later.
    if (!TvBr || m_model->columnCount() == 0)
        return;
    const int width = DesignColumnWidth(*TvBr, 80);
    // Model columns 0-12, that is the caption and bed-list columns 0-11, are shown; model columns
    // 13-20 are hidden.
    for (int c = 0; c < 21; ++c) {
        TvBr->setColumnHidden(c, c >= 13);
        if (c < 13)
            TvBr->setColumnWidth(c, width);
    }
}

TfrmBQ_Brll::~TfrmBQ_Brll() = default;

void TfrmBQ_Brll::SetViewStyle(ViewStyle style)
{
    // The style is remembered for the check marks of the 查看 menu.
    m_style = style;
    switch (style) {
    case ViewStyle::LargeIcons:
        LvBr->setViewMode(QListView::IconMode);
        LvBr->setIconSize(QSize(48, 48));
        LvBr->setFlow(QListView::LeftToRight);
        // The grid cell is sixteen digit widths wide and holds the 48-pixel icon plus three lines
        // of text.
        LvBr->setGridSize(QSize(LvBr->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16, 48 + 3 * LvBr->fontMetrics().height()));
        LvBr->setWordWrap(true);
        Views->setCurrentWidget(LvBr);
        break;
    case ViewStyle::SmallIcons:
        LvBr->setViewMode(QListView::IconMode);
        LvBr->setIconSize(QSize(16, 16));
        // An empty size turns the fixed grid of the large icons off again.
        LvBr->setGridSize(QSize());
        LvBr->setFlow(QListView::LeftToRight);
        Views->setCurrentWidget(LvBr);
        break;
    case ViewStyle::List:
        LvBr->setViewMode(QListView::ListMode);
        LvBr->setIconSize(QSize(16, 16));
        LvBr->setGridSize(QSize());
        LvBr->setFlow(QListView::TopToBottom);
        Views->setCurrentWidget(LvBr);
        break;
    case ViewStyle::Details:
        // The details style only switches the page. LvBr keeps its last icon settings for when it
        // is shown again.
        Views->setCurrentWidget(detailsView());
        break;
    }
    // The items stay where the list puts them. The list view turns drag and
    // drop off whenever its mode or movement is set, so they are turned on
    // again after that: a patient is dragged onto another bed.
    LvBr->setMovement(QListView::Static);
    LvBr->setDragEnabled(true);
    LvBr->setAcceptDrops(true);
    LvBr->viewport()->setAcceptDrops(true);
    LvBr->setDragDropMode(QAbstractItemView::DragDrop);
}

void TfrmBQ_Brll::FormShow()
{
    // The base class runs its own show handling first, then the first read of the ward.
    TfrmQueryModel::FormShow();
    RefreshBrowser();
}

void TfrmBQ_Brll::FormActivate()
{
    TfrmQueryModel::FormActivate();
    // Coming back to the browser refreshes it at once. The opening reads it
    // once, in its show, whether the first activation comes before the show
    // or just after it.
    if (m_lastRefresh.isValid() && m_lastRefresh.elapsed() > 1000)
        RefreshBrowser();
    else
        Timer1->start();
}

void TfrmBQ_Brll::FormDeactivate()
{
    TfrmQueryModel::FormDeactivate();
    // Only the active browser polls the database; activation starts the timer again.
    Timer1->stop();
}

void TfrmBQ_Brll::RefreshBrowser()
{
    // The timestamp and the timer restart even when a read failed, so a failure is retried by the
    // timer, not at once.
    refreshFigures();
    refreshItems();
    m_lastRefresh.start();
    Timer1->start();
}

void TfrmBQ_Brll::refreshFigures()
{
    // Cleared first, so slots missing from the result stay zero. After an error the status panel
    // keeps its old text.
    m_figures = {};
    try {
        db::Query q(frmDB()->DBHis(), BrowserDayFiguresSql());
        const QVariantMap binds =
            BrowserDayFigureBinds(CurrentWardNumber(), serverNowFromOffset().date());
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next()) {
            const int k = q.value(0).toInt();
            // Only keys 1-6 are kept; key 1 fills slot 0 and key 6 fills slot 5.
            if (k >= 1 && k <= 6)
                m_figures[size_t(k - 1)] = q.value(1).toLongLong();
        }
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kBrllCaption, e.text());
        return;
    }
    if (TfrmMain *main = frmMain())
        if (QLabel *hint = main->SBarPanel(3))
            hint->setText(DayFiguresText(m_figures));
}

void TfrmBQ_Brll::refreshItems()
{
    // Rebuilding the items leaves none selected; the ward context keeps the
    // patient last picked, so that a screen opened next still finds him.
    const QSignalBlocker block(LvBr->selectionModel());
    LblPatient->clear();
    std::vector<std::vector<QVariant>> rows;
    try {
        db::Query q(frmDB()->DBHis(), BrowserBedListSql());
        const QVariantMap binds = BrowserBedListBinds(CurrentWardNumber());
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next()) {
            // Exactly twenty values per bed, the bed-list columns 0-19.
            std::vector<QVariant> row(20);
            for (int c = 0; c < 20; ++c)
                row[size_t(c)] = q.value(c);
            rows.push_back(std::move(row));
        }
    } catch (const db::DbError &e) {
        // m_rows is cleared together with the model, so the next successful read builds the items
        // afresh.
        m_model->clear();
        m_rows.clear();
        DBErrorResult = HandleDBError(kBrllCaption, e.text());
        return;
    }
    if (rows.empty()) {
        m_model->clear();
        m_rows.clear();
        return;
    }
    // The icons are static and shared by every browser, built once. Each holds a 48- and a
    // 16-pixel form, so every icon size uses a drawn picture. BedPicture's result indexes this
    // array and must lie in 0-13.
    static QIcon icons[14];
    if (icons[0].isNull()) {
        for (int i = 0; i < 14; ++i) {
            icons[i] = BedIcon(i, 48);
            icons[i].addPixmap(BedIcon(i, 16).pixmap(16, 16));
        }
    }
    // Beds are matched by position. Any change in the number of beds, or a model without its 21
    // columns, takes the full rebuild below.
    if (m_model->columnCount() == 21 && m_model->rowCount() == int(rows.size())
        && m_rows.size() == rows.size()) {
        // The same beds as before (the timer's refresh, as a rule): each
        // item takes only what changed, so that an unchanged ward costs
        // its reads and no new items. Nothing stays selected, as when the
        // items are made again.
        LvBr->selectionModel()->clear();
        for (int r = 0; r < int(rows.size()); ++r) {
            // A bed whose values are all as read last time is passed over:
            // most beds are unchanged between two refreshes.
            if (rows[size_t(r)] == m_rows[size_t(r)])
                continue;
            const std::vector<QString> row = shownValues(rows[size_t(r)]);
            QStandardItem *caption = m_model->item(r, 0);
            const QString text = BedItemCaption(row[0], row[1], row[2], row[18], row[4]);
            if (caption->text() != text)
                caption->setText(text);
            const int picture = BedPicture(row[16].toInt());
            // The caption's UserRole holds the picture number, so the icon is set again only when
            // the picture changed.
            if (caption->data(Qt::UserRole).toInt() != picture) {
                caption->setIcon(icons[picture]);
                caption->setData(picture, Qt::UserRole);
            }
            for (int c = 0; c < 20; ++c) {
                QStandardItem *cell = m_model->item(r, viewColumn(c));
                // UserRole holds the value before display trimming. Comparing it, not the text,
                // keeps column 4 from seeming changed each time.
                if (cell->data(Qt::UserRole).toString() == row[size_t(c)])
                    continue;
                cell->setText(c == 4 ? row[size_t(c)].trimmed() : row[size_t(c)]);
                cell->setData(row[size_t(c)], Qt::UserRole);
            }
        }
        LvBr->viewport()->update();
        if (TvBr)
            TvBr->viewport()->update();
    } else {
        // Each row is made whole before it joins the model, so that the
        // views hear of a row once instead of once per cell.
        m_model->clear();
        QStringList headers{QStringLiteral("病人")};
        for (const char *title : BrowserColumnTitles())
            headers << QString::fromUtf8(title);
        // Twenty-one columns: the caption plus the twenty bed-list columns.
        m_model->setColumnCount(21);
        m_model->setHorizontalHeaderLabels(headers);
        for (const std::vector<QVariant> &values : rows) {
            const std::vector<QString> row = shownValues(values);
            QList<QStandardItem *> items(21);
            auto *caption = new QStandardItem(BedItemCaption(row[0], row[1], row[2], row[18], row[4]));
            const int picture = BedPicture(row[16].toInt());
            caption->setIcon(icons[picture]);
            caption->setData(picture, Qt::UserRole);
            caption->setDragEnabled(true);
            caption->setDropEnabled(true);
            items[0] = caption;
            for (int c = 0; c < 20; ++c) {
                auto *cell = new QStandardItem(c == 4 ? row[size_t(c)].trimmed() : row[size_t(c)]);
                cell->setData(row[size_t(c)], Qt::UserRole);
                items[viewColumn(c)] = cell;
            }
            // The whole row is added in one call, as the comment above explains.
            m_model->appendRow(items);
        }
    }
    // The raw values are kept for the next refresh's comparison.
    m_rows = std::move(rows);
    // clear() drops hidden columns and widths, so they are set again after every load.
    showDetailsColumns();
}

int TfrmBQ_Brll::ItemCount() const { return m_model->rowCount(); }

QString TfrmBQ_Brll::Caption(int row) const
{
    // An out-of-range row gives an empty caption; Picture gives -1 and Value gives an empty text
    // in the same case.
    const QStandardItem *i = row >= 0 && row < m_model->rowCount() ? m_model->item(row, 0) : nullptr;
    return i ? i->text() : QString();
}

QString TfrmBQ_Brll::Value(int row, int column) const
{
    // The column is a bed-list column 0-19, and the text is the displayed one, so column 4 comes
    // back trimmed.
    const QStandardItem *i =
        row >= 0 && row < m_model->rowCount() && column >= 0 && column < 20 ? m_model->item(row, viewColumn(column)) : nullptr;
    return i ? i->text() : QString();
}

int TfrmBQ_Brll::Picture(int row) const
{
    const QStandardItem *i = row >= 0 && row < m_model->rowCount() ? m_model->item(row, 0) : nullptr;
    return i ? i->data(Qt::UserRole).toInt() : -1;
}

int TfrmBQ_Brll::SelectedRow() const
{
    // With whole rows selected every index has the same row, so the first index decides. No
    // selection gives -1.
    const QModelIndexList selected = LvBr->selectionModel()->selectedIndexes();
    for (const QModelIndex &i : selected)
        return i.row();
    return -1;
}

void TfrmBQ_Brll::SelectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        LvBr->selectionModel()->clearSelection();
        return;
    }
    // Selects the whole row and makes it current, and SelectionChanged updates the globals. An
    // out-of-range row clears the selection instead.
    LvBr->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TfrmBQ_Brll::SelectionChanged()
{
    const int r = SelectedRow();
    if (r < 0) {
        CurrentPatientBed.clear();
        CurrentPatientZYH.clear();
        // With nothing selected the stay id becomes "0", not empty.
        CurrentPatientZYID = QStringLiteral("0");
        LblPatient->clear();
        return;
    }
    CurrentPatientBed = Value(r, 0);
    CurrentPatientZYH = Value(r, 1);
    bool number = false;
    // Bed-list column 13 holds the stay id. Text that is not a number, an empty cell for example,
    // gives stay id 0, and the bed is shown as 空床.
    const double stay = Value(r, 13).toDouble(&number);
    CurrentPatientZYID = QString::number(number ? qint64(stay) : 0);
    if (!number || stay == 0) {
        LblPatient->setText(QStringLiteral("空床"));
        return;
    }
    BrowserPatient p;
    p.name = Value(r, 2);
    p.sex = Value(r, 3);
    p.age = Value(r, 8);
    p.admissionNumber = Value(r, 1);
    p.feeClass = Value(r, 6);
    p.admissionDate = Value(r, 9);
    p.attending = Value(r, 5);
    p.available = Value(r, 10).toDouble();
    // The insurance name is looked up only with an admission number. After a database error the
    // patient line is still shown, without the insurance.
    if (!p.admissionNumber.isEmpty()) {
        try {
            p.insurance = db::selectValue(frmDB()->DBHis(),
                                          QStringLiteral("SELECT y.YBMC00 FROM ZY_BRXXB0 b "
                                                         "JOIN BM_BRXXB0 m ON m.BRID00 = b.BRID00 "
                                                         "JOIN IC_YBBRLB y ON y.YBLB00 = m.YBLB00 "
                                                         "WHERE b.ZYH000 = :n ORDER BY b.ZYID00 DESC"),
                                          {{QStringLiteral("n"), p.admissionNumber}})
                              .toString()
                              .trimmed();
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(kBrllCaption, e.text());
        }
    }
    LblPatient->setText(BrowserPatientText(p));
}

void TfrmBQ_Brll::ItemDoubleClicked()
{
    // Without the BQ_Z_YZWH right a double click does nothing; this holds for empty beds too.
    if (!HoldsRight(QStringLiteral("BQ_Z_YZWH")))
        return;
    OpenScreen(QStringLiteral("frmBQ_YZLL"), QStringLiteral("BQ_Z_YZWH"));
}

void TfrmBQ_Brll::ItemDropped(int targetRow)
{
    // The patient moved is the selected item; an empty target or a refusal from DropMovesPatient
    // ends the drop quietly.
    const int source = SelectedRow();
    const bool haveTarget = targetRow >= 0 && targetRow < m_model->rowCount();
    if (!DropMovesPatient(source >= 0, haveTarget, Caption(source), Caption(targetRow)))
        return;
    // The right, then the question; either refusal leaves the beds unchanged.
    if (!CommandAllowed(QStringLiteral("BQ_C_HCBCCL")))
        return;
    if (!AskYesNo(QStringLiteral("您确定要为病人换床？"), QStringLiteral("换床确认")))
        return;
    db::Connection &c = frmDB()->DBHis();
    try {
        // A doctor stays 0 when the stay has no row or the column is null; the third doctor is
        // SXYS00 or, when that is null, ZYYS00.
        qint64 doctors[3] = {0, 0, 0};
        db::Query q(c, QStringLiteral("SELECT ZZYS00, ZRYS00, COALESCE(SXYS00, ZYYS00) FROM ZY_BRXXB0 WHERE ZYID00 = :z"));
        q.bind(QStringLiteral("z"), Value(source, 13).toLongLong()).exec();
        if (q.next())
            for (int i = 0; i < 3; ++i)
                doctors[i] = q.value(i).isNull() ? 0 : q.value(i).toLongLong();
        // The query is finished before the procedure runs on the same connection.
        q.finish();
        db::StoredProc p(c, QStringLiteral("SP_BQ_BRHC00"));
        // Both beds are given by their bed number, bed-list column 0 of the dragged item and of
        // the target.
        p.setParam(QStringLiteral("PCH0000"), Value(source, 0));
        p.setParam(QStringLiteral("PBHCH00"), Value(targetRow, 0));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PZZYS00"), doctors[0]);
        p.setParam(QStringLiteral("PZRYS00"), doctors[1]);
        p.setParam(QStringLiteral("PSXYS00"), doctors[2]);
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kBrllCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("病人换床成功"));
    // The refresh shows the patient on the new bed.
    RefreshBrowser();
}

void TfrmBQ_Brll::runAction(const QString &action)
{
    TfrmMain *main = frmMain();
    // The action runs only with a main window and when CommandAllowed accepts it.
    if (!main || !CommandAllowed(action))
        return;
    // The main window's action with this name is executed.
    main->ActionExecute(main->ActionListMenu->action(action));
}

QMenu *TfrmBQ_Brll::BuildPopupMenu()
{
    // The old menu is deleted later, not at once, because it can still be on screen or inside its
    // own event.
    if (PopupMenu)
        PopupMenu->deleteLater();
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu *view = PopupMenu->addMenu(QStringLiteral("查看"));
    auto *group = new QActionGroup(view);
    const std::pair<const char *, ViewStyle> styles[] = {{"大图标", ViewStyle::LargeIcons},
                                                         {"小图标", ViewStyle::SmallIcons},
                                                         {"详细信息", ViewStyle::Details},
                                                         {"列表形式", ViewStyle::List}};
    for (const auto &[text, style] : styles) {
        QAction *a = view->addAction(QString::fromUtf8(text));
        a->setCheckable(true);
        a->setChecked(style == m_style);
        group->addAction(a);
        // The loop's binding is copied into the lambda under a name, since a C++17 lambda cannot
        // capture a structured binding.
        connect(a, &QAction::triggered, this, [this, style = style] { SetViewStyle(style); });
    }
    PopupMenu->addSeparator();
    TfrmMain *main = frmMain();
    for (const QString &name : MenuActions()) {
        // Without a main window or a matching action, the entry shows the action name and is
        // disabled; otherwise it copies the action's text and enabled state.
        QAction *source = main ? main->ActionListMenu->action(name) : nullptr;
        QAction *a = PopupMenu->addAction(source ? source->text() : name);
        a->setObjectName(name);
        a->setEnabled(source && source->isEnabled());
        connect(a, &QAction::triggered, this, [this, name] { runAction(name); });
    }
    PopupMenu->addSeparator();
    QAction *refresh = PopupMenu->addAction(QStringLiteral("刷新(&R)"));
    refresh->setObjectName(QStringLiteral("N_Refresh"));
    connect(refresh, &QAction::triggered, this, [this] { RefreshBrowser(); });
    return PopupMenu;
}

} // namespace ward
