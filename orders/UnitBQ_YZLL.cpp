#include "orders/UnitBQ_YZLL.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/CommandGuard.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/PatientMoney.h"
#include "app/ScreenRegistry.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/WardParameters.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/TWardPatientList.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "orders/OrderCheckMode.h"
#include "orders/OrderLookups.h"
#include "orders/OrderStopMode.h"
#include "orders/TOrderGridModel.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace ward {

namespace {

const QString kCaptionOrders = QStringLiteral("医嘱维护");
const QString kCaptionManage = QStringLiteral("医嘱管理");
const QString kAll = QStringLiteral("全部");

bool stateIn(int state, std::initializer_list<int> states)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

// Money compared in whole fen, so that the balance and the alarm amount
// compare as the amounts they are.
qint64 fen(double amount) { return qRound64(amount * 100.0); }
bool balanceAboveAlarm(const t_BRXXRecord &p) { return fen(p.YKZYE0) > fen(p.BJJE00); }

void setBackground(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
}

QColor infoBackground() { return ColorFromBgr(0xE1FFFF); } // clInfoBk

QString numberText(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? IdText(d) : v.toString().trimmed();
}

} // namespace

// ---------------------------------------------------------------------------
// The rule of each command
// ---------------------------------------------------------------------------

QString OrderScreenCommandRight(OrderScreenCommand command)
{
    switch (command) {
    case OrderScreenCommand::Add:
    case OrderScreenCommand::Delete:
    case OrderScreenCommand::Edit:
    case OrderScreenCommand::Save:
    case OrderScreenCommand::Copy:
    case OrderScreenCommand::Reorder:
        return QStringLiteral("BQ_Z_YZZSG");
    case OrderScreenCommand::Extract:
        return QStringLiteral("BQ_Z_YZTQ");
    case OrderScreenCommand::Execute:
        return QStringLiteral("BQ_Z_ZXYZ");
    case OrderScreenCommand::SkinTest:
        return QStringLiteral("BQ_Z_PSYZCL");
    default:
        return QStringLiteral("BQ_Z_YZWH");
    }
}

OrderCommandRule QualifyOrderRows(OrderCommand command, const QList<t_GroupXXRecord> &records,
                                  const QList<int> &selected, int current)
{
    OrderCommandRule rule;
    QList<int> sel;
    for (int i : selected) {
        if (i >= 0 && i < records.size() && !sel.contains(i))
            sel << i;
    }
    std::sort(sel.begin(), sel.end());
    QList<int> all;
    for (int i = 0; i < records.size(); ++i)
        all << i;
    const bool currentValid = current >= 0 && current < records.size();
    auto pick = [&](const QList<int> &from, const std::function<bool(const t_GroupXXRecord &)> &qualifies) {
        for (int i : from) {
            if (qualifies(records.at(i)))
                rule.rows << i;
        }
    };

    switch (command) {
    case OrderCommand::Delete:
        if (sel.size() != 1) {
            rule.refusal = QStringLiteral("医嘱删除只能删除一条医嘱，选择有误请重选");
            break;
        }
        pick(sel, [](const t_GroupXXRecord &r) { return r.YZZT00 == OrderNew; });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("该医嘱不能删除，请重新选择！说明：新开医嘱才能删除");
        break;
    case OrderCommand::Edit:
        // Other rows: nothing happens.
        if (currentValid && records.at(current).YZZT00 == OrderNew)
            rule.rows << current;
        break;
    case OrderCommand::Check:
        pick(all, [](const t_GroupXXRecord &r) {
            return r.YZZT00 == OrderNew
                || (stateIn(r.YZZT00, {OrderStopped, OrderCancelled}) && !r.TYYSHS.contains(QLatin1Char('/')));
        });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("没有新开医嘱，不能核对！");
        break;
    case OrderCommand::Stop:
        pick(sel, [](const t_GroupXXRecord &r) { return stateIn(r.YZZT00, {OrderExtracted, OrderExecutedToday}); });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("医嘱不能停止，请重新选择！提取医嘱才能停止");
        break;
    case OrderCommand::Cancel:
        pick(sel, [](const t_GroupXXRecord &r) {
            return stateIn(r.YZZT00, {OrderNew, OrderChecked, OrderExtracted}) && r.ZXRQ00.trimmed().isEmpty();
        });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("医嘱不能撤消，请重新选择！新开医嘱核对医嘱才能撤消");
        break;
    case OrderCommand::StopAll:
        pick(all, [](const t_GroupXXRecord &r) { return stateIn(r.YZZT00, {OrderExtracted, OrderExecutedToday}); });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("没有可以停止医嘱！提取医嘱才能停止");
        break;
    case OrderCommand::PreStop:
        pick(sel, [](const t_GroupXXRecord &r) {
            return stateIn(r.YZZT00, {OrderNew, OrderChecked, OrderExtracted, OrderExecutedToday});
        });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("没有可以预停止医嘱！");
        break;
    case OrderCommand::Pause:
        pick(sel, [](const t_GroupXXRecord &r) {
            return r.CLBZ00 == QLatin1String("0") && stateIn(r.YZZT00, {OrderChecked, OrderExtracted, OrderExecutedToday});
        });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("选中医嘱不是刚核对的或正在执行中的长嘱，不能暂停请重选");
        break;
    case OrderCommand::Resume:
        pick(sel, [](const t_GroupXXRecord &r) { return r.YZZT00 == OrderPaused; });
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("选中医嘱不是暂停医嘱不能起用");
        break;
    case OrderCommand::Copy:
        rule.rows = sel;
        if (rule.rows.isEmpty())
            rule.refusal = QStringLiteral("医嘱不能复制，请重新选择！");
        break;
    case OrderCommand::Fee: {
        auto hasFees = [](const t_GroupXXRecord &r) { return r.YZZT00 < 6 || r.YZZT00 == OrderExecutedToday; };
        if (sel.size() == 1) {
            // One row: the current row's order.
            const int row = currentValid ? current : sel.first();
            if (hasFees(records.at(row)))
                rule.rows << row;
        } else {
            pick(sel, hasFees);
        }
        break;
    }
    }
    return rule;
}

// ---------------------------------------------------------------------------
// The browse and the patient list
// ---------------------------------------------------------------------------

QStringList OrderStateFilterItems()
{
    return {QStringLiteral("全部医嘱"), QStringLiteral("今日医嘱"), QStringLiteral("新开医嘱"),
            QStringLiteral("已核对医嘱"), QStringLiteral("已提取医嘱"), QStringLiteral("停止医嘱"),
            QStringLiteral("撤消医嘱"), QStringLiteral("暂停医嘱")};
}

BoundSql OrderBrowseSql(const OrderBrowseFilter &f)
{
    BoundSql out;
    // The view keeps the stored state; an extracted order executed on the
    // server's date is "executed today" (9) for the screens.
    QString sql = QStringLiteral(
        "SELECT YEXM00, LB0000, CLBZ00, DMBZ00, YZLB00, "
        "CASE WHEN YZZT00 = '2' AND ZXRQ00 = :TODAYS THEN '9' ELSE YZZT00 END AS YZZT00, "
        "YZID00, YZMXID, PXSJ00, QYSJ00, QYYSHS, YFNR00, YZXX00, LYLXX0, TYSJ00, TYYSHS, BZ0000, QYRQ00, ZXRQ00, "
        "TQSJ00, LRSJ00 FROM VW_BQ_YZLL00 WHERE ZYID00 = :ZYID00");
    out.binds << std::pair{QStringLiteral("TODAYS"), QVariant(f.today)}
              << std::pair{QStringLiteral("ZYID00"), QVariant(qint64(f.stayId))};
    if (f.term == 1 || f.term == 2) {
        sql += QStringLiteral(" AND CLBZ00 = :CLBZ00");
        out.binds << std::pair{QStringLiteral("CLBZ00"), QVariant(f.term == 1 ? QStringLiteral("0") : QStringLiteral("1"))};
    }
    if (f.categoryValue != QLatin1String("-1") && !f.categoryValue.isEmpty()) {
        if (f.categoryKind != QLatin1String("-1")) {
            sql += QStringLiteral(" AND LB0000 = :LB0000 AND YZLB00 = :YZLB00");
            out.binds << std::pair{QStringLiteral("LB0000"), QVariant(f.categoryKind)}
                      << std::pair{QStringLiteral("YZLB00"), QVariant(f.categoryValue.toLongLong())};
        } else {
            sql += QStringLiteral(" AND LB0000 = :LB0000");
            out.binds << std::pair{QStringLiteral("LB0000"), QVariant(f.categoryValue)};
        }
    }
    if (f.stateIndex == 1) {
        // Running orders, and the stops and cancels of today.
        sql += QStringLiteral(" AND (YZZT00 IN ('0','1','2','5','8') OR (YZZT00 IN ('3','4') AND TZRQ00 = :TODAYF))");
        out.binds << std::pair{QStringLiteral("TODAYF"), QVariant(f.today)};
    } else if (f.stateIndex >= 2 && f.stateIndex <= 7) {
        const QString state = QString::number(f.stateIndex - 2);
        if (state == QLatin1String("2")) {
            // Extracted, not executed today (that is state 9).
            sql += QStringLiteral(" AND YZZT00 = '2' AND (ZXRQ00 IS NULL OR ZXRQ00 <> :TODAYX)");
            out.binds << std::pair{QStringLiteral("TODAYX"), QVariant(f.today)};
        } else {
            sql += QStringLiteral(" AND YZZT00 = :YZZT00");
            out.binds << std::pair{QStringLiteral("YZZT00"), QVariant(state)};
        }
    }
    if (f.babyFilter) {
        if (f.baby.isEmpty()) {
            sql += QStringLiteral(" AND YEXM00 IS NULL");
        } else {
            sql += QStringLiteral(" AND YEXM00 = :YEXM00");
            out.binds << std::pair{QStringLiteral("YEXM00"), QVariant(f.baby)};
        }
    }
    sql += QStringLiteral(" ORDER BY CLBZ00 DESC, LRRQ00, PXSJ00, YZID00, YZMXID");
    out.sql = sql;
    return out;
}

