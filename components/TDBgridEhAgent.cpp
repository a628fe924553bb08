/*
 * Lets the user pick which columns of a QTableView stay visible, using a two-list chooser dialog.
 * AgentCreate must run first: it builds the dialog and snapshots the grid's column count and
 * header captions. ShowColumnChooser fills the left list with hidden columns and the right list
 * with shown ones from that snapshot. The arrow buttons and double-clicks move titles between the
 * lists, and OK calls ApplyColumnChoice, which maps titles back to column indices.
 */
#include "components/TDBgridEhAgent.h"

#include "app/DialogHook.h"
#include "app/MessageBoxes.h"

#include <QDialog>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace ward {

TDBgridEhAgent::TDBgridEhAgent(QObject *parent) : QObject(parent) {}

TDBgridEhAgent::~TDBgridEhAgent()
{
    delete m_dialog;
}

void TDBgridEhAgent::AgentCreate()
{
    // Calling AgentCreate again replaces the old dialog and takes a fresh snapshot of the columns.
    // The dialog has no parent, so this class deletes it itself.
    delete m_dialog;
    auto *dlg = new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                         | Qt::WindowCloseButtonHint);
    dlg->setObjectName(QStringLiteral("frmColumnChooser"));
    dlg->setWindowTitle(QStringLiteral("设置选项"));
    dlg->setFixedSize(420, 320);

    const QFont song11(QStringLiteral("宋体"), 11);
    const QFont song12(QStringLiteral("宋体"), 12);
    const QFont song9(QStringLiteral("宋体"), 9);

    auto *l1 = new QLabel(QStringLiteral("待选字段："), dlg);
    l1->setFont(song11);
    l1->setGeometry(24, 14, 120, 18);
    auto *l2 = new QLabel(QStringLiteral("选中字段："), dlg);
    l2->setFont(song11);
    l2->setGeometry(256, 14, 120, 18);

    m_left = new QListWidget(dlg);
    m_left->setObjectName(QStringLiteral("lstHidden"));
    m_right = new QListWidget(dlg);
    m_right->setObjectName(QStringLiteral("lstShown"));
    for (QListWidget *l : {m_left, m_right}) {
        l->setFont(song12);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    m_left->setGeometry(24, 32, 130, 185);
    m_right->setGeometry(256, 32, 130, 185);
    connect(m_left, &QListWidget::itemDoubleClicked, this, [this] { moveSelection(m_left, m_right); });
    connect(m_right, &QListWidget::itemDoubleClicked, this, [this] { moveSelection(m_right, m_left); });

    // With auto-default off, a focused arrow button does not become the dialog's default button.
    auto button = [dlg](const QString &text, const char *name, const QRect &r) {
        auto *b = new QPushButton(text, dlg);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };
    connect(button(QStringLiteral(">(&1)"), "btnRight", {190, 40, 33, 25}), &QPushButton::clicked, this,
            [this] { moveSelection(m_left, m_right); });
    connect(button(QStringLiteral(">>(&2)"), "btnAllRight", {190, 88, 33, 25}), &QPushButton::clicked, this,
            [this] { moveAll(m_left, m_right); });
    connect(button(QStringLiteral("<(&3)"), "btnLeft", {190, 136, 33, 25}), &QPushButton::clicked, this,
            [this] { moveSelection(m_right, m_left); });
    connect(button(QStringLiteral("<<(&4)"), "btnAllLeft", {190, 184, 33, 25}), &QPushButton::clicked, this,
            [this] { moveAll(m_right, m_left); });
    QPushButton *ok = button(QStringLiteral("确定(&Q)"), "btnOK", {170, 240, 80, 27});
    ok->setFont(song9);
    QPushButton *cancel = button(QStringLiteral("取消(&C)"), "btnCancel", {300, 240, 80, 27});
    cancel->setFont(song9);
    // The choice is applied before accept, so the grid already shows the new columns when
    // execDialog returns.
    connect(ok, &QPushButton::clicked, this, [this] {
        ApplyColumnChoice();
        m_dialog->accept();
    });
    connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);

    m_dialog = dlg;
    // Columns or titles added to the grid later are not offered until AgentCreate runs again,
    // because the chooser only reads this snapshot.
    RecordColumns();
    m_created = true;
}

