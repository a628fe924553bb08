/*
 * Screen where the estimated charge lines of medical-technology documents are edited. A patient is
 * found by card or by a typed number; the document list (QryXm in DBGridXm) is then filled for
 * that patient and the date range, and its current row loads the document's lines into QryJj, an
 * EditRowSet that writes YJ_YWJJ00 through its own INSERT, UPDATE and DELETE statements. Any step
 * that would replace the lines first asks MayDropLines, and a refusal keeps the lines' document
 * current. m_loading stops row-change reactions while the list is being refilled or moved back.
 */
#include "clinical/UnitYJ_Xmjj.h"

#include "app/CardReading.h"
#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "clinical/MedTechListModel.h"
#include "clinical/MedTechPatient.h"
#include "clinical/UnitYJ_Ywmx.h"
#include "components/EditRowSet.h"
#include "components/GridSort.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// The action name handed to the base screen together with the form name and caption.
const char *const kXmjjAction = "BQ_I_XMJJ";

// Field names and titles for the columns of the document list.
const MedTechTitle kXmjjListTitles[] = {
    {"YJFZH0", "分组号"},   {"ZYHGHH", "住院/门诊号"}, {"BRXM00", "病人姓名"}, {"ZLXMJC", "项目简称"},
    {"SL0000", "数量"},     {"ZJE000", "总金额"},      {"ZDMC00", "诊断名称"}, {"BZ0000", "备注"},
    {"KDKSMC", "申请部门"}, {"LRXM00", "录入人"},      {"KDRQ00", "开单日期"}, {"KDSJ00", "开单时间"},
    {"KDYSXM", "医生"},     {"YJDJH0", "医技单据号"}};

// The estimate's cell editor: the amount as typed, whatever the back end
// reads the column as (a number editor would round or refuse places on its
// own), so that the screen rounds it once, to the cent.
class EstimateDelegate : public EditRowSetDelegate {
public:
    using EditRowSetDelegate::EditRowSetDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *line = new QLineEdit(parent);
        // The pattern accepts an optional minus, digits and one dot. Every part is optional, so an
        // empty text, "-" or "." also passes.
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), line));
        return line;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor starts from the displayed text, not from a converted number.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(index.data(Qt::DisplayRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            model->setData(index, line->text(), Qt::EditRole);
    }
};

} // namespace

TfrmYJ_Xmjj::TfrmYJ_Xmjj(QWidget *parent) : MedTechScreen(parent, "frmYJ_XMJJ", kXmjjCaption, QLatin1String(kXmjjAction))
{
    buildForm();
    EdtHm->clear();
    setKindQuietly(1);
}

TfrmYJ_Xmjj::~TfrmYJ_Xmjj() = default;

