/*
 * Builds the ordering-doctor income report for the current ward. A query runs a stored procedure
 * that records its figures under a run number. The list then reads that run back, joined with
 * department and doctor names, adds a drug-share column, and titles or hides the fee columns by
 * the chosen item level. The run number, title word and level caption are kept from the last
 * successful query and reused by the special print. Every button except exit runs inside
 * RunGuarded and only when the command right check passes.
 */
#include "charging/UnitZYSF_YSHSXMSR_BB.h"

#include "app/CommandGuard.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "charging/FeeReportSupport.h"
#include "components/DateEdits.h"
#include "components/ReportRunner.h"
#include "components/TDBgridEhAgent.h"
#include "components/TExpandComboBox.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace ward {

namespace {

// Command right that guard() checks before each guarded action; when it fails, the click does
// nothing.
const QString kYSHSXMSRRight = QStringLiteral("actBQ_ZS_KSTJ");
// BMBH00 value of the run's total row; the list labels that row '合计' and sorts it after all
// doctors.
constexpr qint64 kTotalRow = 999999999;

} // namespace

QString drugShareText(qint64 drugCents, qint64 totalCents)
{
    // A zero total gives an empty text, which the list turns into a null cell; it also keeps the
    // division below from dividing by zero.
    if (totalCents == 0)
        return QString();
    // Rounded half away from zero to hundredths, in whole numbers.
    const bool negative = (drugCents < 0) != (totalCents < 0);
    // Works on magnitudes with the sign kept apart, so rounding is symmetric for negative amounts.
    const qint64 d = drugCents < 0 ? -drugCents : drugCents, t = totalCents < 0 ? -totalCents : totalCents;
    // (200*d + t) / (2*t) is d/t*100 plus one half, truncated. For 1234 over 5000 cents: (246800 +
    // 5000) / 10000 = 25, written as 0.25.
    const qint64 hundredths = (200 * d + t) / (2 * t);
    QString text = QString::number(hundredths / 100);
    // Trailing zeros of the two fraction digits are dropped, so 150 hundredths reads 1.5 and 300
    // reads 3.
    if (const qint64 frac = hundredths % 100; frac != 0) {
        QString digits = QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        // A whole part of zero is left out here, giving ".35"; the check further down puts the
        // leading zero back.
        text = (hundredths / 100 == 0 ? QString() : text) + QLatin1Char('.') + digits;
    }
    // A result that rounds to zero hundredths carries no minus sign.
    if (negative && hundredths != 0)
        text.prepend(QLatin1Char('-'));
    // The server writes a share below one as ".35"; the list puts the "0" in.
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    return text;
}

