/*
 * Builds the pending-items tab widget for one stay. Its pages list open fees, drug and non-drug
 * orders, charge items, unexecuted drug executions, uncollected and other prescriptions,
 * medical-technology documents and diagnoses. Each list is a List record that ties its SQL,
 * titles, model and BoundSelect together, and its grid is created only when its page first becomes
 * current. ReopenPage reads the current page, the fee page and the medical-technology page in
 * full, only checks the other pages for rows, and shows a tab depending on what it found.
 * OpenPendingPages runs it over every page with m_opening set, so pageChanged makes grids without
 * rereading. The actions reach lists through model(), selectedRows() and ReopenPage().
 */
#include "patients/PendingItemsPages.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/TfrmDB.h"
#include "components/DateEdits.h"
#include "components/GridSort.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ward {

namespace {

// SQL of a decimal column as a short text: "2" for 2.0000, "2.5" for 2.50.
QString numText(const QString &e)
{
    // This works on the value's text form. A text with a dot loses its trailing zeros and then a
    // trailing dot, so "20" stays "20" and "2.50" becomes "2.5". A null value gives ''.
    return QStringLiteral("CASE WHEN CAST(%1 AS VARCHAR(40)) LIKE '%.%' "
                          "THEN RTRIM(RTRIM(CAST(%1 AS VARCHAR(40)), '0'), '.') "
                          "ELSE COALESCE(CAST(%1 AS VARCHAR(40)), '') END")
        .arg(e);
}

// SQL of a 'YYYYMMDD…' text as 'YYYY.MM.DD'.
QString dotDate(const QString &e)
{
    // A null value stays null instead of becoming '..'. The text is cut by position, so it must
    // start with the eight date digits.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE SUBSTR(%1, 1, 4) || '.' || SUBSTR(%1, 5, 2) || '.' "
                          "|| SUBSTR(%1, 7, 2) END")
        .arg(e);
}

// Each of these two expressions has one %1 placeholder, filled with a column name through arg.
const QString kDrugClassName = QStringLiteral(
    "CASE %1 WHEN '0' THEN '西药' WHEN '1' THEN '成药' WHEN '2' THEN '草药' ELSE '' END");
const QString kReturnMark = QStringLiteral(
    "CASE %1 WHEN '1' THEN '错误' WHEN '2' THEN '缺药' WHEN '3' THEN '缺钱' WHEN '4' THEN '其他' ELSE '' END");

QString feesSql()
{
    // Sums the stay's fee lines per invoice heading. Lines whose charge item or heading has no
    // match are grouped under 其他.
    return QStringLiteral("SELECT COALESCE(f.XMMC00, '其他') AS XMMC00, SUM(m.HJJE00) AS HJJE00, SUM(m.ZFJE00) AS ZFJE00, "
                          "SUM(m.JZJE00) AS JZJE00, SUM(m.GFJE00) AS GFJE00 "
                          "FROM ZY_FYMX00 m JOIN ZY_BRFY00 b ON b.DJH000 = m.DJH000 "
                          "LEFT JOIN BM_YYSFXM s ON s.SFXMID = m.XMBH00 "
                          "LEFT JOIN BM_FPXM00 f ON f.FPXMID = s.ZYFPID "
                          "WHERE m.ZYID00 = :z GROUP BY COALESCE(f.XMMC00, '其他') ORDER BY 1");
}

// The order lists below find a stay's orders through the stay's index: the
// ward is only checked (the unary plus keeps SQLite, which has no statistics,
// from walking every running order of the ward instead, milliseconds on a
// large ward, most of all for a patient who has none left).
QString drugOrdersSql()
{
    // Orders are listed by start, long or short term, class and ids; both date columns are shown
    // as 'YYYY.MM.DD'.
    return QStringLiteral("SELECT v.YZCLLB, CASE WHEN v.CLBZ00 = '0' THEN '长嘱' ELSE '短嘱' END AS CLMC00, %1 AS KZRQ00, "
                          "v.YPMC00, v.YL0000, v.YZNR01, v.TS0000, v.ZYL000, v.LBMC00, %2 AS TQRQ00, v.KZYSXM, v.YEXM00, "
                          "v.YZID00 FROM VW_BQ_YPYZTQ v WHERE v.ZYID00 = :z AND +v.BQH000 = :w AND v.YZZT00 IN ('1', '2') "
                          "ORDER BY v.QYRQSJ, v.CLBZ00, v.LBMC00, v.YZID00, v.YZMXID")
        .arg(dotDate(QStringLiteral("v.QYRQSJ")), dotDate(QStringLiteral("v.TQRQSJ")));
}

QString nonDrugOrdersSql()
{
    // Quantity and duration are joined with their units into single text columns, such as "2"
    // followed by the unit.
    return QStringLiteral("SELECT y.YZCLLB, CASE WHEN y.CLBZ00 = '0' THEN '长嘱' ELSE '短嘱' END AS CLMC00, y.ZLXMJC, "
                          "y.PCMC00, %1 AS TQRQ00, %2 || COALESCE(y.DW0000, '') AS CL0000, "
                          "%3 || COALESCE(y.TSDW00, '') AS CX0000, b.BMMC00, y.YEXM00, y.YZMXID "
                          "FROM BQ_YJYZ00 y LEFT JOIN BM_BMBM00 b ON b.BMBH00 = y.ZXKS00 "
                          "WHERE y.ZYID00 = :z AND +y.BQH000 = :w AND y.YZZT00 IN ('1', '2') ORDER BY y.QYRQ00, y.YZMXID")
        .arg(dotDate(QStringLiteral("y.TQRQ00")), numText(QStringLiteral("y.MCSL00")), numText(QStringLiteral("y.TS0000")));
}

