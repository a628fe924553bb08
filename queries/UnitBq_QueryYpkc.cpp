/*
 * Lists each drug's stock per pharmacy in one grid, using one SQL statement whose WHERE clause
 * grows with the four combo boxes; the grid has filter, column chooser and print buttons. FormShow
 * fills the category and pharmacy lists, then the pharmacology and dosage-form lists for the
 * chosen category, and runs the first query. After that, a change in any box queries again, and a
 * category change first refills the two class lists. The m_filling flag stops the index-changed
 * signals raised during refills from each starting a query of its own.
 */
#include "queries/UnitBq_QueryYpkc.h"

#include "app/Startup.h"
#include "components/TDbGridEhFilter.h"
#include "components/TExpandComboBox.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "queries/QueryScreenKit.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Stock, reserved stock and lower limit in dispensing units to four
// decimals (times 1.0, so that SQLite divides stored whole numbers as
// decimals), the price per dispensing unit, the flags as 是/否, and the
// state by the count sequence: 使用 when it is positive, else 停用, whose
// rows are drawn in the highlight colour.
const QString kStock = QStringLiteral(
    "SELECT d.YPNM00, d.YPMC00, b.BMMC00 AS YFBMMC, d.YPGG00, "
    "ROUND(k.SJKCSL * 1.0 / d.Z2J000, 4) AS KCSL00, ROUND(k.YKKCSL * 1.0 / d.Z2J000, 4) AS YKKCSL, "
    "ROUND(k.KCXX00 * 1.0 / d.Z2J000, 4) AS KCXX00, "
    "CASE WHEN d.MZDJ00 = 0 THEN '否' ELSE '是' END AS SFMZYP, "
    "CASE WHEN d.DPDJ00 = 0 THEN '否' ELSE '是' END AS SFDPYP, "
    "CASE WHEN d.SJDJ00 = 0 THEN '否' ELSE '是' END AS SFSJYP, "
    "CASE WHEN k.GZDJ00 = 0 THEN '否' ELSE '是' END AS SFGZYP, "
    "ROUND(d.LSJ000 * 1.0 / d.K2J000 * d.Z2J000, 2) AS LSJ000, d.ZYFYDW, "
    "CASE WHEN CAST(k.PDXH00 AS INTEGER) > 0 THEN '使用' ELSE '停用' END AS SYBZ00, "
    "CASE WHEN CAST(k.PDXH00 AS INTEGER) > 0 THEN 0 ELSE %1 END AS COLOUR "
    "FROM BM_YD0000 d JOIN YF_YPKCXX k ON d.YPNM00 = k.YPNM00 JOIN BM_BMBM00 b ON k.YFBMBH = b.BMBH00 "
    "WHERE 1 = 1");

// Every code box is built the same way: its object name is the member's own name, and it is at
// least ten characters wide.
TExpandComboBox *codeCombo(QWidget *parent, const char *name)
{
    auto *c = new TExpandComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumContentsLength(10);
    return c;
}

} // namespace