QList<t_GroupXXRecord> LoadOrderBrowse(db::Connection &c, const OrderBrowseFilter &filter)
{
    const BoundSql s = OrderBrowseSql(filter);
    db::Query q(c, s.sql);
    for (const auto &b : s.binds)
        q.bind(b.first, b.second);
    q.exec();
    return ReadOrderGroups(q);
}

WardPatientList LoadWardPatientList(db::Connection &c, const QString &wardId)
{
    WardPatientList out;
    db::Query q(c, QStringLiteral("SELECT ZYID00, RYCWH0, XM0000, XB0000, ZYH000, RYRQ00, DQKS00, YBZXLB, YBBRLB, "
                                  "BRLBJC, YKZYE0, BJJE00, FBMC00, CSRQ00, QFJE00, YBMC00 FROM VW_BQ_BRZYXX "
                                  "WHERE DQBQ00 = :DQBQ00 ORDER BY RYCWH0, ZYID00"));
    bool numeric = false;
    const qint64 ward = wardId.trimmed().toLongLong(&numeric);
    // A login without a ward lists nobody.
    q.bind(QStringLiteral("DQBQ00"), numeric ? QVariant(ward) : QVariant());
    q.exec();
    while (q.next()) {
        out.patients << ReadPatientRecord(q);
        out.inArrears << (fen(q.number(QStringLiteral("QFJE00"))) != 0);
    }
    return out;
}

// ---------------------------------------------------------------------------
// The form
// ---------------------------------------------------------------------------

TfrmBQ_YZLL::TfrmBQ_YZLL(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_YZLL"));
    setWindowTitle(QStringLiteral("病区医嘱维护"));
    buildForm();
    installKeyPreview();
}

TfrmBQ_YZLL::~TfrmBQ_YZLL() = default;

void TfrmBQ_YZLL::buildForm()
{
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(caption));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(false);
        return b;
    };
    auto label = [this](const QString &text, const char *name = nullptr) {
        auto *l = new QLabel(text, this);
        if (name)
            l->setObjectName(QLatin1String(name));
        return l;
    };
    auto edit = [this](const char *name, bool readOnly, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        e->setFixedWidth(width);
        return e;
    };

    // Tool bar.
    TBtnRefresh = button("TBtnRefresh", "刷新(&R)");
    TBtnAdd = button("TBtnAdd", "增加(&A)");
    TBtnDelete = button("TBtnDelete", "删除(&D)");
    TBtnEdit = button("TBtnEdit", "修改(&E)");
    TBtnSave = button("TBtnSave", "保存(&S)");
    TBtnYZLL = button("TBtnYZLL", "取消(&C)");
    TBtnCheck = button("TBtnCheck", "核对(&K)");
    TBtnCancel = button("TBtnCancel", "撤消(&V)");
    TBtnStop = button("TBtnStop", "停止(&T)");
    StopMenu = new QMenu(TBtnStop);
    StopMenu->setObjectName(QStringLiteral("StopMenu"));
    N1 = StopMenu->addAction(QStringLiteral("医嘱停止"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = StopMenu->addAction(QStringLiteral("医嘱全部停止"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = StopMenu->addAction(QStringLiteral("医嘱预停止"));
    N3->setObjectName(QStringLiteral("N3"));
    TBtnStop->setMenu(StopMenu);
    TBtnStop->setPopupMode(QToolButton::MenuButtonPopup);
    TBtnFY = button("TBtnFY", "费用(&F)");
    TBtnTQ = button("TBtnTQ", "提取(&Q)");
    TBtnZX = button("TBtnZX", "执行(&Z)");
    TBtnPS = button("TBtnPS", "皮试(&O)");
    TBtnPrint = button("TBtnPrint", "打印(&P)");
    PrintMenu = new QMenu(TBtnPrint);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    PmenuYzdy = PrintMenu->addAction(QStringLiteral("医嘱打印(&V)"));
    PmenuYzdy->setObjectName(QStringLiteral("PmenuYzdy"));
    TBtnPrint->setMenu(PrintMenu);
    TBtnPrint->setPopupMode(QToolButton::MenuButtonPopup);

    auto *tools = new QHBoxLayout;
    for (QToolButton *b : {TBtnRefresh, TBtnAdd, TBtnDelete, TBtnEdit, TBtnSave, TBtnYZLL, TBtnCheck, TBtnCancel,
                           TBtnStop, TBtnFY, TBtnTQ, TBtnZX, TBtnPS, TBtnPrint})
        tools->addWidget(b);
    tools->addStretch();

    // Patient header with the long/short and baby choices.
    EditBRCH = edit("EditBRCH", false, 60);
    EditZYH = edit("EditZYH", false, 90);
    EditBRXM = edit("EditBRXM", true, 80);
    EditXB = edit("EditXB", true, 80);
    EditYKZYE = edit("EditYKZYE", true, 90);
    EditRYSJ = edit("EditRYSJ", true, 60);
    EditYB = edit("EditYB", true, 90);
    EditFB = edit("EditFB", true, 80);
    EpCmbBoxZDYZ = new TExpandComboBox(this);
    named(EpCmbBoxZDYZ, "EpCmbBoxZDYZ");
    EdCmbBoxYE = new TExpandComboBox(this);
    named(EdCmbBoxYE, "EdCmbBoxYE");
    EdCmbBoxYE->setMinimumWidth(110);
    LabelYE = label(QStringLiteral("母婴"), "LabelYE");
    LabelZT = label(QStringLiteral("医嘱浏览"), "LabelZT");
    QFont bold = LabelZT->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    LabelZT->setFont(bold);

    auto *header = new QHBoxLayout;
    const std::pair<const char *, QWidget *> headerFields[] = {
        {"床号", EditBRCH}, {"住院号", EditZYH}, {"姓名", EditBRXM}, {"性别", EditXB}, {"可用额", EditYKZYE},
        {"入院日", EditRYSJ}, {"医保", EditYB}, {nullptr, EditFB}, {"长/短", EpCmbBoxZDYZ}};
    for (const auto &[caption, widget] : headerFields) {
        if (caption)
            header->addWidget(label(QString::fromUtf8(caption)));
        header->addWidget(widget);
    }
    header->addWidget(LabelYE);
    header->addWidget(EdCmbBoxYE);
    header->addStretch();
    header->addWidget(LabelZT);

    // Browse filters.
    PanelFilter = named(new QWidget(this), "PanelFilter");
    EpCmbBoxYZZT = new TExpandComboBox(PanelFilter);
    named(EpCmbBoxYZZT, "EpCmbBoxYZZT");
    EpCmbBoxYZLB = new TExpandComboBox(PanelFilter);
    named(EpCmbBoxYZLB, "EpCmbBoxYZLB");
    EpCmbBoxYZLB->setMinimumWidth(120);
    auto *filters = new QHBoxLayout(PanelFilter);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->addWidget(new QLabel(QStringLiteral("状态"), PanelFilter));
    filters->addWidget(EpCmbBoxYZZT);
    filters->addWidget(new QLabel(QStringLiteral("类别"), PanelFilter));
    filters->addWidget(EpCmbBoxYZLB);
    filters->addStretch();

    EpCmbBoxZDYZ->setItemsAndValues({kAll, QStringLiteral("长期"), QStringLiteral("短期")},
                                    {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    QStringList stateValues{QStringLiteral("-1"), QStringLiteral("-1")};
    for (int s = 0; s <= 5; ++s)
        stateValues << QString::number(s);
    EpCmbBoxYZZT->setItemsAndValues(OrderStateFilterItems(), stateValues);
    EpCmbBoxYZZT->setCurrentIndex(1);

    // Patient list.
    ListViewBRXX = new QListWidget(this);
    named(ListViewBRXX, "ListViewBRXX");
    ListViewBRXX->setViewMode(QListView::IconMode);
    ListViewBRXX->setResizeMode(QListView::Adjust);
    ListViewBRXX->setMovement(QListView::Static);
    ListViewBRXX->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewBRXX->setIconSize(QSize(32, 32));
    ListViewBRXX->setGridSize(QSize(96, 60));
    ListViewBRXX->setWordWrap(true);

    // The working areas.
    tsGridYZLL = new TWardGrid(this);
    named(tsGridYZLL, "tsGridYZLL");
    SetupOrderBrowseGrid(*tsGridYZLL);

    PanelYZLR = named(new QWidget(this), "PanelYZLR");
    PageControlYZLR = new QTabWidget(PanelYZLR);
    named(PageControlYZLR, "PageControlYZLR");
    TSXYZCYYZ = named(new QWidget, "TSXYZCYYZ");
    TSZCYYZ = named(new QWidget, "TSZCYYZ");
    TSFYPYZ = named(new QWidget, "TSFYPYZ");
    PageControlYZLR->addTab(TSXYZCYYZ, QStringLiteral("西成药(&1)  "));
    PageControlYZLR->addTab(TSZCYYZ, QStringLiteral("中草药(&2)  "));
    PageControlYZLR->addTab(TSFYPYZ, QStringLiteral("非药品(&3)  "));
    auto *entryLayout = new QVBoxLayout(PanelYZLR);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->addWidget(PageControlYZLR);

    // The panels of the working modes; what they hold is made when a mode
    // first needs it (ensureModeWidgets), so that opening the screen builds
    // only what browsing shows.
    PanelYPYZXG = named(new QWidget(this), "PanelYPYZXG");
    new QVBoxLayout(PanelYPYZXG);
    PanelYPYZXG->layout()->setContentsMargins(0, 0, 0, 0);
    PanelFYPYZXG = named(new QWidget(this), "PanelFYPYZXG");
    new QVBoxLayout(PanelFYPYZXG);
    m_checkArea = new QWidget(this);
    new QVBoxLayout(m_checkArea);
    m_checkArea->layout()->setContentsMargins(0, 0, 0, 0);
    PanelYZTZ = named(new QWidget(this), "PanelYZTZ");
    new QVBoxLayout(PanelYZTZ);
    PanelYZTZ->layout()->setContentsMargins(0, 0, 0, 0);

    auto *work = new QWidget(this);
    auto *workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : {static_cast<QWidget *>(PanelFilter), PanelYZLR, PanelYPYZXG, PanelFYPYZXG, PanelYZTZ,
                       static_cast<QWidget *>(tsGridYZLL), m_checkArea})
        workLayout->addWidget(w);
    workLayout->setStretchFactor(tsGridYZLL, 1);
    workLayout->setStretchFactor(m_checkArea, 1);
    workLayout->setStretchFactor(PanelYZTZ, 1);
    workLayout->setStretchFactor(PanelYPYZXG, 1);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(ListViewBRXX);
    split->addWidget(work);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 900});

    // Legend and key hints.
    auto *legend = new QHBoxLayout;
    const std::pair<int, const char *> states[] = {{OrderNew, "新开"},    {OrderChecked, "核对"},
                                                   {OrderExtracted, "提取"}, {OrderExecutedToday, "今日执行"},
                                                   {OrderStopped, "停止"}, {OrderCancelled, "撤消"},
                                                   {OrderPaused, "暂停 "}};
    for (const auto &[state, text] : states) {
        QLabel *l = label(QString::fromUtf8(text));
        l->setObjectName(QStringLiteral("LabelState%1").arg(state));
        l->setProperty("orderState", state);
        LegendLabels << l;
        legend->addWidget(l);
    }
    legend->addSpacing(20);
    legend->addWidget(label(QStringLiteral("Ctrl+Z[暂停]+Q[起用]+F[复制]+T[当前全部停止] "), "LabelHintKeys"));
    legend->addWidget(label(QStringLiteral("F2长/短嘱切换 "), "LabelHintTerm"));
    legend->addStretch();

    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addLayout(header);
    root->addWidget(split, 1);
    root->addLayout(legend);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(120000);

    applyLegend();
    LabelYE->hide();
    EdCmbBoxYE->hide();

    // Commands.
    auto bind = [this](QToolButton *b, void (TfrmBQ_YZLL::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    };
    bind(TBtnRefresh, &TfrmBQ_YZLL::TBtnRefreshClick);
    bind(TBtnAdd, &TfrmBQ_YZLL::TBtnAddClick);
    bind(TBtnDelete, &TfrmBQ_YZLL::TBtnDeleteClick);
    bind(TBtnEdit, &TfrmBQ_YZLL::TBtnEditClick);
    bind(TBtnSave, &TfrmBQ_YZLL::TBtnSaveClick);
    bind(TBtnYZLL, &TfrmBQ_YZLL::TBtnYZLLClick);
    bind(TBtnCheck, &TfrmBQ_YZLL::TBtnCheckClick);
    bind(TBtnCancel, &TfrmBQ_YZLL::TBtnCancelClick);
    bind(TBtnStop, &TfrmBQ_YZLL::TBtnStopClick);
    bind(TBtnFY, &TfrmBQ_YZLL::TBtnFYClick);
    bind(TBtnTQ, &TfrmBQ_YZLL::TBtnTQClick);
    bind(TBtnZX, &TfrmBQ_YZLL::TBtnZXClick);
    bind(TBtnPS, &TfrmBQ_YZLL::TBtnPSClick);
    bind(TBtnPrint, &TfrmBQ_YZLL::TBtnPrintClick);
    auto bindAction = [this](QAction *a, void (TfrmBQ_YZLL::*handler)()) {
        connect(a, &QAction::triggered, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    };
    bindAction(N1, &TfrmBQ_YZLL::N1Click);
    bindAction(N2, &TfrmBQ_YZLL::N2Click);
    bindAction(N3, &TfrmBQ_YZLL::N3Click);
    bindAction(PmenuYzdy, &TfrmBQ_YZLL::TBtnPrintClick);

    connect(ListViewBRXX, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            RunGuarded([&] { ListViewBRXXSelectItem(row); });
    });
    auto bindCombo = [this](QComboBox *c, void (TfrmBQ_YZLL::*handler)()) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, handler] {
            if (!m_filling)
                RunGuarded([&] { (this->*handler)(); });
        });
    };
    bindCombo(EpCmbBoxZDYZ, &TfrmBQ_YZLL::EpCmbBoxZDYZChange);
    bindCombo(EpCmbBoxYZZT, &TfrmBQ_YZLL::EpCmbBoxYZZTChange);
    bindCombo(EpCmbBoxYZLB, &TfrmBQ_YZLL::EpCmbBoxYZLBChange);
    bindCombo(EdCmbBoxYE, &TfrmBQ_YZLL::EdCmbBoxYEChange);
    connect(PageControlYZLR, &QTabWidget::currentChanged, this, [this](int page) { m_entryPage = page; });
    connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded([&] { Timer1Timer(); }); });

    ReturnToBrowse();
}

