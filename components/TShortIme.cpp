/*
 * Shows a popup frame where the user types a prefix, finds matching rows of a dictionary table
 * through SQL, and hands the chosen row back in Results. ShowShortIme picks the item whose table
 * name matches and places the frame near the sender's cell. buildCondition then turns the match
 * fields into a LIKE condition, and runQuery appends that condition to the item's SQL, binds the
 * typed text and loads the grid model. eventFilter routes keys from the input box: arrows move the
 * grid row, F4 cycles the match field, and Enter or Escape call leaveControl, which takes the row,
 * emits exited, gives focus back to the sender and resets the frame. The flags m_active,
 * m_queryOpen, m_silent, m_leaving and m_dragging decide which handlers act and block re-entry
 * while the code itself changes text, focus or position.
 */
#include "components/TShortIme.h"

#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TQueryOption.h"
#include "components/TQueryTableModel.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace ward {

namespace {

// Accepts a bare identifier or one qualified by a single dot, where a letter or underscore comes
// first and letters, digits, _, $ and # may follow. For example, "T.NAME" passes, while "NAME
// DESC" and "A.B.C" fail. Field names are spliced into SQL text, so buildCondition rejects
// anything else.
bool isPlainField(const QString &f)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    return re.match(f).hasMatch();
}

// Builds a case-insensitive LIKE test on the field, cast to VARCHAR(200) and lowered. For example,
// ("NAME", "SIME0") gives "LOWER(CAST(NAME AS VARCHAR(200))) LIKE :SIME0 ESCAPE '!'". Because '!'
// is the escape character, the bound pattern must escape wildcards with '!' for them to match
// literally.
QString likeExpr(const QString &field, const QString &param)
{
    return QStringLiteral("LOWER(CAST(%1 AS VARCHAR(200))) LIKE :%2 ESCAPE '!'").arg(field, param);
}

// Only a space, a backquote, ASCII letters and digits open the control. For any other key,
// ShowShortIme returns before touching any state.
bool opensOn(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('`') || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

// Builds the title bar (input box and record label), the grid, a one-pixel strip, a read-only memo
// and a status bar with the transfer, match and activation panels. The inputs start disabled and
// the frame starts hidden until ShowShortIme enables them.
TShortIme::TShortIme(QWidget *parent) : QFrame(parent), m_model(new TQueryTableModel(this))
{
    setObjectName(QStringLiteral("ShortIme"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    setToolTip(QStringLiteral("按Esc键选择取消、按回车键默认首记录..."));
    resize(265, 175);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // Only remembers the palette colour; the grid gets a colour of its own only through
    // setGridColor.
    m_gridColor = palette().color(QPalette::Button);

    m_titleBar = new QWidget(this);
    m_titleBar->setFixedHeight(25);
    m_input = new QLineEdit(m_titleBar);
    m_input->setObjectName(QStringLiteral("edtShortIme"));
    m_input->setFixedSize(100, 20);
    // The input box stays disabled outside a session. focusInEvent and nextMatchField use its
    // enabled state to tell whether a session is running.
    m_input->setEnabled(false);
    m_record = new QLabel(m_titleBar);
    m_record->setObjectName(QStringLiteral("pnlShortImeRecord"));
    m_record->setToolTip(QStringLiteral("当前选择的记录..."));
    m_record->setStyleSheet(QStringLiteral("QLabel { background: black; color: white; }"));
    auto *tl = new QHBoxLayout(m_titleBar);
    tl->setContentsMargins(1, 1, 1, 1);
    tl->setSpacing(2);
    tl->addWidget(m_input);
    tl->addWidget(m_record, 1);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdShortIme"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(17);
    m_grid->setEnabled(false);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking the grid opens the same match-field menu as the match panel.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { showMatchMenu(m_grid->viewport()->mapToGlobal(p)); });
    // A double click takes the current row and leaves, as Enter does, but emits no keyDown.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        takeRow();
        leaveControl();
    });

    m_strip = new QFrame(this);
    m_strip->setObjectName(QStringLiteral("pnlShortImeNumber"));
    m_strip->setFrameShape(QFrame::HLine);
    m_strip->setFixedHeight(1);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("memShortIme"));
    m_memo->setReadOnly(true);
    m_memo->setFixedHeight(m_richHeight);
    m_memo->hide();
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_memo, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu;
        // "Enlarge" lets the memo take the frame's height minus 46 px for the bars, but never less
        // than 30 px; a 175 px frame gives 129 px. The second action sets the height back to 50
        // px.
        menu.addAction(QStringLiteral("放大"), this, [this] { m_memo->setFixedHeight(std::max(30, height() - 46)); });
        menu.addAction(QStringLiteral("还原"), this, [this] { m_memo->setFixedHeight(50); });
        menu.exec(m_memo->mapToGlobal(p));
    });

    m_statusBar = new QWidget(this);
    m_statusBar->setFixedHeight(18);
    m_transfer = new QLabel(m_statusBar);
    m_transfer->setObjectName(QStringLiteral("pnlShortImeTransfer"));
    m_transfer->setFixedWidth(70);
    m_transfer->setToolTip(QStringLiteral("请单击选择回车时是否转移焦点..."));
    m_match = new QLabel(QStringLiteral("【匹配字段】"), m_statusBar);
    m_match->setObjectName(QStringLiteral("pnlShortImeMatch"));
    m_match->setFixedWidth(70);
    m_match->setToolTip(QStringLiteral("请单击(右键/F4键)选择匹配的字段..."));
    m_match->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_match, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { showMatchMenu(m_match->mapToGlobal(p)); });
    auto *activation = new QWidget(m_statusBar);
    activation->setObjectName(QStringLiteral("pnlShortImeActivation"));
    activation->setToolTip(QStringLiteral("请选择激活方式..."));
    auto *lblActive = new QLabel(QStringLiteral("激活："), activation);
    lblActive->setObjectName(QStringLiteral("lblShortImeActive"));
    lblActive->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    m_activation = activation;
    m_activeLabel = lblActive;
    m_rbAlways = new QRadioButton(QStringLiteral("实时"), activation);
    m_rbAlways->setObjectName(QStringLiteral("rbShortImeAlways"));
    m_rbSpace = new QRadioButton(QStringLiteral("空格"), activation);
    m_rbSpace->setObjectName(QStringLiteral("rbShortImeSpace"));
    m_rbAlways->setChecked(true);
    m_rbAlways->setEnabled(false);
    m_rbSpace->setEnabled(false);
    // The radio buttons take no focus, so typing always stays in the input box.
    for (QRadioButton *rb : {m_rbAlways, m_rbSpace})
        rb->setFocusPolicy(Qt::NoFocus);
    // Only the button turned on sets m_activeMode; the other button's toggled(false) is ignored.
    connect(m_rbAlways, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_activeMode = atAlways;
    });
    connect(m_rbSpace, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_activeMode = atSpace;
    });
    auto *al = new QHBoxLayout(activation);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(lblActive);
    al->addWidget(m_rbAlways);
    al->addWidget(m_rbSpace);
    auto *sl = new QHBoxLayout(m_statusBar);
    sl->setContentsMargins(1, 0, 1, 0);
    sl->setSpacing(2);
    sl->addWidget(m_transfer);
    sl->addWidget(m_match);
    sl->addWidget(activation, 1);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(1, 1, 1, 1);
    main->setSpacing(1);
    // arrangeBars reads layout(), so the main layout must exist before this call. The title bar
    // starts on top.
    arrangeBars(false);

    // eventFilter sees keys on the input, grid and memo, clicks on the transfer and match panels,
    // and drags on the title bar, record label and activation panel.
    for (QWidget *w : std::initializer_list<QWidget *>{m_input, m_grid, m_memo, m_transfer, m_match, m_record,
                                                       m_titleBar, m_activeLabel, m_activation})
        w->installEventFilter(this);
    setMouseTracking(true); // the resize cursor over the edges
    // Each edit requeries only in the always mode and during an active session. m_silent stops
    // code-made changes to the text from querying.
    connect(m_input, &QLineEdit::textChanged, this, [this] {
        if (!m_silent && m_active && m_activeMode == atAlways)
            runQuery();
    });
    // Keeps the record label and the memo in step with the grid's current row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateCurrentRecord(); });
    // Leaving the control by the mouse or by Tab takes the row as Enter does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Fires only when focus goes from the frame or a child to a widget outside it. m_leaving
        // stops this from firing again while leaveControl moves focus to the sender.
        if (m_active && !m_leaving && old && (old == this || isAncestorOf(old)) && now && now != this
            && !isAncestorOf(now))
            leaveControl();
    });
    // The frame stays hidden until ShowShortIme shows it.
    updateTransferPanel();
    hide();
}

