#include "patients/UnitBQ_Brcydj.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "patients/DischargeStops.h"
#include "patients/PendingItemsPages.h"
#include "patients/PendingItemsRun.h"
#include "patients/UnitBQ_Cyys.h"
#include "patients/UnitBQ_Jzrq.h"
#include "patients/Unit_cyxj.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace ward {

namespace {

const QString kCaption = QStringLiteral("病人出院登记");
const QString kAction = QStringLiteral("BQ_L_BRCYDJ");

QString patientsSql()
{
    return QStringLiteral("SELECT b.RYCWH0, b.XM0000, ") + daysSinceSql(QStringLiteral("b.RYRQ00"), QStringLiteral("today"))
           + QStringLiteral(" AS ZYTS00, COALESCE(i.JBMC00, b.RYZD00) AS RYZD00, b.ZYH000, b.ZYID00, b.ZZYS00, b.ZZYSXM "
                            "FROM ZY_BRXXB0 b LEFT JOIN XT_ICD900 i ON i.ICD900 = b.RYZD00 "
                            "WHERE b.DQBQ00 = :w AND b.BRZT00 IN ('2', '20', '23') ORDER BY b.RYCWH0");
}

} // namespace

TfrmBQ_Brcydj::TfrmBQ_Brcydj(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_BRCYDJ"));
    setWindowTitle(kCaption);
    buildForm();
}

TfrmBQ_Brcydj::~TfrmBQ_Brcydj() = default;

