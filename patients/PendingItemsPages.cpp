#include "patients/PendingItemsPages.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/ExtractionContext.h"
#include "app/Globals.h"
#include "app/ScreenRegistry.h"
#include "app/TfrmDB.h"
#include "app/TfrmWait.h"
#include "components/DateEdits.h"
#include "components/GridSort.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "patients/DischargeStops.h"

#include <QDateEdit>
#include <QDialog>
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
    return QStringLiteral("CASE WHEN CAST(%1 AS VARCHAR(40)) LIKE '%.%' "
                          "THEN RTRIM(RTRIM(CAST(%1 AS VARCHAR(40)), '0'), '.') "
                          "ELSE COALESCE(CAST(%1 AS VARCHAR(40)), '') END")
        .arg(e);
}

// SQL of a 'YYYYMMDD…' text as 'YYYY.MM.DD'.
QString dotDate(const QString &e)
{
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE SUBSTR(%1, 1, 4) || '.' || SUBSTR(%1, 5, 2) || '.' "
                          "|| SUBSTR(%1, 7, 2) END")
        .arg(e);
}

const QString kDrugClassName = QStringLiteral(
    "CASE %1 WHEN '0' THEN '西药' WHEN '1' THEN '成药' WHEN '2' THEN '草药' ELSE '' END");
const QString kReturnMark = QStringLiteral(
    "CASE %1 WHEN '1' THEN '错误' WHEN '2' THEN '缺药' WHEN '3' THEN '缺钱' WHEN '4' THEN '其他' ELSE '' END");

QString feesSql()
{
    return QStringLiteral("SELECT COALESCE(f.XMMC00, '其他') AS XMMC00, SUM(m.HJJE00) AS HJJE00, SUM(m.ZFJE00) AS ZFJE00, "
                          "SUM(m.JZJE00) AS JZJE00, SUM(m.GFJE00) AS GFJE00 "
                          "FROM ZY_FYMX00 m JOIN ZY_BRFY00 b ON b.DJH000 = m.DJH000 "
                          "LEFT JOIN BM_YYSFXM s ON s.SFXMID = m.XMBH00 "
                          "LEFT JOIN BM_FPXM00 f ON f.FPXMID = s.ZYFPID "
                          "WHERE m.ZYID00 = :z GROUP BY COALESCE(f.XMMC00, '其他') ORDER BY 1");
}

QString drugOrdersSql()
{
    return QStringLiteral("SELECT v.YZCLLB, CASE WHEN v.CLBZ00 = '0' THEN '长嘱' ELSE '短嘱' END AS CLMC00, %1 AS KZRQ00, "
                          "v.YPMC00, v.YL0000, v.YZNR01, v.TS0000, v.ZYL000, v.LBMC00, %2 AS TQRQ00, v.KZYSXM, v.YEXM00, "
                          "v.YZID00 FROM VW_BQ_YPYZTQ v WHERE v.ZYID00 = :z AND v.BQH000 = :w AND v.YZZT00 IN ('1', '2') "
                          "ORDER BY v.QYRQSJ, v.CLBZ00, v.LBMC00, v.YZID00, v.YZMXID")
        .arg(dotDate(QStringLiteral("v.QYRQSJ")), dotDate(QStringLiteral("v.TQRQSJ")));
}

QString nonDrugOrdersSql()
{
    return QStringLiteral("SELECT y.YZCLLB, CASE WHEN y.CLBZ00 = '0' THEN '长嘱' ELSE '短嘱' END AS CLMC00, y.ZLXMJC, "
                          "y.PCMC00, %1 AS TQRQ00, %2 || COALESCE(y.DW0000, '') AS CL0000, "
                          "%3 || COALESCE(y.TSDW00, '') AS CX0000, b.BMMC00, y.YEXM00, y.YZMXID "
                          "FROM BQ_YJYZ00 y LEFT JOIN BM_BMBM00 b ON b.BMBH00 = y.ZXKS00 "
                          "WHERE y.ZYID00 = :z AND y.BQH000 = :w AND y.YZZT00 IN ('1', '2') ORDER BY y.QYRQ00, y.YZMXID")
        .arg(dotDate(QStringLiteral("y.TQRQ00")), numText(QStringLiteral("y.MCSL00")), numText(QStringLiteral("y.TS0000")));
}

