/*
 * Lists the ward's medical-technology documents in an order-date range, for one patient or with no
 * patient given, and lets the user reverse, void or undo a reversal of the selected one through
 * stored procedures. A patient is found by inpatient number, or by bed in the current ward when
 * the number is empty; LookupAndList fills the header and calls openList, which runs the list
 * query, selects the first row and calls rowChanged to load that document's sub-items and set the
 * buttons. The two view toggles exclude each other and switch between default, reversed and voided
 * documents. Each action notes the next document in view order first, so the list reopens on it
 * afterwards.
 */
#include "clinical/UnitBQ_Xmcx.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "clinical/MedTechListModel.h"
#include "clinical/MedTechPatient.h"
#include "components/GridSort.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Window caption, also the title of every error dialog on this screen.
const QString kXmcxCaption = QStringLiteral("医技项目冲销");
const QString kXmcxAction = QStringLiteral("BQ_Z_YJYZCD");

// Field names paired with their list headings; the rows also carry fields read below but not
// titled here, such as SFDJH0 and KDKSBH.
const MedTechTitle kListTitles[] = {
    {"YJFZH0", "分组号"},   {"ZYHGHH", "住院号"},   {"BRXM00", "病人姓名"}, {"ZLXMJC", "项目简称"},
    {"XMZT00", "项目状态"}, {"ZDMC00", "诊断名称"}, {"KDRQ00", "开单日期"}, {"KDYSXM", "开单医生"},
    {"SL0000", "数量"},     {"ZXSL00", "已执行数"}, {"LRXM00", "操作员"},   {"BZ0000", "备注"},
    {"YJDJH0", "医技单据号"}, {"CXDJH0", "冲销单据号"}};

// Sub-items of one document in ID0000 order; rowChanged hides ZLXMID and ID0000 after each load.
const QString kSubItemsSql = QStringLiteral("SELECT XMMC00, JGDW00, CKZ000, BZ0000, ZLXMID, ID0000 FROM YJ_YWMX00 "
                                            "WHERE YJDJH0 = :d ORDER BY ID0000");

} // namespace

TfrmBQ_Xmcx::TfrmBQ_Xmcx(QWidget *parent) : MedTechScreen(parent, "frmBQ_XMCX", kXmcxCaption, kXmcxAction)
{
    // buildForm creates every widget used below, so it must run first.
    buildForm();
    EdtZyh->clear();
    clearHeader();
}

TfrmBQ_Xmcx::~TfrmBQ_Xmcx() = default;