TFrmZYSF_YSHSXMSR_BB::TFrmZYSF_YSHSXMSR_BB(QWidget *parent) : TfrmChildModel(parent)
{
    setWindowTitle(QStringLiteral("开单医生科室记帐(结算)收入报表"));
    resize(1000, 600);
    edFromDate = named(new QDateEdit(this), "edFromDate");
    edToDate = named(new QDateEdit(this), "edToDate");
    for (QDateEdit *d : {edFromDate, edToDate}) {
        d->setDisplayFormat(kShownDateFormat);
        d->setCalendarPopup(true);
    }
    edFromTime = named(new QTimeEdit(QTime(0, 0, 0), this), "edFromTime");
    edToTime = named(new QTimeEdit(QTime(23, 59, 59), this), "edToTime");
    for (QTimeEdit *t : {edFromTime, edToTime})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    BtnQuery = named(new QPushButton(QStringLiteral("统计(&U)"), this), "BtnQuery");
    BtnExit = named(new QPushButton(QStringLiteral("退出(&X)"), this), "BtnExit");
    BtnTSDY = named(new QPushButton(QStringLiteral("特殊打印(&T)"), this), "BtnTSDY");
    // Special print stays off until a query returns rows.
    BtnTSDY->setEnabled(false);
    ckJZSJ = named(new QRadioButton(QStringLiteral("记账时间"), this), "ckJZSJ");
    ckCYSJ = named(new QRadioButton(QStringLiteral("结算时间"), this), "ckCYSJ");
    ckJZSJ->setChecked(true);
    ExpandComboBox1 = named(new TExpandComboBox(this), "ExpandComboBox1");
    // The values 0, 1 and 2 become the statistics level: invoice items, first-level or
    // second-level accounting items.
    ExpandComboBox1->setItemsAndValues({QStringLiteral("发票项目"), QStringLiteral("一级核算项目"),
                                        QStringLiteral("二级核算项目")},
                                       {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    btnShow = named(new QPushButton(QStringLiteral("显示设置(&O)"), this), "btnShow");

    m_list = new TFeeReportModel(this);
    m_list->setPlainNumbers({QStringLiteral("BMBH00"), QStringLiteral("ID0000"), QStringLiteral("SFXM99")});
    DBGridEh2 = named(new TWardGrid(this), "DBGridEh2");
    DBGridEh2->setSourceModel(m_list);
    // The agent is attached to the grid and supplies the column chooser that btnShowClick opens.
    DBgridEhAgent1 = new TDBgridEhAgent(this);
    DBgridEhAgent1->setSource(DBGridEh2);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("操作日期:"), this));
    top->addWidget(edFromDate);
    top->addWidget(edFromTime);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(edToDate);
    top->addWidget(edToTime);
    top->addStretch();
    top->addWidget(BtnQuery);
    top->addWidget(BtnTSDY);
    top->addWidget(BtnExit);
    auto *second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("结果列表:"), this));
    second->addWidget(ckJZSJ);
    second->addWidget(ckCYSJ);
    second->addWidget(new QLabel(QStringLiteral("统计项目级别："), this));
    second->addWidget(ExpandComboBox1);
    second->addStretch();
    second->addWidget(btnShow);
    auto *root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(second);
    root->addWidget(DBGridEh2, 1);

    // Wires a button so its handler runs inside RunGuarded and only when guard() grants the
    // command right; exit is wired directly and needs no right.
    auto guarded = [this](QPushButton *b, void (TFrmZYSF_YSHSXMSR_BB::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] {
            RunGuarded([this, f] {
                if (guard())
                    (this->*f)();
            });
        });
    };
    guarded(BtnQuery, &TFrmZYSF_YSHSXMSR_BB::BtnQueryClick);
    guarded(BtnTSDY, &TFrmZYSF_YSHSXMSR_BB::BtnTSDYClick);
    guarded(btnShow, &TFrmZYSF_YSHSXMSR_BB::btnShowClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

TFrmZYSF_YSHSXMSR_BB::~TFrmZYSF_YSHSXMSR_BB() = default;

bool TFrmZYSF_YSHSXMSR_BB::guard() const { return CommandAllowed(kYSHSXMSRRight); }

void TFrmZYSF_YSHSXMSR_BB::FormShow()
{
    TfrmChildModel::FormShow();
    // The default period comes from the server clock, not the local one.
    const QDate today = GetServerDateTime().date();
    edToDate->setDate(today);
    // With a daily cut-off of the inpatient accounts the period starts the day before.
    const int cutOffs =
        db::selectValue(frmDB()->DBHis(), QStringLiteral("SELECT COUNT(*) FROM XT_MRJKSJ WHERE MZZYBZ = '1'")).toInt();
    edFromDate->setDate(cutOffs > 0 ? today.addDays(-1) : today);
    // The title word is reset on show and replaced by each successful query.
    m_titleWord = QStringLiteral("结算");
    ExpandComboBox1->setCurrentIndex(0);
    BtnQuery->setFocus();
}

void TFrmZYSF_YSHSXMSR_BB::BtnQueryClick()
{
    db::Connection &c = frmDB()->DBHis();
    const bool bySettlement = ckCYSJ->isChecked();
    db::StoredProc proc(c, QStringLiteral("SP_BQ_YSHSXMSR_BB"));
    // Dates go as yyyyMMdd and times as HH:mm:ss; AS_JSJZ00 is "0" for settlement time and "1" for
    // posting time.
    proc.setParam(QStringLiteral("AS_KSRQ00"), edFromDate->date().toString(QStringLiteral("yyyyMMdd")))
        .setParam(QStringLiteral("AS_KSSJ00"), edFromTime->time().toString(QStringLiteral("HH:mm:ss")))
        .setParam(QStringLiteral("AS_JSRQ00"), edToDate->date().toString(QStringLiteral("yyyyMMdd")))
        .setParam(QStringLiteral("AS_JSSJ00"), edToTime->time().toString(QStringLiteral("HH:mm:ss")))
        .setParam(QStringLiteral("AS_JSJZ00"), bySettlement ? QStringLiteral("0") : QStringLiteral("1"))
        .setParam(QStringLiteral("AS_TJLB00"), qMax(0, ExpandComboBox1->currentValue().toInt()))
        .setParam(QStringLiteral("AS_TJBQ00"), CurrentWardNumber());
    // runFeeReport yields the run number on success. When it yields nothing, the method returns
    // and the previous run, titles and list stay as they were.
    const auto run = runFeeReport(proc, QStringLiteral("住院医生科室核算项目统计失败!"));
    if (!run)
        return;
    // Title word, level caption and level are taken only after a successful run, so the column
    // titles and the special print match the list shown.
    m_run = *run;
    m_titleWord = bySettlement ? QStringLiteral("结算") : QStringLiteral("记帐");
    m_levelCaption = ExpandComboBox1->currentText();
    m_level = qMax(0, ExpandComboBox1->currentValue().toInt());
    readList();
}

void TFrmZYSF_YSHSXMSR_BB::readList()
{
    db::Connection &c = frmDB()->DBHis();
    // The total row comes last and the doctors by department on both back
    // ends (a NULL department sorts differently on each).
    m_list->loadSql(c,
                    QStringLiteral("SELECT CASE WHEN B.BMBH00 = %1 THEN '合计' ELSE A.BMMC00 END AS BMMC00, C.ZWXM00, "
                                   "B.XMHJ00 AS XMHJ01, B.YPHJ00 AS YPHJ01, B.YPHJ00 AS YPBL00, B.* "
                                   "FROM BM_YYSFTJ B LEFT JOIN BM_YGBM00 C ON C.YGBH00 = B.BMBH00 "
                                   "LEFT JOIN BM_BMBM00 A ON A.BMBH00 = C.BMBH00 WHERE B.ID0000 = :run "
                                   "ORDER BY CASE WHEN B.BMBH00 = %1 THEN 1 ELSE 0 END, COALESCE(A.BMBH00, 0), B.BMBH00")
                        .arg(kTotalRow),
                    {{QStringLiteral("run"), m_run}});
    // YPBL00 is first selected as a copy of YPHJ00 and then replaced by the share text. Amounts
    // become cents through qRound64 before the integer arithmetic: 12.34 of 50.00 gives 1234 and
    // 5000, shown as 0.25.
    m_list->replaceColumn(QStringLiteral("YPBL00"), [this](int row) -> QVariant {
        const QString share = drugShareText(qRound64(m_list->value(row, QStringLiteral("YPHJ01")).toDouble() * 100),
                                            qRound64(m_list->value(row, QStringLiteral("XMHJ01")).toDouble() * 100));
        return share.isEmpty() ? QVariant() : QVariant(share);
    });

    // Columns hidden by a previous run are shown again before this run's hiding is applied.
    for (int col = 0; col < m_list->fieldCount(); ++col)
        DBGridEh2->setColumnHidden(col, false);
    // The keys and the raw totals are hidden; their XMHJ01 and YPHJ01 copies are the ones titled
    // and shown.
    for (const QString &f : {QStringLiteral("BMBH00"), QStringLiteral("ID0000"), QStringLiteral("YPHJ00"),
                             QStringLiteral("XMHJ00")})
        hideField(DBGridEh2, f);
    // Each entry gives field, title and print width.
    const QList<std::tuple<const char *, const char *, int>> titles = {{"BMMC00", "科 室", 20},
                                                                      {"ZWXM00", "医 生", 20},
                                                                      {"XMHJ01", "小 计", 15},
                                                                      {"YPHJ01", "药品小计", 15},
                                                                      {"YPBL00", "药品比率", 15}};
    for (const auto &[field, title, width] : titles) {
        m_list->setColumnTitle(QLatin1String(field), QString::fromUtf8(title));
        if (const int col = DBGridEh2->columnByField(QLatin1String(field)); col >= 0)
            DBGridEh2->setPrintColumnsWidth(col, width);
    }

    // Each fee column is titled by the item the run recorded for it, at the
    // chosen level; a column without a title is hidden.
    QHash<QString, QString> codeOfColumn;
    {
        // Maps each column number the run recorded (GHKSBH) to its item code; on duplicates the
        // first row read wins.
        db::Query q(c, QStringLiteral("SELECT GHKSBH, GHKSMC FROM BM_GHKSTJ_KSDY00 WHERE ID0000 = :run"));
        q.bind(QStringLiteral("run"), m_run).exec();
        while (q.next())
            if (!codeOfColumn.contains(q.value(0).toString().trimmed()))
                codeOfColumn.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    }
    QHash<QString, QString> names;
    {
        // Item code to name for the level stored at query time, read from the invoice items or
        // from the first-level or second-level accounting item views.
        db::Query q(c, m_level == 0   ? QStringLiteral("SELECT BH0000, XMMC00 FROM BM_FPXM00 WHERE BH0000 IS NOT NULL")
                       : m_level == 1 ? QStringLiteral("SELECT YJHSBH, HSXMMC FROM VW_BM_YJHSXM")
                                    : QStringLiteral("SELECT EJHSBH, HSXMMC FROM VW_BM_EJHSXM"));
        q.exec();
        while (q.next())
            if (!names.contains(q.value(0).toString().trimmed()))
                names.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    }
    for (int col = 0; col < m_list->fieldCount(); ++col) {
        const QString field = m_list->fieldName(col).toUpper();
        // Only fee columns are titled here; SFXM99 is left as it is.
        if (!field.startsWith(QLatin1String("SFXM")) || field == QLatin1String("SFXM99"))
            continue;
        // The column number loses its leading zero so it matches the recorded numbers: SFXM07
        // looks up "7".
        const QString k = QString::number(field.mid(4).toInt());
        // An unknown number or code gives an empty title, and that column is hidden.
        const QString title = names.value(codeOfColumn.value(k));
        if (const int gridCol = DBGridEh2->columnByField(field); gridCol >= 0)
            DBGridEh2->setPrintColumnsWidth(gridCol, 15);
        if (title.isEmpty())
            hideField(DBGridEh2, field);
        else
            m_list->setColumnTitle(field, title);
    }
    BtnTSDY->setEnabled(m_list->rowCount() > 0);
    // A field (after the first) blank on every row is hidden.
    for (int col = 1; col < m_list->fieldCount(); ++col) {
        // With no rows, blank stays true for every field, so every column after the first is
        // hidden.
        bool blank = true;
        for (int r = 0; r < m_list->rowCount() && blank; ++r)
        {
            const QVariant v = m_list->value(r, col);
            blank = v.isNull() || v.toString().trimmed().isEmpty();
        }
        if (blank)
            DBGridEh2->setColumnHidden(col, true);
    }
}

void TFrmZYSF_YSHSXMSR_BB::btnShowClick()
{
    // The agent is created before its chooser is shown.
    DBgridEhAgent1->AgentCreate();
    DBgridEhAgent1->ShowColumnChooser();
}

void TFrmZYSF_YSHSXMSR_BB::BtnTSDYClick()
{
    // Nothing is printed while the list has no rows.
    if (m_list->rowCount() == 0)
        return;
    // The title uses the word and level caption of the last successful query, while the period
    // line is read from the edits as they stand now. The footer carries blank sign-off fields and
    // the server date.
    PrintGrid(DBGridEh2,
              HospitalShortName + QStringLiteral("住院医生核算项目") + m_titleWord + QStringLiteral("收入报表(")
                  + m_levelCaption + QStringLiteral(")"),
              QStringLiteral("统计时间:")
                  + feePeriodText(edFromDate->date(), edFromTime->time().toString(QStringLiteral("HH:mm:ss")),
                                  edToDate->date(), edToTime->time().toString(QStringLiteral("HH:mm:ss"))),
              QStringLiteral("制单：       出纳：       会计：        复核：       制表时间:")
                  + GetServerDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace ward