db::Connection *TShortIme::connection() const
{
    // An explicitly set connection wins, then the form's DBHis. With neither, the result is null,
    // and setItemActive and runQuery do nothing.
    if (m_connection)
        return m_connection;
    return frmDB() ? &frmDB()->DBHis() : nullptr;
}

void TShortIme::arrangeBars(bool titleAtBottom)
{
    // Remembers the side so ShowShortIme can rebuild the layout with the ShowNumber and ShowBottom
    // values current then.
    m_titleAtBottom = titleAtBottom;
    auto *main = static_cast<QVBoxLayout *>(layout());
    // takeAt only detaches layout items; the widgets stay children of the frame. Emptying the
    // layout first lets the order below be rebuilt from scratch.
    while (main->count() > 0)
        main->takeAt(0);
    // The status bar keeps its place only with ShowBottom; without it it is
    // no longer laid out and sits just below the control.
    if (titleAtBottom && ShowBottom)
        main->addWidget(m_statusBar);
    if (!titleAtBottom)
        main->addWidget(m_titleBar);
    // The stretch of 1 gives all spare height to the grid.
    main->addWidget(m_grid, 1);
    main->addWidget(m_strip);
    main->addWidget(m_memo);
    if (titleAtBottom)
        main->addWidget(m_titleBar);
    else if (ShowBottom)
        main->addWidget(m_statusBar);
    // The strip's visibility follows ShowNumber each time the bars are arranged.
    m_strip->setVisible(ShowNumber);
    m_statusBar->show();
    if (!ShowBottom)
        m_statusBar->setGeometry(0, height(), width(), m_statusBar->height());
}

void TShortIme::arrangeTitle(bool inputLeft)
{
    // Returning early on an unchanged side avoids pulling the input out of the layout and putting
    // it back.
    if (inputLeft == m_inputLeft)
        return;
    m_inputLeft = inputLeft;
    auto *tl = static_cast<QHBoxLayout *>(m_titleBar->layout());
    tl->removeWidget(m_input);
    // Index 0 puts the input box left of the record label; index 1 puts it right.
    tl->insertWidget(inputLeft ? 0 : 1, m_input);
}

