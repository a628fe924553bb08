/*
 * A frameless pop-up that helps fill a TInputEditBDE from a lookup query. Each change to EditInput
 * rebuilds the edit's lookup SQL, binds the match pattern and the filter parameters, loads the
 * rows into the model, then sizes the columns and the pop-up's width to them. A choice (Enter,
 * Space, Ctrl+digit, double-click) copies the current row into the edit's ResultValues and its
 * first column into the edit's text, hides the pop-up and posts a Return to the edit. The match
 * field and direction are stored on the edit and cycled by the tool buttons, their menus, Ctrl+M
 * and Ctrl+P. tag is 1 while the pop-up is open and 0 once it is closed; lookupState() holds state
 * shared across pop-ups.
 */
#include "components/TfrmdisplayinputBDE.h"

#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ward {

namespace {

// Indexed directly by the edit's InputFieldIndex (0 to 4) and PPFX (0 to 2) values.
const char *const kInputFieldCaptions[] = {"编码", "名称", "拼音", "五笔", "所有"};
const char *const kPPFXCaptions[] = {"向后", "前后", "完全"};

// Maps Qt::Key_0 to Key_9 onto 0 to 9 and gives -1 for any other key; Ctrl plus a digit picks that
// row.
int digitOf(int key)
{
    return key >= Qt::Key_0 && key <= Qt::Key_9 ? key - Qt::Key_0 : -1;
}

// The width a shown column of the list needs for its title and the rows
// listed.
int naturalColumnWidth(const QTableView *grid, const TQueryTableModel *model, int column)
{
    QFont font = grid->font();
    const QFontMetrics plain(font);
    font.setBold(true);
    const QFontMetrics bold(font);
    // Row texts of the first column are measured bold when the shared setting makes that column
    // bold, matching the model's bold column.
    const QFontMetrics &rows = column == 0 && lookupState().LookupBoldFirstColumn ? bold : plain;
    int w = bold.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString());
    // The rows a look-up lists are few; a long list is judged by its head.
    for (int r = 0; r < std::min(model->rowCount(), 200); ++r)
        w = std::max(w, rows.horizontalAdvance(model->text(r, column).trimmed()));
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid);
    // For example, a focus margin of 2 adds 2 * 3 + 6 = 12 pixels to the widest text.
    return w + 2 * (margin + 1) + 6;
}

// The pop-up as wide as its shown columns (`columns` pixels) need, never
// narrower than designed, within the screen.
void fitWidthToColumns(QWidget *popup, const TInputEditBDE *edit, const QTableView *grid, int columns)
{
    // Uses a 1024 x 768 area when the edit has no screen.
    const QRect screen = edit->screen() ? edit->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int designed = edit->DispWinWidth() > 0 ? edit->DispWinWidth() : 400;
    // Subtracting 0.01 before ceil keeps a product like 400.0000001 from rounding up to 401.
    const int base = int(std::ceil(designed * DesignScale(popup->font()) - 0.01));
    const int rowNumbers = grid->verticalHeader()->isHidden() ? 0 : grid->verticalHeader()->sizeHint().width();
    const int needed = columns + rowNumbers + 2 * grid->frameWidth() + 2;
    // For example, base 400, needed 520 and screen 1280 give 520; needed 1500 gives 1280.
    const int w = std::min(std::max(base, needed), screen.width());
    if (w == popup->width())
        return;
    popup->resize(w, popup->height());
    if (popup->layout())
        popup->layout()->activate();
    // Only an already visible pop-up is moved left, and only when the new width runs past the
    // screen's right edge.
    if (popup->isVisible() && popup->x() + w > screen.x() + screen.width())
        popup->move(std::max(screen.x(), screen.x() + screen.width() - w), popup->y());
}

} // namespace

