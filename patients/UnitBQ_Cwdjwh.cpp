/*
 * Keeps the list of bed classes in BM_CWDJ00 in a read-only grid below a name field and a remark
 * field. Save adds a class through SP_BQ_CWDJWH with operation "A"; releasing Delete in the list
 * removes the selected class with operation "D"; both commands first check the right of
 * BQ_C_CWDJWH. After each change the list is re-read and a row selected again: the row before the
 * deleted one, else the class whose name was saved last, else the first. FormShow clears the
 * fields and reads the list.
 */
#include "patients/UnitBQ_Cwdjwh.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/TFormKey.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/StoredProc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kCwdjwhCaption = QStringLiteral("床位分类维护");
// The right of the menu command that opens the dialog covers its commands.
const QString kCwdjwhAction = QStringLiteral("BQ_C_CWDJWH");

} // namespace

TfrmBQ_Cwdjwh::TfrmBQ_Cwdjwh(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Cwdjwh"));
    setWindowTitle(kCwdjwhCaption);
    resize(420, 380);

    auto *fields = new QGridLayout;
    EdtCwdjmc = new QLineEdit(this);
    EdtCwdjmc->setObjectName(QStringLiteral("EdtCwdjmc"));
    EdtCwdjmc->setMaxLength(30);
    EdtBz = new QLineEdit(this);
    EdtBz->setObjectName(QStringLiteral("EdtBz"));
    EdtBz->setMaxLength(10);
    fields->addWidget(new QLabel(QStringLiteral("类别名称："), this), 0, 0);
    fields->addWidget(EdtCwdjmc, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("备    注："), this), 1, 0);
    fields->addWidget(EdtBz, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    // Neither button becomes the dialog's default, so Enter in a field is not taken as a press of
    // Save or Exit.
    BtnSave->setAutoDefault(false);
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setAutoDefault(false);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);

    LvCwdj = new TWardGrid(this);
    LvCwdj->setObjectName(QStringLiteral("LvCwdj"));
    LvCwdj->setSelectionBehavior(QAbstractItemView::SelectRows);
    LvCwdj->setSelectionMode(QAbstractItemView::SingleSelection);
    LvCwdj->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_classes = new EditRowSet(this);
    m_classes->setColumns({{QStringLiteral("CWDJMC"), QStringLiteral("床位分类名称")},
                           {QStringLiteral("BZ0000"), QStringLiteral("备注")}});
    LvCwdj->setSourceModel(m_classes);
    LvCwdj->setDesignColumnWidth(0, 200);
    LvCwdj->horizontalHeader()->setStretchLastSection(true);
    // The filter catches the Delete key in the list; see eventFilter.
    LvCwdj->installEventFilter(this);

    auto *root = new QVBoxLayout(this);
    root->addLayout(fields);
    root->addLayout(buttons);
    root->addWidget(LvCwdj, 1);
    setTabOrder(EdtCwdjmc, EdtBz);
    setTabOrder(EdtBz, BtnSave);
    setTabOrder(BtnSave, BtnExit);
    setTabOrder(BtnExit, LvCwdj);

    m_formKey = new TFormKey(this);
    m_formKey->setOptions(moEnter);
    m_formKey->setActive(true);

    // A name of blanks only cannot be saved.
    BtnSave->setEnabled(false);
    // Trimming keeps Save disabled for a name of blanks, e.g. "   ".
    connect(EdtCwdjmc, &QLineEdit::textChanged, this,
            [this](const QString &t) { BtnSave->setEnabled(!t.trimmed().isEmpty()); });
    // The right is checked at each click, not once when the dialog opens.
    connect(BtnSave, &QPushButton::clicked, this, [this] {
        if (CommandAllowed(kCwdjwhAction))
            BtnSaveClick();
    });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmBQ_Cwdjwh::~TfrmBQ_Cwdjwh() = default;

void TfrmBQ_Cwdjwh::FormShow()
{
    TfrmRootModel::FormShow();
    // The fields are cleared on every show, but m_lastName is kept, so the list reopens on the
    // class saved last.
    EdtCwdjmc->clear();
    EdtBz->clear();
    loadList();
}

QString TfrmBQ_Cwdjwh::SelectedName() const
{
    // The selection model can be absent before the grid has a model; then no row is selected.
    const QModelIndexList rows = LvCwdj->selectionModel() ? LvCwdj->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty())
        return QString();
    // The grid's rows can differ from the row set's, so the view row is mapped to its source row
    // before the name is read.
    return m_classes->text(LvCwdj->sourceRow(rows.first().row()), QStringLiteral("CWDJMC"));
}

