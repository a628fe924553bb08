/*
 * Executes a ward's orders for a chosen date, on top of OrderRunScreen's patient list and command
 * frame. Filters for order kind, long/short, subclass, usage, department, cutoff date and scope
 * drive both the preview and the run. The preview is two grids of the current patient's drug and
 * non-drug orders (RefreshOrders), each filled by SQL built from the filters. TBtnSXClick resets
 * every filter and reloads the patients. TBtnZXClick runs the execution procedures once, or once
 * per selected patient, and then reloads the patient list.
 */
#include "processing/UnitBQ_Yzzx.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/TfrmWait.h"
#include "app/WardParameters.h"
#include "components/TFormKey.h"
#include "components/TGridNavigator.h"
#include "components/TExpandComboBox.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientPanel.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "components/WidgetHelpers.h"
#include "processing/OrderProcessing.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ward {

namespace {

// The values are the item indexes of the order-kind combo as TBtnSXClick fills it, and the code
// compares currentIndex with them.
enum Kind { DrugKind = 0, NonDrugKind = 1, AllKinds = 2 };

// Titles are set by field name, and hidden columns are found through fieldIndex, which depends on
// the columns just loaded, so this is called after each load.
void setTitles(TQueryTableModel *m, TWardGrid *g, std::initializer_list<std::pair<const char *, const char *>> titles,
               std::initializer_list<const char *> hidden)
{
    for (const auto &t : titles)
        m->setColumnTitle(QLatin1String(t.first), QString::fromUtf8(t.second));
    for (const char *h : hidden)
        g->setColumnHidden(m->fieldIndex(QLatin1String(h)), true);
}

} // namespace

// The tool buttons, the patient header, the filter row and the two order grids are built in screen
// order, then the buttons and combos are connected.
TfrmBQ_Yzzx::TfrmBQ_Yzzx(QWidget *parent) : OrderRunScreen(parent, "frmBQ_Yzzx", QStringLiteral("执行医嘱"))
{
    ToolBar1 = addToolBar({{&TBtnZX, "TBtnZX", "执行(&E)"},
                           {&TBtnPSCL, "TBtnPSCL", "皮试处理"},
                           {&TBtnHLYZ, "TBtnHLYZ", "护理医嘱"},
                           {&TBtnSX, "TBtnSX", "刷新(&R)"},
                           {&TBtnTC, "TBtnTC", "退出(&X)"}});
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));

    QHBoxLayout *header = addPatients();
    Patients->addHeader(header, {Patients->EditCH, Patients->EditZYH, Patients->EditXB, Patients->EditFB,
                                 Patients->EditKYJE});
    m_layout->addLayout(header);

    auto *filters = new QHBoxLayout;
    auto combo = [&](const char *name, const char *caption) { return AddFilterCombo(this, filters, name, caption); };
    CmbYZLB = combo("CmbYZLB", "医嘱类别");
    CmbCQ = combo("CmbCQ", "长短类别");
    CmbXL = combo("CmbXL", "医嘱细类");
    CmbYF = combo("CmbYF", "药品用法");
    CmbKS = combo("CmbKS", "科室");
    addCutoffDate(filters);
    const ExtractScopeButtons scope = AddExtractScope(this, filters, false);
    RbBQ = scope.RbBQ;
    RbBR = scope.RbBR;
    RbYZZ = scope.RbYZZ;
    m_layout->addLayout(filters);

    QVBoxLayout *right = addLists();
    DrugModel = new TQueryTableModel(this);
    DBGridYP = AddListGrid(this, right, "DBGridYP", DrugModel, "LblYPS", &LblYPS);
    NonDrugModel = new TQueryTableModel(this);
    DBGridFY = AddListGrid(this, right, "DBGridFY", NonDrugModel, "LblFYS", &LblFYS);

    connect(TBtnZX, &QToolButton::clicked, this, &TfrmBQ_Yzzx::TBtnZXClick);
    connect(TBtnPSCL, &QToolButton::clicked, this, &TfrmBQ_Yzzx::TBtnPSCLClick);
    connect(TBtnHLYZ, &QToolButton::clicked, this, &TfrmBQ_Yzzx::TBtnHLYZClick);
    // Refresh checks the execute right on each click; execution checks it in TBtnZXClick through
    // mayRun.
    connect(TBtnSX, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(QLatin1String(kExecuteRight)))
            TBtnSXClick();
    });
    connect(TBtnTC, &QToolButton::clicked, this, &QWidget::close);
    // A new kind rebuilds the subclass and usage lists before the orders reload, so the reload
    // reads the new filters. The department combo is not connected; the department only feeds
    // execution.
    connect(CmbYZLB, &QComboBox::activated, this, [this] {
        KindChanged();
        RefreshOrders();
    });
    // Long/short, subclass and usage only reload the order grids; the patient list stays as it
    // was.
    for (TExpandComboBox *c : {CmbCQ, CmbXL, CmbYF})
        connect(c, &QComboBox::activated, this, [this] { RefreshOrders(); });
    // The navigator works on the list that has the focus (the patient list
    // also while the bed entry has it).
    finishFrame([this]() -> TWardGrid * {
        // Only the two order grids count as lists with focus; any other focus, the bed entry
        // included, navigates the patient list.
        QWidget *f = focusWidget();
        if (f == DBGridYP || f == DBGridFY)
            return static_cast<TWardGrid *>(f);
        return Patients->Grid;
    });
}

