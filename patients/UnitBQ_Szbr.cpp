/*
 * Admits a waiting patient of the current ward into an empty bed. RefreshLists opens the waiting
 * list and the free-bed list. ShowPatient fills the header from the current waiting row and moves
 * the bed grid to the patient's registered bed. TBtnSzClick first makes the typed admission number
 * and the current row agree. It then sets the globals AdmitStayId and AdmitPatientFeeClass, which
 * the admission dialog reads, and presets that dialog from the chosen bed. After 确定 it passes the
 * Admit* globals the dialog wrote to SP_BQ_SZBR.
 */
#include "patients/UnitBQ_Szbr.h"

#include "app/HelpViewer.h"
#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/GridSort.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "patients/WardBedList.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "patients/UnitBQ_Szys.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kSzbrCaption = QStringLiteral("收治病人");
const QString kSzbrAction = QStringLiteral("BQ_L_SZBR");

// RYCWH0, ZYID00 and FBBH00 are hidden in the grid but still read from the model: the registered
// bed, the stay id and the fee class.
const QString kWaitingSql = QStringLiteral(
    "SELECT BRLB00, XM0000, ZYH000, RYSQK0, BQMC00, RYZD00, RYRQSJ, XB0000, RYCWH0, ZYID00, FBBH00 "
    "FROM VW_BQ_DDSZBR WHERE BQH000 = :bqh000 ORDER BY ZYH000");

// Only beds of the ward with CWZT00 = '0' are listed. The LEFT JOINs keep a bed whose nurse or
// doctors are unset, with null names for them.
const QString kSzbrBedsSql = QStringLiteral(
    "SELECT c.CH0000, c.FJH000, c.CWDJMC, c.CWF000, c.CWXZ00, hs.ZWXM00 AS ZRHSXM, zy.ZWXM00 AS ZYYSXM, "
    "zz.ZWXM00 AS ZZYSXM, zr.ZWXM00 AS ZRYSXM, c.CWYJ00, c.ZRHS00, c.ZYYS00, c.ZZYS00, c.ZRYS00 "
    "FROM VW_BM_CWK000 c "
    "LEFT JOIN BM_YGBM00 hs ON hs.YGBH00 = c.ZRHS00 "
    "LEFT JOIN BM_YGBM00 zy ON zy.YGBH00 = c.ZYYS00 "
    "LEFT JOIN BM_YGBM00 zz ON zz.YGBH00 = c.ZZYS00 "
    "LEFT JOIN BM_YGBM00 zr ON zr.YGBH00 = c.ZRYS00 "
    "WHERE c.BQH000 = :bqh000 AND c.CWZT00 = '0' ORDER BY c.CH0000");

} // namespace

TfrmBQ_Szbr::TfrmBQ_Szbr(QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_SZBR"));
    setWindowTitle(kSzbrCaption);
    buildForm();
}

TfrmBQ_Szbr::~TfrmBQ_Szbr() = default;

TQueryTableModel *TfrmBQ_Szbr::Beds() const { return &m_beds->model(); }