void TDBgridEhAgent::RecordColumns()
{
    m_captions.clear();
    m_columnCount = 0;
    if (!m_source || !m_source->model())
        return;
    QAbstractItemModel *model = m_source->model();
    m_columnCount = model->columnCount();
    for (int i = 0; i < m_columnCount; ++i)
        m_captions << model->headerData(i, Qt::Horizontal).toString();
}

void TDBgridEhAgent::ShowColumnChooser()
{
    // m_created guards a chooser that was never built, and the QPointer guards a dialog that has
    // since been destroyed.
    if (!m_created || !m_dialog) {
        ShowMsg(QStringLiteral("请先运行此对象的AgentCreate过程!"), 3);
        return;
    }
    if (!m_source || !m_source->model() || m_source->model()->columnCount() == 0)
        return;
    m_left->clear();
    m_right->clear();
    // Both bounds are checked so that a grid now holding more columns than were recorded cannot
    // index past m_captions.
    for (int i = 0; i < m_columnCount && i < m_captions.size(); ++i) {
        if (m_source->isColumnHidden(i))
            m_left->addItem(m_captions.at(i));
        else
            m_right->addItem(m_captions.at(i));
    }
    if (m_left->count() > 0)
        m_left->setCurrentRow(0);
    // Because the dialog has no parent, it is centred by hand over the grid's top-level window.
    if (m_dialog->parentWidget() == nullptr && m_source->window())
        m_dialog->move(m_source->window()->geometry().center() - m_dialog->rect().center());
    execDialog(*m_dialog);
}

void TDBgridEhAgent::moveSelection(QListWidget *from, QListWidget *to)
{
    if (from->count() == 0)
        return;
    QList<int> selected;
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected())
            selected << i;
    // Taking items from the highest index down keeps the lower indices valid. For example, with
    // rows 1 and 3 of five selected, row 3 is taken and then row 1, and they are appended to the
    // other list in that order.
    if (!selected.isEmpty()) {
        // From the last selected to the first, as the user's choice is read.
        for (int k = selected.size() - 1; k >= 0; --k) {
            QListWidgetItem *item = from->takeItem(selected.at(k));
            to->addItem(item->text());
            delete item;
        }
        // The current row moves to the one above the lowest removed row, clamped to the list's
        // end. A lowest of 1 or 0 both give row 0.
        const int lowest = selected.first();
        if (from->count() > 0)
            from->setCurrentRow(lowest == 0 ? 0 : std::min(lowest - 1, from->count() - 1),
                                QItemSelectionModel::ClearAndSelect);
    } else {
        // With nothing selected, the current row (or row 0) is moved; from cannot be empty at this
        // point.
        const int cur = from->currentRow() < 0 ? 0 : from->currentRow();
        QListWidgetItem *item = from->takeItem(cur);
        to->addItem(item->text());
        delete item;
        if (from->count() > 0)
            from->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    to->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void TDBgridEhAgent::moveAll(QListWidget *from, QListWidget *to)
{
    if (from->count() == 0)
        return;
    while (from->count() > 0) {
        QListWidgetItem *item = from->takeItem(0);
        to->addItem(item->text());
        delete item;
    }
    to->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void TDBgridEhAgent::ApplyColumnChoice()
{
    if (!m_source || !m_right || m_right->count() == 0)
        return;
    // Every column is hidden first, so any column whose title is absent from the right list stays
    // hidden.
    const int n = m_source->model() ? m_source->model()->columnCount() : 0;
    for (int i = 0; i < n; ++i)
        m_source->setColumnHidden(i, true);
    for (int r = 0; r < m_right->count(); ++r) {
        // indexOf returns the first match, so of two columns with the same title only the first
        // can be shown again.
        const int col = int(m_captions.indexOf(m_right->item(r)->text()));
        if (col >= 0 && col < n)
            m_source->setColumnHidden(col, false);
    }
}

} // namespace ward
