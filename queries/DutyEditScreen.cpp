/*
 * Runs five duty screens (nurse and doctor duty rules, the nurse schedule and its query, and the
 * doctor schedule) as one class chosen by Kind. The kind decides which toolbar buttons and filter
 * controls exist; controls a kind does not have stay null, and later code checks for null pointers
 * rather than for the kind. selectSql builds the list's statement from whichever filters exist.
 * Rows are edited through an EditRowSet and the edit-screen controller. Typing a badge number
 * looks the person up, and on the doctor screens the two read-only fields choose a doctor or
 * department through a short pop-up list. Printing gives the plain grid for rules and a
 * people-by-days roster for schedules.
 */
#include "queries/DutyEditScreen.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/WidgetHelpers.h"
#include "components/GridPagePrint.h"
#include "components/PageRenderer.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/TExpandComboBox.h"
#include "components/TShortIme.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "queries/DutyRoster.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// Index 0 is Sunday. The weekday number k stored in PBXQ00 names kWeekdays[k - 1], so "1" is 星期日.
const QStringList kWeekdays = {QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                               QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                               QStringLiteral("星期六")};

// A combined "badge-name" text split at its first "-".
std::pair<QString, QString> splitBadgeName(const QString &text)
{
    // Only the first "-" splits. For example "B07 - ab" gives ("B07", "ab"), and text with no "-"
    // gives the whole trimmed text and an empty name.
    const int dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return {text.trimmed(), QString()};
    return {text.left(dash).trimmed(), text.mid(dash + 1).trimmed()};
}

} // namespace

QString DefaultIfBlank(const QString &text, const QString &fallback)
{
    // Only the emptiness test trims. Text that is not blank is returned as it was, spaces
    // included.
    return text.trimmed().isEmpty() ? fallback : text;
}

DutyEditScreen::DutyEditScreen(Kind kind, QWidget *parent) : TfrmOperateModel(parent), m_kind(kind)
{
    setWindowTitle(caption());
    resize(900, 600);
    auto *tools = new QHBoxLayout;
    // The toolbar is built before the filters. Its lambdas read m_filter and m_agent only when
    // clicked, so it does not matter that those are created later in this constructor.
    buildToolbar(tools);
    buildFilters();

    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->installEventFilter(this);
    // setupRows needs the grid, since it sets the row set as the grid's source model.
    setupRows();

    auto *root = new QVBoxLayout(this);
    tools->addStretch();
    root->addLayout(tools);
    root->addWidget(Panel1);
    root->addWidget(DBGridEh1, 1);

    // The buttons a kind of screen has not are null and left out.
    m_edit = CreateEditController(this, caption(), frmDB()->DBHis(), DBGridEh1, m_rows,
                                  {TBtnAdd, TBtnEdit, TBtnRefresh, TBtnGenPBB, Panel1}, {TBtnSave, TBtnCancel});
    // Title clicks sort the rows only while nothing waits to be saved.
    m_edit->setStateHook([this](EditScreenController::Mode mode) {
        DBGridEh1->horizontalHeader()->setSectionsClickable(mode != EditScreenController::Mode::Editing);
    });
    // The controller starts in the "Save" state: browsing, with nothing pending.
    m_edit->SetEditState(QStringLiteral("Save"));

    // Only the query screen has the filter and column-chooser helpers; other kinds leave m_filter
    // and m_agent null.
    if (isQuery()) {
        m_filter = new TDbGridEhFilter(this);
        m_filter->setDbGridEh(DBGridEh1);
        m_agent = new TDBgridEhAgent(this);
        m_agent->setSource(DBGridEh1);
    }
}

DutyEditScreen::~DutyEditScreen() = default;

QString DutyEditScreen::caption() const
{
    switch (m_kind) {
    case Kind::NurseRules:
        return QStringLiteral("护士排班规则表");
    case Kind::DoctorRules:
        return QStringLiteral("医生排班规则表");
    case Kind::NurseSchedule:
        return QStringLiteral("护士排班表维护");
    case Kind::NurseQuery:
        return QStringLiteral("护士排班表查询");
    case Kind::DoctorSchedule:
        return QStringLiteral("医生排班表");
    }
    return {};
}

QString DutyEditScreen::printTitle() const
{
    // Only the nurse query prints under its own title; every other kind uses its caption.
    return m_kind == Kind::NurseQuery ? QStringLiteral("护士值班表") : caption();
}

QString DutyEditScreen::right() const
{
    switch (m_kind) {
    case Kind::NurseRules:
        return QStringLiteral("BQ_G_HSPBGZWH");
    case Kind::DoctorRules:
        return QStringLiteral("BQ_G_YSPBGZWH");
    case Kind::NurseSchedule:
        return QStringLiteral("BQ_G_HSPBBWH");
    case Kind::NurseQuery:
        return QStringLiteral("BQ_Q_HSPBCX");
    case Kind::DoctorSchedule:
        return QStringLiteral("BQ_G_YSPBBWH");
    }
    return {};
}

QString DutyEditScreen::EditState() const
{
    return m_edit->state();
}