void TfrmYJ_Xmjj::buildForm()
{
    auto *root = new QVBoxLayout(this);
    QToolBar *bar = addToolBar(root, {{&TBtnDk, "TBtnDk", "读卡(&K)"},
                                      {&TBtnGj, "TBtnGj", "估价(&J)"},
                                      {&TBtnYt, "TBtnYt", "疑退(&B)"},
                                      {&TBtnSx, "TBtnSx", "刷新(&R)"},
                                      {&TBtnScxm, "TBtnScxm", "删项目(&E)"},
                                      {&TBtnAdd, "TBtnAdd", "添加(&A)"},
                                      {&TBtnDel, "TBtnDel", "删除(&D)"},
                                      {&TBtnSave, "TBtnSave", "保存(&S)"},
                                      {&TBtnCancel, "TBtnCancel", "取消(&C)"},
                                      {&TBtnExit, "TBtnExit", "退出(&X)"},
                                      {&TBtnHelp, "TBtnHelp", "帮助(&H)"}});
    TBtnAdd->setToolTip(QStringLiteral("添加收费项目"));
    TBtnDel->setToolTip(QStringLiteral("删除收费项目"));
    // 读卡 and 帮助 are hidden from the toolbar; a card can still be read through BtnCard, which
    // triggers the same CardLookup.
    hideToolButton(bar, TBtnDk);
    hideToolButton(bar, TBtnHelp);

    auto *filter = new QWidget(this);
    auto *f = new QHBoxLayout(filter);
    addKindBox(filter, f);
    f->addWidget(new QLabel(QStringLiteral("挂号号\n住院号"), filter));
    addNumberBox(filter, f);
    addCardButton(filter, f);
    addDateRange(filter, f, QStringLiteral("开单日期"), QString(), true);
    f->addStretch(1);
    root->addWidget(filter);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    addHeaderEdits(header, h, {Name, Sex, Department, BirthDate, Bed, FeeClass});
    CmbZh = addBalanceBox(header, h, "CmbZh", QStringLiteral("账户"));
    h->addStretch(1);
    root->addWidget(header);

    auto *split = new QSplitter(Qt::Vertical, this);
    addDocumentList(split, kXmjjListTitles);

    DBGridJj = new TWardGrid(split);
    DBGridJj->setObjectName(QStringLiteral("DBGridJj"));
    // Single-cell selection and editing, so each edit touches exactly one field of one line.
    DBGridJj->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGridJj->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridJj->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                              | QAbstractItemView::EditKeyPressed);
    QryJj = new EditRowSet(this);
    // The charge item's key (SFXMID) rides in each line without a column:
    // a hidden column would come back with every reload of the lines.
    QryJj->setColumns({{QStringLiteral("YJFZH0"), QStringLiteral("分组号")},
                       {QStringLiteral("XMMC00"), QStringLiteral("收费名称")},
                       {QStringLiteral("JJJE00"), QStringLiteral("估价金额")},
                       {QStringLiteral("SFCS00"), QStringLiteral("收费次数")},
                       {QStringLiteral("SFXX00"), QStringLiteral("收费下限")},
                       {QStringLiteral("SFSX00"), QStringLiteral("收费上限")},
                       {QStringLiteral("GFJE00"), QStringLiteral("其它支付")},
                       {QStringLiteral("ZFJE00"), QStringLiteral("现金支付")},
                       {QStringLiteral("JZJE00"), QStringLiteral("记帐金额")},
                       {QStringLiteral("YBBZ00"), QStringLiteral("医保")},
                       {QStringLiteral("GDBZ00"), QStringLiteral("固定标志")},
                       {QStringLiteral("FJFYBZ"), QStringLiteral("附加费用")}});
    // The three flag columns store Y/N and show 是/否.
    for (const char *flag : {"YBBZ00", "GDBZ00", "FJFYBZ"})
        QryJj->setPickList(QString::fromLatin1(flag), {QStringLiteral("Y"), QStringLiteral("N")},
                           {QStringLiteral("是"), QStringLiteral("否")});
    // INSERT always writes FJFYBZ as 'N', while UPDATE writes the row's value. UPDATE and DELETE
    // find the row by OLD_ID0000, the ID as it was loaded.
    QryJj->setStatements(
        QStringLiteral("INSERT INTO YJ_YWJJ00 (ID0000, YJDJH0, YJFZH0, SFXMID, SL0000, SFCS00, JJJE00, GFJE00, ZFJE00, "
                       "JZJE00, SFXX00, SFSX00, YBBZ00, GDBZ00, FJFYBZ, MXID00) VALUES (:ID0000, :YJDJH0, :YJFZH0, "
                       ":SFXMID, :SL0000, :SFCS00, :JJJE00, :GFJE00, :ZFJE00, :JZJE00, :SFXX00, :SFSX00, :YBBZ00, "
                       ":GDBZ00, 'N', :MXID00)"),
        QStringLiteral("UPDATE YJ_YWJJ00 SET YJDJH0 = :YJDJH0, YJFZH0 = :YJFZH0, SFXMID = :SFXMID, SL0000 = :SL0000, "
                       "SFCS00 = :SFCS00, JJJE00 = :JJJE00, GFJE00 = :GFJE00, ZFJE00 = :ZFJE00, JZJE00 = :JZJE00, "
                       "SFXX00 = :SFXX00, SFSX00 = :SFSX00, YBBZ00 = :YBBZ00, GDBZ00 = :GDBZ00, FJFYBZ = :FJFYBZ, "
                       "MXID00 = :MXID00 WHERE ID0000 = :OLD_ID0000"),
        QStringLiteral("DELETE FROM YJ_YWJJ00 WHERE ID0000 = :OLD_ID0000"));
    DBGridJj->setSourceModel(QryJj);
    DBGridJj->setItemDelegate(new EditRowSetDelegate(DBGridJj));
    // The estimate column gets EstimateDelegate; every other column uses the general delegate set
    // on the line above.
    DBGridJj->setItemDelegateForColumn(QryJj->columnOfField(QStringLiteral("JJJE00")), new EstimateDelegate(DBGridJj));
    // The document list gets 3 parts of the height and the lines grid 2.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    root->addWidget(split, 1);

    // The charge-item lookup lives on the lines grid's viewport and starts hidden. Its SFXMID
    // column has width 0 and carries the chosen item's key.
    EdtSfxm = CreateLookupEdit(DBGridJj->viewport(), "EdtSfxm", QStringLiteral("BM_YYSFXM"),
                               {{QStringLiteral("XMMC00"), QStringLiteral("名称"), 150, true},
                                {QStringLiteral("BH0000"), QStringLiteral("编码"), 80, true},
                                {QStringLiteral("PYSM00"), QStringLiteral("拼音"), 60, true},
                                {QStringLiteral("WBSM00"), QStringLiteral("五笔"), 60, true},
                                {QStringLiteral("SFJE00"), QStringLiteral("收费金额"), 60, true},
                                {QStringLiteral("SFXMID"), QStringLiteral("SFXMID"), 0, false}},
                               QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("BH0000"));
    // Searches start from the pinyin code, return at most 30 rows, and offer only charge items
    // with FLAG00 = '1'.
    EdtSfxm->setInputFieldIndex(svPYM);
    EdtSfxm->QueryOption().RecordNumber = 30;
    EdtSfxm->QueryOption().FilterStr = QStringLiteral("FLAG00 = '1'");
    EdtSfxm->hide();

    onCommand(TBtnDk, [this] { CardLookup(); });
    onCommand(BtnCard, [this] { CardLookup(); });
    onCommand(TBtnGj, [this] { TBtnGjClick(); });
    onCommand(TBtnYt, [this] { TBtnYtClick(); });
    onCommand(TBtnSx, [this] { Refresh(); });
    onCommand(TBtnScxm, [this] { TBtnScxmClick(); });
    onCommand(TBtnAdd, [this] { TBtnAddClick(); });
    onCommand(TBtnDel, [this] { TBtnDelClick(); });
    onCommand(TBtnSave, [this] { TBtnSaveClick(); });
    onCommand(TBtnCancel, [this] { TBtnCancelClick(); });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(DBGridXm, &TWardGrid::currentSourceRowChanged, this, [this] {
        // Row changes made by BuildList or by the move back below are ignored here.
        if (m_loading)
            return;
        RunGuarded([this] {
            // If the user keeps the unsaved lines, the row of m_linesDocument is made current
            // again, with m_loading set so that this handler does not run again. If no row holds
            // that document, the grid stays where it is.
            if (currentDocument() != m_linesDocument && !MayDropLines()) {
                // Back to the item whose lines are being edited.
                m_loading = true;
                for (int r = 0; r < QryXm->rowCount(); ++r)
                    if (Field(r, "YJDJH0").toLongLong() == m_linesDocument)
                        DBGridXm->setCurrentSourceRow(r);
                m_loading = false;
                return;
            }
            LoadLines(true);
        });
    });
    connect(DBGridXm, &QAbstractItemView::doubleClicked, this, [this] {
        RunGuarded([this] {
            const int row = CurrentRow();
            // Only a row with a positive document number opens the TfrmYJ_Ywmx dialog.
            if (row < 0 || Field(row, "YJDJH0").toLongLong() <= 0)
                return;
            TfrmYJ_Ywmx dialog(this);
            dialog.setDocument(Field(row, "YJDJH0").toLongLong());
            execDialog(dialog);
        });
    });
    // Each move to a new cell re-applies the rule for which cells may be edited.
    connect(DBGridJj->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { applyEditRule(); });
    connect(EdtSfxm, &TInputEditBDE::exited, this, [this] { RunGuarded([this] { ChargeItemChosen(); }); });
    // Every cell in the changed range is passed to LineEdited with its field name, row by row.
    connect(QryJj, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        for (int r = from.row(); r <= to.row(); ++r)
            for (int c = from.column(); c <= to.column(); ++c)
                LineEdited(r, QryJj->fieldOfColumn(c));
    });
    // Only key presses on the lines grid are handled here; CmbLb's events go on to the base
    // filter.
    CmbLb->installEventFilter(this);
    DBGridJj->installEventFilter(this);
}