// Lists the ward's patients whose status begins with '2' and who have either a drug order of an
// executed kind with an execution record starting on or before the date, or a due non-drug line
// not of class 1. The binds that executedKindCondition adds here are thrown away, because
// dateBinds adds the same ones.
QString TfrmBQ_Yzzx::PatientListSql()
{
    db::BindList ignored;
    return QStringLiteral("SELECT b.RYCWH0, b.XM0000, b.ZYH000, b.ZYID00 FROM ZY_BRXXB0 b "
                          "WHERE b.DQBQ00 = :BQ AND b.BRZT00 LIKE '2%' AND (EXISTS (SELECT 1 FROM VW_BQ_YZZXJL_XYZX r "
                          "JOIN BQ_YPYZ00 z ON z.YZID00 = r.YZID00 WHERE r.ZYID00 = b.ZYID00 AND r.QSRQ00 <= :RQ AND ")
           + db::executedKindCondition(QStringLiteral("z.YZCLLB"), &ignored)
           + QStringLiteral(") OR EXISTS (SELECT 1 FROM VW_BQ_YJYZ00_WTZ v WHERE v.ZYID00 = b.ZYID00 "
                            "AND COALESCE(v.YZLB00, 0) <> 1 AND ")
           + db::dueNonDrugLineCondition(QStringLiteral("v")) + QStringLiteral(")) ORDER BY b.RYCWH0");
}

// Collects every value the patient list SQL needs: the non-drug cutoff values from the date and
// the ward's split times, RQ as yyyyMMdd, and the executed-kind values, for which
// executedKindCondition is called only to fill the bind list.
QVariantMap TfrmBQ_Yzzx::dateBinds() const
{
    db::BindList binds = db::nonDrugCutoffBinds(DtpJZRQ->date(), WardSplitTimes());
    binds.append({QStringLiteral("RQ"), DtpJZRQ->date().toString(QStringLiteral("yyyyMMdd"))});
    db::executedKindCondition(QString(), &binds);
    return BindMap(binds);
}

void TfrmBQ_Yzzx::FormShow()
{
    TfrmOperateModel::FormShow();
    // The non-drug orders are due up to this time of the chosen date; the
    // ward parameter may change with a switch of user, so it is read here.
    ToolBar1->setToolTip(ParamBQ_FYYZSJFG);
    // Each showing starts from reset filters and a fresh patient list.
    TBtnSXClick();
}

