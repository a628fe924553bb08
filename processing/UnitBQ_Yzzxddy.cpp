/*
 * Builds and prints the ward's execution sheets. The constructor lays out the filters and grid and
 * sends every filter change through Query unless m_filling is set. FormShow fills the sheet list
 * and dates under m_filling, then queries once. Query turns the bed and admission texts into a
 * patient filter, keeps it with the yyyyMMdd dates in m_from, m_to and m_patients, and loads the
 * chosen sheet's view into m_rows. TBtnPrintClick rebuilds the where clause from those kept values
 * rather than the current widgets, then opens the sheet's report or, for drips, hands it to
 * printCards, which opens one infusion card per copy.
 */
#include "processing/UnitBQ_Yzzxddy.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/UnitBQ_YZPublic.h"
#include "components/DateEdits.h"
#include "components/ReportRunner.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/ScreenFields.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"
#include "platform/Utf8.h"

#include <algorithm>

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// The three sheets: list text, view, report.
struct SheetKind {
    const char *text;
    const char *view;
    const char *report;
};
// The order must match the CmbZXD items that FormShow adds. Query and TBtnPrintClick clamp the
// index to 0..2, so it always falls inside the table, and entry 2 is the one routed to printCards.
const SheetKind kKinds[] = {
    {"口服药品单", "VW_BQ_KFYPD0", "药物卡"},
    {"肌肉注射单", "VW_BQ_JRZSD0", "注射单"},
    {"静脉滴注单", "VW_BQ_JMDZD0", "输液卡"},
};

using platform::u;

// Fills one slot of the shared ReportParams. Callers use slots 0 to 3, and only after
// ClearReportRequest.
void setParam(int index, const QString &name, const QString &value)
{
    ReportParams[size_t(index)].ParamName = name;
    ReportParams[size_t(index)].ParamValue = value;
}

} // namespace

// Each part begins with " and " so it can follow ExecutionSheetWhere's clause. For example, bed "
// 12 " with an empty admission number gives " and RYCWH0 = :ZXD_RYCWH0" bound to "12".
ExecutionSheetFilter MakeExecutionSheetFilter(const QString &bed, const QString &admissionNo)
{
    ExecutionSheetFilter f;
    if (!bed.trimmed().isEmpty()) {
        f.condition += QStringLiteral(" and RYCWH0 = :ZXD_RYCWH0");
        f.binds.append({QStringLiteral("ZXD_RYCWH0"), bed.trimmed()});
    }
    if (!admissionNo.trimmed().isEmpty()) {
        f.condition += QStringLiteral(" and ZYH000 = :ZXD_ZYH000");
        f.binds.append({QStringLiteral("ZXD_ZYH000"), admissionNo.trimmed()});
    }
    return f;
}

// The yyyyMMdd texts compare in the same order as the days, so the range includes both ends. The
// ward id is bound through db::wholeNumberOrNull, and the patient binds follow the three fixed
// ones.
ExecutionSheetFilter ExecutionSheetWhere(const QString &wardId, const QString &from, const QString &to,
                                         const ExecutionSheetFilter &patients)
{
    ExecutionSheetFilter w;
    w.condition = QStringLiteral(" where DQBQ00 = :ZXD_DQBQ00 and QSRQ00 >= :ZXD_QSRQ00 and QSRQ00 <= :ZXD_JZRQ00")
                  + patients.condition;
    w.binds.append({QStringLiteral("ZXD_DQBQ00"), db::wholeNumberOrNull(wardId)});
    w.binds.append({QStringLiteral("ZXD_QSRQ00"), from});
    w.binds.append({QStringLiteral("ZXD_JZRQ00"), to});
    w.binds.append(patients.binds);
    return w;
}

// Both days are trimmed before comparing, so padding never adds a range. Days A and B give "A至B";
// A and A give "A".
QString InfusionCardTime(const InfusionCardRow &card)
{
    QString time = card.fromDay.trimmed();
    if (card.toDay.trimmed() != card.fromDay.trimmed())
        time += QStringLiteral("至") + card.toDay.trimmed();
    return time;
}

