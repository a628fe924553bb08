/*
 * Maintains a patient's charge items (BQ_JZXM00) for a ward. One class serves two screens, chosen
 * by a ChargeItemScreenKind: regular items and bed items. The kind sets the item class, the
 * captions, the picker view, the bed column and whether items link to surcharges and materials.
 * Choosing a patient, from the grid or by bed number, loads his header and stay id. RBtnClick then
 * reads the items for the chosen view and term class into an EditRowSet, which an
 * EditScreenController edits and saves. Items are picked through a look-up over the name cell,
 * filtered by the patient's insurance kind and, for linking screens, by the main items already
 * charged. A second look-up sets the national code of a surcharge or material.
 */
#include "charging/UnitBQ_Jzxmwh.h"

#include "app/HelpViewer.h"
#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/ExactFraction.h"
#include "app/Globals.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/TextHelpers.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "charging/AgencyItems.h"
#include "charging/ChargeItemStop.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/GridSort.h"
#include "components/TDbGridEhFilter.h"
#include "components/TExpandComboBox.h"
#include "components/TGridNavigator.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ward {

namespace {

const QStringList kTermKeys{QStringLiteral("0"), QStringLiteral("1")};
const QStringList kTermTexts{QStringLiteral("长期"), QStringLiteral("零星")};

using ItemColumns = QList<std::pair<QString, QString>>;

// Gives the columns, as field and title, for each view. With bedColumn set, the bed number is
// added first. The new-items view then has its own order. The other views reuse the regular list
// without LSCL00, so for example the All view shows CH0000 followed by its fourteen other columns.
ItemColumns viewColumns(ChargeItemView view, bool bedColumn)
{
    const auto c = [](const char *f, const char *t) { return std::pair<QString, QString>(QString::fromLatin1(f), QString::fromUtf8(t)); };
    if (bedColumn) {
        // The bed's number first; the new list in an order of its own.
        if (view == ChargeItemView::New)
            return {c("CH0000", "床号"),  c("CLBZ00", "长零"),   c("XMMC00", "收费项目名称"), c("GJBM00", "国家编码"),
                    c("SFJE00", "单价"),  c("CS0000", "数量"),   c("DW0000", "单位"),         c("QSRQ00", "开始日期"),
                    c("BZ0000", "备注"),  c("ZFJE00", "现金支付"), c("JZJE00", "记账金额"),   c("GFJE00", "其他支付"),
                    c("LRRXM0", "录入人")};
        ItemColumns columns = viewColumns(view, false);
        columns.removeIf([](const std::pair<QString, QString> &col) { return col.first == QLatin1String("LSCL00"); });
        columns.prepend(c("CH0000", "床号"));
        return columns;
    }
    switch (view) {
    case ChargeItemView::New:
        return {c("CLBZ00", "长零"), c("XMMC00", "收费项目名称"), c("GJBM00", "国家编码"), c("SFJE00", "金额"),
                c("CS0000", "数量"), c("DW0000", "单位"), c("QSRQ00", "开始日期"), c("ZFJE00", "现金支付"),
                c("JZJE00", "记账金额"), c("GFJE00", "其他支付"), c("BZ0000", "备注"), c("LRSJ", "录入时间"),
                c("LRRXM0", "录入人")};
    case ChargeItemView::All:
        return {c("CLBZ00", "长零"), c("XMMC00", "收费项目名称"), c("SFJE00", "金额"), c("SFYBXM", "医保"),
                c("CS0000", "数量"), c("QSRQ00", "开始日期"), c("GZRQ00", "过账日期"), c("TZRQ00", "停止日期"),
                c("ZFJE00", "现金支付"), c("JZJE00", "记账金额"), c("GFJE00", "其他支付"), c("DW0000", "单位"),
                c("BZ0000", "备注"), c("LRRXM0", "录入人"), c("LSCL00", "LSCL00")};
    case ChargeItemView::Execute:
        return {c("CLBZ00", "长零"), c("XMMC00", "收费项目名称"), c("CS0000", "数量"), c("GZRQ00", "过账日期"),
                c("SFJE00", "金额"), c("SFYBXM", "医保"), c("ZFJE00", "现金支付"), c("JZJE00", "记账金额"),
                c("GFJE00", "其他支付"), c("LRRXM0", "录入人"), c("QSRQ00", "开始日期"), c("BZ0000", "备注"),
                c("DW0000", "单位")};
    case ChargeItemView::TodayStop:
        return {c("CLBZ00", "长零"), c("XMMC00", "收费项目名称"), c("SFJE00", "金额"), c("CS0000", "数量"),
                c("QSRQ00", "开始日期"), c("GZRQ00", "过账日期"), c("TZRXM0", "停止人"), c("BZ0000", "备注"),
                c("DW0000", "单位")};
    case ChargeItemView::HistoryStop:
        return {c("CLBZ00", "长零"), c("XMMC00", "收费项目名称"), c("SFJE00", "金额"), c("CS0000", "数量"),
                c("QSRQ00", "开始日期"), c("GZRQ00", "过账日期"), c("TZRQ00", "停止日期"), c("TZRXM0", "停止人"),
                c("DW0000", "单位"), c("BZ0000", "备注")};
    }
    return {};
}


// Needs exactly eight characters that form a real calendar day in yyyyMMdd. A date in another form
// or a day that does not exist fails.
bool isValidYmd(const QString &t)
{
    return t.size() == 8 && QDate::fromString(t, QStringLiteral("yyyyMMdd")).isValid();
}

// Today comes from the server's clock as an offset-based time, not from the workstation's clock.
QString serverToday() { return serverNowFromOffset().toString(QStringLiteral("yyyyMMdd")); }

} // namespace

// The regular kind, built once and shared. The bed kind below differs in class ('0' here, '1'
// there), the form and right names, the two flags, the footer text, the picker view, the default
// term, the messages, the stop days (0 here, 1 there) and the last field (CS0000 here, SFJE00
// there).
const ChargeItemScreenKind &RegularChargeItems()
{
    static const ChargeItemScreenKind k{QStringLiteral("0"),
                                        QStringLiteral("病人常规收费项目维护"),
                                        QStringLiteral("frmBQ_JZXMWH"),
                                        QStringLiteral("BQ_J_JZXMWH"),
                                        true,
                                        false,
                                        QStringLiteral("共有："),
                                        QStringLiteral("VW_BQ_YBSFXM"),
                                        QStringLiteral("1"),
                                        QStringLiteral("收费金额不允许小或等于0！"),
                                        QStringLiteral("项目删除失败!"),
                                        0,
                                        QStringLiteral("CS0000")};
    return k;
}

const ChargeItemScreenKind &BedChargeItems()
{
    static const ChargeItemScreenKind k{QStringLiteral("1"),
                                        QStringLiteral("病人床位收费项目维护"),
                                        QStringLiteral("frmBQ_CWXMWH"),
                                        QStringLiteral("BQ_J_CWXMWH"),
                                        false,
                                        true,
                                        QStringLiteral("共有病人："),
                                        QStringLiteral("VW_BQ_CWSFXM"),
                                        QStringLiteral("0"),
                                        QStringLiteral("收费金额不允许为小或等于0！"),
                                        QStringLiteral("删除失败,请稍后重试！"),
                                        1,
                                        QStringLiteral("SFJE00")};
    return k;
}