// When the control moves (not by the user's dragging), the bars follow the
// cell: the input box's bar next to it, the input box on the side of the
// control nearer the cell's left edge.
void TShortIme::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    // Without a sender there is no cell to follow. While the user drags or resizes, m_dragging
    // keeps the bars where they are.
    if (m_dragging || !m_sender)
        return;
    if (Align) {
        arrangeBars(false);
        arrangeTitle(true);
        return;
    }
    // (-900, -900) is where the code parks the frame to keep it out of sight. Comparing that
    // position with the cell would flip the bars for no reason.
    if (!m_showAlways && pos().y() != -900)
        arrangeBars(pos().y() < m_cellPoint.y());
    const int x = m_cellPoint.x();
    // The input goes left when the frame's left edge is at least as near the cell's x as its right
    // edge. With pos x 100, width 265 and cell x 150: |100-150| = 50 and |365-150| = 215, so it
    // goes left.
    arrangeTitle(std::abs(pos().x() - x) <= std::abs(pos().x() + width() - x));
}

void TShortIme::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Keeps the detached status bar at the frame's new width and bottom.
    if (!ShowBottom)
        m_statusBar->setGeometry(0, height(), width(), m_statusBar->height());
}

// Returns which edges a point grabs. Zones are 5 px on the top and left and 10 px on the right;
// the bottom corners use 5 px and the bottom edge alone uses 10 px. With W 265 and H 175: (260, 3)
// grabs top and right, (100, 168) the bottom, and (3, 168) only the left, because 168 is not above
// 170 and the left test comes first. An empty result means no resize.
Qt::Edges TShortIme::resizeEdges(const QPoint &p, const QSize &size)
{
    const int x = p.x(), y = p.y(), W = size.width(), H = size.height();
    if (x < 5 && y < 5)
        return Qt::TopEdge | Qt::LeftEdge;
    if (x > W - 10 && y < 5)
        return Qt::TopEdge | Qt::RightEdge;
    if (x > W - 10 && y > H - 5)
        return Qt::BottomEdge | Qt::RightEdge;
    if (x < 5 && y > H - 5)
        return Qt::BottomEdge | Qt::LeftEdge;
    if (x < 5)
        return Qt::LeftEdge;
    if (y < 5)
        return Qt::TopEdge;
    if (x > W - 10)
        return Qt::RightEdge;
    if (y > H - 10)
        return Qt::BottomEdge;
    return {};
}