void DutyEditScreen::buildToolbar(QHBoxLayout *tools)
{
    // A query has neither the edit commands nor the roster's generation; only it filters and chooses columns.
    const bool edits = !isQuery();
    // Refresh exists on every kind. The query gets only refresh, filter, option, print and exit.
    AddEditToolButtons(this, tools,
                       {.add = edits ? &TBtnAdd : nullptr, .del = edits ? &TBtnDelete : nullptr,
                        .edit = edits ? &TBtnEdit : nullptr, .refresh = &TBtnRefresh,
                        .save = edits ? &TBtnSave : nullptr, .cancel = edits ? &TBtnCancel : nullptr});
    // Only the two rule kinds get 生成排班表. No click handler for it is connected in this file.
    if (isRules())
        TBtnGenPBB = addToolButton(this, tools, "TBtnGenPBB", QStringLiteral("生成排班表"));
    if (isQuery()) {
        TBtnFilter = addToolButton(this, tools, "TBtnFilter", QStringLiteral("过滤(&F)"));
        TBtnOption = addToolButton(this, tools, "TBtnOption", QStringLiteral("选项(&O)"));
    }
    using C = EditCommand;
    AddNamedToolButtons(this, tools, {{&TBtnPrint, C::Print, "TBtnPrint"}, {&TBtnExit, C::Exit, "TBtnExit"}});

    using F = DutyEditScreen;
    if (edits) {
        // Every guarded command checks the kind's own right from right().
        ConnectGuardedCommands(this, right(),
                               {{TBtnAdd, &F::TBtnAddClick},
                                {TBtnDelete, &F::TBtnDeleteClick},
                                {TBtnEdit, &F::TBtnEditClick},
                                {TBtnSave, &F::TBtnSaveClick}});
        ConnectCommands(this, {{TBtnCancel, &F::TBtnCancelClick}});
    }
    ConnectGuardedCommands(this, right(), {{TBtnRefresh, &F::TBtnRefreshClick}, {TBtnPrint, &F::TBtnPrintClick}});
    // The filter and option buttons exist only on the query, so they are connected only when they
    // were created.
    if (TBtnFilter)
        ConnectGuarded(this, TBtnFilter, right(), [this] { m_filter->Filter(); });
    if (TBtnOption)
        ConnectGuarded(this, TBtnOption, right(), [this] { m_agent->ShowColumnChooser(); });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
}

void DutyEditScreen::buildFilters()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(Panel1);
    auto label = [this, row](const QString &text) { row->addWidget(new QLabel(text, Panel1)); };

    // Rule kinds filter by a weekday list; schedule kinds filter by a date range. Doctor kinds use
    // full-width colons in their labels.
    if (isRules()) {
        label(isDoctor() ? QStringLiteral("日期：") : QStringLiteral("日期:"));
        ECmbRQ = new TExpandComboBox(Panel1);
        ECmbRQ->setObjectName(QStringLiteral("ECmbRQ"));
        row->addWidget(ECmbRQ);
    } else {
        label(isDoctor() ? QStringLiteral("日期：从") : QStringLiteral("日期:从"));
        DtpQsrq = new QDateEdit(Panel1);
        DtpQsrq->setObjectName(QStringLiteral("DtpQsrq"));
        DtpQsrq->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        DtpQsrq->setCalendarPopup(true);
        row->addWidget(DtpQsrq);
        label(QStringLiteral("至"));
        DtpJsrq = new QDateEdit(Panel1);
        DtpJsrq->setObjectName(QStringLiteral("DtpJsrq"));
        DtpJsrq->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        DtpJsrq->setCalendarPopup(true);
        row->addWidget(DtpJsrq);
        // The date edits report focus loss to eventFilter, where the doctor schedule reloads its
        // list.
        DtpQsrq->installEventFilter(this);
        DtpJsrq->installEventFilter(this);
    }
    // Nurse kinds pick the nurse from a list. Doctor kinds get two read-only fields, filled only
    // through the pop-up list opened by typing in them.
    if (!isDoctor()) {
        label(QStringLiteral("护士:"));
        EcmbHs = new TExpandComboBox(Panel1);
        EcmbHs->setObjectName(QStringLiteral("EcmbHs"));
        EcmbHs->setMinimumWidth(160);
        row->addWidget(EcmbHs);
    } else {
        label(QStringLiteral("医生："));
        edtYSXM00 = new QLineEdit(Panel1);
        edtYSXM00->setObjectName(QStringLiteral("edtYSXM00"));
        edtYSXM00->setReadOnly(true);
        row->addWidget(edtYSXM00);
        label(QStringLiteral("值班部门："));
        edtBMMC00 = new QLineEdit(Panel1);
        edtBMMC00->setObjectName(QStringLiteral("edtBMMC00"));
        edtBMMC00->setReadOnly(true);
        row->addWidget(edtBMMC00);
        for (QLineEdit *e : {edtYSXM00, edtBMMC00})
            e->installEventFilter(this);

        ImeList = new TShortIme(this);
        ImeList->setObjectName(QStringLiteral("ImeList"));
        ImeList->RowCount = 20;
        ImeList->setToolTip(QStringLiteral("按Esc键选择取消、按回车键默认首记录..."));
        TImeItem staff;
        // The SQL names its view as the table: the pop-up's own name comes after it.
        staff.setSQL(QStringLiteral("SELECT XKH000, ZWXM00, YGBH00, PYSM00 FROM VW_BM_YGBM00 WHERE 1=1"));
        staff.setTableName(QStringLiteral("BM_YGBM00"));
        staff.addColumn(QStringLiteral("XKH000"), QStringLiteral("胸卡号"), true, 80);
        staff.addColumn(QStringLiteral("ZWXM00"), QStringLiteral("姓名"), true, 100);
        staff.addColumn(QStringLiteral("YGBH00"), QStringLiteral("员工编号"), false, 60);
        staff.addColumn(QStringLiteral("PYSM00"), QStringLiteral("拼音码"), true, 80);
        // Typed text is matched against the badge number and the pinyin code; for departments,
        // against the code and the pinyin code.
        staff.setMatchField(QStringLiteral("XKH000;PYSM00"));
        TImeItem depts;
        depts.setSQL(QStringLiteral("SELECT BH0000, BMMC00, BMBH00, PYSM00 FROM VW_BM_ZYBM00 WHERE 1=1"));
        depts.setTableName(QStringLiteral("BM_ZYBM00"));
        depts.addColumn(QStringLiteral("BH0000"), QStringLiteral("部门代码"), true, 80);
        depts.addColumn(QStringLiteral("BMMC00"), QStringLiteral("部门名称"), true, 120);
        depts.addColumn(QStringLiteral("BMBH00"), QStringLiteral("部门编号"), false, 60);
        depts.addColumn(QStringLiteral("PYSM00"), QStringLiteral("拼音码"), true, 80);
        depts.setMatchField(QStringLiteral("BH0000;PYSM00"));
        ImeList->Items = {staff, depts};
        ImeList->setConnection(&frmDB()->DBHis());
        // When the pop-up closes, imeExit passes the choice to ChooseDoctor or ChooseDepartment.
        connect(ImeList, &TShortIme::exited, this, [this] { RunGuarded([this] { imeExit(); }); });
    }
    row->addStretch();

    // The lists reload the grid whenever their choice changes; fillLists blocks these signals
    // while it refills them.
    if (ECmbRQ) {
        ECmbRQ->installEventFilter(this);
        connect(ECmbRQ, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { LoadRows(); }); });
    }
    if (EcmbHs) {
        EcmbHs->installEventFilter(this);
        connect(EcmbHs, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { LoadRows(); }); });
    }
}

