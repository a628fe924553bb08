// The entry screen's line grid: adding and deleting lines, the look-up
// edits placed over the cells, the groups (同组), the fetch quantities and
// the running total.
#include "components/OrderGrids.h"
#include "pharmacy/UnitBQ_LSCFLR.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "database/Query.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>

#include <functional>

namespace ward {

namespace {

// The columns whose cells are filled through a look-up edit.
bool isLookupColumn(int column)
{
    // Six columns are filled only through a look-up edit. cellLocked locks these cells against
    // direct editing, OpenCellEditor opens the matching edit, and walkStops treats them as typed
    // in.
    return column == ScripCol::DrugName || column == ScripCol::Frequency || column == ScripCol::Usage
           || column == ScripCol::LineUsage || column == ScripCol::UsageAdvice || column == ScripCol::SkinTest;
}

// The cells a grouped line takes from the line above.
const QList<int> kGroupColumns{ScripCol::Frequency, ScripCol::Usage, ScripCol::Period, ScripCol::PeriodUnit,
                               ScripCol::UsageAdvice};

// Dose and quantity: up to 10 digits and 4 decimals; days: 2 digits.
class NumberDelegate : public QStyledItemDelegate {
public:
    // Each editor this delegate creates gets a validator built from the anchored pattern. With the
    // four-decimal pattern, "12.3456" is accepted and "12.34567" is refused. Both parts of the
    // pattern are optional, so an empty cell also matches.
    NumberDelegate(QObject *parent, const QString &pattern) : QStyledItemDelegate(parent), m_pattern(pattern) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        // The validator is parented to the editor, so it is deleted together with it.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(m_pattern), e));
        return e;
    }

private:
    QString m_pattern;
};

} // namespace

