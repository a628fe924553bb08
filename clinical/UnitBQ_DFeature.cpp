/*
 * Edits the BQ_TZLB00 dictionary of kinds, each with a number, a name and a unit, in a grid backed
 * by an EditRowSet whose add, edit, save and cancel go through an EditScreenController. kindNumber
 * is the one rule for a valid kind number. It is applied while values are typed (checkTypedNumber,
 * driven by the model's dataChanged), when deleting, and in the save check. Stored kinds for which
 * signs::isChartedKind holds can be neither deleted nor renumbered, and a kind whose number
 * appears in BQ_BRTZXX keeps its number.
 */
#include "clinical/UnitBQ_DFeature.h"

#include "app/ErrorReporting.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "clinical/SignRules.h"
#include "components/EditRowSet.h"
#include "components/EditScreenController.h"
#include "components/EditScreenParts.h"
#include "components/TGridNavigator.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace ward {

namespace {

const QString kDFeatureCaption = QStringLiteral("体症类别维护");
const QString kDFeatureRight = QStringLiteral("BQ_S_TZZDWH");
const QString kNumberTitle = QStringLiteral("体症类别");

// A kind's number as typed: a whole number from 0, or nothing.
bool kindNumber(const QVariant &v, qint64 *out)
{
    if (v.isNull())
        return false;
    bool ok = false;
    // Works on the trimmed text as a double, so " 12 " and "12.0" both give 12, while "1.5", "-3",
    // "abc" and 1000000 are refused.
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || d < 0 || d != std::floor(d) || d > 999999)
        return false;
    // out may be null when only validity is wanted.
    if (out)
        *out = qint64(d);
    return true;
}

} // namespace

TfrmBQ_DFeature::TfrmBQ_DFeature(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_DFeature"));
    setWindowTitle(kDFeatureCaption);
    setProperty("helpTopic", QStringLiteral("体症字典维护"));
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(640, 480);

    auto *tools = new QHBoxLayout;
    AddEditToolButtons(this, tools,
                       {.add = &TBtnAdd, .del = &TBtnDelete, .edit = &TBtnEdit, .refresh = &TBtnRefresh,
                        .save = &TBtnSave, .cancel = &TBtnCancel, .exit = &TBtnExit, .help = &TBtnHelp,
                        .refreshAfterCancel = true});
    DBGrid1 = new TWardGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Navigator = new TGridNavigator(this);
    Navigator->setObjectName(QStringLiteral("DBNavigator1"));
    Navigator->setTarget([this] { return DBGrid1; });

    m_rows = new EditRowSet(this);
    // UPDATE and DELETE match a row on the old values of all three columns together, not on a key
    // column.
    m_rows->setStatements(
        QStringLiteral("INSERT INTO BQ_TZLB00 (TZLBID, TZLBMC, DW0000) VALUES (:TZLBID, :TZLBMC, :DW0000)"),
        QStringLiteral("UPDATE BQ_TZLB00 SET TZLBID = :TZLBID, TZLBMC = :TZLBMC, DW0000 = :DW0000 "
                       "WHERE TZLBID = :OLD_TZLBID AND TZLBMC = :OLD_TZLBMC AND DW0000 = :OLD_DW0000"),
        QStringLiteral("DELETE FROM BQ_TZLB00 WHERE TZLBID = :OLD_TZLBID AND TZLBMC = :OLD_TZLBMC "
                       "AND DW0000 = :OLD_DW0000"));
    m_rows->setColumns({{QStringLiteral("TZLBID"), kNumberTitle},
                        {QStringLiteral("TZLBMC"), QStringLiteral("体症名称")},
                        {QStringLiteral("DW0000"), QStringLiteral("单位")}});
    DBGrid1->setSourceModel(m_rows);
    DBGrid1->setColumnWidths({90, 200, 100});
    DBGrid1->installEventFilter(this);
    // Every edited row in the changed range is checked, so an invalid number is cleared as soon as
    // it is entered.
    connect(m_rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        for (int r = from.row(); r <= to.row(); ++r)
            checkTypedNumber(r);
    });

    // Refresh and the navigator are in the first group handed to the controller, alongside add and
    // edit.
    m_edit = CreateEditController(this, kDFeatureCaption, frmDB()->DBHis(), DBGrid1, m_rows,
                                  {TBtnAdd, TBtnEdit, TBtnRefresh, Navigator}, {TBtnSave, TBtnCancel});
    m_edit->setExtraState(QStringLiteral("BROWSE"));

    tools->addWidget(Navigator);
    tools->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGrid1, 1);

    using F = TfrmBQ_DFeature;
    ConnectGuardedCommands(this, kDFeatureRight,
                           {{TBtnAdd, &F::TBtnAddClick}, {TBtnEdit, &F::TBtnEditClick}, {TBtnDelete, &F::TBtnDeleteClick}});
    ConnectGuarded(this, TBtnSave, kDFeatureRight, [this] { TBtnSaveClick(); });
    ConnectCommands(this, {{TBtnCancel, &F::TBtnCancelClick},
                           {TBtnRefresh, &F::TBtnRefreshClick},
                           {TBtnHelp, &F::TBtnHelpClick}});
    connect(TBtnExit, &QToolButton::clicked, this, &QDialog::reject);

    // The rows are loaded before the controller is set to BROWSE.
    openRows();
    m_edit->SetEditState(QStringLiteral("BROWSE"));
}