void TfrmBQ_Xmcx::buildForm()
{
    auto *root = new QVBoxLayout(this);
    addToolBar(root, {{&TBtnCx, "TBtnCx", "冲销(&A)"},
                      {&TBtnZf, "TBtnZf", "作废(&Z)"},
                      {&TBtnSx, "TBtnSx", "刷新(&R)"},
                      {&TBtnYcx, "TBtnYcx", "已冲销"},
                      {&TBtnYzf, "TBtnYzf", "已作废"},
                      {&TBtnCxcx, "TBtnCxcx", "撤消(&C)"},
                      {&TBtnExit, "TBtnExit", "退出(&X)"},
                      {&TBtnHelp, "TBtnHelp", "帮助(&H)"}});
    TBtnYcx->setCheckable(true);
    TBtnYzf->setCheckable(true);
    // Undo stays off until the reversed view is chosen in ToggleView.
    TBtnCxcx->setEnabled(false);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    EdtZyh = addHeaderEdit(header, h, "EdtZyh", QStringLiteral("住院号："), false);
    EdtCh = addHeaderEdit(header, h, "EdtCh", QStringLiteral("床号："), false);
    EdtXm = addHeaderEdit(header, h, "EdtXm", QStringLiteral("姓名："));
    EdtXb = addHeaderEdit(header, h, "EdtXb", QStringLiteral("性别："));
    addDateRange(header, h, QStringLiteral("开单日期："), QStringLiteral("——"), true);
    h->addStretch(1);
    root->addWidget(header);

    auto *split = new QSplitter(Qt::Vertical, this);
    addDocumentList(split, kListTitles);
    // The grid shows a state name, while setButtons still reads the raw XMZT00 value.
    QryXm->setDisplay(QStringLiteral("XMZT00"), [](const QVariant &v) { return MedTechListStateName(v.toString()); });
    QryMx = new MedTechListModel(this);
    DBGridMx = addDetailGrid(split, "DBGridMx", QryMx, kMedTechSubItemTitles);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    root->addWidget(split, 1);

    onCommand(TBtnCx, [this] { TBtnCxClick(); });
    onCommand(TBtnZf, [this] { TBtnZfClick(); });
    onCommand(TBtnSx, [this] { LookupAndList(); });
    onCommand(TBtnCxcx, [this] { TBtnCxcxClick(); });
    onToggle(TBtnYcx, [this] { ToggleView(TBtnYcx); });
    onToggle(TBtnYzf, [this] { ToggleView(TBtnYzf); });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
    // Every move of the list cursor reloads the sub-items and button states.
    connect(DBGridXm, &TWardGrid::currentSourceRowChanged, this, [this] { rowChanged(); });
    // Typing a new number clears the old patient's header at once, so stale details never sit
    // beside a new number.
    connect(EdtZyh, &QLineEdit::textEdited, this, [this] { clearHeader(); });
    // Enter in the number and bed edits is handled in eventFilter.
    EdtZyh->installEventFilter(this);
    EdtCh->installEventFilter(this);
}

void TfrmBQ_Xmcx::FormShow()
{
    MedTechScreen::FormShow();
    // Only prefills the number; the list is loaded in FormActivate.
    if (!CurrentPatientZYH.trimmed().isEmpty())
        EdtZyh->setText(CurrentPatientZYH.trimmed());
    EdtZyh->setFocus();
}

void TfrmBQ_Xmcx::FormActivate()
{
    MedTechScreen::FormActivate();
    // Re-lists on every activation while a number is present, so changes made elsewhere show up.
    if (!EdtZyh->text().trimmed().isEmpty())
        LookupAndList();
}

bool TfrmBQ_Xmcx::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == EdtZyh) {
                if (allowed())
                    LookupAndList();
                // Enter is consumed even when allowed() refuses, so the edit never receives it.
                return true;
            }
            if (watched == EdtCh) {
                if (allowed()) {
                    // The bed is resolved first so LookupAndList uses the number it finds.
                    BedLookup();
                    LookupAndList();
                }
                return true;
            }
        }
    }
    return MedTechScreen::eventFilter(watched, event);
}

void TfrmBQ_Xmcx::BedLookup()
{
    const QString bed = EdtCh->text().trimmed();
    // An empty bed leaves the number edit untouched.
    if (bed.isEmpty())
        return;
    try {
        const QVariant number = db::selectValue(
            frmDB()->DBHis(), QStringLiteral("SELECT ZYH000 FROM VW_BQ_BRZYXX WHERE RYCWH0 = :ch AND DQBQ00 = :bq"),
            {{QStringLiteral("ch"), bed}, {QStringLiteral("bq"), CurrentWardNumber()}});
        // An invalid value means no inpatient occupies that bed in this ward.
        if (!number.isValid())
            ShowInfo(QStringLiteral("此床位没有病人"));
        else
            EdtZyh->setText(number.toString().trimmed());
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmcxCaption, e.text());
    }
}