void TfrmYJ_Xmjj::CardLookup()
{
    // Reading a card replaces the patient, so unsaved lines must be given up first. NoCard changes
    // nothing; any other outcome rebuilds the list, and a patient who was not found is cleared
    // first.
    if (!MayDropLines())
        return;
    const CardOutcome read = readCardPatient();
    if (read == CardOutcome::NoCard)
        return;
    m_cardRead = read == CardOutcome::Found;
    if (!m_cardRead)
        ResetPatient();
    BuildList();
}

void TfrmYJ_Xmjj::TypedLookup()
{
    // The card flag is saved here and restored after showPatient.
    const bool cardRead = m_cardRead;
    if (!numberToLookUp())
        return;
    // The kind is chosen by the combo's text: 住院 looks up with "1", anything else with "0".
    const bool inpatient = CmbLb->currentText() == QStringLiteral("住院");
    try {
        const MedTechPatient p =
            LookupPatientByNumber(frmDB()->DBHis(), m_number, inpatient ? QStringLiteral("1") : QStringLiteral("0"));
        showPatient(p);
        m_cardRead = cardRead;
        // An outpatient who holds a valid card is found only by reading it.
        if (!m_cardRead && !inpatient && PatientHasActiveCard(QString::number(qint64(m_patientId))))
            throw db::DbError(QStringLiteral("持卡门诊病人必须读卡！"));
        showBalance(p, inpatient);
    } catch (const db::DbError &e) {
        // Any lookup error clears the patient and the card flag.
        ShowErrorDetail(kXmjjCaption, e.text());
        ResetPatient();
        m_cardRead = false;
    }
}