void TfrmBQ_Szbr::buildForm()
{
    db::Connection &conn = frmDB()->DBHis();
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBtnSz = addToolBarButton(bar, "TBtnSz", QStringLiteral("收治(&S)"));
    TBtnRefresh = addToolBarButton(bar, "TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = addToolBarButton(bar, "TBtnHelp", QStringLiteral("帮助(&H)"));
    root->addWidget(bar);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    EdtZyh = addHeaderEdit(header, h, "EdtZyh", QStringLiteral("住院号："), false);
    EdtXm = addHeaderEdit(header, h, "EdtXm", QStringLiteral("姓名："));
    EdtXb = addHeaderEdit(header, h, "EdtXb", QStringLiteral("性别："));
    EdtRyqk = addHeaderEdit(header, h, "EdtRyqk", QStringLiteral("入院情况："));
    EdtFb = addHeaderEdit(header, h, "EdtFb", QStringLiteral("费别："));
    EdtKyje = addHeaderEdit(header, h, "EdtKyje", QStringLiteral("可用\n金额："));
    LblCw = new QLabel(header);
    LblCw->setObjectName(QStringLiteral("LblCw"));
    h->addWidget(LblCw);
    h->addStretch(1);
    root->addWidget(header);

    auto *lists = new QHBoxLayout();
    auto *left = new QVBoxLayout();
    left->addWidget(new QLabel(QStringLiteral("等待收治的病人："), this));
    DBGridEhDdbr = new TWardGrid(this);
    DBGridEhDdbr->setObjectName(QStringLiteral("DBGridEhDdbr"));
    left->addWidget(DBGridEhDdbr);
    lists->addLayout(left, 1);
    auto *right = new QVBoxLayout();
    right->addWidget(new QLabel(QStringLiteral("本病区空床："), this));
    DBGridEhKc = new TWardGrid(this);
    DBGridEhKc->setObjectName(QStringLiteral("DBGridEhKc"));
    right->addWidget(DBGridEhKc);
    lists->addLayout(right, 1);
    root->addLayout(lists, 1);

    // The waiting patients are chosen the way every ward screen chooses its
    // patient; here by the admission number rather than the bed.
    m_patients = new WardPatientChooser(this, kSzbrCaption, conn, DBGridEhDdbr, EdtZyh,
                                        {nullptr, EdtXm, EdtXb, EdtFb, EdtKyje});
    // The chooser searches the waiting rows by admission number and shows the given message when
    // none matches.
    m_patients->setFindColumn(QStringLiteral("ZYH000"), QStringLiteral("住院号不正确"));
    const QList<std::pair<const char *, const char *>> waitingTitles{
        {"BRLB00", "类别"},       {"XM0000", "姓名"}, {"ZYH000", "住院号"},   {"RYSQK0", "入院情况"},
        {"BQMC00", "病区"},       {"RYZD00", "入院诊断"}, {"RYRQSJ", "入院时间"}, {"XB0000", "性别"}};
    for (const auto &t : waitingTitles)
        m_patients->model()->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    connect(m_patients, &WardPatientChooser::rowChosen, this, [this] { ShowPatient(); });
    // EdtRyqk is not among the chooser's header boxes, so the screen clears it itself when the
    // number box is edited.
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] { EdtRyqk->clear(); });

    // The bed list shares the connection and owns the model that Beds() returns.
    m_beds = std::make_unique<WardBedList>(conn, DBGridEhKc);

    // Every command asks the guard for the screen's right first.
    connect(TBtnSz, &QToolButton::clicked, this, [this] {
        // Each command runs only when the guard allows the screen's right.
        if (CommandAllowed(kSzbrAction))
            TBtnSzClick();
    });
    connect(TBtnRefresh, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(kSzbrAction))
            RefreshLists();
    });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
    connect(EdtZyh, &QLineEdit::returnPressed, this, [this] { EdtZyhEnter(); });
    // Watched only for FocusIn; see eventFilter.
    DBGridEhDdbr->installEventFilter(this);
}

void TfrmBQ_Szbr::FormShow()
{
    TfrmOperateModel::FormShow();
    RefreshLists();
}

void TfrmBQ_Szbr::RefreshLists()
{
    // Cleared before the reload, so a failed query leaves no earlier patient in the header.
    EdtZyh->clear();
    m_patients->clearHeader();
    EdtRyqk->clear();
    const qint64 ward = CurrentWardNumber();
    try {
        m_patients->open(kWaitingSql, {{QStringLiteral("bqh000"), ward}});
        // Hidden after the open, which must run first to create these columns.
        HideGridFields(DBGridEhDdbr, {QStringLiteral("RYCWH0"), QStringLiteral("ZYID00"), QStringLiteral("FBBH00")});
        // With no waiting patient there is nothing to admit, so 收治 is disabled.
        TBtnSz->setEnabled(!m_patients->isEmpty());
        m_beds->open(kSzbrBedsSql, {{QStringLiteral("bqh000"), ward}});
        // The first free bed becomes current, so the admission dialog has a bed to preset even
        // before any patient is shown.
        if (m_beds->model().rowCount() > 0)
            DBGridEhKc->setCurrentSourceRow(0);
    } catch (const db::DbError &e) {
        // On failure the button follows whatever rows the waiting list holds at that point.
        TBtnSz->setEnabled(!m_patients->isEmpty());
        // The handled result is kept in DBErrorResult, and the rest of the refresh is skipped.
        DBErrorResult = HandleDBError(kSzbrCaption, e.text());
        return;
    }
    if (!m_patients->isEmpty())
        ShowPatient();
    LblCw->clear();
}

