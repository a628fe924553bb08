/*
 * Order-checking screen for one ward: a patient list, the chosen patient's header and filter
 * combos, and a grid of that patient's orders whose rows a nurse marks as checked. Choosing a
 * patient, from the list or by a bed or admission number typed and confirmed with Enter, sets
 * m_current, fills the header and baby choice, updates the CurrentPatient globals and reloads
 * orders through OrderCheckSql(Filter()). Each row's mark lives in m_marks, indexed like OrderRows
 * and the grid rows, and is written to BQ_YPYZ00 or BQ_YJYZ00 and committed at once. m_filling
 * mutes the reload signals while the code itself moves the list or a combo.
 */
#include "processing/UnitBQ_Yzcd.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginValues.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "components/OrderGrids.h"
#include "components/TExpandComboBox.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/TWardPatientList.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

namespace ward {

namespace {

const QString kYzcdCaption = QStringLiteral("病区医嘱查对");
// Every command of the screen, the fee dialog it opens included, is the
// menu command's own; the order sheet print needs its menu command's right.
const QString kYzcdRight = QStringLiteral("BQ_Z_YZCD");
// First item of several combos; where it has a value, the value is "-1", which the SQL builder
// treats as no filter.
const QString kAll = QStringLiteral("全部");

// Fixed-width line edit named for lookup by objectName; the read-only ones only display header
// data.
QLineEdit *headerEdit(QWidget *parent, const char *name, bool readOnly, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    e->setFixedWidth(width);
    return e;
}

} // namespace

// Background of rows whose stored mark is "Y"; paintMarks and ToggleMark both use it, so a toggled
// row matches a reloaded one.
QColor ReviewedRowColor() { return ColorFromBgr(0xFEE4E2); }

// Starts from the shared order select on VW_BQ_YZCD00 with the mark column SFCDBZ, then appends
// the term, state, category and baby filters in that order and the ORDER BY last. Every
// placeholder added is pushed into binds. For example, stateIndex 3 (已核对医嘱) has value "1" and adds
// YZZT00 = '1', while stateIndex 0 (全部医嘱) adds nothing.
BoundSql OrderCheckSql(const OrderCheckFilter &f)
{
    BoundSql out = OrderRowsSelect(QStringLiteral("VW_BQ_YZCD00"), QStringLiteral(", SFCDBZ"), qint64(f.stayId), f.today);
    AddOrderTermFilter(out, f.term);
    QString &sql = out.sql;
    // 今日医嘱 carries the same value "-1" as 全部医嘱, so it is recognised by its index, not its value.
    if (f.stateIndex == 1) {
        // Running orders, and those stopped or cancelled today.
        sql += QStringLiteral(" AND (YZZT00 IN ('0','1','2','5','9','8') OR (YZZT00 IN ('3','4') AND TZRQ00 = :TODAYF))");
        out.binds << std::pair{QStringLiteral("TODAYF"), QVariant(f.today)};
    } else if (f.stateIndex >= 2 && f.stateValue != QLatin1String("-1")) {
        sql += QStringLiteral(" AND YZZT00 = :YZZT00");
        out.binds << std::pair{QStringLiteral("YZZT00"), QVariant(f.stateValue)};
    }
    // Class "2" marks the four usage entries 口服, 静滴, 注射 and 其它用法 from buildCategoryList. They also
    // sort by PCMC00 first.
    const bool usage = f.categoryClass == QLatin1String("2");
    if (f.categoryValue != QLatin1String("-1")) {
        // Class "-1" covers 全部, 药品 and 非药品. 药品 (value "0") and 非药品 (value "1") filter LB0000
        // directly, and 全部 never gets here because its value is "-1".
        if (f.categoryClass == QLatin1String("-1")) {
            sql += QStringLiteral(" AND LB0000 = :LB0000");
            out.binds << std::pair{QStringLiteral("LB0000"), QVariant(f.categoryValue)};
        } else if (usage && f.categoryValue == QLatin1String("-2")) {
            // Other usages: a drug order whose usage is none of the three
            // kinds, or that has no usage kind at all.
            sql += QStringLiteral(" AND LB0000 = '0' AND COALESCE(YFLBID, '') NOT IN ('0','1','2')");
        } else if (usage) {
            sql += QStringLiteral(" AND LB0000 = '0' AND YFLBID = :YFLBID");
            out.binds << std::pair{QStringLiteral("YFLBID"), QVariant(f.categoryValue)};
        } else {
            // Rows read from VW_BQ_YZLB00 carry their LB0000 as class and LBBH00 as value, so both
            // must match. For example, class "1" with value "12" gives LB0000 = '1' AND YZLB00 =
            // 12, with the value bound as a number.
            sql += QStringLiteral(" AND LB0000 = :LB0000 AND YZLB00 = :YZLB00");
            out.binds << std::pair{QStringLiteral("LB0000"), QVariant(f.categoryClass)}
                      << std::pair{QStringLiteral("YZLB00"), QVariant(f.categoryValue.toLongLong())};
        }
    }
    AddOrderBabyFilter(out, f.babyFilter, f.baby);
    sql += usage ? QStringLiteral(" ORDER BY PCMC00, QYRQ00, PXSJ00, YZID00, YZMXID")
                 : QStringLiteral(" ORDER BY QYRQ00, PXSJ00, YZID00, YZMXID");
    return out;
}

// ---------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------

TfrmBQ_Yzcd::TfrmBQ_Yzcd(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_YZCD"));
    setWindowTitle(kYzcdCaption);
    buildForm();
}

TfrmBQ_Yzcd::~TfrmBQ_Yzcd() = default;

TOrderGridModel *TfrmBQ_Yzcd::Model() const { return orderGridModel(*tsGridYZCD); }

void TfrmBQ_Yzcd::buildForm()
{
    auto *tools = new QHBoxLayout;
    auto button = [&](const char *name, const char *text) {
        return addToolButton(this, tools, name, QString::fromUtf8(text));
    };
    TBtnRefresh = button("TBtnRefresh", "刷新(&R)");
    TBtnCancelCheck = button("TBtnCancelCheck", "取消查对");
    // The button's own click clears the selected patient's marks; its arrow opens the menu with
    // both scopes.
    CancelMenu = new QMenu(TBtnCancelCheck);
    N1 = CancelMenu->addAction(QStringLiteral("取消选中病人"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = CancelMenu->addAction(QStringLiteral("取消全区病人"));
    N2->setObjectName(QStringLiteral("N2"));
    TBtnCancelCheck->setMenu(CancelMenu);
    TBtnCancelCheck->setPopupMode(QToolButton::MenuButtonPopup);
    TBtnFY = button("TBtnFY", "费用(&F)");
    TBtnPrint = button("TBtnPrint", "打印(&P)");
    TBtnExit = button("TBtnExit", "退出(&X)");
    tools->addStretch();

    // Patient list.
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("病人一览表"), left));
    ListViewBRXX = new TWardPatientList(left);
    ListViewBRXX->setObjectName(QStringLiteral("ListViewBRXX"));
    leftLayout->addWidget(ListViewBRXX, 1);

    // Header and filters, two rows.
    auto *right = new QWidget(this);
    EditBRCH = headerEdit(right, "EditBRCH", false, 60);
    EditBRXM = headerEdit(right, "EditBRXM", true, 80);
    EditZYH = headerEdit(right, "EditZYH", false, 90);
    EpCmbBoxZDYZ = new TExpandComboBox(right);
    EpCmbBoxZDYZ->setObjectName(QStringLiteral("EpCmbBoxZDYZ"));
    // Filter passes the index of this combo as the term, not these values.
    EpCmbBoxZDYZ->setItemsAndValues({kAll, QStringLiteral("长期"), QStringLiteral("短期")},
                                    {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    EditYB = headerEdit(right, "EditYB", true, 80);
    EditYKZYE = headerEdit(right, "EditYKZYE", true, 90);
    LabelYE = new QLabel(QStringLiteral("母婴"), right);
    LabelYE->setObjectName(QStringLiteral("LabelYE"));
    EdCmbBoxYE = new TExpandComboBox(right);
    EdCmbBoxYE->setObjectName(QStringLiteral("EdCmbBoxYE"));
    EditXB = headerEdit(right, "EditXB", true, 40);
    EditFB = headerEdit(right, "EditFB", true, 80);
    EditRYRQ = headerEdit(right, "EditRYRQ", true, 60);
    EpCmbBoxYZZT = new TExpandComboBox(right);
    EpCmbBoxYZZT->setObjectName(QStringLiteral("EpCmbBoxYZZT"));
    // Values are the stored YZZT00 codes except for the first two entries, which share "-1" and
    // are told apart by index in OrderCheckSql.
    EpCmbBoxYZZT->setItemsAndValues({QStringLiteral("全部医嘱"), QStringLiteral("今日医嘱"), QStringLiteral("新开医嘱"),
                                     QStringLiteral("已核对医嘱"), QStringLiteral("已提取医嘱"), QStringLiteral("停止医嘱"),
                                     QStringLiteral("取消医嘱")},
                                    {QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1"),
                                     QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    EpCmbBoxYZLB = new TExpandComboBox(right);
    EpCmbBoxYZLB->setObjectName(QStringLiteral("EpCmbBoxYZLB"));
    EpCmbBoxYZLB->setMinimumWidth(120);

    // A null caption adds the widget without a label. This is used for the baby label and combo,
    // which buildBabyChoice shows only when the patient has baby records.
    auto row = [right](std::initializer_list<std::pair<const char *, QWidget *>> fields) {
        auto *l = new QHBoxLayout;
        for (const auto &[caption, widget] : fields) {
            if (caption)
                l->addWidget(new QLabel(QString::fromUtf8(caption), right));
            l->addWidget(widget);
        }
        l->addStretch();
        return l;
    };
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(row({{"床号", EditBRCH}, {"姓名", EditBRXM}, {"住院号", EditZYH}, {"长/短", EpCmbBoxZDYZ},
                                {"医保", EditYB}, {"可用额", EditYKZYE}, {nullptr, LabelYE}, {nullptr, EdCmbBoxYE}}));
    rightLayout->addLayout(row({{"性别", EditXB}, {"费别", EditFB}, {"入院日", EditRYRQ}, {"状态", EpCmbBoxYZZT},
                                {"类别", EpCmbBoxYZLB}}));
    tsGridYZCD = new TWardGrid(right);
    tsGridYZCD->setObjectName(QStringLiteral("tsGridYZCD"));
    SetupOrderBrowseGrid(*tsGridYZCD);
    rightLayout->addWidget(tsGridYZCD, 1);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 900});

    // Status line: the colour legend, the key hint and the mode.
    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("颜色:"), this));
    // Each legend label is named LabelState plus its state number and painted with that state's
    // OrderStateColor, so it shows the colour the grid uses.
    const std::pair<int, const char *> states[] = {{OrderNew, "新开"},     {OrderChecked, "核对"},
                                                   {OrderExtracted, "提取"},  {OrderExecutedToday, "今日执行"},
                                                   {OrderStopped, "停止"},  {OrderCancelled, "撤消"},
                                                   {OrderPaused, "暂停"}};
    for (const auto &[state, text] : states) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QStringLiteral("LabelState%1").arg(state));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, OrderStateColor(state));
        l->setPalette(pal);
        LegendLabels << l;
        legend->addWidget(l);
    }
    legend->addSpacing(20);
    legend->addWidget(new QLabel(QStringLiteral("F2长/短嘱切换 "), this));
    legend->addStretch();
    LabelMode = new QLabel(QStringLiteral("医嘱查对"), this);
    LabelMode->setObjectName(QStringLiteral("LabelMode"));
    LabelMode->setStyleSheet(QStringLiteral("color: teal;"));
    legend->addWidget(LabelMode);

    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(split, 1);
    root->addLayout(legend);

    // Hidden until buildBabyChoice finds at least one baby for the chosen patient.
    LabelYE->hide();
    EdCmbBoxYE->hide();

    // Commands.
    auto bind = [this](QToolButton *b, void (TfrmBQ_Yzcd::*handler)()) {
        // Every toolbar command runs inside RunGuarded; the handler is captured by value because
        // the connection outlives this lambda.
        connect(b, &QToolButton::clicked, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    };
    bind(TBtnRefresh, &TfrmBQ_Yzcd::TBtnRefreshClick);
    bind(TBtnCancelCheck, &TfrmBQ_Yzcd::N1Click);
    bind(TBtnFY, &TfrmBQ_Yzcd::TBtnFYClick);
    bind(TBtnPrint, &TfrmBQ_Yzcd::TBtnPrintClick);
    connect(TBtnExit, &QToolButton::clicked, this, &TfrmBQ_Yzcd::close);
    connect(N1, &QAction::triggered, this, [this] { RunGuarded([&] { N1Click(); }); });
    connect(N2, &QAction::triggered, this, [this] { RunGuarded([&] { N2Click(); }); });

    // The list also emits this signal when code moves it. Those moves set m_filling, so only the
    // user's choice selects and reloads here.
    connect(ListViewBRXX, &QListWidget::currentRowChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            RunGuarded([&] { ListViewBRXXSelectItem(index); });
    });
    // Any filter change reloads the grid, but only while a patient is chosen and no code-driven
    // fill is under way.
    auto reload = [this] {
        if (!m_filling && m_current >= 0)
            RunGuarded([&] { LoadOrders(); });
    };
    // The event filter gives these combos the arrow, Enter and Space handling in eventFilter.
    for (TExpandComboBox *c : {EpCmbBoxZDYZ, EpCmbBoxYZZT, EpCmbBoxYZLB, EdCmbBoxYE}) {
        connect(c, &QComboBox::currentIndexChanged, this, reload);
        c->installEventFilter(this);
    }
    // A press on the order grid marks or unmarks the row pressed.
    connect(tsGridYZCD, &QAbstractItemView::pressed, this, [this] { RunGuarded([&] { ToggleMark(); }); });
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, [this] {
        // Cycles 全部 → 长期 → 短期 → 全部 by modulo the item count; for example, index 2 gives (2 + 1) %
        // 3 = 0. The index change then triggers the reload.
        EpCmbBoxZDYZ->setCurrentIndex((EpCmbBoxZDYZ->currentIndex() + 1) % EpCmbBoxZDYZ->count());
    });
    for (QObject *o : {static_cast<QObject *>(tsGridYZCD), static_cast<QObject *>(ListViewBRXX),
                       static_cast<QObject *>(EditBRCH), static_cast<QObject *>(EditZYH)})
        o->installEventFilter(this);
    // Typing in one search field empties the other and the patient fields, so the header never
    // shows a patient who does not match what was typed. The search itself runs only on Enter.
    connect(EditBRCH, &QLineEdit::textEdited, this, [this] { clearHeader(true); });
    connect(EditZYH, &QLineEdit::textEdited, this, [this] { clearHeader(false); });
}