// The Qt::Popup flag makes a click outside close the window, which reaches hideEvent without a
// choice.
TfrmdisplayinputBDE::TfrmdisplayinputBDE(TInputEditBDE *edit)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_edit(edit), m_model(new TQueryTableModel(this))
{
    setObjectName(QStringLiteral("frmdisplayinputBDE"));
    setWindowTitle(QStringLiteral("辅助输入法提示"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(400, 289);
    m_model->setRowNumberBase(0);

    EditInput = new QLineEdit(this);
    EditInput->setObjectName(QStringLiteral("EditInput"));
    EditInput->setFixedWidth(81);
    EditInput->setStyleSheet(QStringLiteral("QLineEdit { background: #ffffe1; color: navy; }"));
    StTxtResult = new QLabel(this);
    StTxtResult->setObjectName(QStringLiteral("StTxtResult"));
    StTxtResult->setFrameShape(QFrame::Panel);
    StTxtResult->setFrameShadow(QFrame::Sunken);
    StTxtResult->setMinimumWidth(197);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    auto *fieldGroup = new QActionGroup(this);
    const std::pair<const char *, const char *> fieldItems[] = {
        {"menubm", "编码"}, {"menumc", "名称"}, {"menupym", "拼音码"}, {"menuwbm", "五笔码"}, {"MenuAll", "所有"}};
    // Item i becomes the edit's TSRMValue(i). The action group keeps one item checked, and
    // setCaptions checks the one matching the edit.
    for (int i = 0; i < 5; ++i) {
        QAction *a = PopupMenu2->addAction(QString::fromUtf8(fieldItems[i].second));
        a->setObjectName(QString::fromLatin1(fieldItems[i].first));
        a->setCheckable(true);
        fieldGroup->addAction(a);
        m_inputFieldItems << a;
        connect(a, &QAction::triggered, this, [this, i] {
            if (m_edit)
                m_edit->setInputFieldIndex(TSRMValue(i));
            setCaptions();
            runQuery();
        });
    }
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto *ppfxGroup = new QActionGroup(this);
    const std::pair<const char *, const char *> ppfxItems[] = {
        {"menuxhpp", "向后模糊匹配"}, {"menuqhpp", "前后模糊匹配"}, {"MenuWqpp", "完全模糊匹配"}};
    for (int i = 0; i < 3; ++i) {
        QAction *a = PopupMenu1->addAction(QString::fromUtf8(ppfxItems[i].second));
        a->setObjectName(QString::fromLatin1(ppfxItems[i].first));
        a->setCheckable(true);
        ppfxGroup->addAction(a);
        m_ppfxItems << a;
        connect(a, &QAction::triggered, this, [this, i] {
            if (m_edit)
                m_edit->setPPFX(TPPFXValue(i));
            setCaptions();
            runQuery();
        });
    }

    TlBtnInputField = new QToolButton(this);
    TlBtnInputField->setObjectName(QStringLiteral("TlBtnInputField"));
    TlBtnInputField->setToolTip(QStringLiteral("切换输入码(CTRL+M)"));
    TlBtnInputField->setMenu(PopupMenu2);
    TlBtnInputField->setPopupMode(QToolButton::MenuButtonPopup);
    TlBtnInputField->setAutoRaise(true);
    TlBtnInputField->setFocusPolicy(Qt::NoFocus);
    // A click on the button part cycles the field; the arrow opens the menu instead.
    connect(TlBtnInputField, &QToolButton::clicked, this, &TfrmdisplayinputBDE::nextInputField);
    TlBtnPPFX = new QToolButton(this);
    TlBtnPPFX->setObjectName(QStringLiteral("TlBtnPPFX"));
    TlBtnPPFX->setToolTip(QStringLiteral("切换匹配方向(CTRL+P)"));
    TlBtnPPFX->setMenu(PopupMenu1);
    TlBtnPPFX->setPopupMode(QToolButton::MenuButtonPopup);
    TlBtnPPFX->setAutoRaise(true);
    TlBtnPPFX->setFocusPolicy(Qt::NoFocus);
    connect(TlBtnPPFX, &QToolButton::clicked, this, &TfrmdisplayinputBDE::nextPPFX);

    ActionPPFX = new QAction(this);
    ActionPPFX->setObjectName(QStringLiteral("ActionPPFX"));
    ActionPPFX->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // Shortcuts work only while the focus is inside the pop-up.
    ActionPPFX->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(ActionPPFX, &QAction::triggered, this, &TfrmdisplayinputBDE::nextPPFX);
    ActionInputField = new QAction(this);
    ActionInputField->setObjectName(QStringLiteral("ActionInputField"));
    ActionInputField->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    ActionInputField->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(ActionInputField, &QAction::triggered, this, &TfrmdisplayinputBDE::nextInputField);
    addAction(ActionPPFX);
    addAction(ActionInputField);

    DbGridEhInputHint = new QTableView(this);
    DbGridEhInputHint->setObjectName(QStringLiteral("DbGridEhInputHint"));
    DbGridEhInputHint->setModel(m_model);
    DbGridEhInputHint->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbGridEhInputHint->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbGridEhInputHint->setSelectionMode(QAbstractItemView::SingleSelection);
    DbGridEhInputHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The caret stays in the input box; the grid follows the keys sent to it.
    DbGridEhInputHint->setFocusPolicy(Qt::NoFocus);
    DbGridEhInputHint->verticalHeader()->setStyleSheet(QStringLiteral("QHeaderView { color: blue; font-weight: bold; }"));
    DbGridEhInputHint->verticalHeader()->setDefaultSectionSize(18);
    connect(DbGridEhInputHint, &QTableView::doubleClicked, this, [this] { chooseCurrentRow(); });
    // A single click only records the row in the shared state; a double-click chooses it.
    connect(DbGridEhInputHint, &QTableView::clicked, this,
            [](const QModelIndex &i) { lookupState().LookupRowIndex = i.row(); });
    connect(DbGridEhInputHint->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { currentRowChanged(); });

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setFixedHeight(100);
    DBMemo1->setFocusPolicy(Qt::NoFocus);
    DBMemo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; }"));
    DBMemo1->hide();

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);
    top->addWidget(EditInput);
    top->addWidget(StTxtResult, 1);
    top->addWidget(TlBtnInputField);
    top->addWidget(TlBtnPPFX);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(1, 1, 1, 1);
    main->setSpacing(1);
    main->addLayout(top);
    main->addWidget(DbGridEhInputHint, 1);
    main->addWidget(DBMemo1);

    // m_silent lets setInputTextSilently change the text without running a query.
    connect(EditInput, &QLineEdit::textChanged, this, [this](const QString &t) {
        // A blank is the choosing key, not part of the code.
        if (!m_silent && !t.contains(QLatin1Char(' ')))
            runQuery();
    });
    EditInput->installEventFilter(this);
    DbGridEhInputHint->installEventFilter(this);
    // Focus given to the pop-up goes to the input box.
    setFocusProxy(EditInput);
}