QString chargeItemsSql()
{
    return QStringLiteral("SELECT CASE WHEN CLBZ00 = '0' THEN '长期' ELSE '零星' END AS CLMC00, XMMC00, SFJE00, CS0000, "
                          "DW0000, CASE XMLB00 WHEN '0' THEN '常规' WHEN '1' THEN '床位' ELSE '代办' END AS LBMC00, "
                          "%1 AS GZRQMC, ID0000 FROM BQ_JZXM00 "
                          "WHERE ZYID00 = :z AND TZRQ00 IS NULL AND XMLB00 IN ('0', '1', '2') ORDER BY XMLB00, CLBZ00, GZRQ00")
        .arg(dotDate(QStringLiteral("GZRQ00")));
}

QString unexecutedSql()
{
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
    const QString select = loose
        ? QStringLiteral("SELECT CASE c.CFSRBZ WHEN '4' THEN '普通' WHEN '5' THEN '带药' WHEN '6' THEN '毒麻' ELSE '' END "
                         "AS CFLB00, c.CFLSH0, p.BMMC00 AS YFMC00, ")
        : QStringLiteral("SELECT p.BMMC00 AS YFMC00, ");
    const QString condition = loose
        ? QStringLiteral("c.SFKSLY = 'Y' AND c.CFSRBZ IN ('4', '5', '6', '7')")
        : QStringLiteral("COALESCE(c.CFSRBZ, ' ') NOT IN ('4', '5', '6', '7')");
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
    return QStringLiteral("SELECT ZDLBMC, ZDMC00, ZDRQ00, ZDSJ00, SFYZMC, ZLXGMC FROM VW_BQ_BRZDXX WHERE ZYID00 = :z "
                          "ORDER BY ZDLB00, ID0000");
}

using Titles = QList<std::pair<const char *, const char *>>;

} // namespace

// One list of a page: its grid, model, select and titles; `hidden` the
// fields read but not shown.
struct TPendingItemsPages::List {
    TWardGrid *grid = nullptr;
    PendingPage page = PendingPage::Fees;
    std::unique_ptr<TQueryTableModel> model;
    std::unique_ptr<BoundSelect> select;
    QString sql;
    bool needsWard = true;
    QStringList hidden;
};

TPendingItemsPages::TPendingItemsPages(const QString &caption, bool withDischargeDate, QWidget *parent)
    : QTabWidget(parent), m_caption(caption), m_withDischargeDate(withDischargeDate)
{
    setObjectName(QStringLiteral("PgCtrlDetail"));
    buildPages();
    connect(this, &QTabWidget::currentChanged, this, &TPendingItemsPages::pageChanged);
}

TPendingItemsPages::~TPendingItemsPages() = default;

TQueryTableModel *TPendingItemsPages::model(TWardGrid *grid) const
{
    for (const auto &l : m_lists)
        if (l->grid == grid)
            return l->model.get();
    return nullptr;
}

TPendingItemsPages::List &TPendingItemsPages::list(TWardGrid *grid)
{
    for (auto &l : m_lists)
        if (l->grid == grid)
            return *l;
    throw std::logic_error("no such list");
}

