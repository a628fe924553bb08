/*
 * Enters, changes, deletes and prints the ward's requisitions of drugs from a pharmacy. The lines
 * are kept as ReqLine values in m_lines, one grid row per line. SetMode switches between three
 * modes: 0 browse, 1 new document, 2 change. Browse loads a document by number or through the pick
 * dialog; the other two modes make the grid editable and end with save or cancel. gridKey sets
 * drug, unit and line changes, each change rewrites its row through showLine, and save checks
 * every line against the pharmacy's stock before it inserts, updates or deletes the document.
 */
#include "pharmacy/UnitYF_YPCK.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/EditScreenParts.h"
#include "components/TDBgridEhAgent.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "pharmacy/UnitYF_CKDCX0.h"
#include "platform/Utf8.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ward {

namespace {

using platform::u;
const QString kYPCKRight = QStringLiteral("BQ_P_LYSQEX");

// Turns cents into text with two decimals, e.g. 1235 gives "12.35".
QString money2(qint64 cents) { return QString::number(double(cents) / 100.0, 'f', 2); }
// Turns a price text into four decimals through Millionths, e.g. "1.5" gives 1500000 and then
// "1.5000". Text that Millionths cannot read gives an empty cell.
QString price4(const QString &text)
{
    const auto m = Millionths(text);
    return m ? QString::number(double(*m) / 1000000.0, 'f', 4) : QString();
}

} // namespace

TfrmYF_YPCK::TfrmYF_YPCK(QWidget *parent) : TfrmRequisitionLines(parent)
{
    setObjectName(QStringLiteral("frmYF_YPCK"));
    setWindowTitle(u("病区领药申请"));
    buildForm();
}

TfrmYF_YPCK::~TfrmYF_YPCK() = default;

