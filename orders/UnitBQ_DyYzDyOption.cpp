/*
 * Offers the dialog that chooses what ward order sheets to print, plus helpers that turn view rows
 * into print text. The combo lists the kinds in kKinds, and ECmbDydjChange with DayOptionClick
 * shows the scope, day and time-window controls each kind uses. BtnSureClick builds the patient
 * scope, then per kind reads rows from VW_BQ_DYYZ00 or another view through openKindRows,
 * openInfusionRows or openRows, each of which ends its read with a rollback and passes the rows
 * through ShapePrintRows. The laid-out lines go to a text print form reached by class name, to
 * bottle labels, or another print screen opens instead. PrintNewOrderSheets prints the same sheets
 * for given order ids, without the dialog's choices.
 */
#include "orders/UnitBQ_DyYzDyOption.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/UnitBQ_YZPublic.h"
#include "app/WardParameters.h"
#include "components/DateEdits.h"
#include "components/TExpandComboBox.h"
#include "components/TPrintTemplate.h"
#include "components/TplDataSet.h"
#include "components/TplExpression.h"
#include "database/Query.h"
#include "orders/BottleLabels.h"
#include "orders/OrderSheetText.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>

namespace ward {

namespace {

using Binds = std::vector<std::pair<QString, QVariant>>;

// value is the kind number stored as the combo value, which kind() reads back and BtnSureClick
// switches on.
struct KindItem {
    // The kind number passed to KindTitle, kindClasses and the BtnSureClick switch; it is not the
    // row index in the combo.
    int value;
    const char *name;
};

// Table order is combo order, so index 0, kind 24, is the kind FormShow selects by default.
const KindItem kKinds[] = {
    {24, "病人治疗卡"},       {23, "针剂类医嘱执行单"}, {1, "口服药卡"},         {2, "今日变更的口服医嘱"},
    {4, "输液(加药)卡"},      {3, "临时医嘱执行单"},   {7, "注射类医嘱执行单"}, {10, "输液类医嘱执行单"},
    {13, "雾化类医嘱执行单"}, {16, "其他医嘱执行单"},  {17, "标本采集执行单"},   {20, "当前有效医嘱"},
    {22, "特殊药品医嘱"},     {25, "零散处方输液卡"},
};

// Most queries read this one view and narrow it by ward, print class, scope and day.
const QString kPrintView = QStringLiteral("VW_BQ_DYYZ00");

// The print classes of a kind's rows (VW_BQ_DYYZ00.DYLB00).
QString kindClasses(int kind)
{
    // Each result is a ready quoted list to drop into an IN clause; kinds with no case (2, 3, 20,
    // 22, 25) get an empty string, for which openKindRows leaves out the DYLB00 filter.
    switch (kind) {
    case 1:
        return QStringLiteral("'KF'");
    case 4:
    case 10:
        return QStringLiteral("'SY'");
    case 7:
        return QStringLiteral("'ZS'");
    case 13:
        return QStringLiteral("'WH'");
    case 16:
        return QStringLiteral("'QT'");
    case 17:
        return QStringLiteral("'BB'");
    case 23:
        return QStringLiteral("'ZS','SY'");
    case 24:
        return QStringLiteral("'ZL'");
    default:
        return QString();
    }
}

QString dose(const QVariant &quantity, const QString &unit)
{
    // A missing or null quantity gives the unit alone; a text that is not a number counts as 0
    // through StrToFloatDefault.
    if (!quantity.isValid() || quantity.isNull())
        return unit.trimmed();
    return FormatGeneral(StrToFloatDefault(gridText(quantity), 0)) + unit.trimmed();
}

QString dashedDate(const QString &yyyymmdd)
{
    // An eight-digit yyyyMMdd string becomes yyyy-MM-dd; a shorter string just gives shorter or
    // empty parts around the dashes.
    return yyyymmdd.left(4) + QLatin1Char('-') + yyyymmdd.mid(4, 2) + QLatin1Char('-') + yyyymmdd.mid(6, 2);
}

} // namespace

// Widens every row with derived print fields and builds the dataset the layout functions read. A
// field in `added` is appended only when the query did not already return it, so each appended
// value lines up with the widened field list.
std::shared_ptr<TplDataSet> ShapePrintRows(const QStringList &fields, std::vector<std::vector<QVariant>> rows,
                                           const QString &printDay)
{
    const QStringList added{QStringLiteral("YZNR00"), QStringLiteral("YZNR01"), QStringLiteral("YZNR20"),
                            QStringLiteral("YPXX00"), QStringLiteral("YFXX00"), QStringLiteral("PCSJ00"),
                            QStringLiteral("QYRQSJ"), QStringLiteral("QSSJ00"), QStringLiteral("BRXX00"),
                            QStringLiteral("BBXX00"), QStringLiteral("YYRQ00")};
    // The duplicate check ignores case, so a query column named yznr00 also counts as present.
    QStringList out = fields;
    for (const QString &a : added) {
        if (!out.contains(a, Qt::CaseInsensitive))
            out << a;
    }
    // Lookups are exact, so they rely on openRows having upper-cased the names; an absent column
    // gives -1, for which at() yields an empty string.
    auto col = [&fields](const char *name) { return int(fields.indexOf(QString::fromLatin1(name))); };
    const int cYzid = col("YZID00"), cKind = col("YPBZ00"), cName = col("YPMC00"), cSpec = col("YPGG00"),
              cQty = col("MCSL00"), cUnit = col("JLDW00"), cRoute = col("YPYFMC"), cFreq = col("PCMC00"),
              cStart = col("QYRQ00"), cStartTime = col("QYSJ00"), cBed = col("CH0000"), cPatient = col("XM0000"),
              cAdmission = col("ZYH000"), cSpecimen = col("BBMC00"), cOwn = col("YZCLLB");
    // Every cell read for the print text is trimmed first.
    auto at = [](const std::vector<QVariant> &r, int c) { return c >= 0 ? gridText(r.at(c)).trimmed() : QString(); };
    for (std::vector<QVariant> &r : rows) {
        // Anything but an exact "N" in YPBZ00 counts as a drug, including a missing column.
        const bool drug = at(r, cKind) != QLatin1String("N");
        // A non-drug order's own YZID00 cell is rewritten, so id 123 becomes "N123" in the
        // dataset.
        if (!drug && cYzid >= 0)
            r[cYzid] = QStringLiteral("N") + at(r, cYzid);
        QString name = at(r, cName);
        // Only a drug marked 自备药 in YZCLLB gets the [备] suffix on its name.
        if (drug && at(r, cOwn) == QStringLiteral("自备药"))
            name += QStringLiteral("[备]");
        const QString spec = at(r, cSpec);
        const QString amount = dose(cQty >= 0 ? r.at(cQty) : QVariant(), at(r, cUnit));
        const QString route = at(r, cRoute);
        const QString freq = at(r, cFreq);
        // Only hours and minutes are kept, so a start time of 08:00:00 prints as 08:00.
        const QString startTime = at(r, cStartTime).left(5);
        const QString usage = (route + QLatin1Char(' ') + freq).trimmed();
        // With no print day given, each row uses its own start date.
        const QString day = printDay.isEmpty() ? at(r, cStart) : printDay;
        QHash<QString, QString> v;
        v[QStringLiteral("YZNR00")] = spec.isEmpty() ? name : name + QLatin1Char(' ') + spec;
        // A drug gets dose and route here and its usage text below; a non-drug gets only the
        // amount and its frequency.
        v[QStringLiteral("YZNR01")] = drug ? (amount + QLatin1Char(' ') + route).trimmed() : amount;
        v[QStringLiteral("YZNR20")] = drug ? usage : freq;
        v[QStringLiteral("YPXX00")] = (name + QLatin1Char(' ') + amount).trimmed();
        v[QStringLiteral("YFXX00")] = usage;
        v[QStringLiteral("PCSJ00")] = freq;
        // Characters 7 and 8 of the yyyyMMdd start date are the day of month, so day 05 and 08:00
        // give "05 08:00".
        v[QStringLiteral("QYRQSJ")] = at(r, cStart).mid(6, 2) + QLatin1Char(' ') + startTime;
        v[QStringLiteral("QSSJ00")] = dashedDate(day) + QLatin1Char(' ') + startTime;
        v[QStringLiteral("BRXX00")] = at(r, cBed) + QStringLiteral("床 ") + at(r, cPatient) + QStringLiteral(" 住院号:")
                                      + at(r, cAdmission);
        v[QStringLiteral("BBXX00")] = at(r, cSpecimen).isEmpty() ? QStringLiteral("其他标本") : at(r, cSpecimen);
        v[QStringLiteral("YYRQ00")] = day;
        // Only the columns added past the query's own go into the row, each filled from v; a name
        // missing from v gives an empty string.
        for (int i = fields.size(); i < out.size(); ++i)
            r.push_back(v.value(out.at(i)));
        // A field the query already has keeps its own value.
    }
    // The rows are moved in, so the caller's copy is not kept.
    auto data = std::make_shared<TplDataSet>();
    data->setRows(out, std::move(rows));
    return data;
}

// Reads the treatment card style into the global TreatmentCardStyle on every call and returns it;
// a database error leaves it empty.
QString ReadTreatmentCardStyle()
{
    try {
        db::Connection &c = templateConnection();
        const QVariant v = db::selectValue(c, QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'BQ_ZLDDYGS'"));
        c.rollback();
        // A missing row leaves the style empty, which printTextKind treats as the sheet layout.
        TreatmentCardStyle = v.isValid() ? v.toString() : QString();
    } catch (const db::DbError &) {
        // Only database errors are caught here; anything else goes to the caller.
        TreatmentCardStyle.clear();
    }
    return TreatmentCardStyle;
}

QString GetDepartmentName(const QString &number)
{
    try {
        db::Connection &c = templateConnection();
        db::Query q(c, QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = :BMBH00"));
        // The number is bound as a float, so a text that does not parse looks up -1 and finds
        // nothing.
        q.bind(QStringLiteral("BMBH00"), StrToFloatDefault(number, -1));
        q.exec();
        // No matching department, like any database error, gives an empty name.
        const QString name = q.next() ? q.text(QStringLiteral("BMMC00")) : QString();
        c.rollback();
        return name;
    } catch (const db::DbError &) {
        return QString();
    }
}

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

TfrmBQ_DyYzDyOption::TfrmBQ_DyYzDyOption(QWidget *parent)
    : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_DyYzDyOption"));
    setWindowTitle(QStringLiteral("选择打印内容"));
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    ECmbDydj = new TExpandComboBox(this);
    named(ECmbDydj, "ECmbDydj");
    RBtnBq = new QRadioButton(QStringLiteral("全病区"), this);
    named(RBtnBq, "RBtnBq");
    RBtnBr = new QRadioButton(QStringLiteral("选中病人"), this);
    named(RBtnBr, "RBtnBr");
    // The whole ward is the starting scope until a kind change may force the selected patients.
    RBtnBq->setChecked(true);
    GroupBoxTimeOption = new QGroupBox(this);
    named(GroupBoxTimeOption, "GroupBoxTimeOption");
    RBtnTodayAll = new QRadioButton(QStringLiteral("今日所有医嘱执行单"), GroupBoxTimeOption);
    named(RBtnTodayAll, "RBtnTodayAll");
    RBtnNextDayAll = new QRadioButton(QStringLiteral("明日所有医嘱执行单"), GroupBoxTimeOption);
    named(RBtnNextDayAll, "RBtnNextDayAll");
    RBtnTodayNew = new QRadioButton(QStringLiteral("今日新开医嘱执行单"), GroupBoxTimeOption);
    named(RBtnTodayNew, "RBtnTodayNew");
    RBtnTodayAll->setChecked(true);
    Label1 = new QLabel(QStringLiteral("录入时间："), GroupBoxTimeOption);
    named(Label1, "Label1");
    Label7 = new QLabel(QStringLiteral("到"), GroupBoxTimeOption);
    named(Label7, "Label7");
    // The entry window starts at 10:00 to 16:00; FormShow moves it to 08:30 to 17:30 for one
    // hospital id.
    DateTimeBeginPrint = new QTimeEdit(QTime(10, 0, 0), GroupBoxTimeOption);
    named(DateTimeBeginPrint, "DateTimeBeginPrint");
    DateTimeEndPrint = new QTimeEdit(QTime(16, 0, 0), GroupBoxTimeOption);
    named(DateTimeEndPrint, "DateTimeEndPrint");
    for (QTimeEdit *t : {DateTimeBeginPrint, DateTimeEndPrint})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Label9 = new QLabel(QStringLiteral("开单日期"), this);
    named(Label9, "Label9");
    Label10 = new QLabel(QStringLiteral("到"), this);
    named(Label10, "Label10");
    dtpStart = new QDateEdit(QDate::currentDate(), this);
    named(dtpStart, "dtpStart");
    dtpEnd = new QDateEdit(QDate::currentDate(), this);
    named(dtpEnd, "dtpEnd");
    for (QDateEdit *d : {dtpStart, dtpEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(kShownDateFormat);
    }
    // This hidden edit only keeps the server time set in FormShow.
    DTPckJzrq = new QDateTimeEdit(this);
    named(DTPckJzrq, "DTPckJzrq");
    DTPckJzrq->hide();
    BtnSure = new QPushButton(QStringLiteral("确定(&Q)"), this);
    named(BtnSure, "BtnSure");
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    named(BtnCancel, "BtnCancel");

    auto *days = new QGridLayout(GroupBoxTimeOption);
    days->addWidget(RBtnTodayAll, 0, 0, 1, 4);
    days->addWidget(RBtnNextDayAll, 1, 0, 1, 4);
    days->addWidget(RBtnTodayNew, 2, 0, 1, 4);
    days->addWidget(Label1, 3, 0);
    days->addWidget(DateTimeBeginPrint, 3, 1);
    days->addWidget(Label7, 3, 2);
    days->addWidget(DateTimeEndPrint, 3, 3);
    auto *scope = new QHBoxLayout;
    scope->addWidget(RBtnBq);
    scope->addWidget(RBtnBr);
    auto *dates = new QHBoxLayout;
    dates->addWidget(Label9);
    dates->addWidget(dtpStart);
    dates->addWidget(Label10);
    dates->addWidget(dtpEnd);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSure);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ECmbDydj);
    layout->addLayout(scope);
    layout->addWidget(GroupBoxTimeOption);
    layout->addLayout(dates);
    layout->addLayout(buttons);

    // Names become items and kind numbers the values, in kKinds order.
    QStringList items, values;
    for (const KindItem &k : kKinds) {
        items << QString::fromUtf8(k.name);
        values << QString::number(k.value);
    }
    ECmbDydj->setItemsAndValues(items, values);

    // A kind change re-runs the visibility rules; FormShow blocks this signal while it selects the
    // first kind.
    connect(ECmbDydj, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { ECmbDydjChange(); }); });
    for (QRadioButton *r : {RBtnTodayAll, RBtnNextDayAll, RBtnTodayNew})
        connect(r, &QRadioButton::clicked, this, [this] { RunGuarded([this] { DayOptionClick(); }); });
    connect(BtnSure, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnSureClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The Day value picks one of the three titles of a kind; kinds 3, 22 and 25 have a fixed title
// whatever the day.
QString TfrmBQ_DyYzDyOption::KindTitle(int kind, int day)
{
    static const QHash<int, QStringList> titles{
        {1, {"今日口服药卡", "明日口服药卡", "新开医嘱的口服药卡"}},
        {4, {"今日输液卡片", "明日输液卡片", "新开医嘱的输液卡片"}},
        {7, {"今日注射类医嘱执行单", "明日注射类医嘱执行单", "新开注射类医嘱执行单"}},
        {10, {"今日输液类医嘱执行单", "明日输液类医嘱执行单", "新开输液类医嘱执行单"}},
        {13, {"今日雾化类医嘱执行单", "明日雾化类医嘱执行单", "新开雾化类医嘱执行单"}},
        {16, {"今日其他医嘱执行单", "明日其他医嘱执行单", "新开其他医嘱执行单"}},
        {17, {"今日标本采集执行单", "明日标本采集执行单", "新开标本采集执行单"}},
        {23, {"今日针剂类医嘱执行单", "明日针剂类医嘱执行单", "新开针剂类医嘱执行单"}},
        {24, {"今日治疗单", "明日治疗单", "新开医嘱治疗单"}},
    };
    if (kind == 3)
        return QStringLiteral("临时医嘱执行单");
    if (kind == 22)
        return QStringLiteral("特殊药品医嘱打印");
    if (kind == 25)
        return QStringLiteral("输液卡");
    // A kind with no entry, such as 2 or 20, gets an empty title, since both the hash and the list
    // return empty for a missing key or index.
    return titles.value(kind).value(day);
}

// A value that is not a number gives 0, which no kind uses.
int TfrmBQ_DyYzDyOption::kind() const { return ECmbDydj->currentValue().toInt(); }

TfrmBQ_DyYzDyOption::Day TfrmBQ_DyYzDyOption::day() const
{
    // Today's new orders also while the day options are hidden.
    if (RBtnTodayNew->isChecked())
        return TodayNew;
    // Without either day radio checked the day counts as today.
    return RBtnNextDayAll->isChecked() ? Tomorrow : Today;
}

QString TfrmBQ_DyYzDyOption::title() const { return KindTitle(kind(), day()); }

bool TfrmBQ_DyYzDyOption::kindShowsDayOption(int k) const
{
    // Kinds 2, 20, 22 and 25 hide the day options altogether.
    return QList<int>{1, 3, 4, 7, 10, 13, 16, 17, 23, 24}.contains(k);
}

void TfrmBQ_DyYzDyOption::FormShow()
{
    TfrmRootModel::FormShow();
    // The server time is taken once per showing, and printDay works from it afterwards.
    m_serverNow = GetServerDateTime();
    DTPckJzrq->setDateTime(m_serverNow);
    // The text print settings are read fresh at each showing.
    m_settings = TextPrintSettings::Current();
    {
        // Choosing the first kind here runs none of the kind-change rules.
        const QSignalBlocker block(ECmbDydj);
        // For this single HospitalId the entry window and the starting kind 10 differ; any other
        // hospital starts on the first kind.
        if (HospitalId.trimmed() == QLatin1String("774306")) {
            DateTimeBeginPrint->setTime(QTime(8, 30, 0));
            DateTimeEndPrint->setTime(QTime(17, 30, 0));
            ECmbDydj->setCurrentValue(QStringLiteral("10"));
        } else {
            ECmbDydj->setItemIndex(0);
        }
    }
    // Both the entry window and the date range start hidden, because the blocked signal ran none
    // of the kind-change rules.
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, Label7, DateTimeBeginPrint, DateTimeEndPrint, Label9,
                                                        Label10, dtpStart, dtpEnd})
        w->hide();
}