QString chargeItemsSql()
{
    // This list binds only :z, because it is added with needsWard false. Only items with no stop
    // date, in classes 0 to 2, are listed.
    return QStringLiteral("SELECT CASE WHEN CLBZ00 = '0' THEN '长期' ELSE '零星' END AS CLMC00, XMMC00, SFJE00, CS0000, "
                          "DW0000, CASE XMLB00 WHEN '0' THEN '常规' WHEN '1' THEN '床位' ELSE '代办' END AS LBMC00, "
                          "%1 AS GZRQMC, ID0000 FROM BQ_JZXM00 "
                          "WHERE ZYID00 = :z AND TZRQ00 IS NULL AND XMLB00 IN ('0', '1', '2') ORDER BY XMLB00, CLBZ00, GZRQ00")
        .arg(dotDate(QStringLiteral("GZRQ00")));
}

QString unexecutedSql()
{
    // Joins the stay's drug orders with their waiting execution records. Several records of one
    // order give several rows, so a row is identified by YZID00 and JSRQ00 together.
    return QStringLiteral("SELECT z.LBMC00, CASE WHEN z.CLBZ00 = '0' THEN '长嘱' ELSE '短嘱' END AS CLMC00, z.YPMC00, "
                          "z.YL0000, z.YZNR01, d.QSRQ00, d.QSSJ00, d.JSSJ00, z.YZCLLB, d.CS0000, z.KZYSXM, "
                          "%1 AS KZRQ00, z.YZID00, d.JSRQ00 "
                          "FROM VW_BQ_YPYZMX z JOIN VW_BQ_YZZXJL_XYZX d ON d.YZID00 = z.YZID00 "
                          "WHERE z.ZYID00 = :z AND z.BQH000 = :w AND d.ZYID00 = :z "
                          "ORDER BY d.JSRQ00, z.CLBZ00, z.LBMC00, z.YZID00, z.YZMXID")
        .arg(dotDate(QStringLiteral("z.QYRQSJ")));
}

QString requisitionsSql()
{
    // Lists the requisitions of the ward and stay in state '0' with CXBZ00 'Z'. BZ0000 spells out
    // the return mark, and rows are ordered by YPQLPC, the batch key the void passes.
    return QStringLiteral("SELECT p.BMMC00 AS YFMC00, %1 AS YPLB00, r.YPMC00, r.YPGG00, %2 || COALESCE(r.QLDW00, '') "
                          "AS YL0000, r.ZYTS00, %3 AS BZ0000, TRIM(%4 || COALESCE(r.JLDW00, '') || ' ' || "
                          "COALESCE(r.PCMC00, '') || ' ' || COALESCE(r.YPYFMC, '')) AS YF0000, "
                          "r.YPZSL0 * r.LSDJ00 AS XJ0000, d.ZWXM00 AS YSXM00, %5 || ' ' || COALESCE(r.SRSJ00, '') AS KFRQ00, "
                          "u.ZWXM00 AS LRRXM0, r.YPQLPC "
                          "FROM YF_YZYPSQ r JOIN BM_BMBM00 p ON p.BMBH00 = r.YFBMBH "
                          "LEFT JOIN BM_YGBM00 u ON u.YGBH00 = r.CZY000 LEFT JOIN BM_YGBM00 d ON d.YGBH00 = r.YSGZH0 "
                          "WHERE r.BQBMBH = :w AND r.ZYID00 = :z AND r.QLZT00 = '0' AND r.CXBZ00 = 'Z' ORDER BY r.YPQLPC")
        .arg(kDrugClassName.arg(QStringLiteral("r.YPDLBH")), numText(QStringLiteral("r.YPZSL0")),
             kReturnMark.arg(QStringLiteral("r.THBZ00")), numText(QStringLiteral("r.CSL000")),
             dotDate(QStringLiteral("r.SRRQ00")));
}

// Loose prescriptions with their lines: `kinds` the condition on CFSRBZ.
QString prescriptionsSql(bool loose)
{
    // The loose form adds a kind column and the prescription number in front, so its columns match
    // loosePrescriptionTitles.
    const QString select = loose
        ? QStringLiteral("SELECT CASE c.CFSRBZ WHEN '4' THEN '普通' WHEN '5' THEN '带药' WHEN '6' THEN '毒麻' ELSE '' END "
                         "AS CFLB00, c.CFLSH0, p.BMMC00 AS YFMC00, ")
        : QStringLiteral("SELECT p.BMMC00 AS YFMC00, ");
    // The loose list takes source kinds 4 to 7 with SFKSLY 'Y'. The other list takes everything
    // else, including a null kind.
    const QString condition = loose
        ? QStringLiteral("c.SFKSLY = 'Y' AND c.CFSRBZ IN ('4', '5', '6', '7')")
        : QStringLiteral("COALESCE(c.CFSRBZ, ' ') NOT IN ('4', '5', '6', '7')");
    // Only the loose list gets an empty BZ0000, keeping it in line with kPrescriptionTitles. The
    // other list has no BZ0000, which is why it is given withoutRemark.
    return select
           + QStringLiteral("%1 AS YPLB00, m.YPMC00, g.YPGG00, %2 || COALESCE(m.CFDW00, '') AS YL0000, c.ZYTS00, ")
                 .arg(kDrugClassName.arg(QStringLiteral("c.YPDLBH")), numText(QStringLiteral("m.YPZSL0")))
           + (loose ? QStringLiteral("'' AS BZ0000, ") : QString())
           + QStringLiteral("TRIM(%1 || COALESCE(g.JLDW00, '') || ' ' || COALESCE(m.YPYFMC, '')) AS YF0000, "
                            "m.YPZSL0 * m.LSDJ00 AS XJ0000, d.ZWXM00 AS YSXM00, %2 || ' ' || c.SRSJ00 AS KFRQ00, "
                            "u.ZWXM00 AS LRRXM0, m.CFID00 "
                            "FROM YF_ZYCF00 c JOIN YF_ZYCFMX m ON m.CFLSH0 = c.CFLSH0 "
                            "JOIN ZY_BRXXB0 b ON b.ZYID00 = c.ZYID00 "
                            "LEFT JOIN BM_BMBM00 p ON p.BMBH00 = c.YFBMBH JOIN BM_YGBM00 u ON u.YGBH00 = c.CZY000 "
                            "LEFT JOIN BM_YGBM00 d ON d.YGBH00 = c.YSGZH0 LEFT JOIN BM_YD0000 g ON g.YPNM00 = m.YPNM00 "
                            "WHERE c.CFZT00 = '0' AND b.DQBQ00 = :w AND c.ZYID00 = :z AND ")
                 .arg(numText(QStringLiteral("m.CSL000")), dotDate(QStringLiteral("c.SRRQ00")))
           + condition + QStringLiteral(" ORDER BY c.CFLSH0, m.CFID00");
}