void TfrmdisplayinputBDE::setInputTextSilently(const QString &text)
{
    m_silent = true;
    EditInput->setText(text);
    m_silent = false;
}

int TfrmdisplayinputBDE::currentRow() const
{
    const QModelIndex i = DbGridEhInputHint->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// A closed pop-up (tag 0) is closed again through hideAfterChoice, which also posts Return to the
// edit. A hidden or disabled edit leaves everything unchanged.
void TfrmdisplayinputBDE::showOrHide()
{
    if (!m_edit)
        return;
    if (tag == 0) {
        hideAfterChoice();
        return;
    }
    if (!m_edit->isVisible() || !m_edit->isEnabled())
        return;
    lookupState().LookupForm = m_edit->window();
    // Its width follows its columns (applyColumns).
    const QPoint p = m_edit->mapToGlobal(QPoint(0, m_edit->height()));
    const QRect screen = m_edit->screen() ? m_edit->screen()->geometry() : QRect(0, 0, 1024, 768);
    // For example, screen width 1280 at x 0, pop-up width 400 and p.x 1000: 1400 is past the edge,
    // so left = 880.
    int left = p.x() + width() < screen.x() + screen.width() ? p.x() - 1 : screen.x() + screen.width() - width();
    if (left < screen.x())
        left = screen.x() + 1;
    // Opens above the edit when it would run off the bottom of the screen.
    const int top = p.y() + height() < screen.y() + screen.height() ? p.y() - 2
                                                                    : p.y() - m_edit->height() - height() - 2;
    // For the vertical position: with screen height 1024, p.y 900 and height 289, 1189 is past the
    // bottom, so the top is p.y minus the edit's height, minus 289, minus 2.
    move(left, top);
    show();
    raise();
    // The show above clears the model in showEvent, so runQuery reloads the rows only after tag is
    // set.
    tag = 1;
    runQuery();
    EditInput->setFocus(Qt::PopupFocusReason);
    EditInput->setCursorPosition(int(EditInput->text().size()));
}

void TfrmdisplayinputBDE::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The model is emptied on every show, so the previous look-up's rows are not shown before
    // runQuery.
    m_model->clear();
    TLookupState &st = lookupState();
    // The setting is read at most once for all pop-ups; the flag is set before the query, so a
    // failing query is not tried again.
    if (!st.LookupBoldFirstColumnRead && m_edit && m_edit->connection()) {
        st.LookupBoldFirstColumnRead = true;
        try {
            const QVariant v = db::selectValue(*m_edit->connection(),
                                               QStringLiteral("SELECT SUBSTR(VALUE0,1,1) FROM XT_XTCS00 WHERE NAME00 = :n"),
                                               {{QStringLiteral("n"), QStringLiteral("XT_SRFSLXSCT")}});
            st.LookupBoldFirstColumn = v.toString() == QLatin1String("Y");
        } catch (const std::exception &) {
            // No parameter table: the first column stays plain.
        }
    }
    setCaptionsAndColumns();
}

