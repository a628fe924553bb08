#include "patients/UnitBQ_Brzq.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/TGridNavigator.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "patients/PendingItemsPages.h"
#include "patients/PendingItemsRun.h"
#include "patients/UnitBQ_zqys.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace ward {

namespace {

const QString kCaption = QStringLiteral("病人转区登记");
const QString kAction = QStringLiteral("BQ_L_BRZQ");

// Only patients present on the ward: not those in surgery or on leave.
QString patientsSql()
{
    return QStringLiteral("SELECT b.RYCWH0, b.XM0000, ") + daysSinceSql(QStringLiteral("b.RYRQ00"), QStringLiteral("today"))
           + QStringLiteral(" AS ZYTS00, COALESCE(i.JBMC00, b.RYZD00) AS RYZD00, b.ZYH000, b.ZYID00, b.ZZYS00, b.ZZYSXM "
                            "FROM ZY_BRXXB0 b LEFT JOIN XT_ICD900 i ON i.ICD900 = b.RYZD00 "
                            "WHERE b.DQBQ00 = :w AND b.BRZT00 = '20' ORDER BY b.RYCWH0");
}

} // namespace

TfrmBQ_Brzq::TfrmBQ_Brzq(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_BRZQ"));
    setWindowTitle(kCaption);
    setProperty("helpTopic", QStringLiteral("病人转区治疗"));
    buildForm();
}

TfrmBQ_Brzq::~TfrmBQ_Brzq() = default;