QString medTechSql(const char *entered)
{
    // entered is written into the SQL text as a literal; the callers here pass only "N" or "Y".
    // Documents with a cancelling document number other than 0 are left out.
    return QStringLiteral("SELECT y.YJDJH0, y.ZLXMJC, %1 || COALESCE(y.DW0000, '') AS SL0000, y.ZJE000, "
                          "%2 || ' ' || COALESCE(y.KDSJ00, '') AS KDRQ00, b.BMMC00 AS ZXKSMC, y.KDYSXM, "
                          "CASE y.XMZT00 WHEN '0' THEN '申请' WHEN '1' THEN '计价' ELSE '' END AS ZTMC00, y.YEXM00, "
                          "y.BZ0000 FROM YJ_YW0000 y LEFT JOIN BM_BMBM00 b ON b.BMBH00 = y.YJKSBH "
                          "WHERE y.MZZYBZ = '1' AND y.XMZT00 IN ('0', '1') AND y.KDBQ00 = :w AND y.ZYGHID = :z "
                          "AND COALESCE(y.CXDJH0, 0) = 0 AND y.YJLRBZ = '%3' ORDER BY y.KDRQ00, y.KDSJ00, y.YJDJH0")
        .arg(numText(QStringLiteral("y.SL0000")), dotDate(QStringLiteral("y.KDRQ00")), QLatin1String(entered));
}

QString diagnosesSql()
{
    // This list binds only :z and has no estimate or footer.
    return QStringLiteral("SELECT ZDLBMC, ZDMC00, ZDRQ00, ZDSJ00, SFYZMC, ZLXGMC FROM VW_BQ_BRZDXX WHERE ZYID00 = :z "
                          "ORDER BY ZDLB00, ID0000");
}

using Titles = QList<std::pair<const char *, const char *>>;

// The unexecuted list shows start and end as date and time; the end is the
// day before the record's end day, empty for a single day.
int loadUnexecuted(TQueryTableModel *m, db::Query &q)
{
    std::vector<std::vector<QVariant>> rows;
    // The model's fields, in the order each row below fills them. QSSJMC and ZZSJMC are built here
    // instead of being read from the query.
    const QStringList fields{QStringLiteral("LBMC00"), QStringLiteral("CLMC00"), QStringLiteral("YPMC00"),
                             QStringLiteral("YL0000"), QStringLiteral("YZNR01"), QStringLiteral("QSSJMC"),
                             QStringLiteral("ZZSJMC"), QStringLiteral("YZCLLB"), QStringLiteral("CS0000"),
                             QStringLiteral("KZYSXM"), QStringLiteral("KZRQ00"), QStringLiteral("YZID00"),
                             QStringLiteral("JSRQ00")};
    // Adds dots to a 'YYYYMMDD' text. Shorter texts, including an empty one, are returned
    // unchanged.
    auto dotted = [](const QString &ymd) {
        return ymd.size() < 8 ? ymd : ymd.left(4) + QLatin1Char('.') + ymd.mid(4, 2) + QLatin1Char('.') + ymd.mid(6, 2);
    };
    while (q.next()) {
        const QString start = q.text(QStringLiteral("QSRQ00")).trimmed();
        const QString endDay = q.text(QStringLiteral("JSRQ00")).trimmed();
        const QDate s = QDate::fromString(start, QStringLiteral("yyyyMMdd"));
        const QDate e = QDate::fromString(endDay, QStringLiteral("yyyyMMdd"));
        QString end;
        // The end column stays empty when the end day is the day after the start day, or when the
        // end day cannot be parsed. Otherwise it shows the day before the end day followed by
        // JSSJ00. For example, start day D with end day D+3 shows D+2 and the end time.
        if (e.isValid() && !(s.isValid() && e == s.addDays(1)))
            end = dotted(e.addDays(-1).toString(QStringLiteral("yyyyMMdd"))) + QLatin1Char(' ')
                  + q.text(QStringLiteral("JSSJ00")).trimmed();
        rows.push_back({q.value(QStringLiteral("LBMC00")), q.value(QStringLiteral("CLMC00")),
                        q.value(QStringLiteral("YPMC00")), q.value(QStringLiteral("YL0000")),
                        q.value(QStringLiteral("YZNR01")),
                        QString(dotted(start) + QLatin1Char(' ') + q.text(QStringLiteral("QSSJ00")).trimmed()), end,
                        q.value(QStringLiteral("YZCLLB")), q.value(QStringLiteral("CS0000")),
                        q.value(QStringLiteral("KZYSXM")), q.value(QStringLiteral("KZRQ00")),
                        q.value(QStringLiteral("YZID00")), q.value(QStringLiteral("JSRQ00"))});
    }
    // setRows replaces all rows at once; the returned count is what the BoundSelect reports for
    // this list.
    m->setRows(fields, std::move(rows));
    return m->rowCount();
}