void TPendingItemsPages::buildPages()
{
    db::Connection &conn = frmDB()->DBHis();
    auto makeLabel = [](QWidget *parent, const char *name) {
        auto *l = new QLabel(kNoEstimate, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto makeDate = [](QWidget *parent, const char *name) {
        return namedDateEdit(parent, name, QStringLiteral("yyyy.MM.dd"));
    };
    auto makeList = [&](QWidget *parent, const char *name, PendingPage page, const QString &sql, const Titles &titles,
                        const QStringList &hidden, bool needsWard = true) {
        auto l = std::make_unique<List>();
        l->grid = new TWardGrid(parent);
        l->grid->setObjectName(QLatin1String(name));
        l->grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        l->grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->page = page;
        l->model = std::make_unique<TQueryTableModel>();
        TQueryTableModel *m = l->model.get();
        l->select = std::make_unique<BoundSelect>(conn, [m](db::Query &q) {
            m->load(q);
            return m->rowCount();
        });
        for (const auto &t : titles)
            m->setColumnTitle(QLatin1String(t.first), QString::fromUtf8(t.second));
        l->grid->setSourceModel(m);
        l->grid->sortOnServer(l->select.get());
        l->sql = sql;
        l->needsWard = needsWard;
        l->hidden = hidden;
        TWardGrid *g = l->grid;
        m_lists.push_back(std::move(l));
        return g;
    };
    auto footer = [](QVBoxLayout *v) {
        auto *row = new QHBoxLayout();
        v->addLayout(row);
        return row;
    };
    auto addPage = [this](PendingPage p) {
        auto *w = new QWidget(this);
        w->setObjectName(QStringLiteral("TabSheet%1").arg(int(p) + 1));
        m_pages[size_t(p)] = w;
        addTab(w, pendingPageTitle(p));
        return new QVBoxLayout(w);
    };

    // 1 住院费用
    {
        QVBoxLayout *v = addPage(PendingPage::Fees);
        QWidget *w = page(PendingPage::Fees);
        GridFy = makeList(w, "GridFy", PendingPage::Fees, feesSql(),
                          {{"XMMC00", "项目名称"}, {"HJJE00", "合计费用"}, {"ZFJE00", "自费"}, {"JZJE00", "记账"},
                           {"GFJE00", "其他"}},
                          {}, false);
        v->addWidget(GridFy, 1);
        QHBoxLayout *f = footer(v);
        f->addWidget(new QLabel(QStringLiteral("未收费用预计："), w));
        LblWsfy = makeLabel(w, "LblWsfy");
        f->addWidget(LblWsfy);
        f->addWidget(new QLabel(QStringLiteral("元"), w));
        f->addStretch(1);
        f->addWidget(new QLabel(QStringLiteral("费用合计："), w));
        LblFyhj = makeLabel(w, "LblFyhj");
        LblFyhj->clear();
        f->addWidget(LblFyhj);
        f->addWidget(new QLabel(QStringLiteral("元"), w));
        LblZfhj = makeLabel(w, "LblZfhj");
        LblZfhj->clear();
        f->addWidget(LblZfhj);
    }
    // 2 药品医嘱
    {
        QVBoxLayout *v = addPage(PendingPage::DrugOrders);
        QWidget *w = page(PendingPage::DrugOrders);
        GridYpyz = makeList(w, "GridYpyz", PendingPage::DrugOrders, drugOrdersSql(),
                            {{"YZCLLB", "类别"}, {"CLMC00", "长临"}, {"KZRQ00", "开嘱日期"}, {"YPMC00", "药品名称"},
                             {"YL0000", "用量"}, {"YZNR01", "用法"}, {"TS0000", "帖数"}, {"ZYL000", "药量"},
                             {"LBMC00", "类别"}, {"TQRQ00", "提取日期"}, {"KZYSXM", "开嘱医生"}, {"YEXM00", "婴"}},
                            {QStringLiteral("YZID00")});
        v->addWidget(GridYpyz, 1);
        QHBoxLayout *f = footer(v);
        f->addWidget(new QLabel(QStringLiteral("提取至："), w));
        DtpYpyz = makeDate(w, "DtpYpyz");
        f->addWidget(DtpYpyz);
        f->addStretch(1);
        f->addWidget(new QLabel(QStringLiteral("预计药费："), w));
        LblYpyz = makeLabel(w, "LblYpyz");
        f->addWidget(LblYpyz);
        f->addWidget(new QLabel(QStringLiteral("元"), w));
    }
    // 3 非药医嘱
    {
        QVBoxLayout *v = addPage(PendingPage::NonDrugOrders);
        QWidget *w = page(PendingPage::NonDrugOrders);
        GridFyyz = makeList(w, "GridFyyz", PendingPage::NonDrugOrders, nonDrugOrdersSql(),
                            {{"YZCLLB", "类别"}, {"CLMC00", "长临"}, {"ZLXMJC", "项目名称"}, {"PCMC00", "频次"},
                             {"TQRQ00", "执行日期"}, {"CL0000", "次量"}, {"CX0000", "持续"}, {"BMMC00", "执行科室"},
                             {"YEXM00", "婴"}},
                            {QStringLiteral("YZMXID")});
        v->addWidget(GridFyyz, 1);
        QHBoxLayout *f = footer(v);
        f->addWidget(new QLabel(QStringLiteral("提取至："), w));
        DtpFyyz = makeDate(w, "DtpFyyz");
        f->addWidget(DtpFyyz);
        f->addStretch(1);
        f->addWidget(new QLabel(QStringLiteral("预计费用："), w));
        LblFyyz = makeLabel(w, "LblFyyz");
        f->addWidget(LblFyyz);
        f->addWidget(new QLabel(QStringLiteral("元"), w));
    }
    // 4 记账项目
    {
        QVBoxLayout *v = addPage(PendingPage::ChargeItems);
        QWidget *w = page(PendingPage::ChargeItems);
        GridJzxm = makeList(w, "GridJzxm", PendingPage::ChargeItems, chargeItemsSql(),
                            {{"CLMC00", "长零"}, {"XMMC00", "项目名称"}, {"SFJE00", "金额"}, {"CS0000", "数量"},
                             {"DW0000", "单位"}, {"LBMC00", "类别"}, {"GZRQMC", "过账日期"}},
                            {QStringLiteral("ID0000")}, false);
        v->addWidget(GridJzxm, 1);
        QHBoxLayout *f = footer(v);
        f->addWidget(new QLabel(QStringLiteral("床位过账至："), w));
        DtpCwgz = makeDate(w, "DtpCwgz");
        f->addWidget(DtpCwgz);
        f->addWidget(new QLabel(QStringLiteral("其他："), w));
        DtpQtgz = makeDate(w, "DtpQtgz");
        f->addWidget(DtpQtgz);
        f->addStretch(1);
        f->addWidget(new QLabel(QStringLiteral("记账费用："), w));
        LblJzxm = makeLabel(w, "LblJzxm");
        f->addWidget(LblJzxm);
        f->addWidget(new QLabel(QStringLiteral("元"), w));
    }
    // 5 未执行医嘱
    {
        QVBoxLayout *v = addPage(PendingPage::Unexecuted);
        QWidget *w = page(PendingPage::Unexecuted);
        GridWzx = makeList(w, "GridWzx", PendingPage::Unexecuted, unexecutedSql(),
                           {{"LBMC00", "类别"}, {"CLMC00", "长临"}, {"YPMC00", "药品名称"}, {"YL0000", "剂量"},
                            {"YZNR01", "用法"}, {"QSSJMC", "起始日期"}, {"ZZSJMC", "终止日期"}, {"YZCLLB", "类别"},
                            {"CS0000", "执行次数"}, {"KZYSXM", "开嘱医生"}, {"KZRQ00", "开嘱日期"}},
                           {QStringLiteral("YZID00"), QStringLiteral("JSRQ00")});
        // Start and end shown as date and time; the end is the day before
        // the record's end day, empty for a single day.
        List &l = list(GridWzx);
        TQueryTableModel *m = l.model.get();
        l.select = std::make_unique<BoundSelect>(conn, [m](db::Query &q) {
            std::vector<std::vector<QVariant>> rows;
            const QStringList fields{QStringLiteral("LBMC00"), QStringLiteral("CLMC00"), QStringLiteral("YPMC00"),
                                     QStringLiteral("YL0000"), QStringLiteral("YZNR01"), QStringLiteral("QSSJMC"),
                                     QStringLiteral("ZZSJMC"), QStringLiteral("YZCLLB"), QStringLiteral("CS0000"),
                                     QStringLiteral("KZYSXM"), QStringLiteral("KZRQ00"), QStringLiteral("YZID00"),
                                     QStringLiteral("JSRQ00")};
            auto dotted = [](const QString &ymd) {
                return ymd.size() < 8 ? ymd : ymd.left(4) + QLatin1Char('.') + ymd.mid(4, 2) + QLatin1Char('.') + ymd.mid(6, 2);
            };
            while (q.next()) {
                const QString start = q.text(QStringLiteral("QSRQ00")).trimmed();
                const QString endDay = q.text(QStringLiteral("JSRQ00")).trimmed();
                const QDate s = QDate::fromString(start, QStringLiteral("yyyyMMdd"));
                const QDate e = QDate::fromString(endDay, QStringLiteral("yyyyMMdd"));
                QString end;
                if (e.isValid() && !(s.isValid() && e == s.addDays(1)))
                    end = dotted(e.addDays(-1).toString(QStringLiteral("yyyyMMdd"))) + QLatin1Char(' ')
                          + q.text(QStringLiteral("JSSJ00")).trimmed();
                rows.push_back({q.value(QStringLiteral("LBMC00")), q.value(QStringLiteral("CLMC00")),
                                q.value(QStringLiteral("YPMC00")), q.value(QStringLiteral("YL0000")),
                                q.value(QStringLiteral("YZNR01")),
                                QString(dotted(start) + QLatin1Char(' ') + q.text(QStringLiteral("QSSJ00")).trimmed()),
                                end, q.value(QStringLiteral("YZCLLB")), q.value(QStringLiteral("CS0000")),
                                q.value(QStringLiteral("KZYSXM")), q.value(QStringLiteral("KZRQ00")),
                                q.value(QStringLiteral("YZID00")), q.value(QStringLiteral("JSRQ00"))});
            }
            m->setRows(fields, std::move(rows));
            return m->rowCount();
        });
        l.grid->sortOnServer(nullptr);
        v->addWidget(GridWzx, 1);
        QHBoxLayout *f = footer(v);
        f->addStretch(1);
        f->addWidget(new QLabel(QStringLiteral("预计费用："), w));
        LblWzx = makeLabel(w, "LblWzx");
        f->addWidget(LblWzx);
        f->addWidget(new QLabel(QStringLiteral("元"), w));
    }
    // 6 未领药品: order requisitions above, loose prescriptions below.
    {
        QVBoxLayout *v = addPage(PendingPage::Uncollected);
        QWidget *w = page(PendingPage::Uncollected);
        const Titles common{{"YFMC00", "药房"},   {"YPLB00", "类别"},   {"YPMC00", "药品名称"}, {"YPGG00", "药品规格"},
                            {"YL0000", "药量"},   {"ZYTS00", "帖数"},   {"BZ0000", "备注"},     {"YF0000", "用法"},
                            {"XJ0000", "小计"},   {"YSXM00", "开方医生"}, {"KFRQ00", "开方日期"}, {"LRRXM0", "录入人"}};
        auto *split = new QSplitter(Qt::Vertical, w);
        auto *upper = new QWidget(split);
        auto *uv = new QVBoxLayout(upper);
        uv->addWidget(new QLabel(QStringLiteral("未领医嘱处方"), upper));
        GridYzcf = makeList(upper, "GridYzcf", PendingPage::Uncollected, requisitionsSql(), common,
                            {QStringLiteral("YPQLPC")});
        uv->addWidget(GridYzcf, 1);
        auto *lower = new QWidget(split);
        auto *lv = new QVBoxLayout(lower);
        lv->addWidget(new QLabel(QStringLiteral("未发零散处方"), lower));
        Titles loose{{"CFLB00", "类别"}, {"CFLSH0", "处方号"}};
        loose.append(common);
        GridLscf = makeList(lower, "GridLscf", PendingPage::Uncollected, prescriptionsSql(true), loose,
                            {QStringLiteral("CFID00")});
        lv->addWidget(GridLscf, 1);
        v->addWidget(split, 1);
        QHBoxLayout *f = footer(v);
        f->addStretch(1);
        f->addWidget(new QLabel(QStringLiteral("药费合计："), w));
        LblWlyp = makeLabel(w, "LblWlyp");
        f->addWidget(LblWlyp);
        f->addWidget(new QLabel(QStringLiteral("元"), w));
        // The void acts on the list the nurse worked in last.
        for (TWardGrid *g : {GridYzcf, GridLscf}) {
            connect(g->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this, g] { m_uncollectedGrid = g; });
        }
    }
    // 7 医技单
    {
        QVBoxLayout *v = addPage(PendingPage::MedTech);
        QWidget *w = page(PendingPage::MedTech);
        const Titles titles{{"YJDJH0", "单据号"}, {"ZLXMJC", "项目名称"}, {"SL0000", "数量"},   {"ZJE000", "金额"},
                            {"KDRQ00", "开单日期"}, {"ZXKSMC", "执行科室"}, {"KDYSXM", "开单医生"}, {"ZTMC00", "状态"},
                            {"YEXM00", "婴"},     {"BZ0000", "备注"}};
        GridYjd = makeList(w, "GridYjd", PendingPage::MedTech, medTechSql("N"), titles, {});
        v->addWidget(GridYjd, 1);
        QHBoxLayout *f = footer(v);
        f->addStretch(1);
        f->addWidget(new QLabel(QStringLiteral("费用合计："), w));
        LblYjd = makeLabel(w, "LblYjd");
        f->addWidget(LblYjd);
        f->addWidget(new QLabel(QStringLiteral("元"), w));
    }
    // 8 诊断信息
    {
        QVBoxLayout *v = addPage(PendingPage::Diagnoses);
        QWidget *w = page(PendingPage::Diagnoses);
        GridZd = makeList(w, "GridZd", PendingPage::Diagnoses, diagnosesSql(),
                          {{"ZDLBMC", "诊断类别"}, {"ZDMC00", "诊断名称"}, {"ZDRQ00", "诊断日期"}, {"ZDSJ00", "诊断时间"},
                           {"SFYZMC", "主诊断"}, {"ZLXGMC", "治疗效果"}},
                          {}, false);
        v->addWidget(GridZd, 1);
    }
    // 9 其他未领药品
    {
        QVBoxLayout *v = addPage(PendingPage::OtherDrugs);
        QWidget *w = page(PendingPage::OtherDrugs);
        GridQtyp = makeList(w, "GridQtyp", PendingPage::OtherDrugs, prescriptionsSql(false),
                            {{"YFMC00", "药房"},   {"YPLB00", "类别"},     {"YPMC00", "药品名称"}, {"YPGG00", "药品规格"},
                             {"YL0000", "药量"},   {"ZYTS00", "帖数"},     {"YF0000", "用法"},     {"XJ0000", "小计"},
                             {"YSXM00", "开方医生"}, {"KFRQ00", "开方日期"}, {"LRRXM0", "录入人"}},
                            {QStringLiteral("CFID00")});
        v->addWidget(GridQtyp, 1);
        QHBoxLayout *f = footer(v);
        f->addStretch(1);
        f->addWidget(new QLabel(QStringLiteral("费用合计："), w));
        LblQtyp = makeLabel(w, "LblQtyp");
        f->addWidget(LblQtyp);
        f->addWidget(new QLabel(QStringLiteral("元"), w));
    }
    // 10 其他医技单
    {
        QVBoxLayout *v = addPage(PendingPage::OtherMedTech);
        QWidget *w = page(PendingPage::OtherMedTech);
        GridQtyjd = makeList(w, "GridQtyjd", PendingPage::OtherMedTech, medTechSql("Y"),
                             {{"YJDJH0", "单据号"}, {"ZLXMJC", "项目名称"}, {"SL0000", "数量"}, {"ZJE000", "金额"},
                              {"KDRQ00", "开单日期"}, {"ZXKSMC", "执行科室"}, {"KDYSXM", "开单医生"}, {"ZTMC00", "状态"},
                              {"YEXM00", "婴"}, {"BZ0000", "备注"}},
                             {});
        v->addWidget(GridQtyjd, 1);
        QHBoxLayout *f = footer(v);
        f->addStretch(1);
        f->addWidget(new QLabel(QStringLiteral("费用合计："), w));
        LblQtyjd = makeLabel(w, "LblQtyjd");
        f->addWidget(LblQtyjd);
        f->addWidget(new QLabel(QStringLiteral("元"), w));
    }
    // The tabs in the order of the pages.
    for (int p = 0; p < kPendingPageCount; ++p)
        tabBar()->moveTab(indexOf(m_pages[size_t(p)]), p);

    // A changed cut-off voids the estimates it feeds.
    connect(DtpYpyz, &QDateEdit::dateChanged, this, [this] { ResetDrugEstimate(); });
    connect(DtpFyyz, &QDateEdit::dateChanged, this, [this] { ResetNonDrugEstimate(); });
    connect(DtpCwgz, &QDateEdit::dateChanged, this, [this] { ResetChargeItemEstimate(); });
    connect(DtpQtgz, &QDateEdit::dateChanged, this, [this] { ResetChargeItemEstimate(); });
    for (int p = 1; p < kPendingPageCount; ++p)
        setTabVisible(p, false);
}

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

void TPendingItemsPages::setShown(PendingPage p, bool shown)
{
    m_shown[size_t(p)] = shown;
    setTabVisible(indexOf(m_pages[size_t(p)]), shown || p == PendingPage::Fees);
}

void TPendingItemsPages::openList(TWardGrid *grid)
{
    List &l = list(grid);
    QVariantMap binds{{QStringLiteral("z"), m_stay}};
    if (l.needsWard)
        binds.insert(QStringLiteral("w"), CurrentWardId.toLongLong());
    l.select->setQuery(l.sql, binds);
    l.select->open();
    for (const QString &f : std::as_const(l.hidden)) {
        const int col = grid->columnByField(f);
        if (col >= 0)
            grid->setColumnHidden(col, true);
    }
}

void TPendingItemsPages::ReopenPage(PendingPage p)
{
    const bool was = m_opening;
    m_opening = true;
    try {
        switch (p) {
        case PendingPage::Fees: {
            openList(GridFy);
            qint64 total = 0, own = 0;
            TQueryTableModel *m = model(GridFy);
            for (int r = 0; r < m->rowCount(); ++r) {
                total += centsHalfEven(m->value(r, QStringLiteral("HJJE00")).toDouble());
                own += centsHalfEven(m->value(r, QStringLiteral("ZFJE00")).toDouble());
            }
            LblFyhj->setText(estimateText(total));
            LblZfhj->setText(QStringLiteral("(其中自费 %1元)").arg(estimateText(own)));
            setShown(p, true);
            break;
        }
        case PendingPage::Uncollected:
            openList(GridYzcf);
            openList(GridLscf);
            setShown(p, model(GridYzcf)->rowCount() > 0 || model(GridLscf)->rowCount() > 0);
            break;
        case PendingPage::Diagnoses:
            openList(GridZd);
            setShown(p, model(GridZd)->rowCount() == 0);
            break;
        default: {
            TWardGrid *g = nullptr;
            for (const auto &l : m_lists)
                if (l->page == p)
                    g = l->grid;
            openList(g);
            setShown(p, model(g)->rowCount() > 0);
            if (p == PendingPage::MedTech) {
                // The names the discharge run's void question lists.
                m_medTechNames.clear();
                TQueryTableModel *m = model(g);
                for (int r = 0; r < m->rowCount(); ++r)
                    m_medTechNames += m->value(r, QStringLiteral("ZLXMJC")).toString().trimmed() + QLatin1Char(',');
            }
            break;
        }
        }
    } catch (const db::DbError &e) {
        m_opening = was;
        DBErrorResult = HandleDBError(m_caption, e.text());
        return;
    }
    m_opening = was;
}

void TPendingItemsPages::OpenPendingPages()
{
    ResetEstimates();
    m_opening = true;
    const PendingPage order[] = {PendingPage::Fees,       PendingPage::DrugOrders,  PendingPage::NonDrugOrders,
                                 PendingPage::ChargeItems, PendingPage::Unexecuted, PendingPage::Uncollected,
                                 PendingPage::Diagnoses,  PendingPage::MedTech,     PendingPage::OtherDrugs,
                                 PendingPage::OtherMedTech};
    for (const PendingPage p : order) {
        ReopenPage(p);
        m_opening = true;
    }
    setCurrentWidget(m_pages[size_t(PendingPage::Fees)]);
    m_opening = false;
    // The buttons follow the page made current, so that none of them runs
    // the action of a page that is no longer shown.
    UpdatePageButtons();
}

void TPendingItemsPages::CloseListsButFees()
{
    for (const auto &l : m_lists) {
        if (l->page == PendingPage::Fees)
            continue;
        l->select->close();
        l->model->clear();
    }
}

void TPendingItemsPages::pageChanged(int)
{
    if (m_opening)
        return;
    ReopenPage(currentPage());
    UpdatePageButtons();
}

void TPendingItemsPages::UpdatePageButtons()
{
    const PageButtons b = pageButtonsFor(currentPage());
    const std::pair<QPointer<QToolButton>, bool> states[] = {
        {m_post, b.post}, {m_extract, b.extract}, {m_execute, b.execute}, {m_discard, b.discard}, {m_stopButton, b.stop}};
    for (const auto &[button, on] : states)
        if (button)
            button->setEnabled(on);
}

QList<int> TPendingItemsPages::selectedRows(TWardGrid *grid) const
{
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
    db::Connection &c = frmDB()->DBHis();
    try {
        statement();
        c.commit();
        return true;
    } catch (const db::DbError &e) {
        try {
            if (c.inTransaction())
                c.rollback();
        } catch (const db::DbError &) {
        }
        if (failureText.isEmpty())
            DBErrorResult = HandleDBError(m_caption, e.text());
        else
            ShowErrorDetail(m_caption, failureText, e.text());
        return false;
    }
}

bool TPendingItemsPages::callProc(const QString &name, const std::function<void(db::StoredProc &)> &params)
{
    try {
        db::StoredProc p(frmDB()->DBHis(), name);
        params(p);
        p.execProc();
        return true;
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_caption, e.text());
        return false;
    }
}