void TfrmBQ_Brcydj::buildForm()
{
    db::Connection &conn = frmDB()->DBHis();
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBtnCy = addToolBarButton(bar, "TBtnCy", QStringLiteral("出院(&O)"));
    TBtnQxzy = addToolBarButton(bar, "TBtnQxzy", QStringLiteral("取消住院(&Q)"));
    TBtnSx = addToolBarButton(bar, "TBtnSx", QStringLiteral("刷新(&R)"));
    TBtnGz = addToolBarButton(bar, "TBtnGz", QStringLiteral("过账(&G)"));
    TBtnTq = addToolBarButton(bar, "TBtnTq", QStringLiteral("提取(&T)"));
    TBtnFq = addToolBarButton(bar, "TBtnFq", QStringLiteral("废弃(&C)"));
    TBtnZx = addToolBarButton(bar, "TBtnZx", QStringLiteral("执行(&E)"));
    TBtnTz = addToolBarButton(bar, "TBtnTz", QStringLiteral("停止(&S)"));
    TBtnYg = addToolBarButton(bar, "TBtnYg", QStringLiteral("费用预估(&F)"));
    TBtnTc = addToolBarButton(bar, "TBtnTc", QStringLiteral("退出(&X)"));
    TBtnBz = addToolBarButton(bar, "TBtnBz", QStringLiteral("帮助(&H)"));
    TBtnCyxj = addToolBarButton(bar, "TBtnCyxj", QStringLiteral("病人出院小结"));
    root->addWidget(bar);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    EdtCh = addHeaderEdit(header, h, "EdtCh", QStringLiteral("床号："), false);
    EdtZyh = addHeaderEdit(header, h, "EdtZyh", QStringLiteral("住院号："));
    EdtXm = addHeaderEdit(header, h, "EdtXm", QStringLiteral("姓名："));
    EdtXb = addHeaderEdit(header, h, "EdtXb", QStringLiteral("性别："));
    EdtFb = addHeaderEdit(header, h, "EdtFb", QStringLiteral("费别："));
    EdtKyje = addHeaderEdit(header, h, "EdtKyje", QStringLiteral("可用金额："));
    h->addStretch(1);
    root->addWidget(header);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(split);
    auto *lv = new QVBoxLayout(left);
    auto *dateRow = new QHBoxLayout();
    dateRow->addWidget(new QLabel(QStringLiteral("出院\n日期："), left));
    DtpCyrq = new QDateEdit(left);
    DtpCyrq->setObjectName(QStringLiteral("DtpCyrq"));
    DtpCyrq->setCalendarPopup(true);
    DtpCyrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateRow->addWidget(DtpCyrq, 1);
    SpinHour = new QSpinBox(left);
    SpinHour->setObjectName(QStringLiteral("SpinHour"));
    SpinHour->setRange(0, 23);
    SpinHour->setValue(0);
    dateRow->addWidget(SpinHour);
    dateRow->addWidget(new QLabel(QStringLiteral("点"), left));
    lv->addLayout(dateRow);
    GridBr = new TWardGrid(left);
    GridBr->setObjectName(QStringLiteral("GridBr"));
    lv->addWidget(GridBr, 1);
    LblRs = new QLabel(left);
    LblRs->setObjectName(QStringLiteral("LblRs"));
    lv->addWidget(LblRs);
    Pages = new TPendingItemsPages(kCaption, true, split);
    split->addWidget(left);
    split->addWidget(Pages);
    split->setStretchFactor(1, 3);
    root->addWidget(split, 1);
    Pages->setButtons(TBtnGz, TBtnTq, TBtnFq, TBtnZx, TBtnTz);

    m_patients = new WardPatientChooser(this, kCaption, conn, GridBr, EdtCh, {EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    const QList<std::pair<const char *, const char *>> titles{
        {"RYCWH0", "床 号"}, {"XM0000", "姓名"}, {"ZYTS00", "住院天数"}, {"RYZD00", "入院诊断"}};
    for (const auto &t : titles)
        m_patients->model()->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    connect(m_patients, &WardPatientChooser::rowChosen, this, [this] { ShowPatient(); });
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] {
        m_patients->clearHeader();
        Pages->CloseListsButFees();
    });
    connect(EdtCh, &QLineEdit::returnPressed, this, [this] { EdtChEnter(); });
    connect(EdtZyh, &QLineEdit::returnPressed, this, [this] { EdtChEnter(); });
    connect(DtpCyrq, &QDateEdit::dateChanged, this, [this] { DischargeDateChanged(); });
    GridBr->installEventFilter(this);

    // Every command asks the guard for the screen's right first.
    auto guarded = [this](QToolButton *b, std::function<void()> run) {
        connect(b, &QToolButton::clicked, this, [run = std::move(run)] {
            if (CommandAllowed(kAction))
                run();
        });
    };
    guarded(TBtnCy, [this] { DischargeRun(); });
    guarded(TBtnQxzy, [this] { CancelAdmissionClick(); });
    guarded(TBtnSx, [this] { Refresh(); });
    guarded(TBtnGz, [this] { Pages->Post(); });
    guarded(TBtnTq, [this] { Pages->Extract(); });
    guarded(TBtnFq, [this] { Pages->Discard(); });
    guarded(TBtnZx, [this] { Pages->Execute(); });
    guarded(TBtnTz, [this] { Pages->Stop(); });
    guarded(TBtnYg, [this] { Pages->Estimate(); });
    guarded(TBtnCyxj, [this] {
        Tfrm_cyxj summary(this);
        execDialog(summary);
    });
    connect(TBtnTc, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnBz, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
}

void TfrmBQ_Brcydj::FormShow()
{
    TfrmOperateModel::FormShow();
    ShowStep();
}

bool TfrmBQ_Brcydj::readDays()
{
    const std::optional<CutoffDays> days = ReadCutoffDays(kCaption);
    if (days)
        m_days = *days;
    return days.has_value();
}

void TfrmBQ_Brcydj::ShowStep()
{
    EdtCh->clear();
    m_patients->clearHeader();
    if (!readDays())
        return;
    m_showing = true;
    DtpCyrq->setDate(serverNowFromOffset().date());
    m_showing = false;
    DischargeDateChanged();
    try {
        m_patients->open(patientsSql(), {{QStringLiteral("w"), CurrentWardId.toLongLong()},
                                         {QStringLiteral("today"), serverNowFromOffset().date().toJulianDay()}});
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kCaption, e.text());
        return;
    }
    for (const char *hidden : {"ZYH000", "ZYID00", "ZZYS00", "ZZYSXM"}) {
        const int col = GridBr->columnByField(QLatin1String(hidden));
        if (col >= 0)
            GridBr->setColumnHidden(col, true);
    }
    LblRs->setText(QStringLiteral("在院人数共: %1 人").arg(m_patients->count()));
    if (m_patients->isEmpty()) {
        m_stay = 0;
        Pages->setStay(0);
        Pages->CloseListsButFees();
        return;
    }
    ShowPatient();
}

void TfrmBQ_Brcydj::DischargeDateChanged()
{
    if (m_showing)
        return;
    Pages->setDischargeDate(DtpCyrq->date());
    Pages->setCutoffs(cutoffsFor(DtpCyrq->date(), m_days));
    Pages->ResetEstimates();
}

