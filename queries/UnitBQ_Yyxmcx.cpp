/*
 * Provides a child form that searches the login ward's appointment-type medical-technology
 * requests in VW_BQ_YYYJXM by a request-date range, and optionally by inpatient number, name,
 * department and arrangement state. FormShow sets both dates to today, fills the department list
 * for the ward and copies in the current patient's number. Query then builds the SQL from
 * whichever criteria are non-empty. The toolbar's filter, refresh, column and print buttons all
 * act on the loaded grid, and FormClose drops any filter left on it.
 */
#include "queries/UnitBQ_Yyxmcx.h"

#include "app/LoginNumbers.h"
#include "components/DateEdits.h"
#include "app/Globals.h"
#include "components/TDbGridEhFilter.h"
#include "components/TExpandComboBox.h"
#include "components/TWardGrid.h"
#include "queries/QueryScreenKit.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

} // namespace

TFrmBQ_Yyxmcx::TFrmBQ_Yyxmcx(QWidget *parent) : TfrmChildModel(parent)
{
    setWindowTitle(QStringLiteral("预约治疗项目查询"));
    resize(980, 600);
    edXM = new QLineEdit(this);
    edXM->setObjectName(QStringLiteral("edXM"));
    edZYH = new QLineEdit(this);
    edZYH->setObjectName(QStringLiteral("edZYH"));
    ECmbKs = new TExpandComboBox(this);
    ECmbKs->setObjectName(QStringLiteral("ECmbKs"));
    ECmbKs->setMinimumContentsLength(8);
    edFromCZRQ = namedDateEdit(this, "edFromCZRQ");
    edEndCZRQ = namedDateEdit(this, "edEndCZRQ");
    ECmbZt = new TExpandComboBox(this);
    ECmbZt->setObjectName(QStringLiteral("ECmbZt"));
    // The first, empty item stands for no state filter, because Query adds the ZT0000 condition
    // only when the chosen value is non-empty. The stored values are the same texts that are
    // shown.
    ECmbZt->setItemsAndValues({QString(), QStringLiteral("未安排"), QStringLiteral("已安排")},
                              {QString(), QStringLiteral("未安排"), QStringLiteral("已安排")});

    m_rows = new WardQueryGrid(this, QStringLiteral("DBGridEh1"));
    m_rows->setColumns({{QStringLiteral("ZT0000"), QStringLiteral("状态"), 50},
                        {QStringLiteral("YJKSMC"), QStringLiteral("医技科室"), 80},
                        {QStringLiteral("ZYHGHH"), QStringLiteral("住院号"), 70},
                        {QStringLiteral("BRXM00"), QStringLiteral("姓名"), 60},
                        {QStringLiteral("ZLXMJC"), QStringLiteral("项目名称"), 140},
                        {QStringLiteral("SL0000"), QStringLiteral("数量"), 40},
                        {QStringLiteral("APRQSJ"), QStringLiteral("安排日期"), 110},
                        {QStringLiteral("KDRQSJ"), QStringLiteral("开单日期"), 110},
                        {QStringLiteral("KDYSXM"), QStringLiteral("开单医生"), 60},
                        {QStringLiteral("LRXM00"), QStringLiteral("录入人"), 60},
                        {QStringLiteral("YJDJH0"), QStringLiteral("医技单号"), 70},
                        {QStringLiteral("YZCFID"), QStringLiteral("医嘱号"), 60},
                        {QStringLiteral("XMZT00"), QStringLiteral("备注"), 40}});

    m_tools = new WardQueryToolBar(this, QStringLiteral("BQ_Q_YYXMCX"));
    TBtnQuery = m_tools->addButton("TBtnQuery", QStringLiteral("查询(&Q)"), [this] { Query(); });
    TBtnFilter = m_tools->addButton("TBtnFilter", QStringLiteral("过滤(&F)"), [this] { m_rows->filter()->Filter(); });
    TBtnRefresh =
        m_tools->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"), [this] { m_rows->filter()->ClearFilter(); });
    TBtnOption = m_tools->addButton("TBtnOption", QStringLiteral("选项(&O)"), [this] { m_rows->showColumnChooser(); });
    TBtnPrint = m_tools->addButton("TBtnPrint", QStringLiteral("打印(&P)"),
                                   [this] { m_rows->print(QStringLiteral("医技项目安排")); });
    TBtnExit = m_tools->addExit();
    TBtnHelp = m_tools->addHelp(QStringLiteral("预约治疗项目查询"));
    m_tools->addStretch();

    auto *criteria = new QGridLayout;
    criteria->addWidget(new QLabel(QStringLiteral("姓名:"), this), 0, 0);
    criteria->addWidget(edXM, 0, 1);
    criteria->addWidget(new QLabel(QStringLiteral("住院号:"), this), 0, 2);
    criteria->addWidget(edZYH, 0, 3);
    criteria->addWidget(new QLabel(QStringLiteral("科室："), this), 0, 4);
    criteria->addWidget(ECmbKs, 0, 5);
    criteria->addWidget(new QLabel(QStringLiteral("申请日期："), this), 1, 0);
    criteria->addWidget(edFromCZRQ, 1, 1);
    criteria->addWidget(new QLabel(QStringLiteral("至"), this), 1, 2);
    criteria->addWidget(edEndCZRQ, 1, 3);
    criteria->addWidget(new QLabel(QStringLiteral("状态："), this), 1, 4);
    criteria->addWidget(ECmbZt, 1, 5);
    criteria->setColumnStretch(6, 1);
    auto *root = new QVBoxLayout(this);
    root->addWidget(m_tools);
    root->addLayout(criteria);
    root->addWidget(m_rows->grid(), 1);
}