// ---- Opening and the patient list ----------------------------------------------------

void TfrmBQ_Yzcd::FormShow()
{
    TfrmOperateModel::FormShow();
    // The combos are reset under m_filling so nothing reloads before a patient is chosen; state
    // index 1 makes 今日医嘱 the default.
    m_filling = true;
    EpCmbBoxZDYZ->setCurrentIndex(0);
    EpCmbBoxYZZT->setCurrentIndex(1);
    m_filling = false;
    buildCategoryList();
    SetupOrderBrowseGrid(*tsGridYZCD);
    tsGridYZCD->setSelectionMode(QAbstractItemView::SingleSelection);
    EditZYH->setText(CurrentPatientZYH);
    // With m_current at -1, LoadPatientList fills the list but selects no one; FindPatient below
    // makes the choice by admission number.
    m_current = -1;
    LoadPatientList();
    // The ward's current patient is shown whole, header and orders, as
    // 刷新 shows him; a number that is not on the ward is not left standing.
    if (!WardPatients.isEmpty() && !EditZYH->text().trimmed().isEmpty()) {
        FindPatient(false);
        // FindPatient(false) clears the bed and patient fields but leaves the typed number, so it
        // is cleared here.
        if (m_current < 0)
            EditZYH->clear();
    }
}

// Three parallel lists, items, values and m_categoryClasses, share one index: seven fixed entries,
// then one per VW_BQ_YZLB00 row. 药品 and 口服 both have value "0" and differ only by class, giving
// LB0000 = '0' versus LB0000 = '0' AND YFLBID = '0'.
void TfrmBQ_Yzcd::buildCategoryList()
{
    QStringList items{kAll, QStringLiteral("药品"), QStringLiteral("非药品"), QStringLiteral("口服"),
                      QStringLiteral("静滴"), QStringLiteral("注射"), QStringLiteral("其它用法")};
    QStringList values{QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
                       QStringLiteral("2"),  QStringLiteral("1"), QStringLiteral("-2")};
    m_categoryClasses = {QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("2"),
                         QStringLiteral("2"),  QStringLiteral("2"),  QStringLiteral("2")};
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT LBMC00, LBBH00, LB0000 FROM VW_BQ_YZLB00 ORDER BY LB0000, LBBH00"));
    q.exec();
    while (q.next()) {
        items << q.text(QStringLiteral("LBMC00")).trimmed();
        values << QString::number(q.integer(QStringLiteral("LBBH00")));
        m_categoryClasses << q.text(QStringLiteral("LB0000")).trimmed();
    }
    // Filling and resetting under m_filling keeps the combo's index change from reloading the
    // grid.
    m_filling = true;
    EpCmbBoxYZLB->setItemsAndValues(items, values);
    EpCmbBoxYZLB->setCurrentIndex(0);
    m_filling = false;
}