void TPendingItemsPages::OpenBatchConfirmation()
{
    // The confirmation belongs to order processing: reached by its name.
    std::unique_ptr<QWidget> screen(createRegisteredScreen(QStringLiteral("TfrmBQ_Yztqcf")));
    if (auto *dialog = qobject_cast<QDialog *>(screen.get()))
        execDialog(*dialog);
}

void TPendingItemsPages::ExtractDrugOrdersToDate(qint64 ward, const QDate &date)
{
    db::Connection &c = frmDB()->DBHis();
    if (extractBatch(ward, date))
        OpenBatchConfirmation();
    // Only orders now covered up to the date are stopped: what the nurse
    // left unconfirmed keeps running and stays on its page.
    RunAndCommit([&] { StopDrugOrdersToDate(c, qint64(m_stay), date, CurrentUserName); });
    ReopenPage(PendingPage::Unexecuted);
}

bool TPendingItemsPages::extractBatch(qint64 ward, const QDate &date)
{
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_YPYZTQ"));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserId.toLongLong());
        p.setParam(QStringLiteral("PZYID00"), m_stay);
        p.setParam(QStringLiteral("PBQH000"), ward);
        p.setParam(QStringLiteral("PCLBZ00"), QVariant());
        p.setParam(QStringLiteral("PYFLBID"), QVariant());
        p.setParam(QStringLiteral("PYPLBBH"), QVariant());
        p.setParam(QStringLiteral("PTQRQ00"), date);
        p.execProc();
        ExtractBatchId = p.paramNumber(QStringLiteral("PBCTQID"));
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(m_caption, e.text());
        return false;
    }
    ExtractCutoffDate = date;
    ExtractPatientZYID = m_stay;
    ExtractLongShort.clear();
    ExtractDrugClass.clear();
    ExtractKindId.clear();
    ExtractDepartmentId = 0;
    ExtractGroupIds = QStringLiteral("0");
    return true;
}

