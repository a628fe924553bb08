/*
 * Edits the frequency dictionary in the upper grid and, in the lower grid, the administration
 * times of the frequency now selected. Each grid pairs an EditRowSet with an EditScreenController
 * and has a mode: 0 browse, 1 add, 2 edit, 3 deleting. applyButtons lets only one grid leave
 * browse mode at a time. Moving in the frequency grid reloads the times for the selected
 * frequency. Frequencies deleted while adding are kept in m_deletedWhileAdding; the save checks
 * them again and deletes their times, while the frequency rows themselves go through the row set's
 * delete statement.
 */
#include "queries/UnitBQ_PCWH.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TGridNavigator.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "queries/FrequencyRules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// The counts' cell editor: once it is open the grid's key filter no longer
// sees the keys, so the editor itself takes digits only.
class DigitsDelegate : public EditRowSetDelegate {
public:
    using EditRowSetDelegate::EditRowSetDelegate;
    // Adds a digits-only validator only when the base editor is a QLineEdit. The pattern allows
    // empty text, so a cell can be cleared.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = EditRowSetDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
        return editor;
    }
};

const QString kPCWHCaption = QStringLiteral("频次维护");
// The right of the menu command that opens the dialog covers its commands.
const QString kPCWHRight = QStringLiteral("BQ_S_PCZDWH");

// Gives the 24 texts from "0点" to "23点", index for index with numberKeys(0, 23), for the hour pick
// list.
QStringList hourTexts()
{
    QStringList t;
    for (int h = 0; h < 24; ++h)
        t << QStringLiteral("%1点").arg(h);
    return t;
}

// Includes both ends; when from is greater than to, the list is empty.
QStringList numberKeys(int from, int to)
{
    QStringList k;
    for (int i = from; i <= to; ++i)
        k << QString::number(i);
    return k;
}

// Maps the controller's state text to a mode: "ADD" gives 1, "EDIT" gives 2, and anything else
// gives 0.
int modeOfState(const QString &state)
{
    if (state == QLatin1String("ADD"))
        return 1;
    if (state == QLatin1String("EDIT"))
        return 2;
    return 0;
}

} // namespace

// The splitter gives the frequencies three parts of the height and the times two.
TfrmBQ_PCWH::TfrmBQ_PCWH(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_PCWH"));
    setWindowTitle(kPCWHCaption);
    setProperty("helpTopic", QStringLiteral("频次字典维护"));
    resize(900, 640);
    setWindowState(windowState() | Qt::WindowMaximized);
    auto *top = new QWidget(this);
    auto *bottom = new QWidget(this);
    buildFrequencies(top);
    buildTimes(bottom);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(bottom);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *root = new QVBoxLayout(this);
    root->addWidget(split);
}

TfrmBQ_PCWH::~TfrmBQ_PCWH() = default;