// Builds the item query for a view. The three amount parts are computed only in the view-based
// query. For bed items, an insured row splits price × count by the self-pay share: price 50, share
// 0.2 and count 2 give 20 cash and 80 other. The stopped views read the base table and have no
// amount parts or entry time.
QString ChargeItemViewSql(ChargeItemView view, const QString &kind)
{
    // The class filter: a NULL value counts as the empty text, so that no
    // choice lists every class. The kind is the screen's own constant.
    const QString common = QStringLiteral(" WHERE ZYID00 = :ZYID00 AND XMLB00 = '%1' "
                                          "AND CLBZ00 LIKE '%' || COALESCE(:CLBZ00, '') ")
                               .arg(kind == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
    const QString order = QStringLiteral(" ORDER BY CLBZ00, QSRQ00, ID0000");
    // Bed items show an insured patient's parts as his share of the price.
    const QString parts = kind == QLatin1String("1")
        ? QStringLiteral("CASE WHEN YBLB00 = 0 THEN ZFJE00 ELSE SFJE00 * ZFBL00 * CS0000 END AS ZFJE00, JZJE00, "
                         "CASE WHEN YBLB00 = 0 THEN GFJE00 ELSE SFJE00 * (1 - ZFBL00) * CS0000 END AS GFJE00")
        : QStringLiteral("ZFJE00, JZJE00, GFJE00");
    const QString fromView = QStringLiteral(
        "SELECT ID0000, ZYID00, CLBZ00, XMLB00, SFXMID, XMMC00, GJBM00, SFJE00, CS0000, DW0000, QSRQ00, GZRQ00, "
        "TZRQ00, TZRXM0, %1, BZ0000, LRRQ00 || ' ' || LRSJ00 AS LRSJ, LRRXM0, SFYBXM, JSXM00, "
        "LSCL00, CH0000 FROM VW_BQ_BRJZXM").arg(parts);
    const QString fromTable = QStringLiteral(
        "SELECT ID0000, ZYID00, CLBZ00, XMLB00, SFXMID, XMMC00, GJBM00, SFJE00, CS0000, DW0000, QSRQ00, GZRQ00, "
        "TZRQ00, TZRXM0, BZ0000, LRRXM0, CH0000 FROM BQ_JZXM00");
    switch (view) {
    case ChargeItemView::New:
        // New items are those neither posted nor stopped. Executing items are posted but not
        // stopped. Today's stops bind :TZRQ00 to today's date as text.
        return fromView + common + QStringLiteral("AND TZRQ00 IS NULL AND GZRQ00 IS NULL") + order;
    case ChargeItemView::All:
        return fromView + common + order;
    case ChargeItemView::Execute:
        return fromView + common + QStringLiteral("AND GZRQ00 IS NOT NULL AND TZRQ00 IS NULL") + order;
    case ChargeItemView::TodayStop:
        return fromTable + common + QStringLiteral("AND TZRQ00 = :TZRQ00") + order;
    case ChargeItemView::HistoryStop:
        return fromTable + common + QStringLiteral("AND TZRQ00 IS NOT NULL") + order;
    }
    return QString();
}

// Builds the extra condition for the item picker. A linking value other than Y, Z or M adds no
// condition. A pick setting other than Y or Z offers main items only. Otherwise main items are
// offered together with the surcharges and materials that fit the listed main items. For example,
// codes {A01} and materials {M1} give "(JSXM00 = '0' OR (JSXM00 = '1' AND :PCODE0 LIKE GJBM00 ||
// '%') OR (JSXM00 = '2' AND :PMATERIALS LIKE ...))".
ItemPickerFilter BuildItemPickerFilter(QChar linking, const QString &pickSurcharges, const QStringList &mainCodes,
                                       const QStringList &materials, const QString &lastMainCode,
                                       const QString &lastMainMaterials)
{
    ItemPickerFilter f;
    if (linking != QLatin1Char('Y') && linking != QLatin1Char('Z') && linking != QLatin1Char('M'))
        return f; // every item of the view
    if (pickSurcharges != QLatin1String("Y") && pickSurcharges != QLatin1String("Z")) {
        f.condition = QStringLiteral("JSXM00 = '0'");
        return f;
    }
    // A surcharge fits a main item whose code begins with the surcharge's
    // code; a material fits one whose material classes hold the first six
    // characters of the material's code. Codes and classes are bound values.
    QStringList any{QStringLiteral("JSXM00 = '0'")};
    // Each main code gets its own bind name, PCODE0, PCODE1 and so on, so the number of codes only
    // changes the number of OR terms.
    for (int i = 0; i < mainCodes.size(); ++i) {
        const QString n = QStringLiteral("PCODE%1").arg(i);
        any << QStringLiteral("(JSXM00 = '1' AND :%1 LIKE GJBM00 || '%')").arg(n);
        f.binds.insert(n, mainCodes.at(i));
    }
    const QString materialText = materials.join(QLatin1Char(','));
    // Materials are offered only when there is at least one main code and at least one material
    // class. All the classes are joined with commas into one bound text, which is searched with
    // LIKE.
    if (!mainCodes.isEmpty() && !materialText.isEmpty()) {
        any << QStringLiteral("(JSXM00 = '2' AND :PMATERIALS LIKE '%' || SUBSTR(GJBM00, 1, 6) || '%')");
        f.binds.insert(QStringLiteral("PMATERIALS"), materialText);
    }
    f.condition = QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    // A last main item from the material pick mode narrows the list further. Only surcharges or
    // materials that fit that item are offered, ANDed with the condition above. Main items
    // therefore drop out in this case.
    if (!lastMainCode.isEmpty()) {
        f.condition = QStringLiteral("((JSXM00 = '1' AND :PLASTCODE LIKE GJBM00 || '%') OR (JSXM00 = '2' AND "
                                     ":PLASTMATERIALS LIKE '%' || SUBSTR(GJBM00, 1, 6) || '%')) AND ")
            + f.condition;
        f.binds.insert(QStringLiteral("PLASTCODE"), lastMainCode);
        f.binds.insert(QStringLiteral("PLASTMATERIALS"), lastMainMaterials);
    }
    return f;
}

// The default screen is the regular items' screen.
TfrmBQ_Jzxmwh::TfrmBQ_Jzxmwh(QWidget *parent) : TfrmBQ_Jzxmwh(RegularChargeItems(), parent) {}

TfrmBQ_Jzxmwh::TfrmBQ_Jzxmwh(const ChargeItemScreenKind &kind, QWidget *parent)
    : TfrmOperateModel(parent), m_kind(kind), m_items(std::make_unique<EditRowSet>())
{
    setObjectName(m_kind.formName);
    setWindowTitle(m_kind.caption);
    buildForm();
}

TfrmBQ_Jzxmwh::~TfrmBQ_Jzxmwh() = default;

// Builds the toolbar, the patient header with the term box and the view buttons, the two grids in
// a splitter with the link panes, and the two look-ups. It then creates the patient chooser, the
// row set, the edit controller and the signal wiring. Both look-ups are children of the item
// grid's viewport, so placeOverCell can position them in that grid's coordinates.
void TfrmBQ_Jzxmwh::buildForm()
{
    db::Connection &conn = frmDB()->DBHis();
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    AddEditToolButtons(bar, {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit});
    TBtnStop = addToolBarButton(bar, "TBtnStop", QStringLiteral("停止(&S)"));
    TBtnFilter = addToolBarButton(bar, "TBtnFilter", QStringLiteral("过滤(&F)"));
    // The filter button is created but kept hidden.
    TBtnFilter->setVisible(false);
    AddEditToolButtons(bar, {.refresh = &TBtnRefresh});
    TBtnImport = addToolBarButton(bar, "TBtnImport", QStringLiteral("引用(&I)"));
    AddEditToolButtons(bar, {.save = &TBtnSave, .cancel = &TBtnCancel, .exit = &TBtnExit, .help = &TBtnHelp});
    DBN1 = new TGridNavigator(bar);
    DBN1->setObjectName(QStringLiteral("DBN1"));
    bar->addWidget(DBN1);
    root->addWidget(bar);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    AddChargePatientHeader(header, h, {Edtch, EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    h->addWidget(new QLabel(QStringLiteral("项目类别"), header));
    ECmbClbz = new TExpandComboBox(header);
    ECmbClbz->setObjectName(QStringLiteral("ECmbClbz"));
    // The empty first entry means no term class, which RBtnClick binds as an empty value so that
    // every term is listed.
    ECmbClbz->setItemsAndValues({QString(), QStringLiteral("长期项目"), QStringLiteral("零星项目")},
                                {QString(), QStringLiteral("0"), QStringLiteral("1")});
    h->addWidget(ECmbClbz);
    PanelView = new QWidget(header);
    PanelView->setObjectName(QStringLiteral("PanelView"));
    auto *views = new QHBoxLayout(PanelView);
    views->setContentsMargins(0, 0, 0, 0);
    const auto radio = [](QWidget *p, QLayout *l, const char *name, const char *text) {
        return addRadioButton(p, l, name, QString::fromUtf8(text));
    };
    RBtnAll = radio(PanelView, views, "RBtnAll", "全部");
    RBtnNew = radio(PanelView, views, "RBtnNew", "新增");
    RBtnExecute = radio(PanelView, views, "RBtnExecute", "执行");
    RBtnTodayStop = radio(PanelView, views, "RBtnTodayStop", "今日停止");
    RBtnHistoryStop = radio(PanelView, views, "RBtnHistoryStop", "历史停止");
    RBtnNew->setChecked(true);
    h->addWidget(PanelView);
    LblTip = new QLabel(QStringLiteral("提示：医院标准项目"), header);
    LblTip->setObjectName(QStringLiteral("LblTip"));
    Label8 = new QLabel(QStringLiteral("Ctrl+Z切换收费项目"), header);
    Label8->setObjectName(QStringLiteral("Label8"));
    h->addWidget(LblTip);
    h->addWidget(Label8);
    h->addStretch(1);
    root->addWidget(header);

    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    auto *top = new QWidget(Splitter);
    auto *topLayout = new QHBoxLayout(top);
    auto *left = new QWidget(top);
    auto *leftLayout = new QVBoxLayout(left);
    DBGridEhZybr = new TWardGrid(left);
    DBGridEhZybr->setObjectName(QStringLiteral("DBGridEhZybr"));
    LblZybrFooter = new QLabel(left);
    LblZybrFooter->setObjectName(QStringLiteral("LblZybrFooter"));
    leftLayout->addWidget(DBGridEhZybr);
    leftLayout->addWidget(LblZybrFooter);
    // The patient list is limited to about 36 digit widths.
    left->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 36);
    topLayout->addWidget(left);
    auto *centre = new QWidget(top);
    auto *centreLayout = new QVBoxLayout(centre);
    DBGridEhSfxm = new TWardGrid(centre);
    DBGridEhSfxm->setObjectName(QStringLiteral("DBGridEhSfxm"));
    LblSfxmFooter = new QLabel(centre);
    LblSfxmFooter->setObjectName(QStringLiteral("LblSfxmFooter"));
    centreLayout->addWidget(DBGridEhSfxm);
    centreLayout->addWidget(LblSfxmFooter);
    topLayout->addWidget(centre, 1);
    Splitter->addWidget(top);
    buildLinkPanes(Splitter);
    root->addWidget(Splitter, 1);

    InpEdtSfxm = new TInputEditBDE(DBGridEhSfxm->viewport());
    InpEdtSfxm->setObjectName(QStringLiteral("InpEdtSfxm"));
    InpEdtSfxm->hide();
    InpEdtGJBM = new TInputEditBDE(DBGridEhSfxm->viewport());
    InpEdtGJBM->setObjectName(QStringLiteral("InpEdtGJBM"));
    InpEdtGJBM->hide();
    setupPicker();

    // The chooser owns the patient query and fills the header fields. A chosen row reloads the
    // header and items. An edited bed number clears the item lists until a patient is found.
    m_patients = new WardPatientChooser(this, m_kind.caption, conn, DBGridEhZybr, Edtch,
                                        {EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    m_patients->model()->setColumnTitle(QStringLiteral("RYCWH0"), QStringLiteral("床 号"));
    m_patients->model()->setColumnTitle(QStringLiteral("XM0000"), QStringLiteral("姓名"));
    m_patients->model()->setColumnTitle(QStringLiteral("ZYH000"), QStringLiteral("住院号"));
    connect(m_patients, &WardPatientChooser::rowChosen, this, [this] { LoadPatientHeader(); });
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] { clearItemLists(); });

    // Every new row is inserted with the screen's class. Edits and deletes apply only to rows that
    // are still neither posted nor stopped, so a row posted in the meantime is left unchanged.
    m_items->setStatements(
        QStringLiteral("INSERT INTO BQ_JZXM00 (ZYID00, CLBZ00, XMLB00, SFXMID, XMMC00, CS0000, DW0000, SFJE00, "
                       "LRRXM0, QSRQ00, BZ0000, GJBM00, CH0000) VALUES (:ZYID00, :CLBZ00, '%1', :SFXMID, :XMMC00, "
                       ":CS0000, :DW0000, :SFJE00, :LRRXM0, :QSRQ00, :BZ0000, :GJBM00, :CH0000)")
            .arg(m_kind.kind),
        // Only an item never posted nor stopped may change.
        QStringLiteral("UPDATE BQ_JZXM00 SET ZYID00 = :ZYID00, CLBZ00 = :CLBZ00, SFXMID = :SFXMID, XMMC00 = :XMMC00, "
                       "CS0000 = :CS0000, DW0000 = :DW0000, SFJE00 = :SFJE00, LRRXM0 = :LRRXM0, QSRQ00 = :QSRQ00, "
                       "BZ0000 = :BZ0000, GJBM00 = :GJBM00, CH0000 = :CH0000 WHERE ID0000 = :OLD_ID0000 "
                       "AND GZRQ00 IS NULL AND TZRQ00 IS NULL"),
        QStringLiteral("DELETE FROM BQ_JZXM00 WHERE ID0000 = :OLD_ID0000 AND GZRQ00 IS NULL AND TZRQ00 IS NULL"));
    m_items->setPickList(QStringLiteral("CLBZ00"), kTermKeys, kTermTexts);
    m_items->setPickList(QStringLiteral("SFYBXM"), {QStringLiteral("Y"), QStringLiteral("N")},
                         {QStringLiteral("是"), QStringLiteral("否")});
    // Names, units, amounts and the entry fields are never typed in. The name comes from the
    // picker and the rest from the database.
    for (const char *f : {"XMMC00", "DW0000", "ZFJE00", "JZJE00", "GFJE00", "LRSJ", "LRRXM0"})
        m_items->setFieldReadOnly(QString::fromLatin1(f), true);
    // A new item starts with a count of 1, today's server date and the current user as the one who
    // entered it.
    m_items->setNewRowHandler([this](EditRowSet &rows, int row) {
        rows.setValue(row, QStringLiteral("CS0000"), 1);
        rows.setValue(row, QStringLiteral("QSRQ00"), serverToday());
        rows.setValue(row, QStringLiteral("LRRXM0"), CurrentUserName);
        // A bed item is for the first of the patient's beds.
        if (m_kind.bedColumn && !m_beds.isEmpty())
            rows.setValue(row, QStringLiteral("CH0000"), m_beds.first());
    });
    DBGridEhSfxm->setSourceModel(m_items.get());
    m_itemFilter = new TDbGridEhFilter(this);
    m_itemFilter->setDbGridEh(DBGridEhSfxm);

    m_edit = new EditScreenController(this, m_kind.caption, conn);
    m_edit->setGrid(DBGridEhSfxm, m_items.get());
    // Several rows can be selected outside editing, which TBtnStopClick uses to stop them
    // together.
    m_edit->setMultiSelectInBrowse(true);
    // "OTHERS" is a state of its own for the views where nothing can be edited. RBtnClick switches
    // to it.
    m_edit->setExtraState(QStringLiteral("OTHERS"));
    m_edit->addControl(TBtnAdd, false, true, true);
    m_edit->addControl(TBtnEdit, false, true, false);
    m_edit->addControl(TBtnDelete, true, true, false);
    m_edit->addControl(TBtnSave, true, false, false);
    m_edit->addControl(TBtnCancel, true, false, false);
    m_edit->addControl(TBtnRefresh, false, true, true);
    m_edit->addControl(TBtnStop, false, false, true);
    for (QWidget *w : {static_cast<QWidget *>(DBGridEhZybr), static_cast<QWidget *>(ECmbClbz), PanelView,
                       static_cast<QWidget *>(Edtch)})
        m_edit->addControl(w, false, true, true);

    // Every command asks the guard for the screen's right first.
    using F = TfrmBQ_Jzxmwh;
    ConnectGuardedCommands(this, m_kind.action,
                           {{TBtnAdd, &F::TBtnAddClick},
                            {TBtnEdit, &F::TBtnEditClick},
                            {TBtnSave, &F::TBtnSaveClick},
                            {TBtnCancel, &F::TBtnCancelClick},
                            {TBtnDelete, &F::TBtnDeleteClick},
                            {TBtnStop, &F::TBtnStopClick},
                            {TBtnRefresh, &F::TBtnRefreshClick},
                            {TBtnImport, &F::TBtnImportClick}});
    connect(TBtnFilter, &QToolButton::clicked, this, [this] { m_itemFilter->Filter(); });
    connect(TBtnExit, &QToolButton::clicked, this, [this] { close(); });
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });
    // Each view button and the term box reload the list. m_reloading suppresses this while the
    // code itself sets them, for example in FormShow and TBtnAddClick.
    for (QRadioButton *r : {RBtnAll, RBtnNew, RBtnExecute, RBtnTodayStop, RBtnHistoryStop})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_reloading)
                RBtnClick();
        });
    connect(ECmbClbz, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_reloading)
            RBtnClick();
    });
    connect(Edtch, &QLineEdit::returnPressed, this, [this] { EdtchEnter(); });
    // The item and code look-ups count as chosen only when they return result values.
    connect(InpEdtSfxm, &TInputEditBDE::exited, this, [this] { ItemPickerExit(!InpEdtSfxm->ResultValues.isEmpty()); });
    connect(InpEdtGJBM, &TInputEditBDE::exited, this, [this] { CodePickerExit(!InpEdtGJBM->ResultValues.isEmpty()); });
    // A click passes the source row, not the view row, so a sorted or filtered grid still gives
    // the right item.
    connect(DBGridEhSfxm, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { ItemGridClicked(DBGridEhSfxm->sourceRow(i.row())); });
    DBGridEhSfxm->installEventFilter(this);
    DBGridEhZybr->installEventFilter(this);
    // Screens without linking hide the tip, the key hint, the link panel and the import command.
    if (!m_kind.linking) {
        for (QWidget *w : {static_cast<QWidget *>(LblTip), static_cast<QWidget *>(Label8), Panel4})
            w->setVisible(false);
        // A tool bar shows its buttons through their actions.
        if (auto *tools = qobject_cast<QToolBar *>(TBtnImport->parentWidget())) {
            for (QAction *a : tools->actions())
                if (tools->widgetForAction(a) == TBtnImport)
                    a->setVisible(false);
        }
        TBtnImport->setVisible(false);
        TBtnImport->setEnabled(false);
    }
    // The national code of a row may be typed only for a surcharge or a
    // material (the bed screen sets it on every move to a row).
    if (m_kind.bedColumn)
        connect(DBGridEhSfxm, &TWardGrid::currentSourceRowChanged, this, [this](int row) { rowMoved(row); });
    // The navigator moves in the patient list while the bed box or the
    // patient grid has the focus, in the item list otherwise.
    DBN1->setTarget([this]() -> TWardGrid * {
        QWidget *f = focusWidget();
        if (f == Edtch || f == DBGridEhZybr)
            return DBGridEhZybr->isEnabled() ? DBGridEhZybr : nullptr;
        return DBGridEhSfxm;
    });
    connect(DBN1, &TGridNavigator::moved, this, [this](TWardGrid *grid) {
        if (grid == DBGridEhZybr)
            LoadPatientHeader();
    });
}