// Replaces the WardPatients global and the list, then reselects the previous index, clamped to the
// new end. For example, index 9 with 8 patients now gives index 7. An empty ward clears the grid
// and marks and shows a message instead.
void TfrmBQ_Yzcd::LoadPatientList()
{
    const WardPatientList list = LoadWardPatientList(frmDB()->DBHis(), CurrentWardId);
    WardPatients = list.patients;
    QList<WardPatientEntry> entries;
    for (const t_BRXXRecord &p : std::as_const(WardPatients))
        entries.append({p.RYCWH0, p.XM0000, p.XB0000, p.ZYH000, false});
    m_filling = true;
    ListViewBRXX->setPatients(entries);
    m_filling = false;
    if (WardPatients.isEmpty()) {
        m_current = -1;
        OrderRows.clear();
        m_marks.clear();
        Model()->clearRows();
        ShowMsg(QStringLiteral("该") + CurrentWardName + QStringLiteral("病区没有在院病人"), 3);
        return;
    }
    int index = m_current;
    if (index >= WardPatients.size())
        index = int(WardPatients.size()) - 1;
    if (index < 0)
        return;
    m_filling = true;
    // The list is moved silently and the patient selected once explicitly, so orders load only one
    // time.
    ListViewBRXX->setCurrentPatient(index);
    m_filling = false;
    ListViewBRXX->setFocus();
    ListViewBRXXSelectItem(index);
}

