/*
 * Runs the inpatient medical-insurance settlement report. The filters set a date-time range,
 * operator, insurance centre and ward, and BtnQueryClick fills four tabs, each a TFeeReportModel
 * behind its own grid. The operator tab comes from a direct grouped query. The detail and ward-sum
 * tabs read the BM_GHKSTJ rows tagged with the run id from SP_ZY_YBBRJS_BB0000, and the disease
 * tab those from SP_ZY_YBBRJS_BQBZBB. The two print buttons print the current tab's grid, through
 * TfrmMZSF_PreviewSFRBB or through PrintGrid. Every button except Exit runs only when
 * CommandAllowed grants BQ_BB_YBJSBB at click time.
 */
#include "charging/UnitZYSF_YBBRJS_RBB000.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "charging/FeeReportSupport.h"
#include "charging/UnitMZSF_PreviewSFRBB.h"
#include "components/DateEdits.h"
#include "components/ReportRunner.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "platform/Gbk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kYBBRJSRight = QStringLiteral("BQ_BB_YBJSBB");
const QString kAllWards = QStringLiteral("所有病区");
// The message runFeeReport is given for a failed procedure run.
const QString kFailure = QStringLiteral("住院医保病人结算报表统计失败!");

// The ward or disease sums of a run with the " 合计" row over all of them
// first (ordered by an explicit key: a leading blank does not sort first
// under every collation).
QString sumsSql(bool byDisease)
{
    // The average is the sum over the count. The factor 1.0 keeps the division out of integer
    // arithmetic, e.g. 1000 over 3 people gives 333.33 rather than 333.
    const QString money = QStringLiteral(
        "COUNT(*) AS RS0000, SUM(A.XMHJ00) AS HJJE00, SUM(A.GHKS03) AS ZFJE00, "
        "SUM(COALESCE(A.GHKS04, 0) + COALESCE(A.GHKS05, 0) + COALESCE(A.GHKS06, 0) + COALESCE(A.GHKS07, 0)) AS YBZFJE, "
        "SUM(A.GHKS12) AS JJZFE0, SUM(A.XMHJ00) * 1.0 / COUNT(*) AS RJCS00");
    // The sign test on GHKS01 picks the rows: greater than 0 for ward sums, not 0 for disease
    // sums.
    const QString from = QStringLiteral("FROM BM_GHKSTJ A LEFT JOIN BM_BMBM00 D ON A.GHKS10 = D.BMBH00 "
                                        "WHERE A.ID0000 = :lvID0000 AND A.GHKS01 %1 0")
                             .arg(byDisease ? QStringLiteral("<>") : QStringLiteral(">"));
    // Only the disease query has the BZMC00 column. Its total branch gets a NULL there, so both
    // sides of the UNION ALL have the same columns.
    const QString disease = byDisease ? QStringLiteral(", TRIM(A.BEIZHU) AS BZMC00") : QString();
    const QString noDisease = byDisease ? QStringLiteral(", NULL AS BZMC00") : QString();
    // For ward sums every disease placeholder is empty, giving "SELECT BMMC00, GHRQ00, RS0000, …"
    // grouped by ward and centre. The K = 0 total row sorts before all K = 1 rows.
    return QStringLiteral("SELECT BMMC00, GHRQ00%1, RS0000, HJJE00, ZFJE00, YBZFJE, JJZFE0, RJCS00 FROM ("
                          "SELECT 1 AS K, D.BMMC00, A.GHRQ00%2, %3 %4 GROUP BY D.BMMC00, A.GHRQ00%5 "
                          "UNION ALL SELECT 0 AS K, ' 合计' AS BMMC00, NULL AS GHRQ00%6, %3 %4) X "
                          "ORDER BY K, BMMC00, GHRQ00%7")
        .arg(byDisease ? QStringLiteral(", BZMC00") : QString(), disease, money, from,
             byDisease ? QStringLiteral(", TRIM(A.BEIZHU)") : QString(), noDisease,
             byDisease ? QStringLiteral(", BZMC00") : QString());
}

} // namespace