// Sets both look-ups' columns and search fields. Users search by pinyin code by default.
// ItemPickerExit reads the results by position in this list's order: name 0, amount 1, code 6,
// remark 7, item id 8, unit 9, kind 10, material classes 11.
void TfrmBQ_Jzxmwh::setupPicker()
{
    TQueryOption &o = InpEdtSfxm->QueryOption();
    o.setFields({{QStringLiteral("XMMC00"), QStringLiteral("收费项目名称"), 180, true},
                 {QStringLiteral("SFJE00"), QStringLiteral("金额"), 60, true},
                 {QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 60, true},
                 {QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 60, true},
                 {QStringLiteral("YBLBMC"), QStringLiteral("医保"), 50, true},
                 {QStringLiteral("ZFBL00"), QStringLiteral("自付"), 40, true},
                 {QStringLiteral("GJBM00"), QStringLiteral("国家编码"), 90, true},
                 {QStringLiteral("BZ0000"), QStringLiteral("备注"), 120, true},
                 {QStringLiteral("SFXMID"), QStringLiteral("SFXMID"), 0, false},
                 {QStringLiteral("DW0000"), QStringLiteral("单位"), 0, false},
                 {QStringLiteral("JSXM00"), QStringLiteral("JSXM00"), 0, false},
                 {QStringLiteral("LSCL00"), QStringLiteral("LSCL00"), 0, false}});
    o.ColorFieldName = QStringLiteral("COLOUR");
    o.InputFieldBM = QStringLiteral("BH0000");
    o.InputFieldMC = QStringLiteral("XMMC00");
    o.InputFieldPYM = QStringLiteral("PYSM00");
    o.InputFieldWBM = QStringLiteral("WBSM00");
    InpEdtSfxm->setInputFieldIndex(svPYM);
    // The picker starts on the kind's view. SwitchPickerList may change it later, and
    // applyPickerFilter reapplies it.
    m_pickerView = m_kind.pickerView;
    o.TableName = m_pickerView;

    TQueryOption &g = InpEdtGJBM->QueryOption();
    // The code look-up is searched by code, name, pinyin or wubi. CodePickerExit reads the first
    // result value as the national code.
    g.TableName = QStringLiteral("VW_BM_JSGJBM");
    g.setFields({{QStringLiteral("GJBM00"), QStringLiteral("国家编码"), 100, true},
                 {QStringLiteral("XMMC00"), QStringLiteral("收费项目名称"), 180, true},
                 {QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 60, true},
                 {QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 60, true},
                 {QStringLiteral("SFJE00"), QStringLiteral("收费金额"), 60, true}});
    g.InputFieldBM = QStringLiteral("GJBM00");
    g.InputFieldMC = QStringLiteral("XMMC00");
    g.InputFieldPYM = QStringLiteral("PYSM00");
    g.InputFieldWBM = QStringLiteral("WBSM00");
    InpEdtGJBM->setInputFieldIndex(svPYM);
}