void TfrmBQ_DyYzDyOption::ECmbDydjChange()
{
    const int k = kind();
    // For kinds outside this list (3, 20, 22, 23, 25) the scope is forced to the selected
    // patients; the listed kinds keep the user's choice.
    const bool bothUnchanged = QList<int>{1, 2, 4, 7, 10, 13, 16, 17, 24}.contains(k);
    RBtnBq->show();
    RBtnBr->show();
    // The whole-ward button stays available, so the user can still switch back after the forced
    // choice.
    if (!bothUnchanged)
        RBtnBr->setChecked(true);
    // The day group shows only for the kinds kindShowsDayOption lists, with its radios keeping
    // their last state.
    GroupBoxTimeOption->setVisible(kindShowsDayOption(k));
    // DayOptionClick runs after the group's visibility is set because it reads whether the group
    // is hidden.
    DayOptionClick();
    const bool fixedNew = k == 3;
    for (QRadioButton *r : {RBtnTodayAll, RBtnNextDayAll, RBtnTodayNew})
        r->setEnabled(!fixedNew);
    // Kind 3 always prints today's new orders, so the radios are disabled and the entry window is
    // shown.
    if (fixedNew) {
        RBtnTodayNew->setChecked(true);
        DayOptionClick();
    }
    // Only kind 25 uses the date range, and each switch to it resets both ends to today.
    const bool dates = k == 25;
    for (QWidget *w : std::initializer_list<QWidget *>{Label9, Label10, dtpStart, dtpEnd})
        w->setVisible(dates);
    if (dates) {
        dtpStart->setDate(QDate::currentDate());
        dtpEnd->setDate(QDate::currentDate());
    }
}