void TfrmBQ_PCWH::buildFrequencies(QWidget *host)
{
    auto *tools = new QHBoxLayout;
    using C = EditCommand;
    AddNamedToolButtons(host, tools,
                        {{&ToolButtonAdd, C::Add, "ToolButtonAdd"},
                         {&ToolButtonDelete, C::Delete, "ToolButtonDelete"},
                         {&ToolButtonUpdate, C::Edit, "ToolButtonUpdate"},
                         {&ToolButtonSave, C::Save, "ToolButtonSave"},
                         {&ToolButtonCancel, C::Cancel, "ToolButtonCancel"},
                         {&ToolButtonExit, C::Exit, "ToolButtonExit"},
                         {&TBtnHelp, C::Help, "TBtnHelp"}});
    DBGridEhPCWH = new TWardGrid(host);
    DBGridEhPCWH->setObjectName(QStringLiteral("DBGridEhPCWH"));
    Navigator1 = new TGridNavigator(host);
    Navigator1->setObjectName(QStringLiteral("DBNavigator1"));
    Navigator1->setTarget([this] { return DBGridEhPCWH; });

    // The update and delete statements find the row by its OLD_PCID00, so a PCID00 changed in the
    // row is still written to the stored row.
    m_freq = new EditRowSet(this);
    m_freq->setStatements(
        QStringLiteral("INSERT INTO BM_PC0000 (PCID00, PCMC00, WBSM00, PYSM00, ZQCD00, ZQDW00, ZQCS00, SM0000, YXBZ00, "
                       "HSZQCD, BZ0000) VALUES (:PCID00, :PCMC00, :WBSM00, :PYSM00, :ZQCD00, :ZQDW00, :ZQCS00, :SM0000, "
                       ":YXBZ00, :HSZQCD, :BZ0000)"),
        QStringLiteral("UPDATE BM_PC0000 SET PCID00 = :PCID00, PCMC00 = :PCMC00, WBSM00 = :WBSM00, PYSM00 = :PYSM00, "
                       "ZQCD00 = :ZQCD00, ZQDW00 = :ZQDW00, ZQCS00 = :ZQCS00, SM0000 = :SM0000, YXBZ00 = :YXBZ00, "
                       "HSZQCD = :HSZQCD, BZ0000 = :BZ0000 WHERE PCID00 = :OLD_PCID00"),
        // Never while anything in force names the frequency (the extraction
        // would count its administrations from nothing).
        FrequencyDeleteSql(QStringLiteral(":OLD_PCID00")));
    m_freq->setColumns({{QStringLiteral("PCMC00"), QStringLiteral("频次名称")},
                        {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")},
                        {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                        {QStringLiteral("ZQCD00"), QStringLiteral("周期长度")},
                        {QStringLiteral("ZQDW00"), QStringLiteral("周期单位")},
                        {QStringLiteral("ZQCS00"), QStringLiteral("周期总次数")},
                        {QStringLiteral("SM0000"), QStringLiteral("说明")},
                        {QStringLiteral("YXBZ00"), QStringLiteral("有效标志")},
                        {QStringLiteral("BZ0000"), QStringLiteral("备注")}});
    const QStringList units = {QStringLiteral("小时"), QStringLiteral("天"), QStringLiteral("周")};
    // Units are stored as the texts shown. The valid flag stores Y or N and shows 有效 or 停用.
    m_freq->setPickList(QStringLiteral("ZQDW00"), units, units);
    m_freq->setPickList(QStringLiteral("YXBZ00"), {QStringLiteral("Y"), QStringLiteral("N")},
                        {QStringLiteral("有效"), QStringLiteral("停用")});
    DBGridEhPCWH->setSourceModel(m_freq);
    DBGridEhPCWH->installEventFilter(this);

    m_freqEdit = new EditScreenController(this, kPCWHCaption, frmDB()->DBHis());
    m_freqEdit->setGrid(DBGridEhPCWH, m_freq);
    // Only the cycle length and total-count columns get the digits-only editor.
    for (const char *field : {"ZQCD00", "ZQCS00"})
        DBGridEhPCWH->setItemDelegateForColumn(m_freq->columnOfField(QLatin1String(field)),
                                               new DigitsDelegate(DBGridEhPCWH));
    // The frequencies deleted while adding are refused, saying what names
    // them, when something in force does by now; else their times are
    // deleted here, after the last check, on the save's own transaction (the
    // save goes on in the transaction these statements opened, and its
    // commit or rollback takes them along).
    m_freqEdit->setSetCheck([this](EditRowSet &, int &row) {
        row = -1;
        db::Connection &c = frmDB()->DBHis();
        try {
            // Every deferred frequency is checked before any times are deleted, so one refusal
            // leaves all of them untouched.
            for (const auto &[id, name] : std::as_const(m_deletedWhileAdding)) {
                const QString use = FrequencyInUseText(c, id, name);
                if (!use.isEmpty())
                    return RowCheck::fail(use, QString());
            }
            for (const auto &[id, name] : std::as_const(m_deletedWhileAdding))
                db::execSql(c, QStringLiteral("DELETE FROM BM_YZPCMX WHERE PCID00 = :PC"), {{QStringLiteral("PC"), id}});
        } catch (const db::DbError &e) {
            // A failing rollback is ignored so that the original database error is the one
            // reported.
            try {
                c.rollback();
            } catch (const db::DbError &) {
            }
            return RowCheck::error(e.text(), QString());
        }
        return RowCheck::pass();
    });
    // While a delete runs (mode 3), the hook leaves the mode alone and only refreshes the buttons.
    m_freqEdit->setStateHook([this](EditScreenController::Mode) {
        if (m_freqMode != 3)
            m_freqMode = modeOfState(m_freqEdit->state());
        applyButtons();
    });

    tools->addWidget(Navigator1);
    tools->addStretch();
    auto *box = new QVBoxLayout(host);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(tools);
    box->addWidget(DBGridEhPCWH, 1);

    using F = TfrmBQ_PCWH;
    // Add, delete, edit and save need the PCWH right. Cancel is connected without the check, so a
    // started edit can always be abandoned.
    ConnectGuardedCommands(this, kPCWHRight,
                           {{ToolButtonAdd, &F::ToolButtonAddClick},
                            {ToolButtonDelete, &F::ToolButtonDeleteClick},
                            {ToolButtonUpdate, &F::ToolButtonUpdateClick},
                            {ToolButtonSave, &F::ToolButtonSaveClick}});
    ConnectCommands(this, {{ToolButtonCancel, &F::ToolButtonCancelClick}});
    connect(ToolButtonExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(TBtnHelp, &QToolButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("频次字典维护")); });
    connect(DBGridEhPCWH, &TWardGrid::currentSourceRowChanged, this, [this] { RunGuarded([this] { frequencyMoved(); }); });
    // Only changes to the name column lead to nameTyped, once for each changed row. m_settingName
    // stops the code fields written back by nameTyped from starting another lookup.
    connect(m_freq, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (m_settingName || m_freq->fieldOfColumn(from.column()) != QLatin1String("PCMC00"))
            return;
        for (int r = from.row(); r <= to.row(); ++r)
            RunGuarded([this, r] { nameTyped(r); });
    });
}