void DutyEditScreen::setupRows()
{
    m_rows = new EditRowSet(this);
    const QString name = isDoctor() ? QStringLiteral("医生姓名") : QStringLiteral("护士姓名");
    switch (m_kind) {
    case Kind::NurseRules:
        // Each statement pairs a table with a kind. Update and delete find the stored row by the
        // key columns as they were loaded (the OLD_ values), because every key column can be
        // edited.
        m_rows->setStatements(
            QStringLiteral("INSERT INTO BQ_HSPBGZ (BQH000, YGBH00, PBSJ00, PBXQ00) VALUES (:BQH000, :YGBH00, :PBSJ00, :PBXQ00)"),
            QStringLiteral("UPDATE BQ_HSPBGZ SET BQH000 = :BQH000, YGBH00 = :YGBH00, PBSJ00 = :PBSJ00, PBXQ00 = :PBXQ00 "
                           "WHERE BQH000 = :OLD_BQH000 AND YGBH00 = :OLD_YGBH00 AND PBSJ00 = :OLD_PBSJ00 "
                           "AND PBXQ00 = :OLD_PBXQ00"),
            QStringLiteral("DELETE FROM BQ_HSPBGZ WHERE BQH000 = :OLD_BQH000 AND YGBH00 = :OLD_YGBH00 "
                           "AND PBSJ00 = :OLD_PBSJ00 AND PBXQ00 = :OLD_PBXQ00"));
        break;
    case Kind::DoctorRules:
        m_rows->setStatements(
            QStringLiteral("INSERT INTO ZS_YSPBGZ (BMBH00, YGBH00, PBSJ00, PBXQ00) VALUES (:BMBH00, :YGBH00, :PBSJ00, :PBXQ00)"),
            QStringLiteral("UPDATE ZS_YSPBGZ SET BMBH00 = :BMBH00, YGBH00 = :YGBH00, PBSJ00 = :PBSJ00, PBXQ00 = :PBXQ00 "
                           "WHERE BMBH00 = :OLD_BMBH00 AND YGBH00 = :OLD_YGBH00 AND PBSJ00 = :OLD_PBSJ00 "
                           "AND PBXQ00 = :OLD_PBXQ00"),
            QStringLiteral("DELETE FROM ZS_YSPBGZ WHERE BMBH00 = :OLD_BMBH00 AND YGBH00 = :OLD_YGBH00 "
                           "AND PBSJ00 = :OLD_PBSJ00 AND PBXQ00 = :OLD_PBXQ00"));
        break;
    case Kind::NurseSchedule:
    // The nurse query uses the same table and statements as the nurse schedule.
    case Kind::NurseQuery:
        m_rows->setStatements(
            QStringLiteral("INSERT INTO BQ_HSPB00 (BQH000, YGBH00, SBRQ00, SBSJ00, XBSJ00, BZ0000) "
                           "VALUES (:BQH000, :YGBH00, :SBRQ00, :SBSJ00, :XBSJ00, :BZ0000)"),
            QStringLiteral("UPDATE BQ_HSPB00 SET BQH000 = :BQH000, YGBH00 = :YGBH00, SBRQ00 = :SBRQ00, SBSJ00 = :SBSJ00, "
                           "XBSJ00 = :XBSJ00, BZ0000 = :BZ0000 WHERE BQH000 = :OLD_BQH000 AND YGBH00 = :OLD_YGBH00 "
                           "AND SBRQ00 = :OLD_SBRQ00 AND SBSJ00 = :OLD_SBSJ00 AND XBSJ00 = :OLD_XBSJ00"),
            QStringLiteral("DELETE FROM BQ_HSPB00 WHERE BQH000 = :OLD_BQH000 AND YGBH00 = :OLD_YGBH00 "
                           "AND SBRQ00 = :OLD_SBRQ00 AND SBSJ00 = :OLD_SBSJ00 AND XBSJ00 = :OLD_XBSJ00"));
        break;
    case Kind::DoctorSchedule:
        m_rows->setStatements(
            QStringLiteral("INSERT INTO ZS_YSPB00 (BMBH00, YGBH00, SBRQ00, SBSJ00, XBRQ00, XBSJ00, BZ0000) "
                           "VALUES (:BMBH00, :YGBH00, :SBRQ00, :SBSJ00, :XBRQ00, :XBSJ00, :BZ0000)"),
            QStringLiteral("UPDATE ZS_YSPB00 SET BMBH00 = :BMBH00, YGBH00 = :YGBH00, SBRQ00 = :SBRQ00, SBSJ00 = :SBSJ00, "
                           "XBRQ00 = :XBRQ00, XBSJ00 = :XBSJ00, BZ0000 = :BZ0000 WHERE BMBH00 = :OLD_BMBH00 "
                           "AND YGBH00 = :OLD_YGBH00 AND SBRQ00 = :OLD_SBRQ00 AND SBSJ00 = :OLD_SBSJ00"),
            QStringLiteral("DELETE FROM ZS_YSPB00 WHERE BMBH00 = :OLD_BMBH00 AND YGBH00 = :OLD_YGBH00 "
                           "AND SBRQ00 = :OLD_SBRQ00 AND SBSJ00 = :OLD_SBSJ00"));
        break;
    }
    if (isRules()) {
        QList<std::pair<QString, QString>> cols = {{QStringLiteral("XKH000"), QStringLiteral("胸卡号")},
                                                   {QStringLiteral("ZWXM00"), name},
                                                   {QStringLiteral("PBXQ00"), QStringLiteral("星期")},
                                                   {QStringLiteral("PBSJ00"), QStringLiteral("值班时间")}};
        // Doctor kinds add a department column. Schedules also add an end date before the end
        // time.
        if (isDoctor())
            cols.append({QStringLiteral("BMBH00"), QStringLiteral("值班部门")});
        m_rows->setColumns(cols);
    } else {
        QList<std::pair<QString, QString>> cols = {{QStringLiteral("XKH000"), QStringLiteral("胸卡号")},
                                                   {QStringLiteral("ZWXM00"), QStringLiteral("姓名")},
                                                   {QStringLiteral("SBRQ00"), QStringLiteral("上班日期")},
                                                   {QStringLiteral("SBSJ00"), QStringLiteral("上班时间")}};
        if (isDoctor())
            cols.append({QStringLiteral("XBRQ00"), QStringLiteral("下班日期")});
        cols.append({QStringLiteral("XBSJ00"), QStringLiteral("下班时间")});
        if (isDoctor())
            cols.append({QStringLiteral("BMBH00"), QStringLiteral("值班部门")});
        cols.append({QStringLiteral("BZ0000"), QStringLiteral("备注")});
        m_rows->setColumns(cols);
    }
    // The name cannot be edited: it comes from the badge look-up or from the filters.
    m_rows->setFieldReadOnly(QStringLiteral("ZWXM00"), true);
    DBGridEh1->setSourceModel(m_rows);

    // The defaults of a new row: the filters' weekday, person and department,
    // the schedules' second date.
    m_rows->setNewRowHandler([this](EditRowSet &rows, int row) {
        // m_settingBadge keeps the dataChanged handler below from looking up the badge set here.
        m_settingBadge = true;
        // Index 0 of the weekday list is 全部, so only a chosen day is copied, as its number: index
        // 3 gives "3".
        if (ECmbRQ && ECmbRQ->currentIndex() > 0)
            rows.setValue(row, QStringLiteral("PBXQ00"), QString::number(ECmbRQ->currentIndex()));
        if (DtpJsrq) {
            // A new schedule row starts on the range's last date, and a doctor's row also ends on
            // that date.
            rows.setValue(row, QStringLiteral("SBRQ00"), db::ymd(DtpJsrq->date()));
            if (isDoctor())
                rows.setValue(row, QStringLiteral("XBRQ00"), db::ymd(DtpJsrq->date()));
        }
        // The chosen nurse's list text is split into badge and name, and the list value becomes
        // the employee number.
        if (EcmbHs && !EcmbHs->currentValue().isEmpty()) {
            const auto [badge, nm] = splitBadgeName(EcmbHs->currentText());
            rows.setValue(row, QStringLiteral("XKH000"), badge);
            rows.setValue(row, QStringLiteral("ZWXM00"), nm);
            rows.setValue(row, QStringLiteral("YGBH00"), EcmbHs->currentValue().toLongLong());
        }
        if (edtYSXM00 && !edtYSXM00->text().trimmed().isEmpty()) {
            const auto [badge, nm] = splitBadgeName(edtYSXM00->text());
            rows.setValue(row, QStringLiteral("XKH000"), badge);
            rows.setValue(row, QStringLiteral("ZWXM00"), nm);
            if (!m_doctorId.isEmpty())
                rows.setValue(row, QStringLiteral("YGBH00"), m_doctorId.toLongLong());
        }
        // Only the doctor rules take the chosen department as the new row's default.
        if (isRules() && edtBMMC00 && !edtBMMC00->text().trimmed().isEmpty() && !m_departmentId.isEmpty())
            rows.setValue(row, QStringLiteral("BMBH00"), m_departmentId);
        m_settingBadge = false;
    });
    connect(m_rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // Changes made by the code itself are skipped, so badgeTyped's own writes do not start
        // another look-up.
        if (m_settingBadge)
            return;
        if (m_rows->fieldOfColumn(from.column()) != QLatin1String("XKH000"))
            return;
        // Every changed row in the range is looked up, each through RunGuarded.
        for (int r = from.row(); r <= to.row(); ++r)
            RunGuarded([this, r] { badgeTyped(r); });
    });
}