void TfrmBQ_Yzcd::ListViewBRXXSelectItem(int index)
{
    if (index < 0 || index >= WardPatients.size())
        return;
    // m_current must be set first: buildBabyChoice, showHeader and Filter all read
    // WardPatients.at(m_current).
    m_current = index;
    // The baby choice is rebuilt and reset to 全部 before LoadOrders, so the previous patient's baby
    // filter is never applied.
    buildBabyChoice();
    showHeader();
    const t_BRXXRecord &p = WardPatients.at(index);
    // These globals hand the chosen patient to other screens.
    CurrentPatientZYID = IdText(p.ZYID00);
    CurrentPatientName = p.XM0000.trimmed();
    CurrentPatientZYH = p.ZYH000.trimmed();
    CurrentPatientBed = p.RYCWH0.trimmed();
    LoadOrders();
    ListViewBRXX->setFocus();
}

void TfrmBQ_Yzcd::showHeader()
{
    const t_BRXXRecord &p = WardPatients.at(m_current);
    EditBRCH->setText(p.RYCWH0.trimmed());
    EditBRXM->setText(p.XM0000.trimmed());
    EditZYH->setText(p.ZYH000.trimmed());
    EditYB->setText(p.BRLBJC.trimmed());
    EditYKZYE->setText(QString::number(p.YKZYE0, 'f', 2) + QStringLiteral("元"));
    QPalette pal = EditYKZYE->palette();
    // The comparison is made in whole cents, so tiny float differences do not flip the colour. The
    // first colour is used only when the available amount is strictly above the alarm amount
    // BJJE00; equal counts as not above.
    const bool aboveAlarm = qRound64(p.YKZYE0 * 100) > qRound64(p.BJJE00 * 100);
    pal.setColor(QPalette::Base, aboveAlarm ? ColorFromBgr(0xE1FFFF) : ColorFromBgr(0xFFAAFF));
    EditYKZYE->setPalette(pal);
    EditXB->setText(p.XB0000.trimmed());
    EditFB->setText(p.FBMC00.trimmed());
    // Shows only the six characters starting at position 2 of the stored admission date text.
    EditRYRQ->setText(p.RYRQ00.mid(2, 6));
}