void TfrmBQ_PCWH::buildTimes(QWidget *host)
{
    auto *tools = new QHBoxLayout;
    using C = EditCommand;
    AddNamedToolButtons(host, tools,
                        {{&ToolButtonAdd2, C::Add, "ToolButtonAdd2", u"增加(&Z)"},
                         {&ToolButtonDelete2, C::Delete, "ToolButtonDelete2", u"删除(&F)"},
                         {&ToolButtonUpdate2, C::Edit, "ToolButtonUpdate2", u"修改(&G)"},
                         {&ToolButtonSave2, C::Save, "ToolButtonSave2", u"保存(&B)"},
                         {&ToolButtonCancel2, C::Cancel, "ToolButtonCancel2", u"取消(&Q)"}});
    DBGridEhPCMXWH = new TWardGrid(host);
    DBGridEhPCMXWH->setObjectName(QStringLiteral("DBGridEhPCMXWH"));
    Navigator2 = new TGridNavigator(host);
    Navigator2->setObjectName(QStringLiteral("DBNavigator2"));
    Navigator2->setTarget([this] { return DBGridEhPCMXWH; });

    m_times = new EditRowSet(this);
    m_times->setStatements(
        QStringLiteral("INSERT INTO BM_YZPCMX (ID0000, PCID00, RQXS00, SJXS00) VALUES (:ID0000, :PCID00, :RQXS00, :SJXS00)"),
        QStringLiteral("UPDATE BM_YZPCMX SET PCID00 = :PCID00, RQXS00 = :RQXS00, SJXS00 = :SJXS00 WHERE ID0000 = :OLD_ID0000"),
        QStringLiteral("DELETE FROM BM_YZPCMX WHERE ID0000 = :OLD_ID0000"));
    m_times->setColumns({{QStringLiteral("RQXS00"), QStringLiteral("日期序数")},
                         {QStringLiteral("SJXS00"), QStringLiteral("时间序数")}});
    m_times->setPickList(QStringLiteral("SJXS00"), numberKeys(0, 23), hourTexts());
    DBGridEhPCMXWH->setSourceModel(m_times);
    DBGridEhPCMXWH->installEventFilter(this);

    m_timesEdit = new EditScreenController(this, kPCWHCaption, frmDB()->DBHis());
    m_timesEdit->setGrid(DBGridEhPCMXWH, m_times);
    m_timesEdit->setStateHook([this](EditScreenController::Mode) {
        if (m_timesMode != 3)
            m_timesMode = modeOfState(m_timesEdit->state());
        applyButtons();
    });

    tools->addWidget(Navigator2);
    tools->addStretch();
    auto *box = new QVBoxLayout(host);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(tools);
    box->addWidget(DBGridEhPCMXWH, 1);

    using F = TfrmBQ_PCWH;
    ConnectGuardedCommands(this, kPCWHRight,
                           {{ToolButtonAdd2, &F::ToolButtonAdd2Click},
                            {ToolButtonDelete2, &F::ToolButtonDelete2Click},
                            {ToolButtonUpdate2, &F::ToolButtonUpdate2Click},
                            {ToolButtonSave2, &F::ToolButtonSave2Click}});
    ConnectCommands(this, {{ToolButtonCancel2, &F::ToolButtonCancel2Click}});
}