TfrmBq_QueryYpkc::TfrmBq_QueryYpkc(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("药品库存量查询"));
    resize(980, 600);
    ECmb_YPLB = codeCombo(this, "ECmb_YPLB");
    ECmb_YPYL = codeCombo(this, "ECmb_YPYL");
    ECmb_YPJX = codeCombo(this, "ECmb_YPJX");
    ECmb_YF = codeCombo(this, "ECmb_YF");

    // Each entry is a field alias from kStock, a caption and a width, in display order; COLOUR is
    // not among them, and Query hands it to setColorColumn instead.
    m_rows = new WardQueryGrid(this, QStringLiteral("DBGridEh1"));
    m_rows->setColumns({{QStringLiteral("YFBMMC"), QStringLiteral("药房"), 70},
                        {QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 140},
                        {QStringLiteral("YPGG00"), QStringLiteral("药品规格"), 90},
                        {QStringLiteral("KCSL00"), QStringLiteral("实际库存"), 60},
                        {QStringLiteral("YKKCSL"), QStringLiteral("预扣库存"), 60},
                        {QStringLiteral("KCXX00"), QStringLiteral("库存下限"), 60},
                        {QStringLiteral("ZYFYDW"), QStringLiteral("单位"), 36},
                        {QStringLiteral("SYBZ00"), QStringLiteral("状态"), 36},
                        {QStringLiteral("SFDPYP"), QStringLiteral("毒"), 24},
                        {QStringLiteral("SFGZYP"), QStringLiteral("贵重"), 30},
                        {QStringLiteral("SFSJYP"), QStringLiteral("神经"), 30},
                        {QStringLiteral("SFMZYP"), QStringLiteral("麻"), 24},
                        {QStringLiteral("LSJ000"), QStringLiteral("零售价"), 60}});

    m_tools = new WardQueryToolBar(this, QStringLiteral("BQ_Q_YPKCCX"));
    // Filter and Refresh act only on the grid's filter, so Refresh drops the filter without
    // reading the database again.
    TBtnFilter = m_tools->addButton("TBtnFilter", QStringLiteral("过滤(&F)"), [this] { m_rows->filter()->Filter(); });
    TBtnRefresh =
        m_tools->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"), [this] { m_rows->filter()->ClearFilter(); });
    TBtnOption = m_tools->addButton("TBtnOption", QStringLiteral("选项(&O)"), [this] { m_rows->showColumnChooser(); });
    TBtnPrint = m_tools->addButton("TBtnPrint", QStringLiteral("打印(&P)"),
                                   [this] { m_rows->print(QStringLiteral("药品库存量查询")); });
    TBtnExit = m_tools->addExit();
    TBtnHelp = m_tools->addHelp(QStringLiteral("药品库存查询"));
    m_tools->addNavigator([this] { return m_rows->grid(); });
    m_tools->addStretch();

    auto *criteria = new QGridLayout;
    criteria->addWidget(new QLabel(QStringLiteral("类别"), this), 0, 0);
    criteria->addWidget(ECmb_YPLB, 0, 1);
    criteria->addWidget(new QLabel(QStringLiteral("药理"), this), 0, 2);
    criteria->addWidget(ECmb_YPYL, 0, 3);
    criteria->addWidget(new QLabel(QStringLiteral("剂型"), this), 0, 4);
    criteria->addWidget(ECmb_YPJX, 0, 5);
    criteria->addWidget(new QLabel(QStringLiteral("药房"), this), 0, 6);
    criteria->addWidget(ECmb_YF, 0, 7);
    // The empty stretching ninth column keeps the labels and boxes packed to the left.
    criteria->setColumnStretch(8, 1);
    auto *root = new QVBoxLayout(this);
    root->addWidget(m_tools);
    root->addLayout(criteria);
    root->addWidget(m_rows->grid(), 1);

    // Skipped while lists are being refilled, so one refill does not set off a query for every
    // index change.
    auto requery = [this] {
        if (!m_filling)
            RunGuarded([this] { Query(); });
    };
    // The class lists depend on the category, so they are refilled before the query;
    // fillClassLists sets m_filling, so only the one Query here runs.
    connect(ECmb_YPLB, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        RunGuarded([this] {
            fillClassLists();
            Query();
        });
    });
    connect(ECmb_YPYL, &QComboBox::currentIndexChanged, this, requery);
    connect(ECmb_YPJX, &QComboBox::currentIndexChanged, this, requery);
    connect(ECmb_YF, &QComboBox::currentIndexChanged, this, requery);
}

TfrmBq_QueryYpkc::~TfrmBq_QueryYpkc() = default;

