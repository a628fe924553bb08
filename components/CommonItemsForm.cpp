/*
 * Moves a ward's common items between two trees: the left one holds the hospital's dictionary
 * entries, the right one the ward's own list. Each add or delete goes through one stored procedure
 * given the ward number, a code and an operation name, and after a successful call the right tree
 * is read again from the database rather than changed in place. A category of the left tree gets
 * its entries when it becomes current, through the configured children fetch. Both trees are
 * filled on FormShow, the hospital's first.
 */
#include "components/CommonItemsForm.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

QTreeWidget *makeTree(QWidget *parent, const QString &name)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection stays visible when the tree loses the focus.
    QPalette p = tree->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    tree->setPalette(p);
    return tree;
}

// Creates a button and appends it to the given column, so the buttons stand in the order in which
// they are made.
QPushButton *makeButton(QWidget *parent, QVBoxLayout *column, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    column->addWidget(b);
    return b;
}

} // namespace

CommonItemsForm::CommonItemsForm(CommonItemsConfig config, QWidget *parent)
    : TfrmOperateModel(parent), m_config(std::move(config))
{
    setObjectName(m_config.formName);
    setWindowTitle(m_config.caption);
    setProperty("helpTopic", m_config.helpTopic);
    resize(720, 520);
    LeftTree = makeTree(this, m_config.leftTreeName);
    RightTree = makeTree(this, m_config.rightTreeName);
    LeftTree->setProperty("codeTreePictures", m_config.pictures);
    RightTree->setProperty("codeTreePictures", m_config.pictures);

    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    BtnAddAll = makeButton(this, buttons, "BtnAddAll", QStringLiteral("全增(&I)"));
    BtnAdd = makeButton(this, buttons, "BtnAdd", QStringLiteral("增加(&A)"));
    BtnDelete = makeButton(this, buttons, "BtnDelete", QStringLiteral("删除(&D)"));
    BtnDeleteAll = makeButton(this, buttons, "BtnDeleteAll", QStringLiteral("全删(&E)"));
    BitBtn1 = makeButton(this, buttons, "BitBtn1", QStringLiteral("刷新(&R)"));
    BtnSearch = makeButton(this, buttons, "BtnSearch", QStringLiteral("查找(&S)"));
    BtnSearch->setVisible(false);
    buttons->addStretch(1);

    auto *trees = new QHBoxLayout;
    trees->addWidget(LeftTree, 1);
    trees->addLayout(buttons);
    trees->addWidget(RightTree, 1);
    ChkBoxAll = new QCheckBox(m_config.checkCaption, this);
    ChkBoxAll->setObjectName(QStringLiteral("ChkBoxAll"));
    ChkBoxAll->setChecked(false);
    auto *root = new QVBoxLayout(this);
    root->addLayout(trees, 1);
    root->addWidget(ChkBoxAll);

    // Buttons and double-clicks run only while the configured action is allowed; the check box and
    // the lazy expansion below are not checked against it.
    const auto command = [this](QPushButton *b, void (CommonItemsForm::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] {
            RunGuarded([this, f] {
                if (allowed())
                    (this->*f)();
            });
        });
    };
    command(BtnAddAll, &CommonItemsForm::AddAll);
    command(BtnAdd, &CommonItemsForm::Add);
    command(BtnDelete, &CommonItemsForm::Delete);
    command(BtnDeleteAll, &CommonItemsForm::DeleteAll);
    if (m_config.refreshReloads) {
        command(BitBtn1, &CommonItemsForm::FormShowLists);
    }
    // A double-click on the left tree adds its current node; one on the right tree deletes its
    // current node, after the same confirmation as the button.
    connect(LeftTree, &QTreeWidget::itemDoubleClicked, this, [this] {
        RunGuarded([this] {
            if (allowed())
                Add();
        });
    });
    connect(RightTree, &QTreeWidget::itemDoubleClicked, this, [this] {
        RunGuarded([this] {
            if (allowed())
                Delete();
        });
    });
    // Ticking or clearing the box rebuilds only the left tree, with or without its items; the
    // ward's tree stays.
    connect(ChkBoxAll, &QCheckBox::toggled, this, [this] { RunGuarded([this] { OpenHospital(); }); });
    // Each new current node of the left tree is expanded lazily; a node already asked is not
    // fetched again.
    connect(LeftTree, &QTreeWidget::currentItemChanged, this, [this] { RunGuarded([this] { ExpandCurrent(); }); });
}

bool CommonItemsForm::allowed() const
{
    return CommandAllowed(m_config.action);
}

void CommonItemsForm::FormShow()
{
    TfrmOperateModel::FormShow();
    FormShowLists();
}