TfrmBQ_Yzzxddy::TfrmBQ_Yzzxddy(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_YZZXDDY"));
    setWindowTitle(u("医嘱执行单打印"));
    auto *tools = new QHBoxLayout;
    TBtnQuery = addToolButton(this, tools, "TBtnQuery", u("查询(&Q)"));
    TBtnPrint = addToolButton(this, tools, "TBtnPrint", u("打印(&P)"));
    TBtnExit = addToolButton(this, tools, "TBtnExit", u("退出(&X)"));
    tools->addStretch();
    CmbZXD = new QComboBox(this);
    CmbZXD->setObjectName(QStringLiteral("CmbZXD"));
    EdtCH = new QLineEdit(this);
    EdtCH->setObjectName(QStringLiteral("EdtCH"));
    EdtCH->setMaximumWidth(60);
    EdtZYH = new QLineEdit(this);
    EdtZYH->setObjectName(QStringLiteral("EdtZYH"));
    EdtZYH->setMaximumWidth(100);
    auto dateEdit = [this](const char *name) { return namedDateEdit(this, name); };
    DtpQSRQ = dateEdit("DtpQSRQ");
    DtpJZRQ = dateEdit("DtpJZRQ");
    m_rows = new TQueryTableModel(this);
    DBGridZXD = new TWardGrid(this);
    DBGridZXD->setObjectName(QStringLiteral("DBGridZXD"));
    DBGridZXD->setSourceModel(m_rows);
    DBGridZXD->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *filters = new QHBoxLayout;
    addLabelledField(this, filters, u("执行单："), CmbZXD);
    addLabelledField(this, filters, u("床号："), EdtCH);
    addLabelledField(this, filters, u("住院号："), EdtZYH);
    addLabelledField(this, filters, u("执行日期："), DtpQSRQ);
    addLabelledField(this, filters, u("至"), DtpJZRQ);
    filters->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addLayout(filters);
    root->addWidget(DBGridZXD, 1);
    // The screen starts maximised; restored, its window still shows the ten
    // columns at widths that hold their texts.
    DBGridZXD->setColumnWidths({70, 60, 40, 40, 200, 80, 60, 120, 56, 40});
    // Scaling by DesignScale keeps the restored window proportional to the font.
    resize(int(1000 * DesignScale(font())), int(560 * DesignScale(font())));

    // While m_filling is set, the signals raised by FormShow's own filling are ignored, so only
    // its final Query runs.
    const auto query = [this] {
        if (!m_filling)
            RunGuarded([this] { Query(); });
    };
    connect(TBtnQuery, &QToolButton::clicked, this, query);
    connect(CmbZXD, &QComboBox::currentIndexChanged, this, query);
    connect(DtpQSRQ, &QDateEdit::dateChanged, this, query);
    connect(DtpJZRQ, &QDateEdit::dateChanged, this, query);
    connect(EdtCH, &QLineEdit::returnPressed, this, query);
    connect(EdtZYH, &QLineEdit::returnPressed, this, query);
    connect(TBtnPrint, &QToolButton::clicked, this, [this] { RunGuarded([this] { TBtnPrintClick(); }); });
    connect(TBtnExit, &QToolButton::clicked, this, &TfrmQueryModel::AclCloseExecute);

    // Before the first query the print takes today's sheet of the whole ward.
    const QString today = GetServerDateTime().date().toString(QStringLiteral("yyyyMMdd"));
    // With m_patients still empty, a print before any query covers every patient of the ward for
    // today.
    m_from = today;
    m_to = today;
}

TfrmBQ_Yzzxddy::~TfrmBQ_Yzzxddy() = default;

void TfrmBQ_Yzzxddy::FormShow()
{
    TfrmQueryModel::FormShow();
    // Clearing and refilling the combo and setting both dates each emit a signal; m_filling stops
    // each of them from starting a query.
    m_filling = true;
    CmbZXD->clear();
    for (const SheetKind &k : kKinds)
        CmbZXD->addItem(u(k.text));
    CmbZXD->setCurrentIndex(0);
    const QDate today = GetServerDateTime().date();
    DtpQSRQ->setDate(today);
    DtpJZRQ->setDate(today);
    m_filling = false;
    Query();
}

void TfrmBQ_Yzzxddy::Query()
{
    // A date being typed is taken before the query.
    if (DtpQSRQ->hasFocus() || DtpJZRQ->hasFocus())
        focusNextChild();
    // Empty bed and admission texts add no condition, which leaves the whole ward.
    m_patients = MakeExecutionSheetFilter(EdtCH->text(), EdtZYH->text());
    m_from = DtpQSRQ->date().toString(QStringLiteral("yyyyMMdd"));
    m_to = DtpJZRQ->date().toString(QStringLiteral("yyyyMMdd"));
    // An empty combo reports -1, and the clamp maps that to sheet 0.
    const int kind = std::clamp(CmbZXD->currentIndex(), 0, 2);
    m_rows->clear();
    const ExecutionSheetFilter where = ExecutionSheetWhere(CurrentWardId, m_from, m_to, m_patients);
    // Columns 10 and 11, the order ids, are selected for ordering and hidden below. The CASE
    // yields no text for any YPLBBH other than '0', '1' and '2'.
    const QString sql =
        QStringLiteral("SELECT DISTINCT ZYH000, XM0000, RYCWH0, "
                       "CASE YPLBBH WHEN '0' THEN '西药' WHEN '1' THEN '成药' WHEN '2' THEN '草药' END AS YPLBMC, "
                       "YPMC00, YPYFMC, PCMC00, YYZF00, MCSL00, JLDW00, YZID00, YZMXID FROM ")
        + QLatin1String(kKinds[kind].view) + where.condition + QStringLiteral(" order by RYCWH0, ZYH000, YZID00, YZMXID");
    // Each bind name in the filter is distinct, so every value reaches the map.
    QVariantMap binds;
    for (const auto &b : where.binds)
        binds.insert(b.first, b.second);
    m_rows->loadSql(frmDB()->DBHis(), sql, binds);
    // Only the oral sheet's fifth column is titled as a drug name; the other two sheets show a
    // plain name.
    const char *titles[] = {"住院号", "姓名", "床号", "类别", kind == 0 ? "药品名称" : "名称",
                            "用法", "频次", "嘱咐", "用药量", "单位"};
    for (int c = 0; c < 10; ++c)
        m_rows->setColumnTitle(c, u(titles[c]));
    DBGridZXD->setColumnHidden(10, true);
    DBGridZXD->setColumnHidden(11, true);
}