void TfrmdisplayinputBDE::hideEvent(QHideEvent *event)
{
    // Hidden by a click elsewhere: no choice and no Enter.
    if (!m_hidingByChoice)
        tag = 0;
    QWidget::hideEvent(event);
}

void TfrmdisplayinputBDE::hideAfterChoice()
{
    // m_hidingByChoice tells hideEvent that this hide is a choice, not a click elsewhere.
    m_hidingByChoice = true;
    tag = 0;
    hide();
    m_hidingByChoice = false;
    // The Return is posted, not sent, so the edit handles it later through the event loop, after
    // the pop-up is hidden and the method has returned.
    if (m_edit)
        QCoreApplication::postEvent(m_edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                                                          QStringLiteral("\r")));
}

void TfrmdisplayinputBDE::setCaptionsAndColumns()
{
    setCaptions();
    applyColumns();
}

void TfrmdisplayinputBDE::setCaptions()
{
    if (!m_edit)
        return;
    // These values index the caption arrays and the action lists directly.
    const int f = int(m_edit->InputFieldIndex());
    const int p = int(m_edit->PPFX());
    TlBtnInputField->setText(QString::fromUtf8(kInputFieldCaptions[f]));
    TlBtnPPFX->setText(QString::fromUtf8(kPPFXCaptions[p]));
    m_inputFieldItems.at(f)->setChecked(true);
    m_ppfxItems.at(p)->setChecked(true);
}