// Pairs of field name and column title, with the titles as UTF-8 literals.
const Titles kPrescriptionTitles{{"YFMC00", "药房"},     {"YPLB00", "类别"},     {"YPMC00", "药品名称"},
                                 {"YPGG00", "药品规格"}, {"YL0000", "药量"},     {"ZYTS00", "帖数"},
                                 {"BZ0000", "备注"},     {"YF0000", "用法"},     {"XJ0000", "小计"},
                                 {"YSXM00", "开方医生"}, {"KFRQ00", "开方日期"}, {"LRRXM0", "录入人"}};
const Titles kMedTechTitles{{"YJDJH0", "单据号"},   {"ZLXMJC", "项目名称"}, {"SL0000", "数量"},
                            {"ZJE000", "金额"},     {"KDRQ00", "开单日期"}, {"ZXKSMC", "执行科室"},
                            {"KDYSXM", "开单医生"}, {"ZTMC00", "状态"},     {"YEXM00", "婴"},
                            {"BZ0000", "备注"}};

// Returns a copy without the remark column, for the other-drug list, whose SQL has no BZ0000.
Titles withoutRemark(Titles t)
{
    t.removeIf([](const auto &c) { return qstrcmp(c.first, "BZ0000") == 0; });
    return t;
}

Titles loosePrescriptionTitles()
{
    // The kind and number columns come first, matching the select order of the loose SQL.
    Titles t{{"CFLB00", "类别"}, {"CFLSH0", "处方号"}};
    t.append(kPrescriptionTitles);
    return t;
}

} // namespace

// One list of a page: what it selects and shows, its model, and its grid,
// which is made when its page is first shown (most pages of a patient are
// never looked at, and a grid is the dearest widget of the screen).
struct TPendingItemsPages::List {
    const char *name = nullptr;
    // Points to the member through which the actions reach this list's grid. It is also the key
    // that list() and HasRows() search by.
    TWardGrid *TPendingItemsPages::*member = nullptr;
    // The page whose tab holds this list; ReopenPage and makeGrids select lists by it.
    PendingPage page = PendingPage::Fees;
    // The SQL binds :z and, when needsWard is set, :w. checkList cuts it at its last " ORDER BY ".
    QString sql;
    Titles titles;
    QStringList hidden; // fields read but not shown
    // Decides whether bindsOf adds the ward number as :w.
    bool needsWard = true;
    // When set, makeGrids hands the select to the grid's server-side sorting.
    bool serverSort = true;
    // Where the grid goes when it is made: the layout and the place in it.
    QVBoxLayout *host = nullptr;
    // The index passed to insertWidget; -1 appends after the half's title label.
    int at = 0;
    // Stays null until makeGrids creates the grid for this list's page.
    TWardGrid *grid = nullptr;
    // The model exists from the start, so a list can be read and counted before its grid exists.
    std::unique_ptr<TQueryTableModel> model;
    std::unique_ptr<BoundSelect> select;
    // Lets HasRows and ReopenPage report the rows without rereading.
    bool hasRows = false; // at its last opening or check
};

// The pages are built first, then the fee grid. The fee page is current at the start, and
// currentChanged is connected only afterwards.
TPendingItemsPages::TPendingItemsPages(const QString &caption, bool withDischargeDate, QWidget *parent)
    : QTabWidget(parent), m_caption(caption), m_withDischargeDate(withDischargeDate)
{
    setObjectName(QStringLiteral("PgCtrlDetail"));
    buildPages();
    makeGrids(PendingPage::Fees);
    connect(this, &QTabWidget::currentChanged, this, &TPendingItemsPages::pageChanged);
}

TPendingItemsPages::~TPendingItemsPages() = default;

// Returns null for a null grid and for a grid that belongs to no list.
TQueryTableModel *TPendingItemsPages::model(TWardGrid *grid) const
{
    if (!grid)
        return nullptr;
    for (const auto &l : m_lists)
        if (l->grid == grid)
            return l->model.get();
    return nullptr;
}

// Throws logic_error for a member without a list; every member passed in this file is registered
// in buildPages.
TPendingItemsPages::List &TPendingItemsPages::list(TWardGrid *TPendingItemsPages::*member)
{
    for (auto &l : m_lists)
        if (l->member == member)
            return *l;
    throw std::logic_error("no such list");
}

// Returns false for a member without a list.
bool TPendingItemsPages::HasRows(TWardGrid *TPendingItemsPages::*member) const
{
    for (const auto &l : m_lists)
        if (l->member == member)
            return l->hasRows;
    return false;
}

// m_pages is indexed by page value, and the tab's object name counts from 1. The caller gets the
// page's layout to fill.
QVBoxLayout *TPendingItemsPages::addPage(PendingPage p)
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("TabSheet%1").arg(int(p) + 1));
    m_pages[size_t(p)] = w;
    addTab(w, pendingPageTitle(p));
    return new QVBoxLayout(w);
}

