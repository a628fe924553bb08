/*
 * Runs the ward's bed change, extra-bed (包床) and bed release (退床) screen. The left grid lists
 * in-ward patients through WardPatientChooser, with one row per own bed (BCBZ00 = 1) and one per
 * held extra bed (0). The right grid lists the beds still free through WardBedList. ShowPatient
 * copies the current patient row into the header boxes and into the member fields (stay, doctor
 * ids, bed, m_extra). Each command first checks the two bed boxes, confirms through
 * boxNamesShownPatient that the shown patient is the one in the current-bed box, and asks the
 * user. It then calls its stored procedure through runProc, reloads both lists and clears the
 * boxes.
 */
#include "patients/UnitBQ_Hcbccl.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/GridSort.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "patients/WardBedList.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "patients/StayDialogPresets.h"
#include "patients/UnitBQ_Szys.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kHcbcclCaption = QStringLiteral("病人换床/包床");
// This is the command right checked at click time by the change, extra-bed, release and refresh
// buttons.
const QString kHcbcclAction = QStringLiteral("BQ_C_HCBCCL");

// Own beds, then the extra beds of the ward's in-ward patients, by bed.
const QString kPatientsSql = QStringLiteral(
    "SELECT b.XM0000, b.RYCWH0, b.ZYH000, 1 AS BCBZ00, b.XB0000, COALESCE(i.JBMC00, b.RYZD00) AS RYZD00, b.RYSQK0, "
    "b.ZZYS00, b.ZZYSXM, b.ZRYS00, b.ZRYSXM, COALESCE(b.SXYS00, b.ZYYS00) AS SXYS00, "
    "COALESCE(b.SXYSXM, b.ZYYSXM) AS SXYSXM, b.ZYID00, b.FBBH00 "
    "FROM ZY_BRXXB0 b LEFT JOIN XT_ICD900 i ON i.ICD900 = b.RYZD00 "
    "WHERE b.DQBQ00 = :w1 AND b.BRZT00 IN ('2', '20') "
    "UNION ALL "
    "SELECT b.XM0000, c.CH0000, b.ZYH000, 0, b.XB0000, COALESCE(i.JBMC00, b.RYZD00), b.RYSQK0, "
    "b.ZZYS00, b.ZZYSXM, b.ZRYS00, b.ZRYSXM, COALESCE(b.SXYS00, b.ZYYS00), "
    "COALESCE(b.SXYSXM, b.ZYYSXM), b.ZYID00, b.FBBH00 "
    "FROM BM_CWK000 c JOIN ZY_BRXXB0 b ON b.ZYID00 = c.ZYID00 LEFT JOIN XT_ICD900 i ON i.ICD900 = b.RYZD00 "
    "WHERE c.CWZT00 = '2' AND c.BQH000 = :w2 AND b.BRZT00 IN ('2', '20') "
    "ORDER BY 2");

// These are the ward's free beds, sorted by bed number; EdtXinch is checked against this list.
const QString kBedsSql = QStringLiteral(
    "SELECT CH0000, FJH000, CWDJMC, CWF000, CWXZ00, ZRHSXM, ZYYSXM, ZZYSXM, ZRYSXM, CWYJ00, ZRHS00, ZYYS00, ZZYS00, "
    "ZRYS00 FROM VW_BQ_YXCW00 WHERE BQH000 = :w ORDER BY CH0000");

// Doctor ids of 0 or below go to the procedure as NULL: 0 becomes NULL, while 57 stays 57.
QVariant positiveOrNull(qint64 id) { return id > 0 ? QVariant(id) : QVariant(); }

} // namespace

TfrmBQ_Hcbccl::TfrmBQ_Hcbccl(QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_HCBCCL"));
    setWindowTitle(kHcbcclCaption);
    buildForm();
}

TfrmBQ_Hcbccl::~TfrmBQ_Hcbccl() = default;

// Gives out the free-bed list's model; m_beds owns it.
TQueryTableModel *TfrmBQ_Hcbccl::Beds() const { return &m_beds->model(); }