void TfrmYF_YPCK::buildForm()
{
    auto *tools = new QHBoxLayout;
    TBtnAdd = addToolButton(this, tools, "TBtnAdd", u("增加(&A)"));
    TBtnDelete = addToolButton(this, tools, "TBtnDelete", u("删除(&D)"));
    TBtnEdit = addToolButton(this, tools, "TBtnEdit", u("修改(&E)"));
    TBtnSelect = addToolButton(this, tools, "TBtnSelect", u("选项(&O)"));
    TBtnPrint = addToolButton(this, tools, "TBtnPrint", u("打印(&P)"));
    TBtnSave = addToolButton(this, tools, "TBtnSave", u("保存(&S)"));
    TBtnCancel = addToolButton(this, tools, "TBtnCancel", u("取消(&C)"));
    ToolButton1 = addToolButton(this, tools, "ToolButton1", u("查询(&Q)"));
    TBtnExit = addToolButton(this, tools, "TBtnExit", u("退出(&X)"));
    tools->addStretch();

    QLabel *heading = buildHeading(u("病区领药申请"));

    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(u("出库单号"), this));
    UMEdtCKDH = new QLineEdit(this);
    UMEdtCKDH->setObjectName(QStringLiteral("UMEdtCKDH"));
    UMEdtCKDH->setMaxLength(8);
    // At most eight digits can be typed as the document number.
    UMEdtCKDH->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,8}$")), UMEdtCKDH));
    header->addWidget(UMEdtCKDH);
    header->addWidget(new QLabel(u("申领药房"), this));
    IEdtLYBM = CreateLookupEdit(this, "IEdtLYBM", QStringLiteral("BM_BMBM00"),
                                {{QStringLiteral("BMMC00"), u("部门名称"), 120, true},
                                 {QStringLiteral("BH0000"), u("编号"), 60, true},
                                 {QStringLiteral("PYSM00"), u("拼音首码"), 60, true},
                                 {QStringLiteral("WBSM00"), u("五笔首码"), 60, true},
                                 {QStringLiteral("BMBH00"), QString(), 0, false}},
                                QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("BH0000"));
    // The hidden BMBH00 column is the fifth result value, which PharmacyChosen keeps as the
    // pharmacy number.
    IEdtLYBM->QueryOption().FilterStr = QStringLiteral("(BMXZ00 = '2' OR BMXZ00 = '3') AND FLAG00 = 1");
    IEdtLYBM->QueryOption().RecordNumber = 30;
    header->addWidget(IEdtLYBM);
    header->addWidget(new QLabel(u("申请部门"), this));
    lblBMMC00 = new QLabel(this);
    lblBMMC00->setObjectName(QStringLiteral("lblBMMC00"));
    lblCZYXM0 = new QLabel(this);
    lblCZYXM0->setObjectName(QStringLiteral("lblCZYXM0"));
    header->addWidget(lblBMMC00);
    header->addWidget(lblCZYXM0);
    header->addStretch();

    std::vector<TOrderGridModel::Column> columns{LineColumn(u("药品名称"), 180, false, true),
                                                 LineColumn(u("规格"), 110, false, true),
                                                 LineColumn(u("单位"), 50, false, true),
                                                 LineColumn(u("数量"), 70, false, false)};
    for (const char *title : {"购进价|单价", "购进价|金额", "零售价|单价", "零售价|金额", "进销差价", "批发价|单价",
                              "批发价|金额", "批零差价"})
        columns.push_back(LineColumn(u(title), 80, false, true));
    buildLineGrid(columns);
    LabelFooter = new QLabel(this);
    LabelFooter->setObjectName(QStringLiteral("LabelFooter"));
    m_agent = new TDBgridEhAgent(this);
    m_agent->setSource(DBGridEh1);

    // Two drug pickers, one by drug and one by batch. byBatch decides which one opens, and leaving
    // either one runs PickDrug.
    IEdtYPMC = buildDrugPick("IEdtYPMC", QStringLiteral("VW_YF_YPSRTS"),
                             {{QStringLiteral("WBSM00"), u("五笔"), 60, true},
                              {QStringLiteral("YKKC00"), u("库存"), 70, true},
                              {QStringLiteral("SPM000"), u("商品名"), 90, true},
                              {QStringLiteral("YPNM00"), QString(), 0, false},
                              {QStringLiteral("PFJ000"), QString(), 0, false}});
    IEdtYPMC1 = buildDrugPick("IEdtYPMC1", QStringLiteral("VW_YF_YPPCKCTS"),
                              {{QStringLiteral("SCPH00"), u("生产批号"), 80, true},
                               {QStringLiteral("SJKCSL"), u("库存"), 70, true},
                               {QStringLiteral("SPM000"), u("商品名"), 90, true},
                               {QStringLiteral("YPNM00"), QString(), 0, false}});
    for (TInputEditBDE *e : {IEdtYPMC, IEdtYPMC1}) {
        e->QueryOption().RecordNumber = 30;
        connect(e, &TInputEditBDE::exited, this, [this, e] { RunGuarded([&] { PickDrug(e); }); });
    }
    IEdtYPMC->setDispWinWidth(450);
    IEdtYPMC1->setDispWinWidth(500);
    buildUnitCombo();

    layOutForm(tools, heading, header)->addWidget(LabelFooter);

    // Each command is connected through the guard with the right kYPCKRight. Exit below is
    // connected directly.
    ConnectGuardedCommands(this, kYPCKRight,
                           {{TBtnAdd, &TfrmYF_YPCK::TBtnAddClick},
                            {TBtnDelete, &TfrmYF_YPCK::TBtnDeleteClick},
                            {TBtnEdit, &TfrmYF_YPCK::TBtnEditClick}});
    ConnectGuarded(this, TBtnSelect, kYPCKRight, [this] { m_agent->ShowColumnChooser(); });
    ConnectGuardedCommands(this, kYPCKRight,
                           {{TBtnPrint, &TfrmYF_YPCK::TBtnPrintClick},
                            {TBtnSave, &TfrmYF_YPCK::TBtnSaveClick},
                            {TBtnCancel, &TfrmYF_YPCK::TBtnCancelClick},
                            {ToolButton1, &TfrmYF_YPCK::QueryClick}});
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(IEdtLYBM, &TInputEditBDE::exited, this, [this] { RunGuarded([&] { PharmacyChosen(); }); });
    // The event filter catches Enter in the number and pharmacy fields.
    UMEdtCKDH->installEventFilter(this);
    IEdtLYBM->installEventFilter(this);
    m_agent->AgentCreate();
}