void TfrmBQ_DyYzDyOption::DayOptionClick()
{
    // isHidden checks only an explicit hide, so the window follows the group even before the
    // dialog is on screen.
    const bool window = RBtnTodayNew->isChecked() && !GroupBoxTimeOption->isHidden();
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, Label7, DateTimeBeginPrint, DateTimeEndPrint})
        w->setVisible(window);
}

QString TfrmBQ_DyYzDyOption::printDay() const
{
    // Without FormShow having run, the server is asked for its time here instead.
    const QDate today = (m_serverNow.isValid() ? m_serverNow : GetServerDateTime()).date();
    // Tomorrow adds one day, so a print run late on the last day of a month gets the first of the
    // next.
    return (day() == Tomorrow ? today.addDays(1) : today).toString(QStringLiteral("yyyyMMdd"));
}

bool TfrmBQ_DyYzDyOption::buildScope(Scope &scope)
{
    QStringList ids;
    if (RBtnBq->isChecked()) {
        // The whole ward: a following print screen sees no selection.
        SelectedPatientZYIDs.clear();
        for (const t_BRXXRecord &p : std::as_const(WardPatients))
            ids << IdText(p.ZYID00);
    } else {
        if (SelectedPatientZYIDs.isEmpty()) {
            ShowWarning(QStringLiteral("没有选中病人！"));
            return false;
        }
        ids = SelectedPatientZYIDs;
    }
    if (ids.isEmpty()) {
        // A ward without patients has nothing to print.
        nothingToPrint(false);
        return false;
    }
    // Each id is bound under its own name, so three patients give ZYID0, ZYID1 and ZYID2; an id
    // that is not a number binds -1 and matches nothing.
    for (int i = 0; i < ids.size(); ++i)
        scope.binds.push_back({QStringLiteral("ZYID%1").arg(i), StrToFloatDefault(ids.at(i), -1)});
    // The condition begins with AND so it can follow any WHERE the caller already has.
    scope.condition = QStringLiteral(" AND ZYID00 IN (") + db::idListPlaceholders(QStringLiteral("ZYID"), int(ids.size()))
                      + QStringLiteral(")");
    return true;
}