// The look-up edits are children of the grid's viewport. visualRect gives cell rectangles in
// viewport coordinates, so OpenCellEditor can place an edit straight over the current cell. The
// dataChanged connection at the end runs only after the model's callbacks are set.
void TfrmBQ_LSCFLR::buildLookups()
{
    QWidget *cells = tsGridCFLR->viewport();
    // The order of these columns fixes the indexes PickDrug reads from ResultValues: 0 is the
    // name, 4 the insurance class name, 5 the self-pay text, and 10 YPNM00, which keys the
    // follow-up query.
    IEditYPMC = CreateLookupEdit(cells, "IEditYPMC", QStringLiteral("VW_BQ_FBFDYP"),
                                 {{QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 150, true},
                                  {QStringLiteral("YPGG00"), QStringLiteral("药品规格"), 90, true},
                                  {QStringLiteral("SJKCXX"), QStringLiteral("库存数量"), 70, true},
                                  {QStringLiteral("LSJXX0"), QStringLiteral("零售价"), 70, true},
                                  {QStringLiteral("YBLBMC"), QStringLiteral("医保类别名称"), 70, true},
                                  {QStringLiteral("ZFBL00"), QStringLiteral("自付"), 40, true},
                                  {QStringLiteral("YDYPMC"), QStringLiteral("商品名"), 100, true},
                                  {QStringLiteral("YPBM00"), QStringLiteral("药品编码"), 0, false},
                                  {QStringLiteral("PYSM00"), QString(), 0, false},
                                  {QStringLiteral("WBSM00"), QString(), 0, false},
                                  {QStringLiteral("YPNM00"), QString(), 0, false}},
                                 QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("YPBM00"));
    IEditYPMC->QueryOption().ColorFieldName = QStringLiteral("COLOUR");
    // PickFrequency reads these columns by position: 0 is the shown name, 2 goes to PCID00, 3 to
    // ZQCS00, and 4 and 5 are joined into the period-unit cell.
    IEditPCMC = CreateLookupEdit(cells, "IEditPCMC", QStringLiteral("VW_BM_PC0000"),
                                 {{QStringLiteral("PCMC00"), QStringLiteral("频次名称"), 60, true},
                                  {QStringLiteral("SM0000"), QStringLiteral("说明"), 120, true},
                                  {QStringLiteral("PCID00"), QString(), 0, false},
                                  {QStringLiteral("ZQCS00"), QString(), 0, false},
                                  {QStringLiteral("ZQCD00"), QString(), 0, false},
                                  {QStringLiteral("ZQDW00"), QString(), 0, false}},
                                 QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("PCMC00"));
    // Both usage edits read the same table with the same columns. PickUsage and PickLineUsage each
    // take only value 0.
    auto usage = [cells](const char *name) {
        return CreateLookupEdit(cells, name, QStringLiteral("BM_YPYF00"),
                                {{QStringLiteral("YPYFMC"), QStringLiteral("用法"), 100, true},
                                 {QStringLiteral("YFID00"), QString(), 0, false},
                                 {QStringLiteral("YXTZBZ"), QString(), 0, false}},
                                QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("YFID00"));
    };
    IEditYFMC = usage("IEditYFMC");
    // The filter on YPYFBZ is the only difference between the two usage edits: 1 feeds the Usage
    // column and 3 the LineUsage column.
    IEditYFMC->QueryOption().FilterStr = QStringLiteral("YPYFBZ = 1");
    IEditXMYF = usage("IEditXMYF");
    IEditXMYF->QueryOption().FilterStr = QStringLiteral("YPYFBZ = 3");
    IEditYFZF = CreateLookupEdit(cells, "IEditYFZF", QStringLiteral("BM_YPYFSM"),
                                 {{QStringLiteral("YFSMMC"), QStringLiteral("用法说明"), 120, true}},
                                 QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("YFSMID"));
    // PickSkinTest takes value 0 for the cell and value 2 (PSID00) for the line's PSLBID.
    IEditPS = CreateLookupEdit(cells, "IEditPS", QStringLiteral("BM_PS0000"),
                               {{QStringLiteral("PSMC00"), QStringLiteral("皮试名称"), 100, true},
                                {QStringLiteral("PSDM00"), QStringLiteral("皮试医学代码"), 80, true},
                                {QStringLiteral("PSID00"), QString(), 0, false}},
                               QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("PSDM00"));
    // Each look-up edit is paired with the handler that takes its choice, so one loop can wire all
    // six.
    const std::pair<TInputEditBDE *, void (TfrmBQ_LSCFLR::*)()> picks[] = {
        {IEditYPMC, &TfrmBQ_LSCFLR::PickDrug},      {IEditPCMC, &TfrmBQ_LSCFLR::PickFrequency},
        {IEditYFMC, &TfrmBQ_LSCFLR::PickUsage},     {IEditXMYF, &TfrmBQ_LSCFLR::PickLineUsage},
        {IEditYFZF, &TfrmBQ_LSCFLR::PickAdvice},    {IEditPS, &TfrmBQ_LSCFLR::PickSkinTest}};
    for (const auto &[edit, handler] : picks) {
        // The edits stay hidden until OpenCellEditor shows one over a cell.
        edit->hide();
        // The handler is copied with an init-capture because picks is a local array: the lambda
        // outlives it and must not refer to its elements.
        connect(edit, &TInputEditBDE::exited, this, [this, h = handler] { RunGuarded([&] { (this->*h)(); }); });
        // Enter takes the choice as leaving does: back to the grid, whose
        // current cell the pick then sets.
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
            // Enter from an edit that is already hidden is ignored, so it cannot set the flag
            // below.
            if (!edit->isVisible())
                return;
            // The edit leaves its Enter to its parents: the grid must not
            // walk on with it as well.
            m_lookupEnter = true;
            // The flag is cleared on the next turn of the event loop. This happens even when the
            // Enter never reaches gridKey, so a later Enter on the grid is not swallowed.
            QTimer::singleShot(0, this, [this] { m_lookupEnter = false; });
            tsGridCFLR->setFocus(Qt::OtherFocusReason);
        });
    }
    // The change screen keeps two decimals, as the stored quantities have.
    const QString decimal = isChange() ? QStringLiteral("^\\d{0,10}(\\.\\d{0,2})?$")
                                       : QStringLiteral("^\\d{0,10}(\\.\\d{0,4})?$");
    // Dose and quantity share the decimal pattern chosen above. The change screen allows two
    // decimals, the entry screen four.
    tsGridCFLR->setItemDelegateForColumn(ScripCol::Dose, new NumberDelegate(tsGridCFLR, decimal));
    tsGridCFLR->setItemDelegateForColumn(ScripCol::Quantity, new NumberDelegate(tsGridCFLR, decimal));
    // Days take 0 to 2 digits, so at most 99.
    tsGridCFLR->setItemDelegateForColumn(ScripCol::Period, new NumberDelegate(tsGridCFLR, QStringLiteral("^\\d{0,2}$")));
    // The grid's events now pass through this form's eventFilter before the grid handles them.
    tsGridCFLR->installEventFilter(this);
    SetupPrescriptionEntryGrid(*tsGridCFLR);
    TOrderGridModel *m = Lines();
    // The lock callback is asked per cell. Look-up columns, the first line's group box and a
    // grouped line's days are refused direct edits.
    m->setCellLock([this](int row, int column) { return cellLocked(row, column); });
    // The colour depends on the cell, the herbal mode, the line's group box and its skin-test
    // flag. records().value returns a default record for a row with none yet, so a row with no
    // matching record still gets a colour.
    m->setCellBackground([this](int row, int column) {
        const bool grouped = Lines()->isChecked(row, ScripCol::SameGroup);
        return PrescriptionCellColour(
            PrescriptionCellLook(row, column, isHerbal(), grouped, records().value(row).UserText1));
    });
    // The unit drop-down offers the unit names PickDrug stored for the line. An out-of-range row
    // gets an empty list.
    m->setPickListProvider(ScripCol::QuantityUnit, [this](int row) {
        QStringList names;
        if (row >= 0 && row < records().size())
            for (const t_CFDWXX &u : records().at(row).Units)
                names << u.Name;
        return names;
    });
    connect(m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // Every write this file makes to the model sets m_filling around it. Those writes
        // therefore never re-enter cellChanged: RecomputeQuantity setting a quantity does not
        // trigger another recompute or total.
        if (m_filling)
            return;
        // A change can span a block of cells, so cellChanged runs once for each cell in the range.
        for (int r = from.row(); r <= to.row(); ++r)
            for (int c = from.column(); c <= to.column(); ++c)
                RunGuarded([&] { cellChanged(r, c); });
    });
}