void TfrmYF_YPCK::FormShow()
{
    TfrmOperateModel::FormShow();
    // The cost and wholesale columns start hidden; the retail columns stay shown.
    for (int c : {int(CkCol::PurchasePrice), int(CkCol::PurchaseAmount), int(CkCol::Margin), int(CkCol::WholesalePrice),
                  int(CkCol::WholesaleAmount), int(CkCol::WholesaleMargin)})
        DBGridEh1->setColumnHidden(c, true);
    // The screen always opens in browse mode.
    SetMode(0);
}

bool TfrmYF_YPCK::FormCloseQuery()
{
    // Browse mode closes without asking. In add or change mode the user must confirm that unsaved
    // lines may be lost.
    if (m_mode == 0)
        return true;
    return AskYesNo(u("还未保存,您真的要退出吗？"), u("询问"));
}

void TfrmYF_YPCK::SetMode(int mode)
{
    m_mode = mode;
    // Browse enables the document commands and a typed number. Add and change enable only save and
    // cancel, lock the number field, and open the pharmacy and the grid for editing.
    const bool browse = mode == 0;
    for (QToolButton *b : {TBtnAdd, TBtnEdit, TBtnSelect, TBtnDelete, TBtnExit, TBtnPrint})
        b->setEnabled(browse);
    TBtnSave->setEnabled(!browse);
    TBtnCancel->setEnabled(!browse);
    UMEdtCKDH->setReadOnly(!browse);
    IEdtLYBM->setEnabled(!browse);
    m_grid->setEditable(!browse);
    if (browse) {
        UMEdtCKDH->setFocus();
        UMEdtCKDH->selectAll();
    }
}

void TfrmYF_YPCK::PharmacyChosen()
{
    const QStringList values = IEdtLYBM->ResultValues;
    // With a pick result, the name (index 0) is shown and the hidden BMBH00 (index 4) is kept,
    // e.g. values {name, code, py, wb, "205"} give m_pharmacy 205. An emptied field resets it to
    // 0, which CheckLines and openDrugPick refuse.
    if (values.size() >= 5) {
        m_pharmacy = values.at(4).toLongLong();
        IEdtLYBM->setText(values.at(0).trimmed());
    } else if (IEdtLYBM->text().trimmed().isEmpty()) {
        m_pharmacy = 0;
    }
    // A typed text that matches no pharmacy leaves the one chosen before.
}

