// The linking panes of the charge item screen: on the left the main items
// the stay already has, on the right the surcharges and materials that fit
// the main item last clicked (in either the left pane or the item grid); a
// double click on the right adds that item to the new list.
#include "charging/UnitBQ_Jzxmwh.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/GridSort.h"
#include "components/TDbGridEhFilter.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Wraps addRadioButton so the pane buttons can be given their captions as UTF-8 literals.
QRadioButton *paneButton(QWidget *parent, QHBoxLayout *row, const char *name, const char *text)
{
    return addRadioButton(parent, row, name, QString::fromUtf8(text));
}

// Returns the code paired with the first checked button, in the order listed. When none is checked
// it returns "%", so a LIKE bound to it matches every value. For example, with RBtnYP checked the
// left pane binds "02`; with RBtnQB checked, which is in no list, it binds "%" and shows all main
// items.
QString selectedCode(std::initializer_list<std::pair<QRadioButton *, const char *>> buttons)
{
    for (const auto &b : buttons)
        if (b.first->isChecked())
            return QString::fromLatin1(b.second);
    return QStringLiteral("%");
}

} // namespace

// Builds Panel4 with the main-item pane on the left and the surcharge/material pane on the right,
// each with its own model, BoundSelect and grid filter. The models and selects must exist before
// LoadChargedItems or LoadLinkedItems runs, since both use them unguarded.
void TfrmBQ_Jzxmwh::buildLinkPanes(QWidget *parent)
{
    db::Connection &conn = frmDB()->DBHis();
    Panel4 = new QWidget(parent);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *row = new QHBoxLayout(Panel4);

    PanelLeft = new QWidget(Panel4);
    auto *left = new QVBoxLayout(PanelLeft);
    auto *leftButtons = new QHBoxLayout();
    leftButtons->addWidget(new QLabel(QStringLiteral("主项:"), PanelLeft));
    RBtnQB = paneButton(PanelLeft, leftButtons, "RBtnQB", "全部");
    RBtnYC = paneButton(PanelLeft, leftButtons, "RBtnYC", "一次");
    RBtnYP = paneButton(PanelLeft, leftButtons, "RBtnYP", "药品");
    RBtnFY = paneButton(PanelLeft, leftButtons, "RBtnFY", "非药");
    RBtnYS = paneButton(PanelLeft, leftButtons, "RBtnYS", "已收");
    // The default buttons are checked before the toggled handlers below are connected, so building
    // the panes never starts a query.
    RBtnQB->setChecked(true);
    left->addLayout(leftButtons);
    DBGridEhYsfXkd = new TWardGrid(PanelLeft);
    DBGridEhYsfXkd->setObjectName(QStringLiteral("DBGridEhYsfXkd"));
    left->addWidget(DBGridEhYsfXkd);
    row->addWidget(PanelLeft, 1);

    PanelRight = new QWidget(Panel4);
    auto *right = new QVBoxLayout(PanelRight);
    auto *rightButtons = new QHBoxLayout();
    rightButtons->addWidget(new QLabel(QStringLiteral("附加:"), PanelRight));
    RBtnClJs = paneButton(PanelRight, rightButtons, "RBtnClJs", "全部");
    RBtnCl = paneButton(PanelRight, rightButtons, "RBtnCl", "材料");
    RBtnJs = paneButton(PanelRight, rightButtons, "RBtnJs", "加收");
    RBtnClJs->setChecked(true);
    BitBtn3 = new QToolButton(PanelRight);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setText(QStringLiteral("过滤"));
    BitBtn2 = new QToolButton(PanelRight);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setText(QStringLiteral("刷新"));
    rightButtons->addWidget(BitBtn3);
    rightButtons->addWidget(BitBtn2);
    right->addLayout(rightButtons);
    DBGridEhCLJS = new TWardGrid(PanelRight);
    DBGridEhCLJS->setObjectName(QStringLiteral("DBGridEhCLJS"));
    right->addWidget(DBGridEhCLJS);
    row->addWidget(PanelRight, 1);
    // Panel4 becomes a splitter pane only when the parent is a QSplitter; any other parent just
    // owns it.
    if (auto *split = qobject_cast<QSplitter *>(parent))
        split->addWidget(Panel4);

    m_leftModel = std::make_unique<TQueryTableModel>();
    m_rightModel = std::make_unique<TQueryTableModel>();
    // Each select's callback loads the query into its pane's model and returns the number of rows
    // loaded.
    m_leftSelect = std::make_unique<BoundSelect>(conn, [this](db::Query &q) {
        m_leftModel->load(q);
        return m_leftModel->rowCount();
    });
    m_rightSelect = std::make_unique<BoundSelect>(conn, [this](db::Query &q) {
        m_rightModel->load(q);
        return m_rightModel->rowCount();
    });
    for (const auto &t : {std::pair{"XMZT00", "状态"}, std::pair{"XMMC00", "项目名称"}, std::pair{"XMDJ00", "单价"},
                          std::pair{"PYSM00", "拼音"}, std::pair{"WBSM00", "五笔"}, std::pair{"GJBM00", "国家编码"}})
        m_leftModel->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    for (const auto &t : {std::pair{"JSXMMC", "类别"}, std::pair{"XMMC00", "项目名称"}, std::pair{"SFJE00", "单价"},
                          std::pair{"PYSM00", "拼音"}, std::pair{"WBSM00", "五笔"}, std::pair{"DW0000", "单位"},
                          std::pair{"GG0000", "规格"}, std::pair{"GJBM00", "国家编码"}})
        m_rightModel->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    DBGridEhYsfXkd->setSourceModel(m_leftModel.get());
    DBGridEhCLJS->setSourceModel(m_rightModel.get());

    // The filters are children of the form, so the raw pointers captured by the lambdas below live
    // as long as the form does.
    auto *leftFilter = new TDbGridEhFilter(this);
    leftFilter->setDbGridEh(DBGridEhYsfXkd);
    auto *rightFilter = new TDbGridEhFilter(this);
    rightFilter->setDbGridEh(DBGridEhCLJS);
    // toggled fires for the button turned off as well as for the one turned on. Only the one
    // turned on clears the left filter and reloads the main items.
    for (QRadioButton *b : {RBtnQB, RBtnYC, RBtnYP, RBtnFY, RBtnYS})
        connect(b, &QRadioButton::toggled, this, [this, leftFilter](bool on) {
            if (on) {
                leftFilter->ClearFilter();
                LoadChargedItems();
            }
        });
    for (QRadioButton *b : {RBtnClJs, RBtnCl, RBtnJs})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                LoadLinkedItems();
        });
    // Clicked view rows are mapped to source rows, because the grid's filter and sorting can
    // reorder what is shown.
    connect(DBGridEhYsfXkd, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { LeftPaneClicked(DBGridEhYsfXkd->sourceRow(i.row())); });
    connect(DBGridEhYsfXkd, &QAbstractItemView::doubleClicked, this, [leftFilter] { leftFilter->Filter(); });
    // A click on the right pane only records it as the pane clicked last. That choice steers the
    // 过滤 and 刷新 buttons.
    connect(DBGridEhCLJS, &QAbstractItemView::clicked, this, [this] {
        m_linkPane = QLatin1Char('2');
        m_lastPaneClicked = 2;
    });
    connect(DBGridEhCLJS, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) {
                // Adding an item is the screen's command.
                if (CommandAllowed(QStringLiteral("BQ_J_JZXMWH")))
                    RightPaneDoubleClicked(DBGridEhCLJS->sourceRow(i.row()));
            });
    // 过滤 filters the pane clicked last. Until either pane has been clicked, m_lastPaneClicked is
    // -1 and the button does nothing.
    connect(BitBtn3, &QToolButton::clicked, this, [this, leftFilter, rightFilter] {
        if (m_lastPaneClicked == 1)
            leftFilter->Filter();
        else if (m_lastPaneClicked == 2)
            rightFilter->Filter();
    });
    // 刷新 always clears the right pane's filter, and clears the left one only when the left pane
    // was clicked last. It does not query again.
    connect(BitBtn2, &QToolButton::clicked, this, [this, leftFilter, rightFilter] {
        rightFilter->ClearFilter();
        if (m_lastPaneClicked == 1)
            leftFilter->ClearFilter();
    });
}