// Cuts text to at most `bytes` bytes of its GBK form without splitting a character. Character
// widths are added while they fit, e.g. with a limit of 5 and three 2-byte characters pos goes 0,
// 2, 4, stops since 4 + 2 > 5, and two characters are kept. Text that already fits comes back
// unchanged.
QString leftGbkBytes(const QString &text, int bytes)
{
    const QByteArray gbk = platform::toGbk(text);
    if (gbk.size() <= bytes)
        return text;
    int pos = 0;
    while (pos < gbk.size()) {
        const int w = platform::gbkCharWidthAt(gbk, pos);
        if (pos + w > bytes)
            break;
        pos += w;
    }
    return platform::fromGbk(gbk.left(pos));
}

TfrmZYSF_YBBRJS_RBB000::TfrmZYSF_YBBRJS_RBB000(QWidget *parent) : TfrmChildModel(parent)
{
    setWindowTitle(QStringLiteral("医保病人结算报表"));
    resize(1100, 680);
    edFromDate = named(new QDateEdit(this), "edFromDate");
    edToDate = named(new QDateEdit(this), "edToDate");
    for (QDateEdit *d : {edFromDate, edToDate}) {
        d->setDisplayFormat(kShownDateFormat);
        d->setCalendarPopup(true);
    }
    edFromTime = named(new QTimeEdit(this), "edFromTime");
    edToTime = named(new QTimeEdit(this), "edToTime");
    for (QTimeEdit *t : {edFromTime, edToTime})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edCZY000 = CreateLookupEdit(this, "edCZY000", QStringLiteral("VW_SF_YGBM00"),
                                {{QStringLiteral("ZWXM00"), QStringLiteral("姓名"), 80, true},
                                 {QStringLiteral("XKH000"), QStringLiteral("胸卡号"), 80, true},
                                 {QStringLiteral("PYSM00"), QStringLiteral("拼音编码"), 70, true},
                                 {QStringLiteral("WBSM00"), QStringLiteral("五笔编码"), 70, true},
                                 {QStringLiteral("BMMC00"), QStringLiteral("所在部门"), 100, true}},
                                QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("XKH000"));
    edYBZXMC = named(new QComboBox(this), "edYBZXMC");
    edZXKSMC = named(new QComboBox(this), "edZXKSMC");
    // The ward box is editable; BtnQueryClick turns a blank entry into kAllWards.
    edZXKSMC->setEditable(true);
    edZXKSMC->setMaxVisibleItems(15);
    CheckBox1 = named(new QCheckBox(QStringLiteral("按结算日期"), this), "CheckBox1");
    // Checked sends AS_TJFS00 "0" to both procedures, unchecked "1".
    CheckBox1->setChecked(true);
    CkMXSJTJ = named(new QCheckBox(QStringLiteral("明细实际次数统计"), this), "CkMXSJTJ");
    BtnQuery = named(new QPushButton(QStringLiteral("统计(&U)"), this), "BtnQuery");
    BtnExit = named(new QPushButton(QStringLiteral("退出(&X)"), this), "BtnExit");
    BtnPrint = named(new QPushButton(QStringLiteral("打印列表(&P)"), this), "BtnPrint");
    BtnTSDY = named(new QPushButton(QStringLiteral("特殊打印(&T)"), this), "BtnTSDY");

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("操作日期"), this), 0, 0);
    top->addWidget(edFromDate, 0, 1);
    top->addWidget(edFromTime, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("至"), this), 0, 3);
    top->addWidget(edToDate, 0, 4);
    top->addWidget(edToTime, 0, 5);
    top->addWidget(new QLabel(QStringLiteral("操作员"), this), 1, 0);
    top->addWidget(edCZY000, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("医保中心"), this), 1, 2);
    top->addWidget(edYBZXMC, 1, 3, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("病区"), this), 1, 5);
    top->addWidget(edZXKSMC, 1, 6);
    top->addWidget(CheckBox1, 0, 6);
    top->addWidget(CkMXSJTJ, 0, 7);
    top->addWidget(BtnQuery, 0, 8);
    top->addWidget(BtnExit, 1, 8);
    top->addWidget(BtnPrint, 0, 9);
    top->addWidget(BtnTSDY, 1, 9);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    auto grid = [this](const char *name) {
        auto *g = named(new TWardGrid(this), name);
        return g;
    };
    DBGridEh1 = grid("DBGridEh1");
    DBGridEh2 = grid("DBGridEh2");
    DBGrid2 = grid("DBGrid2");
    DBGridEh3 = grid("DBGridEh3");
    TWardGrid *grids[4] = {DBGridEh1, DBGridEh2, DBGrid2, DBGridEh3};
    // The order of m_tabs matches the grids and the tabs: 0 operator, 1 ward, 2 detail, 3 disease.
    // The print handlers index m_tabs by the current tab, so these orders must stay aligned.
    for (int i = 0; i < 4; ++i) {
        m_tabs[i] = new TFeeReportModel(this);
        m_tabs[i]->setPlainNumbers({QStringLiteral("RS0000"), QStringLiteral("GHKS11")});
        grids[i]->setSourceModel(m_tabs[i]);
    }
    auto *operatorPage = new QWidget(this);
    auto *operatorLayout = new QVBoxLayout(operatorPage);
    operatorLayout->setContentsMargins(0, 0, 0, 0);
    operatorLayout->addWidget(DBGridEh1, 1);
    lblOperatorTotal = named(new QLabel(operatorPage), "lblOperatorTotal");
    operatorLayout->addWidget(lblOperatorTotal);
    PageControl1->addTab(operatorPage, QStringLiteral("按收费员汇总(&H) "));
    PageControl1->addTab(DBGridEh2, QStringLiteral("按病区汇总(&B) "));
    PageControl1->addTab(DBGrid2, QStringLiteral("显示明细信息(&M) "));
    PageControl1->addTab(DBGridEh3, QStringLiteral("按病种类汇总"));
    // The detail tab is shown first.
    PageControl1->setCurrentIndex(2);

    auto *root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(PageControl1, 1);

    // Each guarded button runs its handler inside RunGuarded, and only when guard() passes at the
    // moment of the click.
    auto guarded = [this](QPushButton *b, void (TfrmZYSF_YBBRJS_RBB000::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] {
            RunGuarded([this, f] {
                if (guard())
                    (this->*f)();
            });
        });
    };
    guarded(BtnQuery, &TfrmZYSF_YBBRJS_RBB000::BtnQueryClick);
    guarded(BtnPrint, &TfrmZYSF_YBBRJS_RBB000::BtnPrintClick);
    guarded(BtnTSDY, &TfrmZYSF_YBBRJS_RBB000::BtnTSDYClick);
    // Exit needs no right.
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

