/*
 * Produces inpatient fee statistics for a period (or a single moment in in-hospital mode), a ward,
 * an inpatient number, a fee class and in-hospital or discharged patients. A stored procedure
 * records the rows under a run number, with fee amounts spread over up to 80 columns by invoice
 * item or by accounting item. readList reads the run back with patient, ward and insurance
 * details, adds days in hospital and titles the fee columns. The options of the last successful
 * query are kept and used later by the detail window, which opens from a fee cell by double-click
 * or Enter, and by the two print commands.
 */
#include "charging/UnitZYSF_ZYBRFY_TJ0000.h"

#include "components/DateEdits.h"
#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "charging/FeeReportSupport.h"
#include "charging/UnitMZSF_PreviewSFRBB.h"
#include "charging/UnitZYSF_ZYBRFY_TJMX00.h"
#include "components/ReportRunner.h"
#include "components/TDbGridEhFilter.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace ward {

namespace {

// Command right that guard() checks before each guarded action.
const QString kZYBRFYRight = QStringLiteral("act_ZY_BRFYTJ");
// BMBH00 values that mark the total row and the average row of a fee run; accounting runs are
// labelled instead by the total row having no matching patient.
constexpr qint64 kZybrfyTotalRow = 9999999999LL, kAverageRow = 9999999998LL;

// Time editor showing seconds, given the object name so it can be found like the other named
// controls.
QTimeEdit *timeEdit(QWidget *parent, const char *name)
{
    auto *t = new QTimeEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

// The fee columns SFXM01..SFXM80 of the list.
QString feeColumns()
{
    // Each column comes with its leading comma and the A. prefix, so the text is appended straight
    // after A.XMHJ00 (or A.ID0000) in the select list.
    QString cols;
    for (int i = 1; i <= 80; ++i)
        cols += QStringLiteral(", A.SFXM%1").arg(i, 2, 10, QLatin1Char('0'));
    return cols;
}

} // namespace

TfrmZYSF_ZYBRFY_TJ0000::TfrmZYSF_ZYBRFY_TJ0000(QWidget *parent) : TfrmChildModel(parent)
{
    setWindowTitle(QStringLiteral("住院病人费用统计"));
    resize(1000, 640);
    buildForm();
}

TfrmZYSF_ZYBRFY_TJ0000::~TfrmZYSF_ZYBRFY_TJ0000() = default;

void TfrmZYSF_ZYBRFY_TJ0000::buildForm()
{
    auto *group = named(new QGroupBox(QStringLiteral("查询(&S)"), this), "GroupBox1");
    Label1 = named(new QLabel(QStringLiteral("记账时间"), group), "Label1");
    edFromDate = namedDateEdit(group, "edFromDate");
    edFromTime = timeEdit(group, "edFromTime");
    lblTo = named(new QLabel(QStringLiteral("至"), group), "lblTo");
    edToDate = namedDateEdit(group, "edToDate");
    edToTime = timeEdit(group, "edToTime");
    rbJZSJ = named(new QRadioButton(QStringLiteral("按记账时间(&J)"), group), "rbJZSJ");
    rbZYSJ = named(new QRadioButton(QStringLiteral("按在院时间(&K)"), group), "rbZYSJ");
    Label5 = named(new QLabel(QStringLiteral("所在病区"), group), "Label5");
    edBQMC00 = named(new QLineEdit(group), "edBQMC00");
    // The ward name is filled on show and cannot be typed over.
    edBQMC00->setReadOnly(true);
    rbKDBQ00 = named(new QRadioButton(QStringLiteral("按开单病区(&K)"), group), "rbKDBQ00");
    rbDQBQ00 = named(new QRadioButton(QStringLiteral("按所在病区(&S)"), group), "rbDQBQ00");
    edZYH000 = named(new QLineEdit(group), "edZYH000");
    edFBMC00 = named(new QComboBox(group), "edFBMC00");
    // Editable so a fee class can be typed; BtnQueryClick checks the typed name against BM_BRFBB0.
    edFBMC00->setEditable(true);
    ckZY = named(new QCheckBox(QStringLiteral("在院病人(&Z)"), group), "ckZY");
    ckCY = named(new QCheckBox(QStringLiteral("出院病人(&C)"), group), "ckCY");
    ckZY->setChecked(true);
    BtnQuery = named(new QPushButton(QStringLiteral("统计(&U)"), group), "BtnQuery");
    BtnExit = named(new QPushButton(QStringLiteral("退出(&X)"), group), "BtnExit");
    // The two radio pairs are independent choices.
    auto *timeGroup = new QWidget(group);
    auto *timeLayout = new QHBoxLayout(timeGroup);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->addWidget(rbJZSJ);
    timeLayout->addWidget(rbZYSJ);
    auto *wardGroup = new QWidget(group);
    auto *wardLayout = new QHBoxLayout(wardGroup);
    wardLayout->setContentsMargins(0, 0, 0, 0);
    wardLayout->addWidget(rbKDBQ00);
    wardLayout->addWidget(rbDQBQ00);
    // Defaults are posting time and the patient's present ward.
    rbJZSJ->setChecked(true);
    rbDQBQ00->setChecked(true);

    auto *g = new QGridLayout(group);
    g->addWidget(Label1, 0, 0);
    g->addWidget(edFromDate, 0, 1);
    g->addWidget(edFromTime, 0, 2);
    g->addWidget(lblTo, 0, 3);
    g->addWidget(edToDate, 0, 4);
    g->addWidget(edToTime, 0, 5);
    g->addWidget(timeGroup, 0, 6, 1, 2);
    g->addWidget(Label5, 1, 0);
    g->addWidget(edBQMC00, 1, 1, 1, 2);
    g->addWidget(wardGroup, 1, 3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("住院号"), group), 2, 0);
    g->addWidget(edZYH000, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("费别"), group), 2, 3);
    g->addWidget(edFBMC00, 2, 4, 1, 2);
    g->addWidget(ckZY, 2, 6);
    g->addWidget(ckCY, 2, 7);
    g->addWidget(BtnQuery, 0, 8);
    g->addWidget(BtnExit, 1, 8);

    ckFPXM = named(new QRadioButton(QStringLiteral("按票据项目显示(&M)"), this), "ckFPXM");
    ckHSXM = named(new QRadioButton(QStringLiteral("按核算项目显示(&N)"), this), "ckHSXM");
    ckFPXM->setChecked(true);
    BtnTSDY = named(new QPushButton(QStringLiteral("特殊打印(&T)"), this), "BtnTSDY");
    BtnPrint = named(new QPushButton(QStringLiteral("打印列表(&P)"), this), "BtnPrint");
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("病人费用统计结果列表:"), this));
    bar->addWidget(ckFPXM);
    bar->addWidget(ckHSXM);
    bar->addStretch();
    bar->addWidget(BtnTSDY);
    bar->addWidget(BtnPrint);

    m_list = new TFeeReportModel(this);
    // Days in hospital and the key fields are shown as plain numbers.
    m_list->setPlainNumbers({QStringLiteral("ZYTS00"), QStringLiteral("BMBH00"), QStringLiteral("ID0000")});
    // Discharged patients (non-blank CYRQ00) are drawn in red. Rows with a name and an insurance
    // inpatient number other than blank or "0" get a cyan background; rows without a joined
    // patient name stay plain.
    m_list->setRowStyle([](const TFeeReportModel &m, int row, int role) -> QVariant {
        if (role == Qt::ForegroundRole && !m.value(row, QStringLiteral("CYRQ00")).toString().trimmed().isEmpty())
            return QColor(Qt::red);
        if (role == Qt::BackgroundRole) {
            const QString yb = m.value(row, QStringLiteral("YBZYH0")).toString().trimmed();
            if (!yb.isEmpty() && yb != QLatin1String("0")
                && !m.value(row, QStringLiteral("XM0000")).toString().trimmed().isEmpty())
                return QColor(Qt::cyan);
        }
        return QVariant();
    });
    DBGridEh1 = named(new TWardGrid(this), "DBGridEh1");
    DBGridEh1->setSourceModel(m_list);
    // The form filters the grid's key presses so that Enter opens the detail (see eventFilter).
    DBGridEh1->installEventFilter(this);
    DbGridEhFilter1 = new TDbGridEhFilter(this);
    // OpenDetail uses this filter helper on non-fee columns, and both the query and closing the
    // form clear it.
    DbGridEhFilter1->setDbGridEh(DBGridEh1);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->addWidget(new QLabel(QStringLiteral("提示"), StatusBar1));
    StatusBar1->addWidget(new QLabel(QStringLiteral(" 双击鼠标显示病人该费用的明细信息"), StatusBar1));
    StatusBar1->addWidget(new QLabel(QStringLiteral("红色:出院病人"), StatusBar1));

    auto *root = new QVBoxLayout(this);
    root->addWidget(group);
    root->addLayout(bar);
    root->addWidget(DBGridEh1, 1);
    root->addWidget(StatusBar1);

    // Wires a button so its handler runs inside RunGuarded and only when guard() grants the
    // command right; exit is wired directly.
    auto guarded = [this](QPushButton *b, void (TfrmZYSF_ZYBRFY_TJ0000::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] {
            RunGuarded([this, f] {
                if (guard())
                    (this->*f)();
            });
        });
    };
    guarded(BtnQuery, &TfrmZYSF_ZYBRFY_TJ0000::BtnQueryClick);
    guarded(BtnPrint, &TfrmZYSF_ZYBRFY_TJ0000::BtnPrintClick);
    guarded(BtnTSDY, &TfrmZYSF_ZYBRFY_TJ0000::BtnTSDYClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    // Checking rbZYSJ unchecks rbJZSJ, which also emits toggled, so this one connection follows
    // both buttons of the pair.
    connect(rbJZSJ, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(rbKDBQ00, &QRadioButton::toggled, this, [this] { wardModeChanged(); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        RunGuarded([this] {
            if (guard())
                OpenDetail();
        });
    });
    // The print buttons follow the row count from the start.
    updateButtons();
}

bool TfrmZYSF_ZYBRFY_TJ0000::guard() const { return CommandAllowed(kZYBRFYRight); }

void TfrmZYSF_ZYBRFY_TJ0000::FormShow()
{
    TfrmChildModel::FormShow();
    // The login ward's name fills the box, so queries are limited to that ward unless the name is
    // blank.
    edBQMC00->setText(CurrentWardName);
    const QDate today = GetServerDateTime().date();
    edFromDate->setDate(today);
    edToDate->setDate(today);
    // The default period is the whole current server day.
    edFromTime->setTime(QTime(0, 0, 0));
    edToTime->setTime(QTime(23, 59, 59));
    edFBMC00->clear();
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT FBMC00 FROM BM_BRFBB0 ORDER BY FBBH00"));
    q.exec();
    while (q.next())
        edFBMC00->addItem(q.value(0).toString().trimmed());
    // No fee class is preselected; an empty text sends "0" for the fee class.
    edFBMC00->setCurrentIndex(-1);
    edFBMC00->setEditText(QString());
}

void TfrmZYSF_ZYBRFY_TJ0000::FormClose()
{
    // The grid filter is cleared before the base class closes the form.
    DbGridEhFilter1->ClearFilter();
    TfrmChildModel::FormClose();
}

void TfrmZYSF_ZYBRFY_TJ0000::modeChanged()
{
    const bool posting = rbJZSJ->isChecked();
    Label1->setText(posting ? QStringLiteral("记账时间") : QStringLiteral("在院时间"));
    // In in-hospital mode the period is a single moment: the end fields and both patient boxes are
    // hidden and both kinds of patient are checked. In posting mode, in-hospital patients are
    // checked and discharged keeps its state.
    ckZY->setChecked(true);
    if (!posting)
        ckCY->setChecked(true);
    ckZY->setVisible(posting);
    ckCY->setVisible(posting);
    lblTo->setVisible(posting);
    edToDate->setVisible(posting);
    edToTime->setVisible(posting);
}

void TfrmZYSF_ZYBRFY_TJ0000::wardModeChanged()
{
    Label5->setText(rbKDBQ00->isChecked() ? QStringLiteral("开单病区") : QStringLiteral("所在病区"));
}

void TfrmZYSF_ZYBRFY_TJ0000::updateButtons()
{
    const bool rows = m_list->rowCount() > 0;
    BtnPrint->setEnabled(rows);
    BtnTSDY->setEnabled(rows);
}

void TfrmZYSF_ZYBRFY_TJ0000::BtnQueryClick()
{
    db::Connection &c = frmDB()->DBHis();
    const bool inHospital = rbZYSJ->isChecked();
    // In in-hospital mode the hidden end fields are set to the start, so the procedure receives
    // the same moment for both ends.
    if (inHospital) {
        edToDate->setDate(edFromDate->date());
        edToTime->setTime(edFromTime->time());
    }
    QString titleText;
    QString wardNumber;
    // Any grid filter left from the previous list is cleared first.
    DbGridEhFilter1->ClearFilter();
    // Unchecking both kinds of patient counts as asking for both.
    if (!ckZY->isChecked() && !ckCY->isChecked()) {
        ckZY->setChecked(true);
        ckCY->setChecked(true);
    }
    QString wardName = edBQMC00->text().trimmed();
    // A blank ward sends "所有病区" and leaves the ward number empty, which drops the ward condition
    // from the detail. A named ward takes the first BMBH00 in BH0000 order; an unknown name also
    // leaves the number empty.
    if (wardName.isEmpty()) {
        wardName = QStringLiteral("所有病区");
    } else {
        db::Query w(c, QStringLiteral("SELECT BMBH00 FROM VW_ZY_BQMC00 WHERE BMMC00 = :name ORDER BY BH0000"));
        w.bind(QStringLiteral("name"), wardName).exec();
        if (w.next())
            wardNumber = w.value(0).toString();
    }
    QString feeClass = QStringLiteral("0");
    const QString feeName = edFBMC00->currentText().trimmed();
    // A typed fee class must match a name in BM_BRFBB0. Its number is sent and its name goes into
    // the title; an unknown name stops the query with a message before anything runs.
    if (!feeName.isEmpty()) {
        db::Query f(c, QStringLiteral("SELECT FBBH00, FBMC00 FROM BM_BRFBB0 WHERE FBMC00 = :name"));
        f.bind(QStringLiteral("name"), feeName).exec();
        if (!f.next()) {
            messageBox(DialogRequest::Question, QStringLiteral("提示"), QStringLiteral("非法费别名称,请重新输入!"),
                       QMessageBox::Ok, QMessageBox::Ok);
            edFBMC00->setFocus();
            return;
        }
        feeClass = f.value(0).toString().trimmed();
        titleText = f.value(1).toString().trimmed();
    }
    // AS_SFCY00 is "0" for both kinds, "1" for in-hospital only and "2" for discharged only. The
    // title wraps the fee class name, so with both kinds it is the bare name or empty.
    QString patients = QStringLiteral("0");
    if (ckZY->isChecked() && !ckCY->isChecked()) {
        patients = QStringLiteral("1");
        titleText = QStringLiteral("(在院") + titleText + QStringLiteral(")");
    } else if (!ckZY->isChecked() && ckCY->isChecked()) {
        patients = QStringLiteral("2");
        titleText = QStringLiteral("(出院") + titleText + QStringLiteral(")");
    }
    const bool accounting = ckHSXM->isChecked();
    // Accounting items need at least one row in BM_PARAMS, the table that also titles their
    // columns.
    if (accounting) {
        const int items = db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BM_PARAMS")).toInt();
        if (items < 1) {
            messageBox(DialogRequest::Question, QStringLiteral("系统提示"),
                       QStringLiteral("请先进行核算项目参数设置,再进行本操作!"), QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
    }
    // A blank inpatient number is sent as "0"; the ordering-ward and posting-time choices are sent
    // as "Y" or "N".
    db::StoredProc proc(c, accounting ? QStringLiteral("SP_ZY_ZYHSXM_SRTJ00") : QStringLiteral("SP_ZY_BQBRFY_TJ0000"));
    proc.setParam(QStringLiteral("AS_KSRQ00"), db::ymd(edFromDate->date()))
        .setParam(QStringLiteral("AS_KSSJ00"), db::hms(edFromTime->time()))
        .setParam(QStringLiteral("AS_JSRQ00"), db::ymd(edToDate->date()))
        .setParam(QStringLiteral("AS_JSSJ00"), db::hms(edToTime->time()))
        .setParam(QStringLiteral("AS_KSMC00"), wardName)
        .setParam(QStringLiteral("AS_ZYH000"),
                  edZYH000->text().trimmed().isEmpty() ? QStringLiteral("0") : edZYH000->text().trimmed())
        .setParam(QStringLiteral("AS_SFCY00"), patients)
        .setParam(QStringLiteral("AS_SFYB00"), feeClass)
        .setParam(QStringLiteral("AS_SFKDBQ"), rbKDBQ00->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"))
        .setParam(QStringLiteral("AS_SFJZSJ"), inHospital ? QStringLiteral("N") : QStringLiteral("Y"));
    // When no run number comes back, the previous run, its options and the list stay as they were.
    const auto run = runFeeReport(proc, accounting ? QStringLiteral("住院病人核算项目统计失败!")
                                                   : QStringLiteral("住院病人费用统计失败!"));
    if (!run)
        return;
    // The options are stored only after success, so details and prints describe the list shown.
    // m_period keeps the period as strings for DetailCondition.
    m_run = *run;
    m_accounting = accounting;
    m_inHospitalMode = inHospital;
    m_titleText = titleText;
    m_wardNumber = wardNumber;
    m_period = {db::ymd(edFromDate->date()), db::hms(edFromTime->time()), db::ymd(edToDate->date()), db::hms(edToTime->time())};
    readList(accounting);
}

void TfrmZYSF_ZYBRFY_TJ0000::readList(bool accounting)
{
    db::Connection &c = frmDB()->DBHis();
    QString label;
    QVariantMap binds{{QStringLiteral("lvID0000"), m_run}};
    if (accounting) {
        // In accounting runs, the total row is the one with no matching patient record (null
        // ZYID00).
        label = QStringLiteral("CASE WHEN B.ZYID00 IS NULL THEN ' 总 计' ELSE B.ZYH000 END");
    } else {
        // The run's row count minus the total row and the average row is the head count for the
        // average label: 12 rows read '平均数(10人)'.
        const int n = db::selectValue(c, QStringLiteral("SELECT COUNT(1) FROM BM_YYSFTJ WHERE ID0000 = :id"),
                                      {{QStringLiteral("id"), m_run}})
                          .toInt()
            - 2;
        // Fee runs label their two marked rows by BMBH00 and every other row by inpatient number;
        // the result takes the ZYH000 name.
        label = QStringLiteral("CASE WHEN A.BMBH00 = %1 THEN ' 总  计 ' WHEN A.BMBH00 = %2 THEN :averageLabel "
                               "ELSE B.ZYH000 END")
                    .arg(kZybrfyTotalRow)
                    .arg(kAverageRow);
        binds.insert(QStringLiteral("averageLabel"), QStringLiteral(" 平均数(%1人)").arg(n));
    }
    // The days in hospital are counted from the dates, so the statement
    // reads the dates and the column is filled afterwards.
    const QString sql =
        QStringLiteral("SELECT B.CYRQ00, A.BMBH00, %1 AS ZYH000, B.YBZYH0, B.XM0000, E.YBMC00, B.RYCWH0, C.BMMC00, "
                       "D.BMMC00 AS SZKSMC, B.RYRQ00 AS ZYTS00, A.XMHJ00%2%3 "
                       "FROM BM_YYSFTJ A LEFT JOIN ZY_BRXXB0 B ON A.BMBH00 = B.ZYID00 "
                       "LEFT JOIN BM_BMBM00 C ON A.SFXM99 = C.BMBH00 LEFT JOIN BM_BMBM00 D ON B.DQKS00 = D.BMBH00 "
                       "LEFT JOIN BM_BRXXB0 F ON B.BRID00 = F.BRID00 LEFT JOIN IC_YBBRLB E ON F.YBLB00 = E.YBLB00 "
                       "WHERE A.ID0000 = :lvID0000 ORDER BY %4, ZYH000")
            .arg(label, accounting ? QStringLiteral(", A.ID0000") : QString(), feeColumns(),
                 // The marked rows first (their labels begin with a blank,
                 // which not every collation sorts first).
                 accounting ? QStringLiteral("CASE WHEN B.ZYID00 IS NULL THEN 0 ELSE 1 END")
                            : QStringLiteral("CASE WHEN A.BMBH00 = %1 THEN 0 WHEN A.BMBH00 = %2 THEN 1 ELSE 2 END")
                                  .arg(kAverageRow)
                                  .arg(kZybrfyTotalRow));
    m_list->loadSql(c, sql, binds);
    const QDate today = GetServerDateTime().date();
    // ZYTS00 holds RYRQ00 as read and is turned into whole days from admission to discharge, or to
    // the server's today for patients still in hospital. Admission on the 1st and discharge on the
    // 10th of a month gives 9; a row without a valid admission date gets a null.
    m_list->replaceColumn(QStringLiteral("ZYTS00"), [&](int row) -> QVariant {
        const QDate in = QDate::fromString(m_list->value(row, QStringLiteral("ZYTS00")).toString().left(8),
                                           QStringLiteral("yyyyMMdd"));
        if (!in.isValid())
            return QVariant();
        const QString out = m_list->value(row, QStringLiteral("CYRQ00")).toString().trimmed();
        const QDate end = out.isEmpty() ? today : QDate::fromString(out.left(8), QStringLiteral("yyyyMMdd"));
        return end.isValid() ? QVariant(qint64(in.daysTo(end))) : QVariant();
    });
    // Titles and button state follow the rows just loaded.
    titleColumns(accounting);
    updateButtons();
}

void TfrmZYSF_ZYBRFY_TJ0000::titleColumns(bool accounting)
{
    db::Connection &c = frmDB()->DBHis();
    // Columns hidden by the previous run are shown again first.
    for (int col = 0; col < m_list->fieldCount(); ++col)
        DBGridEh1->setColumnHidden(col, false);
    // These fields stay hidden but remain in the model for the row colours, the day count and
    // OpenDetail.
    for (const QString &f : {QStringLiteral("CYRQ00"), QStringLiteral("BMBH00"), QStringLiteral("YBZYH0")})
        hideField(DBGridEh1, f);
    hideField(DBGridEh1, QStringLiteral("ID0000"), true);
    const QList<std::pair<const char *, const char *>> titles = {
        {"ZYH000", "住院号"}, {"XM0000", "姓名"}, {"YBMC00", "医保类别"}, {"ZYTS00", "天数"},
        {"BMMC00", "病区"},   {"SZKSMC", "所在科室"}, {"RYCWH0", "床号"}, {"XMHJ00", "合计"}};
    for (const auto &[field, title] : titles)
        m_list->setColumnTitle(QLatin1String(field), QString::fromUtf8(title));
    // Print widths for the descriptive columns.
    for (const auto &[field, chars] : {std::pair{"ZYH000", 10}, std::pair{"XM0000", 10}, std::pair{"YBMC00", 10},
                                       std::pair{"ZYTS00", 4}, std::pair{"BMMC00", 10}, std::pair{"SZKSMC", 10}}) {
        const int col = DBGridEh1->columnByField(QLatin1String(field));
        if (col >= 0)
            DBGridEh1->setPrintColumnsWidth(col, chars);
    }
    // Each fee column is titled by its item; one without an item is hidden.
    QHash<QString, QString> names;
    // Keys are item numbers compared with the two-digit column suffix, so "07" titles SFXM07.
    // Invoice items whose SYBZ00 is 1 are left out, so their columns get no title and are hidden.
    db::Query q(c, accounting ? QStringLiteral("SELECT XLH000, XMMC00 FROM BM_PARAMS")
                              : QStringLiteral("SELECT BH0000, XMMC00 FROM BM_FPXM00 "
                                               "WHERE BH0000 IS NOT NULL AND COALESCE(SYBZ00, 0) <> 1"));
    q.exec();
    while (q.next())
        names.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    // In accounting mode column 80 is always titled '其它', replacing any name BM_PARAMS gives it.
    if (accounting)
        names.insert(QStringLiteral("80"), QStringLiteral("其它"));
    for (int i = 1; i <= 80; ++i) {
        const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString field = QStringLiteral("SFXM") + nn;
        const bool has = names.contains(nn);
        if (has)
            m_list->setColumnTitle(field, names.value(nn));
        // Every column from SFXM01 to SFXM80 is shown or hidden by this run's item list.
        hideField(DBGridEh1, field, !has);
    }
}

QString TfrmZYSF_ZYBRFY_TJ0000::DetailCondition(QVariantMap &binds) const
{
    QString cond;
    // Posting-time runs limit the detail to the stored period, first by date and then by date and
    // time joined as strings, the same way as CZRQ00||CZSJ00. In-hospital runs add no time
    // condition.
    if (!m_inHospitalMode) {
        cond = QStringLiteral("  and  A.CZRQ00 >= :fromDate  and  A.CZRQ00 <= :toDate"
                              "  and  A.CZRQ00||A.CZSJ00 >= :fromTime  and  A.CZRQ00||A.CZSJ00 <= :toTime");
        binds.insert(QStringLiteral("fromDate"), m_period.value(0));
        binds.insert(QStringLiteral("toDate"), m_period.value(2));
        binds.insert(QStringLiteral("fromTime"), m_period.value(0) + m_period.value(1));
        binds.insert(QStringLiteral("toTime"), m_period.value(2) + m_period.value(3));
    }
    // The ward condition follows the ordering-ward choice as it stands when the detail opens, and
    // applies only when the query found a ward number.
    if (rbKDBQ00->isChecked() && !m_wardNumber.isEmpty()) {
        cond += QStringLiteral(" and  A.KDBQ00 = :ward");
        binds.insert(QStringLiteral("ward"), m_wardNumber.toLongLong());
    }
    // Each part begins with "and"; binds receives the value for every placeholder used.
    return cond;
}

void TfrmZYSF_ZYBRFY_TJ0000::OpenDetail()
{
    const QModelIndex current = DBGridEh1->currentIndex();
    // A current cell and a loaded list are needed.
    if (!current.isValid() || !m_list->isOpen())
        return;
    const int column = current.column();
    const QString field = m_list->fieldName(column).toUpper();
    // Outside the fee columns, a fee run opens the grid filter, while an accounting run shows a
    // message that the column has no detail.
    if (!field.startsWith(QLatin1String("SFXM"))) {
        if (!m_accounting)
            DbGridEhFilter1->Filter();
        else
            messageBox(DialogRequest::Question, QStringLiteral("系统提示"),
                       QStringLiteral("您所选择的不是合法的收费项目,系统无法显示该项目的明细信息!"), QMessageBox::Ok,
                       QMessageBox::Ok);
        return;
    }
    const int row = DBGridEh1->currentSourceRow();
    // A row with a blank inpatient label opens no detail and gives focus back to the grid.
    if (row < 0 || m_list->value(row, QStringLiteral("ZYH000")).toString().trimmed().isEmpty()) {
        DBGridEh1->setFocus();
        return;
    }
    auto *detail = new TfrmZYSF_ZYBRFY_TJMX00;
    detail->edZYH000->setText(m_list->value(row, QStringLiteral("ZYH000")).toString().trimmed());
    detail->edXM0000->setText(m_list->value(row, QStringLiteral("XM0000")).toString().trimmed());
    detail->edCWH000->setText(m_list->value(row, QStringLiteral("RYCWH0")).toString().trimmed());
    QVariantMap binds;
    const QString cond = DetailCondition(binds);
    try {
        // Load receives the row's BMBH00, the two-digit item number taken from the field (SFXM07
        // gives "07"), the mode and the condition with its binds.
        detail->Load(m_list->value(row, QStringLiteral("BMBH00")).toLongLong(), field.mid(4, 2), m_accounting, cond,
                     binds);
    } catch (...) {
        delete detail;
        throw;
    }
    // The window is kept in m_details and handed to the main window when there is one.
    m_details.append(detail);
    if (TfrmMain *main = frmMain())
        main->AddChildWindow(detail);
    detail->show();
}

QList<TfrmZYSF_ZYBRFY_TJMX00 *> TfrmZYSF_ZYBRFY_TJ0000::Details() const
{
    QList<TfrmZYSF_ZYBRFY_TJMX00 *> open;
    // Entries that have become null are skipped, so only windows that still exist are returned.
    for (const auto &d : m_details)
        if (d)
            open << d.data();
    return open;
}

bool TfrmZYSF_ZYBRFY_TJ0000::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter in the grid open the detail under the same right check as a
        // double-click, and the key is consumed; every other event goes to the base class.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] {
                if (guard())
                    OpenDetail();
            });
            return true;
        }
    }
    return TfrmChildModel::eventFilter(watched, event);
}