bool TfrmYF_YPCK::byBatch() const
{
    // The system parameter is read on every call. Any value other than Y, or no row at all, means
    // picking by drug.
    const QVariant v = db::selectValue(frmDB()->DBHis(),
                                       QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'YF_SFDLSJGL'"));
    return v.toString().trimmed() == QLatin1String("Y");
}

void TfrmYF_YPCK::emptyLines()
{
    clearLines();
    updateFooter();
}

void TfrmYF_YPCK::reloadLines(const QString &number)
{
    // Lines are always emptied first, so an empty number or a document LoadDocument cannot read
    // leaves the grid empty.
    emptyLines();
    if (number.isEmpty())
        return;
    ReqDocument doc;
    if (!LoadDocument(frmDB()->DBHis(), PharmacyRequisitionKind(), number, &doc))
        return;
    showLines(doc.lines);
    updateFooter();
}

void TfrmYF_YPCK::LoadByNumber()
{
    db::Connection &c = frmDB()->DBHis();
    // The procedure's RESULT replaces the typed number in the field, and only that result is
    // looked up.
    db::StoredProc p(c, QStringLiteral("SF_YK_GETDJH"));
    p.setParam(QStringLiteral("P_LSH"), QStringLiteral("YF_YPCKDH"))
        .setParam(QStringLiteral("P_DJH"), UMEdtCKDH->text().trimmed())
        .execProc();
    const QString number = p.paramText(QStringLiteral("RESULT")).trimmed();
    UMEdtCKDH->setText(number);
    // The header must be open (CKZT00 '0'), of type '01', of the current ward and of the pharmacy
    // in m_pharmacy. An empty result, or no such row, clears the labels and the loaded number and
    // reports that the document does not exist.
    db::Query h(c, QStringLiteral("SELECT h.CKLXBH, h.CKBMBH, d.BMMC00, h.CZY000, y.ZWXM00, b.BMMC00 AS YFMC00 "
                                  "FROM YF_YPCKD0 h LEFT JOIN VW_YF_YPCKFX d ON d.BMBH00 = h.CKBMBH "
                                  "LEFT JOIN BM_YGBM00 y ON y.YGBH00 = h.CZY000 "
                                  "LEFT JOIN BM_BMBM00 b ON b.BMBH00 = h.YFBMBH "
                                  "WHERE h.CKDH00 = :N AND h.CKZT00 = '0' AND h.YFBMBH = :P AND h.CKLXBH = '01' "
                                  "AND h.CKBMBH = :W"));
    h.bind(QStringLiteral("N"), number)
        .bind(QStringLiteral("P"), m_pharmacy)
        .bind(QStringLiteral("W"), CurrentWardNumber())
        .exec();
    if (number.isEmpty() || !h.next()) {
        lblBMMC00->clear();
        lblCZYXM0->clear();
        m_loadedNumber.clear();
        emptyLines();
        ShowInfo(u("该出库单不存在！"));
        return;
    }
    lblBMMC00->setText(h.text(QStringLiteral("BMMC00")).trimmed());
    lblCZYXM0->setText(h.text(QStringLiteral("ZWXM00")).trimmed());
    IEdtLYBM->setText(h.text(QStringLiteral("YFMC00")).trimmed());
    h.finish();
    // m_loadedNumber records which document the lines belong to. Edit, delete, cancel and save all
    // depend on it.
    m_loadedNumber = number;
    reloadLines(number);
    SetMode(0);
}

void TfrmYF_YPCK::QueryClick()
{
    TfrmYF_CKDCX0 dialog(this);
    // After the dialog closes, its current row, if there is one, becomes the document. With no
    // rows nothing changes.
    execDialog(dialog);
    if (dialog.HasCurrentRow())
        TakeQueriedDocument(dialog.CurrentPharmacy(), dialog.CurrentPharmacyName(), dialog.CurrentNumber());
}

void TfrmYF_YPCK::TakeQueriedDocument(qint64 pharmacy, const QString &pharmacyName, const QString &number)
{
    m_pharmacy = pharmacy;
    IEdtLYBM->setText(pharmacyName);
    UMEdtCKDH->setText(number);
    // As an Enter in the number field: in browse mode it loads, in the
    // other modes it only moves on.
    if (m_mode == 0)
        LoadByNumber();
    else
        IEdtLYBM->setFocus();
}

void TfrmYF_YPCK::appendEmptyLine()
{
    appendBlankLine();
    updateFooter();
}

void TfrmYF_YPCK::TBtnAddClick()
{
    // A new document starts from a cleared header and one blank line. Focus goes to the pharmacy
    // so that it is chosen first.
    UMEdtCKDH->clear();
    lblBMMC00->clear();
    lblCZYXM0->clear();
    m_loadedNumber.clear();
    emptyLines();
    SetMode(1);
    appendEmptyLine();
    IEdtLYBM->setFocus();
}

bool TfrmYF_YPCK::loadedDocumentShown()
{
    // True only when a document was loaded and the number field still shows it. If the number was
    // edited since, the lines are emptied and the user is told the document does not exist. So
    // edit and delete never act on a document other than the one shown.
    if (m_loadedNumber.isEmpty())
        return false;
    if (m_loadedNumber != UMEdtCKDH->text().trimmed()) {
        emptyLines();
        ShowInfo(u("该出库单不存在！"));
        return false;
    }
    return true;
}

void TfrmYF_YPCK::TBtnEditClick()
{
    if (!loadedDocumentShown())
        return;
    // Change mode starts in the quantity cell of the current row, or of row 0 when no row is
    // current.
    SetMode(2);
    if (!m_lines.isEmpty())
        focusCell(std::max(0, DBGridEh1->currentSourceRow()), CkCol::Quantity);
}

void TfrmYF_YPCK::TBtnDeleteClick()
{
    if (!loadedDocumentShown())
        return;
    // Delete asks first. WriteResult::NotOpen means the document is no longer open, and it stays
    // shown. A database error is reported and also leaves the screen as it was.
    const DocKind &k = PharmacyRequisitionKind();
    if (!AskYesNo(k.deleteQuestion, k.deleteTitle))
        return;
    try {
        if (DeleteDocument(frmDB()->DBHis(), k, m_loadedNumber, CurrentWardNumber()) == WriteResult::NotOpen) {
            ShowInfo(k.notOpenOnDelete);
            return;
        }
    } catch (const db::DbError &e) {
        ShowErrorDetail(u("错误"), e.text());
        return;
    }
    // The header is cleared only after a successful delete.
    UMEdtCKDH->clear();
    IEdtLYBM->clear();
    lblBMMC00->clear();
    lblCZYXM0->clear();
    m_loadedNumber.clear();
    emptyLines();
}

void TfrmYF_YPCK::TBtnCancelClick()
{
    // An open unit list is closed so that it cannot apply to lines being discarded.
    if (ECMBDW->isVisible())
        ECMBDW->hide();
    // Cancel reads the loaded document's lines again from the database, so all edits are lost.
    // After cancelling a new document m_loadedNumber is empty and the grid stays empty.
    reloadLines(m_loadedNumber);
    SetMode(0);
}

void TfrmYF_YPCK::TBtnPrintClick()
{
    // Printing needs at least one line. The title joins the hospital, the ward and a fixed
    // heading.
    if (m_lines.isEmpty())
        return;
    DBGridEh1->printListing(HospitalName + CurrentWardName + u("药品出库单"));
}

void TfrmYF_YPCK::showLine(int row)
{
    const ReqLine &l = m_lines.at(row);
    // Quantities are counted in hundredths: Millionths of "2.5" is 2500000, and dividing by 10000
    // gives 250. Unreadable texts count as 0.
    const qint64 quantity = Millionths(l.quantity).value_or(0) / 10000;
    const qint64 retail = LineAmountCents(quantity, Millionths(l.retail).value_or(0));
    const qint64 purchase = LineAmountCents(quantity, Millionths(l.purchase).value_or(0));
    const qint64 wholesale = LineAmountCents(quantity, Millionths(l.wholesale).value_or(0));
    // Amounts and margins are shown only for lines with a drug, so a blank line shows just its own
    // texts.
    const bool drug = l.drug > 0;
    m_filling = true;
    const QStringList cells{l.name,
                            l.spec,
                            l.unit,
                            l.quantity,
                            price4(l.purchase),
                            drug ? money2(purchase) : QString(),
                            price4(l.retail),
                            drug ? money2(retail) : QString(),
                            drug ? money2(retail - purchase) : QString(),
                            price4(l.wholesale),
                            drug ? money2(wholesale) : QString(),
                            drug ? money2(retail - wholesale) : QString()};
    for (int c = 0; c < CkCol::Count; ++c)
        m_grid->setText(row, c, cells.at(c));
    m_filling = false;
    updateFooter();
}

void TfrmYF_YPCK::updateFooter()
{
    qint64 retail = 0;
    // The footer total adds up the retail amount of every line, computed the same way as in
    // showLine.
    for (const ReqLine &l : m_lines)
        retail += LineAmountCents(Millionths(l.quantity).value_or(0) / 10000, Millionths(l.retail).value_or(0));
    LabelFooter->setText(u("合计 %1 条  零售金额 %2").arg(m_lines.size()).arg(money2(retail)));
}

void TfrmYF_YPCK::cellChanged(int row, int column)
{
    // Only edits of the quantity column of an existing line are taken. Name and unit are set
    // through the pickers and the unit keys.
    if (row < 0 || row >= m_lines.size() || column != CkCol::Quantity)
        return;
    const QString typed = m_grid->text(row, column).trimmed();
    const int dot = typed.indexOf(QLatin1Char('.'));
    // More than two decimals is refused. "1.234" has its dot at 1 and 5 - 1 - 1 = 3 digits after
    // it, so the message shows and showLine writes back the old quantity. "1.23" is stored as
    // typed.
    if (dot >= 0 && typed.size() - dot - 1 > 2) {
        ShowMsg(u("小数点后只能输入两位小数！"), 3);
        showLine(row); // the line keeps its previous quantity
        return;
    }
    // The typed text is stored as it is; CheckLines checks its range only at save.
    m_lines[row].quantity = typed;
    showLine(row);
}

void TfrmYF_YPCK::openDrugPick(const QString &typed)
{
    // No pick without a pharmacy, because the picker's filter binds YFBMBH to m_pharmacy.
    if (IEdtLYBM->text().trimmed().isEmpty() || m_pharmacy <= 0) {
        ShowError(u("请选择申领药房！"));
        IEdtLYBM->setFocus();
        return;
    }
    if (DBGridEh1->currentSourceRow() < 0)
        return;
    // Chooses the batch picker or the drug picker by the system parameter read in byBatch.
    TInputEditBDE *edit = byBatch() ? IEdtYPMC1 : IEdtYPMC;
    edit->QueryOption().FilterStr = QStringLiteral("YFBMBH = :YFBMBH");
    edit->QueryOption().FilterParams = {{QStringLiteral("YFBMBH"), m_pharmacy}};
    openPick(edit, typed, 3);
}

void TfrmYF_YPCK::PickDrug(TInputEditBDE *edit)
{
    const QStringList values = edit->ResultValues;
    // A negative row from takePick means nothing is taken and the line stays as it was.
    const bool batch = edit == IEdtYPMC1;
    // By batch the line carries the batch's trade name; a batch without one
    // leaves the name empty, which the save then refuses.
    ReqLine picked;
    const int row = takePick(edit, 7, PharmacyRequisitionKind(), batch ? 6 : 0, &picked);
    if (row < 0)
        return;
    // The batch picker adds the batch number from result 4; the drug picker adds the wholesale
    // price from result 8.
    if (batch)
        picked.batch = values.value(4).trimmed();
    else
        picked.wholesale = values.value(8).trimmed();
    // The picked line replaces the row's line as a whole, and focus then moves to the unit cell.
    m_lines[row] = picked;
    showLine(row);
    focusCell(row, CkCol::Unit);
}

void TfrmYF_YPCK::DeleteLine()
{
    const int row = DBGridEh1->currentSourceRow();
    // Lines can be removed only outside browse mode.
    if (m_mode == 0 || row < 0 || row >= m_lines.size())
        return;
    removeLine(row);
    updateFooter();
}

void TfrmYF_YPCK::ShowUnitList() { showUnitChoices(QPoint(3, 2)); }

void TfrmYF_YPCK::ApplyUnitList()
{
    int row = -1;
    const int item = takeUnitChoice(&row);
    if (item < 0)
        return;
    ReqLine &l = m_lines[row];
    DrugUnitData d;
    // If the drug's unit data cannot be read, nothing changes.
    if (!ReadDrugUnits(frmDB()->DBHis(), l.drug, &d))
        return;
    // Item 0 the stock unit, 1 the inpatient unit, 2 the outpatient unit:
    // the positions of the F5 cycle are 1, 0 and 3.
    const CycleUnit unit = CycleUnitAt(d, item == 0 ? 1 : item == 1 ? 0 : 3);
    l.unit = unit.name;
    // Factor and prices are taken from the chosen unit, so the amounts follow the new unit at the
    // same quantity.
    l.factor = MillionthsText(unit.factor);
    l.retail = MillionthsText(unit.retail);
    l.purchase = MillionthsText(unit.purchase);
    showLine(row);
    focusCell(row, CkCol::Quantity);
}

void TfrmYF_YPCK::SwitchUnitF5()
{
    const int row = DBGridEh1->currentSourceRow();
    // F5 does nothing on a line without a drug.
    if (row < 0 || row >= m_lines.size() || m_lines.at(row).drug <= 0)
        return;
    ReqLine &l = m_lines[row];
    DrugUnitData d;
    if (!ReadDrugUnits(frmDB()->DBHis(), l.drug, &d))
        return;
    // NextCycleUnit gives the unit after the current one. When it returns none, the line is left
    // as it was.
    const auto unit = NextCycleUnit(d, l.unit, UnitCyclePosition());
    if (!unit)
        return;
    l.unit = unit->name;
    l.factor = MillionthsText(unit->factor);
    l.retail = MillionthsText(unit->retail);
    l.purchase = MillionthsText(unit->purchase);
    showLine(row);
}

bool TfrmYF_YPCK::CheckLines()
{
    // Checks stop at the first failure: a warning, focus on the cell at fault, and false so that
    // the save is abandoned.
    if (IEdtLYBM->text().trimmed().isEmpty() || m_pharmacy <= 0) {
        ShowWarning(u("申请部门不能为空!"));
        IEdtLYBM->setFocus();
        return false;
    }
    db::Connection &c = frmDB()->DBHis();
    for (int row = 0; row < m_lines.size(); ++row) {
        const ReqLine &l = m_lines.at(row);
        if (l.name.trimmed().isEmpty()) {
            ShowWarning(u("药品名称不能为空!"));
            focusCell(row, CkCol::Name);
            return false;
        }
        if (l.quantity.trimmed().isEmpty()) {
            ShowWarning(u("数量不能为空!"));
            focusCell(row, CkCol::Quantity);
            return false;
        }
        const auto quantity = Millionths(l.quantity);
        // The quantity must parse and lie between 0 and kMaxRequisitionQuantity. It is compared in
        // millionths, so the bound is multiplied by 1000000.
        if (!quantity || *quantity < 0 || *quantity > kMaxRequisitionQuantity * 1000000) {
            ShowWarning(u("数量超过有效范围[0..999999999]!"));
            focusCell(row, CkCol::Quantity);
            return false;
        }
        const QVariant stock = db::selectValue(
            c, QStringLiteral("SELECT COALESCE(SJKCSL, 0) FROM YF_YPKCXX WHERE YFBMBH = :P AND YPNM00 = :D"),
            {{QStringLiteral("P"), m_pharmacy}, {QStringLiteral("D"), l.drug}});
        // No stock row gives nullopt rather than 0, and StockSuffices decides that case. The stock
        // and the factor are passed in millionths, the quantity in hundredths.
        const std::optional<qint64> held = stock.isValid() ? std::optional<qint64>(ToMillionths(stock.toDouble()))
                                                           : std::nullopt;
        if (!StockSuffices(held, Millionths(l.factor).value_or(0), *quantity / 10000)) {
            ShowWarning(l.name.trimmed() + u("库存不足无法出库"));
            focusCell(row, CkCol::Quantity);
            return false;
        }
    }
    return true;
}

void TfrmYF_YPCK::TBtnSaveClick()
{
    // An open unit choice is taken and the grid focused before m_lines is read, so the last entry
    // is part of the save.
    takeOpenUnitChoice();
    DBGridEh1->setFocus(); // commits a cell being typed
    // Only a trailing blank line, such as the one Enter adds in add mode, is dropped. A blank line
    // elsewhere fails the name check.
    if (!m_lines.isEmpty() && m_lines.last().name.trimmed().isEmpty())
        removeLine(int(m_lines.size()) - 1);
    if (!CheckLines())
        return;
    db::Connection &c = frmDB()->DBHis();
    const DocKind &k = PharmacyRequisitionKind();
    ReqDocument doc;
    doc.supplier = m_pharmacy;
    doc.ward = CurrentWardNumber();
    doc.lines = m_lines;
    try {
        // In add mode with no lines, nothing is written and the screen returns to browse.
        // Otherwise a new number is taken, the document inserted, and the number shown.
        if (m_mode == 1) {
            if (m_lines.isEmpty()) {
                UMEdtCKDH->clear();
                m_loadedNumber.clear();
                emptyLines();
                SetMode(0);
                return;
            }
            doc.number = NewDocumentNumber(c, k);
            InsertDocument(c, k, doc, CurrentUserNumber());
            UMEdtCKDH->setText(doc.number);
        } else {
            doc.number = m_loadedNumber;
            // In change mode with every line removed, the document is deleted instead of updated.
            if (m_lines.isEmpty()) {
                // Every line removed: the document goes, after the
                // question, in one transaction with its open condition.
                if (!AskYesNo(k.deleteQuestion, k.deleteTitle))
                    return;
                if (DeleteDocument(c, k, doc.number, doc.ward) == WriteResult::NotOpen) {
                    ShowInfo(k.notOpenOnChange);
                    return;
                }
                UMEdtCKDH->clear();
                m_loadedNumber.clear();
                emptyLines();
                SetMode(0);
                return;
            }
            // NotOpen means the document is no longer open. The screen then stays in change mode
            // with its lines.
            if (UpdateDocument(c, k, doc, m_removed, CurrentUserNumber()) == WriteResult::NotOpen) {
                ShowInfo(k.notOpenOnChange);
                return;
            }
        }
    } catch (const db::DbError &e) {
        // A database error leaves the mode and the lines unchanged, so the user can save again or
        // cancel.
        ShowErrorDetail(u("错误"), e.text());
        return;
    }
    ShowInfo(u("保存成功!"));
    m_loadedNumber = doc.number;
    SetMode(0);
    // After a save the document is read back by its number, so the labels and lines come from the
    // database.
    LoadByNumber();
}

bool TfrmYF_YPCK::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = IsEnterKey(event);
    // Enter in the number field is always consumed. In browse mode it loads that number; otherwise
    // it moves to the pharmacy.
    if (watched == UMEdtCKDH && enter) {
        if (m_mode == 0)
            RunGuarded([&] { LoadByNumber(); });
        else
            IEdtLYBM->setFocus();
        return true;
    }
    // Enter in the pharmacy field after a pick moves to the grid. It still returns false, so the
    // edit handles the key itself.
    if (watched == IEdtLYBM && enter && !IEdtLYBM->ResultValues.isEmpty()) {
        DBGridEh1->setFocus();
        return false;
    }
    return TfrmRequisitionLines::eventFilter(watched, event);
}