void TfrmBQ_Yzcd::clearHeader(bool byBed)
{
    (byBed ? EditZYH : EditBRCH)->clear();
    for (QLineEdit *e : {EditBRXM, EditYKZYE, EditRYRQ, EditYB, EditXB, EditFB})
        e->clear();
}

void TfrmBQ_Yzcd::buildBabyChoice()
{
    QStringList babies;
    // Babies of this stay in JSXH00 order; each name is both the item text and its value.
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT YEXM00 FROM BQ_JSXX00 WHERE ZYID00 = :ZYID00 ORDER BY JSXH00"));
    q.bind(QStringLiteral("ZYID00"), qint64(WardPatients.at(m_current).ZYID00));
    q.exec();
    while (q.next())
        babies << q.text(QStringLiteral("YEXM00")).trimmed();
    m_filling = true;
    if (babies.isEmpty()) {
        // With no babies the combo is left with zero items, which Filter reads as no baby filter.
        EdCmbBoxYE->setItemsAndValues({}, {});
        LabelYE->hide();
        EdCmbBoxYE->hide();
    } else {
        // Index 0 (全部) sets no filter, index 1 (母亲) filters with an empty baby name, and any later
        // index filters by that baby's name.
        EdCmbBoxYE->setItemsAndValues(QStringList{kAll, QStringLiteral("母亲")} + babies,
                                      QStringList{QString(), QString()} + babies);
        EdCmbBoxYE->setCurrentIndex(0);
        LabelYE->show();
        EdCmbBoxYE->show();
    }
    m_filling = false;
}