// Appends to binds every value the returned fragment names, so the caller must use fragment and
// binds together.
QString TfrmBQ_DyYzDyOption::dayCondition(Binds &binds) const
{
    const QString d = printDay();
    if (day() == TodayNew) {
        // Today's new orders are those entered on the print day with an entry time inside the
        // window, compared as HH:mm:ss text.
        binds.push_back({QStringLiteral("LRRQ00"), d});
        binds.push_back({QStringLiteral("LRSJB"), DateTimeBeginPrint->time().toString(QStringLiteral("HH:mm:ss"))});
        binds.push_back({QStringLiteral("LRSJE"), DateTimeEndPrint->time().toString(QStringLiteral("HH:mm:ss"))});
        return QStringLiteral(" AND YZZT00 IN ('1', '2') AND LRRQ00 = :LRRQ00 AND LRSJ00 BETWEEN :LRSJB AND :LRSJE");
    }
    // Checked or extracted, started by the day and not stopped before it;
    // a short-term order on its own day only.
    binds.push_back({QStringLiteral("PDAY1"), d});
    // The same day is bound under three names, one for each placeholder in the fragment below.
    binds.push_back({QStringLiteral("PDAY2"), d});
    binds.push_back({QStringLiteral("PDAY3"), d});
    return QStringLiteral(" AND YZZT00 IN ('1', '2') AND QYRQ00 <= :PDAY1 AND ((CLBZ00 = '0' AND (TZRQ00 IS NULL OR "
                          "TZRQ00 >= :PDAY2)) OR (CLBZ00 = '1' AND QYRQ00 = :PDAY3))");
}