void TPendingItemsPages::ExecuteNonDrugOrdersToDate(qint64 ward, const QDate &date)
{
    db::Connection &c = frmDB()->DBHis();
    {
        WaitWindowScope wait(QStringLiteral("正在执行非药医嘱..."));
        callProc(QStringLiteral("SP_BQ_YJYZZX"), [&](db::StoredProc &p) {
            p.setParam(QStringLiteral("PCZY000"), CurrentUserId.toLongLong());
            p.setParam(QStringLiteral("PZYID00"), m_stay);
            p.setParam(QStringLiteral("PBQH000"), ward);
            p.setParam(QStringLiteral("PCLBZ00"), QVariant());
            p.setParam(QStringLiteral("PLBBH00"), QVariant());
            p.setParam(QStringLiteral("PZXRQ00"), date);
        });
    }
    RunAndCommit([&] { StopNonDrugOrdersToDate(c, qint64(m_stay), date, CurrentUserName); });
}

void TPendingItemsPages::PostChargesToDate(const QString &kind, const QDate &date)
{
    db::Connection &c = frmDB()->DBHis();
    callProc(QStringLiteral("SP_BQ_JZXMGZ_BR"), [&](db::StoredProc &p) {
        p.setParam(QStringLiteral("PCZY000"), CurrentUserId.toLongLong());
        p.setParam(QStringLiteral("PZYID00"), m_stay);
        p.setParam(QStringLiteral("PBQH000"), CurrentWardId.toLongLong());
        p.setParam(QStringLiteral("PCLBZ00"), QVariant());
        p.setParam(QStringLiteral("PGZRQ00"), date);
        p.setParam(QStringLiteral("PXMLB00"), kind);
    });
    RunAndCommit([&] { StopChargeItemsToDate(c, qint64(m_stay), kind, date, CurrentUserName); });
}

} // namespace ward
