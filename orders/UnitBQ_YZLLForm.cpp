// The order screen's form: its tool bar, header, filters, patient list,
// working areas and legend, and the widgets its working modes share.
#include "components/OrderGrids.h"
#include "orders/UnitBQ_YZLL.h"
#include "orders/UnitBQ_YZLLShared.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/PatientMoney.h"
#include "app/ScreenRegistry.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/WardParameters.h"
#include "components/EditWidths.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/TWardPatientList.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "orders/OrderCheckMode.h"
#include "orders/OrderLookups.h"
#include "orders/OrderStopMode.h"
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

using namespace yzll;

void TfrmBQ_YZLL::buildForm()
{
    // Small helpers that name and build the widgets. The "&" in each caption gives the control its
    // Alt mnemonic.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(caption));
        // Text-only and not auto-raised, so every command keeps a visible button face.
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
    // With MenuButtonPopup, clicking the face of the button runs TBtnStopClick while the arrow
    // opens N1–N3. Each of those menu entries is bound to its own handler further down.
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
    // The print menu works the same way. Its first entry, PmenuYzdy, runs the same handler as the
    // button face.
    PrintMenu = new QMenu(TBtnPrint);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    PmenuYzdy = PrintMenu->addAction(QStringLiteral("医嘱打印(&V)"));
    PmenuYzdy->setObjectName(QStringLiteral("PmenuYzdy"));
    PMenuYbyzdy = PrintMenu->addAction(QStringLiteral("医保医嘱打印(&W)"));
    PMenuYbyzdy->setObjectName(QStringLiteral("PMenuYbyzdy"));
    PmenuBqKfYzdrdy = PrintMenu->addAction(QStringLiteral("执行单打印(&X)"));
    PmenuBqKfYzdrdy->setObjectName(QStringLiteral("PmenuBqKfYzdrdy"));
    TBtnPrint->setMenu(PrintMenu);
    TBtnPrint->setPopupMode(QToolButton::MenuButtonPopup);

    auto *tools = new QHBoxLayout;
    // The order of this list is the left-to-right order of the tool bar.
    for (QToolButton *b : {TBtnRefresh, TBtnAdd, TBtnDelete, TBtnEdit, TBtnSave, TBtnYZLL, TBtnCheck, TBtnCancel,
                           TBtnStop, TBtnFY, TBtnTQ, TBtnZX, TBtnPS, TBtnPrint})
        tools->addWidget(b);
    tools->addStretch();

    // Patient header with the long/short and baby choices.
    EditBRCH = edit("EditBRCH", false, 60);
    // Only EditBRCH and EditZYH can be typed into. Enter in either of them starts a patient search
    // in fieldKey, while the other header fields only display.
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
    // LabelYE and this combo are hidden at the end of buildForm.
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

    // Items and values are matched by index: all maps to "0", long to "1" and short to "2".
    EpCmbBoxZDYZ->setItemsAndValues({kAll, QStringLiteral("长期"), QStringLiteral("短期")},
                                    {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    // The state filter's values are two -1 entries followed by 0 through 5, eight in all, matched
    // by index to OrderStateFilterItems(). Index 1 starts the filter on the second -1 entry.
    QStringList stateValues{QStringLiteral("-1"), QStringLiteral("-1")};
    for (int s = 0; s <= 5; ++s)
        stateValues << QString::number(s);
    EpCmbBoxYZZT->setItemsAndValues(OrderStateFilterItems(), stateValues);
    EpCmbBoxYZZT->setCurrentIndex(1);

    // Patient list.
    ListViewBRXX = new QListWidget(this);
    named(ListViewBRXX, "ListViewBRXX");
    // A static icon grid with 96×60 cells and single selection. Word wrap lets a patient caption
    // use two lines inside a cell.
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

    // The entry panel holds the three entry tabs. m_entryPage tracks which tab is current through
    // the connection on PageControlYZLR below.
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
    // A layout constructed with a widget installs itself as that widget's layout. That is why
    // ensureModeWidgets can later reach it through layout() without any stored pointer.
    // PanelFYPYZXG keeps the default margins.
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
    // Every working area shares one column. Only the four areas given stretch factor 1 share the
    // spare height; the filter and entry panels keep their preferred height.
    for (QWidget *w : {static_cast<QWidget *>(PanelFilter), PanelYZLR, PanelYPYZXG, PanelFYPYZXG, PanelYZTZ,
                       static_cast<QWidget *>(tsGridYZLL), m_checkArea})
        workLayout->addWidget(w);
    workLayout->setStretchFactor(tsGridYZLL, 1);
    workLayout->setStretchFactor(m_checkArea, 1);
    workLayout->setStretchFactor(PanelYZTZ, 1);
    workLayout->setStretchFactor(PanelYPYZXG, 1);

    // The patient list starts 220 pixels wide against 900 for the working column. Only the working
    // column grows when the window is resized.
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(ListViewBRXX);
    split->addWidget(work);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 900});

    // Legend and key hints.
    auto *legend = new QHBoxLayout;
    // Each legend label carries its state both in its object name and in the "orderState"
    // property. applyLegend reads that property to colour the label.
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
    // These hints describe the Ctrl and F2 keys that FormKeyDown handles in browse mode.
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
    // The interval is 120000 ms, which is two minutes. The timer is created here but not started,
    // and its timeout runs Timer1Timer.
    Timer1->setInterval(120000);

    applyLegend();
    LabelYE->hide();
    EdCmbBoxYE->hide();

    // Commands.
    auto bind = [this](QToolButton *b, void (TfrmBQ_YZLL::*handler)()) {
        // Each click goes through RunGuarded. The outer lambda captures this and the member
        // pointer by value, and the inner [&] uses them only during that synchronous call.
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
    bindAction(PMenuYbyzdy, &TfrmBQ_YZLL::PMenuYbyzdyClick);
    bindAction(PmenuBqKfYzdrdy, &TfrmBQ_YZLL::PmenuBqKfYzdrdyClick);

    // While m_filling is set, changes of the list row or of a combo index cause no handler call.
    // This keeps the code that fills these controls from starting a patient load or a filter
    // change.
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

    // Runs last, after every widget exists and every signal is connected.
    ReturnToBrowse();
}

// The filter is installed on the screen and on every child that exists at the time of the call.
// Widgets created later miss it unless this is called again, which is why ensureModeWidgets calls
// it.
void TfrmBQ_YZLL::installKeyPreview()
{
    // The screen sees every key before the control that has the focus.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// Builds the contents of the mode panels once. tsGridYZHD acts as the built flag, so later calls
// return at once. Code that uses tsGridYZXG, tsGridYZHD, tsGridYZTZ or IEditTZYS needs this to
// have run first.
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
    // The input mask accepts digits only, in the form of a date and a time, and FitEditToMask
    // sizes the edit to that mask.
    MaskEditTZSJ->setInputMask(QStringLiteral("0000.00.00 00:00"));
    FitEditToMask(MaskEditTZSJ);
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
    // The cast holds because buildForm created PanelYZTZ's layout as a QVBoxLayout.
    auto *stopLayout = static_cast<QVBoxLayout *>(PanelYZTZ->layout());
    stopLayout->addLayout(stopFields);
    stopLayout->addWidget(tsGridYZTZ, 1);
    // The widgets just made need the key filter as well.
    installKeyPreview();
}

void TfrmBQ_YZLL::applyLegend()
{
    // Colours each legend label's text by the state stored in its property, using the same
    // OrderStateColor the state comes with.
    for (QLabel *l : std::as_const(LegendLabels)) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, OrderStateColor(l->property("orderState").toInt()));
        l->setPalette(pal);
    }
}

} // namespace ward