TfrmBQ_DFeature::~TfrmBQ_DFeature() = default;

QString TfrmBQ_DFeature::EditState() const
{
    return m_edit->state();
}

bool TfrmBQ_DFeature::IsEditing() const
{
    return m_edit->isEditing();
}

void TfrmBQ_DFeature::FormShow()
{
    TfrmRootModel::FormShow();
    DBGrid1->setFocus();
}

void TfrmBQ_DFeature::openRows()
{
    m_rows->open(frmDB()->DBHis(), QStringLiteral("SELECT TZLBID, TZLBMC, DW0000 FROM BQ_TZLB00 ORDER BY TZLBID"));
}

// A number that cannot be a kind's number is refused as it is typed.
void TfrmBQ_DFeature::checkTypedNumber(int row)
{
    // m_checking stops the setValue below, which emits dataChanged again, from re-entering. Empty
    // or blank values are let through here, because save drops rows missing a field.
    if (m_checking || row < 0 || row >= m_rows->rowCount())
        return;
    const QVariant v = m_rows->value(row, QStringLiteral("TZLBID"));
    if (v.isNull() || v.toString().trimmed().isEmpty() || kindNumber(v, nullptr))
        return;
    m_checking = true;
    m_rows->setValue(row, QStringLiteral("TZLBID"), QVariant());
    m_checking = false;
    ShowError(kNumberTitle + QStringLiteral("输入有误!"));
}

void TfrmBQ_DFeature::TBtnAddClick()
{
    // With no open rows, an error is shown and the edit is cancelled.
    if (!m_rows->isOpen()) {
        ShowError(QStringLiteral("    添加失败！   "));
        TBtnCancelClick();
        return;
    }
    const int row = m_rows->appendRow();
    m_edit->SetEditState(QStringLiteral("Add"));
    // The cursor goes to column 0, the kind number, of the new row.
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(DBGrid1->viewRowOfSource(row), 0));
    DBGrid1->setFocus();
}

void TfrmBQ_DFeature::TBtnEditClick()
{
    if (!m_rows->isOpen()) {
        ShowError(QStringLiteral("    修改失败！   "));
        TBtnCancelClick();
        return;
    }
    m_edit->SetEditState(QStringLiteral("Edit"));
    DBGrid1->setFocus();
}