// Parameter 'N', or LRCLXSFJ set to "Z", hides both panes. Otherwise Panel4 shows only on the
// new-items view. 'Y' hides the left pane, so only item-grid clicks feed the right pane. 'M' hides
// the 已收 button, matching the XH0000 '04' rows that LoadChargedItems leaves out under 'M'.
void TfrmBQ_Jzxmwh::ApplyLinkingPaneVisibility()
{
    const QChar linking = ParamBQ_CGJZSFXZJSXM;
    const bool hidden = linking == QLatin1Char('N') || ParamBQ_CGXMWH_LRCLXSFJ == QLatin1String("Z");
    Panel4->setVisible(!hidden && CurrentView() == ChargeItemView::New);
    PanelLeft->setVisible(linking != QLatin1Char('Y'));
    RBtnYS->setVisible(linking != QLatin1Char('M'));
}

void TfrmBQ_Jzxmwh::LoadChargedItems()
{
    m_leftModel->clear();
    // The model is cleared first, so a form with no stay, or with the panes hidden, leaves the
    // left pane empty. isVisibleTo is measured against the form itself, so the check holds even
    // before the form is shown.
    if (m_stayId <= 0 || !Panel4->isVisibleTo(this))
        return;
    QString sql = QStringLiteral("SELECT DISTINCT XMZT00, XH0000, ZYID00, SFXMID, XMMC00, XMDJ00, BH0000, GJBM00, "
                                 "JSXM00, LSCL00, PYSM00, WBSM00 FROM VW_BQ_SFXMYJYZ WHERE ZYID00 = :ZYID00 "
                                 "AND XH0000 LIKE :XH0000");
    if (ParamBQ_CGJZSFXZJSXM == QLatin1Char('M'))
        sql += QStringLiteral(" AND XH0000 <> '04'");
    sql += QStringLiteral(" ORDER BY XH0000, GJBM00");
    m_leftSelect->setQuery(sql, {{QStringLiteral("ZYID00"), m_stayId},
                                 {QStringLiteral("XH0000"), selectedCode({{RBtnYC, "01"},
                                                                          {RBtnYP, "02"},
                                                                          {RBtnFY, "03"},
                                                                          {RBtnYS, "04"}})}});
    // A database error is reported, with its result kept in DBErrorResult, and the method still
    // goes on to hide the columns.
    try {
        m_leftSelect->open();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
    // The key columns are hidden again after each load, by their field index in the model just
    // loaded.
    for (const char *hidden : {"XH0000", "ZYID00", "SFXMID", "BH0000", "JSXM00", "LSCL00"})
        DBGridEhYsfXkd->setColumnHidden(m_leftModel->fieldIndex(QString::fromLatin1(hidden)), true);
}

void TfrmBQ_Jzxmwh::LoadLinkedItems()
{
    m_rightModel->clear();
    // With neither a main-item code nor materials there is nothing to match, so the right pane
    // stays cleared.
    if (m_linkCode.isEmpty() && m_linkMaterials.isEmpty())
        return;
    // A surcharge fits when the main item's code begins with its code; a
    // material when the main item's classes hold its code's first six
    // characters.
    m_rightSelect->setQuery(
        QStringLiteral("SELECT SFXMID, XMMC00, SFJE00, DW0000, GG0000, :GJBM00 AS GJBMBZ, GJBM00, JSXM00, "
                       "CASE JSXM00 WHEN '1' THEN '加收' WHEN '2' THEN '材料' END AS JSXMMC, PYSM00, WBSM00 "
                       "FROM BM_YYSFXM WHERE TZRQ00 IS NULL AND BMGZID = 1 AND FLAG00 = '1' "
                       "AND ((JSXM00 = '1' AND :GJBM00 LIKE GJBM00 || '%') "
                       "OR (JSXM00 = '2' AND :LSCL00 LIKE '%' || SUBSTR(GJBM00, 1, 6) || '%')) "
                       "AND JSXM00 LIKE :JSXM00 ORDER BY JSXM00, GJBM00"),
        {{QStringLiteral("GJBM00"), m_linkCode},
         {QStringLiteral("LSCL00"), m_linkMaterials},
         {QStringLiteral("JSXM00"), selectedCode({{RBtnCl, "2"}, {RBtnJs, "1"}})}});
    try {
        m_rightSelect->open();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
    for (const char *hidden : {"SFXMID", "GJBMBZ", "JSXM00"})
        DBGridEhCLJS->setColumnHidden(m_rightModel->fieldIndex(QString::fromLatin1(hidden)), true);
}

void TfrmBQ_Jzxmwh::LeftPaneClicked(int row)
{
    // The left pane counts as clicked last even when the row is then rejected. Only rows on the
    // new-items view with a non-empty JSXM00 become the main item.
    m_lastPaneClicked = 1;
    if (row < 0 || CurrentView() != ChargeItemView::New
        || m_leftModel->value(row, QStringLiteral("JSXM00")).toString().trimmed().isEmpty())
        return;
    m_linkPane = QLatin1Char('1');
    m_linkCode = m_leftModel->value(row, QStringLiteral("GJBM00")).toString().trimmed();
    m_linkMaterials = m_leftModel->value(row, QStringLiteral("LSCL00")).toString().trimmed();
    LoadLinkedItems();
}

void TfrmBQ_Jzxmwh::ItemGridClicked(int row)
{
    // Rows are skipped off the new-items view, under parameter 'N', or when LRCLXSFJ is "M".
    // m_lastPaneClicked is left as it was, so the 过滤 button is not steered by grid clicks.
    if (row < 0 || CurrentView() != ChargeItemView::New || ParamBQ_CGJZSFXZJSXM == QLatin1Char('N')
        || ParamBQ_CGXMWH_LRCLXSFJ == QLatin1String("M"))
        return;
    const QString kind = m_items->text(row, QStringLiteral("JSXM00"));
    // While adding or editing, only rows whose JSXM00 is "0" or "1" become the main item. While
    // browsing, any row does.
    if (EditState() == QLatin1String("ADD") || EditState() == QLatin1String("EDIT"))
        if (kind != QLatin1String("0") && kind != QLatin1String("1"))
            return;
    m_linkPane = QLatin1Char('0');
    m_linkCode = m_items->text(row, QStringLiteral("GJBM00"));
    m_linkMaterials = m_items->text(row, QStringLiteral("LSCL00"));
    LoadLinkedItems();
}

void TfrmBQ_Jzxmwh::RightPaneDoubleClicked(int row)
{
    // Right-pane rows without a national code are ignored.
    if (row < 0 || m_rightModel->value(row, QStringLiteral("GJBM00")).toString().trimmed().isEmpty())
        return;
    // The main item's code, not the picked row's own GJBM00, is stored on the new row. Both it and
    // the picked row's values are read before the add command runs.
    const QString code = m_linkCode;
    const auto v = [this, row](const char *f) { return m_rightModel->value(row, QString::fromLatin1(f)); };
    const QVariant itemId = v("SFXMID"), name = v("XMMC00"), price = v("SFJE00"), unit = v("DW0000"),
                   kind = v("JSXM00");
    TBtnAddClick();
    const int added = DBGridEhSfxm->currentSourceRow();
    // When the add was refused, nothing is editing or no row is current, so the picked values are
    // dropped.
    if (!m_edit->isEditing() || added < 0)
        return;
    m_items->setValue(added, QStringLiteral("XMMC00"), name.toString().trimmed());
    m_items->setValue(added, QStringLiteral("SFXMID"), itemId);
    m_items->setValue(added, QStringLiteral("SFJE00"), price);
    m_items->setValue(added, QStringLiteral("CS0000"), 1);
    m_items->setValue(added, QStringLiteral("DW0000"), unit.toString().trimmed());
    m_items->setValue(added, QStringLiteral("GJBM00"), code);
    m_items->setValue(added, QStringLiteral("JSXM00"), kind.toString().trimmed());
    // GJBM00 is made read-only for a surcharge ('1') and editable for any other kind. The setting
    // is per field, so it holds for every row until the next pick changes it.
    m_items->setFieldReadOnly(QStringLiteral("GJBM00"), kind.toString().trimmed() == QLatin1String("1"));
}

} // namespace ward