void TfrmBQ_Hcbccl::buildForm()
{
    db::Connection &conn = frmDB()->DBHis();
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBtnHc = addToolBarButton(bar, "TBtnHc", QStringLiteral("换床(&A)"));
    TBtnBc = addToolBarButton(bar, "TBtnBc", QStringLiteral("包床(&C)"));
    TBtnTc = addToolBarButton(bar, "TBtnTc", QStringLiteral("退床(&T)"));
    TBtnSx = addToolBarButton(bar, "TBtnSx", QStringLiteral("刷新(&R)"));
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = addToolBarButton(bar, "TBtnHelp", QStringLiteral("帮助(&H)"));
    root->addWidget(bar);

    auto *header = new QWidget(this);
    auto *rows = new QVBoxLayout(header);
    auto *r1 = new QHBoxLayout();
    EdtXch = addHeaderEdit(header, r1, "EdtXch", QStringLiteral("现 床 号："), false);
    EdtXinch = addHeaderEdit(header, r1, "EdtXinch", QStringLiteral("新床号："), false);
    EdtXm = addHeaderEdit(header, r1, "EdtXm", QStringLiteral("病人姓名："));
    EdtXb = addHeaderEdit(header, r1, "EdtXb", QStringLiteral("性  别："));
    EdtRyqk = addHeaderEdit(header, r1, "EdtRyqk", QStringLiteral("入院情况："));
    r1->addStretch(1);
    auto *r2 = new QHBoxLayout();
    EdtFb = addHeaderEdit(header, r2, "EdtFb", QStringLiteral("费别："));
    EdtKyje = addHeaderEdit(header, r2, "EdtKyje", QStringLiteral("可用金额："));
    EdtZyys = addHeaderEdit(header, r2, "EdtZyys", QStringLiteral("住院医生："));
    EdtZzys = addHeaderEdit(header, r2, "EdtZzys", QStringLiteral("主治医生："));
    EdtZrys = addHeaderEdit(header, r2, "EdtZrys", QStringLiteral("主任医生："));
    r2->addStretch(1);
    rows->addLayout(r1);
    rows->addLayout(r2);
    root->addWidget(header);

    auto *lists = new QHBoxLayout();
    auto *left = new QVBoxLayout();
    left->addWidget(new QLabel(QStringLiteral("在院病人："), this));
    GridBr = new TWardGrid(this);
    GridBr->setObjectName(QStringLiteral("GridBr"));
    left->addWidget(GridBr);
    lists->addLayout(left, 1);
    auto *right = new QVBoxLayout();
    right->addWidget(new QLabel(QStringLiteral("病区可用床位："), this));
    GridCw = new TWardGrid(this);
    GridCw->setObjectName(QStringLiteral("GridCw"));
    right->addWidget(GridCw);
    lists->addLayout(right, 1);
    root->addLayout(lists, 1);

    // The chooser shares the patient grid and the current-bed box EdtXch, and it also gets the
    // name, fee-class and amount boxes; the two null entries leave those slots without a box.
    m_patients = new WardPatientChooser(this, kHcbcclCaption, conn, GridBr, EdtXch, {nullptr, EdtXm, nullptr, EdtFb, EdtKyje});
    const QList<std::pair<const char *, const char *>> titles{
        {"XM0000", "姓名"}, {"RYCWH0", "床 号"},   {"ZYH000", "住院号"},  {"BCBZ00", "包床"},
        {"XB0000", "性别"}, {"RYZD00", "入院诊断"}, {"RYSQK0", "入院情况"}};
    for (const auto &t : titles)
        m_patients->model()->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    // Extra-bed rows carry 0 and show the tick.
    m_patients->model()->setCheckField(QStringLiteral("BCBZ00"), QStringLiteral("0"));
    connect(m_patients, &WardPatientChooser::rowChosen, this, [this] { ShowPatient(); });
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] { clearHeader(); });

    m_beds = std::make_unique<WardBedList>(conn, GridCw);
    // The new-bed box follows the grid only while the grid has focus, so the row selection made by
    // EdtXinchEnter does not overwrite the typed number. The range check skips the -1 that comes
    // with an empty grid.
    connect(GridCw, &TWardGrid::currentSourceRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_beds->model().rowCount() && GridCw->hasFocus())
            EdtXinch->setText(m_beds->model().value(row, QStringLiteral("CH0000")).toString().trimmed());
    });

    // Each guarded command runs only while CommandAllowed says yes when the button is clicked;
    // exit and help are never blocked.
    auto guarded = [this](QToolButton *b, std::function<void()> run) {
        connect(b, &QToolButton::clicked, this, [run = std::move(run)] {
            if (CommandAllowed(kHcbcclAction))
                run();
        });
    };
    guarded(TBtnHc, [this] { BedChange(); });
    guarded(TBtnBc, [this] { ExtraBed(); });
    guarded(TBtnTc, [this] { ReleaseBed(); });
    guarded(TBtnSx, [this] { RefreshLists(); });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
    connect(EdtXch, &QLineEdit::returnPressed, this, [this] { EdtXchEnter(); });
    connect(EdtXinch, &QLineEdit::returnPressed, this, [this] { EdtXinchEnter(); });
    GridBr->installEventFilter(this);
    GridCw->installEventFilter(this);
    // Release stays off until ShowPatient shows an extra-bed row.
    TBtnTc->setEnabled(false);
}