// ---- Showing and choosing a patient --------------------------------------------------

void TfrmBQ_Jzxmwh::FormShow()
{
    // Clears and hides both look-ups so that no stale result is read back. Then it resets the bed
    // box, the term and the view without triggering a reload.
    TfrmOperateModel::FormShow();
    for (TInputEditBDE *e : {InpEdtSfxm, InpEdtGJBM}) {
        e->hide();
        e->clear();
        e->ResultValues.clear();
    }
    m_reloading = true;
    Edtch->clear();
    ECmbClbz->setCurrentIndex(0);
    RBtnNew->setChecked(true);
    m_reloading = false;
    // For one hospital the key hint names Ctrl+X instead of Ctrl+Z.
    if (HospitalName == QStringLiteral("Velquor市医院"))
        Label8->setText(QStringLiteral("Ctrl+X切换收费项目"));
    try {
        // Lists the ward's patients whose status begins with '2'. Patients with a bed are listed
        // first, then those without one, and the result is sorted by bed number.
        m_patients->open(QStringLiteral("SELECT RYCWH0, ZYH000, XM0000, ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = :bqh000 "
                                        "AND RYCWH0 IS NOT NULL AND SUBSTR(BRZT00, 1, 1) = '2' UNION ALL "
                                        "SELECT RYCWH0, ZYH000, XM0000, ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = :bqh000 "
                                        "AND RYCWH0 IS NULL AND SUBSTR(BRZT00, 1, 1) = '2' ORDER BY 1"),
                         {{QStringLiteral("bqh000"), CurrentWardId}});
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_kind.caption, e.text());
    }
    // Column 3 holds ZYID00, which is not shown.
    DBGridEhZybr->setColumnHidden(3, true);
    LblZybrFooter->setText(m_kind.patientFooter + QString::number(m_patients->count()));
    // With patients, the first one's header and items are loaded. With none, RBtnClick clears the
    // lists and the screen enters the Refresh state.
    if (!m_patients->isEmpty()) {
        LoadPatientHeader();
    } else {
        RBtnClick();
        SetEditState(QStringLiteral("Refresh"));
    }
    if (m_kind.linking)
        ApplyLinkingPaneVisibility();
}