void TfrmBQ_Yzzx::TBtnSXClick()
{
    // m_filling stays set while the filter lists are refilled and is cleared just before the
    // patient list loads.
    m_filling = true;
    try {
        // The empty first entry means no department. A failed department query is reported, and
        // the other filters are still reset.
        QStringList items{QString()}, values{QString()};
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT KSMC00, KSH000 FROM VW_BQ_BQKS00 WHERE BQH000 = :w ORDER BY KSH000"));
        q.bind(QStringLiteral("w"), CurrentWardNumber()).exec();
        while (q.next()) {
            items << q.text(QStringLiteral("KSMC00")).trimmed();
            values << QString::number(q.integer(QStringLiteral("KSH000")));
        }
        CmbKS->setItemsAndValues(items, values);
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
    CmbYZLB->setItemsAndValues({QStringLiteral("药品医嘱"), QStringLiteral("非药医嘱"), QStringLiteral("全部医嘱")},
                               {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    // All kinds is the default, which KindChanged turns into a disabled subclass filter and a
    // disabled usage filter.
    CmbYZLB->setCurrentIndex(AllKinds);
    CmbCQ->setItemsAndValues({QString(), QStringLiteral("长嘱"), QStringLiteral("短嘱")},
                             {QString(), QStringLiteral("0"), QStringLiteral("1")});
    KindChanged();
    for (TExpandComboBox *cb : {CmbCQ, CmbKS})
        cb->setCurrentIndex(0);
    // The cutoff date comes from the server, not from the local clock.
    DtpJZRQ->setDate(ServerDate());
    // The skin-test button is shown only to users holding that right.
    TBtnPSCL->setVisible(HoldsRight(QStringLiteral("BQ_Z_PSYZCL")));
    Patients->EditCH->clear();
    m_filling = false;
    LoadPatients();
}

void TfrmBQ_Yzzx::KindChanged()
{
    // For drugs, at most the first four categories by number are offered. For non-drug orders, the
    // active categories are offered except number 1, the class the order queries also leave out.
    // Each list starts with an empty entry meaning no filter.
    const int kind = CmbYZLB->currentIndex();
    QStringList items{QString()}, values{QString()};
    try {
        db::Query q(frmDB()->DBHis());
        if (kind == DrugKind) {
            q.prepare(QStringLiteral("SELECT LBMC00, LBBH00 FROM BM_YPLB00 ORDER BY LBBH00"));
            q.exec();
            for (int n = 0; n < 4 && q.next(); ++n) {
                items << q.text(QStringLiteral("LBMC00")).trimmed();
                values << q.text(QStringLiteral("LBBH00")).trimmed();
            }
        } else if (kind == NonDrugKind) {
            q.prepare(QStringLiteral("SELECT LBMC00, LBBH00 FROM BM_ZLXMLB WHERE YXBZ00 = 'Y' AND LBBH00 <> 1 ORDER BY LBBH00"));
            q.exec();
            while (q.next()) {
                items << q.text(QStringLiteral("LBMC00")).trimmed();
                values << QString::number(q.integer(QStringLiteral("LBBH00")));
            }
        }
        // The usage list reloads for every kind. If an earlier query throws, this is skipped and
        // CmbYF keeps its old entries.
        QStringList usageItems{QString()}, usageValues{QString()};
        q.prepare(QStringLiteral("SELECT YFLBMC, YFLBID FROM BQ_YFLB00 ORDER BY YFLBID"));
        q.exec();
        while (q.next()) {
            usageItems << q.text(QStringLiteral("YFLBMC")).trimmed();
            usageValues << QString::number(q.integer(QStringLiteral("YFLBID")));
        }
        CmbYF->setItemsAndValues(usageItems, usageValues);
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
    // All kinds gets no subclass entries at all, not even the empty one, so the combo has no
    // current entry.
    if (kind == AllKinds) {
        items.clear();
        values.clear();
    }
    CmbXL->setItemsAndValues(items, values);
    CmbXL->setCurrentIndex(items.isEmpty() ? -1 : 0);
    // Subclass filters drug and non-drug orders, usage filters drug orders only, and the
    // picked-lines scope exists only for non-drug orders.
    CmbXL->setEnabled(kind != AllKinds);
    CmbYF->setCurrentIndex(0);
    CmbYF->setEnabled(kind == DrugKind);
    RbYZZ->setEnabled(kind == NonDrugKind);
}

void TfrmBQ_Yzzx::LoadPatients()
{
    loadPatients(PatientListSql(), dateBinds());
}

void TfrmBQ_Yzzx::clearOrders()
{
    DrugModel->clear();
    NonDrugModel->clear();
}

void TfrmBQ_Yzzx::RefreshOrders()
{
    // With no patient list, or an empty one, the grids keep what they last showed.
    if (!Patients->isOpen() || Patients->rowCount() == 0)
        return;
    const int kind = CmbYZLB->currentIndex();
    const QString longShort = CmbCQ->currentValue();
    // A disabled filter counts as empty even if it still holds a value.
    const QString cls = CmbXL->isEnabled() ? CmbXL->currentValue() : QString();
    const QString usage = CmbYF->isEnabled() ? CmbYF->currentValue() : QString();
    db::BindList drugBinds{{QStringLiteral("ZYID"), Patients->currentStay()},
                           {QStringLiteral("RQ"), DtpJZRQ->date().toString(QStringLiteral("yyyyMMdd"))}};
    // HBYS00 is non-null only for lines with a skin-test id whose result is not '-'; it becomes
    // the drug model's colour column after loading.
    QString drugSql =
        QStringLiteral("SELECT z.YZCLLB, CASE z.CLBZ00 WHEN '0' THEN '长嘱' ELSE '短嘱' END AS CLBZMC, m.YPMC00, l.LBMC00, "
                       "m.MCSL00, m.JLDW00, COALESCE(f.YPYFMC, z.YPYFMC) AS YPYFMC, z.PCMC00, "
                       "CASE WHEN z.CLBZ00 = '1' THEN z.ZQS000 ELSE NULL END AS ZQS000, ")
        + DottedDateSql(QStringLiteral("z.QYRQ00")) + QStringLiteral(" AS QYRQ00, ") + DottedDateSql(QStringLiteral("z.TQRQ00"))
        + QStringLiteral(" AS TQRQ00, g.ZWXM00, z.YZID00, m.PSTGBZ, m.PSID00, "
                         "CASE WHEN COALESCE(m.PSID00, '') <> '' AND COALESCE(TRIM(m.PSTGBZ), '') <> '-' "
                         "THEN 2583010 ELSE NULL END AS HBYS00 "
                         "FROM BQ_YPYZ00 z JOIN BQ_YPYZMX m ON m.YZID00 = z.YZID00 "
                         "LEFT JOIN BM_YPLB00 l ON l.LBBH00 = z.YPLBBH LEFT JOIN BM_YGBM00 g ON g.YGBH00 = z.KZYS00 "
                         "LEFT JOIN BM_YPYF00 f ON f.YFID00 = z.YFID00 "
                         "WHERE z.ZYID00 = :ZYID AND ")
        + db::executedKindCondition(QStringLiteral("z.YZCLLB"), &drugBinds)
        + QStringLiteral(" AND EXISTS (SELECT 1 FROM VW_BQ_YZZXJL_XYZX r WHERE r.YZID00 = z.YZID00 AND r.ZYID00 = z.ZYID00 "
                         "AND r.QSRQ00 <= :RQ)");
    db::BindList nonDrugBinds = db::nonDrugCutoffBinds(DtpJZRQ->date(), WardSplitTimes());
    nonDrugBinds.append({QStringLiteral("ZYID"), Patients->currentStay()});
    QString nonDrugSql = QStringLiteral("SELECT v.YZCLLB, CASE v.CLBZ00 WHEN '0' THEN '长嘱' ELSE '短嘱' END AS CLBZMC, "
                                        "v.ZLXMJC, v.LBMC00, v.MCSL00, v.PCMC00, v.TS0000, ")
                         + DottedDateSql(QStringLiteral("v.TQRQSJ")) + QStringLiteral(" AS TQRQSJ, ")
                         + DottedDateSql(QStringLiteral("v.QYRQSJ"))
                         + QStringLiteral(" AS QYRQSJ, v.KZYSXM, v.YZMXID FROM VW_BQ_YJYZ00_WTZ v WHERE v.ZYID00 = :ZYID "
                                          "AND COALESCE(v.YZLB00, 0) <> 1 AND ")
                         + db::dueNonDrugLineCondition(QStringLiteral("v"));
    // Both queries always run whatever the kind; the kind only decides which filters each one
    // gets. Long/short applies to both, and subclass and usage apply only when that single kind is
    // chosen.
    if (kind == DrugKind || kind == AllKinds) {
        if (!longShort.isEmpty()) {
            drugSql += QStringLiteral(" AND z.CLBZ00 = :CLBZ");
            drugBinds.append({QStringLiteral("CLBZ"), longShort});
        }
        if (kind == DrugKind && !cls.isEmpty()) {
            drugSql += QStringLiteral(" AND z.YPLBBH = :YPLB");
            drugBinds.append({QStringLiteral("YPLB"), cls});
        }
        if (kind == DrugKind && !usage.isEmpty()) {
            // A missing usage category compares as 0.
            drugSql += QStringLiteral(" AND CAST(COALESCE(f.YFLBID, '0') AS INTEGER) = :YFLB");
            drugBinds.append({QStringLiteral("YFLB"), usage.toInt()});
        }
    }
    if (kind == NonDrugKind || kind == AllKinds) {
        if (!longShort.isEmpty()) {
            nonDrugSql += QStringLiteral(" AND v.CLBZ00 = :CLBZ");
            nonDrugBinds.append({QStringLiteral("CLBZ"), longShort});
        }
        if (kind == NonDrugKind && !cls.isEmpty()) {
            nonDrugSql += QStringLiteral(" AND v.YZLB00 = :LB");
            nonDrugBinds.append({QStringLiteral("LB"), cls.toInt()});
        }
    }
    // ORDER BY goes last, after every AND filter has been appended.
    drugSql += QStringLiteral(" ORDER BY z.TQRQ00, z.CLBZ00, l.LBMC00, z.YZID00, m.YZMXID");
    nonDrugSql += QStringLiteral(" ORDER BY v.TQRQSJ, v.CLBZ00, v.LBMC00, v.YZMXID");
    try {
        DrugModel->loadSql(frmDB()->DBHis(), drugSql, BindMap(drugBinds));
        NonDrugModel->loadSql(frmDB()->DBHis(), nonDrugSql, BindMap(nonDrugBinds));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        return;
    }
    // Colour, titles and hidden columns are applied again after each load because the models are
    // reloaded from SQL.
    DrugModel->setColorColumn(DrugModel->fieldIndex(QStringLiteral("HBYS00")));
    setTitles(DrugModel, DBGridYP,
              {{"YZCLLB", "医嘱说明"}, {"CLBZMC", "长短"}, {"YPMC00", "药品名称"}, {"LBMC00", "药品类别"},
               {"MCSL00", "次用量"}, {"JLDW00", "剂量单位"}, {"YPYFMC", "用法"}, {"PCMC00", "频次"}, {"ZQS000", "天数"},
               {"QYRQ00", "启用日期"}, {"TQRQ00", "提取时间"}, {"ZWXM00", "开嘱医生"}},
              {"YZID00", "PSTGBZ", "PSID00", "HBYS00"});
    setTitles(NonDrugModel, DBGridFY,
              {{"YZCLLB", "医嘱说明"}, {"CLBZMC", "长短"}, {"ZLXMJC", "项目名称"}, {"LBMC00", "类别名称"},
               {"MCSL00", "次数量"}, {"PCMC00", "频次"}, {"TS0000", "天数"}, {"TQRQSJ", "执行日期"},
               {"QYRQSJ", "起用日期"}, {"KZYSXM", "开嘱医生"}},
              {"YZMXID"});
    // The counts are the loaded rows of each grid.
    LblYPS->setText(QStringLiteral("医嘱数：%1").arg(DrugModel->rowCount()));
    LblFYS->setText(QStringLiteral("医嘱数：%1").arg(NonDrugModel->rowCount()));
}

void TfrmBQ_Yzzx::TBtnPSCLClick()
{
    // The skin-test screen opens only while the drug grid has the focus; otherwise the click does
    // nothing.
    if (DBGridYP->hasFocus())
        OpenScreen(QStringLiteral("frmBQ_PSCL"), QLatin1String(kExecuteRight));
}

// Nursing-order execution opens its own screen under the same execute right.
void TfrmBQ_Yzzx::TBtnHLYZClick() { OpenScreen(QStringLiteral("frmBQ_HLYZZX"), QLatin1String(kExecuteRight)); }

void TfrmBQ_Yzzx::TBtnZXClick()
{
    if (!mayRun(kExecuteRight))
        return;
    const QList<int> selected = Patients->selectedRows();
    // With patient scope, no department and selected patients, each selected row is made current
    // and run in turn; otherwise a single run covers the current choice.
    if (RbBR->isChecked() && CmbKS->currentValue().isEmpty() && !selected.isEmpty()) {
        for (const int row : selected) {
            Patients->setCurrentRow(row);
            runOnce();
        }
    } else {
        runOnce();
    }
    // The patient list reloads after every run, whatever its outcome.
    LoadPatients();
}

void TfrmBQ_Yzzx::runOnce()
{
    const int kind = CmbYZLB->currentIndex();
    // Picked lines count only for the non-drug kind; with any other kind that scope names no
    // patient and no ward.
    const bool pickedLines = RbYZZ->isChecked() && kind == NonDrugKind;
    // Only "按 病 区" runs for the whole ward; a choice that names no
    // patient (the picked lines of a kind that has none) runs nothing.
    if (!RbBR->isChecked() && !RbBQ->isChecked() && !pickedLines) {
        ShowInfo(QStringLiteral("没有可执行的医嘱！"));
        return;
    }
    // The patient is passed only in patient scope; in ward scope it is null.
    const QVariant patient = RbBR->isChecked() ? QVariant(Patients->currentStay()) : QVariant();
    const QVariant department = CmbKS->currentValue().isEmpty() ? QVariant() : QVariant(CmbKS->currentValue().toLongLong());
    // An empty long/short value goes to the procedures as null.
    const QVariant longShort = db::textOrNull(CmbCQ->currentValue());
    const QString cls = CmbXL->isEnabled() ? CmbXL->currentValue() : QString();
    const QString usage = CmbYF->isEnabled() ? CmbYF->currentValue() : QString();
    db::Connection &c = frmDB()->DBHis();

    // withMessage is true only when drugs run alone; in the all-kinds run the end is shown in the
    // wait window, so the non-drug run follows without a dialog. Errors are reported, not
    // rethrown, so a failed drug run still lets the non-drug run go ahead.
    auto drugs = [&](bool withMessage) {
        WaitWindowScope wait(QStringLiteral("正在执行药品医嘱..."));
        try {
            db::StoredProc p(c, QStringLiteral("SP_BQ_YPYZZX"));
            p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
            p.setParam(QStringLiteral("PZYID00"), patient);
            p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
            p.setParam(QStringLiteral("PCLBZ00"), longShort);
            p.setParam(QStringLiteral("PYFLBID"), usage.isEmpty() ? QVariant() : QVariant(usage.toInt()));
            // The subclass goes to the drug procedure only for the drug kind.
            p.setParam(QStringLiteral("PYPLBBH"), db::textOrNull(kind == DrugKind ? cls : QString()));
            p.setParam(QStringLiteral("PZXRQ00"), DtpJZRQ->date());
            p.setParam(QStringLiteral("PKSH000"), department);
            p.execProc();
            if (withMessage)
                ShowInfo(QStringLiteral("药品医嘱执行完毕！"));
            else
                wait.setText(QStringLiteral("药品医嘱执行完毕！"));
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(windowTitle(), e.text());
        }
    };
    // The non-drug run takes the same scope, department and long/short values as the drug run, but
    // no usage; its subclass is passed only for the non-drug kind.
    auto nonDrugs = [&]() {
        WaitWindowScope wait(QStringLiteral("正在执行非药医嘱..."));
        try {
            db::StoredProc p(c, QStringLiteral("SP_BQ_YJYZZX_NOHL"));
            p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
            p.setParam(QStringLiteral("PZYID00"), patient);
            p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
            p.setParam(QStringLiteral("PCLBZ00"), longShort);
            p.setParam(QStringLiteral("PLBBH00"), kind == NonDrugKind && !cls.isEmpty() ? QVariant(cls.toInt()) : QVariant());
            p.setParam(QStringLiteral("PZXRQ00"), DtpJZRQ->date());
            p.setParam(QStringLiteral("PKSH000"), department);
            p.execProc();
            wait.setText(QStringLiteral("非药医嘱执行完毕！"));
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(windowTitle(), e.text());
        }
    };

    if (kind == DrugKind) {
        drugs(true);
        return;
    }
    if (kind == AllKinds) {
        drugs(false);
        nonDrugs();
        return;
    }
    // The non-drug kind without picked lines runs for the ward or the patient through nonDrugs.
    if (!pickedLines) {
        nonDrugs();
        return;
    }
    QList<int> viewRows;
    if (DBGridFY->selectionModel())
        for (const QModelIndex &i : DBGridFY->selectionModel()->selectedRows())
            viewRows << i.row();
    if (viewRows.isEmpty()) {
        ShowInfo(QStringLiteral("没有选定非药医嘱！"));
        return;
    }
    std::sort(viewRows.begin(), viewRows.end());
    QString list = QStringLiteral("0");
    for (const int v : viewRows)
        list += QLatin1Char(',') + QString::number(NonDrugModel->value(DBGridFY->sourceRow(v), QStringLiteral("YZMXID")).toLongLong());
    WaitWindowScope wait(QStringLiteral("正在执行非药医嘱..."));
    try {
        db::StoredProc p(c, QStringLiteral("SP_BQ_YJYZZX_XZ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        // Picked lines always run for the current patient; department and long/short are not
        // passed.
        p.setParam(QStringLiteral("PZYID00"), Patients->currentStay());
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        p.setParam(QStringLiteral("PYZMXID"), list);
        p.setParam(QStringLiteral("PZXRQ00"), DtpJZRQ->date());
        p.execProc();
        wait.setText(QStringLiteral("非药医嘱执行完毕！"));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

} // namespace ward