void TfrmBQ_PCWH::FormShow()
{
    TfrmRootModel::FormShow();
    // The times grid is put in browse mode before the frequency grid, then the first frequency row
    // is selected and its times are loaded through frequencyMoved.
    m_freq->open(frmDB()->DBHis(),
                 QStringLiteral("SELECT PCID00, PCMC00, WBSM00, PYSM00, ZQCD00, ZQDW00, ZQCS00, SM0000, YXBZ00, HSZQCD, "
                                "BZ0000 FROM BM_PC0000 ORDER BY PCID00"));
    setTimesMode(0);
    setFrequencyMode(0);
    if (m_freq->rowCount() > 0)
        DBGridEhPCWH->setCurrentIndex(DBGridEhPCWH->model()->index(0, 0));
    frequencyMoved();
}

// ---- Modes ------------------------------------------------------------------------------

void TfrmBQ_PCWH::setFrequencyMode(int mode)
{
    // While SetEditState runs, the hook may reset m_freqMode from the controller's state. Setting
    // the mode before the call (so 3 keeps the hook out) and again after it leaves the mode that
    // was asked for.
    m_freqMode = mode;
    // The controller's state sets the grid's editability; the hook the buttons.
    m_freqEdit->SetEditState(mode == 1 ? QStringLiteral("Add") : mode == 2 ? QStringLiteral("Edit") : QStringLiteral("Save"));
    m_freqMode = mode;
    applyButtons();
    DBGridEhPCWH->setFocus();
}

void TfrmBQ_PCWH::setTimesMode(int mode)
{
    m_timesMode = mode;
    m_timesEdit->SetEditState(mode == 1 ? QStringLiteral("Add") : mode == 2 ? QStringLiteral("Edit") : QStringLiteral("Save"));
    m_timesMode = mode;
    applyButtons();
    DBGridEhPCMXWH->setFocus();
}