void TfrmBQ_Yzzxddy::TBtnPrintClick()
{
    // The sheet is read from the combo now, so it may differ from the one last queried, while the
    // days and patients stay those of the last query.
    const int kind = std::clamp(CmbZXD->currentIndex(), 0, 2);
    // The dates and patients of the last query, the sheet chosen now.
    const ExecutionSheetFilter where = ExecutionSheetWhere(CurrentWardId, m_from, m_to, m_patients);
    // Drips print card by card instead of as one report.
    if (kind == 2) {
        printCards(where);
        return;
    }
    ClearReportRequest();
    setParam(0, u("病区"), CurrentWardName);
    ReportInfo.WhereClause = where.condition + QStringLiteral(" order by rycwh0, Qsrq00, YZID00, YZMXID");
    ReportInfo.WhereBinds = where.binds;
    OpenReport(u(kKinds[kind].report), false);
}

void TfrmBQ_Yzzxddy::printCards(const ExecutionSheetFilter &where)
{
    // Each distinct row is one drip group of an order and start day, with its copy count and the
    // texts the card shows.
    db::Query q(frmDB()->DBHis(),
                QStringLiteral("SELECT DISTINCT CS0000, YZID00, XM0000, RYCWH0, ZYH000, BMMC00, QSRQ00, JSRQ00 "
                               "FROM VW_BQ_JMDZD0")
                    + where.condition + QStringLiteral(" order by RYCWH0, YZID00, QSRQ00"));
    for (const auto &b : where.binds)
        q.bind(b.first, b.second);
    q.exec();
    QList<InfusionCardRow> cards;
    while (q.next()) {
        InfusionCardRow card;
        // A group with zero or negative copies gives no card.
        card.copies = int(q.integer(QStringLiteral("CS0000")));
        card.orderId = IdText(q.number(QStringLiteral("YZID00")));
        card.name = q.text(QStringLiteral("XM0000"));
        card.bed = q.text(QStringLiteral("RYCWH0"));
        card.admissionNo = q.text(QStringLiteral("ZYH000"));
        card.wardName = q.text(QStringLiteral("BMMC00"));
        card.fromDay = q.text(QStringLiteral("QSRQ00"));
        card.toDay = q.text(QStringLiteral("JSRQ00"));
        cards << card;
    }
    // With no groups, an error is shown and nothing opens.
    if (cards.isEmpty()) {
        ShowErrorDetail(QString(), u("没有药打印的卡片，请退出！"));
        return;
    }
    // The definition's SQL has its own conditions: the clause continues them.
    const QString continuation = QStringLiteral(" and ") + where.condition.mid(QStringLiteral(" where ").size());
    // Every drip group gets its cards, each card the conditions of its own
    // record only.
    for (const InfusionCardRow &card : std::as_const(cards)) {
        // Every copy is an identical, separate report request.
        for (int copy = 0; copy < card.copies; ++copy) {
            ClearReportRequest();
            setParam(0, u("病区"), CurrentWardName);
            setParam(1, u("床号"), card.bed.trimmed());
            setParam(2, u("姓名"), card.name.trimmed());
            setParam(3, u("时间"), InfusionCardTime(card));
            // The extra conditions narrow each card to its own order and start day, which are
            // bound next to the shared filter values.
            ReportInfo.WhereClause = continuation + QStringLiteral(" and YZID00 = :ZXD_YZID00 and QSRQ00 = :ZXD_KPRQ00");
            ReportInfo.WhereBinds = where.binds;
            ReportInfo.WhereBinds.append({QStringLiteral("ZXD_YZID00"), card.orderId.toLongLong()});
            ReportInfo.WhereBinds.append({QStringLiteral("ZXD_KPRQ00"), card.fromDay});
            if (!OpenReport(u("输液卡"), true))
                return; // no definition: said once
        }
    }
}

} // namespace ward