void TfrmBQ_Jzxmwh::FormClose()
{
    // Clearing the stay id means a reopened screen lists no items until a patient is chosen again.
    m_stayId = 0;
    m_itemFilter->ClearFilter();
    TfrmOperateModel::FormClose();
}

void TfrmBQ_Jzxmwh::EdtchEnter()
{
    // Finds the patient by the bed number typed in Edtch. When none is found, the current lists
    // stay.
    if (m_patients->findBed())
        LoadPatientHeader();
}

void TfrmBQ_Jzxmwh::LoadPatientHeader()
{
    // Forgets the previous patient's link pane and main item first, so they never filter the next
    // patient's picker.
    m_linkCode.clear();
    m_linkMaterials.clear();
    m_linkPane = QChar();
    m_patients->showBed();
    // If the header cannot be loaded, the stay id and the list stay as they were.
    if (!m_patients->loadHeader(&m_header))
        return;
    // The picker filter is rebuilt from the new header's insurance kind, without any link
    // condition.
    applyPickerFilter(nullptr);
    m_stayId = m_patients->stayId();
    RBtnClick();
}

void TfrmBQ_Jzxmwh::clearItemLists()
{
    // Empties the item list and the link panes' models when they exist, then updates the footer
    // count.
    m_items->close();
    if (m_leftModel)
        m_leftModel->clear();
    if (m_rightModel)
        m_rightModel->clear();
    updateFooters();
}

// ---- Views -----------------------------------------------------------------------------

ChargeItemView TfrmBQ_Jzxmwh::CurrentView() const
{
    // The checks follow a fixed order, and the New view is the default when no other button is
    // checked.
    if (RBtnAll->isChecked())
        return ChargeItemView::All;
    if (RBtnHistoryStop->isChecked())
        return ChargeItemView::HistoryStop;
    if (RBtnExecute->isChecked())
        return ChargeItemView::Execute;
    if (RBtnTodayStop->isChecked())
        return ChargeItemView::TodayStop;
    return ChargeItemView::New;
}

// Reads the items of the chosen view and term for the current stay. Without a patient or with stay
// id 0 or less, the lists stay empty and import is disabled.
void TfrmBQ_Jzxmwh::RBtnClick()
{
    clearItemLists();
    if (m_patients->isEmpty() || m_stayId <= 0) {
        TBtnImport->setEnabled(false);
        return;
    }
    const ChargeItemView view = CurrentView();
    m_items->setColumns(viewColumns(view, m_kind.bedColumn));
    // For bed items the patient's beds are read again before each view. The bed pick list then
    // matches the beds held right now.
    if (m_kind.bedColumn)
        fillBedList();
    QVariantMap binds{{QStringLiteral("ZYID00"), m_stayId}, {QStringLiteral("CLBZ00"), ECmbClbz->currentValue()}};
    // Only the today's-stop query uses :TZRQ00.
    if (view == ChargeItemView::TodayStop)
        binds.insert(QStringLiteral("TZRQ00"), serverToday());
    try {
        m_items->open(frmDB()->DBHis(), ChargeItemViewSql(view, m_kind.kind), binds);
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_kind.caption, e.text());
        return;
    }
    // Only the New view can be edited. In the Execute view only stopping is allowed, and in the
    // other views nothing.
    if (view == ChargeItemView::New) {
        SetEditState(QStringLiteral("Save"));
        TBtnStop->setEnabled(false);
        if (m_kind.linking) {
            ApplyLinkingPaneVisibility();
            LoadChargedItems();
        }
    } else {
        SetEditState(QStringLiteral("OTHERS"));
        TBtnStop->setEnabled(view == ChargeItemView::Execute);
        Panel4->setVisible(false);
    }
    TBtnImport->setEnabled(m_kind.linking && view == ChargeItemView::New);
    updateFooters();
}

void TfrmBQ_Jzxmwh::updateFooters()
{
    LblSfxmFooter->setText(QStringLiteral("共有收费项目数：%1").arg(m_items->isOpen() ? m_items->rowCount() : 0));
}

// The edit state and its name come from the controller, whose states include "Add", "Edit",
// "Save", "Refresh", "Cancel" and "OTHERS".
bool TfrmBQ_Jzxmwh::SetEditState(const QString &state) { return m_edit->SetEditState(state); }
QString TfrmBQ_Jzxmwh::EditState() const { return m_edit->state(); }

// The grid's current row, mapped to the row set's index.
int TfrmBQ_Jzxmwh::currentItemRow() const { return DBGridEhSfxm->currentSourceRow(); }

// ---- Editing -------------------------------------------------------------------------------

void TfrmBQ_Jzxmwh::TBtnAddClick()
{
    // Add always works in the New view. It switches there without the signal reload and then
    // reloads once.
    if (!RBtnNew->isChecked()) {
        m_reloading = true;
        RBtnNew->setChecked(true);
        m_reloading = false;
        RBtnClick();
    }
    // Needs a loaded patient (a stay number in the header) and an open list.
    if (EdtZyh->text().trimmed().isEmpty() || !m_items->isOpen())
        return;
    SetEditState(QStringLiteral("Add"));
    // These two fields are opened for typing in a new row. For bed items, rowMoved then locks the
    // code again until a surcharge or material is picked.
    m_items->setFieldReadOnly(QStringLiteral("GJBM00"), false);
    m_items->setFieldReadOnly(QStringLiteral("CS0000"), false);
    DBGridEhSfxm->setFocus();
    const int row = m_items->appendRow();
    // The new row is in source order, so its view row is looked up before moving the cursor to its
    // first column.
    DBGridEhSfxm->setCurrentIndex(DBGridEhSfxm->model()->index(DBGridEhSfxm->viewRowOfSource(row), 0));
    if (m_kind.bedColumn)
        rowMoved(row);
    updateFooters();
}

void TfrmBQ_Jzxmwh::TBtnEditClick()
{
    if (!m_items->isOpen() || CurrentView() != ChargeItemView::New || EdtZyh->text().trimmed().isEmpty())
        return;
    SetEditState(QStringLiteral("Edit"));
    DBGridEhSfxm->setFocus();
    if (!DBGridEhSfxm->currentIndex().isValid() && m_items->rowCount() > 0)
        DBGridEhSfxm->setCurrentIndex(DBGridEhSfxm->model()->index(0, 0));
}