TOrderGridModel *TfrmBQ_LSCFLR::Lines() const { return orderGridModel(*tsGridCFLR); }

int TfrmBQ_LSCFLR::LineCount() const
{
    const TOrderGridModel *m = Lines();
    // Without a model (before the grid is set up) the count is 0, so every row check in this file
    // fails early.
    return m ? m->rowCount() : 0;
}

bool TfrmBQ_LSCFLR::cellLocked(int row, int column) const
{
    if (isLookupColumn(column))
        return true; // typed through the column's look-up edit
    const TOrderGridModel *m = Lines();
    // The first line has no line above to group with, and herbal prescriptions do not group, so
    // the box is locked in both cases.
    if (column == ScripCol::SameGroup)
        return row == 0 || isHerbal();
    // A grouped line's days are copied down from its group (spreadDown, takeGroupFromAbove), so
    // they cannot be typed there.
    const bool grouped = !isHerbal() && m->isChecked(row, ScripCol::SameGroup);
    return grouped && column == ScripCol::Period;
}

void TfrmBQ_LSCFLR::discardLines()
{
    // Look-up edits are closed first: m_editRow would otherwise point at a row that is about to
    // go.
    closeCellEditor(nullptr);
    m_filling = true;
    Lines()->clearRows();
    m_filling = false;
    // The records are cleared after the rows, so there is again one record per grid row. The total
    // then drops to zero.
    records().clear();
    syncLineCount();
    RecomputeTotal();
}

void TfrmBQ_LSCFLR::focusCell(int row, int column)
{
    if (row < 0 || row >= LineCount())
        return;
    tsGridCFLR->setFocus();
    // Rows here are counted in the model's order, while currentIndex works in the view's model, so
    // the row is mapped through viewRowOfSource.
    tsGridCFLR->setCurrentIndex(tsGridCFLR->model()->index(tsGridCFLR->viewRowOfSource(row), column));
}

void TfrmBQ_LSCFLR::setLineColour(int row, const QString &selfPay)
{
    // Only a self-pay text of exactly "100%" (spaces trimmed) gives a black line. Any other text,
    // including an empty one, makes it red.
    Lines()->setRowColor(row, selfPay.trimmed() == QLatin1String("100%") ? QColor(Qt::black) : QColor(Qt::red));
}