void TfrmBQ_Hcbccl::FormShow()
{
    TfrmOperateModel::FormShow();
    RefreshLists();
}

void TfrmBQ_Hcbccl::clearHeader()
{
    // The two bed boxes are kept, so a bed number being edited in the chooser does not sit beside
    // the details of the previous patient.
    for (QLineEdit *e : {EdtXm, EdtXb, EdtRyqk, EdtFb, EdtKyje, EdtZyys, EdtZzys, EdtZrys})
        e->clear();
}

void TfrmBQ_Hcbccl::clearBoxes()
{
    EdtXch->clear();
    EdtXinch->clear();
    clearHeader();
}

void TfrmBQ_Hcbccl::reloadLists()
{
    const qint64 ward = CurrentWardNumber();
    // Both halves of the union filter on the ward, so the ward number is bound twice.
    m_patients->open(kPatientsSql, {{QStringLiteral("w1"), ward}, {QStringLiteral("w2"), ward}});
    // The doctor, stay and fee-class columns are only hidden; ShowPatient still reads them from
    // the model.
    HideGridFields(GridBr, {QStringLiteral("ZZYS00"), QStringLiteral("ZZYSXM"), QStringLiteral("ZRYS00"),
                            QStringLiteral("ZRYSXM"), QStringLiteral("SXYS00"), QStringLiteral("SXYSXM"),
                            QStringLiteral("ZYID00"), QStringLiteral("FBBH00")});
    m_beds->open(kBedsSql, {{QStringLiteral("w"), ward}});
}

void TfrmBQ_Hcbccl::reloadAfter(const QString &success)
{
    // The procedure has done its work: a failing read afterwards is shown,
    // and the work is still reported done.
    try {
        // A failed reload has already gone through HandleDBError and does not stop the success
        // message below.
        reloadLists();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kHcbcclCaption, e.text());
    }
    ShowInfo(success);
}

void TfrmBQ_Hcbccl::RefreshLists()
{
    // The boxes are cleared before the reload; if the reload fails, the boxes stay empty and no
    // row is shown.
    clearBoxes();
    try {
        reloadLists();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kHcbcclCaption, e.text());
        return;
    }
    // The context's patient by admission number: his first row by bed.
    const QString wanted = CurrentPatientZYH.trimmed();
    if (!wanted.isEmpty()) {
        TQueryTableModel *m = m_patients->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, QStringLiteral("ZYH000")).toString().trimmed() == wanted) {
                GridBr->setCurrentSourceRow(r);
                break;
            }
    }
    // When no row matches, the grid's current row is shown.
    if (!m_patients->isEmpty())
        ShowPatient();
}

void TfrmBQ_Hcbccl::ShowPatient()
{
    if (m_patients->isEmpty())
        return;
    auto text = [this](const char *field) { return m_patients->value(QLatin1String(field)).toString().trimmed(); };
    m_patients->showBed();
    EdtXb->setText(text("XB0000"));
    EdtRyqk->setText(text("RYSQK0"));
    // SXYSXM already falls back to the admitting doctor in the SQL.
    EdtZyys->setText(text("SXYSXM"));
    EdtZzys->setText(text("ZZYSXM"));
    EdtZrys->setText(text("ZRYSXM"));
    m_stay = m_patients->value(QStringLiteral("ZYID00")).toLongLong();
    m_resident = m_patients->value(QStringLiteral("SXYS00")).toLongLong();
    m_attending = m_patients->value(QStringLiteral("ZZYS00")).toLongLong();
    m_director = m_patients->value(QStringLiteral("ZRYS00")).toLongLong();
    // For an extra-bed row this is the extra bed's number, because the second union half puts
    // CH0000 in that column.
    m_bed = text("RYCWH0");
    m_feeClass = text("FBBH00");
    // A value other than 1 marks an extra-bed row; this choice decides between extra-bed and
    // own-bed handling in BedChange and ReleaseBed.
    m_extra = m_patients->value(QStringLiteral("BCBZ00")).toInt() != 1;
    TBtnTc->setEnabled(m_extra);
    // Whatever loadHeader writes into EdtXb is replaced by the XB0000 text read just before it.
    const QString sex = EdtXb->text();
    m_patients->loadHeader();
    EdtXb->setText(sex);
}