void TfrmdisplayinputBDE::applyColumns()
{
    if (!m_edit)
        return;
    const TQueryOption &o = m_edit->QueryOption();
    const TSRMValue kind = m_edit->InputFieldIndex();
    TLookupState &st = lookupState();
    m_model->setBoldColumn(st.LookupBoldFirstColumn ? 0 : -1);
    const int colorCol = o.ColorFieldName.trimmed().isEmpty() ? -1 : m_model->fieldIndex(o.ColorFieldName);
    m_model->setColorColumn(colorCol);
    const int n = m_model->columnCount();
    const QString bm = o.InputFieldBM.trimmed().toUpper();
    const QString pym = o.InputFieldPYM.trimmed().toUpper();
    const QString wbm = o.InputFieldWBM.trimmed().toUpper();
    // In "all" mode current is empty, so with ShowAllFields every code column is hidden.
    const QString current = kind == svALL ? QString() : inputFieldFor(o, kind).trimmed().toUpper();
    int total = 0;
    for (int i = 0; i < n; ++i) {
        // FieldList holds four entries per column: field, title, design width and shown flag.
        // Model columns past FieldNumber, or without four entries, are hidden.
        if (i >= o.FieldNumber || 4 * i + 3 >= o.FieldList.size()) {
            DbGridEhInputHint->setColumnHidden(i, true); // memo and colour columns
            continue;
        }
        QString field = o.FieldList.at(4 * i).trimmed();
        // The table prefix is removed: "A.BM0000" becomes "BM0000"; a name without a dot stays
        // whole, because indexOf gives -1.
        field = field.mid(field.indexOf(QLatin1Char('.')) + 1);
        m_model->setColumnTitle(i, o.FieldList.at(4 * i + 1));
        const int width = o.FieldList.at(4 * i + 2).trimmed().toInt();
        // The column is shown only when its flag is exactly "是".
        bool shown = o.FieldList.at(4 * i + 3).trimmed() == QStringLiteral("是");
        // With ShowAllFields, of the three code columns only the one matching the current input
        // field stays shown.
        if (o.ShowAllFields) {
            const QString f = field.toUpper();
            if (f == bm || f == pym || f == wbm)
                shown = f == current;
        }
        DbGridEhInputHint->setColumnHidden(i, !shown);
        // The design width in this machine's font, widened to the title and
        // to the texts of the rows, so that two strengths of one drug can
        // be told apart.
        int w = width > 0 ? DesignColumnWidth(*DbGridEhInputHint, width) : 0;
        // Shown columns are widened to their title and row texts; hidden columns keep the design
        // width.
        if (shown)
            w = std::max(w, naturalColumnWidth(DbGridEhInputHint, m_model, i));
        if (w > 0)
            DbGridEhInputHint->setColumnWidth(i, w);
        // A shown column of width 0 counts as 1, so total is above zero whenever any column is
        // shown.
        if (shown)
            total += std::max(w, 1);
    }
    fitWidthToColumns(this, m_edit, DbGridEhInputHint, total);
    // Fit the shown columns to the width of the list.
    if (m_edit->DispWinAutoFitColWidth() && total > 0) {
        // A viewport 50 pixels wide or less is taken as not yet laid out, and the pop-up's width
        // minus 40 is used instead.
        const int avail = DbGridEhInputHint->viewport()->width() > 50 ? DbGridEhInputHint->viewport()->width()
                                                                        : width() - 40;
        // Each shown column gets its share of the width: for example, avail 380, total 500 and a
        // 100-pixel column give 76, and no column goes below 20.
        for (int i = 0; i < n; ++i)
            if (!DbGridEhInputHint->isColumnHidden(i))
                DbGridEhInputHint->setColumnWidth(i, std::max(20, DbGridEhInputHint->columnWidth(i) * avail / total));
    }
    // The memo box shows only when memos are enabled and a memo field is named.
    const bool memo = o.DisplayMemo && !o.MemoFieldName.trimmed().isEmpty();
    DBMemo1->setVisible(memo);
    if (!memo)
        DBMemo1->clear();
}

void TfrmdisplayinputBDE::runQuery()
{
    if (!m_edit)
        return;
    try {
        db::Connection *c = m_edit->connection();
        if (!c)
            return;
        // The typed code is trimmed and lowercased before it builds the SQL and the pattern.
        const QString text = EditInput->text().trimmed().toLower();
        const QString sql = m_edit->BuildLookupSQL(text, QStringLiteral("BM0000"));
        lookupState().LookupSQL = sql;
        m_pattern = LookupPattern(m_edit->PPFX(), text);
        db::Query q(*c, sql);
        q.bind(QStringLiteral("BM0000"), m_pattern);
        const QVariantMap &params = m_edit->QueryOption().FilterParams;
        // The edit's filter parameters are bound after BM0000, on the same query.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        m_model->load(q);
        // Each new result starts at row 0 in the shared row index.
        lookupState().LookupRowIndex = 0;
        // Columns are applied again after the load, because the new rows decide the widths.
        applyColumns();
        selectFirstShownCell(DbGridEhInputHint);
        currentRowChanged();
    } catch (const std::exception &) {
        // The list keeps what it showed.
    }
}

void TfrmdisplayinputBDE::currentRowChanged()
{
    const int r = currentRow();
    // The status label shows column 0 of the current row, or nothing when no row is current.
    StTxtResult->setText(r >= 0 ? m_model->text(r, 0) : QString());
    if (DBMemo1->isVisible() && m_edit) {
        const int memoCol = m_model->fieldIndex(m_edit->QueryOption().MemoFieldName);
        DBMemo1->setPlainText(r >= 0 && memoCol >= 0 ? m_model->text(r, memoCol) : QString());
    }
}