void TfrmBQ_LSCFLR::AddPrescriptionLine()
{
    const int n = LineCount();
    // The entry screen needs a patient loaded first; the change screen's patient comes with the
    // stored prescription.
    if (EditXM->text().trimmed().isEmpty() && !isChange())
        return;
    if (m_narcotic && n >= 1)
        return; // a narcotic prescription holds one line
    if (n > 0 && Lines()->text(n - 1, ScripCol::DrugName).trimmed().isEmpty())
        return;
    QStringList cells;
    for (int c = 0; c < ScripCol::Count; ++c)
        cells << QString();
    // A new line starts with its group box set to "N" and every other cell empty. A record is
    // appended after it, keeping one record per row.
    cells[ScripCol::SameGroup] = QStringLiteral("N");
    m_filling = true;
    Lines()->appendRow(cells);
    m_filling = false;
    records().append(t_CFXXRecord());
    syncLineCount();
    // The first line and herbal lines start at the drug. Other lines start at the group box, so
    // grouping is settled before the drug is chosen.
    focusCell(n, isHerbal() || n == 0 ? ScripCol::DrugName : ScripCol::SameGroup);
}

void TfrmBQ_LSCFLR::DeletePrescriptionLine()
{
    const int n = LineCount();
    if (n == 0)
        return;
    // With no current row this falls back to 0, which is then refused: the first line is never
    // deleted, so a prescription keeps it once added.
    const int row = std::max(0, tsGridCFLR->currentSourceRow());
    if (row == 0) {
        ShowWarning(QStringLiteral("处方第一条药品不能删除"));
        return;
    }
    if (!AskYesNo(QStringLiteral("是否删除该条药品"), isChange() ? QStringLiteral("零散处方修改") : QStringLiteral("零散处方录入")))
        return;
    closeCellEditor(nullptr);
    m_filling = true;
    Lines()->removeRows(row, 1);
    m_filling = false;
    // The record is taken at the same index as the grid row, keeping both in step. The change
    // screen's LineRemoved gets the removed record.
    const t_CFXXRecord removed = records().takeAt(row);
    syncLineCount();
    LineRemoved(removed);
    // The grouped lines now below another line take its group's values.
    if (!isHerbal() && row < LineCount() && Lines()->isChecked(row, ScripCol::SameGroup))
        takeGroupFromAbove(row);
    RecomputeTotal();
}

// ---- Cell look-ups -------------------------------------------------------------------

bool TfrmBQ_LSCFLR::OpenCellEditor(const QString &typed)
{
    const int row = tsGridCFLR->currentSourceRow();
    const int column = tsGridCFLR->currentIndex().column();
    if (row < 0 || !isLookupColumn(column))
        return false;
    // The change screen's prescription has its doctor already.
    if (m_doctorId.isEmpty() && !isChange()) {
        ShowWarning(QStringLiteral("医生姓名不能为空"));
        IEditYS->setFocus();
        return false;
    }
    // A grouped line's frequency, usage and instruction are its group's; a
    // drug without a skin test has none.
    const bool grouped = !isHerbal() && Lines()->isChecked(row, ScripCol::SameGroup);
    // A grouped line's frequency, usage and instruction come from its group, so no look-up opens
    // for them.
    if (grouped && (column == ScripCol::Frequency || column == ScripCol::Usage || column == ScripCol::UsageAdvice))
        return false;
    // Only a drug whose skin-test flag is "Y" gets a skin-test look-up.
    if (column == ScripCol::SkinTest && records().value(row).UserText1 != QLatin1String("Y"))
        return false;
    TInputEditBDE *edit = column == ScripCol::DrugName    ? IEditYPMC
                          : column == ScripCol::Frequency ? IEditPCMC
                          : column == ScripCol::Usage     ? IEditYFMC
                          : column == ScripCol::LineUsage ? IEditXMYF
                          : column == ScripCol::UsageAdvice ? IEditYFZF
                                                            : IEditPS;
    if (edit == IEditYPMC && !isChange())
        SetDrugListSource(); // with the rights of the doctor now chosen
    const QRect cell = tsGridCFLR->visualRect(tsGridCFLR->currentIndex());
    // The edit covers the cell but is never narrower than 120 pixels.
    edit->setGeometry(cell.left(), cell.top(), std::max(cell.width(), 120), cell.height());
    // Old results are cleared, so leaving without a new choice gives the Pick handler an empty
    // list and it changes nothing.
    edit->ResultValues.clear();
    edit->show();
    // The key that opened the edit becomes its starting text, so typing continues in the look-up.
    edit->setText(typed);
    edit->setFocus();
    // The row and column are kept because the grid's current cell may move before the edit's
    // exited signal runs the Pick handler.
    m_editRow = row;
    m_editColumn = column;
    return true;
}