void TfrmBQ_YZLL::installKeyPreview()
{
    // The screen sees every key before the control that has the focus.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TfrmBQ_YZLL::ensureModeWidgets()
{
    if (tsGridYZHD)
        return;
    tsGridYZXG = new TWardGrid(PanelYPYZXG);
    tsGridYZXG->setObjectName(QStringLiteral("tsGridYZXG"));
    PanelYPYZXG->layout()->addWidget(tsGridYZXG);

    tsGridYZHD = new TWardGrid(m_checkArea);
    tsGridYZHD->setObjectName(QStringLiteral("tsGridYZHD"));
    m_checkArea->layout()->addWidget(tsGridYZHD);

    IEditTZYS = MakeDoctorLookup(PanelYZTZ, "IEditTZYS");
    LabelTZYS = new QLabel(QStringLiteral("停止医生"), PanelYZTZ);
    LabelTZYS->setObjectName(QStringLiteral("LabelTZYS"));
    MaskEditTZSJ = new QLineEdit(PanelYZTZ);
    MaskEditTZSJ->setObjectName(QStringLiteral("MaskEditTZSJ"));
    MaskEditTZSJ->setInputMask(QStringLiteral("0000.00.00 00:00"));
    LabelTZSJ = new QLabel(QStringLiteral("停止时间"), PanelYZTZ);
    LabelTZSJ->setObjectName(QStringLiteral("LabelTZSJ"));
    tsGridYZTZ = new TWardGrid(PanelYZTZ);
    tsGridYZTZ->setObjectName(QStringLiteral("tsGridYZTZ"));
    auto *stopFields = new QHBoxLayout;
    stopFields->addWidget(LabelTZYS);
    stopFields->addWidget(IEditTZYS);
    stopFields->addWidget(LabelTZSJ);
    stopFields->addWidget(MaskEditTZSJ);
    stopFields->addStretch();
    auto *stopLayout = static_cast<QVBoxLayout *>(PanelYZTZ->layout());
    stopLayout->addLayout(stopFields);
    stopLayout->addWidget(tsGridYZTZ, 1);
    installKeyPreview();
}

void TfrmBQ_YZLL::applyLegend()
{
    for (QLabel *l : std::as_const(LegendLabels)) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, OrderStateColor(l->property("orderState").toInt()));
        l->setPalette(pal);
    }
}

// ---------------------------------------------------------------------------
// Form events
// ---------------------------------------------------------------------------

void TfrmBQ_YZLL::FormShow()
{
    TfrmOperateModel::FormShow();
    // Adding, deleting and changing orders need their right; so do the
    // other screens the buttons open, the same rights as their commands.
    const bool mayChange = HoldsRight(OrderScreenCommandRight(OrderScreenCommand::Add));
    for (QToolButton *b : {TBtnSave, TBtnYZLL, TBtnAdd, TBtnDelete, TBtnEdit})
        b->setVisible(mayChange);
    TBtnTQ->setVisible(HoldsRight(OrderScreenCommandRight(OrderScreenCommand::Extract)));
    TBtnZX->setVisible(HoldsRight(OrderScreenCommandRight(OrderScreenCommand::Execute)));
    TBtnPS->setVisible(HoldsRight(OrderScreenCommandRight(OrderScreenCommand::SkinTest)));

    m_current = -1;
    m_termFilter = 0;
    m_stateFilter = 1;
    m_filling = true;
    EpCmbBoxYZZT->setCurrentIndex(1);
    m_filling = false;
    buildCategoryList();
    applyLegend();
    EditZYH->setText(CurrentPatientZYH);
    m_seekContextPatient = true;
    Timer1->setInterval(120000);
    ReturnToBrowse();
    installKeyPreview();
    m_shownOnce = true;
    if (m_activateAfterShow) {
        m_activateAfterShow = false;
        FormActivate();
    }
}

void TfrmBQ_YZLL::FormActivate()
{
    // The frame may activate a new child window before it is shown; the
    // activation then follows the show.
    if (!m_shownOnce) {
        m_activateAfterShow = true;
        return;
    }
    TfrmOperateModel::FormActivate();
    if (TfrmMain *m = frmMain()) {
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(QStringLiteral("病区医嘱维护"));
    }
    if (m_mode == ModeBrowse)
        LoadPatientList();
    if (m_seekContextPatient) {
        m_seekContextPatient = false;
        showContextPatient();
    }
    Timer1->start();
    Timer1Timer();
}

void TfrmBQ_YZLL::FormDeactivate()
{
    TfrmOperateModel::FormDeactivate();
    Timer1->stop();
}

bool TfrmBQ_YZLL::FormCloseQuery()
{
    // Closing drops the work of a mode as turning to another patient would:
    // the same questions first.
    if (m_mode == ModeBrowse)
        return true;
    return leavePatient();
}