void TfrmBQ_PCWH::applyButtons()
{
    // buildFrequencies installs its hook before buildTimes has created the lower buttons, so calls
    // made before then must return here.
    if (!ToolButtonAdd2)
        return;
    // A grid's own buttons follow its mode; while the other grid is not
    // browsing, all five are off (and so is the grid, so that moving in it
    // cannot drop what the other grid holds unsaved).
    auto apply = [](int own, int other, QToolButton *add, QToolButton *del, QToolButton *upd, QToolButton *save,
                    QToolButton *cancel) {
        if (other != 0) {
            for (QToolButton *b : {add, del, upd, save, cancel})
                b->setEnabled(false);
            return;
        }
        // Own mode 1 enables add, save and cancel, and disables edit. Mode 2 enables edit, save
        // and cancel, and disables add. Modes 0 and 3 enable add and edit, and disable save and
        // cancel. Delete stays on, and the click handlers refuse it in edit mode.
        add->setEnabled(own != 2);
        upd->setEnabled(own != 1);
        save->setEnabled(own == 1 || own == 2);
        cancel->setEnabled(own == 1 || own == 2);
        del->setEnabled(true);
    };
    apply(m_freqMode, m_timesMode, ToolButtonAdd, ToolButtonDelete, ToolButtonUpdate, ToolButtonSave, ToolButtonCancel);
    apply(m_timesMode, m_freqMode, ToolButtonAdd2, ToolButtonDelete2, ToolButtonUpdate2, ToolButtonSave2,
          ToolButtonCancel2);
    DBGridEhPCWH->setEnabled(m_timesMode == 0);
    DBGridEhPCMXWH->setEnabled(m_freqMode == 0);
}

// ---- Frequencies ----------------------------------------------------------------------------

void TfrmBQ_PCWH::ToolButtonAddClick()
{
    // While a new frequency is being added the times grid is closed and m_timesOf is -1, so no
    // times can be saved against a frequency that is not stored yet.
    if (!m_freq->isOpen())
        return;
    setFrequencyMode(1);
    m_times->close();
    m_timesOf = -1;
    const int row = m_freq->appendRow();
    // The new row's index in the row set is mapped to its row in the grid's view before it is
    // selected.
    DBGridEhPCWH->setCurrentIndex(DBGridEhPCWH->model()->index(DBGridEhPCWH->viewRowOfSource(row), 0));
}

void TfrmBQ_PCWH::ToolButtonUpdateClick()
{
    if (!m_freq->isOpen())
        return;
    setFrequencyMode(2);
}

void TfrmBQ_PCWH::ToolButtonCancelClick()
{
    // Deletions made during the cancelled add are dropped with it, so nothing they deferred
    // reaches the database.
    m_freqEdit->Cancel();
    m_deletedWhileAdding.clear();
    setFrequencyMode(0);
    frequencyMoved();
}

void TfrmBQ_PCWH::ToolButtonDeleteClick()
{
    if (!m_freq->isOpen() || m_freq->rowCount() == 0)
        return;
    const int row = DBGridEhPCWH->currentSourceRow();
    // Deleting is refused in edit mode, and when no row is selected.
    if (row < 0 || m_freqMode == 2)
        return;
    const QString name = m_freq->text(row, QStringLiteral("PCMC00"));
    // The stored id is null for a row added but not yet saved, so such a row skips the in-use
    // check.
    const QVariant stored = m_freq->originalValue(row, QStringLiteral("PCID00"));
    db::Connection &c = frmDB()->DBHis();
    // A frequency that orders or prescriptions in force name is refused
    // before the question, saying what names it.
    if (!stored.isNull()) {
        try {
            const QString use = FrequencyInUseText(c, stored.toLongLong(), m_freq->originalValue(row, QStringLiteral("PCMC00")).toString());
            if (!use.isEmpty()) {
                ShowWarning(use);
                return;
            }
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(kPCWHCaption, e.text());
            return;
        }
    }
    // While adding, the row only leaves the row set. A stored frequency's id and stored name are
    // kept so the save can check them and delete their times.
    if (m_freqMode == 1) {
        if (AskYesNo(QStringLiteral("是否删除") + name, kPCWHCaption)) {
            if (!stored.isNull())
                m_deletedWhileAdding.append({stored.toLongLong(), m_freq->originalValue(row, QStringLiteral("PCMC00")).toString()});
            m_freq->deleteRow(row);
        }
        return;
    }
    // In browse mode a row with no stored id has nothing in the database to delete.
    if (stored.isNull() || !AskYesNo(QStringLiteral("是否删除") + name, kPCWHCaption))
        return;
    // Mode 3 keeps the state hook from changing the mode while the delete and commit run. On
    // failure the transaction is rolled back and the error shown. The frequencies are reloaded in
    // either case.
    setFrequencyMode(3);
    try {
        DeleteFrequency(c, stored.toLongLong(), name);
        c.commit();
    } catch (const db::DbError &e) {
        try {
            c.rollback();
        } catch (const db::DbError &) {
        }
        ShowErrorDetail(QStringLiteral("错误"), QStringLiteral("频次维护！") + e.text());
    }
    try {
        m_freq->reload();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kPCWHCaption, e.text());
    }
    setFrequencyMode(0);
    frequencyMoved();
}