void TfrmBQ_Yzcd::FindPatient(bool byBed)
{
    const QString typed = (byBed ? EditBRCH : EditZYH)->text();
    const int found = byBed ? ListViewBRXX->indexOfBed(typed) : ListViewBRXX->indexOfAdmissionNo(typed);
    if (found >= 0) {
        // Finding the patient already shown does nothing, so Enter on an unchanged field does not
        // reload.
        if (found == m_current)
            return;
        m_filling = true;
        ListViewBRXX->setCurrentPatient(found);
        m_filling = false;
        ListViewBRXXSelectItem(found);
        return;
    }
    // Not found: nothing is selected and the grid is emptied. With m_current at -1, the reload
    // lambda and the commands that check m_current do nothing.
    m_current = -1;
    m_filling = true;
    ListViewBRXX->setCurrentPatient(-1);
    m_filling = false;
    clearHeader(byBed);
    OrderRows.clear();
    m_marks.clear();
    Model()->clearRows();
}

// ---- Orders and marks -------------------------------------------------------------------

OrderCheckFilter TfrmBQ_Yzcd::Filter() const
{
    OrderCheckFilter f;
    // stayId is set only for a valid patient; LoadOrders does not query without one.
    if (m_current >= 0 && m_current < WardPatients.size())
        f.stayId = WardPatients.at(m_current).ZYID00;
    f.term = EpCmbBoxZDYZ->currentIndex();
    f.stateIndex = EpCmbBoxYZZT->currentIndex();
    f.stateValue = EpCmbBoxYZZT->currentValue();
    const int c = EpCmbBoxYZLB->currentIndex();
    f.categoryValue = c >= 0 ? EpCmbBoxYZLB->currentValue() : QStringLiteral("-1");
    // value() with a default keeps an out-of-range index, such as -1 on an empty combo, at class
    // "-1".
    f.categoryClass = m_categoryClasses.value(c, QStringLiteral("-1"));
    if (EdCmbBoxYE->count() > 0 && EdCmbBoxYE->currentIndex() > 0) {
        f.babyFilter = true;
        f.baby = EdCmbBoxYE->currentIndex() == 1 ? QString() : EdCmbBoxYE->currentValue();
    }
    // Today in YYYYMMDD from the server, used for the 今日医嘱 comparison against TZRQ00.
    f.today = GetServerDateText(QStringLiteral("YYYYMMDD"));
    return f;
}