QString TfrmZYSF_ZYBRFY_TJ0000::periodLine() const
{
    // Reads the edits as they are now, not the stored m_period.
    return feePeriodText(edFromDate->date(), db::hms(edFromTime->time()), edToDate->date(), db::hms(edToTime->time()));
}

void TfrmZYSF_ZYBRFY_TJ0000::BtnPrintClick()
{
    if (m_list->rowCount() == 0)
        return;
    try {
        // Each print builds a new preview, freeing the previous one; the member keeps it alive
        // after this function returns.
        m_report = std::make_unique<TfrmMZSF_PreviewSFRBB>();
        // The total labels are left empty.
        m_report->qrlbHJJE00_L.clear();
        m_report->qrlbHJJE00_V.clear();
        m_report->lblSFY = CurrentUserName;
        m_report->lblYY = Label1->text() + QStringLiteral(":") + periodLine();
        m_report->printTime = GetServerDateTime();
        // The title carries the patient-kind and fee-class text and the fee or accounting wording
        // of the last successful run.
        m_report->LayGrid(DBGridEh1, HospitalShortName + QStringLiteral("住院") + m_titleText
                                         + (m_accounting ? QStringLiteral("病人核算项目统计表")
                                                         : QStringLiteral("病人费用统计表")));
        m_report->PrepareReport();
        m_report->Preview(this);
    } catch (...) {
        messageBox(DialogRequest::Error, QStringLiteral("警告"), QStringLiteral("系统出现故障!请稍后重试!"),
                   QMessageBox::Ok, QMessageBox::Ok);
    }
}

void TfrmZYSF_ZYBRFY_TJ0000::BtnTSDYClick()
{
    if (m_list->rowCount() == 0)
        return;
    // Special print always uses the fee-list title wording, whatever the item mode, and signs with
    // the current user and the server date.
    PrintGrid(DBGridEh1, HospitalShortName + QStringLiteral("住院") + m_titleText + QStringLiteral("病人费用统计表"),
              Label1->text() + QStringLiteral(":") + periodLine(),
              QStringLiteral("审核人:_________    制表人: ") + CurrentUserName + QStringLiteral("   制表时间:")
                  + GetServerDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace ward