void TfrmYJ_Xmjj::NumberEntered()
{
    if (!MayDropLines())
        return;
    // A typed number means the patient was not read from a card, so the card rule above applies.
    m_cardRead = false;
    TypedLookup();
    BuildList();
}

void TfrmYJ_Xmjj::Refresh()
{
    if (!MayDropLines())
        return;
    // Unlike NumberEntered, this keeps m_cardRead, so a patient read from a card can be refreshed
    // without reading the card again.
    TypedLookup();
    BuildList();
}

void TfrmYJ_Xmjj::ResetPatient()
{
    clearHeader();
    QryXm->clear();
    QryJj->close();
    // A patient id of -1 means no patient is shown.
    m_patientId = -1;
}

void TfrmYJ_Xmjj::BuildList()
{
    PricingFilter f;
    f.ward = CurrentWardNumber();
    f.number = m_number;
    f.patientId = m_patientId;
    f.from = DtpFrom->date();
    f.to = DtpTo->date();
    // m_loading is set around the fill, so row changes made while filling do not load lines.
    m_loading = true;
    const auto error = openDocumentList(PricingListSql(f));
    m_loading = false;
    // An error is shown, but the titles and the empty check still run on whatever the list now
    // holds.
    if (error)
        ShowErrorDetail(kXmjjCaption, *error);
    showTitledColumns();
    if (QryXm->rowCount() == 0) {
        QryJj->close();
        return;
    }
    // The first row is selected and its lines are loaded here, because the row-change handler was
    // muted during the fill.
    DBGridXm->setCurrentSourceRow(0);
    LoadLines(true);
}

int TfrmYJ_Xmjj::CurrentRow() const
{
    // Returns -1 for an empty list, whatever the grid reports as its current row.
    return QryXm->rowCount() > 0 ? DBGridXm->currentSourceRow() : -1;
}

QString TfrmYJ_Xmjj::Field(int row, const char *field) const
{
    // Values are trimmed, so padded text compares equal to the plain value.
    return QryXm->textAt(row, QString::fromLatin1(field)).trimmed();
}

bool TfrmYJ_Xmjj::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == DBGridJj) {
            bool handled = false;
            // linesKey runs inside RunGuarded. true consumes the key press; otherwise the base
            // filter gets it.
            RunGuarded([&] { handled = linesKey(key->key(), key->modifiers()); });
            if (handled)
                return true;
        }
    }
    return MedTechScreen::eventFilter(watched, event);
}

} // namespace ward