void TfrmBQ_Yzcd::LoadOrders()
{
    TOrderGridModel *m = Model();
    // The current row is kept across the reload and clamped afterwards. For example, row 12 with 5
    // new rows becomes row 4, and -1 becomes row 0.
    const int keep = tsGridYZCD->currentSourceRow();
    OrderRows.clear();
    m_marks.clear();
    if (m_current >= 0) {
        const BoundSql s = OrderCheckSql(Filter());
        db::Query q(frmDB()->DBHis(), s.sql);
        for (const auto &b : s.binds)
            q.bind(b.first, b.second);
        q.exec();
        // ReadOrderGroups also fills m_marks with each row's SFCDBZ, indexed like OrderRows, which
        // paintMarks and ToggleMark rely on.
        OrderRows = ReadOrderGroups(q, QStringLiteral("SFCDBZ"), &m_marks);
    }
    FillOrderBrowseGrid(OrderRows, int(OrderRows.size()) - 1, *tsGridYZCD);
    applyOrderRowHeights(*tsGridYZCD);
    paintMarks();
    if (m->rowCount() > 0)
        tsGridYZCD->setCurrentSourceRow(std::clamp(keep, 0, m->rowCount() - 1));
}

void TfrmBQ_Yzcd::paintMarks()
{
    TOrderGridModel *m = Model();
    for (int r = 0; r < m->rowCount(); ++r)
        m->setRowBackground(r, m_marks.value(r) == QLatin1String("Y") ? ReviewedRowColor() : QColor(Qt::white));
}

void TfrmBQ_Yzcd::ToggleMark()
{
    const int row = tsGridYZCD->currentSourceRow();
    if (m_current < 0 || row < 0 || row >= OrderRows.size())
        return;
    if (!CommandAllowed(kYzcdRight))
        return;
    const t_GroupXXRecord &order = OrderRows.at(row);
    // Only "Y" turns into "N"; "N", any other text or a missing entry turns into "Y".
    const QString next = m_marks.value(row) == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y");
    const bool drug = order.LB0000 == QLatin1String("0");
    // Drug orders are updated in BQ_YPYZ00 and other orders in BQ_YJYZ00, and the change is
    // committed at once.
    try {
        const int n = db::execSql(frmDB()->DBHis(),
                                  drug ? QStringLiteral("UPDATE BQ_YPYZ00 SET SFCDBZ = :F WHERE YZID00 = :ID")
                                       : QStringLiteral("UPDATE BQ_YJYZ00 SET SFCDBZ = :F WHERE YZMXID = :ID"),
                                  {{QStringLiteral("F"), next}, {QStringLiteral("ID"), qint64(order.YZID00)}});
        // Zero rows means the order is no longer stored. Throwing sends it through the same
        // rollback and message as a database error.
        if (n != 1)
            throw db::DbError(QStringLiteral("该医嘱已不存在，请刷新后重试！"));
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &e) {
        // The mark stays as it was, and the nurse learns why.
        HandleDBError(kYzcdCaption, e.text(), RollBackAfterFailure());
        return;
    }
    // The local mark and colour change only after the commit, so the screen never shows an unsaved
    // mark.
    m_marks[row] = next;
    Model()->setRowBackground(row, next == QLatin1String("Y") ? ReviewedRowColor() : QColor(Qt::white));
}

bool TfrmBQ_Yzcd::clearMarks(bool wholeWard)
{
    db::Connection &c = frmDB()->DBHis();
    try {
        // Both tables are cleared, limited to this ward's BQH000 and to rows marked 'Y'. One
        // Commit covers both, and a failure rolls both back.
        for (const char *table : {"BQ_YPYZ00", "BQ_YJYZ00"}) {
            QString sql = QStringLiteral("UPDATE %1 SET SFCDBZ = 'N' WHERE BQH000 = :BQH000 AND SFCDBZ = 'Y'")
                              .arg(QLatin1String(table));
            if (!wholeWard)
                sql += QStringLiteral(" AND ZYID00 = :ZYID00");
            db::Query q(c, sql);
            q.bind(QStringLiteral("BQH000"), loginNumber(CurrentWardId));
            // Scoping to one patient reads WardPatients.at(m_current), so this path needs a chosen
            // patient; N1Click checks that first.
            if (!wholeWard)
                q.bind(QStringLiteral("ZYID00"), qint64(WardPatients.at(m_current).ZYID00));
            q.exec();
        }
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const db::DbError &) {
        RollBackAfterFailure();
        ShowWarning(QStringLiteral("取消时发生出错！"));
        return false;
    }
    // The rows show what is stored now: an order of the patient given on
    // another ward keeps its mark.
    LoadOrders();
    return true;
}