TFrmBQ_Yyxmcx::~TFrmBQ_Yyxmcx() = default;

void TFrmBQ_Yyxmcx::FormShow()
{
    TfrmChildModel::FormShow();
    edFromCZRQ->setDate(QDate::currentDate());
    edEndCZRQ->setDate(QDate::currentDate());
    // Only the login ward's departments are listed, named from BM_BMBM00 and sorted by name. Each
    // item keeps KSH000 as its value, and Query later binds that value as a number.
    fillCodeCombo(ECmbKs,
                  QStringLiteral("SELECT m.BMMC00, b.KSH000 FROM BM_BQKS00 b JOIN BM_BMBM00 m ON b.KSH000 = m.BMBH00 "
                                 "WHERE b.BQH000 = :bqh000 ORDER BY m.BMMC00"),
                  {{QStringLiteral("bqh000"), CurrentWardNumber()}}, true);
    // The state filter goes back to its empty item on every showing, so an earlier choice does not
    // carry over.
    ECmbZt->setCurrentIndex(0);
    // The number is copied only when it is non-blank, so whatever the field already held stays
    // when no patient is current.
    if (!CurrentPatientZYH.trimmed().isEmpty())
        edZYH->setText(CurrentPatientZYH.trimmed());
}

void TFrmBQ_Yyxmcx::FormClose()
{
    TfrmChildModel::FormClose();
    // Clearing on close means no filter stays on the grid once the form is closed.
    m_rows->filter()->ClearFilter();
}

void TFrmBQ_Yyxmcx::keyPressEvent(QKeyEvent *event)
{
    // Enter and Return are consumed here and move focus the way Tab does, so they never reach the
    // base class; every other key is passed on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    TfrmChildModel::keyPressEvent(event);
}

void TFrmBQ_Yyxmcx::Query()
{
    // Only the login ward's requests, whatever else is typed.
    QString sql = QStringLiteral("SELECT * FROM VW_BQ_YYYJXM WHERE KDBQ00 = :kdbq00 AND KDRQ00 >= :ksrq00 "
                                 "AND KDRQ00 <= :jsrq00");
    // Dates are bound as yyyyMMdd strings and both ends are inclusive, so equal From and End dates
    // return one day's requests.
    QVariantMap binds{{QStringLiteral("kdbq00"), CurrentWardNumber()},
                      {QStringLiteral("ksrq00"), edFromCZRQ->date().toString(QStringLiteral("yyyyMMdd"))},
                      {QStringLiteral("jsrq00"), edEndCZRQ->date().toString(QStringLiteral("yyyyMMdd"))}};
    // Inpatient number and name must match exactly after trimming; there is no partial match.
    if (!edZYH->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ZYHGHH = :zyhghh");
        binds.insert(QStringLiteral("zyhghh"), edZYH->text().trimmed());
    }
    if (!edXM->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" AND BRXM00 = :brxm00");
        binds.insert(QStringLiteral("brxm00"), edXM->text().trimmed());
    }
    // An empty department value means all of the ward's departments; otherwise the code is bound
    // as a number.
    if (!ECmbKs->currentValue().isEmpty()) {
        sql += QStringLiteral(" AND KDKSBH = :kdksbh");
        binds.insert(QStringLiteral("kdksbh"), ECmbKs->currentValue().toLongLong());
    }
    if (!ECmbZt->currentValue().isEmpty()) {
        sql += QStringLiteral(" AND ZT0000 = :zt0000");
        binds.insert(QStringLiteral("zt0000"), ECmbZt->currentValue());
    }
    // Rows always come sorted by inpatient number and then by request date, whatever criteria were
    // used.
    sql += QStringLiteral(" ORDER BY ZYHGHH, KDRQ00");
    m_rows->open(sql, binds);
}

} // namespace ward