void TfrmBQ_PCWH::ToolButtonSaveClick()
{
    if (!m_freq->isOpen())
        return;
    // The grid row is remembered and reselected after the save, clamped to the rows that remain;
    // for example row 5 with 4 rows left selects row 3.
    const int stood = DBGridEhPCWH->currentIndex().row();
    db::Connection &c = frmDB()->DBHis();
    // Runs for each row being saved. A failed checkFrequency names the faulty field. HSZQCD is
    // filled when cycleHours gives a value, the counts are stored as integers, and a new row takes
    // its id from the sequence.
    const auto pass = [&c](EditRowSet &rows, int row) {
        const FrequencyFault f = checkFrequency(rows.text(row, QStringLiteral("PCMC00")), rows.text(row, QStringLiteral("ZQCD00")),
                                                rows.text(row, QStringLiteral("ZQDW00")), rows.text(row, QStringLiteral("ZQCS00")),
                                                rows.text(row, QStringLiteral("YXBZ00")));
        if (!f.isEmpty())
            return RowCheck::fail(f.text, f.field);
        if (const auto h = cycleHours(rows.text(row, QStringLiteral("ZQCD00")).toDouble(), rows.text(row, QStringLiteral("ZQDW00"))))
            rows.setValue(row, QStringLiteral("HSZQCD"), *h);
        for (const char *f : {"ZQCD00", "ZQCS00"})
            rows.setValue(row, QLatin1String(f), rows.text(row, QLatin1String(f)).toInt());
        if (rows.text(row, QStringLiteral("PCID00")).isEmpty())
            rows.setValue(row, QStringLiteral("PCID00"), c.nextval(QStringLiteral("SQ_BM_PC0000_PCID00")));
        return RowCheck::pass();
    };
    // A failed save keeps the current mode and the deferred deletions, so the user can correct the
    // row and save again.
    if (!m_freqEdit->Save(pass))
        return;
    m_deletedWhileAdding.clear();
    setFrequencyMode(0);
    const int rows = DBGridEhPCWH->model()->rowCount();
    if (rows > 0)
        DBGridEhPCWH->setCurrentIndex(DBGridEhPCWH->model()->index(std::clamp(stood, 0, rows - 1), 0));
    frequencyMoved();
}

// Looks up the pinyin and wubi codes of the typed name through the stored procedure and writes
// them into the row. If the lookup fails, the name goes back to its stored value. m_settingName is
// true around each write-back, so dataChanged does not start nameTyped again.
void TfrmBQ_PCWH::nameTyped(int row)
{
    const QString name = m_freq->text(row, QStringLiteral("PCMC00"));
    try {
        db::StoredProc proc(frmDB()->DBHis(), QStringLiteral("SP_YK_GETPYWB"));
        proc.setParam(QStringLiteral("P_HZ"), name);
        proc.execProc();
        m_settingName = true;
        m_freq->setValue(row, QStringLiteral("PYSM00"), proc.paramText(QStringLiteral("P_PY")).trimmed());
        m_freq->setValue(row, QStringLiteral("WBSM00"), proc.paramText(QStringLiteral("P_WB")).trimmed());
        m_settingName = false;
    } catch (const db::DbError &e) {
        // The name typed is not taken.
        m_settingName = true;
        m_freq->setValue(row, QStringLiteral("PCMC00"), m_freq->originalValue(row, QStringLiteral("PCMC00")));
        m_settingName = false;
        ShowError(QStringLiteral("存储过程SPGetPyWb调用出错") + e.text());
    }
}