// Every column of the current row goes to ResultValues, as empty strings when no row is current.
// The edit gets the first value and the focus.
void TfrmdisplayinputBDE::chooseCurrentRow()
{
    if (!m_edit)
        return;
    try {
        QStringList values;
        const int r = currentRow();
        for (int c = 0; c < m_model->columnCount(); ++c)
            values << (r >= 0 ? m_model->text(r, c) : QString());
        m_edit->ResultValues = values;
        m_edit->setText(values.value(0));
        m_edit->setCursorPosition(int(m_edit->text().size()));
        hideAfterChoice();
    } catch (const std::exception &) {
        // On an exception the pop-up is hidden without posting Return; hideEvent then sets tag to
        // 0.
        hide();
    }
    m_edit->setFocus(Qt::OtherFocusReason);
}

// Escape puts back the first value of the previous result, if there is one. It then closes the
// pop-up like a choice, so a Return is still posted to the edit.
void TfrmdisplayinputBDE::leave()
{
    if (!m_edit)
        return;
    if (!m_edit->ResultValues.isEmpty())
        m_edit->setText(m_edit->ResultValues.first());
    hideAfterChoice();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void TfrmdisplayinputBDE::nextInputField()
{
    if (!m_edit)
        return;
    // Cycles 0, 1, 2, 3, 4 and back to 0.
    m_edit->setInputFieldIndex(TSRMValue((int(m_edit->InputFieldIndex()) + 1) % 5));
    setCaptions();
    runQuery();
}

void TfrmdisplayinputBDE::nextPPFX()
{
    if (!m_edit)
        return;
    // Cycles 0, 1, 2 and back to 0.
    m_edit->setPPFX(TPPFXValue((int(m_edit->PPFX()) + 1) % 3));
    setCaptions();
    runQuery();
}

// Choices happen on key release. Auto-repeated releases are ignored, so holding a key chooses only
// once.
bool TfrmdisplayinputBDE::handleKeyRelease(QKeyEvent *e)
{
    if (e->isAutoRepeat())
        return false;
    const int key = e->key();
    const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    // Enter, or Space without Ctrl, chooses the current row while the pop-up is visible;
    // Ctrl+Space falls through.
    if ((isEnterKey(key) || (key == Qt::Key_Space && !ctrl)) && isVisible()) {
        chooseCurrentRow();
        return true;
    }
    if (key == Qt::Key_Escape) {
        leave();
        return true;
    }
    const int d = digitOf(key);
    // Ctrl+digit picks row d, keeping the current column or using 0. The key is consumed even when
    // there is no such row.
    if (ctrl && d >= 0) {
        if (d < m_model->rowCount()) {
            DbGridEhInputHint->setCurrentIndex(m_model->index(d, DbGridEhInputHint->currentIndex().column() < 0
                                                                     ? 0
                                                                     : DbGridEhInputHint->currentIndex().column()));
            chooseCurrentRow();
        }
        return true;
    }
    return false;
}

bool TfrmdisplayinputBDE::eventFilter(QObject *watched, QEvent *event)
{
    // Key releases on the grid are always consumed; on the input box only those that
    // handleKeyRelease acted on are consumed.
    if (event->type() == QEvent::KeyRelease && (watched == EditInput || watched == DbGridEhInputHint))
        return handleKeyRelease(static_cast<QKeyEvent *>(event)) || watched == DbGridEhInputHint;
    if (event->type() == QEvent::KeyPress && watched == EditInput) {
        auto *e = static_cast<QKeyEvent *>(event);
        const int key = e->key();
        const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
        switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // The grid has no focus, so the navigation keys are forwarded to it without modifiers.
            QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(DbGridEhInputHint, &copy);
            return true;
        }
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true; // acted on at the release
        default:
            break;
        }
        if (ctrl && key == Qt::Key_M) {
            nextInputField();
            return true;
        }
        if (ctrl && key == Qt::Key_P) {
            nextPPFX();
            return true;
        }
        // A Ctrl+digit press is swallowed so nothing is typed into the box; the row is picked at
        // the release.
        if (ctrl && digitOf(key) >= 0)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ward