// The column titles go into the model now, before any grid shows it. The select fills the model
// and returns its row count.
void TPendingItemsPages::addList(QVBoxLayout *host, int at, const char *name, TWardGrid *TPendingItemsPages::*member,
                                 PendingPage page, const QString &sql, const Titles &titles, const QStringList &hidden,
                                 bool needsWard)
{
    auto l = std::make_unique<List>();
    l->name = name;
    l->member = member;
    l->page = page;
    l->sql = sql;
    l->titles = titles;
    l->hidden = hidden;
    l->needsWard = needsWard;
    l->host = host;
    l->at = at;
    l->model = std::make_unique<TQueryTableModel>();
    TQueryTableModel *m = l->model.get();
    for (const auto &t : titles)
        m->setColumnTitle(QLatin1String(t.first), QString::fromUtf8(t.second));
    l->select = std::make_unique<BoundSelect>(frmDB()->DBHis(), [m](db::Query &q) {
        m->load(q);
        return m->rowCount();
    });
    m_lists.push_back(std::move(l));
}

// Without a caption, only the value label and the 元 unit are added.
QLabel *TPendingItemsPages::addEstimate(QWidget *page, QHBoxLayout *row, const char *caption, const char *name)
{
    if (caption)
        row->addWidget(new QLabel(QString::fromUtf8(caption), page));
    auto *label = new QLabel(kNoEstimate, page);
    label->setObjectName(QLatin1String(name));
    row->addWidget(label);
    row->addWidget(new QLabel(QStringLiteral("元"), page));
    return label;
}

// A page of one list above its footer: the cut-off pickers on the left, the
// estimate on the right.
void TPendingItemsPages::addListPage(PendingPage p, const char *name, TWardGrid *TPendingItemsPages::*member,
                                     const QString &sql, const Titles &titles, const QStringList &hidden,
                                     bool needsWard, const Pickers &pickers, const char *estimateCaption,
                                     QLabel *TPendingItemsPages::*estimate, const char *estimateName)
{
    // The list is inserted at index 0, so its grid sits above the footer added after it.
    QVBoxLayout *v = addPage(p);
    QWidget *w = page(p);
    addList(v, 0, name, member, p, sql, titles, hidden, needsWard);
    // Without an estimate label the page gets no footer and no date pickers, as with the diagnoses
    // page.
    if (!estimate)
        return;
    auto *f = new QHBoxLayout();
    v->addLayout(f);
    for (const Picker &k : pickers) {
        f->addWidget(new QLabel(QString::fromUtf8(k.caption), w));
        // Each picker is stored through its member pointer, which is how DtpYpyz and the others
        // come to exist. buildPages connects them only after all pages are built.
        this->*k.member = namedDateEdit(w, k.name);
        f->addWidget(this->*k.member);
    }
    f->addStretch(1);
    this->*estimate = addEstimate(w, f, estimateCaption, estimateName);
}

void TPendingItemsPages::buildFeesPage()
{
    QVBoxLayout *v = addPage(PendingPage::Fees);
    QWidget *w = page(PendingPage::Fees);
    // The fee list binds only :z and hides no fields.
    addList(v, 0, "GridFy", &TPendingItemsPages::GridFy, PendingPage::Fees, feesSql(),
            {{"XMMC00", "项目名称"}, {"HJJE00", "合计费用"}, {"ZFJE00", "自费"}, {"JZJE00", "记账"}, {"GFJE00", "其他"}},
            {}, false);
    auto *f = new QHBoxLayout();
    v->addLayout(f);
    LblWsfy = addEstimate(w, f, "未收费用预计：", "LblWsfy");
    f->addStretch(1);
    LblFyhj = addEstimate(w, f, "费用合计：", "LblFyhj");
    // addEstimate filled this label with kNoEstimate; it stays empty until ReopenPage writes the
    // sums.
    LblFyhj->clear();
    LblZfhj = new QLabel(w);
    LblZfhj->setObjectName(QStringLiteral("LblZfhj"));
    f->addWidget(LblZfhj);
}

// Order requisitions above, loose prescriptions below.
void TPendingItemsPages::buildUncollectedPage()
{
    QVBoxLayout *v = addPage(PendingPage::Uncollected);
    QWidget *w = page(PendingPage::Uncollected);
    auto *split = new QSplitter(Qt::Vertical, w);
    // Each half gets a title label, and its grid is appended below it because the lists are added
    // with index -1.
    auto half = [split](const char *title) {
        auto *half = new QWidget(split);
        auto *layout = new QVBoxLayout(half);
        layout->addWidget(new QLabel(QString::fromUtf8(title), half));
        return layout;
    };
    addList(half("未领医嘱处方"), -1, "GridYzcf", &TPendingItemsPages::GridYzcf, PendingPage::Uncollected,
            requisitionsSql(), kPrescriptionTitles, {QStringLiteral("YPQLPC")}, true);
    addList(half("未发零散处方"), -1, "GridLscf", &TPendingItemsPages::GridLscf, PendingPage::Uncollected,
            prescriptionsSql(true), loosePrescriptionTitles(), {QStringLiteral("CFID00")}, true);
    // The splitter takes all the stretch, leaving the footer its natural height.
    v->addWidget(split, 1);
    auto *f = new QHBoxLayout();
    v->addLayout(f);
    f->addStretch(1);
    LblWlyp = addEstimate(w, f, "药费合计：", "LblWlyp");
}