void TfrmBQ_PCWH::frequencyMoved()
{
    // With no row selected, the times close, except while adding. For an unsaved frequency row the
    // times are left as they are.
    const int row = DBGridEhPCWH->currentSourceRow();
    if (row < 0 || m_freq->text(row, QStringLiteral("PCID00")).isEmpty()) {
        if (row < 0 && m_freqMode != 1) {
            m_times->close();
            m_timesOf = -1;
        }
        return;
    }
    const QString unit = m_freq->text(row, QStringLiteral("ZQDW00"));
    const int length = m_freq->text(row, QStringLiteral("ZQCD00")).toInt();
    const QStringList texts = dayOrdinalTexts(unit, length);
    // Day-ordinal keys run from 1 to the number of texts that dayOrdinalTexts gives for the unit
    // and cycle length.
    m_times->setPickList(QStringLiteral("RQXS00"), numberKeys(1, int(texts.size())), texts);
    // Times are reloaded only when no frequency is being added and the times grid is browsing, so
    // unsaved time edits are never discarded by a reload.
    if (m_freqMode != 1 && m_timesMode == 0)
        openTimes(m_freq->value(row, QStringLiteral("PCID00")).toLongLong());
}

void TfrmBQ_PCWH::openTimes(qint64 frequency)
{
    // The save uses m_timesOf to stamp PCID00 on each time row.
    m_timesOf = frequency;
    m_times->open(frmDB()->DBHis(),
                  QStringLiteral("SELECT ID0000, PCID00, RQXS00, SJXS00 FROM BM_YZPCMX WHERE PCID00 = :PCID00 "
                                 "ORDER BY RQXS00, SJXS00, ID0000"),
                  {{QStringLiteral("PCID00"), frequency}});
}

// ---- Administration times ---------------------------------------------------------------------

void TfrmBQ_PCWH::ToolButtonAdd2Click()
{
    if (!m_times->isOpen())
        return;
    setTimesMode(1);
    const int row = m_times->appendRow();
    DBGridEhPCMXWH->setCurrentIndex(DBGridEhPCMXWH->model()->index(DBGridEhPCMXWH->viewRowOfSource(row), 0));
}

void TfrmBQ_PCWH::ToolButtonUpdate2Click()
{
    if (!m_times->isOpen())
        return;
    setTimesMode(2);
}

void TfrmBQ_PCWH::ToolButtonCancel2Click()
{
    m_timesEdit->Cancel();
    setTimesMode(0);
}

void TfrmBQ_PCWH::ToolButtonDelete2Click()
{
    if (!m_times->isOpen())
        return;
    const int row = DBGridEhPCMXWH->currentSourceRow();
    if (row < 0 || m_timesMode == 2)
        return;
    // A row with both ordinals empty is ignored.
    if (m_times->text(row, QStringLiteral("RQXS00")).isEmpty() && m_times->text(row, QStringLiteral("SJXS00")).isEmpty())
        return;
    // While adding, the row only leaves the row set.
    if (m_timesMode == 1) {
        m_times->deleteRow(row);
        return;
    }
    // On a concurrent change, DeleteOneRow returns the given message; any error is shown and the
    // times are not reloaded.
    setTimesMode(3);
    // A failure is shown and the row stays where it was.
    if (const std::optional<QString> error =
            DeleteOneRow(frmDB()->DBHis(), QStringLiteral("DELETE FROM BM_YZPCMX WHERE ID0000 = :id"),
                         {{QStringLiteral("id"), m_times->value(row, QStringLiteral("ID0000"))}},
                         QStringLiteral("该时间已被他人修改或删除，请刷新后重试！")))
        ShowErrorDetail(kPCWHCaption, QStringLiteral("删除出错!"), *error);
    else {
        try {
            m_times->reload();
        } catch (const db::DbError &e) {
            ShowErrorDetail(kPCWHCaption, QStringLiteral("删除出错!"), e.text());
        }
    }
    setTimesMode(0);
}

