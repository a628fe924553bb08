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
    QHash<QString, QString> values;
    try {
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 IN "
                                                     "('BQ_YZTZTS', 'BQ_CGGZTS', 'BQ_CWGZTS', 'BQ_DBGZTS')"));
        q.exec();
        while (q.next())
            values.insert(q.text(QStringLiteral("NAME00")).trimmed(), q.text(QStringLiteral("VALUE0")));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kCaption, e.text());
        return false;
    }
    QString error;
    const std::optional<CutoffDays> days = cutoffDaysFrom(values, &error);
    if (!days) {
        ShowError(error);
        return false;
    }
    m_days = *days;
    return true;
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
    db::Connection &c = frmDB()->DBHis();
    const qint64 ward = CurrentWardId.toLongLong();
    const qint64 stay = qint64(m_stay);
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

        double counts[6] = {};
        try {
            db::StoredProc p(c, QStringLiteral("SP_BQ_CYYZPD"));
            p.setParam(QStringLiteral("PZYID00"), m_stay);
            p.setParam(QStringLiteral("PBQH000"), ward);
            p.setParam(QStringLiteral("PYPYZJZ"), Pages->DtpYpyz->date());
            p.setParam(QStringLiteral("PFYYZJZ"), Pages->DtpFyyz->date());
            p.setParam(QStringLiteral("PPTXMJZ"), Pages->DtpQtgz->date());
            p.setParam(QStringLiteral("PCWXMJZ"), Pages->DtpCwgz->date());
            p.setParam(QStringLiteral("PDBXMJZ"), Pages->DtpQtgz->date());
            p.execProc();
            const char *outs[] = {"PWTQYPS", "PWZXYPS", "PWZXYJS", "PWGZCGS", "PWGZCWS", "PWGZDBS"};
            for (int i = 0; i < 6; ++i)
                counts[i] = p.paramNumber(QLatin1String(outs[i]));
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(kCaption, e.text());
            return;
        }
        const QString count = QStringLiteral("%1");

        // Drug orders.
        if (counts[0] >= 1) {
            const auto date = askDate(QStringLiteral("有未按时提取的药品医嘱") + count.arg(counts[0]) + QStringLiteral("条，\r")
                                          + QStringLiteral("是否要提取到指定日期并自动停止？"),
                                      Pages->DtpYpyz->date());
            if (!date)
                return;
            Pages->ExtractDrugOrdersToDate(ward, *date);
            Pages->ReopenPage(PendingPage::DrugOrders);
        } else if (Pages->IsPageShown(PendingPage::DrugOrders)
                   && AskYesNo(QStringLiteral("有未停止的药品医嘱,是否自动停止？"), QStringLiteral("医嘱停止确认"))) {
            const QDate cutoff = Pages->DtpYpyz->date();
            Pages->RunAndCommit([&] { StopDrugOrdersToDate(c, stay, cutoff, CurrentUserName); });
        }

        // Non-drug orders.
        if (counts[2] > 0) {
            const auto date = askDate(QStringLiteral("有未按时执行的非药医嘱") + count.arg(counts[2]) + QStringLiteral("条，\r")
                                          + QStringLiteral("是否要执行到指定日期并自动停止？"),
                                      Pages->DtpFyyz->date());
            if (!date)
                return;
            Pages->ExecuteNonDrugOrdersToDate(ward, *date);
        } else if (Pages->IsPageShown(PendingPage::NonDrugOrders)
                   && AskYesNo(QStringLiteral("有未停止的非药医嘱,是否自动停止？"), QStringLiteral("医嘱停止确认"))) {
            const QDate cutoff = Pages->DtpFyyz->date();
            Pages->RunAndCommit([&] { StopNonDrugOrdersToDate(c, stay, cutoff, CurrentUserName); });
        }

        // Charge items.
        if (counts[3] > 0 || counts[4] > 0 || counts[5] > 0) {
            const struct {
                double count;
                const char *name, *kind;
                QDate preset;
            } kinds[] = {{counts[3], "常规", "0", Pages->DtpQtgz->date()},
                         {counts[4], "床位", "1", Pages->DtpCwgz->date()},
                         {counts[5], "代办", "2", Pages->DtpQtgz->date()}};
            for (const auto &k : kinds) {
                if (k.count <= 0)
                    continue;
                const auto date = askDate(QStringLiteral("有未按时过账的%1记账项目").arg(QString::fromUtf8(k.name))
                                              + count.arg(k.count) + QStringLiteral("条，\r")
                                              + QStringLiteral("是否要过账到指定日期并自动停止？"),
                                          k.preset);
                if (!date)
                    return;
                Pages->PostChargesToDate(QLatin1String(k.kind), *date);
            }
        } else {
            qint64 running = 0;
            try {
                running = db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_JZXM00 WHERE ZYID00 = :z AND TZRQ00 IS NULL"),
                                          {{QStringLiteral("z"), stay}})
                              .toLongLong();
            } catch (const db::DbError &e) {
                DBErrorResult = HandleDBError(kCaption, e.text());
            }
            if (running > 0 && AskYesNo(QStringLiteral("有未停止收费项目,是否自动停止？"), QStringLiteral("收费项目停止确认")))
                Pages->RunAndCommit([&] { StopAllChargeItems(c, stay, CurrentUserName); });
        }

        // Prescriptions not collected.
        if (Pages->IsPageShown(PendingPage::Uncollected)) {
            const std::pair<TWardGrid *, std::pair<const char *, const char *>> voids[] = {
                {Pages->GridYzcf, {"病人有医嘱处方未领药，是否作废？", "S"}},
                {Pages->GridLscf, {"病人有零散处方未发药，是否作废？", "R"}}};
            for (const auto &[grid, what] : voids) {
                if (Pages->model(grid)->rowCount() == 0
                    || !AskYesNoDefaultNo(QString::fromUtf8(what.first), QStringLiteral("处方作废确认")))
                    continue;
                try {
                    db::StoredProc p(c, QStringLiteral("SP_BQ_CFZF00"));
                    p.setParam(QStringLiteral("PCFLB00"), QLatin1String(what.second));
                    p.setParam(QStringLiteral("PYPQLPC"), m_stay);
                    p.setParam(QStringLiteral("PBQH000"), ward);
                    p.setParam(QStringLiteral("PCFLSH0"), QVariant());
                    p.setParam(QStringLiteral("PCZY000"), CurrentUserId.toLongLong());
                    p.execProc();
                } catch (const db::DbError &e) {
                    DBErrorResult = HandleDBError(kCaption, e.text());
                }
            }
        }

        // Waiting executions.
        if (Pages->IsPageShown(PendingPage::Unexecuted)
            && AskYesNoDefaultNo(QStringLiteral("病人有未执行的药品医嘱，是否放弃执行？"), QStringLiteral("药品医嘱放弃执行确认")))
            Pages->RunAndCommit([&] { AbandonExecutions(c, stay); }, QStringLiteral("放弃执行药品医嘱发生错误！"));

        // The ward's unpaid documents, through the procedure that checks
        // their states.
        if (Pages->IsPageShown(PendingPage::MedTech)
            && AskYesNoDefaultNo(QStringLiteral("病人有本病区开的未收费医技单:(") + Pages->MedTechNames()
                                     + QStringLiteral(")是否作废？"),
                                 QStringLiteral("医技单作废确认")))
            Pages->RunAndCommit(
                [&] {
                    db::StoredProc p(c, QStringLiteral("SP_BQ_CYYJZF"));
                    p.setParam(QStringLiteral("PZYID00"), m_stay);
                    p.setParam(QStringLiteral("PBQH000"), ward);
                    p.setParam(QStringLiteral("PYJDJH0"), QVariant());
                    p.setParam(QStringLiteral("PCZY000"), CurrentUserId.toLongLong());
                    c.begin();
                    p.execProc();
                },
                QStringLiteral("作废未收费的医技单发生错误！"));
        completed = true;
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
