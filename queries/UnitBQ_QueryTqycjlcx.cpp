/*
 * Shows the anomalies that drug order extraction recorded for the login ward between two
 * extraction days, optionally narrowed by bed and inpatient number. The upper grid holds drugs a
 * pharmacy lacked and the lower grid holds deposits that did not cover the drugs. Both read the
 * same table, split by SBLB00. Query appends one shared WHERE fragment and binding map to each
 * select, so both grids always show the same ward, days and patient. FormShow sets both days to
 * the server's date, fills the inpatient number from the current patient when there is one, and
 * queries.
 */
#include "queries/UnitBQ_QueryTqycjlcx.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "components/DateEdits.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "queries/FeeFlowParts.h"
#include "queries/QueryScreenKit.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace ward {

namespace {

// The same right gates the toolbar and the Enter key in the bed and number edits.
const QString kQueryTqycjlcxRight = QStringLiteral("BQ_Q_TQYCJLCX");

QString dayText(const QString &column)
{
    // Turns an eight-character yyyyMMdd text column into yyyy.MM.dd for display; arg fills every
    // %1, so the one column name appears in all three SUBSTR calls.
    return QStringLiteral("SUBSTR(%1, 1, 4) || '.' || SUBSTR(%1, 5, 2) || '.' || SUBSTR(%1, 7, 2)").arg(column);
}

// Drugs a pharmacy lacked.
QString shortageSql()
{
    // The text ends inside a WHERE clause on SBLB00 '0', so Query can append conditions that start
    // with AND. The left joins keep a record whose pharmacy, drug or reporter has no matching row,
    // with those columns empty, and COALESCE puts an empty time in place of a null BGSJ00.
    return QStringLiteral("SELECT b.RYCWH0, b.ZYH000, b.XM0000, y.YPMC00, y.YPGG00, d.BMMC00, j.YPZSL0, j.QLDW00, ")
        + dayText(QStringLiteral("j.TQRQ00")) + QStringLiteral(" AS TQRQ00, g.ZWXM00 AS BGR000, ")
        + dayText(QStringLiteral("j.BGRQ00"))
        + QStringLiteral(" || ' ' || COALESCE(j.BGSJ00, '') AS BGRQSJ "
                         "FROM BQ_TQYCJL j JOIN ZY_BRXXB0 b ON b.ZYID00 = j.ZYID00 "
                         "LEFT JOIN BM_BMBM00 d ON d.BMBH00 = j.YFBMBH LEFT JOIN BM_YD0000 y ON y.YPNM00 = j.YPNM00 "
                         "LEFT JOIN BM_YGBM00 g ON g.YGBH00 = j.BGR000 WHERE j.SBLB00 = '0' ");
}

// Patients whose deposit did not cover the drugs: YPZSL0 holds what the
// account could still spend.
QString depositSql()
{
    // SBLB00 '1' marks the deposit records; the alias KYJE00 renames YPZSL0 so it matches the
    // lower grid's column key.
    return QStringLiteral("SELECT b.RYCWH0, b.ZYH000, b.XM0000, j.FY0000, j.YPZSL0 AS KYJE00, ")
        + dayText(QStringLiteral("j.TQRQ00")) + QStringLiteral(" AS TQRQ00, g.ZWXM00 AS BGR000, ")
        + dayText(QStringLiteral("j.BGRQ00"))
        + QStringLiteral(" || ' ' || COALESCE(j.BGSJ00, '') AS BGRQSJ "
                         "FROM BQ_TQYCJL j JOIN ZY_BRXXB0 b ON b.ZYID00 = j.ZYID00 "
                         "LEFT JOIN BM_YGBM00 g ON g.YGBH00 = j.BGR000 WHERE j.SBLB00 = '1' ");
}

} // namespace