void TfrmBQ_Jzxmwh::TBtnSaveClick()
{
    if (EdtZyh->text().trimmed().isEmpty() || !m_items->isOpen())
        return;
    // The stay and kind are captured for the check, which runs once for each changed row.
    const double stay = m_stayId;
    const ChargeItemScreenKind &kind = m_kind;
    const bool saved = m_edit->Save([stay, &kind](EditRowSet &rows, int row) {
        // A row with no item picked is dropped instead of being saved.
        if (rows.text(row, QStringLiteral("XMMC00")).isEmpty())
            return RowCheck::drop();
        if (rows.value(row, QStringLiteral("SFJE00")).toDouble() <= 0)
            return RowCheck::fail(kind.amountText, QStringLiteral("SFJE00"));
        // A count typed in letters is no number at all, not a count of 0.
        const QString count = rows.text(row, QStringLiteral("CS0000"));
        if (!count.isEmpty() && !ExactFraction::parseDecimal(count))
            return RowCheck::fail(QStringLiteral("“%1”不是有效的数字！").arg(count), QStringLiteral("CS0000"));
        if (rows.value(row, QStringLiteral("CS0000")).toDouble() <= 0)
            return RowCheck::fail(QStringLiteral("收费次数不允许为小或等于0！"), QStringLiteral("CS0000"));
        // The start day must be a date: the database of this program keeps
        // dates as texts and would take any text.
        if (!isValidYmd(rows.text(row, QStringLiteral("QSRQ00"))))
            return RowCheck::fail(QStringLiteral("开始日期不正确！"), QStringLiteral("QSRQ00"));
        // A new row gets the current stay and, without a term, the kind's default term.
        if (rows.value(row, QStringLiteral("ZYID00")).isNull())
            rows.setValue(row, QStringLiteral("ZYID00"), stay);
        if (rows.text(row, QStringLiteral("CLBZ00")).isEmpty())
            rows.setValue(row, QStringLiteral("CLBZ00"), kind.defaultTerm);
        return RowCheck::pass();
    });
    if (!saved)
        return;
    // After a save the list is read again, so the new rows show their IDs and any computed
    // amounts, and the focus returns to the patients.
    RBtnClick();
    DBGridEhZybr->setFocus();
}

void TfrmBQ_Jzxmwh::TBtnCancelClick()
{
    // Both look-ups are hidden before the edits are dropped, so none stays over a row that has
    // gone.
    InpEdtSfxm->hide();
    InpEdtGJBM->hide();
    m_edit->Cancel();
    updateFooters();
    DBGridEhZybr->setFocus();
}

void TfrmBQ_Jzxmwh::TBtnDeleteClick()
{
    if (!m_items->isOpen() || CurrentView() != ChargeItemView::New || m_items->rowCount() == 0)
        return;
    // Outside editing, deleting is allowed only where Add is enabled.
    if (!m_edit->isEditing() && !TBtnAdd->isEnabled())
        return;
    // The delete statement applies to unposted and unstopped items only. The kind's failure text
    // is shown when a delete fails.
    m_edit->Delete(QStringLiteral("您确定要删除常规收费项目？"), QStringLiteral("删除确认"),
                   QStringLiteral("DELETE FROM BQ_JZXM00 WHERE ID0000 = :ID0000 AND GZRQ00 IS NULL AND TZRQ00 IS NULL"),
                   m_kind.deleteFailure);
    updateFooters();
}