// Ends the read with a rollback both on success and on failure, then rethrows any error to the
// caller.
std::shared_ptr<TplDataSet> TfrmBQ_DyYzDyOption::openRows(const QString &sql, const Binds &binds,
                                                          const QString &day) const
{
    db::Connection &c = templateConnection();
    QStringList fields;
    std::vector<std::vector<QVariant>> rows;
    try {
        db::Query q(c, sql);
        for (const auto &b : binds)
            q.bind(b.first, b.second);
        q.exec();
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            fields << rec.fieldName(i).toUpper();
        while (q.next()) {
            std::vector<QVariant> r;
            r.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                r.push_back(q.value(i));
            rows.push_back(std::move(r));
        }
    } catch (...) {
        // The rollback runs before the error goes on, so a failed read leaves no transaction open
        // on the template connection.
        c.rollback();
        throw;
    }
    // Reading through a rollback keeps the template connection free of an open transaction between
    // prints.
    c.rollback();
    return ShapePrintRows(fields, std::move(rows), day);
}

// The order argument is appended last and may carry its own AND clause before ORDER BY, as
// printTemporaryOrderSheet passes.
std::shared_ptr<TplDataSet> TfrmBQ_DyYzDyOption::openKindRows(const QString &classes, const Scope &scope,
                                                              const QString &order)
{
    Binds binds = scope.binds;
    binds.push_back({QStringLiteral("BQH000"), StrToFloatDefault(CurrentWardId, -1)});
    // dayCondition is called inside this expression, so its binds are added before openRows runs.
    const QString sql = QStringLiteral("SELECT * FROM ") + kPrintView + QStringLiteral(" WHERE BQH000 = :BQH000")
                        + (classes.isEmpty() ? QString() : QStringLiteral(" AND DYLB00 IN (") + classes + u')')
                        + scope.condition + dayCondition(binds) + order;
    return openRows(sql, binds, printDay());
}

// condition must begin with AND and binds must hold each placeholder in it. Hours below 10 are
// zero-padded, so 8 gives '08:00:00' and 14 gives '14:00:00'. Rows come ordered by select
// positions 3, 1 and 6: bed, order id, then time.
std::shared_ptr<TplDataSet> TfrmBQ_DyYzDyOption::openInfusionRows(const QString &condition, const Binds &binds,
                                                                  const QString &day) const
{
    // One row per order group and administration time: a frequency with
    // hours of its own gives each hour of the first day a row of one
    // bottle, so that the second drip of a twice-daily order is 1.2.1 at
    // its own hour; a frequency without hours keeps the order's start time
    // with all its bottles of the day.
    return openRows(QStringLiteral("SELECT v.YZID00, CASE WHEN t.SJXS00 IS NULL THEN MAX(v.DXSYSL) ELSE 1 END AS CS0000, "
                                   "v.CH0000, v.XM0000, v.QYRQ00, "
                                   "CASE WHEN t.SJXS00 IS NULL THEN v.QYSJ00 "
                                   "WHEN t.SJXS00 < 10 THEN '0' || CAST(t.SJXS00 AS VARCHAR(2)) || ':00:00' "
                                   "ELSE CAST(t.SJXS00 AS VARCHAR(2)) || ':00:00' END AS QYSJ00, "
                                   "v.ZYH000, v.YPYFMC, v.YYZF00 FROM (SELECT * FROM ")
                        + kPrintView + QStringLiteral(" WHERE DYLB00 = 'SY'") + condition
                        + QStringLiteral(") v LEFT JOIN BM_YZPCMX t ON t.PCID00 = v.PCID00 AND COALESCE(t.RQXS00, 1) = 1 "
                                         "GROUP BY v.YZID00, v.QYRQ00, v.QYSJ00, t.SJXS00, v.CH0000, v.XM0000, v.ZYH000, "
                                         "v.YPYFMC, v.YYZF00 ORDER BY 3, 1, 6"),
                    binds, day);
}

// The title follows the current kind and day, so it names what the user chose.
void TfrmBQ_DyYzDyOption::nothingToPrint(bool errorDialog)
{
    const QString text = QStringLiteral("没有") + title() + QStringLiteral("可以打印！");
    if (errorDialog)
        ShowErrorDetail(QString(), text);
    else
        ShowWarning(text);
}

// The form lives in a unique_ptr and is deleted as soon as ShowModal returns; AddLines and
// ShowModal are found by name, and the modal result is not used.
void TfrmBQ_DyYzDyOption::showPrintForm(const QString &caption, const QStringList &lines, int cardKind)
{
    // The text print form belongs to order processing, which sits above
    // this library: it is reached by its registered name.
    const QString className = QStringLiteral("TfrmBQ_ZSDDY");
    // A null form means the class is not available, and nothing is printed.
    std::unique_ptr<QWidget> form(CreateScreenOrSayNotAvailable(className));
    if (!form)
        return;
    // Passing its own window flags keeps the form a separate window while parenting it to the
    // dialog.
    form->setParent(this, form->windowFlags());
    form->setWindowTitle(caption);
    form->setProperty("CardKind", cardKind);
    // The lines are handed over before the form is shown modally.
    QMetaObject::invokeMethod(form.get(), "AddLines", Q_ARG(QStringList, lines));
    int result = 0;
    // The form's ShowModal blocks until the user closes it.
    QMetaObject::invokeMethod(form.get(), "ShowModal", Q_RETURN_ARG(int, result));
}