void DutyEditScreen::FormShow()
{
    TfrmOperateModel::FormShow();
    if (DtpQsrq) {
        // The nurse screens show tomorrow to a week ahead, the doctor
        // schedule this month, both by the server's clock.
        const QDate today = GetServerDateTime().date();
        // The doctor schedule runs from today to one month ahead. The nurse screens run from
        // tomorrow to a week ahead.
        DtpQsrq->setDate(isDoctor() ? today : today.addDays(1));
        DtpJsrq->setDate(isDoctor() ? today.addMonths(1) : today.addDays(7));
    }
    // The doctor rules are read before the weekday list is filled, so the
    // first list is unfiltered.
    if (m_kind == Kind::DoctorRules)
        LoadRows();
    fillLists();
    // The doctor schedule shows the month at once (a schedule just
    // generated is there without 刷新); the nurse screens wait for it.
    if (m_kind == Kind::DoctorSchedule)
        LoadRows();
    // The column chooser's helper is started only after the first load, and only on the query.
    if (m_agent)
        m_agent->AgentCreate();
}

void DutyEditScreen::fillLists()
{
    db::Connection &c = frmDB()->DBHis();
    // The periods and weekdays of the grid's pick lists.
    if (isRules()) {
        QStringList periods;
        // The duty periods are read once per show, trimmed, and used as both values and texts of
        // the period pick list.
        db::Query q(c, QStringLiteral("SELECT MZSJ00 FROM VW_BM_MZSJB0 ORDER BY PXXH00, MZSJ00"));
        q.exec();
        while (q.next())
            periods << q.text(QStringLiteral("MZSJ00")).trimmed();
        m_rows->setPickList(QStringLiteral("PBSJ00"), periods, periods);
        m_rows->setPickList(QStringLiteral("PBXQ00"),
                            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                             QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")},
                            kWeekdays);
        // The signal blocker stops the reset to 全部 from reloading the grid; the blocker ends with
        // this block.
        const QSignalBlocker block(ECmbRQ);
        ECmbRQ->setItemsAndValues(QStringList{QStringLiteral("全部")} + kWeekdays,
                                  {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                   QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")});
        ECmbRQ->setCurrentIndex(0);
    }
    if (isDoctor()) {
        QStringList ids, names;
        db::Query q(c, QStringLiteral("SELECT BMBH00, BMMC00 FROM VW_BM_ZYBM00 ORDER BY BH0000, BMBH00"));
        q.exec();
        while (q.next()) {
            // Department numbers are kept as decimal text, in the same form as the values the row
            // set compares with.
            ids << QString::number(q.integer(QStringLiteral("BMBH00")));
            names << q.text(QStringLiteral("BMMC00")).trimmed();
        }
        m_rows->setPickList(QStringLiteral("BMBH00"), ids, names);
    }
    if (EcmbHs) {
        // The leading empty item means no nurse is chosen, so no nurse condition is added.
        QStringList items{QString()}, values{QString()};
        db::Query q(c, QStringLiteral("SELECT YGBH00, KHXM00 FROM VW_BQ_HS0000 WHERE BMBH00 = :w ORDER BY KHXM00"));
        // Only nurses of the login ward are listed.
        q.bind(QStringLiteral("w"), CurrentWardNumber()).exec();
        while (q.next()) {
            items << q.text(QStringLiteral("KHXM00")).trimmed();
            values << QString::number(q.integer(QStringLiteral("YGBH00")));
        }
        const QSignalBlocker block(EcmbHs);
        EcmbHs->setItemsAndValues(items, values);
        EcmbHs->setCurrentIndex(0);
    }
}

// The statement and its binds are built together. binds is filled only with the names the returned
// SQL uses.
QString DutyEditScreen::selectSql(QVariantMap &binds) const
{
    QString sql;
    QStringList where;
    switch (m_kind) {
    case Kind::NurseRules:
        sql = QStringLiteral("SELECT r.BQH000, r.YGBH00, r.PBSJ00, r.PBXQ00, y.XKH000, y.ZWXM00 FROM BQ_HSPBGZ r "
                             "LEFT JOIN BM_YGBM00 y ON y.YGBH00 = r.YGBH00");
        where << QStringLiteral("r.BQH000 = :WARD");
        binds.insert(QStringLiteral("WARD"), CurrentWardNumber());
        break;
    // The doctor rules have no ward condition, so without other filters every rule is read.
    case Kind::DoctorRules:
        sql = QStringLiteral("SELECT r.BMBH00, r.YGBH00, r.PBSJ00, r.PBXQ00, y.XKH000, y.ZWXM00, b.BMMC00 "
                             "FROM ZS_YSPBGZ r LEFT JOIN BM_YGBM00 y ON y.YGBH00 = r.YGBH00 "
                             "LEFT JOIN BM_BMBM00 b ON b.BMBH00 = r.BMBH00");
        break;
    case Kind::NurseSchedule:
    case Kind::NurseQuery:
        sql = QStringLiteral("SELECT s.BQH000, s.YGBH00, s.SBRQ00, s.SBSJ00, s.XBSJ00, s.BZ0000, y.XKH000, y.ZWXM00 "
                             "FROM BQ_HSPB00 s LEFT JOIN BM_YGBM00 y ON y.YGBH00 = s.YGBH00");
        where << QStringLiteral("s.BQH000 = :WARD");
        binds.insert(QStringLiteral("WARD"), CurrentWardNumber());
        break;
    case Kind::DoctorSchedule:
        sql = QStringLiteral("SELECT s.BMBH00, s.YGBH00, s.SBRQ00, s.SBSJ00, s.XBRQ00, s.XBSJ00, s.BZ0000, y.XKH000, "
                             "y.ZWXM00, b.BMMC00 FROM ZS_YSPB00 s LEFT JOIN BM_YGBM00 y ON y.YGBH00 = s.YGBH00 "
                             "LEFT JOIN BM_BMBM00 b ON b.BMBH00 = s.BMBH00");
        break;
    }
    // A condition is added only for a filter control this kind has. The nurse list and the doctor
    // field both bind PERSON, but a screen never has both.
    const QString t = isRules() ? QStringLiteral("r.") : QStringLiteral("s.");
    if (DtpQsrq) {
        where << t + QStringLiteral("SBRQ00 BETWEEN :FROMDAY AND :TODAY");
        binds.insert(QStringLiteral("FROMDAY"), db::ymd(DtpQsrq->date()));
        binds.insert(QStringLiteral("TODAY"), db::ymd(DtpJsrq->date()));
    }
    if (ECmbRQ && ECmbRQ->currentIndex() > 0) {
        where << t + QStringLiteral("PBXQ00 = :WEEKDAY");
        // The list index is bound as the weekday number; 全部 at index 0 adds nothing.
        binds.insert(QStringLiteral("WEEKDAY"), ECmbRQ->currentIndex());
    }
    if (EcmbHs && !EcmbHs->currentValue().isEmpty()) {
        where << t + QStringLiteral("YGBH00 = :PERSON");
        binds.insert(QStringLiteral("PERSON"), EcmbHs->currentValue().toLongLong());
    }
    if (edtBMMC00 && !edtBMMC00->text().trimmed().isEmpty()) {
        where << t + QStringLiteral("BMBH00 = :DEPT");
        // A department shown without a stored number falls back to the login ward's id.
        binds.insert(QStringLiteral("DEPT"), DefaultIfBlank(m_departmentId, CurrentWardId).toLongLong());
    }
    if (edtYSXM00 && !edtYSXM00->text().trimmed().isEmpty()) {
        where << t + QStringLiteral("YGBH00 = :PERSON");
        binds.insert(QStringLiteral("PERSON"), m_doctorId.toLongLong());
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    switch (m_kind) {
    case Kind::NurseRules:
        sql += QStringLiteral(" ORDER BY y.XKH000, r.PBXQ00, r.PBSJ00");
        break;
    case Kind::DoctorRules:
        sql += QStringLiteral(" ORDER BY y.XKH000, r.PBXQ00");
        break;
    case Kind::NurseQuery:
        sql += QStringLiteral(" ORDER BY y.XKH000, s.SBRQ00, s.SBSJ00");
        break;
    case Kind::NurseSchedule:
    case Kind::DoctorSchedule:
        sql += QStringLiteral(" ORDER BY s.SBRQ00, s.SBSJ00, y.XKH000");
        break;
    }
    return sql;
}

void DutyEditScreen::LoadRows()
{
    // The query's grid filter is cleared before reading, so new rows are not hidden by an old
    // filter.
    if (isQuery() && m_filter)
        m_filter->ClearFilter();
    QVariantMap binds;
    const QString sql = selectSql(binds);
    m_rows->open(frmDB()->DBHis(), sql, binds);
    // Clearing the sort shows the new rows in the statement's own order.
    DBGridEh1->clearSort();
    // The first row becomes current only when no cell is current yet.
    if (m_rows->rowCount() > 0 && !DBGridEh1->currentIndex().isValid())
        DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(0, 0));
}

void DutyEditScreen::TBtnRefreshClick()
{
    LoadRows();
}

void DutyEditScreen::TBtnAddClick()
{
    if (!m_rows->isOpen())
        return;
    // The row is appended before the state changes to "Add", and its view row is looked up because
    // the grid may be sorted.
    const int row = m_rows->appendRow();
    m_edit->SetEditState(QStringLiteral("Add"));
    DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(DBGridEh1->viewRowOfSource(row), 0));
    DBGridEh1->setFocus();
}

void DutyEditScreen::TBtnEditClick()
{
    if (!m_rows->isOpen())
        return;
    m_edit->SetEditState(QStringLiteral("Edit"));
    DBGridEh1->setFocus();
}

void DutyEditScreen::TBtnCancelClick()
{
    m_edit->Cancel();
}

void DutyEditScreen::TBtnSaveClick()
{
    const bool doctor = isDoctor();
    const bool rules = isRules();
    // Everything the check needs from the screen is copied into locals here, and the check
    // captures them by value.
    const QString ward = CurrentWardId;
    const QString weekday = ECmbRQ && ECmbRQ->currentIndex() > 0 ? QString::number(ECmbRQ->currentIndex()) : QString();
    const QString nurse = EcmbHs ? EcmbHs->currentValue() : QString();
    const QString doctorId = edtYSXM00 && !edtYSXM00->text().trimmed().isEmpty() ? m_doctorId : QString();
    const QString dept = DefaultIfBlank(m_departmentId, ward);
    const auto pass = [=](EditRowSet &rows, int row) {
        // Doctors' rows belong to a department and nurses' rows to a ward. An empty unit is filled
        // with the chosen department (or the ward) for doctors and with the ward for nurses.
        const QString unit = doctor ? QStringLiteral("BMBH00") : QStringLiteral("BQH000");
        if (rows.text(row, unit).isEmpty())
            rows.setValue(row, unit, (doctor ? dept : ward).toLongLong());
        if (rules && rows.text(row, QStringLiteral("PBXQ00")).isEmpty() && !weekday.isEmpty())
            rows.setValue(row, QStringLiteral("PBXQ00"), weekday);
        // A person is filled in only where the row has none: a row whose
        // badge names another person keeps that person.
        const QString person = doctor ? doctorId : nurse;
        if (rows.text(row, QStringLiteral("YGBH00")).isEmpty() && !person.isEmpty())
            rows.setValue(row, QStringLiteral("YGBH00"), person.toLongLong());
        if (rows.text(row, QStringLiteral("ZWXM00")).isEmpty())
            return RowCheck::fail(doctor ? QStringLiteral("医生姓名必须填写！") : QStringLiteral("护士姓名必须填写！"),
                                  QStringLiteral("ZWXM00"));
        // Rules need a weekday and a period, and for doctors a department too. Schedules need a
        // start date, a start time and an end time.
        if (rules) {
            if (rows.text(row, QStringLiteral("PBXQ00")).isEmpty())
                return RowCheck::fail(QStringLiteral("星期必须填写！"), QStringLiteral("PBXQ00"));
            if (rows.text(row, QStringLiteral("PBSJ00")).isEmpty())
                return RowCheck::fail(QStringLiteral("上班时间必须填写！"), QStringLiteral("PBSJ00"));
            if (doctor && rows.text(row, QStringLiteral("BMBH00")).isEmpty())
                return RowCheck::fail(QStringLiteral("值班部门必须填写！"), QStringLiteral("BMBH00"));
            // The weekday is kept as the number it stands for.
            rows.setValue(row, QStringLiteral("PBXQ00"), rows.text(row, QStringLiteral("PBXQ00")).toInt());
        } else {
            const QString day = rows.text(row, QStringLiteral("SBRQ00"));
            if (day.isEmpty())
                return RowCheck::fail(QStringLiteral("上班日期必须填写！"), QStringLiteral("SBRQ00"));
            // A date the list could never find again would be lost to it.
            if (!QDate::fromString(day, QStringLiteral("yyyyMMdd")).isValid() || day.size() != 8)
                return RowCheck::fail(QStringLiteral("上班日期应为YYYYMMDD格式的日期！"), QStringLiteral("SBRQ00"));
            if (rows.text(row, QStringLiteral("SBSJ00")).isEmpty())
                return RowCheck::fail(QStringLiteral("上班时间必须填写！"), QStringLiteral("SBSJ00"));
            if (rows.text(row, QStringLiteral("XBSJ00")).isEmpty())
                return RowCheck::fail(QStringLiteral("下班时间必须填写！"), QStringLiteral("XBSJ00"));
        }
        // The department is stored as a number; text that is not numeric becomes 0.
        if (doctor)
            rows.setValue(row, QStringLiteral("BMBH00"), rows.text(row, QStringLiteral("BMBH00")).toLongLong());
        return RowCheck::pass();
    };
    const QString who = doctor ? QStringLiteral("医生") : QStringLiteral("护士");
    const QString missing = rules ? who + QStringLiteral("、星期、值班时间段不能为空！")
                                  : who + QStringLiteral("、上班日期、上班时间、下班时间不能为空！");
    // The quiet texts replace the controller's defaults: one for a duplicate time and one naming
    // the required fields of this kind.
    m_edit->Save(pass, EditScreenController::QuietTexts{QStringLiteral("同一时间不能重复安排！"), missing});
}

void DutyEditScreen::TBtnDeleteClick()
{
    if (!m_rows->isOpen() || m_rows->rowCount() == 0)
        return;
    QString sql;
    switch (m_kind) {
    case Kind::NurseRules:
        // The current rule in the login ward only: the same nurse's rule in
        // another ward is that ward's.
        sql = QStringLiteral("DELETE FROM BQ_HSPBGZ WHERE BQH000 = :BQH000 AND YGBH00 = :YGBH00 AND PBSJ00 = :PBSJ00 "
                             "AND PBXQ00 = :PBXQ00");
        break;
    case Kind::DoctorRules:
        sql = QStringLiteral("DELETE FROM ZS_YSPBGZ WHERE BMBH00 = :BMBH00 AND YGBH00 = :YGBH00 AND PBSJ00 = :PBSJ00 "
                             "AND PBXQ00 = :PBXQ00");
        break;
    case Kind::NurseSchedule:
    case Kind::NurseQuery:
        sql = QStringLiteral("DELETE FROM BQ_HSPB00 WHERE YGBH00 = :YGBH00 AND BQH000 = :BQH000 AND SBRQ00 = :SBRQ00 "
                             "AND SBSJ00 = :SBSJ00 AND XBSJ00 = :XBSJ00");
        break;
    case Kind::DoctorSchedule:
        sql = QStringLiteral("DELETE FROM ZS_YSPB00 WHERE YGBH00 = :YGBH00 AND BMBH00 = :BMBH00 AND SBRQ00 = :SBRQ00 "
                             "AND SBSJ00 = :SBSJ00 AND XBSJ00 = :XBSJ00");
        break;
    }
    // The mode is read before deleting, because Delete can change it. The success box is shown
    // only for a delete made while browsing.
    const bool browse = !m_edit->isEditing();
    const int deleted = m_edit->Delete(QStringLiteral("您确定要删除吗？"), caption(), sql, QStringLiteral("删除出错!"));
    if (browse && deleted > 0)
        ShowInfo(QStringLiteral("删除成功!"));
}

void DutyEditScreen::TBtnPrintClick()
{
    if (!m_rows->isOpen() || m_rows->rowCount() == 0)
        return;
    // Rules print as the grid on A4 pages. Schedules are first collected into roster entries.
    if (isRules()) {
        GridPrintOptions o;
        o.title = printTitle();
        o.setup = PageSetup::a4();
        PrintGridPages(DBGridEh1, o);
        return;
    }
    // A schedule prints as the head nurse reads it: people down, days across.
    QList<DutyRosterEntry> entries;
    // Rows are taken through the grid's proxy, so the print follows the grid's current sort and
    // filter.
    for (int v = 0; v < DBGridEh1->proxy()->rowCount(); ++v) {
        const int r = DBGridEh1->sourceRow(v);
        DutyRosterEntry e;
        e.person = m_rows->text(r, QStringLiteral("XKH000")) + QLatin1Char(' ') + m_rows->text(r, QStringLiteral("ZWXM00"));
        if (isDoctor()) {
            const QString dept = m_rows->text(r, QStringLiteral("BMMC00"));
            if (!dept.isEmpty())
                e.person += QStringLiteral("（") + dept + QStringLiteral("）");
        }
        // A start date that does not parse as yyyyMMdd gives an invalid date in the entry.
        e.date = QDate::fromString(m_rows->text(r, QStringLiteral("SBRQ00")), QStringLiteral("yyyyMMdd"));
        e.start = m_rows->text(r, QStringLiteral("SBSJ00"));
        e.end = m_rows->text(r, QStringLiteral("XBSJ00"));
        e.note = m_rows->text(r, QStringLiteral("BZ0000"));
        entries << e;
    }
    // Only schedules reach this point, so both date edits exist.
    QString line = QStringLiteral("日期：%1 至 %2").arg(DtpQsrq->date().toString(QStringLiteral("yyyy.MM.dd")),
                                                    DtpJsrq->date().toString(QStringLiteral("yyyy.MM.dd")));
    if (!isDoctor())
        line += QStringLiteral("    病区：") + CurrentWardName;
    const PageDocument doc = buildDutyRoster(printTitle(), line, DtpQsrq->date(), DtpJsrq->date(), entries);
    // The preview opens only when the roster produced something.
    if (!doc.isEmpty())
        previewDocument(doc, window());
}

// ---- The doctor filters -------------------------------------------------------------

void DutyEditScreen::OpenIme(QLineEdit *field, QChar typed)
{
    // A "." does not open the pop-up; the key is still swallowed by eventFilter.
    if (!ImeList || !field || typed == QLatin1Char('.'))
        return;
    // The field is remembered so that imeExit knows whether the choice is a doctor or a
    // department.
    m_imeField = field;
    ImeList->Text = QString(typed);
    const bool staff = field == edtYSXM00;
    ImeList->ShowShortIme(staff ? QStringLiteral("BM_YGBM00") : QStringLiteral("BM_ZYBM00"),
                          staff ? QStringLiteral("BM_YGBM00") : QStringLiteral("BM_ZYBM00"), field, 0, 0, typed);
}

void DutyEditScreen::imeExit()
{
    QLineEdit *field = m_imeField;
    // The field is cleared first, so a second exit without a new pop-up does nothing.
    m_imeField = nullptr;
    // A cancelled pop-up or one with no results leaves the filters and the list unchanged.
    if (!field || !ImeList->Accepted || ImeList->Results.isEmpty())
        return;
    if (field == edtYSXM00)
        ChooseDoctor(ImeList->GetShortImeValue(QStringLiteral("YGBH00")), ImeList->GetShortImeValue(QStringLiteral("XKH000")),
                     ImeList->GetShortImeValue(QStringLiteral("ZWXM00")));
    else
        ChooseDepartment(ImeList->GetShortImeValue(QStringLiteral("BMBH00")),
                         ImeList->GetShortImeValue(QStringLiteral("BMMC00")));
}

void DutyEditScreen::ChooseDoctor(const QString &employee, const QString &badge, const QString &name)
{
    // For example badge "B07" and name "ab" give "B07-ab". Two empty values give "-", which
    // empties the field.
    const QString text = badge.trimmed() + QLatin1Char('-') + name.trimmed();
    // A choice that leaves only the "-" empties the field.
    if (text == QLatin1String("-")) {
        edtYSXM00->clear();
        m_doctorId.clear();
    } else {
        edtYSXM00->setText(text);
        m_doctorId = employee.trimmed();
    }
    LoadRows();
}

void DutyEditScreen::ChooseDepartment(const QString &department, const QString &name)
{
    edtBMMC00->setText(name.trimmed());
    // A blank name clears the department number as well, which removes the department condition.
    m_departmentId = name.trimmed().isEmpty() ? QString() : department.trimmed();
    LoadRows();
}

// ---- The grid ---------------------------------------------------------------------------

void DutyEditScreen::badgeTyped(int row)
{
    // The edited badge is read back from the row; an emptied badge triggers no look-up.
    const QString badge = m_rows->text(row, QStringLiteral("XKH000"));
    if (badge.isEmpty())
        return;
    // The flag stops the writes below from starting another look-up through dataChanged.
    m_settingBadge = true;
    // The match ignores case, but the badge is kept as typed.
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT YGBH00, XKH000, ZWXM00 FROM BM_YGBM00 WHERE UPPER(XKH000) = UPPER(:b)"));
    q.bind(QStringLiteral("b"), badge).exec();
    if (q.next()) {
        m_rows->setValue(row, QStringLiteral("ZWXM00"), q.text(QStringLiteral("ZWXM00")).trimmed());
        m_rows->setValue(row, QStringLiteral("YGBH00"), q.integer(QStringLiteral("YGBH00")));
        m_rows->setValue(row, QStringLiteral("XKH000"), badge);
    } else {
        m_rows->setValue(row, QStringLiteral("ZWXM00"), QVariant());
        m_rows->setValue(row, QStringLiteral("YGBH00"), QVariant());
        m_rows->setValue(row, QStringLiteral("XKH000"), QVariant());
    }
    m_settingBadge = false;
}

void DutyEditScreen::moveInGrid(int key, bool back)
{
    QAbstractItemModel *model = DBGridEh1->model();
    const QModelIndex cur = DBGridEh1->currentIndex();
    if (!cur.isValid() || model->columnCount() == 0)
        return;
    const int cols = model->columnCount();
    int row = cur.row();
    int col = cur.column();
    // Tab moves one cell and wraps between rows. At the first or last cell it stays where it is.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (back) {
            if (--col < 0) {
                if (row == 0)
                    return;
                --row;
                col = cols - 1;
            }
        } else if (++col >= cols) {
            if (row + 1 >= model->rowCount())
                return;
            ++row;
            col = 0;
        }
        DBGridEh1->setCurrentIndex(model->index(row, col));
        return;
    }
    // Enter: the next column that takes input; past the last, the next row,
    // a new one after the last while editing.
    for (int c = col + 1; c < cols; ++c) {
        if (!m_rows->isFieldReadOnly(m_rows->fieldOfColumn(c))) {
            DBGridEh1->setCurrentIndex(model->index(row, c));
            return;
        }
    }
    if (row + 1 >= model->rowCount()) {
        // Past the last row, a new row is appended only while editing. In browse mode the cursor
        // stays put.
        if (!m_edit->isEditing())
            return;
        const int added = m_rows->appendRow();
        row = DBGridEh1->viewRowOfSource(added);
    } else {
        ++row;
    }
    DBGridEh1->setCurrentIndex(model->index(row, 0));
}

bool DutyEditScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const int key = k->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == DBGridEh1) {
            // Enter is always taken over in the grid. Tab is taken over only while editing and
            // otherwise goes to the base class.
            if (enter || ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && m_edit->isEditing())) {
                RunGuarded([&] { moveInGrid(key, key == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier)); });
                return true;
            }
        } else if (watched == edtYSXM00 || watched == edtBMMC00) {
            // Printable keys open the pop-up with the typed character and are swallowed, so the
            // read-only fields only ever show a pop-up choice.
            if (!enter && !k->text().isEmpty() && k->text().at(0).isPrint()) {
                QLineEdit *field = static_cast<QLineEdit *>(watched);
                RunGuarded([&] { OpenIme(field, k->text().at(0)); });
                return true;
            }
        }
        // Enter in a filter control moves to the next control.
        if (enter && watched != DBGridEh1 && Panel1->isAncestorOf(qobject_cast<QWidget *>(watched))) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && isDoctor() && !isRules()
               && (watched == DtpQsrq || watched == DtpJsrq)) {
        // Leaving a date of the doctor schedule reads the list again.
        RunGuarded([this] { LoadRows(); });
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
