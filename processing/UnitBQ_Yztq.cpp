/*
 * Runs the ward's drug order extraction. The constructor lays out the patient list, four filter
 * lists, the cut-off date and three scopes, and TBtnSXClick refills the filters and reloads the
 * patients on each showing and on refresh. RefreshOrders lists the current patient's due lines
 * under the filters, and TBtnTQClick runs singleExtraction once or once per chosen patient, then
 * reloads the patients. Each run stores its filters, stay, group list, batch id and cut-off date
 * in the shared Extract* values, which the confirmation dialog opened next reads to send or
 * re-extract that batch.
 */
#include "processing/UnitBQ_Yztq.h"

#include "app/HelpViewer.h"
#include "app/DialogHook.h"
#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/TExpandComboBox.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/TGridNavigator.h"
#include "components/TFormKey.h"
#include "components/WardPatientPanel.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "components/WidgetHelpers.h"
#include "processing/OrderProcessing.h"
#include "processing/UnitBQ_Yztqcf.h"

#include <QDateEdit>
#include <QFormLayout>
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

// Field name and caption of each visible column of the order list, applied after each load in
// RefreshOrders; YZID00 and YZMXID are selected too but kept hidden.
const char *const kOrderTitles[][2] = {
    {"YZCLLB", "医嘱说明"}, {"CLBZMC", "长短"},     {"LBMC00", "类别"},     {"YPMC00", "药品名称"},
    {"YL0000", "用量"},     {"YZNR01", "用法"},     {"ZYL000", "总量"},     {"TS0000", "帖数"},
    {"QYRQSJ", "启用日期"}, {"TQRQSJ", "提取时间"}, {"KZYSXM", "开嘱医生"},
};

} // namespace