void CommonItemsForm::FormShowLists()
{
    OpenHospital();
    OpenWard();
}

void CommonItemsForm::OpenHospital()
{
    db::Query q(frmDB()->DBHis(), m_config.hospitalSql);
    q.bind(QStringLiteral("flag"), ChkBoxAll->isChecked() ? QVariant() : QVariant(QStringLiteral("0")));
    // The server's current date, formatted yyyyMMdd, is bound only when the select names :today,
    // so a select without it gets no extra value.
    if (m_config.hospitalSql.contains(QLatin1String(":today")))
        q.bind(QStringLiteral("today"), frmDB()->DBHis().serverNow().toString(QStringLiteral("yyyyMMdd")));
    q.exec();
    // Default options apart from the pictures: no root node, entries in query order, codes
    // upper-cased and names alone as captions.
    CodeTreeOptions o;
    o.images = m_config.images;
    BuildCodeTree(LeftTree, ReadCodeTreeRows(q, m_config.nameField, m_config.codeField, m_config.flagField), o);
}

void CommonItemsForm::OpenWard()
{
    db::Query q(frmDB()->DBHis(), m_config.wardSql);
    q.bind(QStringLiteral("ward"), CurrentWardNumber());
    q.exec();
    CodeTreeOptions o;
    o.images = m_config.images;
    BuildCodeTree(RightTree, ReadCodeTreeRows(q, m_config.nameField, m_config.codeField, m_config.flagField), o);
}

void CommonItemsForm::ExpandCurrent()
{
    QTreeWidgetItem *node = LeftTree->currentItem();
    if (!node || !m_config.children)
        return;
    db::Connection &c = frmDB()->DBHis();
    // The connection is borrowed by reference for the fetch, which runs within this call.
    ExpandCodeNode(node, [this, &c](const QString &code) { return m_config.children(c, code); }, m_config.images);
}

void CommonItemsForm::call(const QString &code, const QString &operation)
{
    db::StoredProc p(frmDB()->DBHis(), m_config.procedure);
    // A blank ward id sends a null ward; an empty code, as AA and DA pass, sends a null code.
    p.setParam(QStringLiteral("PKSBH00"), CurrentWardId.trimmed().isEmpty() ? QVariant() : QVariant(CurrentWardNumber()));
    p.setParam(QStringLiteral("PBH0000"), code.isEmpty() ? QVariant() : QVariant(code));
    p.setParam(QStringLiteral("POPNAME"), operation);
    p.execProc();
}

void CommonItemsForm::Add()
{
    QTreeWidgetItem *node = LeftTree->currentItem();
    if (!node)
        return;
    const QString code = NodeCode(node);
    try {
        call(code, QStringLiteral("A"));
    } catch (const db::DbError &e) {
        // HandleDBError sorts the error: 1 shows the duplicate text, 2 the missing text, and any
        // other result shows nothing more here.
        DBErrorResult = HandleDBError(m_config.caption, e.text(), QString(), true);
        if (DBErrorResult == 1)
            ShowErrorDetail(m_config.caption, m_config.duplicateText, e.text());
        else if (DBErrorResult == 2)
            ShowErrorDetail(m_config.caption, m_config.missingText, e.text());
        // After a failed add the right tree is not read again; its node for that code, when
        // present (as for a duplicate), becomes current.
        if (QTreeWidgetItem *there = FindCodeNode(RightTree, code))
            SelectCodeNode(RightTree, there);
        return;
    }
    OpenWard();
    // After a successful add the ward list is read again and the new entry's node, found by its
    // exact code, becomes current when present.
    if (QTreeWidgetItem *added = FindCodeNode(RightTree, code))
        SelectCodeNode(RightTree, added);
}

void CommonItemsForm::Delete()
{
    QTreeWidgetItem *node = RightTree->currentItem();
    if (!node || !AskYesNo(m_config.deleteQuestion, QStringLiteral("删除确认！")))
        return;
    // The position is taken before the list is read again, and the node that stood just before the
    // deleted one is chosen afterwards: deleting the node at position 5 makes position 4 current
    // in the new tree.
    const int position = NodePosition(node);
    call(NodeCode(node), QStringLiteral("D"));
    OpenWard();
    SelectCodeNode(RightTree, NodeAt(RightTree, position - 1));
}

void CommonItemsForm::AddAll()
{
    // Adds every entry without asking, unlike DeleteAll, which asks first.
    call(QString(), QStringLiteral("AA"));
    OpenWard();
}

void CommonItemsForm::DeleteAll()
{
    if (!AskYesNo(m_config.deleteAllQuestion, QStringLiteral("删除确认！")))
        return;
    call(QString(), QStringLiteral("DA"));
    OpenWard();
}

} // namespace ward