void TfrmBQ_Cwdjwh::loadList(int preferRow)
{
    try {
        m_classes->open(frmDB()->DBHis(),
                        QStringLiteral("SELECT CWDJ00, CWDJMC, BZ0000 FROM BM_CWDJ00 ORDER BY CWDJ00"));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kCwdjwhCaption, e.text());
        // On failure the selection is left as it was.
        return;
    }
    // An empty list selects nothing.
    if (m_classes->rowCount() == 0)
        return;
    int row = 0;
    // A valid preferred row wins; otherwise the row whose name equals m_lastName, else row 0.
    // Example: classes A, B, C and "B" saved last gives row 1; a name no longer listed gives row
    // 0.
    if (preferRow >= 0 && preferRow < m_classes->rowCount()) {
        row = preferRow;
    } else {
        for (int r = 0; r < m_classes->rowCount(); ++r)
            if (m_classes->text(r, QStringLiteral("CWDJMC")) == m_lastName) {
                row = r;
                break;
            }
    }
    // Both the current row and the selection are set, the latter in view rows, so SelectedName and
    // DeleteSelected see the same class.
    LvCwdj->setCurrentSourceRow(row);
    LvCwdj->selectRow(LvCwdj->viewRowOfSource(row));
}

void TfrmBQ_Cwdjwh::BtnSaveClick()
{
    // The name is remembered before the call, so the reload selects the new class; it stays
    // remembered even when the save fails.
    m_lastName = EdtCwdjmc->text().trimmed();
    if (m_lastName.isEmpty())
        return;
    db::Connection &c = frmDB()->DBHis();
    try {
        db::StoredProc p(c, QStringLiteral("SP_BQ_CWDJWH"));
        p.setParam(QStringLiteral("PCWDJMC"), m_lastName);
        p.setParam(QStringLiteral("PBZ0000"), EdtBz->text().trimmed());
        p.setParam(QStringLiteral("POPNAME"), QStringLiteral("A"));
        p.execProc();
    } catch (const db::DbError &e) {
        // When the handler returns 1 or 2, a specific message is shown with the server's text as
        // its detail; other results get only the handler's own report.
        DBErrorResult = HandleDBError(kCwdjwhCaption, e.text(), QString(), true);
        if (DBErrorResult == 1)
            ShowErrorDetail(kCwdjwhCaption, QStringLiteral("不能定义两个相同的床位类别名称！"), e.text());
        else if (DBErrorResult == 2)
            ShowErrorDetail(kCwdjwhCaption, QStringLiteral("类别名称不能为空！"), e.text());
        // The fields keep their text after a failure so the user can correct them.
        return;
    }
    // No preferred row: the reload finds the saved class by m_lastName.
    loadList();
    // The fields are not cleared, so the next class starts from the last name and remark.
    EdtCwdjmc->setFocus();
}

void TfrmBQ_Cwdjwh::DeleteSelected()
{
    const QModelIndexList rows = LvCwdj->selectionModel() ? LvCwdj->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty())
        return;
    // The view row is taken before the reload, which can reorder or drop rows.
    const int viewRow = rows.first().row();
    // The name is read before the question, from the row selected when Delete was released.
    const QString name = m_classes->text(LvCwdj->sourceRow(viewRow), QStringLiteral("CWDJMC"));
    if (!AskYesNo(QStringLiteral("确定要删除床位等级吗?"), QStringLiteral("删除确认")))
        return;
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_CWDJWH"));
        p.setParam(QStringLiteral("PCWDJMC"), name);
        // A delete sends no remark; the procedure is told the class only by its name.
        p.setParam(QStringLiteral("PBZ0000"), QVariant());
        p.setParam(QStringLiteral("POPNAME"), QStringLiteral("D"));
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kCwdjwhCaption, e.text());
        return;
    }
    // The row before the deleted one, unless it was the first.
    loadList(viewRow > 0 ? LvCwdj->sourceRow(viewRow - 1) : -1);
}

bool TfrmBQ_Cwdjwh::eventFilter(QObject *watched, QEvent *event)
{
    // The key is acted on at release, not press.
    if (watched == LvCwdj && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (CommandAllowed(kCwdjwhAction))
            DeleteSelected();
        // The Delete release is consumed even when the right is missing, so the grid never handles
        // it itself.
        return true;
    }
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