namespace {

Qt::CursorShape edgeCursor(Qt::Edges e)
{
    // Corners on the main diagonal get the falling diagonal cursor and the other corners the
    // rising one. A single edge gets a horizontal or vertical cursor, and no edge gets the arrow.
    if (e == (Qt::TopEdge | Qt::LeftEdge) || e == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (e == (Qt::TopEdge | Qt::RightEdge) || e == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (e & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    if (e & (Qt::TopEdge | Qt::BottomEdge))
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

} // namespace

void TShortIme::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on an edge starts a resize. A non-empty m_resizing is what tells
    // mouseMoveEvent to resize rather than only set the cursor.
    m_resizing = event->button() == Qt::LeftButton ? resizeEdges(event->position().toPoint(), size()) : Qt::Edges();
    if (!m_resizing) {
        QFrame::mousePressEvent(event);
        return;
    }
    // Every move computes the new geometry from this start rectangle and the press point, not step
    // by step, so small moves never add up to drift.
    m_resizeStart = geometry();
    m_dragStart = event->globalPosition().toPoint();
    event->accept();
}

void TShortIme::mouseMoveEvent(QMouseEvent *event)
{
    // With mouse tracking on, hovering reaches this branch and only changes the cursor shape.
    if (!m_resizing || !(event->buttons() & Qt::LeftButton)) {
        setCursor(edgeCursor(resizeEdges(event->position().toPoint(), size())));
        QFrame::mouseMoveEvent(event);
        return;
    }
    const QPoint d = event->globalPosition().toPoint() - m_dragStart;
    QRect g = m_resizeStart;
    // Each moved edge is clamped to stay at least 120 px (horizontally) or 80 px (vertically) from
    // the opposite edge. Dragging the left edge 500 px to the right stops at right - 120.
    constexpr int minWidth = 120, minHeight = 80;
    if (m_resizing & Qt::LeftEdge)
        g.setLeft(std::min(g.left() + d.x(), g.right() - minWidth));
    if (m_resizing & Qt::RightEdge)
        g.setRight(std::max(g.right() + d.x(), g.left() + minWidth));
    if (m_resizing & Qt::TopEdge)
        g.setTop(std::min(g.top() + d.y(), g.bottom() - minHeight));
    if (m_resizing & Qt::BottomEdge)
        g.setBottom(std::max(g.bottom() + d.y(), g.top() + minHeight));
    m_dragging = true; // the user places it: the bars stay
    setGeometry(g);
    m_dragging = false;
    event->accept();
}

void TShortIme::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing any button ends a resize.
    m_resizing = {};
    QFrame::mouseReleaseEvent(event);
}

void TShortIme::setActiveMode(TActiveMode mode)
{
    m_activeMode = mode;
    (mode == atAlways ? m_rbAlways : m_rbSpace)->setChecked(true);
}

void TShortIme::setKeyPreview(bool on)
{
    m_keyPreview = on;
    updateTransferPanel();
}

void TShortIme::setShowAlways(bool on)
{
    m_showAlways = on;
    // Align needs the always-shown mode, so turning that mode off also clears Align.
    if (!on)
        Align = false;
}

void TShortIme::setRichHeight(int h)
{
    // Heights below 30 become 50, and heights above the frame height minus 30 become the frame
    // height minus 46. With a 175 px frame, 160 becomes 129 and 20 becomes 50. The memo itself
    // never gets less than 10 px.
    if (h < 30)
        h = 50;
    if (h > height() - 30)
        h = height() - 46;
    m_richHeight = h;
    m_memo->setFixedHeight(std::max(h, 10));
}

void TShortIme::setGridColor(const QColor &c)
{
    m_gridColor = c;
    // The colour goes in through its #rrggbb name in a style sheet.
    m_grid->setStyleSheet(QStringLiteral("QTableView { background: %1; }").arg(c.name()));
}

void TShortIme::setEditColor(const QColor &c)
{
    m_editColor = c;
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: navy; font-weight: bold; }").arg(c.name()));
}

void TShortIme::updateTransferPanel()
{
    // Shows whether leaving the control posts a Return key to the sender, which is what
    // m_keyPreview decides in leaveControl.
    m_transfer->setText(m_keyPreview ? QStringLiteral("【允许转移】") : QStringLiteral("【禁止转移】"));
    m_transfer->setStyleSheet(m_keyPreview ? QStringLiteral("QLabel { color: green; }")
                                           : QStringLiteral("QLabel { color: red; }"));
}

TImeItem *TShortIme::currentItem()
{
    // ShowShortIme sets m_itemIndex to -1 before searching, so a failed search yields null here.
    return m_itemIndex >= 0 && m_itemIndex < Items.size() ? &Items[m_itemIndex] : nullptr;
}

QString TShortIme::GetShortImeValue(const QString &FieldName) const
{
    // Compares trimmed, upper-cased names against Results, which takeRow fills with every column
    // of the taken row. Returns an empty string when nothing matches or no row was taken.
    const QString f = FieldName.trimmed().toUpper();
    for (const TResultInfo &r : Results)
        if (r.FieldName.toUpper() == f)
            return r.Value;
    return QString();
}

void TShortIme::setItemActive(int index, bool active)
{
    // Deactivating clears the grid only when this item's load is the one it shows. Activating
    // needs non-blank SQL and a connection, and otherwise marks the item inactive.
    if (index < 0 || index >= Items.size())
        return;
    TImeItem &item = Items[index];
    if (!active) {
        // Closes the item's query and clears the grid's columns.
        item.Active = false;
        if (m_designItem == index) {
            m_model->clear();
            m_designItem = -1;
        }
        return;
    }
    if (item.SQL().trimmed().isEmpty()) {
        item.Active = false;
        return;
    }
    db::Connection *c = connection();
    if (!c) {
        item.Active = false;
        return;
    }
    // Only one item is active at a time.
    for (int i = 0; i < Items.size(); ++i)
        if (i != index)
            setItemActive(i, false);
    try {
        db::Query q(*c, item.SQL());
        q.exec();
        m_model->load(q);
    } catch (const db::DbError &e) {
        ShowMsg(e.text(), 3);
        item.Active = false;
        m_model->clear();
        m_designItem = -1;
        return;
    }
    // Field names are taken upper-cased from the loaded model. The first one becomes the match
    // field, and the captions fall back to the first and second fields; value(1) gives an empty
    // name when there is only one field.
    item.fieldNames.clear();
    for (int i = 0; i < m_model->columnCount(); ++i)
        item.fieldNames << m_model->fieldName(i).toUpper();
    item.Active = true;
    m_designItem = index;
    if (!item.fieldNames.isEmpty()) {
        item.setMatchField(item.fieldNames.first());
        if (!item.fieldNames.contains(item.CaptionFirst.trimmed().toUpper()))
            item.CaptionFirst = item.fieldNames.first();
        if (!item.fieldNames.contains(item.CaptionSecond.trimmed().toUpper()))
            item.CaptionSecond = item.fieldNames.value(1);
    }
    // With no columns defined, each field becomes a column titled with its own name.
    if (item.Columns.isEmpty())
        for (const QString &f : item.fieldNames)
            item.addColumn(f, f);
    applyItemColumns(item);
}

int TShortIme::FindImeItem(const QString &TableName)
{
    // The given name is trimmed and compared case-insensitively. When no item matches, the
    // function shows a message and returns 0, the same value as a match on the first item.
    for (int i = 0; i < Items.size(); ++i)
        if (Items.at(i).TableName().compare(TableName.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    ShowMsg(QStringLiteral("没有找到字典表(") + TableName + QStringLiteral(")！"), 3);
    return 0;
}

void TShortIme::ShowShortIme(const QString &ImeName, const QString &TableName, QWidget *Sender, int X, int Y,
                             QChar key)
{
    if (!Sender) {
        ShowMsg(QStringLiteral("请传入参数Sender"), 3);
        return;
    }
    // Other keys make the call return at once, leaving Results, the sender and the visibility
    // unchanged.
    if (!opensOn(key))
        return;
    Results.clear();
    m_sender = Sender;
    arrangeBars(m_titleAtBottom); // ShowNumber and ShowBottom as set now
    setVisible(m_showAlways);
    m_input->setEnabled(true);
    m_grid->setEnabled(true);
    m_rbAlways->setEnabled(true);
    m_rbSpace->setEnabled(true);

    QWidget *form = Sender->window();
    // In absolute mode the cell point is mapped to the window and the frame is reparented there;
    // otherwise the sender's parent (or the window) is used. Qt hides a reparented widget, so the
    // later show() is needed.
    if (AbsoluteMode) {
        m_cellPoint = Sender->mapTo(form, QPoint(X, Y));
        if (parentWidget() != form)
            setParent(form);
    } else {
        QWidget *p = Sender->parentWidget() ? Sender->parentWidget() : form;
        m_cellPoint = Sender->mapTo(p, QPoint(X, Y));
        if (parentWidget() != p)
            setParent(p);
    }
    // Together with the Align check further down, this leaves m_showAlways equal to Align for the
    // rest of the session.
    if (!Align)
        m_showAlways = false;
    // Accepted stays true unless Escape is pressed or the grid loses focus with no open query.
    Accepted = true;
    hide();
    m_active = false;

    // After this message the frame stays hidden and inactive.
    if (TableName.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("请在设置TableName属性，并传入参数TableName"), 3);
        return;
    }
    const QString ime = ImeName.trimmed().isEmpty() ? TableName : ImeName;
    m_activeTable = TableName.trimmed().toUpper();
    m_currentIme = ime.trimmed().toUpper();
    // m_silent stops the seeded text from firing a query before an item is chosen.
    m_silent = true;
    m_input->setText(Text.trimmed());
    m_silent = false;
    m_currentMatchField.clear();
    if (Align)
        m_showAlways = true;
    if (!m_showAlways)
        lower();

    m_itemIndex = -1;
    try {
        for (int i = 0; i < Items.size(); ++i) {
            TImeItem &item = Items[i];
            if (item.TableName().isEmpty())
                item.setSQL(item.SQL());
            if (item.TableName().compare(m_activeTable, Qt::CaseInsensitive) == 0) {
                m_itemIndex = i;
                break;
            }
        }
        // buildCondition throws std::invalid_argument on field names that are not plain
        // identifiers; the catch below reports it. It returns false when the item has no columns.
        if (m_itemIndex >= 0 && !buildCondition(Items[m_itemIndex], QString()))
            return;
    } catch (const std::exception &e) {
        ShowMsg(QStringLiteral("初始化时出错！") + QString::fromUtf8(e.what()), 3);
        return;
    }
    if (m_itemIndex < 0) {
        ShowMsg(QStringLiteral("找不到字典表:") + TableName, 3);
        return;
    }
    m_blobFieldName = Items[m_itemIndex].BlobField.trimmed();
    // The frame is shown at the parking spot so the input can take focus. placeControl brings it
    // into view only after a query succeeds.
    if (!m_showAlways)
        move(-900, -900);
    show();
    m_input->setFocus(Qt::OtherFocusReason);
    // A space selects the seeded text so the next key replaces it; other keys put the cursor at
    // the end.
    if (key == QLatin1Char(' '))
        m_input->selectAll();
    else
        m_input->setCursorPosition(int(m_input->text().size()));
    if (runQuery()) {
        placeControl();
        m_active = true;
        m_input->setFocus(Qt::OtherFocusReason);
    } else {
        Sender->setFocus(Qt::OtherFocusReason);
        move(-900, -900);
    }
}

// Chooses the match fields in this order: the given single field, else the item's match fields,
// else the first visible column, else the first column. If any match field is not a column and
// there are two or more columns, only the first column is used. With a single column the list is
// kept.
bool TShortIme::buildCondition(const TImeItem &item, const QString &singleField)
{
    if (item.Columns.isEmpty()) {
        ShowMsg(QStringLiteral("没有设置显示字段，无法查询！"), 3);
        return false;
    }
    QStringList fields;
    if (!singleField.isEmpty()) {
        fields << singleField;
    } else if (!item.matchFields().isEmpty()) {
        fields = item.matchFields();
        for (const QString &f : item.matchFields()) {
            bool isColumn = false;
            for (const TImeColumn &c : item.Columns)
                isColumn = isColumn || c.FieldName.compare(f, Qt::CaseInsensitive) == 0;
            if (!isColumn) {
                if (item.Columns.size() >= 2) {
                    fields = QStringList{item.Columns.first().FieldName};
                    ShowMsg(QStringLiteral("由于匹配的字段无效，因此系统自动取得字典表的第一字段。"), 3);
                }
                break;
            }
        }
    } else {
        for (const TImeColumn &c : item.Columns) {
            if (c.Visible) {
                fields << c.FieldName;
                break;
            }
        }
        if (fields.isEmpty())
            fields << item.Columns.first().FieldName;
    }
    // Field names go into the SQL text while the typed values go through parameters, so only plain
    // identifiers are let through.
    for (const QString &f : fields)
        if (!isPlainField(f))
            throw std::invalid_argument("match field is not a column name: " + f.toStdString());
    if (!item.FilterField.trimmed().isEmpty() && !isPlainField(item.FilterField.trimmed()))
        throw std::invalid_argument("filter field is not a column name");

    // runQuery uses the parameter names and the first field (for ORDER BY); updateMatchPanel uses
    // the field list.
    m_conditionFields = fields;
    m_currentMatchField = fields.first();
    m_conditionParams.clear();
    QString cond = QStringLiteral(" AND (");
    for (int i = 0; i < fields.size(); ++i) {
        const QString p = QStringLiteral("SIME%1").arg(i);
        m_conditionParams << p;
        cond += QLatin1Char(' ') + likeExpr(fields.at(i), p) + QStringLiteral(" OR ");
    }
    // The always-false 1<>1 closes the OR chain, so every term can end in OR. For NAME and CODE
    // the result reads " AND ( …NAME… LIKE :SIME0 … OR  …CODE… LIKE :SIME1 … OR  1<>1)".
    cond += QStringLiteral(" 1<>1)");
    if (!item.FilterField.trimmed().isEmpty())
        cond += QStringLiteral(" AND ") + likeExpr(item.FilterField.trimmed(), QStringLiteral("FIME")) + QLatin1Char(' ');
    m_condition = cond;
    updateMatchPanel();
    return true;
}

bool TShortIme::runQuery()
{
    TImeItem *item = currentItem();
    if (!item)
        return false;
    if (item->Columns.isEmpty()) {
        ShowMsg(QStringLiteral("没有添加显示字段，无法查询！"), 3);
        return false;
    }
    db::Connection *c = connection();
    if (!c)
        return false;
    m_record->clear();
    static const QRegularExpression order(QStringLiteral("\\bORDER\\b"), QRegularExpression::CaseInsensitiveOption);
    // Because the condition starts with AND, the item's SQL must already end in a clause a further
    // AND can follow.
    QString sql = item->SQL().trimmed() + QLatin1Char('\n') + m_condition;
    // Any whole word ORDER in the SQL, in any case, stops the default ORDER BY on the first match
    // field.
    if (!order.match(item->SQL()).hasMatch())
        sql += QLatin1Char('\n') + QStringLiteral(" ORDER BY ") + m_currentMatchField;
    // The row limit applies only on SQL Server with a positive RowCount, and goes through the
    // connection's dialect.
    if (DBDriver == dbSQLServer && RowCount > 0)
        sql = c->dialect().limitRows(sql, RowCount);
    m_sqlText = sql;
    try {
        db::Query q(*c, sql);
        // The typed text is trimmed, lowered, escaped and given a trailing %, so "Ab" searches for
        // the prefix "ab". Every condition parameter gets the same pattern, and the filter gets
        // FilterValue treated the same way.
        const QString pattern = EscapeLike(m_input->text().trimmed().toLower()) + QLatin1Char('%');
        for (const QString &p : m_conditionParams)
            q.bind(p, pattern);
        if (!item->FilterField.trimmed().isEmpty())
            q.bind(QStringLiteral("FIME"), EscapeLike(FilterValue.toLower()) + QLatin1Char('%'));
        q.exec();
        m_model->load(q);
    } catch (const db::DbError &e) {
        ShowMsg(e.text(), 3);
        return false;
    }
    m_queryOpen = true;
    // The grid now holds a search result, not an item's design load, so deactivating an item later
    // will not clear it.
    m_designItem = -1;
    applyItemColumns(*item);
    const bool memo = !m_blobFieldName.isEmpty();
    m_memo->setVisible(memo);
    // Selecting the first shown cell means Enter with no navigation takes the first row.
    selectFirstShownCell(m_grid);
    updateCurrentRecord();
    return true;
}

// The item's columns on the grid, in the query's order: titles, shown or
// hidden, widths scaled from the design widths.
void TShortIme::applyItemColumns(const TImeItem &item)
{
    // Columns the item does not list are hidden. If the item lists one field twice, the last entry
    // sets the title and width.
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const TImeColumn *col = nullptr;
        for (const TImeColumn &ic : item.Columns)
            if (ic.FieldName.compare(m_model->fieldName(i), Qt::CaseInsensitive) == 0)
                col = &ic;
        m_grid->setColumnHidden(i, !col || !col->Visible);
        if (col) {
            m_model->setColumnTitle(i, col->Title);
            m_grid->setColumnWidth(i, DesignColumnWidth(*m_grid, col->Width));
        }
    }
}

void TShortIme::updateCurrentRecord()
{
    TImeItem *item = currentItem();
    const QModelIndex cur = m_grid->currentIndex();
    if (!item || !cur.isValid()) {
        m_record->clear();
        m_memo->clear();
        return;
    }
    const int r = cur.row();
    // The label shows the CaptionFirst value in brackets, followed by the CaptionSecond value, for
    // the current row.
    m_record->setText(QStringLiteral("【") + m_model->text(r, m_model->fieldIndex(item->CaptionFirst))
                      + QStringLiteral("】") + m_model->text(r, m_model->fieldIndex(item->CaptionSecond)));
    if (!m_blobFieldName.isEmpty())
        m_memo->setPlainText(m_model->text(r, m_model->fieldIndex(m_blobFieldName)));
}

void TShortIme::updateMatchPanel()
{
    TImeItem *item = currentItem();
    QStringList titles;
    // Each condition field is shown by its column title, or by its own name when no column
    // matches, and the titles are joined with '|'.
    for (const QString &f : m_conditionFields) {
        QString title = f;
        if (item)
            for (const TImeColumn &c : item->Columns)
                if (c.FieldName.compare(f, Qt::CaseInsensitive) == 0)
                    title = c.Title;
        titles << title;
    }
    m_match->setText(QStringLiteral("【") + titles.join(QLatin1Char('|')) + QStringLiteral("】"));
}

void TShortIme::chooseMatchField(const QString &field)
{
    TImeItem *item = currentItem();
    if (!item)
        return;
    // Bad field names are ignored without a message. The query reruns only if text has been typed.
    try {
        if (!buildCondition(*item, field))
            return;
    } catch (const std::exception &) {
        return;
    }
    if (!m_input->text().isEmpty())
        runQuery();
}

void TShortIme::nextMatchField()
{
    TImeItem *item = currentItem();
    if (!item || !m_input->isEnabled())
        return;
    QStringList visible;
    for (const TImeColumn &c : item->Columns)
        if (c.Visible)
            visible << c.FieldName;
    if (visible.isEmpty())
        return;
    int at = -1;
    for (int i = 0; i < visible.size(); ++i)
        if (visible.at(i).compare(m_currentMatchField, Qt::CaseInsensitive) == 0)
            at = i;
    // Cycles through the visible columns. A current field that is not visible gives -1 and so the
    // first column; with visible A, B, C and current C, the next is A.
    const QString next = visible.at((at + 1) % visible.size());
    try {
        if (!buildCondition(*item, next))
            return;
    } catch (const std::exception &) {
        return;
    }
    // Unlike chooseMatchField, this requeries even when the input is empty.
    runQuery();
}

void TShortIme::fillMatchMenu(QMenu &menu)
{
    TImeItem *item = currentItem();
    if (!item)
        return;
    // Adds one checkable action per visible column, with the current match field checked.
    for (const TImeColumn &c : item->Columns) {
        if (!c.Visible)
            continue;
        QAction *a = menu.addAction(c.Title, this, [this, f = c.FieldName] { chooseMatchField(f); });
        a->setCheckable(true);
        a->setChecked(c.FieldName.compare(m_currentMatchField, Qt::CaseInsensitive) == 0);
    }
    // The item's match fields, each by its column's title; a field that is
    // no column shows the first column's title and ends the list.
    if (!item->matchFields().isEmpty() && !item->Columns.isEmpty()) {
        menu.addSeparator();
        for (const QString &f : item->matchFields()) {
            const TImeColumn *col = nullptr;
            for (const TImeColumn &c : item->Columns)
                if (c.FieldName.compare(f, Qt::CaseInsensitive) == 0)
                    col = &c;
            QAction *a = menu.addAction(col ? col->Title : item->Columns.first().Title);
            a->setCheckable(true);
            a->setChecked(true);
            a->setEnabled(false);
            if (!col)
                break;
        }
    }
}

void TShortIme::showMatchMenu(const QPoint &globalPos)
{
    TImeItem *item = currentItem();
    // With no item or no columns, the user gets a message instead of an empty menu.
    if (!item || item->Columns.isEmpty()) {
        ShowMsg(QStringLiteral("没有设置字典表字段,无法运行"), 3);
        return;
    }
    QMenu menu;
    fillMatchMenu(menu);
    menu.exec(globalPos);
}

QPoint TShortIme::placement(bool absoluteMode, const QSize &area, const QPoint &cell, const QSize &control,
                            const QSize &sender, int inputWidth)
{
    const int FW = area.width(), FH = area.height();
    const int x = cell.x(), y = cell.y();
    const int W = control.width(), H = control.height();
    const int S = sender.height(), E = inputWidth;
    // A sender under 35 px high counts as a one-line editor, placed just below or above. Taller
    // senders place the frame 20 px below the cell or a full height above it.
    const bool edit = S < 35;
    int top;
    if (edit) {
        const int margin = absoluteMode ? 28 : 0;
        // In absolute mode an editor needs 28 px more room below. With FH 400, y 300, S 20 and H
        // 175 (not absolute), only 80 px are left, and the 300 px above wins, so top = 300 - 175 =
        // 125.
        if (FH - (y + S + margin) > H)
            top = y + S;
        else if (y > FH - y - S - margin)
            top = y - H;
        else
            top = y + S;
    } else {
        const bool below = absoluteMode ? FH - y - 45 > H : FH - y > H;
        top = below ? y + 20 : y - H;
    }
    int left;
    // When the frame fits right of the cell it starts at the cell. Otherwise it is pulled left:
    // with FW 500, x 350, W 265 and an input width of 100, left = 350 - 265 + 104 = 189.
    if (absoluteMode ? FW - x - 10 > W : FW - x > W) {
        left = x;
    } else if (W < x) {
        if (E < FW - x)
            left = x - W + E + 4;
        else
            left = edit ? x - W + sender.width() : x - W + 40;
    } else if (x > FW / 2) {
        const int v = x - W + E + 4;
        left = E < FW - x && v > 0 ? v : 2;
    } else {
        left = FW - x > W ? x : (absoluteMode ? FW - W - 10 : FW - W);
    }
    return QPoint(left, top);
}

void TShortIme::placeControl()
{
    // In the always-shown mode the frame keeps its place.
    if (m_showAlways) {
        show();
        return;
    }
    QWidget *area = parentWidget();
    if (!area || !m_sender)
        return;
    const QPoint p = placement(AbsoluteMode, area->size(), m_cellPoint, size(), m_sender->size());
    move(p);
    // The input box's bar lies next to the cell.
    arrangeBars(p.y() < m_cellPoint.y());
    raise();
    show();
    update();
}

void TShortIme::takeRow()
{
    // Results gets every column of the current row, hidden ones included, as name and text pairs.
    // It stays empty when there is no open query, no rows or no current index.
    if (!m_queryOpen)
        return;
    Results.clear();
    const QModelIndex cur = m_grid->currentIndex();
    if (m_model->rowCount() == 0 || !cur.isValid())
        return;
    for (int c = 0; c < m_model->columnCount(); ++c)
        Results.append({m_model->fieldName(c), m_model->text(cur.row(), c)});
}

void TShortIme::leaveControl()
{
    // Moving focus to the sender triggers focusChanged and FocusOut here, and m_leaving keeps
    // those from re-entering this method.
    if (m_leaving)
        return;
    m_leaving = true;
    // With no open query, only exited is emitted; focus, position and state stay as they are.
    const bool open = m_queryOpen;
    if (open)
        takeRow();
    emit exited();
    if (open) {
        if (m_sender)
            m_sender->setFocus(Qt::OtherFocusReason);
        if (!m_showAlways) {
            move(-900, -900);
            lower();
        }
        // The posted Return reaches the sender after this method has returned, once focus has
        // moved there.
        if (m_keyPreview && m_sender)
            QCoreApplication::postEvent(m_sender, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                                                                QStringLiteral("\r")));
        resetControl();
    }
    m_leaving = false;
}