void TfrmBQ_LSCFLR::closeCellEditor(TInputEditBDE *edit)
{
    // A null argument closes all six edits; otherwise only the given one is closed.
    for (TInputEditBDE *e : {IEditYPMC, IEditPCMC, IEditYFMC, IEditXMYF, IEditYFZF, IEditPS}) {
        if (edit && e != edit)
            continue;
        e->clear();
        e->ResultValues.clear();
        e->hide();
    }
}

void TfrmBQ_LSCFLR::PickDrug()
{
    // The results and the row are read before closeCellEditor, which clears ResultValues.
    const QStringList values = IEditYPMC->ResultValues;
    const int row = m_editRow;
    closeCellEditor(IEditYPMC);
    if (values.isEmpty() || row < 0 || row >= LineCount())
        return;
    // The drug is read again from the chosen pharmacy by its YPNM00 (result 10). If that pharmacy
    // has no row for it, the line is left as it was.
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT * FROM VW_BQ_CFYPSC WHERE YPNM00 = :YPNM00 AND YFBMBH = :YFBMBH"));
    q.bind(QStringLiteral("YPNM00"), values.value(10).toLongLong()).bind(QStringLiteral("YFBMBH"), m_pharmacy.toLongLong());
    q.exec();
    if (!q.next())
        return;
    t_CFXXRecord &line = records()[row];
    // A new drug replaces what belongs to the drug; the line's frequency,
    // shown in its cell, stays with the line, and a stored line stays that
    // line.
    const int frequency = line.PCID00;
    const QString timesPerCycle = line.ZQCS00;
    const double stored = line.CFID00;
    // The record is rebuilt from scratch. Only the stored id and the frequency, which still shows
    // in the line's cell, carry over.
    line = t_CFXXRecord();
    line.CFID00 = stored;
    line.PCID00 = frequency;
    line.ZQCS00 = timesPerCycle;
    line.YPNM00 = q.number(QStringLiteral("YPNM00"));
    line.YPMC00 = values.value(0).trimmed();
    line.QZFS00 = q.text(QStringLiteral("QZFS00")).trimmed();
    line.LSDJ00 = q.number(QStringLiteral("LSJ000"));
    line.GJDJ00 = q.number(QStringLiteral("GJJ000"));
    line.K2J000 = q.number(QStringLiteral("K2J000"));
    line.UserText1 = q.text(QStringLiteral("SFPSYY")).trimmed();
    // The units are built from the pharmacy kind. The first choice becomes the shown quantity
    // unit, and its factor becomes ZHL000.
    line.Units = UnitChoices(m_pharmacyKind,
                             {q.text(QStringLiteral("ZYFYDW")).trimmed(), NumberText(q.number(QStringLiteral("Z2J000"))),
                              q.text(QStringLiteral("MZFYDW")).trimmed(), NumberText(q.number(QStringLiteral("M2J000"))),
                              q.text(QStringLiteral("JLDW00")).trimmed()});
    line.ZHL000 = line.Units[0].Factor;
    TOrderGridModel *m = Lines();
    m_filling = true;
    m->setText(row, ScripCol::DrugName, line.YPMC00);
    m->setText(row, ScripCol::Spec, q.text(QStringLiteral("YPGG00")).trimmed());
    // The dose cell starts from the drug's Z2J000 value and can then be changed.
    m->setText(row, ScripCol::Dose, NumberText(q.number(QStringLiteral("Z2J000"))));
    m->setText(row, ScripCol::DoseUnit, q.text(QStringLiteral("JLDW00")).trimmed());
    m->setText(row, ScripCol::QuantityUnit, line.Units[0].Name);
    m->setText(row, ScripCol::InsuranceClass, values.value(4).trimmed());
    m->setText(row, ScripCol::SelfPay, values.value(5).trimmed());
    // A new drug clears any skin test chosen for the previous one.
    m->setText(row, ScripCol::SkinTest, QString());
    m_filling = false;
    setLineColour(row, values.value(5));
    // A grouped line keeps its group's frequency.
    if (!isHerbal() && row > 0 && m->isChecked(row, ScripCol::SameGroup)) {
        line.PCID00 = records().at(row - 1).PCID00;
        line.ZQCS00 = records().at(row - 1).ZQCS00;
    }
    // The quantity is recomputed from the new dose and unit, then the total from all lines.
    RecomputeQuantity(row);
    RecomputeTotal();
    focusCell(row, ScripCol::DrugName);
}