void TfrmBQ_Brzq::buildForm()
{
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBtnZq = addToolBarButton(bar, "TBtnZq", QStringLiteral("转区(&O)"));
    TBtnSx = addToolBarButton(bar, "TBtnSx", QStringLiteral("刷新(&R)"));
    TBtnGz = addToolBarButton(bar, "TBtnGz", QStringLiteral("过账(&G)"));
    TBtnTq = addToolBarButton(bar, "TBtnTq", QStringLiteral("提取(&T)"));
    TBtnFq = addToolBarButton(bar, "TBtnFq", QStringLiteral("废弃(&C)"));
    TBtnZx = addToolBarButton(bar, "TBtnZx", QStringLiteral("执行(&E)"));
    TBtnTz = addToolBarButton(bar, "TBtnTz", QStringLiteral("停止(&S)"));
    TBtnYg = addToolBarButton(bar, "TBtnYg", QStringLiteral("费用预估(&F)"));
    TBtnTc = addToolBarButton(bar, "TBtnTc", QStringLiteral("退出(&X)"));
    TBtnBz = addToolBarButton(bar, "TBtnBz", QStringLiteral("帮助(&H)"));
    DBN1 = new TGridNavigator(bar);
    DBN1->setObjectName(QStringLiteral("DBN1"));
    bar->addWidget(DBN1);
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
    GridBr = new TWardGrid(left);
    GridBr->setObjectName(QStringLiteral("GridBr"));
    lv->addWidget(GridBr, 1);
    LblRs = new QLabel(left);
    LblRs->setObjectName(QStringLiteral("LblRs"));
    lv->addWidget(LblRs);
    Pages = new TPendingItemsPages(kCaption, false, split);
    split->addWidget(left);
    split->addWidget(Pages);
    split->setStretchFactor(1, 3);
    root->addWidget(split, 1);
    Pages->setButtons(TBtnGz, TBtnTq, TBtnFq, TBtnZx, TBtnTz);

    m_patients = new WardPatientChooser(this, kCaption, frmDB()->DBHis(), GridBr, EdtCh,
                                        {EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    const QList<std::pair<const char *, const char *>> titles{
        {"RYCWH0", "床 号"}, {"XM0000", "姓名"}, {"ZYTS00", "天数"}, {"RYZD00", "入院诊断"}};
    for (const auto &t : titles)
        m_patients->model()->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    connect(m_patients, &WardPatientChooser::rowChosen, this, [this] { ShowPatient(); });
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] { Pages->CloseListsButFees(); });
    connect(EdtCh, &QLineEdit::returnPressed, this, [this] { EdtChEnter(); });
    GridBr->installEventFilter(this);

    // The navigator follows the list that has the focus: the patients from
    // the bed field or their grid, else the page grid; otherwise the list
    // it moved last.
    m_navigated = GridBr;
    DBN1->setTarget([this]() -> TWardGrid * {
        QWidget *f = focusWidget();
        if (f == EdtCh || f == GridBr)
            m_navigated = GridBr;
        else if (auto *g = qobject_cast<TWardGrid *>(f); g && Pages->isAncestorOf(g))
            m_navigated = g;
        return m_navigated;
    });
    connect(DBN1, &TGridNavigator::moved, this, [this](TWardGrid *grid) {
        if (grid == GridBr)
            ShowPatient();
    });

    auto guarded = [this](QToolButton *b, std::function<void()> run) {
        connect(b, &QToolButton::clicked, this, [run = std::move(run)] {
            if (CommandAllowed(kAction))
                run();
        });
    };
    guarded(TBtnZq, [this] { TransferRun(); });
    guarded(TBtnSx, [this] { Refresh(); });
    guarded(TBtnGz, [this] { Pages->Post(); });
    guarded(TBtnTq, [this] { Pages->Extract(); });
    guarded(TBtnFq, [this] { Pages->Discard(); });
    guarded(TBtnZx, [this] { Pages->Execute(); });
    guarded(TBtnTz, [this] { Pages->Stop(); });
    guarded(TBtnYg, [this] { Pages->Estimate(); });
    connect(TBtnTc, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnBz, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
}

void TfrmBQ_Brzq::FormShow()
{
    TfrmOperateModel::FormShow();
    ShowStep();
}

void TfrmBQ_Brzq::ShowStep()
{
    EdtCh->clear();
    m_patients->clearHeader();
    const std::optional<CutoffDays> days = ReadCutoffDays(kCaption);
    if (!days)
        return;
    m_days = *days;
    // Cut-offs counted back from now; the pages and procedures take their
    // dates, so the extraction context always receives a whole date.
    const QDate today = serverNowFromOffset().date();
    Pages->setDischargeDate(QDate());
    Pages->setCutoffs(cutoffsFor(today, m_days));
    try {
        m_patients->open(patientsSql(), {{QStringLiteral("w"), CurrentWardId.toLongLong()},
                                         {QStringLiteral("today"), today.toJulianDay()}});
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

void TfrmBQ_Brzq::ShowPatient()
{
    if (m_patients->isEmpty() || m_patients->currentRow() < 0)
        return;
    m_stay = m_patients->stayId();
    m_patients->showBed();
    if (!m_patients->loadHeader())
        return;
    Pages->setStay(m_stay);
    Pages->OpenPendingPages();
}

void TfrmBQ_Brzq::EdtChEnter()
{
    if (EdtCh->text().trimmed().isEmpty() || m_patients->isEmpty())
        return;
    if (m_patients->findBed())
        ShowPatient();
}

void TfrmBQ_Brzq::Refresh()
{
    if (GridBr->hasFocus() || EdtCh->hasFocus())
        ShowStep();
    else
        Pages->OpenPendingPages();
}

void TfrmBQ_Brzq::TransferRun()
{
    bool completed = false;
    {
        // Every way out of the run shows the pages as they now are.
        struct Reopen {
            TPendingItemsPages *pages;
            ~Reopen() { pages->OpenPendingPages(); }
        } reopen{Pages};

        if (EdtZyh->text().trimmed().isEmpty() || m_stay == 0)
            return;
        if (ParamBQ_ZQSFBXJS.trimmed() == QLatin1String("Y")) {
            qint64 con = 0;
            try {
                con = db::selectValue(frmDB()->DBHis(),
                                      QStringLiteral("SELECT COUNT(*) FROM ZY_BRFY00 WHERE ZYID00 = :z AND JZDH00 = 0"),
                                      {{QStringLiteral("z"), qint64(m_stay)}})
                          .toLongLong();
            } catch (const db::DbError &e) {
                DBErrorResult = HandleDBError(kCaption, e.text());
                return;
            }
            if (con >= 1) {
                ShowMsg(QStringLiteral("该病人还有未结算的费用，请结算完在办理转区！"), 3);
                return;
            }
        }
        if (!AskYesNo(QStringLiteral("您确定要对\"%1床病人 %2\"进行转区治疗！").arg(EdtCh->text().trimmed(), EdtXm->text().trimmed()),
                      QStringLiteral("转区确认")))
            return;
        completed = RunPendingSteps(
            Pages, m_stay, kCaption, [] { return QStringLiteral("病人有未收费的医技单，是否作废？"); }, this);
    }
    if (completed)
        RegisterTransfer();
}

void TfrmBQ_Brzq::RegisterTransfer()
{
    // The attending doctor is offered; closing the dialog in any way but
    // 确定 transfers nothing.
    const std::optional<TfrmBQ_zqys::Target> target =
        TfrmBQ_zqys::Ask(m_patients->value(QStringLiteral("ZZYS00")).toLongLong(),
                         m_patients->value(QStringLiteral("ZZYSXM")).toString().trimmed(), this);
    if (!target)
        return;
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_BRZKDJ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserId.toLongLong());
        p.setParam(QStringLiteral("PZCBQ00"), CurrentWardId.toLongLong());
        p.setParam(QStringLiteral("PZYID00"), m_stay);
        p.setParam(QStringLiteral("PZRBQ00"), target->ward);
        p.setParam(QStringLiteral("PKSH000"), target->department);
        p.setParam(QStringLiteral("PZKYS00"), target->doctor);
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("病人转区成功！"));
    ShowStep();
}

bool TfrmBQ_Brzq::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the list when it holds a single patient shows him.
    if (watched == GridBr && event->type() == QEvent::FocusIn && m_patients->count() == 1)
        ShowPatient();
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