void TShortIme::resetControl()
{
    // m_silent keeps clearing the text from firing a query. Clearing Text makes the next session
    // start with an empty input box.
    m_model->clear();
    m_queryOpen = false;
    m_silent = true;
    m_input->clear();
    m_silent = false;
    m_record->clear();
    m_memo->clear();
    m_input->setEnabled(false);
    m_grid->setEnabled(false);
    m_rbAlways->setEnabled(false);
    m_rbSpace->setEnabled(false);
    Text.clear();
    m_active = false;
    if (!m_showAlways)
        hide();
}

void TShortIme::moveRow(int delta)
{
    const int n = m_model->rowCount();
    if (n == 0)
        return;
    const QModelIndex cur = m_grid->currentIndex();
    // The new row is clamped to the rows that exist; with 12 rows at row 9, PageDown gives 11.
    // Without a current index it counts from row 0.
    const int r = std::clamp((cur.isValid() ? cur.row() : 0) + delta, 0, n - 1);
    m_grid->setCurrentIndex(m_model->index(r, cur.isValid() ? cur.column() : 0));
}

void TShortIme::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    // During a session, focus on the frame itself is passed on to the input box with its text
    // selected.
    if (m_input->isEnabled()) {
        m_input->setFocus(Qt::OtherFocusReason);
        m_input->selectAll();
    }
}