void TfrmBQ_DyYzDyOption::BtnSureClick()
{
    // The settings are read only when never read, but their time is refreshed at every press.
    if (m_settings.now.isNull())
        m_settings = TextPrintSettings::Current();
    // The workstation clock, not the server, stamps the printed text.
    m_settings.now = QDateTime::currentDateTime();
    Scope scope;
    if (!buildScope(scope))
        return;
    const QString order = QStringLiteral(" ORDER BY CH0000, YZID00, YZMXID");
    switch (const int k = kind()) {
    case 1: {
        // For this single HospitalId the oral cards are also grouped by frequency within each bed.
        const QString byFrequency = HospitalId.trimmed() == QLatin1String("774306")
                                        ? QStringLiteral(" ORDER BY CH0000, PCID00, YZID00, YZMXID")
                                        : order;
        auto rows = openKindRows(kindClasses(k), scope, byFrequency);
        // Kinds 1, 4, 17 and 25 report an empty result in an error dialog; the text kinds use a
        // warning.
        if (rows->recordCount() == 0) {
            nothingToPrint(true);
            return;
        }
        QStringList memo;
        LayoutOralDrugCards(*rows, memo);
        // The dialog is accepted before the print form opens, so the form does not appear above an
        // open choice dialog.
        accept();
        showPrintForm(title(), memo);
        return;
    }
    case 7:
    case 10:
    case 13:
    case 16:
    case 23:
    case 24:
        // These six kinds share one query path and differ only in classes and layout.
        printTextKind(scope, kindClasses(k), order);
        return;
    case 17:
        printSpecimenSheet(scope);
        return;
    case 4:
        printInfusionCards(scope);
        return;
    case 25:
        printPrescriptionInfusionCards(scope);
        return;
    case 3:
        printTemporaryOrderSheet(scope);
        return;
    case 2:
        // The oral orders started, stopped or paused today, as the changed
        // order sheet reads them.
        openOrderPrintScreen(scope,
                             QStringLiteral("VW_BQ_BGYPYZ WHERE BQH000 = :BQH000 AND YFLBID = '0' "
                                            "AND (QYRQ00 = :DAY OR TZRQ00 = :DAY OR ZTRQ00 = :DAY)"),
                             QStringLiteral("frmBQ_DyBgkfypyz"),
                             RBtnBq->isChecked() ? QStringLiteral("没有变更的口服药品医嘱可以打印！")
                                                 : QStringLiteral("病人今日没有变更的口服药品医嘱！"));
        return;
    case 20:
        openOrderPrintScreen(scope, QStringLiteral("VW_BQ_DQYXYZ WHERE BQH000 = :BQH000"),
                             QStringLiteral("frmBQ_YXYZQQDY"), QStringLiteral("病人没有有效医嘱！"));
        return;
    case 22:
        printSpecialDrugs(scope);
        return;
    // Every kind in kKinds has a case; the default only catches a value such as 0 from a
    // non-number.
    default:
        return;
    }
}

// Reads the kind's rows and lays them out with the layout the kind needs; an empty result only
// warns.
void TfrmBQ_DyYzDyOption::printTextKind(const Scope &scope, const QString &classes, const QString &order)
{
    auto rows = openKindRows(classes, scope, order);
    if (rows->recordCount() == 0) {
        nothingToPrint(false);
        return;
    }
    const int k = kind();
    QStringList memo;
    if (k == 24) {
        // Style "1" lays out separate cards with department names looked up by GetDepartmentName;
        // any other value prints the sheet.
        if (ReadTreatmentCardStyle() == QLatin1String("1"))
            LayoutTreatmentCards(*rows, GetDepartmentName, memo);
        else
            LayoutTreatmentSheet(*rows, title(), m_settings, memo);
    } else if (k == 23) {
        LayoutInjectableSheet(*rows, title(), m_settings, memo);
    } else {
        LayoutExecutionSheet(*rows, title(), m_settings, memo);
    }
    accept();
    showPrintForm(title(), memo);
}