TfrmBQ_QueryTqycjlcx::TfrmBQ_QueryTqycjlcx(QWidget *parent) : TfrmQueryModel(parent)
{
    setWindowTitle(QStringLiteral("药品医嘱提取异常记录查询"));
    resize(960, 600);
    auto *tools = new WardQueryToolBar(this, kQueryTqycjlcxRight);
    BtnQuery = tools->addButton("BtnQuery", QStringLiteral("查询(&Q)"), [this] { Query(); });
    BtnExit = tools->addExit("BtnExit");
    BtnHelp = tools->addHelp(QStringLiteral("药品医嘱提取异常查询"), "BtnHelp", QStringLiteral("帮助&B"));
    // The navigator follows whichever grid holds focus, including a child widget inside it. When
    // neither grid has focus, for instance while a toolbar button is focused, it stays on the grid
    // last used, which starts as the upper one.
    DBNavigator1 = tools->addNavigator([this] {
        QWidget *f = QApplication::focusWidget();
        if (f == DBGridEh2 || (f && DBGridEh2->isAncestorOf(f)))
            m_lastGrid = DBGridEh2;
        else if (f == DBGridEh1 || (f && DBGridEh1->isAncestorOf(f)))
            m_lastGrid = DBGridEh1;
        return m_lastGrid;
    });
    tools->addStretch();

    DTPKSRQ = new QDateEdit(this);
    DTPKSRQ->setObjectName(QStringLiteral("DTPKSRQ"));
    DTPJSRQ = new QDateEdit(this);
    DTPJSRQ->setObjectName(QStringLiteral("DTPJSRQ"));
    for (QDateEdit *d : {DTPKSRQ, DTPJSRQ}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(kShownDateFormat);
    }
    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("提取日期从:"), this), 0, 0);
    filters->addWidget(DTPKSRQ, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this), 0, 2);
    filters->addWidget(DTPJSRQ, 0, 3);
    EdtZyh = AddHeaderEdit(this, filters, 0, 2, "EdtZyh", QStringLiteral("住院号："), false);
    EdtCh = AddHeaderEdit(this, filters, 0, 3, "EdtCh", QStringLiteral("床号："), false);
    // Enter in either edit queries only if the current user holds the screen's right.
    for (QLineEdit *e : {EdtZyh, EdtCh})
        InstallSearchKeys(e, [this] {
            if (CommandAllowed(kQueryTqycjlcxRight))
                Query();
        });

    m_shortage = new WardQueryGrid(this, QStringLiteral("DBGridEh1"));
    m_shortage->setColumns({{"RYCWH0", "床号"}, {"ZYH000", "住院号"}, {"XM0000", "姓名"}, {"YPMC00", "药品名称"},
                            {"YPGG00", "规格"}, {"BMMC00", "药房"}, {"YPZSL0", "数量"}, {"QLDW00", "单位"},
                            {"TQRQ00", "提取日期"}, {"BGR000", "报告人"}, {"BGRQSJ", "报告日期"}});
    m_deposit = new WardQueryGrid(this, QStringLiteral("DBGridEh2"));
    m_deposit->setColumns({{"RYCWH0", "床号"}, {"ZYH000", "住院号"}, {"XM0000", "姓名"}, {"FY0000", "药费总和"},
                           {"KYJE00", "账户可用金额"}, {"TQRQ00", "提取日期"}, {"BGR000", "报告人"},
                           {"BGRQSJ", "报告日期"}});
    DBGridEh1 = m_shortage->grid();
    DBGridEh2 = m_deposit->grid();
    m_lastGrid = DBGridEh1;

    auto *caption = new QHBoxLayout;
    auto *upper = new QLabel(QStringLiteral("药房缺药记录"), this);
    upper->setObjectName(QStringLiteral("LabelQyjl"));
    auto *lower = new QLabel(QStringLiteral("押金不足记录"), this);
    lower->setObjectName(QStringLiteral("LabelQqjl"));
    caption->addWidget(upper);
    caption->addStretch();
    caption->addWidget(lower);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGridEh1);
    auto *lowerPage = new QWidget(split);
    auto *ll = new QVBoxLayout(lowerPage);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addLayout(caption);
    ll->addWidget(DBGridEh2, 1);
    split->addWidget(lowerPage);

    auto *root = new QVBoxLayout(this);
    root->addWidget(tools);
    root->addLayout(filters);
    root->addWidget(split, 1);

}

TfrmBQ_QueryTqycjlcx::~TfrmBQ_QueryTqycjlcx() = default;

void TfrmBQ_QueryTqycjlcx::FormShow()
{
    TfrmQueryModel::FormShow();
    const QDate today = GetServerDateTime().date();
    DTPKSRQ->setDate(today);
    DTPJSRQ->setDate(today);
    // A ZYID00 that reads as zero, or does not parse as a number, means there is no current
    // patient, so the number edit is left as it was.
    if (CurrentPatientZYID.toDouble() > 0)
        EdtZyh->setText(CurrentPatientZYH);
    Query();
}

void TfrmBQ_QueryTqycjlcx::Query()
{
    // A date being typed is taken as it stands.
    for (QDateEdit *d : {DTPKSRQ, DTPJSRQ})
        if (d->hasFocus())
            d->interpretText();
    // Every condition begins with AND because each select already ends in a WHERE clause.
    QString where = QStringLiteral("AND j.BQH000 = :bqh000 ");
    QVariantMap binds{{QStringLiteral("bqh000"), CurrentWardNumber()}};
    const QString bed = EdtCh->text().trimmed();
    const QString number = EdtZyh->text().trimmed();
    // The patient subquery is added only when a bed or a number was given, and 1 = 1 lets each of
    // its conditions begin with AND. With only bed 12 entered, the fragment reads AND j.ZYID00 IN
    // (SELECT ZYID00 FROM ZY_BRXXB0 WHERE 1 = 1 AND RYCWH0 = :ch).
    if (!bed.isEmpty() || !number.isEmpty()) {
        where += QStringLiteral("AND j.ZYID00 IN (SELECT ZYID00 FROM ZY_BRXXB0 WHERE 1 = 1");
        if (!bed.isEmpty()) {
            where += QStringLiteral(" AND RYCWH0 = :ch");
            binds.insert(QStringLiteral("ch"), bed);
        }
        if (!number.isEmpty()) {
            where += QStringLiteral(" AND ZYH000 = :zyh");
            binds.insert(QStringLiteral("zyh"), number);
        }
        where += QStringLiteral(") ");
    }
    where += QStringLiteral("AND j.TQRQ00 BETWEEN :ksrq AND :jsrq ");
    // The days are bound as yyyyMMdd text, the layout dayText reads TQRQ00 in, and both ends are
    // inclusive.
    binds.insert(QStringLiteral("ksrq"), DTPKSRQ->date().toString(QStringLiteral("yyyyMMdd")));
    binds.insert(QStringLiteral("jsrq"), DTPJSRQ->date().toString(QStringLiteral("yyyyMMdd")));
    const QString order = QStringLiteral("ORDER BY b.RYCWH0, j.BGRQ00, j.BGSJ00");
    // Both opens share one try, so a database error in the upper select leaves the lower one
    // unopened. The error goes to HandleDBError and its result is kept in DBErrorResult.
    try {
        m_shortage->open(shortageSql() + where + order, binds);
        m_deposit->open(depositSql() + where + order, binds);
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
}

} // namespace ward