void TfrmBQ_PCWH::ToolButtonSave2Click()
{
    // m_timesOf is negative when no stored frequency's times are open.
    if (!m_times->isOpen() || m_timesOf < 0)
        return;
    int freqRow = -1;
    // Finds the frequency row whose id is m_timesOf; if several match, the last one is used.
    for (int r = 0; r < m_freq->rowCount(); ++r)
        if (m_freq->value(r, QStringLiteral("PCID00")).toLongLong() == m_timesOf)
            freqRow = r;
    if (freqRow < 0)
        return;
    if (m_freq->text(freqRow, QStringLiteral("ZQDW00")) == QStringLiteral("小时")) {
        ShowError(QStringLiteral("周期单位为小时，不能有时间序数和日期序数"));
        return;
    }
    // Compares the count of all rows shown, new ones included, with the total count: with ZQCS00
    // 3, four rows are refused.
    if (m_times->rowCount() > m_freq->text(freqRow, QStringLiteral("ZQCS00")).toInt()) {
        ShowError(QStringLiteral("频次明细表记录不能超过频次表中的周期总次数"));
        return;
    }
    db::Connection &c = frmDB()->DBHis();
    const qint64 frequency = m_timesOf;
    // Stamps each row with the open frequency, requires both ordinals, stores them as integers and
    // takes an id from the sequence for a new row.
    const auto pass = [&c, frequency](EditRowSet &rows, int row) {
        rows.setValue(row, QStringLiteral("PCID00"), frequency);
        if (rows.text(row, QStringLiteral("SJXS00")).isEmpty())
            return RowCheck::fail(QStringLiteral("时间系数不能为空，请重新输入！"), QStringLiteral("SJXS00"));
        if (rows.text(row, QStringLiteral("RQXS00")).isEmpty())
            return RowCheck::fail(QStringLiteral("日期系数不能为空，请重新输入！"), QStringLiteral("RQXS00"));
        for (const char *f : {"RQXS00", "SJXS00"})
            rows.setValue(row, QLatin1String(f), rows.text(row, QLatin1String(f)).toInt());
        if (rows.text(row, QStringLiteral("ID0000")).isEmpty())
            rows.setValue(row, QStringLiteral("ID0000"), c.nextval(QStringLiteral("SQ_BM_YZPCMX_ID0000")));
        return RowCheck::pass();
    };
    if (m_timesEdit->Save(pass))
        setTimesMode(0);
}

// ---- Keys ---------------------------------------------------------------------------------------

bool TfrmBQ_PCWH::eventFilter(QObject *watched, QEvent *event)
{
    // Enter and Tab keys move between cells, crossing into the next row. In the count and hour
    // columns, printable keys other than digits are consumed; control and navigation keys still
    // pass.
    if ((watched == DBGridEhPCWH || watched == DBGridEhPCMXWH) && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        auto *grid = static_cast<TWardGrid *>(watched);
        const int key = k->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return WalkCells(grid, event, {.tabCrossesRows = true});
        // The counts and the hour take digits only.
        EditRowSet *rows = grid == DBGridEhPCWH ? m_freq : m_times;
        const QString field = rows->fieldOfColumn(grid->currentIndex().column());
        const bool numeric = field == QLatin1String("ZQCD00") || field == QLatin1String("ZQCS00")
            || field == QLatin1String("SJXS00");
        if (numeric && !k->text().isEmpty() && k->text().at(0).isPrint() && !k->text().at(0).isDigit())
            return true;
    }
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