void TfrmBQ_DyYzDyOption::printInfusionCards(const Scope &scope)
{
    // The global CardsPerBlock goes back to 3 each time before the parameter is read.
    CardsPerBlock = 3;
    try {
        db::Connection &c = templateConnection();
        const QVariant v = db::selectValue(c, QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'BQ_SYDDYL'"));
        c.rollback();
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        // Only a positive whole number replaces the default: " 4 " gives 4, while "0" or an
        // unreadable value keep 3.
        if (v.isValid() && ok && n > 0)
            CardsPerBlock = n;
    } catch (const db::DbError &) {
        // The default of three cards stands.
    }
    Binds binds = scope.binds;
    binds.push_back({QStringLiteral("BQH000"), StrToFloatDefault(CurrentWardId, -1)});
    const QString condition = QStringLiteral(" AND BQH000 = :BQH000") + scope.condition + dayCondition(binds);
    auto rows = openInfusionRows(condition, binds, printDay());
    if (rows->recordCount() == 0) {
        nothingToPrint(true);
        return;
    }
    // The dialog is hidden and accepted before printing so the label or card printing runs without
    // it.
    hide();
    accept();
    // Label printing is used when ParamBQ_SYKDYGS reads KX or JV in any case, or when
    // ParamBQ_ZDYDY_SYK is not 0; otherwise text cards are built.
    if (ParamBQ_SYKDYGS.toUpper() == QLatin1String("KX") || ParamBQ_SYKDYGS.toUpper() == QLatin1String("JV")
        || ParamBQ_ZDYDY_SYK != 0) {
        PrintOrderBottleLabels(rows);
        return;
    }
    // A copy of the settings takes the card count, so m_settings keeps its own.
    TextPrintSettings s = m_settings;
    s.cardsPerBlock = CardsPerBlock;
    QStringList memo;
    BuildInfusionCardText(*rows, ReadOrderInfusionDrugs, s, memo);
    showPrintForm(title(), memo);
}

void TfrmBQ_DyYzDyOption::printPrescriptionInfusionCards(const Scope &scope)
{
    Binds binds = scope.binds;
    // The range is the dialog's two dates as yyyyMMdd, inclusive at both ends through BETWEEN.
    binds.push_back({QStringLiteral("KDRQB"), dtpStart->date().toString(QStringLiteral("yyyyMMdd"))});
    binds.push_back({QStringLiteral("KDRQE"), dtpEnd->date().toString(QStringLiteral("yyyyMMdd"))});
    binds.push_back({QStringLiteral("BQH000"), StrToFloatDefault(CurrentWardId, -1)});
    auto rows = openRows(
        QStringLiteral("SELECT ZB0000, CFLSH0, MAX(DXSYSL) AS CS0000, CH0000, XM0000, QSSJ00, ZYH000, YPYFMC, "
                       "YYZF00 FROM VW_BQ_ZYSYKP WHERE BQH000 = :BQH000")
            + scope.condition
            + QStringLiteral(" AND KDRQ00 BETWEEN :KDRQB AND :KDRQE GROUP BY ZB0000, CFLSH0, KDRQ00, QSSJ00, "
                             "CH0000, XM0000, ZYH000, YPYFMC, YYZF00 ORDER BY CH0000, ZB0000, QSSJ00"),
        binds, QString());
    // An empty range reports through the error dialog like the other card kinds.
    if (rows->recordCount() == 0) {
        nothingToPrint(true);
        return;
    }
    hide();
    accept();
    if (ParamBQ_ZDYDY_SYK_LS != 0)
        PrintPrescriptionBottleLabels(rows);
}

// Collects three sections into one text: oral cards, infusion cards and the short-term execution
// sheet; the sheet prints when any of them has rows.
void TfrmBQ_DyYzDyOption::printTemporaryOrderSheet(const Scope &scope)
{
    QStringList memo;
    bool any = false;
    const QString day = printDay();
    {
        // The oral section reads class KF under the current day condition.
        auto rows = openKindRows(QStringLiteral("'KF'"), scope, QStringLiteral(" ORDER BY CH0000, YZID00, YZMXID"));
        if (rows->recordCount() > 0) {
            LayoutOralDrugCards(*rows, memo);
            any = true;
        }
    }
    {
        Binds binds = scope.binds;
        binds.push_back({QStringLiteral("BQH000"), StrToFloatDefault(CurrentWardId, -1)});
        const QString condition = QStringLiteral(" AND BQH000 = :BQH000") + scope.condition + dayCondition(binds);
        // The infusion section uses CardsPerBlock as last set, which a run of printInfusionCards
        // may have changed.
        auto rows = openInfusionRows(condition, binds, day);
        if (rows->recordCount() > 0) {
            TextPrintSettings s = m_settings;
            s.cardsPerBlock = CardsPerBlock;
            BuildInfusionCardText(*rows, ReadOrderInfusionDrugs, s, memo);
            any = true;
        }
    }
    {
        // The CLBZ00 filter rides in the order argument, since openKindRows appends that text
        // after the day condition.
        auto rows = openKindRows(QString(), scope, QStringLiteral(" AND CLBZ00 = '1' ORDER BY CH0000, YZID00, YZMXID"));
        if (rows->recordCount() > 0) {
            LayoutExecutionSheet(*rows, QStringLiteral("临时医嘱执行单"), m_settings, memo);
            any = true;
        }
    }
    // One plain warning covers all three sections being empty.
    if (!any) {
        ShowWarning(QStringLiteral("没有临时医嘱执行单"));
        return;
    }
    accept();
    showPrintForm(QStringLiteral("临时医嘱执行单打印"), memo);
}

void TfrmBQ_DyYzDyOption::printSpecimenSheet(const Scope &scope)
{
    // Specimen rows are ordered by specimen first, so each specimen's orders print together across
    // beds.
    auto rows = openKindRows(kindClasses(17), scope, QStringLiteral(" ORDER BY BBID00, CH0000, YZMXID"));
    if (rows->recordCount() == 0) {
        nothingToPrint(true);
        return;
    }
    QStringList memo;
    LayoutSpecimenSheet(*rows, title(), GetServerDateTime(), memo);
    accept();
    showPrintForm(title(), memo);
}

void TfrmBQ_DyYzDyOption::printSpecialDrugs(const Scope &scope)
{
    Binds binds = scope.binds;
    binds.push_back({QStringLiteral("BQH000"), StrToFloatDefault(CurrentWardId, -1)});
    // No day condition applies here: every checked or extracted drug order with DMBZ00 not '0' in
    // scope is printed.
    auto rows = openRows(QStringLiteral("SELECT * FROM ") + kPrintView
                             + QStringLiteral(" WHERE BQH000 = :BQH000 AND YPBZ00 = 'Y' AND DMBZ00 <> '0' "
                                              "AND YZZT00 IN ('1', '2')")
                             + scope.condition + QStringLiteral(" ORDER BY CH0000, YZID00, YZMXID"),
                         binds, QString());
    if (rows->recordCount() == 0) {
        ShowWarning(QStringLiteral("病人没有特殊药品医嘱单可以打印！"));
        return;
    }
    QStringList memo;
    LayoutSpecialDrugSheet(*rows, m_settings, memo);
    accept();
    // Card kind 8 goes to the print form only for this sheet; all other calls pass the default.
    showPrintForm(QStringLiteral("特殊药品医嘱打印"), memo, 8);
}

// Counts the rows in scope first and only opens the named print screen when there are some.
void TfrmBQ_DyYzDyOption::openOrderPrintScreen(const Scope &scope, const QString &source,
                                               const QString &formName, const QString &none)
{
    Binds binds = scope.binds;
    binds.push_back({QStringLiteral("BQH000"), StrToFloatDefault(CurrentWardId, -1)});
    // DAY is bound only when the source names it, so no value is bound that the query does not
    // use.
    if (source.contains(QStringLiteral(":DAY")))
        binds.push_back({QStringLiteral("DAY"), GetServerDateTime().toString(QStringLiteral("yyyyMMdd"))});
    // The source already ends in a WHERE clause, so the scope condition, which starts with AND,
    // can follow it directly.
    db::Connection &c = templateConnection();
    // The count is run with every value bound, on the view the screen reads.
    db::Query q(c, QStringLiteral("SELECT COUNT(*) FROM ") + source + scope.condition);
    for (const auto &b : binds)
        q.bind(b.first, b.second);
    int count = 0;
    try {
        q.exec();
        count = q.next() ? q.value(0).toInt() : 0;
    } catch (...) {
        c.rollback();
        throw;
    }
    c.rollback();
    // An empty count gives the caller's own message and the dialog stays open.
    if (count == 0) {
        ShowWarning(none);
        return;
    }
    accept();
    // The dialog closes first, then the named screen opens under the BQ_Z_YZWH name.
    OpenScreen(formName, QStringLiteral("BQ_Z_YZWH"));
}

// ---------------------------------------------------------------------------
// After a check
// ---------------------------------------------------------------------------

void TfrmBQ_DyYzDyOption::PrintNewOrderSheets(const QString &drugIds, const QString &nonDrugIds)
{
    // Turns a comma list into canonical ids: "1, 0,x,,042" gives "1" and "42", dropping zero,
    // blanks and anything not a number.
    auto idsOf = [](const QString &list) {
        QStringList ids;
        for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            // Parsing as a whole number also drops leading zeros, so equal ids compare equal
            // later.
            const qint64 id = part.trimmed().toLongLong(&ok);
            if (ok && id != 0)
                ids << QString::number(id);
        }
        return ids;
    };
    const QStringList drugs = idsOf(drugIds);
    const QStringList items = idsOf(nonDrugIds);
    if (m_settings.now.isNull())
        m_settings = TextPrintSettings::Current();
    m_settings.now = QDateTime::currentDateTime();
    // Server time is refreshed so that today is the day of this run, whether or not the dialog was
    // shown.
    m_serverNow = GetServerDateTime();
    QStringList memo;
    bool any = false;
    if (!drugs.isEmpty() || !items.isEmpty()) {
        const QString today = m_serverNow.date().toString(QStringLiteral("yyyyMMdd"));
        // Binds each id under the prefix plus its index, D0, D1 and so on for drugs and N0, N1 for
        // items, so the two lists never share a name.
        auto idCondition = [](const QStringList &ids, const QString &prefix, Binds &binds) {
            for (int i = 0; i < ids.size(); ++i)
                binds.push_back({prefix + QString::number(i), ids.at(i).toLongLong()});
            return QLatin1Char('(') + db::idListPlaceholders(prefix, int(ids.size())) + QLatin1Char(')');
        };
        // Only orders in state '1' of the current ward are printed here.
        const QString ward = QStringLiteral(" WHERE BQH000 = :BQH000 AND YZZT00 = '1'");
        if (!drugs.isEmpty()) {
            // These binds serve both the oral and the infusion query, since both conditions name
            // BQH000 and the same D placeholders.
            Binds binds{{QStringLiteral("BQH000"), StrToFloatDefault(CurrentWardId, -1)}};
            const QString in = idCondition(drugs, QStringLiteral("D"), binds);
            auto rows = openRows(QStringLiteral("SELECT * FROM ") + kPrintView + ward
                                     + QStringLiteral(" AND YPBZ00 = 'Y' AND DYLB00 = 'KF' AND YZID00 IN ") + in
                                     + QStringLiteral(" ORDER BY YZID00, YZMXID"),
                                 binds, today);
            if (rows->recordCount() > 0) {
                LayoutOralDrugCards(*rows, memo);
                any = true;
            }
            // condition holds the drug ids inside the infusion query's inner select, so only these
            // orders' drips are grouped.
            auto infusions = openInfusionRows(QStringLiteral(" AND BQH000 = :BQH000 AND YZZT00 = '1' AND YPBZ00 = 'Y' "
                                                             "AND YZID00 IN ")
                                                  + in,
                                              binds, today);
            if (infusions->recordCount() > 0) {
                BuildInfusionCardText(*infusions, ReadOrderInfusionDrugs, m_settings, memo);
                any = true;
            }
        }
        // A fresh bind list is built, and the D placeholders are bound again for this third query.
        Binds binds{{QStringLiteral("BQH000"), StrToFloatDefault(CurrentWardId, -1)}};
        QStringList parts;
        // The outer test ensures at least one part exists, so the joined condition is never empty.
        if (!drugs.isEmpty())
            parts << QStringLiteral("(YPBZ00 = 'Y' AND DYLB00 IN ('ZS', 'SY', 'WH', 'QT') AND YZID00 IN ")
                         + idCondition(drugs, QStringLiteral("D"), binds) + QLatin1Char(')');
        if (!items.isEmpty())
            parts << QStringLiteral("(YPBZ00 = 'N' AND DYLB00 = 'QT' AND YZMXID IN ")
                         + idCondition(items, QStringLiteral("N"), binds) + QLatin1Char(')');
        // Rows here are ordered by patient id first, not by bed as in the dialog's own prints.
        auto rows = openRows(QStringLiteral("SELECT * FROM ") + kPrintView + ward + QStringLiteral(" AND (")
                                 + parts.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY ZYID00, YZID00, YZMXID"),
                             binds, today);
        if (rows->recordCount() > 0) {
            LayoutExecutionSheet(*rows, QStringLiteral("新开医嘱执行单"), m_settings, memo);
            any = true;
        }
    }
    if (!any) {
        ShowWarning(QStringLiteral("没有新开医嘱执行单"));
        return;
    }
    // Unlike the dialog's prints no accept is called, since this runs outside the dialog's choice.
    showPrintForm(QStringLiteral("新开医嘱执行单"), memo);
}

} // namespace ward