void TfrmBQ_Jzxmwh::TBtnStopClick()
{
    if (CurrentView() != ChargeItemView::Execute || !m_items->isOpen() || m_items->rowCount() == 0)
        return;
    // Only the selected rows are stopped, not the current one, mapped to source rows and sorted.
    QList<int> marked;
    if (QItemSelectionModel *sel = DBGridEhSfxm->selectionModel())
        for (const QModelIndex &i : sel->selectedRows())
            marked << DBGridEhSfxm->sourceRow(i.row());
    std::sort(marked.begin(), marked.end());
    if (marked.isEmpty()) {
        ShowInfo(QStringLiteral("没有要操作的记账项目！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("您确定要停止收费项目吗?"), m_kind.caption))
        return;
    QList<ChargeItemToStop> items;
    // Each item is passed by ID with its name for the extra question. The kind's stop days set how
    // far posting must have reached before no question is asked.
    for (int row : marked)
        items.append({m_items->value(row, QStringLiteral("ID0000")).toLongLong(),
                      m_items->text(row, QStringLiteral("XMMC00"))});
    // Begun but not posted up to today (a bed item: up to yesterday): asked
    // once more.
    if (StopChargeItems(items, m_kind.stopDays, QStringLiteral("长期记账项目\"%1\"还未过账,您确定要停止该项目吗?"),
                        m_kind.caption))
        RBtnClick();
}

void TfrmBQ_Jzxmwh::TBtnRefreshClick()
{
    // Drops any grid filter before reloading the whole screen.
    m_itemFilter->ClearFilter();
    FormShow();
}

// ---- The pickers --------------------------------------------------------------------------------

void TfrmBQ_Jzxmwh::applyPickerFilter(const ItemPickerFilter *extra)
{
    // Rebuilds the picker filter from the start every time. The view is the one currently chosen,
    // rows are limited to the patient's insurance kind ('0' without one), and the ward's list is
    // limited to the ward's department.
    TQueryOption &o = InpEdtSfxm->QueryOption();
    o.TableName = m_pickerView;
    // This database keeps one self-pay share per insurance kind, not per
    // insured-patient class, so the kind alone chooses the rows.
    o.FilterStr = QStringLiteral("YBZXLB = :PYBZXLB");
    o.FilterParams.clear();
    o.FilterParams.insert(QStringLiteral("PYBZXLB"),
                          m_header.insuranceKind.isEmpty() ? QStringLiteral("0") : m_header.insuranceKind);
    if (m_pickerView == QLatin1String("VW_BQ_KSCYYBSFXM")) {
        o.FilterStr += QStringLiteral(" AND KSBH00 = :PKSBH00");
        o.FilterParams.insert(QStringLiteral("PKSBH00"), CurrentWardId);
    }
    // The extra condition from BuildItemPickerFilter is ANDed in with its bind values. An empty
    // condition adds nothing.
    if (extra && !extra->condition.isEmpty()) {
        o.FilterStr += QStringLiteral(" AND ") + extra->condition;
        for (auto it = extra->binds.cbegin(); it != extra->binds.cend(); ++it)
            o.FilterParams.insert(it.key(), it.value());
    }
}

void TfrmBQ_Jzxmwh::placeOverCell(QWidget *editor, int column)
{
    const QModelIndex idx = DBGridEhSfxm->model()->index(DBGridEhSfxm->currentIndex().row(), column);
    const QRect r = DBGridEhSfxm->visualRect(idx);
    // The editor covers the current row's cell in the given column and is three pixels wider than
    // the cell.
    editor->setGeometry(r.left(), r.top(), r.width() + 3, r.height());
}

void TfrmBQ_Jzxmwh::ShowItemPicker(const QString &firstText)
{
    const int row = currentItemRow();
    if (row < 0)
        return;
    // The row is kept because the grid's current row may change before the look-up exits.
    m_pickerRow = row;
    m_items->setValue(row, QStringLiteral("XMMC00"), QStringLiteral(" "));
    const QChar linking = ParamBQ_CGJZSFXZJSXM;
    const QString pickSurcharges = ParamBQ_CGXMWH_LRCLXSFJ;
    // Main items are gathered from the list only when the pick setting is Y or Z.
    const bool gather = pickSurcharges == QLatin1String("Y") || pickSurcharges == QLatin1String("Z");
    // Starts with id 0, so the IN list below is never empty. If only this 0 stays, no row holds an
    // item yet.
    QList<qint64> listed{0};
    QString lastCode, lastMaterials;
    if (gather) {
        for (int r = 0; r < m_items->rowCount(); ++r) {
            // The row being added holds no item yet: it must not count as
            // one, or the stay's chosen main items would never be offered.
            const qint64 item = m_items->value(r, QStringLiteral("SFXMID")).toLongLong();
            if (item > 0)
                listed << item;
            // In material mode the last main item in the list that has a code becomes the item
            // that materials and surcharges must fit.
            if (MaterialPickMode && m_items->text(r, QStringLiteral("JSXM00")) == QLatin1String("0")
                && !m_items->text(r, QStringLiteral("GJBM00")).isEmpty()) {
                lastCode = m_items->text(r, QStringLiteral("GJBM00"));
                lastMaterials = m_items->text(r, QStringLiteral("LSCL00"));
            }
        }
    }
    QStringList codes, materials;
    ItemPickerFilter filter;
    const bool linked = linking == QLatin1Char('Y') || linking == QLatin1Char('Z') || linking == QLatin1Char('M');
    if (linked && gather) {
        try {
            db::Connection &c = frmDB()->DBHis();
            QStringList holders;
            QVariantMap binds;
            for (int i = 0; i < listed.size(); ++i) {
                holders << QStringLiteral(":ID%1").arg(i);
                binds.insert(QStringLiteral("ID%1").arg(i), listed.at(i));
            }
            QString sql = QStringLiteral("SELECT GJBM00, LSCL00 FROM VW_BM_YYSFXM WHERE GJBM00 IS NOT NULL "
                                         "AND JSXM00 = '0' AND SFXMID IN (%1)")
                              .arg(holders.join(QLatin1Char(',')));
            // With linking Z, or when no row holds an item, the stay's saved main items from
            // BQ_YXJSXM are also read.
            if (linking == QLatin1Char('Z') || listed.size() == 1) {
                sql += QStringLiteral(" UNION SELECT s.GJBM00, s.LSCL00 FROM BQ_YXJSXM y JOIN VW_BM_YYSFXM s "
                                      "ON s.SFXMID = y.SFXMID WHERE y.ZYID00 = :ZYID00 AND s.GJBM00 IS NOT NULL");
                binds.insert(QStringLiteral("ZYID00"), m_stayId);
            }
            db::Query q(c, sql);
            for (auto it = binds.cbegin(); it != binds.cend(); ++it)
                q.bind(it.key(), it.value());
            q.exec();
            while (q.next()) {
                const QString code = q.value(0).toString().trimmed();
                const QString m = q.value(1).toString().trimmed();
                // A material class of '0' counts as none.
                if (!m.isEmpty() && m != QLatin1String("0"))
                    materials << m;
                if (!code.isEmpty())
                    codes << code;
            }
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(m_kind.caption, e.text());
        }
        // The classes are deduplicated over their joined comma-separated text, and empty parts are
        // dropped.
        materials = RemoveDuplicateItems(materials.join(QLatin1Char(','))).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    // The main codes are kept for ItemPickerExit, which looks among them for a surcharge's code.
    m_pickerCodes = codes;
    if (linked)
        filter = BuildItemPickerFilter(linking, pickSurcharges, codes, materials, lastCode, lastMaterials);
    applyPickerFilter(&filter);
    openPicker(InpEdtSfxm, QStringLiteral("XMMC00"), firstText);
}

namespace {

// Sees a key pressed in a picker before anything else does (the form's own
// key handling moves the focus on Enter before the picker gets the key) and
// forgets it once the key is handled.
class PickerKeyWatch : public QObject {
public:
    // Installing the filter on the application instance lets it see every key before any widget
    // does.
    PickerKeyWatch(QObject *parent, std::function<void(QObject *, int)> seen) : QObject(parent), m_seen(std::move(seen))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PickerKeyWatch() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            m_seen(watched, static_cast<QKeyEvent *>(event)->key());
        // The key is only recorded and never swallowed.
        return false;
    }

private:
    std::function<void(QObject *, int)> m_seen;
};

} // namespace

void TfrmBQ_Jzxmwh::openPicker(TInputEditBDE *picker, const QString &field, const QString &firstText)
{
    // The look-up opens over the named field's cell with empty results and the typed first
    // character.
    placeOverCell(picker, m_items->columnOfField(field));
    picker->ResultValues.clear();
    picker->setText(firstText);
    m_pickerKey = 0;
    // Installed last, so it runs before the form's key handling.
    delete m_pickerKeyWatch;
    m_pickerKeyWatch = new PickerKeyWatch(this, [this, picker](QObject *watched, int key) {
        if (watched != picker)
            return;
        m_pickerKey = key;
        // The key counts only for the current pass of the event loop. It is cleared on the next
        // pass, so a key from long before cannot look like the exit key.
        QTimer::singleShot(0, this, [this] { m_pickerKey = 0; });
    });
    picker->show();
    picker->setFocus();
}

bool TfrmBQ_Jzxmwh::pickerLeftByOtherKey() const
{
    // True when the look-up was left by a key other than Return or Enter, for example Escape or
    // Tab. False when no key was recorded.
    return m_pickerKey != 0 && m_pickerKey != Qt::Key_Return && m_pickerKey != Qt::Key_Enter;
}

void TfrmBQ_Jzxmwh::closePicker(TInputEditBDE *picker, int row)
{
    // The exit key is read before the watcher is removed, because removing it clears the key.
    const bool otherKey = pickerLeftByOtherKey();
    delete m_pickerKeyWatch;
    m_pickerKeyWatch = nullptr;
    m_pickerKey = 0;
    picker->clear();
    picker->ResultValues.clear();
    picker->hide();
    DBGridEhSfxm->setFocus();
    // Leaving by another key returns to the cell that was picked. A choice by Enter moves on: the
    // item look-up goes to the kind's field after a pick, and the code look-up goes to the count.
    const QString next = otherKey ? (picker == InpEdtSfxm ? QStringLiteral("XMMC00") : QStringLiteral("GJBM00"))
                                  : (picker == InpEdtSfxm ? m_kind.afterPick : QStringLiteral("CS0000"));
    const int col = m_items->columnOfField(next);
    if (row >= 0 && row < m_items->rowCount() && col >= 0)
        DBGridEhSfxm->setCurrentIndex(DBGridEhSfxm->model()->index(DBGridEhSfxm->viewRowOfSource(row), col));
}

void TfrmBQ_Jzxmwh::ItemPickerExit(bool chosen)
{
    const int row = m_pickerRow;
    // Left by another key than Enter: the choice is dropped.
    if (pickerLeftByOtherKey())
        chosen = false;
    const QStringList v = InpEdtSfxm->ResultValues;
    // Results are written only when at least twelve values came back with a non-empty name, and
    // the row still exists.
    if (chosen && row >= 0 && row < m_items->rowCount() && v.size() >= 12 && !v.at(0).trimmed().isEmpty()) {
        const QString jsxm = v.at(10).trimmed();
        m_items->setValue(row, QStringLiteral("XMMC00"), v.at(0).trimmed());
        m_items->setValue(row, QStringLiteral("SFXMID"), v.at(8).toLongLong());
        m_items->setValue(row, QStringLiteral("SFJE00"), v.at(1).toDouble());
        m_items->setValue(row, QStringLiteral("DW0000"), v.at(9).trimmed());
        m_items->setValue(row, QStringLiteral("GJBM00"), v.at(6).trimmed());
        m_items->setValue(row, QStringLiteral("JSXM00"), jsxm);
        // Linking screens keep the item's material classes. The others take its remark, and an
        // empty remark becomes null.
        if (m_kind.linking)
            m_items->setValue(row, QStringLiteral("LSCL00"), v.at(11).trimmed());
        else
            m_items->setValue(row, QStringLiteral("BZ0000"), v.at(7).trimmed().isEmpty() ? QVariant() : QVariant(v.at(7).trimmed()));
        // A main item (kind '0') keeps its code fixed. A surcharge or material may have its code
        // changed.
        m_items->setFieldReadOnly(QStringLiteral("GJBM00"), jsxm == QLatin1String("0"));
        // A surcharge or material gets the first of its codes, in code order, that is one of the
        // main items' codes. If none matches, the code is cleared. When no main codes were
        // gathered, the picked code stays.
        if (!m_pickerCodes.isEmpty() && (jsxm == QLatin1String("1") || jsxm == QLatin1String("2"))) {
            // The code it is charged under: the first of the main items'
            // codes that the item may be charged under.
            QString code;
            try {
                db::Query q(frmDB()->DBHis(),
                            QStringLiteral("SELECT GJBM00 FROM VW_BM_JSGJBM WHERE SFXMID = :id ORDER BY GJBM00"));
                q.bind(QStringLiteral("id"), v.at(8).toLongLong()).exec();
                while (code.isEmpty() && q.next())
                    if (m_pickerCodes.contains(q.value(0).toString().trimmed()))
                        code = q.value(0).toString().trimmed();
            } catch (const db::DbError &e) {
                DBErrorResult = HandleDBError(m_kind.caption, e.text());
            }
            m_items->setValue(row, QStringLiteral("GJBM00"), code);
        }
        // On a linking screen with linking on, picking a main item or a surcharge makes it the
        // item whose linked items are loaded next.
        if (m_kind.linking && ParamBQ_CGJZSFXZJSXM != QLatin1Char('N')
            && (jsxm == QLatin1String("0") || jsxm == QLatin1String("1"))) {
            m_linkPane = QLatin1Char('0');
            m_linkCode = v.at(6).trimmed();
            m_linkMaterials = v.at(11).trimmed();
            LoadLinkedItems();
        }
    }
    closePicker(InpEdtSfxm, row);
}

void TfrmBQ_Jzxmwh::ShowCodePicker(const QString &firstText)
{
    const int row = currentItemRow();
    if (row < 0)
        return;
    m_pickerRow = row;
    // The code cell holds a space while the look-up is open.
    m_items->setValue(row, QStringLiteral("GJBM00"), QStringLiteral(" "));
    TQueryOption &g = InpEdtGJBM->QueryOption();
    // Only the codes of the row's item are offered.
    g.FilterStr = QStringLiteral("SFXMID = :PSFXMID");
    g.FilterParams = {{QStringLiteral("PSFXMID"), m_items->value(row, QStringLiteral("SFXMID"))}};
    openPicker(InpEdtGJBM, QStringLiteral("GJBM00"), firstText);
}

void TfrmBQ_Jzxmwh::CodePickerExit(bool chosen)
{
    const int row = m_pickerRow;
    if (chosen && row >= 0 && row < m_items->rowCount())
        m_items->setValue(row, QStringLiteral("GJBM00"), InpEdtGJBM->ResultValues.value(0).trimmed());
    closePicker(InpEdtGJBM, row);
}

void TfrmBQ_Jzxmwh::SwitchPickerList()
{
    // Switches the item picker between the hospital's standard list and the ward's common list,
    // and updates the tip. It also drops any link condition.
    if (m_pickerView == QLatin1String("VW_BQ_YBSFXM")) {
        m_pickerView = QStringLiteral("VW_BQ_KSCYYBSFXM");
        LblTip->setText(QStringLiteral("提示:病区常用项目"));
    } else {
        m_pickerView = QStringLiteral("VW_BQ_YBSFXM");
        LblTip->setText(QStringLiteral("提示:医院标准项目"));
    }
    applyPickerFilter(nullptr);
}

void TfrmBQ_Jzxmwh::ToggleMaterialPickMode()
{
    // Material mode affects ShowItemPicker, which then narrows the list to what fits the last main
    // item.
    MaterialPickMode = !MaterialPickMode;
    Label8->setText(QStringLiteral("Ctrl+X切换收费项目"));
    LblTip->setText(MaterialPickMode ? QStringLiteral("提示：医院材料项目") : QStringLiteral("提示：医院标准项目"));
}

// ---- Keys -------------------------------------------------------------------------------------------

void TfrmBQ_Jzxmwh::keyReleaseEvent(QKeyEvent *event)
{
    // The two shortcuts work only on linking screens. Each one also needs the screen's right, and
    // a shortcut is taken even when the right is missing.
    if (!m_kind.linking) {
        TfrmOperateModel::keyReleaseEvent(event);
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_Z) {
        if (CommandAllowed(m_kind.action))
            SwitchPickerList();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_X) {
        if (CommandAllowed(m_kind.action))
            ToggleMaterialPickMode();
        return;
    }
    TfrmOperateModel::keyReleaseEvent(event);
}

bool TfrmBQ_Jzxmwh::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // While editing, the item grid's keys may open a look-up or move to the next cell before
        // the grid sees them.
        if (watched == DBGridEhSfxm && m_edit->isEditing() && gridKey(k))
            return true;
    }
    // With a single patient no row change can happen, so focusing the list loads him.
    if (watched == DBGridEhZybr && event->type() == QEvent::FocusIn && m_patients->count() == 1)
        LoadPatientHeader();
    return TfrmOperateModel::eventFilter(watched, event);
}

bool TfrmBQ_Jzxmwh::gridKey(QKeyEvent *k)
{
    // An open cell editor takes its own keys.
    if (DBGridEhSfxm->indexWidget(DBGridEhSfxm->currentIndex()))
        return false;
    const int key = k->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        moveToNextCell();
        return true;
    }
    // Only a key that can start a look-up is handled further. A space opens the look-up with no
    // text, and a letter opens it with that letter in lower case.
    const std::optional<QChar> typed = LookupStartChar(k);
    if (!typed)
        return false;
    const QString field = m_items->fieldOfColumn(DBGridEhSfxm->currentIndex().column());
    const QString ch = *typed == QLatin1Char(' ') ? QString() : QString(*typed).toLower();
    if (field == QLatin1String("XMMC00")) {
        ShowItemPicker(ch);
        return true;
    }
    // The code look-up opens only for a picked item whose kind is above 0, that is a surcharge or
    // material. It starts with a letter but never with a digit. The key is taken either way.
    if (field == QLatin1String("GJBM00")) {
        const int row = currentItemRow();
        if (m_items->value(row, QStringLiteral("SFXMID")).toLongLong() > 0
            && m_items->value(row, QStringLiteral("JSXM00")).toInt() > 0)
            ShowCodePicker(typed->isLetter() ? ch : QString());
        return true;
    }
    // The term and bed cells open their pick-list editor.
    if (field == QLatin1String("CLBZ00") || field == QLatin1String("CH0000")) {
        DBGridEhSfxm->edit(DBGridEhSfxm->currentIndex());
        return true;
    }
    return false;
}