void TfrmBQ_Xmcx::LookupAndList()
{
    // An empty number falls back to the bed edit.
    if (EdtZyh->text().trimmed().isEmpty())
        BedLookup();
    clearHeader();
    m_number = EdtZyh->text().trimmed();
    // Ids are reset first so a failed or skipped lookup leaves them at zero.
    m_patientId = m_stayId = 0;
    // The list is opened below in every case, with m_number as it stands.
    if (!m_number.isEmpty() && m_number != QLatin1String("0")) {
        try {
            const MedTechPatient p = LookupPatientByNumber(frmDB()->DBHis(), m_number, QStringLiteral("1"));
            m_patientId = p.patientId;
            m_stayId = p.stayId;
            EdtZyh->setText(p.number);
            EdtXm->setText(p.name);
            EdtXb->setText(p.sex);
            EdtCh->setText(p.bed);
        } catch (const db::DbError &e) {
            ShowErrorDetail(kXmcxCaption, e.text());
        }
    }
    openList();
}

CancelView TfrmBQ_Xmcx::View() const
{
    // Reversed wins if both were down; ToggleView keeps at most one checked.
    if (TBtnYcx->isChecked())
        return CancelView::Reversed;
    if (TBtnYzf->isChecked())
        return CancelView::Void;
    return CancelView::Default;
}

void TfrmBQ_Xmcx::openList()
{
    CancelFilter f;
    f.ward = CurrentWardNumber();
    f.number = m_number;
    f.view = View();
    f.from = DtpFrom->date();
    f.to = DtpTo->date();
    if (const auto error = openDocumentList(CancelListSql(f)))
        ShowErrorDetail(kXmcxCaption, *error);
    // rowChanged runs even on an empty list so the sub-item grid is cleared.
    if (QryXm->rowCount() > 0)
        DBGridXm->setCurrentSourceRow(0);
    rowChanged();
}

qint64 TfrmBQ_Xmcx::CurrentDocument() const
{
    const int row = DBGridXm->currentSourceRow();
    // An empty or non-numeric document number gives 0, which rowChanged treats as no document.
    return QryXm->textAt(row, QStringLiteral("YJDJH0")).toLongLong();
}

void TfrmBQ_Xmcx::rowChanged()
{
    const qint64 doc = CurrentDocument();
    try {
        if (doc == 0)
            QryMx->clear();
        else
            QryMx->loadSql(frmDB()->DBHis(), kSubItemsSql, {{QStringLiteral("d"), doc}});
        // Re-applied after every load or clear of the sub-item model.
        for (const char *hidden : {"ZLXMID", "ID0000"})
            DBGridMx->setColumnHidden(QryMx->fieldIndex(QString::fromLatin1(hidden)), true);
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmcxCaption, e.text());
    }
    setButtons();
}

void TfrmBQ_Xmcx::setButtons()
{
    showTitledColumns();
    const int row = DBGridXm->currentSourceRow();
    // With no current row the actions depend only on the view: both on in the default view, both
    // off otherwise.
    if (row < 0) {
        const bool open = View() == CancelView::Default;
        TBtnCx->setEnabled(open);
        TBtnZf->setEnabled(open);
        return;
    }
    // CancelButtonStates decides from the item state, the SFDJH0 value and the view.
    const CancelButtons b = CancelButtonStates(QryXm->textAt(row, QStringLiteral("XMZT00")),
                                               QryXm->textAt(row, QStringLiteral("SFDJH0")).toDouble(), View());
    TBtnCx->setEnabled(b.reverse);
    TBtnZf->setEnabled(b.voidItem);
}

void TfrmBQ_Xmcx::ToggleView(QToolButton *pressed)
{
    // At most one toggle is down.
    QToolButton *other = pressed == TBtnYcx ? TBtnYzf : TBtnYcx;
    if (pressed->isChecked())
        other->setChecked(false);
    const bool anyDown = TBtnYcx->isChecked() || TBtnYzf->isChecked();
    // setButtons, reached through LookupAndList below, then sets reverse and void again from the
    // current row.
    TBtnCx->setEnabled(!anyDown);
    TBtnZf->setEnabled(!anyDown);
    TBtnCxcx->setEnabled(TBtnYcx->isChecked());
    LookupAndList();
}