void TfrmBQ_LSCFLR::PickFrequency()
{
    const QStringList v = IEditPCMC->ResultValues;
    const int row = m_editRow;
    closeCellEditor(IEditPCMC);
    // A herbal line's quantity uses the herbal count rather than a frequency, so a frequency pick
    // is ignored there.
    if (v.isEmpty() || row < 0 || row >= LineCount() || isHerbal())
        return;
    t_CFXXRecord &line = records()[row];
    line.PCID00 = v.value(2).toInt();
    line.ZQCS00 = v.value(3).trimmed();
    m_filling = true;
    Lines()->setText(row, ScripCol::Frequency, v.value(0).trimmed());
    Lines()->setText(row, ScripCol::PeriodUnit, v.value(4).trimmed() + v.value(5).trimmed());
    m_filling = false;
    RecomputeQuantity(row);
    // The new frequency goes to the grouped lines below, and their quantities are recomputed
    // before the total.
    spreadDown(row, {ScripCol::Frequency, ScripCol::PeriodUnit});
    RecomputeTotal();
    focusCell(row, ScripCol::Frequency + 1);
}

void TfrmBQ_LSCFLR::PickUsage()
{
    const QStringList v = IEditYFMC->ResultValues;
    const int row = m_editRow;
    closeCellEditor(IEditYFMC);
    if (v.isEmpty() || row < 0 || row >= LineCount())
        return;
    m_filling = true;
    Lines()->setText(row, ScripCol::Usage, v.value(0).trimmed());
    m_filling = false;
    spreadDown(row, {ScripCol::Usage});
    // When the line-usage column is hidden, focus moves to the days instead.
    focusCell(row, tsGridCFLR->isColumnHidden(ScripCol::LineUsage) ? ScripCol::Period : ScripCol::LineUsage);
}

void TfrmBQ_LSCFLR::PickLineUsage()
{
    const QStringList v = IEditXMYF->ResultValues;
    const int row = m_editRow;
    closeCellEditor(IEditXMYF);
    if (v.isEmpty() || row < 0 || row >= LineCount())
        return;
    m_filling = true;
    Lines()->setText(row, ScripCol::LineUsage, v.value(0).trimmed());
    m_filling = false;
    focusCell(row, ScripCol::LineUsage + 1);
}

void TfrmBQ_LSCFLR::PickAdvice()
{
    const QStringList v = IEditYFZF->ResultValues;
    const int row = m_editRow;
    closeCellEditor(IEditYFZF);
    if (v.isEmpty() || row < 0 || row >= LineCount())
        return;
    m_filling = true;
    Lines()->setText(row, ScripCol::UsageAdvice, v.value(0).trimmed());
    m_filling = false;
    spreadDown(row, {ScripCol::UsageAdvice});
    focusCell(row, ScripCol::UsageAdvice + 1);
}

void TfrmBQ_LSCFLR::PickSkinTest()
{
    const QStringList v = IEditPS->ResultValues;
    const int row = m_editRow;
    closeCellEditor(IEditPS);
    if (v.isEmpty() || row < 0 || row >= LineCount())
        return;
    // The skin test's id (result 2) is kept in the record; the cell shows only its name.
    records()[row].PSLBID = v.value(2).trimmed();
    m_filling = true;
    Lines()->setText(row, ScripCol::SkinTest, v.value(0).trimmed());
    m_filling = false;
    // The entry screen stays on the skin-test cell; the change screen moves to the next one.
    focusCell(row, isChange() ? ScripCol::SkinTest + 1 : ScripCol::SkinTest);
}