TfrmZYSF_YBBRJS_RBB000::~TfrmZYSF_YBBRJS_RBB000() = default;

bool TfrmZYSF_YBBRJS_RBB000::guard() const { return CommandAllowed(kYBBRJSRight); }

void TfrmZYSF_YBBRJS_RBB000::FormShow()
{
    TfrmChildModel::FormShow();
    db::Connection &c = frmDB()->DBHis();
    edCZY000->setConnection(&c);
    // Both dates start on the server's today, with times covering the whole day, 00:00:00 to
    // 23:59:59.
    const QDate today = GetServerDateTime().date();
    edFromDate->setDate(today);
    edToDate->setDate(today);
    edFromTime->setTime(QTime(0, 0, 0));
    edToTime->setTime(QTime(23, 59, 59));
    edYBZXMC->clear();
    // The leading empty item means no centre. It is sent to the procedures as "0" and adds no
    // condition in readOperators.
    edYBZXMC->addItem(QString());
    {
        db::Query q(c, QStringLiteral("SELECT YBMC00 FROM IC_YBBRLB WHERE YBLB00 <> '0' ORDER BY YBLB00"));
        q.exec();
        while (q.next())
            edYBZXMC->addItem(q.value(0).toString().trimmed());
    }
    edZXKSMC->clear();
    // kAllWards is the first item and is selected below, so the report starts over all wards.
    edZXKSMC->addItem(kAllWards);
    {
        db::Query q(c, QStringLiteral("SELECT BMMC00 FROM VW_ZY_BQMC00 WHERE BMXZ00 = '9' ORDER BY BH0000"));
        q.exec();
        while (q.next())
            edZXKSMC->addItem(q.value(0).toString().trimmed());
    }
    edZXKSMC->setCurrentIndex(0);
}

QString TfrmZYSF_YBBRJS_RBB000::periodLine() const
{
    return QStringLiteral("统计时间:") + feePeriodText(edFromDate->date(), db::hms(edFromTime->time()), edToDate->date(), db::hms(edToTime->time()));
}