void TPendingItemsPages::buildPages()
{
    using P = TPendingItemsPages;
    buildFeesPage();
    // YZID00 stays hidden but readable, because Stop passes it.
    addListPage(PendingPage::DrugOrders, "GridYpyz", &P::GridYpyz, drugOrdersSql(),
                {{"YZCLLB", "类别"}, {"CLMC00", "长临"}, {"KZRQ00", "开嘱日期"}, {"YPMC00", "药品名称"},
                 {"YL0000", "用量"}, {"YZNR01", "用法"}, {"TS0000", "帖数"}, {"ZYL000", "药量"},
                 {"LBMC00", "类别"}, {"TQRQ00", "提取日期"}, {"KZYSXM", "开嘱医生"}, {"YEXM00", "婴"}},
                {QStringLiteral("YZID00")}, true, {{"提取至：", "DtpYpyz", &P::DtpYpyz}}, "预计药费：", &P::LblYpyz,
                "LblYpyz");
    addListPage(PendingPage::NonDrugOrders, "GridFyyz", &P::GridFyyz, nonDrugOrdersSql(),
                {{"YZCLLB", "类别"}, {"CLMC00", "长临"}, {"ZLXMJC", "项目名称"}, {"PCMC00", "频次"},
                 {"TQRQ00", "执行日期"}, {"CL0000", "次量"}, {"CX0000", "持续"}, {"BMMC00", "执行科室"},
                 {"YEXM00", "婴"}},
                {QStringLiteral("YZMXID")}, true, {{"提取至：", "DtpFyyz", &P::DtpFyyz}}, "预计费用：", &P::LblFyyz,
                "LblFyyz");
    addListPage(PendingPage::ChargeItems, "GridJzxm", &P::GridJzxm, chargeItemsSql(),
                {{"CLMC00", "长零"}, {"XMMC00", "项目名称"}, {"SFJE00", "金额"}, {"CS0000", "数量"},
                 {"DW0000", "单位"}, {"LBMC00", "类别"}, {"GZRQMC", "过账日期"}},
                {QStringLiteral("ID0000")}, false,
                {{"床位过账至：", "DtpCwgz", &P::DtpCwgz}, {"其他：", "DtpQtgz", &P::DtpQtgz}}, "记账费用：",
                &P::LblJzxm, "LblJzxm");
    // The two hidden keys are the ones Discard reads from each row.
    addListPage(PendingPage::Unexecuted, "GridWzx", &P::GridWzx, unexecutedSql(),
                {{"LBMC00", "类别"}, {"CLMC00", "长临"}, {"YPMC00", "药品名称"}, {"YL0000", "剂量"},
                 {"YZNR01", "用法"}, {"QSSJMC", "起始日期"}, {"ZZSJMC", "终止日期"}, {"YZCLLB", "类别"},
                 {"CS0000", "执行次数"}, {"KZYSXM", "开嘱医生"}, {"KZRQ00", "开嘱日期"}},
                {QStringLiteral("YZID00"), QStringLiteral("JSRQ00")}, true, {}, "预计费用：", &P::LblWzx, "LblWzx");
    {
        // The select is replaced so that loadUnexecuted builds the date columns. Server sorting is
        // turned off before any grid exists, so makeGrids never hands this select to the grid.
        List &l = list(&P::GridWzx);
        TQueryTableModel *m = l.model.get();
        l.select = std::make_unique<BoundSelect>(frmDB()->DBHis(), [m](db::Query &q) { return loadUnexecuted(m, q); });
        l.serverSort = false;
    }
    buildUncollectedPage();
    // This page lists the ward-ordered documents ("N"); the department-entered ones go to the
    // other medical-technology page.
    addListPage(PendingPage::MedTech, "GridYjd", &P::GridYjd, medTechSql("N"), kMedTechTitles, {}, true, {},
                "费用合计：", &P::LblYjd, "LblYjd");
    addListPage(PendingPage::Diagnoses, "GridZd", &P::GridZd, diagnosesSql(),
                {{"ZDLBMC", "诊断类别"}, {"ZDMC00", "诊断名称"}, {"ZDRQ00", "诊断日期"}, {"ZDSJ00", "诊断时间"},
                 {"SFYZMC", "主诊断"}, {"ZLXGMC", "治疗效果"}},
                {}, false, {}, nullptr, nullptr, nullptr);
    addListPage(PendingPage::OtherDrugs, "GridQtyp", &P::GridQtyp, prescriptionsSql(false),
                withoutRemark(kPrescriptionTitles), {QStringLiteral("CFID00")}, true, {}, "费用合计：", &P::LblQtyp,
                "LblQtyp");
    addListPage(PendingPage::OtherMedTech, "GridQtyjd", &P::GridQtyjd, medTechSql("Y"), kMedTechTitles, {}, true,
                {}, "费用合计：", &P::LblQtyjd, "LblQtyjd");
    // The tabs in the order of the pages.
    for (int p = 0; p < kPendingPageCount; ++p)
        tabBar()->moveTab(indexOf(m_pages[size_t(p)]), p);

    // A changed cut-off voids the estimates it feeds.
    connect(DtpYpyz, &QDateEdit::dateChanged, this, [this] { ResetDrugEstimate(); });
    // These connections are possible only now, because addListPage created the pickers.
    connect(DtpFyyz, &QDateEdit::dateChanged, this, [this] { ResetNonDrugEstimate(); });
    connect(DtpCwgz, &QDateEdit::dateChanged, this, [this] { ResetChargeItemEstimate(); });
    connect(DtpQtgz, &QDateEdit::dateChanged, this, [this] { ResetChargeItemEstimate(); });
    // Only the fee tab starts out visible. After the moves above, tab index p is page p, and
    // ReopenPage shows the other tabs once they have rows.
    for (int p = 1; p < kPendingPageCount; ++p)
        setTabVisible(p, false);
}