void TfrmBQ_Hcbccl::EdtXchEnter()
{
    if (EdtXch->text().trimmed().isEmpty() || m_patients->isEmpty())
        return;
    // The header is refilled only when findBed reports a match.
    if (m_patients->findBed())
        ShowPatient();
}

void TfrmBQ_Hcbccl::EdtXinchEnter()
{
    const QString bed = EdtXinch->text().trimmed();
    // With no free beds at all, nothing is checked and no warning is shown.
    if (bed.isEmpty() || m_beds->model().rowCount() == 0)
        return;
    // A number in the free-bed list selects that bed's row; the box keeps its text because the
    // grid does not have focus.
    if (const int r = m_beds->rowOfBed(bed); r >= 0) {
        GridCw->setCurrentSourceRow(r);
        return;
    }
    // A bed of another patient of the ward is left to the procedure; the
    // patient list stays where it is, so the patient shown stays the one
    // the command acts on.
    TQueryTableModel *m = m_patients->model();
    // A bed held by a ward patient, own or extra, passes without a warning.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->value(r, QStringLiteral("RYCWH0")).toString().trimmed() == bed)
            return;
    ShowWarning(QStringLiteral("新/包床号不正确"));
    EdtXinch->selectAll();
}

// Returns true when the current-bed box names the patient now shown. If it names another bed, the
// matching row is looked up and shown. The result is false on an empty box, an empty list or no
// match, and this method itself shows no warning.
bool TfrmBQ_Hcbccl::boxNamesShownPatient()
{
    const QString typed = EdtXch->text().trimmed();
    if (typed.isEmpty() || m_patients->isEmpty())
        return false;
    if (typed == m_bed && !EdtXm->text().isEmpty())
        return true;
    if (!m_patients->findBed())
        return false;
    ShowPatient();
    return true;
}

// A database error goes through HandleDBError, leaves its result in DBErrorResult, and makes the
// command stop without a reload.
bool TfrmBQ_Hcbccl::runProc(const std::function<void()> &call)
{
    try {
        call();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kHcbcclCaption, e.text());
        return false;
    }
    return true;
}

void TfrmBQ_Hcbccl::BedChange()
{
    const QString from = EdtXch->text().trimmed();
    const QString to = EdtXinch->text().trimmed();
    if (from.isEmpty() || to.isEmpty()) {
        ShowWarning(QStringLiteral("新床号和现床号必须填写！"));
        return;
    }
    // For example, "12" to "12" is refused here before any lookup.
    if (from == to) {
        ShowWarning(QStringLiteral("新床号和现床号一样，换床无效！"));
        return;
    }
    if (!boxNamesShownPatient())
        return;
    if (!AskYesNo(QStringLiteral("确定要换床吗？"), kHcbcclCaption))
        return;
    // m_extra, set by boxNamesShownPatient through ShowPatient, chooses the path: an extra-bed row
    // moves without the admission dialog.
    const bool done = m_extra ? extraBedChange(from, to) : ownBedChange(from, to);
    if (!done)
        return;
    reloadAfter(QStringLiteral("病人换床成功"));
    // After an extra-bed move, the patient list's current row is shown again; after an own-bed
    // move, the header stays empty.
    const bool extra = m_extra;
    clearBoxes();
    if (extra)
        ShowPatient();
}