void TfrmBq_QueryYpkc::FormShow()
{
    TfrmQueryModel::FormShow();
    // Set while all four boxes are filled so that none of their signals queries; the single Query
    // below runs once everything is filled.
    m_filling = true;
    fillCodeCombo(ECmb_YPLB, QStringLiteral("SELECT LBMC00, LBBH00 FROM BM_YPLB00 ORDER BY LBBH00"), {}, true);
    fillCodeCombo(ECmb_YF,
                  QStringLiteral("SELECT BMMC00, BMBH00 FROM BM_BMBM00 WHERE CZBZ00 IN ('0', '1') AND FLAG00 = 1 "
                                 "AND BMXZ00 IN ('2', '3') ORDER BY BMBH00"),
                  {}, true);
    fillClassLists();
    m_filling = false;
    Query();
}

void TfrmBq_QueryYpkc::FormClose()
{
    TfrmQueryModel::FormClose();
    // Leaves no filter on the grid once the screen closes.
    m_rows->filter()->ClearFilter();
}

void TfrmBq_QueryYpkc::fillClassLists()
{
    // The caller's flag is restored rather than cleared, because FormShow calls this with the flag
    // already set and needs it to stay set until its own fills are done.
    const bool was = m_filling;
    m_filling = true;
    const QString category = ECmb_YPLB->currentValue();
    // No category means no WHERE clause and every class; otherwise both lists share one bind, e.g.
    // category "01" gives "SELECT YLMC00, YLBH00 FROM BM_YPYL00 WHERE LBBH00 = :lbbh00 ORDER BY
    // YLBH00".
    const QString where = category.isEmpty() ? QString() : QStringLiteral(" WHERE LBBH00 = :lbbh00");
    const QVariantMap binds = category.isEmpty() ? QVariantMap() : QVariantMap{{QStringLiteral("lbbh00"), category}};
    fillCodeCombo(ECmb_YPYL, QStringLiteral("SELECT YLMC00, YLBH00 FROM BM_YPYL00") + where + QStringLiteral(" ORDER BY YLBH00"),
                  binds, true);
    fillCodeCombo(ECmb_YPJX, QStringLiteral("SELECT JXMC00, JXBH00 FROM BM_YPJX00") + where + QStringLiteral(" ORDER BY JXBH00"),
                  binds, true);
    m_filling = was;
}

void TfrmBq_QueryYpkc::Query()
{
    // Cleared first so that a filter set on the previous result does not carry over to the new
    // rows.
    m_rows->filter()->ClearFilter();
    // %1 becomes the stopped-drug colour; because kStock ends in "WHERE 1 = 1", each condition
    // below can be appended with AND whichever of them are set.
    QString sql = kStock.arg(kStoppedDrugColour);
    QVariantMap binds;
    // An empty value adds no condition; the pharmacy code is bound as a number, the other three as
    // text. For example, a chosen pharmacy with no category adds one AND clause and one bind.
    if (!ECmb_YF->currentValue().isEmpty()) {
        sql += QStringLiteral(" AND k.YFBMBH = :yfbmbh");
        binds.insert(QStringLiteral("yfbmbh"), ECmb_YF->currentValue().toLongLong());
    }
    if (!ECmb_YPLB->currentValue().isEmpty()) {
        sql += QStringLiteral(" AND d.LBBH00 = :lbbh00");
        binds.insert(QStringLiteral("lbbh00"), ECmb_YPLB->currentValue());
    }
    if (!ECmb_YPYL->currentValue().isEmpty()) {
        sql += QStringLiteral(" AND d.YLBH00 = :ylbh00");
        binds.insert(QStringLiteral("ylbh00"), ECmb_YPYL->currentValue());
    }
    if (!ECmb_YPJX->currentValue().isEmpty()) {
        sql += QStringLiteral(" AND d.JXBH00 = :jxbh00");
        binds.insert(QStringLiteral("jxbh00"), ECmb_YPJX->currentValue());
    }
    sql += QStringLiteral(" ORDER BY YPMC00");
    m_rows->open(sql, binds);
    // The colour column is looked up by name after open, since its index only exists in the opened
    // result.
    m_rows->rows().setColorColumn(m_rows->rows().fieldIndex(QStringLiteral("COLOUR")));
}

} // namespace ward