void TfrmZYSF_YBBRJS_RBB000::BtnQueryClick()
{
    db::Connection &c = frmDB()->DBHis();
    // A blank ward is replaced first, so the procedures always get a ward name.
    if (edZXKSMC->currentText().trimmed().isEmpty())
        edZXKSMC->setEditText(kAllWards);
    const QString ward = edZXKSMC->currentText().trimmed();
    const QString op = edCZY000->text().trimmed();
    const QString centre = edYBZXMC->currentText().trimmed();
    // The operator tab is filled before either procedure runs, so it shows the new filters even
    // when a run fails.
    readOperators(ward, op, centre);

    // Blank operator and centre go to the procedures as "0", while the ward goes as typed or as
    // kAllWards.
    auto call = [&](const QString &name, bool withDetailOptions) {
        db::StoredProc proc(c, name);
        proc.setParam(QStringLiteral("AS_KSRQ00"), db::ymd(edFromDate->date()))
            .setParam(QStringLiteral("AS_KSSJ00"), db::hms(edFromTime->time()))
            .setParam(QStringLiteral("AS_JSRQ00"), db::ymd(edToDate->date()))
            .setParam(QStringLiteral("AS_JSSJ00"), db::hms(edToTime->time()))
            .setParam(QStringLiteral("AS_CZYXM0"), op.isEmpty() ? QStringLiteral("0") : op)
            .setParam(QStringLiteral("AS_YBZXMC"), centre.isEmpty() ? QStringLiteral("0") : centre)
            .setParam(QStringLiteral("AS_BQMC00"), ward)
            .setParam(QStringLiteral("AS_TJFS00"), CheckBox1->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
        // Only the main run gets AS_TJLB00 "1" and AS_MXTJFS; a checked CkMXSJTJ sends "0".
        if (withDetailOptions)
            proc.setParam(QStringLiteral("AS_TJLB00"), QStringLiteral("1"))
                .setParam(QStringLiteral("AS_MXTJFS"), CkMXSJTJ->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
        return runFeeReport(proc, kFailure);
    };
    const auto run = call(QStringLiteral("SP_ZY_YBBRJS_BB0000"), true);
    // On a failed main run the detail and sum tabs keep their previous contents.
    if (!run)
        return;
    readDetail(*run);
    readSums(m_tabs[1], *run, false);
    titleSums(DBGridEh2, m_tabs[1]);
    const auto diseaseRun = call(QStringLiteral("SP_ZY_YBBRJS_BQBZBB"), false);
    // On a failed disease run only the disease tab keeps its previous contents, while the detail
    // and ward tabs already hold the new run.
    if (!diseaseRun)
        return;
    readSums(m_tabs[3], *diseaseRun, true);
    titleSums(DBGridEh3, m_tabs[3]);
}

void TfrmZYSF_YBBRJS_RBB000::readOperators(const QString &ward, const QString &op, const QString &centre)
{
    // The date alone is tested first, then the concatenated date and time against the same
    // concatenation of the edits. This works as a range only while both parts are fixed width.
    QString sql = QStringLiteral(
        "SELECT C.YBMC00, SUM(A.JFJE00) AS JE0000, E.ZWXM00 AS CZYXM0 "
        "FROM ZY_BRJFB0 A, BM_BRXXB0 B, IC_YBBRLB C, ZY_JZB000 D, BM_YGBM00 E, ZY_BRXXB0 F, BM_BMBM00 K "
        "WHERE A.BRID00 = B.BRID00 AND B.YBLB00 = C.YBLB00 AND A.ZFFS00 IN ('3', '4', '5', '6', '7') "
        "AND C.YBLB00 <> '0' AND A.JZDH00 = D.JZDH00 AND D.JZY000 = E.YGBH00 AND D.ZYID00 = F.ZYID00 "
        "AND F.DQBQ00 = K.BMBH00 AND F.YBZYH0 <> '0' AND D.YBDJH0 <> '0' AND D.JZRQ00 BETWEEN :d1 AND :d2 "
        "AND D.JZRQ00 || D.JZSJ00 BETWEEN :t1 AND :t2");
    QVariantMap binds{{QStringLiteral("d1"), db::ymd(edFromDate->date())},
                      {QStringLiteral("d2"), db::ymd(edToDate->date())},
                      {QStringLiteral("t1"), db::ymd(edFromDate->date()) + db::hms(edFromTime->time())},
                      {QStringLiteral("t2"), db::ymd(edToDate->date()) + db::hms(edToTime->time())}};
    // kAllWards adds no ward condition.
    if (!ward.isEmpty() && ward != kAllWards) {
        sql += QStringLiteral(" AND K.BMMC00 = :ward");
        binds.insert(QStringLiteral("ward"), ward);
    }
    if (!op.isEmpty()) {
        sql += QStringLiteral(" AND E.ZWXM00 = :op");
        binds.insert(QStringLiteral("op"), op);
    }
    if (!centre.isEmpty()) {
        sql += QStringLiteral(" AND C.YBMC00 = :centre");
        binds.insert(QStringLiteral("centre"), centre);
    }
    sql += QStringLiteral(" GROUP BY C.YBMC00, E.ZWXM00 ORDER BY C.YBMC00, E.ZWXM00");
    TFeeReportModel *m = m_tabs[0];
    m->loadSql(frmDB()->DBHis(), sql, binds);
    m->setColumnTitle(QStringLiteral("YBMC00"), QStringLiteral("医保中心"));
    m->setColumnTitle(QStringLiteral("JE0000"), QStringLiteral("医保支付总额"));
    m->setColumnTitle(QStringLiteral("CZYXM0"), QStringLiteral("操作员"));
    // Each row's amount is rounded to cents before adding, so values such as 0.1 and 0.2 sum to
    // exactly 30 cents.
    qint64 cents = 0;
    for (int r = 0; r < m->rowCount(); ++r)
        cents += qRound64(m->value(r, QStringLiteral("JE0000")).toDouble() * 100);
    // The cents go back to yuan with two decimals, e.g. 12345 becomes "123.45".
    lblOperatorTotal->setText(QStringLiteral("合计  ") + feeMoneyText(QString::number(double(cents) / 100, 'f', 2)));
}

void TfrmZYSF_YBBRJS_RBB000::readDetail(qint64 run)
{
    TFeeReportModel *m = m_tabs[2];
    // The average row last on both back ends, whose NULL ward sorts apart.
    m->loadSql(frmDB()->DBHis(),
               QStringLiteral(
                   "SELECT A.GHRQ00, B.MRN000, CASE WHEN A.GHKS50 IS NOT NULL THEN '人均费用:' ELSE B.YBKH00 END AS "
                   "YBKH00, CASE WHEN A.GHKS50 IS NOT NULL THEN A.GHKS50 ELSE B.BRXM00 END AS BRXM00, B.BRXB00, "
                   "D.BMMC00, A.GHKS11, E.ZWXM00 AS ZZYSXM, SF_ZY_BRJBMC_BRID00(A.DYID00, '3') AS JBMC00, A.XMHJ00, "
                   "A.GHKS03, A.GHKS09, A.GHKS04, A.GHKS05, A.GHKS12, A.GHKS06, A.GHKS07, C.ZWXM00 "
                   "FROM BM_GHKSTJ A LEFT JOIN BM_BRXXB0 B ON A.GHKS01 = B.BRID00 "
                   "LEFT JOIN BM_YGBM00 C ON A.GHKS02 = C.YGBH00 LEFT JOIN BM_BMBM00 D ON A.GHKS10 = D.BMBH00 "
                   "LEFT JOIN BM_YGBM00 E ON A.GHKS15 = E.YGBH00 WHERE A.ID0000 = :run "
                   "ORDER BY CASE WHEN A.GHKS50 IS NULL THEN 0 ELSE 1 END, D.BMMC00, A.DYID00"),
               {{QStringLiteral("run"), run}});
    // The diagnosis is cut to 120 GBK bytes and a null stays null.
    m->replaceColumn(QStringLiteral("JBMC00"), [m](int row) -> QVariant {
        const QVariant v = m->value(row, QStringLiteral("JBMC00"));
        return v.isNull() ? v : QVariant(leftGbkBytes(v.toString(), 120));
    });
    const QList<std::pair<const char *, const char *>> titles = {
        {"GHRQ00", "医保中心"},     {"MRN000", "病案号"},       {"YBKH00", "医保卡号"},   {"BRXM00", "姓名"},
        {"BRXB00", "性别"},         {"BMMC00", "病区名称"},     {"GHKS11", "住院天数"},   {"ZZYSXM", "经管医生"},
        {"JBMC00", "出院诊断"},     {"XMHJ00", "合计金额"},     {"GHKS03", "自付合计"},   {"GHKS09", "医保现金自付"},
        {"GHKS04", "医保个人账户"}, {"GHKS05", "医保统筹基金"}, {"GHKS12", "保健支付"},   {"GHKS06", "商保个人账户"},
        {"GHKS07", "商保统筹基金"}, {"ZWXM00", "操作员"}};
    for (const auto &[field, title] : titles)
        m->setColumnTitle(QLatin1String(field), QString::fromUtf8(title));
    // All columns are shown again before one is hidden, so repeated queries start from the same
    // state.
    for (int col = 0; col < m->fieldCount(); ++col)
        DBGrid2->setColumnHidden(col, false);
    // The print width is set only for those of the two fields present in the grid.
    for (const char *f : {"MRN000", "BMMC00"})
        if (const int col = DBGrid2->columnByField(QLatin1String(f)); col >= 0)
            DBGrid2->setPrintColumnsWidth(col, 10);
    hideField(DBGrid2, QStringLiteral("GHKS12"));
}

void TfrmZYSF_YBBRJS_RBB000::readSums(TFeeReportModel *model, qint64 run, bool byDisease)
{
    // The run id is bound as lvID0000, the name sumsSql uses.
    model->loadSql(frmDB()->DBHis(), sumsSql(byDisease), {{QStringLiteral("lvID0000"), run}});
}

void TfrmZYSF_YBBRJS_RBB000::titleSums(TWardGrid *grid, TFeeReportModel *model)
{
    const QList<std::pair<const char *, const char *>> titles = {
        {"BMMC00", "病区名称"}, {"GHRQ00", "医保中心"}, {"BZMC00", "病种名称"}, {"RS0000", "人数"},
        {"HJJE00", "合计金额"}, {"ZFJE00", "现金支付"}, {"YBZFJE", "医保支付"}, {"JJZFE0", "保健支付"},
        {"RJCS00", "人均费用"}};
    for (const auto &[field, title] : titles)
        model->setColumnTitle(QLatin1String(field), QString::fromUtf8(title));
    // As for the detail grid, everything is shown again before JJZFE0 is hidden.
    for (int col = 0; col < model->fieldCount(); ++col)
        grid->setColumnHidden(col, false);
    hideField(grid, QStringLiteral("JJZFE0"));
}

TWardGrid *TfrmZYSF_YBBRJS_RBB000::shownGrid() const
{
    switch (PageControl1->currentIndex()) {
    case 0: return DBGridEh1;
    case 1: return DBGridEh2;
    case 2: return DBGrid2;
    // Index 3 and any other index fall to the disease grid.
    default: return DBGridEh3;
    }
}

QString TfrmZYSF_YBBRJS_RBB000::printTitle() const
{
    // A blank centre leaves just the hospital name before the fixed title.
    return HospitalShortName + edYBZXMC->currentText().trimmed() + QStringLiteral("住院医保病人结算统计表");
}

void TfrmZYSF_YBBRJS_RBB000::BtnPrintClick()
{
    const int tab = PageControl1->currentIndex();
    // A tab whose model is not open prints nothing.
    if (!m_tabs[tab]->isOpen())
        return;
    try {
        // The report is kept in a member and replaced on each print, so it outlives this call
        // while its preview is shown.
        m_report = std::make_unique<TfrmMZSF_PreviewSFRBB>();
        // The total label and its value stay blank on this report.
        m_report->qrlbHJJE00_L.clear();
        m_report->qrlbHJJE00_V.clear();
        m_report->lblSFY = CurrentUserName;
        m_report->lblYY = periodLine();
        m_report->printTime = GetServerDateTime();
        // Only the detail tab (index 2) uses the plain-grid layout.
        m_report->LayGrid(shownGrid(), printTitle(), tab == 2);
        // The build comes first, so Preview finds a non-empty document (at least the summary page)
        // and does not build again.
        m_report->PrepareReport();
        m_report->Preview(this);
    } catch (...) {
        messageBox(DialogRequest::Error, QStringLiteral("警告"), QStringLiteral("系统出现故障!请稍后重试!"),
                   QMessageBox::Ok, QMessageBox::Ok);
    }
}

void TfrmZYSF_YBBRJS_RBB000::BtnTSDYClick()
{
    if (!m_tabs[PageControl1->currentIndex()]->isOpen())
        return;
    // Prints the current grid with the period line and a footer of reviewer, preparer and the
    // server's date.
    PrintGrid(shownGrid(), printTitle(), periodLine(),
              QStringLiteral("审核人:_________    制表人: ") + CurrentUserName + QStringLiteral("   制表时间:")
                  + GetServerDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace ward