bool TShortIme::eventFilter(QObject *watched, QEvent *event)
{
    // Every key pressed on the input emits keyDown exactly once. Return and Escape leave the
    // control first and emit afterwards.
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        const int key = e->key();
        switch (key) {
        case Qt::Key_PageDown: moveRow(5); return true;
        case Qt::Key_PageUp: moveRow(-5); return true;
        case Qt::Key_Down: moveRow(1); return true;
        case Qt::Key_Up: moveRow(-1); return true;
        case Qt::Key_F4: nextMatchField(); return true;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return true; // the quote key does nothing here
        case Qt::Key_Return:
        case Qt::Key_Enter:
            leaveControl();
            emit keyDown(key, e->modifiers());
            return true;
        case Qt::Key_Escape:
            Accepted = false;
            leaveControl();
            emit keyDown(key, e->modifiers());
            return true;
        // In space mode the space runs the query and is swallowed. Otherwise it clears a fully
        // selected text, is swallowed when the text is empty or partly selected, and is typed
        // normally in any other case.
        case Qt::Key_Space:
            if (m_activeMode == atSpace) {
                runQuery();
                emit keyDown(key, e->modifiers());
                return true;
            }
            if (m_input->hasSelectedText() && m_input->selectedText().trimmed() == m_input->text().trimmed()) {
                m_input->clear();
                emit keyDown(key, e->modifiers());
                return true;
            }
            if (m_input->text().isEmpty() || m_input->hasSelectedText()) {
                emit keyDown(key, e->modifiers());
                return true;
            }
            break;
        default:
            break;
        }
        emit keyDown(key, e->modifiers());
        return false;
    }
    if (watched == m_input && event->type() == QEvent::KeyRelease) {
        auto *e = static_cast<QKeyEvent *>(event);
        // Releases are swallowed only when something is connected to keyUp.
        if (isSignalConnected(QMetaMethod::fromSignal(&TShortIme::keyUp))) {
            emit keyUp(e->key(), e->modifiers());
            return true;
        }
        return false;
    }
    if ((watched == m_grid || watched == m_memo) && event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        switch (e->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return false;
        default: {
            // Other keys go on to the input box; typed characters are dropped.
            m_input->setFocus(Qt::OtherFocusReason);
            m_input->setCursorPosition(int(m_input->text().size()));
            if (!e->text().isEmpty() && e->text().at(0).isPrint())
                return true;
            // Non-printing keys such as Enter, Escape and F4 are replayed through the input branch
            // above, so they act in the grid and memo as they do in the input.
            QKeyEvent copy(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
            eventFilter(m_input, &copy);
            return true;
        }
        }
    }
    // Leaving the grid or memo takes the row when a query is open and clears Accepted otherwise.
    // The event still goes on to normal handling.
    if ((watched == m_grid || watched == m_memo) && event->type() == QEvent::FocusOut) {
        if (m_queryOpen)
            takeRow();
        else
            Accepted = false;
    }
    if (watched == m_input && event->type() == QEvent::FocusOut && m_queryOpen)
        takeRow();
    if ((watched == m_transfer || watched == m_match) && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        // A left click on the transfer panel toggles key preview; on the match panel it moves to
        // the next match field.
        if (me->button() == Qt::LeftButton) {
            if (watched == m_transfer)
                setKeyPreview(!m_keyPreview);
            else
                nextMatchField();
            return true;
        }
    }
    // The title bar, the current-record panel, the activation panel and its
    // label move the control by the mouse's travel.
    const bool handle = watched == m_record || watched == m_titleBar || watched == m_activeLabel
                        || watched == m_activation;
    if (handle && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_dragStart = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // m_dragging also keeps moveEvent from rearranging the bars while the user moves the
        // frame.
        m_dragging = true;
        return true;
    }
    if (handle && event->type() == QEvent::MouseMove && m_dragging
        && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
        const QPoint now = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // Each move shifts the frame by the travel since the last event, then resets the start
        // point.
        move(pos() + now - m_dragStart);
        m_dragStart = now;
        return true;
    }
    if (handle && event->type() == QEvent::MouseButtonRelease && m_dragging) {
        m_dragging = false;
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace ward