void TfrmBQ_Szbr::ShowPatient()
{
    if (m_patients->isEmpty())
        return;
    // Here the chooser's bed box is the admission-number box, so this writes the current row's
    // number into EdtZyh.
    m_patients->showBed(); // the admission number
    EdtRyqk->setText(m_patients->value(QStringLiteral("RYSQK0")).toString().trimmed());
    const QString bed = m_patients->value(QStringLiteral("RYCWH0")).toString().trimmed();
    if (bed.isEmpty()) {
        LblCw->clear();
    } else {
        // rowOfBed gives a negative row when the registered bed is not free. The bed grid then
        // keeps its current row.
        if (const int r = m_beds->rowOfBed(bed); r >= 0)
            DBGridEhKc->setCurrentSourceRow(r);
        // Rows of the category 新入病人 show their bed as registered. Any other category shows it as
        // the former bed.
        const bool isNew = m_patients->value(QStringLiteral("BRLB00")).toString().trimmed() == QStringLiteral("新入病人");
        LblCw->setText((isNew ? QStringLiteral("登记床位：") : QStringLiteral("  原床位：")) + bed);
    }
    m_patients->loadHeader();
}

void TfrmBQ_Szbr::EdtZyhEnter()
{
    // An empty box or an empty list leaves the shown patient as it is.
    if (EdtZyh->text().trimmed().isEmpty() || m_patients->isEmpty())
        return;
    // The header changes only when the typed number is found.
    if (m_patients->findBed())
        ShowPatient();
}

void TfrmBQ_Szbr::TBtnSzClick()
{
    const QString typed = EdtZyh->text().trimmed();
    if (typed.isEmpty() || m_patients->isEmpty())
        return;
    // The one patient of the admission is the current row of the waiting
    // list: a number typed without Enter is looked up first, so that the
    // box, the header and the admission always name the same patient.
    if (typed != m_patients->value(QStringLiteral("ZYH000")).toString().trimmed()) {
        if (!m_patients->findBed())
            return;
        ShowPatient();
    }
    // Both globals must be set before the dialog is shown. Its FormShow reads the stay id to
    // preset the department, and its OK check reads the fee class.
    AdmitStayId = m_patients->value(QStringLiteral("ZYID00")).toLongLong();
    AdmitPatientFeeClass = m_patients->value(QStringLiteral("FBBH00")).toString().trimmed();

    TfrmBQ_Szys dialog(this);
    // The dialog's bed look-up then offers only free beds of this ward.
    dialog.NarrowBedsToWard(CurrentWardId);
    const int bedRow = DBGridEhKc->currentSourceRow();
    // The range check lets an empty bed list or no current row skip all presets.
    if (bedRow >= 0 && bedRow < m_beds->model().rowCount()) {
        // PresetDoctor ignores a non-positive id or a blank name, so a bed without a given doctor
        // leaves that box empty.
        auto doctor = [&](TInputEditBDE *box, const char *id, const char *name) {
            TfrmBQ_Szys::PresetDoctor(box, m_beds->model().value(bedRow, QLatin1String(id)).toLongLong(),
                                      m_beds->model().value(bedRow, QLatin1String(name)).toString());
        };
        doctor(dialog.InpEdtZyys, "ZYYS00", "ZYYSXM");
        doctor(dialog.InpEdtZzys, "ZZYS00", "ZZYSXM");
        doctor(dialog.InpEdtZrys, "ZRYS00", "ZRYSXM");
        dialog.PresetBed(m_beds->model().value(bedRow, QStringLiteral("CH0000")).toString());
    }
    // On cancel the dialog has blanked AdmitBed and set the doctor ids to -1. Nothing is written.
    if (execDialog(dialog) != QDialog::Accepted)
        return;

    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_SZBR"));
        p.setParam(QStringLiteral("PZYH000"), m_patients->value(QStringLiteral("ZYH000")).toString().trimmed());
        // AdmitBed and the ids below are written by the dialog's BtnOkClick. Unchosen optional
        // doctors and no nursing level arrive as 0.
        p.setParam(QStringLiteral("PCH0000"), AdmitBed);
        p.setParam(QStringLiteral("PZZYS00"), AdmitAttendingId);
        p.setParam(QStringLiteral("PZRYS00"), AdmitDirectorId);
        p.setParam(QStringLiteral("PSXYS00"), AdmitResidentId);
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PHLJBID"), AdmitNursingLevelId);
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        p.setParam(QStringLiteral("PSZKS00"), AdmitDepartmentId);
        p.setParam(QStringLiteral("PRYZD00"), AdmitDiagnosis);
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kSzbrCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("病人收治成功"));
    // The screen closes after a success instead of refreshing its lists.
    close();
}

bool TfrmBQ_Szbr::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the waiting list when it holds a single patient shows him.
    if (watched == DBGridEhDdbr && event->type() == QEvent::FocusIn && m_patients->count() == 1)
        ShowPatient();
    // The filter never consumes an event; the base class still sees every one.
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