void TfrmBQ_Yzcd::N1Click()
{
    if (!CommandAllowed(kYzcdRight))
        return;
    // With no patient or no rows shown, nothing is cleared.
    if (m_current < 0 || OrderRows.isEmpty())
        return;
    clearMarks(false);
}

void TfrmBQ_Yzcd::N2Click()
{
    // Clears the whole ward whether or not a patient is chosen; the LoadOrders inside handles
    // m_current < 0.
    if (CommandAllowed(kYzcdRight))
        clearMarks(true);
}

void TfrmBQ_Yzcd::TBtnRefreshClick()
{
    if (!CommandAllowed(kYzcdRight))
        return;
    LoadPatientList();
    // If LoadPatientList reselected a row, EditZYH already holds that patient's number and
    // FindPatient returns at once. If nothing is selected, it looks up whatever number stands in
    // the field.
    FindPatient(false);
}

// ---- Other screens --------------------------------------------------------------------------

void TfrmBQ_Yzcd::TBtnFYClick()
{
    const int row = tsGridYZCD->currentSourceRow();
    if (m_current < 0 || row < 0 || row >= OrderRows.size())
        return;
    const t_GroupXXRecord &order = OrderRows.at(row);
    // Fees open only for state codes 0 to 5 or OrderExecutedToday; any other state does nothing.
    if (!(order.YZZT00 >= 0 && order.YZZT00 <= 5) && order.YZZT00 != OrderExecutedToday)
        return;
    if (!CommandAllowed(kYzcdRight))
        return;
    // The order is handed to the fee dialog through these globals, which must be set before it is
    // created.
    FeeDlgSingleOrder = QStringLiteral("N");
    FeeDlgOrderId = IdText(order.YZID00);
    FeeDlgOrderState = order.YZZT00;
    FeeDlgOrderKind = order.LB0000;
    // A new dialog for each use.
    std::unique_ptr<QWidget> w(CreateScreenOrSayNotAvailable(QStringLiteral("TfrmBQ_YPFJFY")));
    // A widget that is not a QDialog is deleted by the unique_ptr without being shown. A dialog is
    // run modally under this screen, then deleted the same way.
    if (auto *dialog = qobject_cast<QDialog *>(w.get())) {
        dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
        execDialog(*dialog);
    }
}

void TfrmBQ_Yzcd::TBtnPrintClick()
{
    if (m_current < 0 || OrderRows.isEmpty())
        return;
    if (!CommandAllowed(kYzcdRight))
        return;
    // The print screen receives the patient and the rows as currently filtered, through globals.
    PrintOrderPatient = WardPatients.at(m_current);
    PrintOrderRows = OrderRows;
    OpenScreen(QStringLiteral("frmBQ_YZDY"), kYzcdRight);
}

// ---- Keys ------------------------------------------------------------------------------------

bool TfrmBQ_Yzcd::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; every other event goes to the base class.
    if (event->type() != QEvent::KeyPress)
        return TfrmOperateModel::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == tsGridYZCD && (enter || key == Qt::Key_Space)) {
        // Only here: Space and Enter elsewhere keep their own meaning.
        RunGuarded([&] { ToggleMark(); });
        return true;
    }
    if (watched == ListViewBRXX && enter) {
        tsGridYZCD->setFocus();
        return true;
    }
    if (watched == EditBRCH || watched == EditZYH) {
        if (enter) {
            // Enter both searches and moves focus onward, so the next field is ready after a
            // lookup.
            RunGuarded([&] { FindPatient(watched == EditBRCH); });
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    if (qobject_cast<TExpandComboBox *>(watched)) {
        auto *combo = static_cast<TExpandComboBox *>(watched);
        if (key == Qt::Key_Right || enter) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Left) {
            focusPreviousChild();
            return true;
        }
        // Space opens the list instead of its default handling; arrows and Enter move between
        // fields.
        if (key == Qt::Key_Space) {
            combo->showPopup();
            return true;
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