void TfrmBQ_YZLL::buildCategoryList()
{
    QStringList items{kAll, QStringLiteral("药品"), QStringLiteral("非药品")};
    QStringList values{QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1")};
    m_categoryKinds = {QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1")};
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT LBMC00, LBBH00, LB0000 FROM VW_BQ_YZLB00 ORDER BY LB0000, LBBH00"));
    q.exec();
    while (q.next()) {
        items << q.text(QStringLiteral("LBMC00")).trimmed();
        values << numberText(q.value(QStringLiteral("LBBH00")));
        m_categoryKinds << q.text(QStringLiteral("LB0000")).trimmed();
    }
    m_filling = true;
    EpCmbBoxYZLB->setItemsAndValues(items, values);
    EpCmbBoxYZLB->setCurrentIndex(0);
    m_filling = false;
}

void TfrmBQ_YZLL::fillTermCombo(bool entry)
{
    m_filling = true;
    if (entry) {
        EpCmbBoxZDYZ->setItemsAndValues({QStringLiteral("长期"), QStringLiteral("短期")},
                                        {QStringLiteral("0"), QStringLiteral("1")});
        m_entryTerm = m_termFilter == 2 ? 1 : 0;
        EpCmbBoxZDYZ->setCurrentIndex(m_entryTerm);
    } else {
        EpCmbBoxZDYZ->setItemsAndValues({kAll, QStringLiteral("长期"), QStringLiteral("短期")},
                                        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
        EpCmbBoxZDYZ->setCurrentIndex(m_termFilter);
    }
    m_filling = false;
}

// ---------------------------------------------------------------------------
// Patients
// ---------------------------------------------------------------------------

const t_BRXXRecord *TfrmBQ_YZLL::CurrentPatient() const
{
    return m_current >= 0 && m_current < WardPatients.size() ? &WardPatients.at(m_current) : nullptr;
}

void TfrmBQ_YZLL::setListCurrent(int index)
{
    m_filling = true;
    if (index >= 0 && index < ListViewBRXX->count()) {
        ListViewBRXX->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        ListViewBRXX->scrollToItem(ListViewBRXX->item(index));
    } else {
        ListViewBRXX->clearSelection();
        ListViewBRXX->setCurrentRow(-1);
    }
    m_filling = false;
}

void TfrmBQ_YZLL::LoadPatientList()
{
    const double shownStay = CurrentPatient() ? CurrentPatient()->ZYID00 : 0;
    int index = m_current;

    m_filling = true;
    ListViewBRXX->clear();
    m_filling = false;
    const WardPatientList list = LoadWardPatientList(frmDB()->DBHis(), CurrentWardId);
    WardPatients = list.patients;
    m_inArrears = list.inArrears;

    if (WardPatients.isEmpty()) {
        ShowMsg(QStringLiteral("该") + CurrentWardName + QStringLiteral("病区没有在院病人"), 3);
        m_current = -1;
        OrderRows.clear();
        if (TOrderGridModel *m = BrowseModel())
            m->clearRows();
        return;
    }

    const QIcon male = TWardPatientList::patientIcon(true);
    const QIcon other = TWardPatientList::patientIcon(false);
    m_filling = true;
    for (int i = 0; i < WardPatients.size(); ++i) {
        const t_BRXXRecord &p = WardPatients.at(i);
        const QString bed = p.RYCWH0.trimmed();
        const QString name = p.XM0000.trimmed();
        auto *item = new QListWidgetItem(bed.isEmpty() ? name : bed + QLatin1Char(' ') + name);
        item->setIcon(p.XB0000.trimmed() == QStringLiteral("男") ? male : other);
        item->setData(Qt::UserRole, p.ZYID00);
        item->setData(Qt::UserRole + 1, m_inArrears.value(i));
        ListViewBRXX->addItem(item);
        ListViewBRXXCustomDrawItem(item);
    }
    m_filling = false;

    // The patient shown stays current where the list still has the stay, so
    // that a patient leaving the list never turns the screen to a neighbour;
    // else the same position, the last when the list got shorter.
    if (shownStay != 0) {
        for (int i = 0; i < WardPatients.size(); ++i) {
            if (WardPatients.at(i).ZYID00 == shownStay) {
                index = i;
                break;
            }
        }
    }
    if (index >= WardPatients.size())
        index = int(WardPatients.size()) - 1;
    if (index < 0) {
        m_current = -1;
        setListCurrent(-1);
        return;
    }
    setListCurrent(index);
    ListViewBRXX->setFocus();
    m_current = -1; // the list is new: the patient is shown afresh
    changePatient(index);
}

void TfrmBQ_YZLL::ListViewBRXXCustomDrawItem(QListWidgetItem *item)
{
    // Patients in arrears are drawn in red.
    if (item && item->data(Qt::UserRole + 1).toBool())
        item->setForeground(Qt::red);
}

void TfrmBQ_YZLL::ListViewBRXXSelectItem(int row)
{
    if (row < 0 || row >= WardPatients.size() || row == m_current)
        return;
    changePatient(row);
}

bool TfrmBQ_YZLL::changePatient(int index)
{
    if (index < 0 || index >= WardPatients.size())
        return false;
    m_previous = m_current;
    // The work of the mode belongs to the patient still shown.
    if (!leavePatient()) {
        // The list goes back to the patient shown, and so do the search edits.
        setListCurrent(m_current);
        EditBRCH->setText(m_lastShown.RYCWH0.trimmed());
        EditZYH->setText(m_lastShown.ZYH000.trimmed());
        return false;
    }
    m_current = index;
    BuildBabyChoice();
    ShowPatientHeader();
    LoadBrowse();
    if (m_mode == ModeEntry)
        PrepareEntryMode(); // entry goes on for the new patient
    const t_BRXXRecord &p = WardPatients.at(m_current);
    if (m_mode == ModeEntry && !balanceAboveAlarm(p))
        ShowWarning(p.XM0000.trimmed() + QStringLiteral("病人可用余额小于报警金额!"));
    ListViewBRXX->setFocus();
    return true;
}

bool TfrmBQ_YZLL::leavePatient()
{
    const QString name = m_lastShown.XM0000.trimmed();
    switch (m_mode) {
    case ModeBrowse:
        return true;
    case ModeEntry:
        if (HasUnsavedOrders()) {
            if (AskYesNo(name + QStringLiteral("病人有医嘱未保存,确认保存吗？"), kCaptionOrders) && !SaveNewOrders())
                return false;
            DropUnsavedOrders();
        }
        return true;
    case ModeEdit:
    case ModeEditFromCheck: {
        const QString question = m_mode == ModeEdit ? QStringLiteral("病人有医嘱修改未保存,确认保存吗？")
                                                    : QStringLiteral("病人有医嘱修改未保存,确定吗？");
        if (AskYesNo(name + question, kCaptionOrders) && !SaveEditedOrder())
            return false;
        ReturnToBrowse();
        return true;
    }
    case ModeCheck:
        if (AskYesNo(name + QStringLiteral("病人医嘱核对未确定,确定吗？"), kCaptionOrders)) {
            CheckerId = CurrentUserId.toInt();
            CheckerName = CurrentUserName;
            RunCheck();
        }
        ReturnToBrowse();
        return true;
    case ModeStop:
        if (AskYesNo(name + QStringLiteral("病人医嘱停止未确定,确定吗？"), kCaptionOrders) && !RunStop())
            return false;
        ReturnToBrowse();
        return true;
    case ModeCancel:
        if (AskYesNo(name + QStringLiteral("病人医嘱撤消未确定,确定吗？"), kCaptionOrders) && !RunCancel())
            return false;
        ReturnToBrowse();
        return true;
    }
    return true;
}

void TfrmBQ_YZLL::ShowPatientHeader(bool reread)
{
    if (!CurrentPatient())
        return;
    if (reread) {
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT ZYID00, RYCWH0, XM0000, XB0000, ZYH000, RYRQ00, DQKS00, YBZXLB, YBBRLB, "
                                   "BRLBJC, YKZYE0, BJJE00, FBMC00, CSRQ00, QFJE00, YBMC00 FROM VW_BQ_BRZYXX "
                                   "WHERE ZYID00 = :ZYID00 AND DQBQ00 = :DQBQ00"));
        q.bind(QStringLiteral("ZYID00"), qint64(CurrentPatient()->ZYID00));
        bool numeric = false;
        const qint64 ward = CurrentWardId.trimmed().toLongLong(&numeric);
        q.bind(QStringLiteral("DQBQ00"), numeric ? QVariant(ward) : QVariant());
        q.exec();
        if (q.next())
            WardPatients[m_current] = ReadPatientRecord(q);
    }
    const t_BRXXRecord &p = WardPatients.at(m_current);
    EditBRCH->setText(p.RYCWH0.trimmed());
    EditZYH->setText(p.ZYH000.trimmed());
    EditBRXM->setText(p.XM0000.trimmed());
    EditYKZYE->setText(formatMoney(p.YKZYE0) + QStringLiteral("元"));
    setBackground(EditYKZYE, balanceAboveAlarm(p) ? infoBackground() : ColorFromBgr(0xFFAAFF));
    EditRYSJ->setText(p.RYRQ00.mid(2, 6));
    EditYB->setText(ParamBQ_YZWHYBMCQIC == QLatin1String("Y") ? p.YBMC00 : p.BRLBJC);
    EditXB->setText(p.XB0000.trimmed() + QLatin1Char(' ') + GetAgeText(p.CSRQ00));
    EditFB->setText(p.FBMC00);
    m_lastShown = p;
    CurrentPatientZYID = IdText(p.ZYID00);
    CurrentPatientZYH = p.ZYH000.trimmed();
    CurrentPatientBed = p.RYCWH0.trimmed();
    CurrentPatientName = p.XM0000.trimmed();
}

void TfrmBQ_YZLL::clearPatientShown()
{
    m_current = -1;
    for (QLineEdit *e : {EditBRXM, EditXB, EditYKZYE, EditRYSJ, EditYB, EditFB})
        e->clear();
    setBackground(EditYKZYE, infoBackground());
    OrderRows.clear();
    if (TOrderGridModel *m = BrowseModel())
        m->clearRows();
    m_hasBabies = false;
    LabelYE->hide();
    EdCmbBoxYE->hide();
}

// The admission-number box of a newly shown screen holds the ward context's
// patient: that patient is current again, as the search by number would
// make them, so that the box never names a patient who is not shown. A
// patient who has left the ward leaves the box empty.
void TfrmBQ_YZLL::showContextPatient()
{
    if (m_current >= 0 || EditZYH->text().trimmed().isEmpty())
        return;
    SearchPatient(false);
    if (m_current < 0)
        EditZYH->clear();
}

void TfrmBQ_YZLL::SearchPatient(bool byBed)
{
    QLineEdit *edit = byBed ? EditBRCH : EditZYH;
    const QString wanted = edit->text().trimmed();
    if (QListWidgetItem *item = ListViewBRXX->item(m_current)) {
        m_filling = true;
        item->setSelected(false);
        m_filling = false;
    }
    int found = -1;
    for (int i = 0; i < WardPatients.size(); ++i) {
        const t_BRXXRecord &p = WardPatients.at(i);
        if ((byBed ? p.RYCWH0 : p.ZYH000).trimmed() == wanted) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        setListCurrent(found);
        ListViewBRXX->setFocus();
        if (found != m_current)
            changePatient(found);
        return;
    }
    // Nobody of the ward: the work pending for the patient shown is settled
    // first, as on any change of patient.
    if (m_current >= 0 && !leavePatient()) {
        setListCurrent(m_current);
        return;
    }
    setListCurrent(-1);
    clearPatientShown();
    (byBed ? EditZYH : EditBRCH)->clear();
}

void TfrmBQ_YZLL::BuildBabyChoice()
{
    m_filling = true;
    EdCmbBoxYE->setItemsAndValues({}, {});
    m_filling = false;
    m_hasBabies = false;
    const t_BRXXRecord *p = CurrentPatient();
    QStringList babies;
    if (p) {
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT YEXM00 FROM BQ_JSXX00 WHERE ZYID00 = :ZYID00 ORDER BY JSXH00"));
        q.bind(QStringLiteral("ZYID00"), qint64(p->ZYID00));
        q.exec();
        while (q.next())
            babies << q.text(QStringLiteral("YEXM00")).trimmed();
    }
    if (babies.isEmpty()) {
        LabelYE->hide();
        EdCmbBoxYE->hide();
        return;
    }
    m_hasBabies = true;
    QStringList items;
    QStringList values;
    if (m_mode != ModeEntry) {
        items << kAll;
        values << QString();
    }
    items << QStringLiteral("母亲");
    values << QString();
    items << babies;
    values << babies;
    m_filling = true;
    EdCmbBoxYE->setItemsAndValues(items, values);
    if (m_mode == ModeEntry) {
        m_entryBabyIndex = std::max(0, m_browseBabyIndex - 1);
        EdCmbBoxYE->setCurrentIndex(std::min(m_entryBabyIndex, int(items.size()) - 1));
    } else {
        m_browseBabyIndex = 0;
        EdCmbBoxYE->setCurrentIndex(0);
    }
    m_filling = false;
    LabelYE->show();
    EdCmbBoxYE->show();
}

QString TfrmBQ_YZLL::EntryBaby() const
{
    return m_hasBabies && m_mode == ModeEntry ? EdCmbBoxYE->currentValue() : QString();
}

// ---------------------------------------------------------------------------
// The browse
// ---------------------------------------------------------------------------

TOrderGridModel *TfrmBQ_YZLL::BrowseModel() const { return orderGridModel(*tsGridYZLL); }

int TfrmBQ_YZLL::CurrentRow() const { return tsGridYZLL->currentSourceRow(); }

QList<int> TfrmBQ_YZLL::SelectedRows() const
{
    QList<int> rows;
    if (QItemSelectionModel *s = tsGridYZLL->selectionModel()) {
        for (const QModelIndex &i : s->selectedRows()) {
            const int row = tsGridYZLL->sourceRow(i.row());
            if (row >= 0 && !rows.contains(row))
                rows << row;
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

OrderBrowseFilter TfrmBQ_YZLL::BrowseFilter() const
{
    OrderBrowseFilter f;
    if (const t_BRXXRecord *p = CurrentPatient())
        f.stayId = p->ZYID00;
    f.term = m_termFilter;
    const int category = EpCmbBoxYZLB->currentIndex();
    if (category >= 0 && category < EpCmbBoxYZLB->Values().size()) {
        f.categoryValue = EpCmbBoxYZLB->Values().at(category);
        f.categoryKind = m_categoryKinds.value(category, QStringLiteral("-1"));
    }
    f.stateIndex = m_stateFilter;
    f.babyFilter = m_hasBabies && EdCmbBoxYE->currentIndex() >= 0 && EdCmbBoxYE->currentText() != kAll;
    f.baby = f.babyFilter ? EdCmbBoxYE->currentValue() : QString();
    f.today = serverNowFromOffset().toString(QStringLiteral("yyyyMMdd"));
    return f;
}

void TfrmBQ_YZLL::LoadBrowse()
{
    const int keep = CurrentRow();
    OrderRows.clear();
    if (!CurrentPatient()) {
        BrowseModel()->clearRows();
        return;
    }
    OrderRows = LoadOrderBrowse(frmDB()->DBHis(), BrowseFilter());
    showBrowseRecords(keep);
}

void TfrmBQ_YZLL::showBrowseRecords(int keepRow)
{
    TOrderGridModel *m = BrowseModel();
    if (OrderRows.isEmpty()) {
        m->clearRows();
        return;
    }
    FillOrderBrowseGrid(OrderRows, int(OrderRows.size()) - 1, *tsGridYZLL);
    const int row = keepRow < 0 ? 0 : std::min(keepRow, int(OrderRows.size()) - 1);
    const int viewRow = tsGridYZLL->viewRowOfSource(row);
    if (viewRow >= 0) {
        const QModelIndex index = tsGridYZLL->model()->index(viewRow, OrderBrowseCol::Content);
        tsGridYZLL->selectionModel()->setCurrentIndex(index,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void TfrmBQ_YZLL::EpCmbBoxZDYZChange()
{
    if (m_mode == ModeEntry) {
        m_entryTerm = std::max(0, EpCmbBoxZDYZ->currentIndex());
        EntryTermChanged();
        return;
    }
    m_termFilter = std::max(0, EpCmbBoxZDYZ->currentIndex());
    if (m_mode == ModeBrowse && CurrentPatient())
        LoadBrowse();
}

void TfrmBQ_YZLL::EpCmbBoxYZZTChange()
{
    m_stateFilter = std::max(0, EpCmbBoxYZZT->currentIndex());
    if (CurrentPatient())
        LoadBrowse();
}

void TfrmBQ_YZLL::EpCmbBoxYZLBChange()
{
    if (CurrentPatient())
        LoadBrowse();
}

void TfrmBQ_YZLL::EdCmbBoxYEChange()
{
    if (m_mode == ModeEntry) {
        // New orders take the chosen baby; the browse stays.
        m_entryBabyIndex = EdCmbBoxYE->currentIndex();
        return;
    }
    m_browseBabyIndex = std::max(0, EdCmbBoxYE->currentIndex());
    if (CurrentPatient())
        LoadBrowse();
}

// ---------------------------------------------------------------------------
// Modes
// ---------------------------------------------------------------------------

void TfrmBQ_YZLL::setSearchControlsEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(EditBRCH), static_cast<QWidget *>(EditZYH),
                       static_cast<QWidget *>(EpCmbBoxZDYZ), static_cast<QWidget *>(EdCmbBoxYE)}) {
        w->setEnabled(enabled);
        setBackground(w, enabled ? QColor(Qt::white) : infoBackground());
    }
}

void TfrmBQ_YZLL::EnterMode(int mode)
{
    if (mode != ModeBrowse)
        ensureModeWidgets();
    // The common mode change.
    m_mode = mode;
    TBtnRefresh->setEnabled(false);
    TBtnYZLL->setEnabled(true);
    for (QToolButton *b : {TBtnAdd, TBtnDelete, TBtnEdit, TBtnSave, TBtnCheck, TBtnStop, TBtnCancel, TBtnFY, TBtnPS,
                           TBtnPrint})
        b->setEnabled(false);
    setSearchControlsEnabled(false);
    for (QWidget *w : {PanelFilter, PanelYZLR, PanelYPYZXG, PanelFYPYZXG, PanelYZTZ,
                       static_cast<QWidget *>(tsGridYZLL), m_checkArea})
        w->hide();

    // What the mode uses.
    switch (mode) {
    case ModeEntry:
        for (QToolButton *b : {TBtnAdd, TBtnDelete, TBtnSave})
            b->setEnabled(true);
        setSearchControlsEnabled(true);
        PanelYZLR->show();
        tsGridYZLL->show();
        m_entryPage = 0;
        PageControlYZLR->setCurrentIndex(0);
        LabelZT->setText(QStringLiteral("西成药医嘱增加"));
        fillTermCombo(true);
        BuildBabyChoice();
        break;
    case ModeEdit:
    case ModeEditFromCheck:
        for (QToolButton *b : {TBtnAdd, TBtnDelete, TBtnSave})
            b->setEnabled(true);
        if (m_editIsDrug) {
            PanelYPYZXG->show();
        } else {
            PanelFYPYZXG->show();
            if (mode == ModeEditFromCheck) {
                tsGridYZLL->show();
                m_checkArea->show();
            }
        }
        LabelZT->setText(m_editIsDrug ? QStringLiteral("药品医嘱修改") : QStringLiteral("非药品医嘱修改"));
        break;
    case ModeCheck:
        for (QToolButton *b : {TBtnDelete, TBtnEdit, TBtnCheck, TBtnFY})
            b->setEnabled(true);
        SetupOrderCheckGrid(*tsGridYZHD);
        FillOrderCheckGrid(CheckOrderRows, int(CheckOrderRows.size()) - 1, *tsGridYZHD);
        CheckMode()->AttachGrid();
        m_checkArea->show();
        LabelZT->setText(QStringLiteral("医嘱核对"));
        tsGridYZHD->setFocus();
        break;
    case ModeStop:
    case ModeCancel: {
        const bool stop = mode == ModeStop;
        (stop ? TBtnStop : TBtnCancel)->setEnabled(true);
        PanelYZTZ->show();
        LabelZT->setText(stop ? QStringLiteral("医嘱停止") : QStringLiteral("医嘱撤消"));
        StopMode()->ShowStopPanel(!stop);
        break;
    }
    default:
        ReturnToBrowse();
        break;
    }
}

void TfrmBQ_YZLL::ReturnToBrowse()
{
    m_mode = ModeBrowse;
    for (QToolButton *b : {TBtnRefresh, TBtnAdd, TBtnDelete, TBtnEdit, TBtnCheck, TBtnStop, TBtnCancel, TBtnFY, TBtnPS,
                           TBtnPrint})
        b->setEnabled(true);
    TBtnYZLL->setEnabled(false);
    TBtnSave->setEnabled(false);
    setSearchControlsEnabled(true);
    for (QWidget *w : {PanelYZLR, PanelYPYZXG, PanelFYPYZXG, PanelYZTZ, m_checkArea})
        w->hide();
    PanelFilter->show();
    tsGridYZLL->show();
    tsGridYZLL->setFocus();
    LabelZT->setText(QStringLiteral("医嘱浏览"));
    fillTermCombo(false);
    BuildBabyChoice();
}

void TfrmBQ_YZLL::enterBrowseFromWork(bool reloadHeader)
{
    ReturnToBrowse();
    if (reloadHeader)
        ShowPatientHeader(true);
    LoadBrowse();
}

bool TfrmBQ_YZLL::HasUnsavedOrders() const { return PendingDrugOrderCount > 0 || PendingNonDrugOrderCount > 0; }

void TfrmBQ_YZLL::DropUnsavedOrders()
{
    PendingDrugOrders.clear();
    PendingDrugOrderCount = 0;
    PendingNonDrugOrders.clear();
    PendingNonDrugOrderCount = 0;
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

bool TfrmBQ_YZLL::allowed(OrderScreenCommand command) { return CommandAllowed(OrderScreenCommandRight(command)); }

void TfrmBQ_YZLL::openScreen(OrderScreenCommand command, const char *formName)
{
    OpenScreen(QLatin1String(formName), OrderScreenCommandRight(command));
}

bool TfrmBQ_YZLL::rulePasses(OrderCommand command, OrderCommandRule *rule, bool wholeGrid)
{
    Q_UNUSED(wholeGrid);
    if (!CurrentPatient() || OrderRows.isEmpty())
        return false;
    QList<int> selected;
    for (int row : SelectedRows()) {
        if (row < OrderRows.size())
            selected << row;
    }
    *rule = QualifyOrderRows(command, OrderRows, selected, CurrentRow());
    if (!rule->allowed()) {
        if (!rule->refusal.isEmpty())
            ShowError(rule->refusal);
        return false;
    }
    return true;
}

void TfrmBQ_YZLL::TBtnRefreshClick()
{
    if (!allowed(OrderScreenCommand::Refresh))
        return;
    if (m_mode != ModeBrowse)
        return;
    LoadPatientList();
    SearchPatient(false);
}

void TfrmBQ_YZLL::TBtnAddClick()
{
    if (!allowed(OrderScreenCommand::Add))
        return;
    switch (m_mode) {
    case ModeBrowse: {
        const t_BRXXRecord *p = CurrentPatient();
        if (!p)
            return;
        if (!Built(Feature::Entry)) {
            ShowNotAvailable();
            return;
        }
        if (!balanceAboveAlarm(*p)
            && !AskYesNo(QStringLiteral("病人可用余额小于报警金额,继续录入吗?"), kCaptionOrders))
            return;
        // Orders left unsaved by an earlier 取消 go now.
        DropUnsavedOrders();
        EnterMode(ModeEntry);
        PrepareEntryMode();
        return;
    }
    case ModeEntry:
        AddEntryLine();
        return;
    case ModeEdit:
    case ModeEditFromCheck:
        if (m_editIsDrug)
            AddEditLine();
        return;
    default:
        return;
    }
}

void TfrmBQ_YZLL::TBtnDeleteClick()
{
    if (!allowed(OrderScreenCommand::Delete))
        return;
    switch (m_mode) {
    case ModeBrowse:
    case ModeEntry:
        deleteBrowseRow();
        return;
    case ModeEdit:
    case ModeEditFromCheck:
        deleteEditLine();
        return;
    case ModeCheck:
        DeleteInCheck();
        return;
    default:
        return;
    }
}

void TfrmBQ_YZLL::deleteBrowseRow()
{
    TOrderGridModel *m = BrowseModel();
    if (!CurrentPatient() || m->rowCount() == 0)
        return;
    const QList<int> selected = SelectedRows();
    if (selected.size() != 1) {
        ShowError(QStringLiteral("医嘱删除只能删除一条医嘱，选择有误请重选"));
        return;
    }
    const int row = selected.first();
    if (m->text(row, OrderBrowseCol::IsNew) == QLatin1String("1")) {
        deleteUnsavedRow(row);
        return;
    }
    if (row >= OrderRows.size())
        return;
    const OrderCommandRule rule = QualifyOrderRows(OrderCommand::Delete, OrderRows, {row}, row);
    if (!rule.allowed()) {
        ShowError(rule.refusal);
        return;
    }
    if (!AskYesNo(QStringLiteral("是否删除该条医嘱"), kCaptionManage))
        return;

    const t_GroupXXRecord order = OrderRows.at(row);
    const qint64 id = qint64(order.YZID00);
    db::Connection &c = frmDB()->DBHis();
    try {
        if (order.LB0000 == QLatin1String("1")) {
            db::StoredProc del(c, QStringLiteral("SP_BQ_YJYZQT"));
            del.setParam(QStringLiteral("P_MODE00"), 0);
            del.setParam(QStringLiteral("P_YZMXID"), id);
            del.execProc();
            db::StoredProc fees(c, QStringLiteral("SP_BQ_FJZXXM"));
            fees.setParam(QStringLiteral("P_MODE00"), 5);
            fees.setParam(QStringLiteral("P_YZID00"), id);
            fees.execProc();
        } else {
            db::StoredProc del(c, QStringLiteral("SP_BQ_YPYZQT"));
            del.setParam(QStringLiteral("P_MODE00"), 0);
            del.setParam(QStringLiteral("P_YZID00"), id);
            del.execProc();
            db::StoredProc fees(c, QStringLiteral("SP_BQ_FJZXXM"));
            fees.setParam(QStringLiteral("P_MODE00"), 4);
            fees.setParam(QStringLiteral("P_YZID00"), id);
            fees.execProc();
        }
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        QString rollbackError;
        try {
            ExecSQLText(QStringLiteral("RollBack"));
        } catch (const db::DbError &r) {
            rollbackError = r.text();
        }
        HandleDBError(kCaptionManage, e.text(), rollbackError);
        return;
    }

    OrderRows.removeAt(row);
    m->removeRows(row, 1);
    if (m->rowCount() == 0) {
        ListViewBRXX->setFocus();
        return;
    }
    const int next = std::min(row, m->rowCount() - 1);
    const QModelIndex index = tsGridYZLL->model()->index(tsGridYZLL->viewRowOfSource(next), OrderBrowseCol::Content);
    tsGridYZLL->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TfrmBQ_YZLL::deleteUnsavedRow(int row)
{
    if (!AskYesNo(QStringLiteral("是否删除该条医嘱"), kCaptionManage))
        return;
    TOrderGridModel *m = BrowseModel();
    const QString kind = m->text(row, OrderBrowseCol::IsDrug);
    const int index = m->text(row, OrderBrowseCol::ListIndex).toInt() - 1; // numbered from 1
    const bool wasLast = row == m->rowCount() - 1;
    m->removeRows(row, 1);
    if (kind == QLatin1String("0")) {
        if (index >= 0 && index < PendingDrugOrders.size())
            PendingDrugOrders.removeAt(index);
        PendingDrugOrderCount = std::max(0, PendingDrugOrderCount - 1);
    } else {
        if (index >= 0 && index < PendingNonDrugOrders.size())
            PendingNonDrugOrders.removeAt(index);
        PendingNonDrugOrderCount = std::max(0, PendingNonDrugOrderCount - 1);
    }
    // The rows of the later unsaved orders of the same kind follow their orders up.
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->text(r, OrderBrowseCol::IsNew) != QLatin1String("1") || m->text(r, OrderBrowseCol::IsDrug) != kind)
            continue;
        const int i = m->text(r, OrderBrowseCol::ListIndex).toInt();
        if (i > index + 1)
            m->setText(r, OrderBrowseCol::ListIndex, QString::number(i - 1));
    }
    if (wasLast)
        ResetEntryLineGroup();
}

void TfrmBQ_YZLL::deleteEditLine()
{
    if (!m_editIsDrug)
        return;
    TOrderGridModel *m = orderGridModel(*tsGridYZXG);
    const int row = tsGridYZXG->currentSourceRow();
    if (!m || row < 0)
        return;
    if (m->rowCount() <= 1) {
        ShowWarning(QStringLiteral("只有一条医嘱不能被删除！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("是否删除该条医嘱"), kCaptionManage))
        return;
    m->removeRows(row, 1);
    if (row < EditDrugOrder.Lines.size()) {
        const double saved = EditDrugOrder.Lines.at(row).YZMXID;
        if (saved > 0)
            DeletedEditLineIds << saved;
        EditDrugOrder.Lines.removeAt(row);
        EditDrugOrder.LineCount = std::max(0, EditDrugOrder.LineCount - 1);
    }
}

void TfrmBQ_YZLL::TBtnEditClick()
{
    if (!allowed(OrderScreenCommand::Edit))
        return;
    if (m_mode == ModeBrowse) {
        OrderCommandRule rule;
        if (!rulePasses(OrderCommand::Edit, &rule, false))
            return;
        if (!Built(Feature::Edit)) {
            ShowNotAvailable();
            return;
        }
        const t_GroupXXRecord order = OrderRows.at(rule.rows.first());
        m_editIsDrug = order.LB0000 != QLatin1String("1");
        DeletedEditLineIds.clear();
        EnterMode(ModeEdit);
        PrepareEditMode(order);
        return;
    }
    if (m_mode == ModeCheck) {
        TOrderGridModel *m = orderGridModel(*tsGridYZHD);
        const int row = tsGridYZHD->currentSourceRow();
        if (!m || row < 0)
            return;
        const QString kind = m->text(row, OrderCheckCol::RowKind);
        if (kind != QLatin1String("0") && kind != QLatin1String("1")) {
            feeDialogForCheckRow();
            return;
        }
        const int group = m->text(row, OrderCheckCol::GroupNo).toInt();
        if (group < 0 || group >= CheckOrderRows.size())
            return;
        if (!Built(Feature::Edit)) {
            ShowNotAvailable();
            return;
        }
        const t_GroupHDRecord &h = CheckOrderRows.at(group);
        t_GroupXXRecord order;
        order.LB0000 = h.LB0000;
        order.CLBZ00 = h.CLBZ00;
        order.YZID00 = h.YZID00;
        order.YZZT00 = h.YZZT00;
        m_editIsDrug = kind == QLatin1String("0");
        DeletedEditLineIds.clear();
        EnterMode(ModeEditFromCheck);
        PrepareEditMode(order);
    }
}

void TfrmBQ_YZLL::TBtnSaveClick()
{
    if (!allowed(OrderScreenCommand::Save))
        return;
    switch (m_mode) {
    case ModeEntry:
        if (SaveNewOrders()) {
            DropUnsavedOrders();
            // The new orders show among today's orders of every term and category.
            m_termFilter = 0;
            m_stateFilter = 1;
            m_filling = true;
            EpCmbBoxYZZT->setCurrentIndex(1);
            EpCmbBoxYZLB->setCurrentIndex(0);
            m_filling = false;
            enterBrowseFromWork(false);
        }
        return;
    case ModeEdit:
        if (SaveEditedOrder())
            enterBrowseFromWork(false);
        return;
    case ModeEditFromCheck:
        if (SaveEditedOrder()) {
            EnterMode(ModeCheck);
            CheckMode()->RefreshCheckedRow();
        }
        return;
    default:
        return;
    }
}

void TfrmBQ_YZLL::TBtnYZLLClick()
{
    if (!allowed(OrderScreenCommand::DropWork))
        return;
    switch (m_mode) {
    case ModeBrowse:
        return;
    case ModeEntry:
        if (HasUnsavedOrders()) {
            // Cancel (the silent abort) stays in entry mode.
            const bool save = AskYesNoCancel(m_lastShown.XM0000.trimmed() + QStringLiteral("病人有医嘱未保存,确认保存吗？"),
                                             kCaptionOrders);
            if (save) {
                if (!SaveNewOrders())
                    return;
                DropUnsavedOrders();
            }
        }
        enterBrowseFromWork(true);
        return;
    case ModeEditFromCheck:
        EnterMode(ModeCheck);
        CheckMode()->RefreshCheckedRow();
        ShowPatientHeader(true);
        LoadBrowse();
        return;
    default:
        enterBrowseFromWork(true);
        return;
    }
}

void TfrmBQ_YZLL::TBtnCheckClick()
{
    if (!allowed(OrderScreenCommand::Check))
        return;
    if (m_mode == ModeBrowse) {
        OrderCommandRule rule;
        if (!rulePasses(OrderCommand::Check, &rule, true))
            return;
        if (!Built(Feature::Check)) {
            ShowNotAvailable();
            return;
        }
        PrepareCheckMode(rule.rows);
        CheckVerifyOk = false;
        EnterMode(ModeCheck);
        return;
    }
    if (m_mode == ModeCheck) {
        CheckerId = CurrentUserId.toInt();
        CheckerName = CurrentUserName;
        if (RunCheck()) {
            CheckVerifyOk = true;
            enterBrowseFromWork(false);
        }
    }
}

void TfrmBQ_YZLL::TBtnStopClick()
{
    if (!allowed(OrderScreenCommand::Stop))
        return;
    if (m_mode == ModeBrowse) {
        OrderCommandRule rule;
        if (!rulePasses(OrderCommand::Stop, &rule, false))
            return;
        if (!Built(Feature::Stop)) {
            ShowNotAvailable();
            return;
        }
        StopOrderRows.clear();
        for (int i : std::as_const(rule.rows))
            StopOrderRows << OrderRows.at(i);
        EnterMode(ModeStop);
        return;
    }
    if (m_mode == ModeStop && RunStop())
        enterBrowseFromWork(true);
}

void TfrmBQ_YZLL::TBtnCancelClick()
{
    if (!allowed(OrderScreenCommand::Cancel))
        return;
    if (m_mode == ModeBrowse) {
        OrderCommandRule rule;
        if (!rulePasses(OrderCommand::Cancel, &rule, false))
            return;
        if (!Built(Feature::Cancel)) {
            ShowNotAvailable();
            return;
        }
        StopOrderRows.clear();
        for (int i : std::as_const(rule.rows))
            StopOrderRows << OrderRows.at(i);
        EnterMode(ModeCancel);
        return;
    }
    if (m_mode == ModeCancel && RunCancel())
        enterBrowseFromWork(true);
}

void TfrmBQ_YZLL::N1Click() { TBtnStopClick(); }

void TfrmBQ_YZLL::N2Click()
{
    if (!allowed(OrderScreenCommand::StopAll))
        return;
    if (m_mode != ModeBrowse)
        return;
    OrderCommandRule rule;
    if (!rulePasses(OrderCommand::StopAll, &rule, true))
        return;
    StopAllPatient = *CurrentPatient();
    StopOrderRows.clear();
    for (int i : std::as_const(rule.rows))
        StopOrderRows << OrderRows.at(i);
    openScreen(OrderScreenCommand::StopAll, "frmBQ_YZQBTZ");
}

void TfrmBQ_YZLL::N3Click()
{
    if (!allowed(OrderScreenCommand::PreStop))
        return;
    if (m_mode != ModeBrowse)
        return;
    OrderCommandRule rule;
    if (!rulePasses(OrderCommand::PreStop, &rule, false))
        return;
    PreStopPatient = *CurrentPatient();
    StopOrderRows.clear();
    for (int i : std::as_const(rule.rows))
        StopOrderRows << OrderRows.at(i);
    openScreen(OrderScreenCommand::PreStop, "frmBQ_YZYTZ");
}

void TfrmBQ_YZLL::PauseSelectedOrders()
{
    if (!allowed(OrderScreenCommand::Pause))
        return;
    if (m_mode != ModeBrowse)
        return;
    OrderCommandRule rule;
    if (!rulePasses(OrderCommand::Pause, &rule, false))
        return;
    if (!Built(Feature::PauseResume)) {
        ShowNotAvailable();
        return;
    }
    if (!AskYesNo(QStringLiteral("是否暂停选中医嘱"), kCaptionManage))
        return;
    PauseOrders(rule.rows);
    LoadBrowse();
}

void TfrmBQ_YZLL::ResumeSelectedOrders()
{
    if (!allowed(OrderScreenCommand::Resume))
        return;
    if (m_mode != ModeBrowse)
        return;
    OrderCommandRule rule;
    if (!rulePasses(OrderCommand::Resume, &rule, false))
        return;
    if (!Built(Feature::PauseResume)) {
        ShowNotAvailable();
        return;
    }
    if (!AskYesNo(QStringLiteral("是否起用选中医嘱"), kCaptionManage))
        return;
    ResumeOrders(rule.rows);
    LoadBrowse();
}

void TfrmBQ_YZLL::CopySelectedOrders()
{
    if (!allowed(OrderScreenCommand::Copy))
        return;
    if (m_mode != ModeBrowse)
        return;
    OrderCommandRule rule;
    if (!rulePasses(OrderCommand::Copy, &rule, false))
        return;
    CopyOrdersPatient = *CurrentPatient();
    CopyOrderRows.clear();
    for (int i : std::as_const(rule.rows))
        CopyOrderRows << OrderRows.at(i);
    openScreen(OrderScreenCommand::Copy, "frmBQ_YZFZ");
}

void TfrmBQ_YZLL::TBtnFYClick()
{
    if (!allowed(OrderScreenCommand::Fee))
        return;
    if (!CurrentPatient() || CurrentRow() < 0)
        return;
    if (m_mode == ModeCheck) {
        feeDialogForCheckRow();
        return;
    }
    if (m_mode != ModeBrowse)
        return;
    QList<int> selected;
    for (int row : SelectedRows()) {
        if (row < OrderRows.size())
            selected << row;
    }
    const OrderCommandRule rule = QualifyOrderRows(OrderCommand::Fee, OrderRows, selected, CurrentRow());
    if (selected.size() == 1) {
        if (!rule.allowed())
            return;
        const t_GroupXXRecord &order = OrderRows.at(rule.rows.first());
        if (order.LB0000 == QLatin1String("1")) {
            PricingOrderId = IdText(order.YZID00);
            PricingOrderState = order.YZZT00;
            PricingOrderKind = order.LB0000;
            const QString pricing = QStringLiteral("TFrmBQ_YJYZJJ");
            if (!isScreenRegistered(pricing) || !frmMain()) {
                ShowNotAvailable();
                return;
            }
            if (QWidget *w = createRegisteredScreen(pricing))
                frmMain()->AddChildWindow(w);
            return;
        }
        FeeDlgSingleOrder = QStringLiteral("N");
        FeeDlgOrderId = IdText(order.YZID00);
        FeeDlgOrderState = order.YZZT00;
        FeeDlgOrderKind = order.LB0000;
        showFeeDialog();
        return;
    }
    if (selected.size() > 1) {
        if (!rule.allowed()) {
            // Never a dialog over an empty list of orders.
            ShowError(QStringLiteral("选中医嘱没有可以查看的费用！"));
            return;
        }
        FeeDlgSingleOrder = QStringLiteral("Y");
        QStringList drugIds;
        QStringList itemIds;
        for (int i : std::as_const(rule.rows)) {
            const t_GroupXXRecord &order = OrderRows.at(i);
            const QString quoted = QLatin1Char('\'') + IdText(order.YZID00) + QLatin1Char('\'');
            (order.LB0000 != QLatin1String("1") ? drugIds : itemIds) << quoted;
        }
        FeeDlgDrugOrderIds = drugIds.join(QLatin1Char(','));
        FeeDlgNonDrugOrderIds = itemIds.join(QLatin1Char(','));
        showFeeDialog();
    }
}

void TfrmBQ_YZLL::showFeeDialog()
{
    if (!m_feeDialog) {
        // Made on first use and kept with the screen.
        QWidget *w = CreateScreenOrSayNotAvailable(QStringLiteral("TfrmBQ_YPFJFY"));
        if (!w)
            return;
        w->setParent(this, w->windowFlags() | Qt::Dialog);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        m_feeDialog = w;
    }
    if (auto *dialog = qobject_cast<QDialog *>(m_feeDialog.data()))
        execDialog(*dialog);
}

void TfrmBQ_YZLL::feeDialogForCheckRow()
{
    TOrderGridModel *m = orderGridModel(*tsGridYZHD);
    const int row = tsGridYZHD->currentSourceRow();
    if (!m || row < 0)
        return;
    const int group = m->text(row, OrderCheckCol::GroupNo).toInt();
    if (group < 0 || group >= CheckOrderRows.size())
        return;
    const t_GroupHDRecord &order = CheckOrderRows.at(group);
    FeeDlgSingleOrder = QStringLiteral("N");
    FeeDlgOrderId = IdText(order.YZID00);
    FeeDlgOrderState = 0;
    FeeDlgOrderKind = order.LB0000;
    if (!m_feeDialog && !isScreenRegistered(QStringLiteral("TfrmBQ_YPFJFY"))) {
        ShowNotAvailable();
        return;
    }
    showFeeDialog();
    ReloadCheckOrderFees(group);
    FillOrderCheckGrid(CheckOrderRows, int(CheckOrderRows.size()) - 1, *tsGridYZHD);
    tsGridYZHD->setCurrentSourceRow(std::min(row, m->rowCount() - 1));
}

void TfrmBQ_YZLL::TBtnTQClick() { openScreen(OrderScreenCommand::Extract, "frmBQ_YZTQ"); }
void TfrmBQ_YZLL::TBtnZXClick() { openScreen(OrderScreenCommand::Execute, "frmBQ_YZZX"); }
void TfrmBQ_YZLL::TBtnPSClick() { openScreen(OrderScreenCommand::SkinTest, "frmBQ_PSCL"); }

void TfrmBQ_YZLL::TBtnPrintClick()
{
    if (!allowed(OrderScreenCommand::Print))
        return;
    if (m_mode != ModeBrowse || !CurrentPatient() || OrderRows.isEmpty())
        return;
    PrintOrderPatient = *CurrentPatient();
    PrintOrderRows = OrderRows;
    openScreen(OrderScreenCommand::Print, "frmBQ_YZDY");
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

void TfrmBQ_YZLL::focusByMode()
{
    switch (m_mode) {
    case ModeBrowse:
        tsGridYZLL->setFocus();
        break;
    case ModeEntry:
        FocusFirstEntryField();
        break;
    case ModeEdit:
    case ModeEditFromCheck:
        tsGridYZXG->setFocus();
        break;
    case ModeCheck:
        tsGridYZHD->setFocus();
        break;
    default:
        IEditTZYS->setFocus();
        break;
    }
}

bool TfrmBQ_YZLL::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool browse = m_mode == ModeBrowse;
    if (key == Qt::Key_F1 && mods == Qt::NoModifier) {
        // The help viewer is not part of this installation yet.
        ShowNotAvailable();
        return true;
    }
    if (key == Qt::Key_F2 && mods == Qt::NoModifier) {
        StepTerm();
        return true;
    }
    if (mods == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_0:
            if (m_mode == ModeEntry)
                FocusFirstEntryField();
            else if (m_mode == ModeEdit || m_mode == ModeEditFromCheck)
                FocusFirstEditField();
            else if (m_mode == ModeStop || m_mode == ModeCancel)
                IEditTZYS->setFocus();
            else
                return false;
            return true;
        case Qt::Key_5:
            if (!EditBRCH->isEnabled())
                return false;
            EditBRCH->setFocus();
            return true;
        case Qt::Key_6:
            ListViewBRXX->setFocus();
            if (!CurrentPatient() && !WardPatients.isEmpty()) {
                setListCurrent(0);
                ListViewBRXXSelectItem(0);
            } else {
                setListCurrent(m_current);
            }
            return true;
        case Qt::Key_7:
            if (browse || m_mode == ModeEntry)
                tsGridYZLL->setFocus();
            else if (m_mode == ModeEdit || m_mode == ModeEditFromCheck)
                tsGridYZXG->setFocus();
            else if (m_mode == ModeCheck)
                tsGridYZHD->setFocus();
            else
                tsGridYZTZ->setFocus();
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::ControlModifier && browse) {
        switch (key) {
        case Qt::Key_T:
            N2Click();
            return true;
        case Qt::Key_F:
            CopySelectedOrders();
            return true;
        case Qt::Key_Z:
            PauseSelectedOrders();
            return true;
        case Qt::Key_Q:
            ResumeSelectedOrders();
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::ShiftModifier && browse && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        const bool up = key == Qt::Key_Up;
        const int row = CurrentRow();
        const int other = up ? row - 1 : row + 1;
        if (OrderRows.size() < 2 || row < 0 || row >= OrderRows.size() || other < 0 || other >= OrderRows.size()
            || OrderRows.at(other).QYRQ00 != OrderRows.at(row).QYRQ00)
            return false;
        if (!allowed(OrderScreenCommand::Reorder))
            return true;
        if (!Built(Feature::Reorder)) {
            ShowNotAvailable();
            return true;
        }
        if (MoveOrder(row, up)) {
            LoadBrowse();
            const int viewRow = tsGridYZLL->viewRowOfSource(std::min(other, int(OrderRows.size()) - 1));
            if (viewRow >= 0)
                tsGridYZLL->selectionModel()->setCurrentIndex(
                    tsGridYZLL->model()->index(viewRow, OrderBrowseCol::Content),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        return true;
    }
    return false;
}

bool TfrmBQ_YZLL::fieldKey(QObject *watched, int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == EditBRCH || watched == EditZYH) {
        if (enter) {
            SearchPatient(watched == EditBRCH);
            return true;
        }
    }
    if (watched == EditBRCH || watched == EditZYH || watched == EditBRXM || watched == EditXB || watched == EditYKZYE
        || watched == EditRYSJ || watched == EditYB || watched == EditFB) {
        if (enter || key == Qt::Key_Down) {
            focusNextPrevChild(true);
            return true;
        }
        if (key == Qt::Key_Up) {
            focusNextPrevChild(false);
            return true;
        }
        return false;
    }
    if (watched == EpCmbBoxZDYZ || watched == EpCmbBoxYZZT || watched == EpCmbBoxYZLB || watched == EdCmbBoxYE) {
        if (enter || key == Qt::Key_Right) {
            if (m_mode == ModeEntry && (watched == EpCmbBoxZDYZ || watched == EpCmbBoxYZZT))
                FocusFirstEntryField();
            else
                focusNextPrevChild(true);
            return true;
        }
        if (key == Qt::Key_Left) {
            focusNextPrevChild(false);
            return true;
        }
        if (key == Qt::Key_Space) {
            static_cast<QComboBox *>(watched)->showPopup();
            return true;
        }
        return false;
    }
    if (watched == ListViewBRXX && enter) {
        focusByMode();
        return true;
    }
    return false;
}

bool TfrmBQ_YZLL::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return TfrmOperateModel::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = ke->key();
    if (type == QEvent::ShortcutOverride) {
        // The screen's own keys come to the screen before any shortcut of
        // the control or the frame (Ctrl+Z is not the edit's undo here).
        const bool screenKey = ((key == Qt::Key_F1 || key == Qt::Key_F2) && mods == Qt::NoModifier)
            || (mods == Qt::AltModifier && (key == Qt::Key_0 || key == Qt::Key_5 || key == Qt::Key_6 || key == Qt::Key_7))
            || (mods == Qt::ControlModifier
                && (key == Qt::Key_T || key == Qt::Key_F || key == Qt::Key_Z || key == Qt::Key_Q));
        if (screenKey) {
            ke->accept();
            return true;
        }
        return false;
    }
    try {
        if (FormKeyDown(key, mods) || fieldKey(watched, key, mods))
            return true;
    } catch (...) {
        HandleLoopException(std::current_exception());
        return true;
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