void TfrmBQ_Brcydj::ShowPatient()
{
    if (m_patients->isEmpty() || m_patients->currentRow() < 0)
        return;
    m_stay = m_patients->stayId();
    m_patients->showBed();
    CurrentPatientZYID = QString::number(qint64(m_stay));
    if (!m_patients->loadHeader())
        return;
    EdtZyh->setText(m_patients->value(QStringLiteral("ZYH000")).toString().trimmed());
    EdtXm->setText(m_patients->value(QStringLiteral("XM0000")).toString().trimmed());
    Pages->setStay(m_stay);
    Pages->setDischargeDate(DtpCyrq->date());
    Pages->OpenPendingPages();
}

void TfrmBQ_Brcydj::EdtChEnter()
{
    if (EdtCh->text().trimmed().isEmpty() || m_patients->isEmpty())
        return;
    if (m_patients->findBed())
        ShowPatient();
}

void TfrmBQ_Brcydj::Refresh()
{
    if (GridBr->hasFocus() || EdtCh->hasFocus())
        ShowStep();
    else
        Pages->OpenPendingPages();
}

std::optional<QDate> TfrmBQ_Brcydj::askDate(const QString &info, const QDate &preset)
{
    return TfrmBQ_Jzrq::Ask(info, preset, QString(), this);
}

void TfrmBQ_Brcydj::DischargeRun()
{
    bool completed = false;
    {
        // Every way out of the run shows the pages as they now are.
        struct Reopen {
            TPendingItemsPages *pages;
            ~Reopen() { pages->OpenPendingPages(); }
        } reopen{Pages};

        if (EdtZyh->text().trimmed().isEmpty())
            return;
        if (!AskYesNo(QStringLiteral("您确定要对\" %1床病人 %2 \"进行出院登记！").arg(EdtCh->text().trimmed(), EdtXm->text().trimmed()),
                      QStringLiteral("出院登记确认")))
            return;

        completed = RunPendingSteps(Pages, m_stay, kCaption,
                                    [this] {
                                        return QStringLiteral("病人有本病区开的未收费医技单:(") + Pages->MedTechNames()
                                               + QStringLiteral(")是否作废？");
                                    },
                                    this);
    }
    if (completed)
        RegisterDischarge();
}

void TfrmBQ_Brcydj::CancelAdmissionClick()
{
    if (EdtZyh->text().trimmed().isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("您确定要对\" %1床病人 %2 \"进行取消住院！").arg(EdtCh->text().trimmed(), EdtXm->text().trimmed()),
                  QStringLiteral("取消住院确认")))
        return;
    const QString refusal = cancelAdmissionRefusal(Pages->ShownPages());
    if (!refusal.isEmpty()) {
        ShowWarning(refusal);
        return;
    }
    CancelAdmission();
}

void TfrmBQ_Brcydj::RegisterDischarge() { register_(false); }

void TfrmBQ_Brcydj::CancelAdmission() { register_(true); }

void TfrmBQ_Brcydj::register_(bool cancel)
{
    // The patient's attending doctor is offered; closing the dialog in any
    // way but 确定 registers nothing.
    const std::optional<qint64> doctor =
        TfrmBQ_Cyys::Ask(m_patients->value(QStringLiteral("ZZYS00")).toLongLong(),
                         m_patients->value(QStringLiteral("ZZYSXM")).toString().trimmed(), QString(), this);
    if (!doctor)
        return;
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_BRCYDJ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserId.toLongLong());
        p.setParam(QStringLiteral("PBQH000"), CurrentWardId.toLongLong());
        p.setParam(QStringLiteral("PZYID00"), m_stay);
        p.setParam(QStringLiteral("PCYRQSJ"), dischargeDateHourText(DtpCyrq->date(), SpinHour->value()));
        p.setParam(QStringLiteral("PQXZYBZ"), cancel ? QVariant(QStringLiteral("Y")) : QVariant());
        p.setParam(QStringLiteral("PCYYS00"), *doctor);
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kCaption, e.text());
        return;
    }
    ShowInfo(cancel ? QStringLiteral("病人取消住院成功！") : QStringLiteral("病人出院登记成功！"));
    CurrentPatientZYID.clear();
    ShowStep();
}

bool TfrmBQ_Brcydj::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the list when it holds a single patient shows him.
    if (watched == GridBr && event->type() == QEvent::FocusIn && m_patients->count() == 1)
        ShowPatient();
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
