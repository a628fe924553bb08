/*
 * Executes the due nursing orders through SP_BQ_YJYZZX_NOHL, either for the current patient or for
 * every listed patient. The patient list holds patients of the current ward whose state starts
 * with '2' and who have a due nursing line up to the cutoff date. RefreshOrders fills the nursing
 * grid for the current patient with the same condition and cutoff. Refresh resets the cutoff to
 * the server date and reloads the list, and a completed execution reloads it too.
 */
#include "processing/UnitBQ_Hlyzzx.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/TfrmWait.h"
#include "components/TFormKey.h"
#include "components/TGridNavigator.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientPanel.h"
#include "database/StoredProc.h"
#include "components/WidgetHelpers.h"
#include "processing/OrderProcessing.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

TfrmBQ_Hlyzzx::TfrmBQ_Hlyzzx(QWidget *parent) : OrderRunScreen(parent, "frmBQ_Hlyzzx", QStringLiteral("执行护理医嘱"))
{
    addToolBar({{&TBtnZX, "TBtnZX", "执行(&E)"}, {&TBtnSX, "TBtnSX", "刷新(&R)"}, {&TBtnTC, "TBtnTC", "退出(&X)"}});
    QHBoxLayout *header = addPatients();
    // Only one patient at a time is current; the single-patient run executes just that row.
    Patients->Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Patients->addHeader(header, {Patients->EditCH, Patients->EditZYH, Patients->EditXB, Patients->EditFB});
    addCutoffDate(header);
    auto *objects = new QGroupBox(QStringLiteral("执行对象"), this);
    auto *objectsLayout = new QHBoxLayout(objects);
    RbBR = addRadioButton(objects, objectsLayout, "RbBR", QStringLiteral("按病人"));
    RbBQ = addRadioButton(objects, objectsLayout, "RbBQ", QStringLiteral("按病区"));
    // By patient is the default run.
    RbBR->setChecked(true);
    header->addWidget(objects);
    m_layout->addLayout(header);
    QVBoxLayout *right = addLists();
    NursingModel = new TQueryTableModel(this);
    DBGridHL = AddListGrid(this, right, "DBGridHL", NursingModel, "LblHLS", &LblHLS,
                           QAbstractItemView::SingleSelection);

    connect(TBtnZX, &QToolButton::clicked, this, &TfrmBQ_Hlyzzx::TBtnZXClick);
    // Refresh needs the execute right, checked through CommandAllowed; execution checks it through
    // mayRun.
    connect(TBtnSX, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(QLatin1String(kExecuteRight)))
            TBtnSXClick();
    });
    connect(TBtnTC, &QToolButton::clicked, this, &QWidget::close);
    // The navigator moves in the patient list while the bed entry or the
    // patient grid has the focus, in the nursing orders otherwise.
    finishFrame([this]() -> TWardGrid * {
        QWidget *f = focusWidget();
        return f == DBGridHL ? DBGridHL : Patients->Grid;
    });
}

QString TfrmBQ_Hlyzzx::PatientListSql()
{
    // YZLB00 = 1 limits the view to nursing lines, and dueNonDrugLineCondition on alias v adds the
    // due condition, whose cutoff binds LoadPatients supplies. Patients are sorted by bed.
    return QStringLiteral("SELECT b.RYCWH0, b.XM0000, b.ZYH000, b.ZYID00 FROM ZY_BRXXB0 b "
                          "WHERE b.DQBQ00 = :BQ AND b.BRZT00 LIKE '2%' AND EXISTS (SELECT 1 FROM VW_BQ_YJYZ00_WTZ v "
                          "WHERE v.ZYID00 = b.ZYID00 AND v.YZLB00 = 1 AND ")
           + db::dueNonDrugLineCondition(QStringLiteral("v")) + QStringLiteral(") ORDER BY b.RYCWH0");
}

void TfrmBQ_Hlyzzx::FormShow()
{
    TfrmOperateModel::FormShow();
    TBtnSXClick();
}

void TfrmBQ_Hlyzzx::TBtnSXClick()
{
    // m_filling is raised while the date and bed entry are reset by the screen itself, and lowered
    // before the list is loaded.
    m_filling = true;
    // Each refresh, including the first show, sets the cutoff back to the server's date.
    DtpJZRQ->setDate(ServerDate());
    Patients->EditCH->clear();
    m_filling = false;
    LoadPatients();
}

void TfrmBQ_Hlyzzx::LoadPatients()
{
    loadPatients(PatientListSql(), BindMap(db::nonDrugCutoffBinds(DtpJZRQ->date(), WardSplitTimes())));
}

void TfrmBQ_Hlyzzx::clearOrders()
{
    NursingModel->clear();
}