// ---- Groups, quantities, total -------------------------------------------------------

void TfrmBQ_LSCFLR::spreadDown(int row, const QList<int> &columns)
{
    TOrderGridModel *m = Lines();
    // The copy runs down while lines are grouped and stops at the first ungrouped one. With rows 1
    // and 2 grouped, 3 not and 4 grouped, a change on row 0 reaches only rows 1 and 2. Each row
    // copies from the row above, so values pass down the chain.
    for (int r = row + 1; r < LineCount() && m->isChecked(r, ScripCol::SameGroup); ++r) {
        m_filling = true;
        for (int c : columns)
            m->setText(r, c, m->text(r - 1, c));
        m_filling = false;
        // The records' frequency is copied only when the frequency cell is among the columns
        // spread.
        if (columns.contains(ScripCol::Frequency)) {
            records()[r].PCID00 = records().at(r - 1).PCID00;
            records()[r].ZQCS00 = records().at(r - 1).ZQCS00;
        }
        // Every line reached gets its quantity recomputed, whichever columns were copied.
        RecomputeQuantity(r);
    }
}

void TfrmBQ_LSCFLR::takeGroupFromAbove(int row)
{
    TOrderGridModel *m = Lines();
    // This starts at the given row, which takes all group columns from the line above. The grouped
    // lines below follow in turn. Row 0 is never changed.
    for (int r = row; r > 0 && r < LineCount() && m->isChecked(r, ScripCol::SameGroup); ++r) {
        m_filling = true;
        for (int c : kGroupColumns)
            m->setText(r, c, m->text(r - 1, c));
        m_filling = false;
        records()[r].PCID00 = records().at(r - 1).PCID00;
        records()[r].ZQCS00 = records().at(r - 1).ZQCS00;
        RecomputeQuantity(r);
    }
}

void TfrmBQ_LSCFLR::cellChanged(int row, int column)
{
    if (row < 0 || row >= LineCount() || row >= records().size())
        return;
    TOrderGridModel *m = Lines();
    switch (column) {
    case ScripCol::SameGroup:
        // A checked box pulls the group's values into the line. On the change screen, unchecking
        // it recomputes the quantities of the grouped lines directly below.
        if (!isHerbal() && m->isChecked(row, ScripCol::SameGroup)) {
            takeGroupFromAbove(row);
        } else if (isChange()) {
            for (int r = row + 1; r < LineCount() && m->isChecked(r, ScripCol::SameGroup); ++r)
                RecomputeQuantity(r);
        }
        break;
    case ScripCol::Dose:
        RecomputeQuantity(row);
        break;
    case ScripCol::Period:
        RecomputeQuantity(row);
        // New days recompute this line and pass on to its grouped lines.
        spreadDown(row, {ScripCol::Period});
        break;
    case ScripCol::QuantityUnit: {
        t_CFXXRecord &line = records()[row];
        const QString unit = m->text(row, ScripCol::QuantityUnit);
        // The chosen unit name is looked up among the first three choices. A match on the third
        // sets the factor to "1", the others to their own factor, and no match leaves ZHL000
        // unchanged.
        for (int i = 0; i < 3; ++i) {
            if (line.Units[size_t(i)].Name == unit) {
                line.ZHL000 = i == 2 ? QStringLiteral("1") : line.Units[size_t(i)].Factor;
                break;
            }
        }
        RecomputeQuantity(row);
        break;
    }
    // A quantity typed by hand changes only the total.
    case ScripCol::Quantity:
        break;
    default:
        // Other columns affect neither quantity nor price, so the total is not recomputed.
        return;
    }
    RecomputeTotal();
}

void TfrmBQ_LSCFLR::RecomputeQuantity(int row)
{
    if (row < 0 || row >= LineCount() || row >= records().size())
        return;
    const t_CFXXRecord &line = records().at(row);
    // A line without a drug keeps its quantity cell untouched.
    if (line.YPNM00 == 0)
        return;
    TOrderGridModel *m = Lines();
    const bool herbal = isHerbal();
    // Herbal lines take their times from the herbal count and count as one day. Other lines use
    // the record's ZQCS00 and the days cell. The rounding mode and unit factor go to
    // CalcDrugFetchQuantity with them.
    const QString times = herbal ? QString::number(SEditZYTS->value()) : line.ZQCS00;
    const QString days = herbal ? QStringLiteral("1") : m->text(row, ScripCol::Period);
    const QString quantity = CalcDrugFetchQuantity(m->text(row, ScripCol::Dose), times, days, line.QZFS00, line.ZHL000);
    m_filling = true;
    m->setText(row, ScripCol::Quantity, quantity);
    m_filling = false;
}