// Makes grids only for lists of page p that have none yet, so calling it again makes nothing.
void TPendingItemsPages::makeGrids(PendingPage p)
{
    for (const auto &l : m_lists) {
        if (l->page != p || l->grid)
            continue;
        // The parent is the widget that owns the host layout, which is the page or a splitter
        // half.
        auto *g = new TWardGrid(l->host->parentWidget());
        g->setObjectName(QLatin1String(l->name));
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::ExtendedSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSourceModel(l->model.get());
        if (l->serverSort)
            g->sortOnServer(l->select.get());
        // The grid takes stretch 1 in its layout.
        l->host->insertWidget(l->at, g, 1);
        l->grid = g;
        this->*l->member = g;
        // Fields are hidden only once a grid shows the model; openList repeats this after every
        // reading.
        hideColumns(*l);
        // Only the uncollected page has two lists, so only there does the last touched grid need
        // tracking.
        if (p == PendingPage::Uncollected) {
            // The void acts on the list the nurse worked in last.
            connect(g->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this, g] { m_uncollectedGrid = g; });
        }
    }
}

// Stores the toolbar buttons and disables them all until UpdatePageButtons runs. A null button is
// skipped.
void TPendingItemsPages::setButtons(QToolButton *post, QToolButton *extract, QToolButton *discard, QToolButton *execute,
                                    QToolButton *stop)
{
    m_post = post;
    m_extract = extract;
    m_discard = discard;
    m_execute = execute;
    m_stopButton = stop;
    for (QToolButton *b : {post, extract, discard, execute, stop})
        if (b)
            b->setEnabled(false);
}

void TPendingItemsPages::setCutoffs(const CutoffDates &dates)
{
    DtpYpyz->setDate(dates.drugs);
    DtpFyyz->setDate(dates.nonDrugs);
    DtpCwgz->setDate(dates.bedPosting);
    DtpQtgz->setDate(dates.otherPosting);
}

// Falls back to the fee page when the current widget is none of the pages.
PendingPage TPendingItemsPages::currentPage() const
{
    for (int p = 0; p < kPendingPageCount; ++p)
        if (m_pages[size_t(p)] == currentWidget())
            return PendingPage(p);
    return PendingPage::Fees;
}

void TPendingItemsPages::setCurrentPage(PendingPage p)
{
    setCurrentWidget(m_pages[size_t(p)]);
}

// m_shown records every call, even for the fee page, whose tab never hides; RunStart passes
// m_shown on.
void TPendingItemsPages::setShown(PendingPage p, bool shown)
{
    m_shown[size_t(p)] = shown;
    const int tab = indexOf(m_pages[size_t(p)]);
    const bool visible = shown || p == PendingPage::Fees;
    // Every call lays the tabs out again, also for a tab that stays as it
    // was: a run reopens pages many times over.
    if (isTabVisible(tab) != visible)
        setTabVisible(tab, visible);
}

void TPendingItemsPages::hideColumns(List &l)
{
    if (!l.grid)
        return;
    for (const QString &f : std::as_const(l.hidden)) {
        // Fields the grid lacks (col < 0) are skipped.
        const int col = l.grid->columnByField(f);
        if (col >= 0)
            l.grid->setColumnHidden(col, true);
    }
}

QVariantMap TPendingItemsPages::bindsOf(const List &l) const
{
    // Every list binds the stay as :z; only lists marked needsWard also get the ward as :w.
    QVariantMap binds{{QStringLiteral("z"), m_stay}};
    if (l.needsWard)
        binds.insert(QStringLiteral("w"), CurrentWardNumber());
    return binds;
}

void TPendingItemsPages::openList(List &l)
{
    // The query and its binds are set again on each open, so a changed stay or ward takes effect.
    l.select->setQuery(l.sql, bindsOf(l));
    l.select->open();
    l.hasRows = l.model->rowCount() > 0;
    hideColumns(l);
}

// A page out of sight only needs to know whether it has something to say:
// its rows are read when it is made current.
void TPendingItemsPages::checkList(List &l)
{
    // The model is emptied, so a hidden page shows no old rows when it is opened later.
    l.select->close();
    l.model->clear();
    // The sorting is cut off because EXISTS does not need it. Every list's SQL contains " ORDER BY
    // ", and without one left(-1) would keep the whole text.
    const QString sql = l.sql.left(l.sql.lastIndexOf(QLatin1String(" ORDER BY ")));
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT CASE WHEN EXISTS (") + sql + QStringLiteral(") THEN 1 ELSE 0 END"));
    const QVariantMap binds = bindsOf(l);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    // hasRows is true only when a row came back holding 1.
    l.hasRows = q.next() && q.value(0).toInt() == 1;
}