void TfrmBQ_Hlyzzx::RefreshOrders()
{
    // Nothing is read while the patient list is closed or empty.
    if (!Patients->isOpen() || Patients->rowCount() == 0)
        return;
    // The same cutoff binds as the patient list plus the current stay, so the grid lists the due
    // lines that put this patient on the list.
    QVariantMap binds = BindMap(db::nonDrugCutoffBinds(DtpJZRQ->date(), WardSplitTimes()));
    binds.insert(QStringLiteral("ZYID"), Patients->currentStay());
    const QString sql = QStringLiteral("SELECT v.YZCLLB, CASE v.CLBZ00 WHEN '0' THEN '长嘱' ELSE '短嘱' END AS CLBZMC, "
                                       "v.ZLXMJC, v.LBMC00, v.MCSL00, v.PCMC00, v.TS0000, ")
                        + DottedDateSql(QStringLiteral("v.TQRQSJ")) + QStringLiteral(" AS TQRQSJ, ")
                        + DottedDateSql(QStringLiteral("v.QYRQSJ"))
                        + QStringLiteral(" AS QYRQSJ, v.KZYSXM, v.YZMXID FROM VW_BQ_YJYZ00_WTZ v WHERE v.ZYID00 = :ZYID "
                                         "AND v.YZLB00 = 1 AND ")
                        + db::dueNonDrugLineCondition(QStringLiteral("v"))
                        + QStringLiteral(" ORDER BY v.TQRQSJ, v.CLBZ00, v.LBMC00, v.YZMXID");
    try {
        NursingModel->loadSql(frmDB()->DBHis(), sql, binds);
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        return;
    }
    const std::pair<const char *, const char *> titles[] = {
        {"YZCLLB", "医嘱说明"}, {"CLBZMC", "长短"},     {"ZLXMJC", "项目名称"}, {"LBMC00", "类别名称"},
        {"MCSL00", "次数量"},   {"PCMC00", "频次"},     {"TS0000", "天数"},     {"TQRQSJ", "执行日期"},
        {"QYRQSJ", "起用日期"}, {"KZYSXM", "开嘱医生"}};
    for (const auto &t : titles)
        NursingModel->setColumnTitle(QLatin1String(t.first), QString::fromUtf8(t.second));
    // YZMXID is read for the ordering and kept hidden.
    DBGridHL->setColumnHidden(NursingModel->fieldIndex(QStringLiteral("YZMXID")), true);
    LblHLS->setText(QStringLiteral("医嘱数：%1").arg(NursingModel->rowCount()));
}

void TfrmBQ_Hlyzzx::execute(double stay)
{
    db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_YJYZZX_NOHL"));
    p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
    p.setParam(QStringLiteral("PZYID00"), stay);
    p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
    p.setParam(QStringLiteral("PCLBZ00"), QVariant());
    p.setParam(QStringLiteral("PLBBH00"), 1);
    // The execution date is the cutoff the list and grid were read with.
    p.setParam(QStringLiteral("PZXRQ00"), DtpJZRQ->date());
    p.execProc();
}

void TfrmBQ_Hlyzzx::TBtnZXClick()
{
    if (!mayRun(kExecuteRight))
        return;
    // In ward mode with more than one listed patient, every row runs in turn; with one patient it
    // falls through to the single run below.
    if (RbBQ->isChecked() && Patients->rowCount() > 1) {
        ErrorList.clear();
        // Suspended while the loop moves the current row through the list, and resumed before the
        // list is reloaded.
        Patients->setRefreshSuspended(true);
        Patients->setCurrentRow(0);
        {
            WaitWindowScope wait(QStringLiteral("正在执行护理医嘱..."));
            for (int r = 0; r < Patients->rowCount(); ++r) {
                Patients->setCurrentRow(r);
                // A failing patient does not stop the run: its bed and the error text, passed
                // through StripOraPrefixes, are collected and shown together afterwards.
                try {
                    execute(Patients->stayAt(r));
                } catch (const db::DbError &e) {
                    ErrorList << Patients->currentBed() + QStringLiteral(":") + StripOraPrefixes(e.text());
                }
            }
            if (!ErrorList.isEmpty()) {
                // The entries are joined with carriage returns, one bed per line.
                QString text = QStringLiteral("执行护理医嘱时出错，具体信息如下:\r");
                for (const QString &entry : ErrorList)
                    text += entry + QLatin1Char('\r');
                ShowWarning(text);
            }
            // The text changes to finished even when errors were listed.
            wait.setText(QStringLiteral("护理医嘱执行完毕！"));
        }
        Patients->setRefreshSuspended(false);
        LoadPatients();
        return;
    }
    // done stays false on an error, so the list is reloaded only after a successful run, and only
    // once the wait window has closed at the end of its scope.
    bool done = false;
    {
        WaitWindowScope wait(QStringLiteral("正在执行护理医嘱..."));
        try {
            execute(Patients->currentStay());
            wait.setText(QStringLiteral("护理医嘱执行完毕！"));
            done = true;
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(windowTitle(), e.text());
        }
    }
    if (done)
        LoadPatients();
}

} // namespace ward