void TfrmBQ_LSCFLR::RecomputeTotal()
{
    QList<TotalLine> lines;
    const TOrderGridModel *m = Lines();
    // Each line gives its two prices, its unit factor and its shown quantity. The sum is kept in
    // whole cents.
    for (int r = 0; r < LineCount() && r < records().size(); ++r) {
        const t_CFXXRecord &line = records().at(r);
        lines << TotalLine{line.LSDJ00, line.K2J000, line.ZHL000, m->text(r, ScripCol::Quantity)};
    }
    const qint64 cents = PrescriptionTotalCents(lines);
    // The exact total in cents is kept as a property alongside the formatted text, which ends in
    // 元.
    EditCFJE->setProperty("cents", cents);
    EditCFJE->setText(CentsText(cents) + QStringLiteral("元"));
}

// ---- Keys ----------------------------------------------------------------------------

bool TfrmBQ_LSCFLR::walkStops(int row, int column) const
{
    // Hidden columns are never a stop.
    if (tsGridCFLR->isColumnHidden(column))
        return false;
    if (isLookupColumn(column)) {
        // Typed through its look-up, unless the group or the drug fixes it.
        const bool grouped = !isHerbal() && Lines()->isChecked(row, ScripCol::SameGroup);
        if (grouped && (column == ScripCol::Frequency || column == ScripCol::Usage || column == ScripCol::UsageAdvice))
            return false;
        return column != ScripCol::SkinTest || records().value(row).UserText1 == QLatin1String("Y");
    }
    // Other columns stop Enter only when the model's flags make them editable or checkable.
    return Lines()->flags(Lines()->index(row, column)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
}

void TfrmBQ_LSCFLR::WalkOn()
{
    const int row = tsGridCFLR->currentSourceRow();
    if (row < 0 || row >= LineCount())
        return;
    // The cells after the current one on the same line are searched first.
    for (int c = tsGridCFLR->currentIndex().column() + 1; c < ScripCol::Count; ++c) {
        if (walkStops(row, c)) {
            focusCell(row, c);
            return;
        }
    }
    // The end of the line: on to the next one, or a new line after the last.
    if (row + 1 < LineCount()) {
        for (int c = 0; c < ScripCol::Count; ++c) {
            if (walkStops(row + 1, c)) {
                focusCell(row + 1, c);
                return;
            }
        }
    } else if (!isChange()) {
        // Past the last cell of the last line, the entry screen adds a line (AddPrescriptionLine
        // may refuse). The change screen stays where it is.
        AddPrescriptionLine();
    }
}

bool TfrmBQ_LSCFLR::gridKey(QKeyEvent *key)
{
    const int column = tsGridCFLR->currentIndex().column();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter and Tab walk the line as on the order entry line: to the next
    // cell typed into, a new line after the last cell of the last one. Enter
    // in a cell's editor comes here too (the editor leaves it to its
    // parents): moving on takes the value typed there.
    if ((enter || key->key() == Qt::Key_Tab) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // This Enter came from a look-up edit that already handed its choice back to the grid, so
        // it is consumed without walking.
        if (enter && m_lookupEnter) {
            m_lookupEnter = false; // the look-up's own Enter, handed on to the grid
            return true;
        }
        RunGuarded([&] { WalkOn(); });
        return true;
    }
    if (!isLookupColumn(column))
        return false;
    // Backspace and Delete are consumed in look-up columns, so those cells cannot be cleared by
    // key.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    const QString text = key->text();
    // Only a key that LookupStartChar accepts opens the column's look-up, with that character as
    // its text.
    if (const std::optional<QChar> typed = LookupStartChar(key)) {
        RunGuarded([&] { OpenCellEditor(QString(*typed)); });
        return true;
    }
    // Other characters are not the cell's to take.
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace ward