bool TfrmBQ_Hcbccl::ownBedChange(const QString &from, const QString &to)
{
    // The dialog presets from the patient's own stay, and the bed it ends
    // with is the bed he gets.
    TfrmBQ_Szys dialog(this);
    // The dialog is limited to the current ward's beds, its doctors are preset from the stored ids
    // and the header names, and the target bed is preset.
    PresetAdmissionDialogFromStay(dialog, m_stay);
    dialog.NarrowBedsToWard(CurrentWardId);
    TfrmBQ_Szys::PresetDoctor(dialog.InpEdtZyys, m_resident, EdtZyys->text());
    TfrmBQ_Szys::PresetDoctor(dialog.InpEdtZzys, m_attending, EdtZzys->text());
    TfrmBQ_Szys::PresetDoctor(dialog.InpEdtZrys, m_director, EdtZrys->text());
    dialog.PresetBed(to);
    if (execDialog(dialog) != QDialog::Accepted)
        return false;
    // The bed taken from AdmitBed after the dialog wins, and to is used only when that is empty;
    // the doctors likewise come from the dialog's Admit* ids.
    const QString bed = AdmitBed.trimmed().isEmpty() ? to : AdmitBed.trimmed();
    return runProc([&] {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_BRHC00"));
        p.setParam(QStringLiteral("PCH0000"), from);
        p.setParam(QStringLiteral("PBHCH00"), bed);
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PZZYS00"), positiveOrNull(AdmitAttendingId));
        p.setParam(QStringLiteral("PZRYS00"), positiveOrNull(AdmitDirectorId));
        p.setParam(QStringLiteral("PSXYS00"), positiveOrNull(AdmitResidentId));
        p.execProc();
    });
}

bool TfrmBQ_Hcbccl::extraBedChange(const QString &from, const QString &to)
{
    // The same procedure is called, with the doctor ids of the shown row passed as they are and
    // not through positiveOrNull.
    return runProc([&] {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_BRHC00"));
        p.setParam(QStringLiteral("PCH0000"), from);
        p.setParam(QStringLiteral("PBHCH00"), to);
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PZZYS00"), m_attending);
        p.setParam(QStringLiteral("PZRYS00"), m_director);
        p.setParam(QStringLiteral("PSXYS00"), m_resident);
        p.execProc();
    });
}

void TfrmBQ_Hcbccl::ExtraBed()
{
    const QString own = EdtXch->text().trimmed();
    const QString extra = EdtXinch->text().trimmed();
    if (own.isEmpty() || extra.isEmpty()) {
        ShowWarning(QStringLiteral("床号不能为空！"));
        return;
    }
    if (!boxNamesShownPatient())
        return;
    if (!AskYesNo(QStringLiteral("确定要包床吗？"), kHcbcclCaption))
        return;
    // SP_BQ_BRBC00 gets the patient's current bed and the bed to hold as an extra bed.
    const bool done = runProc([&] {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_BRBC00"));
        p.setParam(QStringLiteral("PXCH000"), own);
        p.setParam(QStringLiteral("PBCH000"), extra);
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.execProc();
    });
    if (!done)
        return;
    reloadAfter(QStringLiteral("病人包床成功"));
    clearBoxes();
    ShowPatient();
}

void TfrmBQ_Hcbccl::ReleaseBed()
{
    // Release works only on an extra-bed row.
    if (m_patients->isEmpty() || !m_extra)
        return;
    const QString bed = EdtXch->text().trimmed();
    if (bed.isEmpty()) {
        ShowWarning(QStringLiteral("床号不能为空！"));
        return;
    }
    // m_extra is checked again because boxNamesShownPatient may have switched to another row found
    // by bed number, and that row can be an own bed.
    if (!boxNamesShownPatient() || !m_extra)
        return;
    if (!AskYesNo(QStringLiteral("确定要退床吗？"), kHcbcclCaption))
        return;
    const bool done = runProc([&] {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_BRTC00"));
        // The bed sent is the extra bed's number from the current-bed box.
        p.setParam(QStringLiteral("PCH0000"), bed);
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.execProc();
    });
    if (!done)
        return;
    reloadAfter(QStringLiteral("病人退床成功"));
    clearBoxes();
    ShowPatient();
}

bool TfrmBQ_Hcbccl::eventFilter(QObject *watched, QEvent *event)
{
    // Entering a grid that holds one row takes that row: the single patient is shown, or the
    // single free bed goes into the new-bed box. The event then goes on to the base filter.
    if (event->type() == QEvent::FocusIn) {
        // Entering a list that holds a single row takes that row.
        if (watched == GridBr && m_patients->count() == 1)
            ShowPatient();
        if (watched == GridCw && m_beds->model().rowCount() == 1)
            EdtXinch->setText(m_beds->model().value(0, QStringLiteral("CH0000")).toString().trimmed());
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