void TPendingItemsPages::ReopenPage(PendingPage p)
{
    // m_opening is raised so that tab changes caused by setShown do not make pageChanged reopen
    // pages. Its earlier value is restored on every exit.
    const bool was = m_opening;
    m_opening = true;
    // The fee summary shows its sums and the documents' names go into the
    // discharge run's question: both are always read.
    const bool read = p == currentPage() || p == PendingPage::Fees || p == PendingPage::MedTech;
    bool any = false;
    try {
        for (const auto &l : m_lists) {
            if (l->page != p)
                continue;
            if (read)
                openList(*l);
            else
                checkList(*l);
            any = any || l->hasRows;
        }
    } catch (const db::DbError &e) {
        // On an error the tabs keep their visibility and the lists read so far keep their rows.
        m_opening = was;
        DBErrorResult = HandleDBError(m_caption, e.text());
        return;
    }
    switch (p) {
    case PendingPage::Fees: {
        // Each row is turned into cents before it is added, so the total is the sum of the
        // converted row amounts.
        qint64 total = 0, own = 0;
        TQueryTableModel *m = list(&TPendingItemsPages::GridFy).model.get();
        for (int r = 0; r < m->rowCount(); ++r) {
            total += centsHalfEven(m->value(r, QStringLiteral("HJJE00")).toDouble());
            own += centsHalfEven(m->value(r, QStringLiteral("ZFJE00")).toDouble());
        }
        LblFyhj->setText(estimateText(total));
        LblZfhj->setText(QStringLiteral("(其中自费 %1元)").arg(estimateText(own)));
        setShown(p, true);
        break;
    }
    case PendingPage::Diagnoses:
        // The diagnoses tab takes its visibility from the opposite of the row test that the other
        // pages use.
        setShown(p, !any);
        break;
    case PendingPage::MedTech: {
        setShown(p, any);
        // The names the discharge run's void question lists.
        m_medTechNames.clear();
        TQueryTableModel *m = list(&TPendingItemsPages::GridYjd).model.get();
        // Every name is followed by a comma, including the last one; with no rows the text stays
        // empty.
        for (int r = 0; r < m->rowCount(); ++r)
            m_medTechNames += m->value(r, QStringLiteral("ZLXMJC")).toString().trimmed() + QLatin1Char(',');
        break;
    }
    default:
        // Other pages show their tab when any of their lists has rows; on the uncollected page,
        // one list is enough.
        setShown(p, any);
        break;
    }
    m_opening = was;
}

void TPendingItemsPages::OpenPendingPages()
{
    ResetEstimates();
    m_opening = true;
    // The fee summary is made current first, so that the other pages are
    // only checked.
    setCurrentWidget(m_pages[size_t(PendingPage::Fees)]);
    // Pages are reopened in page order. The fee page is current, so all the other pages, except
    // medical technology, are only checked.
    for (int p = 0; p < kPendingPageCount; ++p) {
        ReopenPage(PendingPage(p));
        m_opening = true;
    }
    // The fee page is set again after the loop, so the run ends there whatever tab changes the
    // loop caused.
    setCurrentWidget(m_pages[size_t(PendingPage::Fees)]);
    m_opening = false;
    // The buttons follow the page made current, so that none of them runs
    // the action of a page that is no longer shown.
    UpdatePageButtons();
}

// The fee list is kept. All other lists are emptied and marked as having no rows, so HasRows
// reports false until they are reopened.
void TPendingItemsPages::CloseListsButFees()
{
    for (const auto &l : m_lists) {
        if (l->page == PendingPage::Fees)
            continue;
        l->select->close();
        l->model->clear();
        l->hasRows = false;
    }
}

void TPendingItemsPages::pageChanged(int)
{
    // Grids are made even during a run, so a page that becomes current then still has its grid;
    // the rereading is left to the run.
    makeGrids(currentPage());
    if (m_opening)
        return;
    ReopenPage(currentPage());
    UpdatePageButtons();
}

void TPendingItemsPages::UpdatePageButtons()
{
    // pageButtonsFor decides which actions the current page allows.
    const PageButtons b = pageButtonsFor(currentPage());
    const std::pair<QPointer<QToolButton>, bool> states[] = {
        {m_post, b.post}, {m_extract, b.extract}, {m_execute, b.execute}, {m_discard, b.discard}, {m_stopButton, b.stop}};
    // Only buttons that are set are enabled or disabled.
    for (const auto &[button, on] : states)
        if (button)
            button->setEnabled(on);
}

QList<int> TPendingItemsPages::selectedRows(TWardGrid *grid) const
{
    // The view rows are sorted and then mapped through sourceRow, so the result follows the grid's
    // order and not the model's. Without a selection model the result is empty.
    QList<int> viewRows;
    if (grid->selectionModel())
        for (const QModelIndex &i : grid->selectionModel()->selectedRows())
            viewRows << i.row();
    std::sort(viewRows.begin(), viewRows.end());
    QList<int> rows;
    for (const int v : viewRows)
        rows << grid->sourceRow(v);
    return rows;
}

bool TPendingItemsPages::RunAndCommit(const std::function<void()> &statement, const QString &failureText)
{
    // The screen's caption goes along with every step, for its messages.
    return CommitPendingStep(m_caption, statement, failureText);
}

bool TPendingItemsPages::callProc(const QString &name, const std::function<void(db::StoredProc &)> &params)
{
    return CallPendingProc(m_caption, name, params);
}

// Takes a snapshot for the discharge run. The cut-offs are in the order of CutoffDates as
// setCutoffs fills them, and the two row flags are from each list's last open or check.
PendingRunStart TPendingItemsPages::RunStart() const
{
    PendingRunStart start;
    start.stay = m_stay;
    start.ward = CurrentWardNumber();
    start.cutoffs = {DtpYpyz->date(), DtpFyyz->date(), DtpCwgz->date(), DtpQtgz->date()};
    start.shown = m_shown;
    start.requisitionsUncollected = HasRows(&TPendingItemsPages::GridYzcf);
    start.looseUncollected = HasRows(&TPendingItemsPages::GridLscf);
    return start;
}

} // namespace ward