TfrmBQ_Yztq::TfrmBQ_Yztq(QWidget *parent) : OrderRunScreen(parent, "frmBQ_Yztq", QStringLiteral("医嘱提取"))
{
    addToolBar({{&TBtnTQ, "TBtnTQ", "提取(&E)"},
                {&TBtnSX, "TBtnSX", "刷新(&R)"},
                {&TBtnYC, "TBtnYC", "异常(Q)"},
                {&TBtnTC, "TBtnTC", "退出(&X)"},
                {&TBtnBZ, "TBtnBZ", "帮助(&H)"}});

    QHBoxLayout *header = addPatients();
    Patients->addHeader(header, {Patients->EditCH, Patients->EditXM, Patients->EditZYH, Patients->EditXB,
                                 Patients->EditFB, Patients->EditKYJE});
    m_layout->addLayout(header);

    auto *filters = new QHBoxLayout;
    // AddFilterCombo creates each list and adds it to the filter row; the empty first item that
    // TBtnSXClick puts in every list stands for no filter.
    auto combo = [&](const char *name, const char *caption) { return AddFilterCombo(this, filters, name, caption); };
    CmbKS = combo("CmbKS", "科室");
    CmbCQ = combo("CmbCQ", "长短类别");
    CmbXL = combo("CmbXL", "医嘱细类");
    CmbYF = combo("CmbYF", "药品用法");
    addCutoffDate(filters);
    const ExtractScopeButtons scope = AddExtractScope(this, filters, true);
    RbBQ = scope.RbBQ;
    RbBR = scope.RbBR;
    RbYZZ = scope.RbYZZ;
    m_layout->addLayout(filters);

    QVBoxLayout *right = addLists();
    OrderModel = new TQueryTableModel(this);
    DBGridYZ = AddListGrid(this, right, "DBGridYZ", OrderModel, "LblYZS", &LblYZS);

    connect(TBtnTQ, &QToolButton::clicked, this, &TfrmBQ_Yztq::TBtnTQClick);
    // Refresh checks the extraction right here, while extract and the abnormal-record screen check
    // it inside their own handlers.
    connect(TBtnSX, &QToolButton::clicked, this, [this] {
        if (CommandAllowed(QLatin1String(kExtractRight)))
            TBtnSXClick();
    });
    connect(TBtnYC, &QToolButton::clicked, this, &TfrmBQ_Yztq::TBtnYCClick);
    connect(TBtnTC, &QToolButton::clicked, this, &QWidget::close);
    // Changing the long/short, class or usage filter reloads the order list; the department list
    // does not, as the order query has no department condition.
    for (TExpandComboBox *c : {CmbCQ, CmbXL, CmbYF})
        connect(c, &QComboBox::activated, this, [this] { RefreshOrders(); });
    connect(TBtnBZ, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
    // The navigator moves in the patient list while the bed entry or the
    // patient grid has the focus, in the order list otherwise; moving in the
    // patient list loads the patient as a click would.
    finishFrame([this]() -> TWardGrid * {
        QWidget *f = focusWidget();
        return f == Patients->EditCH || f == Patients->Grid ? Patients->Grid : DBGridYZ;
    });
}

QString TfrmBQ_Yztq::PatientListSql()
{
    // Patients of the ward bound to :BQ whose BRZT00 starts with '2' and who have at least one
    // line meeting the shared due condition, in bed order; cutoffBinds supplies that condition's
    // values.
    return QStringLiteral("SELECT b.RYCWH0, b.XM0000, b.ZYH000, b.ZYID00 FROM ZY_BRXXB0 b "
                          "WHERE b.DQBQ00 = :BQ AND b.BRZT00 LIKE '2%' AND EXISTS (SELECT 1 FROM VW_BQ_YPYZTQ v "
                          "WHERE v.ZYID00 = b.ZYID00 AND ")
           + db::dueDrugLineCondition(QStringLiteral("v")) + QStringLiteral(") ORDER BY b.RYCWH0");
}

QVariantMap TfrmBQ_Yztq::cutoffBinds() const
{
    // Built from the cut-off date on screen and the ward's split times; the patient list and the
    // order list both use it, so they count the same lines as due.
    return BindMap(db::drugCutoffBinds(DtpJZRQ->date(), WardSplitTimes()));
}

void TfrmBQ_Yztq::FormShow()
{
    TfrmOperateModel::FormShow();
    // Each showing starts from freshly filled filter lists, the default cut-off date and a new
    // patient list.
    TBtnSXClick();
}

void TfrmBQ_Yztq::TBtnSXClick()
{
    // m_filling stays true while the lists are filled and reset, and is cleared just before
    // LoadPatients.
    m_filling = true;
    db::Connection &c = frmDB()->DBHis();
    try {
        // Every list starts with an empty item, whose empty value RefreshOrders skips and the
        // extraction passes as null.
        QStringList items{QString()}, values{QString()};
        db::Query q(c, QStringLiteral("SELECT KSMC00, KSH000 FROM VW_BQ_BQKS00 WHERE BQH000 = :w ORDER BY KSH000"));
        q.bind(QStringLiteral("w"), CurrentWardNumber()).exec();
        while (q.next()) {
            items << q.text(QStringLiteral("KSMC00")).trimmed();
            values << QString::number(q.integer(QStringLiteral("KSH000")));
        }
        CmbKS->setItemsAndValues(items, values);
        CmbCQ->setItemsAndValues({QString(), QStringLiteral("长嘱"), QStringLiteral("短嘱")},
                                 {QString(), QStringLiteral("0"), QStringLiteral("1")});
        items = {QString()};
        values = {QString()};
        q.prepare(QStringLiteral("SELECT LBMC00, LBBH00 FROM BM_YPLB00 ORDER BY LBBH00"));
        q.exec();
        // Only the first four drug classes in LBBH00 order are offered.
        for (int n = 0; n < 4 && q.next(); ++n) {
            items << q.text(QStringLiteral("LBMC00")).trimmed();
            values << q.text(QStringLiteral("LBBH00")).trimmed();
        }
        CmbXL->setItemsAndValues(items, values);
        items = {QString()};
        values = {QString()};
        q.prepare(QStringLiteral("SELECT TQLBMC, TQLBID FROM BM_TQLB00 ORDER BY TQLBID"));
        q.exec();
        while (q.next()) {
            items << q.text(QStringLiteral("TQLBMC")).trimmed();
            values << QString::number(q.integer(QStringLiteral("TQLBID")));
        }
        CmbYF->setItemsAndValues(items, values);
    } catch (const db::DbError &e) {
        // A failed read keeps whatever the lists got so far; the resets, the new cut-off date and
        // the patient reload below still run.
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
    for (TExpandComboBox *cb : {CmbKS, CmbCQ, CmbXL, CmbYF})
        cb->setCurrentIndex(0);
    // Default cut-off: server date plus ParamBQ_MRWHTQTS days, so a value of 1 gives tomorrow.
    DtpJZRQ->setDate(ServerDate().addDays(ParamBQ_MRWHTQTS));
    Patients->EditCH->clear();
    m_filling = false;
    LoadPatients();
}

void TfrmBQ_Yztq::LoadPatients()
{
    loadPatients(PatientListSql(), cutoffBinds());
}

void TfrmBQ_Yztq::clearOrders()
{
    OrderModel->clear();
    LblYZS->setText(QStringLiteral("医嘱数：0"));
}

void TfrmBQ_Yztq::RefreshOrders()
{
    // With no patient listed the order list is left as it is.
    if (!Patients->isOpen() || Patients->rowCount() == 0)
        return;
    // The listed patient's stay is recorded so that a group extraction or a re-extraction works on
    // the patient whose lines were shown.
    ExtractPatientZYID = Patients->currentStay();
    QVariantMap binds = cutoffBinds();
    binds.insert(QStringLiteral("ZYID"), Patients->currentStay());
    QString sql = QStringLiteral("SELECT v.YZCLLB, CASE v.CLBZ00 WHEN '0' THEN '长嘱' ELSE '短嘱' END AS CLBZMC, v.LBMC00, "
                                 "v.YPMC00, v.YL0000, v.YZNR01, v.ZYL000, v.TS0000, ")
                  + DottedDateSql(QStringLiteral("v.QYRQSJ")) + QStringLiteral(" AS QYRQSJ, ")
                  + DottedDateSql(QStringLiteral("v.TQRQSJ"))
                  + QStringLiteral(" AS TQRQSJ, v.KZYSXM, v.YZID00, v.YZMXID FROM VW_BQ_YPYZTQ v WHERE v.ZYID00 = :ZYID AND ")
                  + db::dueDrugLineCondition(QStringLiteral("v"));
    // Each filter adds its condition and its bind only when a value is chosen.
    if (!CmbCQ->currentValue().isEmpty()) {
        sql += QStringLiteral(" AND v.CLBZ00 = :CLBZ");
        binds.insert(QStringLiteral("CLBZ"), CmbCQ->currentValue());
    }
    if (!CmbXL->currentValue().isEmpty()) {
        sql += QStringLiteral(" AND v.YPLBBH = :YPLB");
        binds.insert(QStringLiteral("YPLB"), CmbXL->currentValue());
    }
    if (!CmbYF->currentValue().isEmpty()) {
        sql += QStringLiteral(" AND v.YFLBID IN (SELECT f.YFLBID FROM BQ_YFLB00 f WHERE f.TQLBID = :TQLB)");
        // The usage list holds an extraction kind, so lines match through the usage types that
        // BQ_YFLB00 maps to that kind.
        binds.insert(QStringLiteral("TQLB"), CmbYF->currentValue().toInt());
    }
    sql += QStringLiteral(" ORDER BY v.TQRQSJ, v.CLBZ00, v.LBMC00, v.YZID00, v.YZMXID");
    try {
        OrderModel->loadSql(frmDB()->DBHis(), sql, binds);
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        return;
    }
    for (const auto &t : kOrderTitles)
        OrderModel->setColumnTitle(QLatin1String(t[0]), QString::fromUtf8(t[1]));
    // The group and line ids remain in the model, only hidden, because extractSelectedGroups reads
    // YZID00 from it.
    for (const char *hidden : {"YZID00", "YZMXID"})
        DBGridYZ->setColumnHidden(OrderModel->fieldIndex(QLatin1String(hidden)), true);
    LblYZS->setText(QStringLiteral("医嘱数：%1").arg(OrderModel->rowCount()));
}

void TfrmBQ_Yztq::TBtnYCClick() { OpenScreen(QStringLiteral("frmBq_QueryTqycjlcx"), QLatin1String(kExtractRight)); }

void TfrmBQ_Yztq::TBtnTQClick()
{
    if (!mayRun(kExtractRight))
        return;
    const QList<int> selected = Patients->selectedRows();
    // One run per patient only under the patient scope with no department chosen and rows
    // selected; otherwise a single run on the current patient, the ward or the chosen department.
    if (RbBR->isChecked() && CmbKS->currentValue().isEmpty() && !selected.isEmpty()) {
        // A failing patient reloads the list, after which a row number may
        // name another patient: the run goes by the stays chosen.
        QList<double> stays;
        for (const int row : selected)
            stays << Patients->stayAt(row);
        for (const double stay : stays) {
            int row = -1;
            for (int r = 0; r < Patients->rowCount() && row < 0; ++r)
                if (Patients->stayAt(r) == stay)
                    row = r;
            if (row < 0)
                continue; // no longer on the list (discharged or moved meanwhile)
            Patients->setCurrentRow(row);
            singleExtraction();
        }
    } else {
        singleExtraction();
    }
    // Reloaded after all runs, so the list shows the patients that still have due lines.
    LoadPatients();
}

void TfrmBQ_Yztq::openConfirmation()
{
    // Modal dialog on the stack; it reads the batch from the Extract* values set just before and
    // is destroyed when execDialog returns.
    TfrmBQ_Yztqcf confirmation(this);
    execDialog(confirmation);
}

bool TfrmBQ_Yztq::extractSelectedGroups()
{
    QList<int> viewRows;
    if (DBGridYZ->selectionModel())
        for (const QModelIndex &i : DBGridYZ->selectionModel()->selectedRows())
            viewRows << i.row();
    if (viewRows.isEmpty()) {
        ShowInfo(QStringLiteral("没有选定药品医嘱！"));
        return false;
    }
    // Rows are taken in view order and each is mapped to its source row, so a sorted or filtered
    // grid still names the right groups; several chosen lines of one group put its id into the
    // list more than once.
    std::sort(viewRows.begin(), viewRows.end());
    QList<qint64> groups;
    for (const int v : viewRows)
        groups << OrderModel->value(DBGridYZ->sourceRow(v), QStringLiteral("YZID00")).toLongLong();
    // Set before the run, so a re-extraction in the confirmation dialog sees a group list instead
    // of "0" and calls the group procedure again.
    ExtractGroupIds = db::groupListText(groups);
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_YPYZTQ_XZ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.setParam(QStringLiteral("PZYID00"), ExtractPatientZYID);
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        p.setParam(QStringLiteral("PTQRQ00"), DtpJZRQ->date());
        p.setParam(QStringLiteral("PYZID00"), ExtractGroupIds);
        p.execProc();
        // The procedure returns the new batch id in PBCTQID; the cut-off date is kept alongside it
        // for confirming.
        ExtractBatchId = p.paramNumber(QStringLiteral("PBCTQID"));
        ExtractCutoffDate = DtpJZRQ->date();
    } catch (const db::DbError &e) {
        // On failure the order list is reloaded and no confirmation opens.
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        RefreshOrders();
        return false;
    }
    openConfirmation();
    // Reloaded after the dialog closes, so the list reflects what was sent or discarded there.
    RefreshOrders();
    return true;
}

void TfrmBQ_Yztq::singleExtraction()
{
    // "0" marks a run by filters; TfrmBQ_Yztqcf::TBtnCTClick tells the two kinds of run apart by
    // it.
    ExtractGroupIds = QStringLiteral("0");
    ExtractLongShort = CmbCQ->currentValue();
    ExtractDrugClass = CmbXL->currentValue();
    ExtractKindId = CmbYF->currentValue();
    ExtractDepartmentId = CmbKS->currentValue().toDouble();
    // The stay is kept under the patient and group scopes; 0 under the ward scope makes a
    // re-extraction pass a null stay.
    ExtractPatientZYID = RbBR->isChecked() || RbYZZ->isChecked() ? Patients->currentStay() : 0;
    // Group extraction asks no question and does not reach the filter procedure below.
    if (RbYZZ->isChecked()) {
        extractSelectedGroups();
        return;
    }
    const QString date = DtpJZRQ->date().toString(QStringLiteral("yyyy.MM.dd"));
    bool yes = false;
    // The question follows the widest choice: a chosen department first, then the ward scope, else
    // the current patient by bed and name.
    if (!CmbKS->currentValue().isEmpty())
        yes = AskYesNo(CmbKS->currentText() + QStringLiteral(" 全科提取：是否要将药品医嘱提取到") + date + QStringLiteral("？"),
                       QStringLiteral("全科医嘱提取确认"));
    else if (RbBQ->isChecked())
        yes = AskYesNo(QStringLiteral("全区提取：是否要将药品医嘱提取到") + date + QStringLiteral("？"),
                       QStringLiteral("全区医嘱提取确认"));
    else
        yes = AskYesNo(Patients->currentBed() + Patients->currentName() + QStringLiteral(" 提取：是否要将药品医嘱提取到")
                           + date + QStringLiteral("？"),
                       QStringLiteral("单人医嘱提取确认"));
    if (!yes)
        return;
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_YPYZTQ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        // Only the patient scope passes a stay; empty filters go as null, and so does a department
        // id of 0.
        p.setParam(QStringLiteral("PZYID00"), RbBR->isChecked() ? QVariant(Patients->currentStay()) : QVariant());
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        p.setParam(QStringLiteral("PCLBZ00"), db::textOrNull(ExtractLongShort));
        p.setParam(QStringLiteral("PYFLBID"), ExtractKindId.isEmpty() ? QVariant() : QVariant(ExtractKindId.toInt()));
        p.setParam(QStringLiteral("PYPLBBH"), db::textOrNull(ExtractDrugClass));
        p.setParam(QStringLiteral("PTQRQ00"), DtpJZRQ->date());
        p.setParam(QStringLiteral("PKSH000"), ExtractDepartmentId > 0 ? QVariant(ExtractDepartmentId) : QVariant());
        p.execProc();
        ExtractBatchId = p.paramNumber(QStringLiteral("PBCTQID"));
        ExtractCutoffDate = DtpJZRQ->date();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        // A failed run reloads the patient list and opens no confirmation; in a run per patient,
        // TBtnTQClick goes on with the next stored stay.
        LoadPatients();
        return;
    }
    openConfirmation();
}

} // namespace ward