qint64 TfrmBQ_Xmcx::nextDocument() const
{
    // Works in view order, so sorting or filtering is respected; e.g. current view row 4 of 5
    // visible gives 0, since 4 + 1 >= 5.
    const int view = DBGridXm->viewRowOfSource(DBGridXm->currentSourceRow());
    if (view < 0 || view + 1 >= DBGridXm->visibleRowCount())
        return 0;
    return QryXm->textAt(DBGridXm->sourceRow(view + 1), QStringLiteral("YJDJH0")).toLongLong();
}

void TfrmBQ_Xmcx::reopenAt(qint64 doc)
{
    openList();
    // A document no longer listed, or 0, falls back to the last row; an empty list leaves no row
    // selected.
    int target = doc != 0 ? documentRow(doc) : -1;
    if (target < 0)
        target = QryXm->rowCount() - 1;
    if (target >= 0)
        DBGridXm->setCurrentSourceRow(target);
    rowChanged();
}

void TfrmBQ_Xmcx::TBtnCxClick()
{
    const int row = DBGridXm->currentSourceRow();
    if (!QryXm->isOpen() || row < 0)
        return;
    if (!AskYesNo(QStringLiteral("是否冲销项目:") + QryXm->textAt(row, QStringLiteral("ZLXMJC")) + QStringLiteral("?"),
                  QStringLiteral("询问")))
        return;
    // Taken before the procedure, since the reversed document may leave the list on reopening.
    const qint64 next = nextDocument();
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_YJ_YWCX"));
        // Sends the document number, the user and the document's ordering department KDKSBH.
        p.setParam(QStringLiteral("PYJDJH0"), QryXm->textAt(row, QStringLiteral("YJDJH0")).toDouble());
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PCZYKS0"), QryXm->textAt(row, QStringLiteral("KDKSBH")).toLongLong());
        p.execProc();
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmcxCaption, e.text());
        // On failure the list is left as it was.
        return;
    }
    ShowInfo(QStringLiteral("冲销成功"));
    // Reopens on the document that followed, or the last row if it is gone.
    reopenAt(next);
}

void TfrmBQ_Xmcx::TBtnZfClick()
{
    const int row = DBGridXm->currentSourceRow();
    if (!QryXm->isOpen() || row < 0)
        return;
    if (!AskYesNo(QStringLiteral("是否作废项目:") + QryXm->textAt(row, QStringLiteral("ZLXMJC")) + QStringLiteral("?"),
                  QStringLiteral("询问")))
        return;
    const qint64 next = nextDocument();
    // The void checks the states it starts from and refuses a group that
    // holds a charged item, naming it; the item is reversed first.
    try {
        // Sends the document number, the user and the current ward.
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_YJ_YWZF00"));
        p.setParam(QStringLiteral("PYJDJH0"), QryXm->textAt(row, QStringLiteral("YJDJH0")).toDouble());
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        p.execProc();
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmcxCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("作废成功"));
    reopenAt(next);
}

void TfrmBQ_Xmcx::TBtnCxcxClick()
{
    const int row = DBGridXm->currentSourceRow();
    if (!QryXm->isOpen() || row < 0)
        return;
    if (!AskYesNo(QStringLiteral("是否撤消项目") + QryXm->textAt(row, QStringLiteral("ZLXMJC")), QStringLiteral("询问")))
        return;
    const qint64 next = nextDocument();
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_YJ_CXCX00"));
        // Here the document number is passed as text and the department slot receives the current
        // ward number.
        p.setParam(QStringLiteral("PYJDJH0"), QryXm->textAt(row, QStringLiteral("YJDJH0")));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PCZYKS0"), CurrentWardNumber());
        p.execProc();
    } catch (const db::DbError &e) {
        ShowErrorDetail(kXmcxCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("撤消完成！"));
    // As with reversal, reopening moves to the following document.
    reopenAt(next);
}

} // namespace ward