void TfrmBQ_DFeature::TBtnDeleteClick()
{
    if (!m_rows->isOpen() || m_rows->rowCount() == 0) {
        ShowError(QStringLiteral("无记录可删除！"));
        return;
    }
    const int row = DBGrid1->currentSourceRow();
    if (row < 0)
        return;
    // The chart's own kinds stay in the dictionary.
    qint64 kind = -1;
    // Only rows already stored are protected, judged by their original number, so a new row typed
    // with a charted number can still be removed.
    if (m_rows->status(row) != EditRowSet::RowStatus::Inserted
        && kindNumber(m_rows->originalValue(row, QStringLiteral("TZLBID")), &kind) && signs::isChartedKind(int(kind))) {
        ShowWarning(QStringLiteral("体症类别0至4为体温单所用，不能删除！"));
        return;
    }
    // While editing, the question is asked here and the controller gets empty texts. In browse
    // mode, the controller gets the question, title, delete statement and failure text.
    if (m_edit->isEditing()) {
        if (!AskYesNo(QStringLiteral("真得要删除记录吗?"), QStringLiteral("确认")))
            return;
        m_edit->Delete(QString(), QString(), QString(), QString());
        return;
    }
    m_edit->Delete(QStringLiteral("真得要删除记录吗?"), QStringLiteral("确认"),
                   QStringLiteral("DELETE FROM BQ_TZLB00 WHERE TZLBID = :TZLBID AND TZLBMC = :TZLBMC "
                                  "AND DW0000 = :DW0000"),
                   QStringLiteral("    保存失败！    "));
}

bool TfrmBQ_DFeature::TBtnSaveClick()
{
    db::Connection &c = frmDB()->DBHis();
    // A row missing any of its three fields is dropped, and a number failing kindNumber fails on
    // TZLBID.
    const auto pass = [&c](EditRowSet &rows, int row) {
        // A kind needs its number, name and unit; a row without one goes.
        for (const char *f : {"TZLBID", "TZLBMC", "DW0000"})
            if (rows.text(row, QLatin1String(f)).isEmpty())
                return RowCheck::drop();
        qint64 kind = 0;
        if (!kindNumber(rows.value(row, QStringLiteral("TZLBID")), &kind))
            return RowCheck::fail(kNumberTitle + QStringLiteral("输入有误!"), QStringLiteral("TZLBID"));
        qint64 old = 0;
        // Only a changed number is checked. For example, a row stored as 7 and edited to 9 is
        // refused if BQ_BRTZXX has any row with TZLBID 7, while 7 left as 7 needs no lookup.
        if (rows.status(row) == EditRowSet::RowStatus::Modified
            && kindNumber(rows.originalValue(row, QStringLiteral("TZLBID")), &old) && old != kind) {
            if (signs::isChartedKind(int(old)))
                return RowCheck::fail(QStringLiteral("体症类别0至4为体温单所用，不能修改类别号！"),
                                      QStringLiteral("TZLBID"));
            // Stored values keep their kind: a kind in use keeps its number.
            const bool used = db::selectValue(c, QStringLiteral("SELECT COUNT(*) FROM BQ_BRTZXX WHERE TZLBID = :k"),
                                              {{QStringLiteral("k"), old}})
                                  .toLongLong()
                > 0;
            if (used)
                return RowCheck::fail(QStringLiteral("该体症类别已有病人体征记录，不能修改类别号！"),
                                      QStringLiteral("TZLBID"));
        }
        return RowCheck::pass();
    };
    return m_edit->Save(pass);
}

void TfrmBQ_DFeature::TBtnCancelClick()
{
    m_edit->Cancel();
}

void TfrmBQ_DFeature::TBtnRefreshClick()
{
    // Ignored while editing, so pending rows are not reloaded away.
    if (m_edit->isEditing())
        return;
    openRows();
}

void TfrmBQ_DFeature::TBtnHelpClick()
{
    ShowHelpTopic(QStringLiteral("体症字典维护"));
}

bool TfrmBQ_DFeature::eventFilter(QObject *watched, QEvent *event)
{
    // Keys that WalkCells handles in the grid are consumed; everything else goes to the base
    // filter.
    if (watched == DBGrid1 && WalkCells(DBGrid1, event))
        return true;
    return TfrmRootModel::eventFilter(watched, event);
}

} // namespace ward