void TfrmBQ_Jzxmwh::moveToNextCell()
{
    QModelIndex cur = DBGridEhSfxm->currentIndex();
    if (!cur.isValid())
        return;
    QAbstractItemModel *m = DBGridEhSfxm->model();
    for (int col = cur.column() + 1; col < m->columnCount(); ++col) {
        // The next cell is the next writable column, or the item name, because the picker opens
        // from there even though the name is read-only.
        if (!m_items->isFieldReadOnly(m_items->fieldOfColumn(col)) || m_items->fieldOfColumn(col) == QLatin1String("XMMC00")) {
            DBGridEhSfxm->setCurrentIndex(m->index(cur.row(), col));
            return;
        }
    }
    // From the last cell of the last row a new row is appended, so Enter keeps adding items.
    if (cur.row() + 1 >= m->rowCount()) {
        m_items->appendRow();
        updateFooters();
    }
    DBGridEhSfxm->setCurrentIndex(m->index(cur.row() + 1, 0));
}

// ---- The bed items' own ---------------------------------------------------------------------------

void TfrmBQ_Jzxmwh::fillBedList()
{
    // The beds the patient holds, read again with every view.
    m_beds.clear();
    try {
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT CH0000 FROM BM_CWK000 WHERE ZYID00 = :z ORDER BY CH0000"));
        q.bind(QStringLiteral("z"), m_stayId).exec();
        while (q.next())
            m_beds << q.value(0).toString().trimmed();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_kind.caption, e.text());
    }
    // The bed pick list shows the bed numbers as their own texts.
    m_items->setPickList(QStringLiteral("CH0000"), m_beds, m_beds);
}

void TfrmBQ_Jzxmwh::rowMoved(int row)
{
    // A row with no kind or a main item has its code locked. A surcharge or material may be
    // edited.
    if (row >= 0 && row < m_items->rowCount())
        m_items->setFieldReadOnly(QStringLiteral("GJBM00"), m_items->text(row, QStringLiteral("JSXM00")).isEmpty()
                                                               || m_items->text(row, QStringLiteral("JSXM00")) == QLatin1String("0"));
}

} // namespace ward