bool TfrmYF_YPCK::gridKey(QKeyEvent *key)
{
    // Grid keys do nothing in browse mode; a true result means the key was used.
    if (m_mode == 0)
        return false;
    const int row = DBGridEh1->currentSourceRow();
    const int column = currentColumn();
    const bool enter = IsEnterKey(key);
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
        DeleteLine();
        return true;
    }
    if (key->key() == Qt::Key_F5) {
        if (column == CkCol::Quantity)
            focusCell(row, CkCol::Unit); // a typed quantity is posted first
        SwitchUnitF5();
        return true;
    }
    // In the name column, a key that starts a lookup opens the drug picker with that character as
    // its first text.
    if (column == CkCol::Name) {
        if (const std::optional<QChar> typed = LookupStartChar(key)) {
            openDrugPick(QString(*typed).trimmed());
            return true;
        }
    }
    if (column == CkCol::Unit && key->key() == Qt::Key_Space) {
        ShowUnitList();
        return true;
    }
    // Enter moves from name to unit and from unit to quantity. In add mode a callback is passed
    // that appends a blank line and moves to its name; change mode passes none, so no line is
    // added there.
    if (enter && row >= 0) {
        enterMove(row, column, {{CkCol::Name, CkCol::Unit}, {CkCol::Unit, CkCol::Quantity}},
                  m_mode == 1 ? std::function<void()>([this, row] {
                      appendEmptyLine();
                      focusCell(row + 1, CkCol::Name);
                  })
                              : nullptr);
        return true;
    }
    return false;
}

} // namespace ward
