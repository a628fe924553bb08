/*
 * Edits one saved drug order on the ward order screen. It builds a row of header fields that it
 * inserts at the top of the screen's edit panel, plus three look-ups that float over cells of the
 * screen's edit grid. LoadDrugOrderForEdit fills the header fields, EditDrugOrder and the grid
 * rows from the database, and cellChanged, kindChosen and the look-up handlers keep EditDrugOrder
 * and the grid in step while the nurse types. ValidateDrugOrderEdit is meant to come before
 * SaveDrugOrderEdit, which writes whatever SaveValues gathers. Every change the code makes to the
 * grid or the fields by itself is wrapped in m_filling, so the change handlers ignore it and
 * nothing re-enters.
 */
#include "orders/OrderDrugEdit.h"

#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/EditWidths.h"
#include "components/OrderGrids.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TQueryOption.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "orders/OrderEditRules.h"
#include "orders/OrderEntryRules.h"
#include "orders/OrderLookups.h"
#include "orders/OrderPendingOrders.h"
#include "orders/UnitBQ_YZLL.h"
#include "orders/UnitBQ_YZLLShared.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ward {

namespace {

using platform::u;

// The text of a decimal cell as the edit grid keeps it: digits and one
// point, at most 10 digits before the point and 4 after it.
QString decimalCellText(const QString &typed)
{
    // Digits are split at the first point and any later point or other character is dropped; for
    // example "12a.3.456789" keeps "12" and "3456789" and returns "12.3456", and a lone "." stays
    // ".".
    QString whole, fraction;
    bool point = false;
    for (const QChar c : typed) {
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (c.isDigit())
            (point ? fraction : whole) += c;
    }
    // The whole part is cut to its first 10 digits and the fraction to its first 4, so extra
    // digits are dropped rather than rounded.
    whole = whole.left(10);
    return point ? whole + QLatin1Char('.') + fraction.left(4) : whole;
}

// The drug cell reads "name[spec]", or just the name when the spec is blank; the spec is tested
// trimmed but shown as stored.
QString drugCellText(const QString &name, const QString &spec)
{
    return spec.trimmed().isEmpty() ? name : name + QLatin1Char('[') + spec + QLatin1Char(']');
}

// A zero or negative amount shows as an empty cell rather than "0".
QString numberOrEmpty(double v) { return v > 0 ? ShortNumberText(v) : QString(); }

} // namespace

// The screen owns this object as its QObject parent, and build() runs at once, so every widget
// pointer is set before any other method is called.
TOrderDrugEdit::TOrderDrugEdit(TfrmBQ_YZLL &screen) : QObject(&screen), m_screen(screen)
{
    setObjectName(QStringLiteral("OrderDrugEdit"));
    build();
}

// The model is fetched from the grid on each call rather than kept, because SetupDrugOrderEditGrid
// runs again on every load.
TOrderGridModel *TOrderDrugEdit::model() const { return orderGridModel(*m_screen.tsGridYZXG); }

// Creates the header panel and the grid look-ups, wires their signals, and installs this object as
// the event filter that handles keyboard navigation.
void TOrderDrugEdit::build()
{
    PanelYPXG = new QWidget(m_screen.PanelYPYZXG);
    PanelYPXG->setObjectName(QStringLiteral("PanelYPXG"));
    auto label = [this](const QString &text, const char *name) {
        auto *l = new QLabel(text, PanelYPXG);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // Each field is parented to the header panel, so it is laid out by the grid layout below and
    // freed along with the panel.
    auto edit = [this](const char *name, bool readOnly = false) {
        auto *e = new QLineEdit(PanelYPXG);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        return e;
    };
    IEditYSXG = MakeDoctorLookup(PanelYPXG, "IEditYSXG");
    MaskEditYZXG = edit("MaskEditYZXG");
    // The mask gives a date and time with the digits in the order the mask shows; FitEditToMask
    // sizes the field to that mask.
    MaskEditYZXG->setInputMask(QStringLiteral("0000.00.00 00:00"));
    FitEditToMask(MaskEditYZXG);
    CmbBoxZDYPYZXG = new QComboBox(PanelYPXG);
    CmbBoxZDYPYZXG->setObjectName(QStringLiteral("CmbBoxZDYPYZXG"));
    CmbBoxZDYPYZXG->addItems({u("长期"), u("短期")});
    EditYZLBXG = edit("EditYZLBXG", true);
    IEditPCXG = MakeFrequencyLookup(PanelYPXG, "IEditPCXG");
    LabelZQDWXG = label(QString(), "LabelZQDWXG");
    // The usage look-up starts with the YPYFBZ = '1' filter; LoadDrugOrderForEdit switches it to
    // '2' for herbal orders.
    IEditYFXG = MakeUsageLookup(PanelYPXG, "IEditYFXG", QStringLiteral("YPYFBZ = '1'"));
    EditYFZFXG = edit("EditYFZFXG");
    UMEditTSXG = edit("UMEditTSXG");
    // The validators cap days at 4 digits, doses at 6 and decoctions at 3, and they accept only
    // digits, so toInt in SaveValues sees a whole number or an empty string.
    UMEditTSXG->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), UMEditTSXG));
    SEditZYTSZXG = edit("SEditZYTSZXG");
    SEditZYTSZXG->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), SEditZYTSZXG));
    SEditJYCSZXG = edit("SEditJYCSZXG");
    SEditJYCSZXG->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), SEditJYCSZXG));
    IEditBZXG = MakeNarcoticDiseaseLookup(PanelYPXG, "IEditBZXG");
    IEditYFZFXG1 = MakeInstructionLookup(PanelYPXG, "IEditYFZFXG1");
    // The instruction look-up starts hidden and is shown only in place of EditYFZFXG when Space is
    // pressed there.
    IEditYFZFXG1->hide();
    LabelPCXG = label(u("频次"), "LabelPCXG");
    LabelYFXG = label(u("用法"), "LabelYFXG");
    LabelTSXG = label(u("持续"), "LabelTSXG");
    LabelZYTSXG = label(u("贴数"), "LabelZYTSXG");
    LabelJYCSXG = label(u("代煎"), "LabelJYCSXG");
    LabelBZXG = label(u("病症"), "LabelBZXG");

    auto *grid = new QGridLayout(PanelYPXG);
    grid->setContentsMargins(0, 0, 0, 0);
    int col = 0;
    // Each call puts a caption above its field in the next column; a unit, when given, takes one
    // more column on the field's row, so the frequency unit label sits beside the frequency field.
    auto put = [&](QWidget *caption, QWidget *field, QWidget *unit = nullptr) {
        grid->addWidget(caption, 0, col);
        grid->addWidget(field, 1, col++);
        if (unit)
            grid->addWidget(unit, 1, col++);
    };
    put(label(u("医师"), "LabelYSXG"), IEditYSXG);
    put(label(u("时间"), "LabelSJXG"), MaskEditYZXG);
    put(label(u("长/短"), "LabelZDXG"), CmbBoxZDYPYZXG);
    put(label(u("类别"), "LabelLBXG"), EditYZLBXG);
    put(LabelPCXG, IEditPCXG, LabelZQDWXG);
    put(LabelYFXG, IEditYFXG);
    put(label(u("嘱咐"), "LabelYFZFXG"), EditYFZFXG);
    put(LabelTSXG, UMEditTSXG);
    put(LabelZYTSXG, SEditZYTSZXG);
    put(LabelJYCSXG, SEditJYCSZXG);
    put(LabelBZXG, IEditBZXG);
    // The spare column after the last field takes all extra width, which keeps the fields packed
    // to the left.
    grid->setColumnStretch(col, 1);
    // The panel's layout is cast to QVBoxLayout without a check, so PanelYPYZXG must already have
    // a vertical box layout; index 0 puts the header above whatever the panel already holds.
    static_cast<QVBoxLayout *>(m_screen.PanelYPYZXG->layout())->insertWidget(0, PanelYPXG);

    QWidget *viewport = m_screen.tsGridYZXG->viewport();
    // These three look-ups are children of the grid viewport, so the cell rectangles from
    // visualRect can be used as their geometry directly.
    IEditYPMCXG = MakeDrugLookup(viewport, "IEditYPMCXG");
    IEditXMYFXG = MakeUsageLookup(viewport, "IEditXMYFXG", QStringLiteral("YPYFBZ = '3'"));
    IEditPSXG = MakeSkinTestLookup(viewport, "IEditPSXG");
    for (TInputEditBDE *l : {IEditYPMCXG, IEditXMYFXG, IEditPSXG}) {
        l->hide();
        l->installEventFilter(this);
    }
    // When a look-up is left, its choice is written back: into the current grid row for the three
    // cell look-ups, into the order's frequency for IEditPCXG, and into the instruction field for
    // IEditYFZFXG1.
    connect(IEditYPMCXG, &TInputEditBDE::exited, this, [this] { takeLookupDrug(); });
    connect(IEditXMYFXG, &TInputEditBDE::exited, this, [this] { takeLineUsage(); });
    connect(IEditPSXG, &TInputEditBDE::exited, this, [this] { takeSkinTest(); });
    connect(IEditPCXG, &TInputEditBDE::exited, this, [this] { takeFrequency(); });
    connect(IEditYFZFXG1, &TInputEditBDE::exited, this, [this] { TakeChosenEditInstruction(); });
    IEditYFZFXG1->installEventFilter(this);
    // A change of term by the user applies its field rules at once; changes made during a load are
    // ignored here, and LoadDrugOrderForEdit calls ApplyDrugEditTerm itself.
    connect(CmbBoxZDYPYZXG, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            ApplyDrugEditTerm(index);
    });
    // A change of days refills the fetch quantity of every line, since for non-herbal orders the
    // quantity depends on the days.
    connect(UMEditTSXG, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            recomputeAllLines();
    });
    m_screen.tsGridYZXG->installEventFilter(this);
    // The order in this list is the order that Enter, Down and Up follow in eventFilter; the
    // read-only category field is left out so it is never stopped on.
    m_fieldOrder = {IEditYSXG, MaskEditYZXG, CmbBoxZDYPYZXG, IEditPCXG, IEditYFXG, EditYFZFXG,
                    UMEditTSXG, SEditZYTSZXG, SEditJYCSZXG, IEditBZXG};
    for (QWidget *w : std::as_const(m_fieldOrder))
        w->installEventFilter(this);
}

// A teal caption marks a field that must be filled in; black marks one that is optional.
void TOrderDrugEdit::setLabelNeeded(QLabel *label, bool needed)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, needed ? yzll::teal() : QColor(Qt::black));
    label->setPalette(p);
}

// A disabled field gets the palette's Button colour as its background so it looks greyed out. With
// clear set, a look-up loses both its text and its choice and a line edit is emptied; any other
// widget, such as the combo box, keeps its value.
void TOrderDrugEdit::setField(QWidget *w, bool enabled, bool clear)
{
    w->setEnabled(enabled);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, enabled ? QColor(Qt::white) : p.color(QPalette::Button));
    w->setPalette(p);
    if (clear) {
        if (auto *l = qobject_cast<TInputEditBDE *>(w))
            ClearLookup(l);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
    }
}

// The grid model asks this for every cell, so a true result stops typing directly in that cell.
bool TOrderDrugEdit::lockedCell(int row, int column) const
{
    switch (column) {
    case DrugEditCol::Drug:
    case DrugEditCol::LineUsage:
        return true; // typed through their look-ups
    case DrugEditCol::SkinTest:
        return true;
    case DrugEditCol::OtherSpec:
        // The other-spec cell can be edited only on a line whose drug spec flag is "1"; a row with
        // no entry in m_lineSpec gives an empty value, so the cell stays locked.
        return m_lineSpec.value(row) != QLatin1String("1");
    default:
        return false;
    }
}

// The quantity and its unit are shown only for short-term non-herbal orders, the per-line usage
// only for herbal orders, and the skin test only for non-herbal orders.
void TOrderDrugEdit::setGridColumnsShown()
{
    TWardGrid *g = m_screen.tsGridYZXG;
    const bool herbal = IsHerbal();
    g->setColumnHidden(DrugEditCol::Quantity, herbal || !IsShortTerm());
    g->setColumnHidden(DrugEditCol::QuantityUnit, herbal || !IsShortTerm());
    g->setColumnHidden(DrugEditCol::LineUsage, !herbal);
    g->setColumnHidden(DrugEditCol::SkinTest, herbal);
}

// Returns false and changes nothing when the order id has no row in the order view; otherwise it
// rebuilds all edit state for that order and returns true.
bool TOrderDrugEdit::LoadDrugOrderForEdit(const QString &orderId)
{
    db::Connection &c = frmDB()->DBHis();
    const qint64 id = orderId.toLongLong();
    db::Query q(c, QStringLiteral("SELECT * FROM VW_BQ_YPYZXG WHERE YZID00 = :id"));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next())
        return false;
    // m_filling stays set for the whole load, so the text, index and cell changes below reach none
    // of the change handlers.
    m_filling = true;
    SetupDrugOrderEditGrid(*m_screen.tsGridYZXG);
    TOrderGridModel *m = model();
    // The lock and the pick list read m_lineSpec, EditDrugOrder and IsShortTerm when a cell is
    // used, not now, so they follow later edits to the order.
    m->setCellLock([this](int row, int column) { return lockedCell(row, column); });
    m->setPickListProvider(DrugEditCol::HandlingKind, [this](int row) {
        QStringList names;
        // The handling kinds offered for a row depend on the row, the term and the kind on the
        // first line.
        for (const auto &k : EditLineKinds(row, IsShortTerm(), EditDrugOrder.Lines.value(0).YZCLLB))
            names << k.first;
        return names;
    });
    // Any handler left from an earlier load is dropped first, so each change to a cell calls
    // cellChanged only once.
    disconnect(m, &QAbstractItemModel::dataChanged, this, nullptr);
    connect(m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (m_filling)
            return;
        for (int r = from.row(); r <= to.row(); ++r)
            for (int col = from.column(); col <= to.column(); ++col)
                cellChanged(r, col);
    });

    // The order record is reset before it is filled, so nothing from the order edited before
    // carries over, including its lines.
    EditDrugOrder = {};
    t_GroupYPXXRecord &o = EditDrugOrder;
    o.YZID00 = double(q.integer(QStringLiteral("YZID00")));
    o.ZYID00 = double(q.integer(QStringLiteral("ZYID00")));
    o.YEXM00 = q.text(QStringLiteral("YEXM00")).trimmed();
    o.KZYS00 = int(q.integer(QStringLiteral("KZYS00")));
    o.DoctorName = q.text(QStringLiteral("KZYSXM")).trimmed();
    o.PXSJ00 = q.text(QStringLiteral("PXSJ00")).trimmed();
    o.QYRQ00 = q.text(QStringLiteral("QYRQ00")).trimmed();
    o.QYSJ00 = q.text(QStringLiteral("QYSJ00")).trimmed();
    o.ZQS000 = int(q.integer(QStringLiteral("ZQS000")));
    o.ZQDW00 = q.text(QStringLiteral("ZQDW00")).trimmed();
    o.JYCS00 = int(q.integer(QStringLiteral("JYCS00")));
    o.ZQCYTS = int(q.integer(QStringLiteral("ZQCYTS")));
    o.PCID00 = int(q.integer(QStringLiteral("PCID00")));
    o.PCMC00 = q.text(QStringLiteral("PCMC00")).trimmed();
    o.YFID00 = q.text(QStringLiteral("YFID00")).trimmed();
    o.YPYFMC = q.text(QStringLiteral("YPYFMC")).trimmed();
    o.YYZF00 = q.text(QStringLiteral("YYZF00")).trimmed();
    o.BZID00 = int(q.integer(QStringLiteral("BZID00")));
    o.BZMC00 = q.text(QStringLiteral("BZMC00")).trimmed();
    o.BZ0000 = q.text(QStringLiteral("BZ0000"));
    o.CLBZ00 = q.text(QStringLiteral("CLBZ00")).trimmed();
    o.DMBZ00 = q.text(QStringLiteral("DMBZ00")).trimmed();
    o.YPLBBH = q.text(QStringLiteral("YPLBBH")).trimmed();
    // These copies are the working values: ApplyDrugEditTerm rewrites EditTerm, and takeFrequency
    // rewrites the frequency times and unit, while the record keeps what was loaded.
    EditTerm = o.CLBZ00;
    EditNarcoticFlag = o.DMBZ00;
    EditDrugCategory = o.YPLBBH;
    EditFreqTimes = q.text(QStringLiteral("ZQCS00")).trimmed();
    EditFreqUnit = o.ZQDW00;
    EditYZLBXG->setText(q.text(QStringLiteral("LBMC00")).trimmed());
    const QString cycleLength = q.text(QStringLiteral("ZQCD00")).trimmed();

    // Nothing chosen while another order was edited counts for this one.
    for (TInputEditBDE *l : {IEditYSXG, IEditPCXG, IEditYFXG, IEditBZXG, IEditYPMCXG, IEditXMYFXG, IEditPSXG,
                             IEditYFZFXG1})
        ClearLookup(l);
    IEditYFZFXG1->hide();
    EditYFZFXG->show();

    // The herbal check is made after the category and other header fields are stored.
    const bool herbal = IsHerbal();
    setLabelNeeded(LabelZYTSXG, herbal);
    setLabelNeeded(LabelJYCSXG, herbal);
    // Herbal orders need doses and decoctions and have no frequency or days; for other orders
    // doses and decoctions are disabled and shown as "0".
    setField(SEditZYTSZXG, herbal, !herbal);
    setField(SEditJYCSZXG, herbal, !herbal);
    SEditZYTSZXG->setText(herbal ? QString::number(o.ZQCYTS) : QStringLiteral("0"));
    SEditJYCSZXG->setText(herbal ? QString::number(o.JYCS00) : QStringLiteral("0"));
    setField(IEditPCXG, !herbal, herbal);
    IEditYFXG->QueryOption().FilterStr = herbal ? QStringLiteral("YPYFBZ = '2'") : QStringLiteral("YPYFBZ = '1'");
    if (herbal) {
        setLabelNeeded(LabelTSXG, false);
        setLabelNeeded(LabelPCXG, false);
        setLabelNeeded(LabelYFXG, false);
        setField(UMEditTSXG, false, true);
    }
    // Any term other than "0", an empty one included, loads as short-term.
    CmbBoxZDYPYZXG->setCurrentIndex(o.CLBZ00 != QLatin1String("0") ? 1 : 0);
    CmbBoxZDYPYZXG->setEnabled(!herbal);
    // Called directly because the index change above was ignored while loading, and because no
    // signal is sent when the index does not change.
    ApplyDrugEditTerm(CmbBoxZDYPYZXG->currentIndex());

    IEditYSXG->setText(o.DoctorName);
    if (!herbal)
        IEditPCXG->setText(o.PCMC00);
    IEditYFXG->setText(o.YPYFMC);
    EditYFZFXG->setText(o.YYZF00);
    if (!herbal && IsShortTerm())
        UMEditTSXG->setText(QString::number(std::max(1, o.ZQS000)));
    MaskEditYZXG->setText(YmdHmsToMask(o.QYRQ00, o.QYSJ00));
    IEditBZXG->setText(o.BZMC00);
    // A cycle length of 1 shows just the unit; a length of 3 with unit "d" shows "*3d"; no length
    // shows nothing.
    LabelZQDWXG->setText(cycleLength.isEmpty() ? QString()
                         : cycleLength == QLatin1String("1") ? o.ZQDW00
                                                             : QLatin1Char('*') + cycleLength + o.ZQDW00);
    // Any flag that is neither empty nor "0" marks a narcotic order, which makes frequency, usage,
    // days and disease required and opens the disease field.
    const bool narcotic = EditNarcoticFlag != QLatin1String("0") && !EditNarcoticFlag.isEmpty();
    if (narcotic) {
        for (QLabel *l : {LabelPCXG, LabelYFXG, LabelTSXG, LabelBZXG})
            setLabelNeeded(l, true);
        setField(IEditBZXG, true);
    } else {
        setLabelNeeded(LabelBZXG, false);
        setField(IEditBZXG, false, true);
    }

    // The lines.
    m_lineSpec.clear();
    m_lineSkinTest.clear();
    // Lines are read in line-id order, which is the order SaveValues later pairs with the grid
    // rows.
    db::Query lines(c, QStringLiteral("SELECT * FROM VW_BQ_YZMXXG WHERE YZID00 = :id ORDER BY YZMXID"));
    lines.bind(QStringLiteral("id"), id).exec();
    std::vector<TOrderGridModel::Row> rows;
    while (lines.next()) {
        t_YPYZRecord l;
        l.YZMXID = double(lines.integer(QStringLiteral("YZMXID")));
        l.YPNM00 = double(lines.integer(QStringLiteral("YPNM00")));
        l.SFDZGG = lines.text(QStringLiteral("SFDZGG")).trimmed();
        l.YPMC00 = lines.text(QStringLiteral("YPMC00")).trimmed();
        l.YPGG00 = lines.text(QStringLiteral("YPGG00")).trimmed();
        l.PSID00 = lines.text(QStringLiteral("PSID00")).trimmed();
        l.PSMC00 = lines.text(QStringLiteral("PSMC00")).trimmed();
        l.MCSL00 = lines.number(QStringLiteral("MCSL00"));
        l.JLDW00 = lines.text(QStringLiteral("JLDW00")).trimmed();
        l.LYL000 = lines.number(QStringLiteral("LYL000"));
        l.ZYFYDW = lines.text(QStringLiteral("ZYFYDW")).trimmed();
        l.Z2J000 = lines.text(QStringLiteral("Z2J000")).trimmed();
        l.XMYFMC = lines.text(QStringLiteral("XMYFMC")).trimmed();
        l.TQFS00 = lines.text(QStringLiteral("TQFS00")).trimmed();
        l.YZCLLB = lines.text(QStringLiteral("YZCLLB")).trimmed();
        l.BZ0000 = lines.text(QStringLiteral("BZ0000"));
        l.QZFS00 = lines.text(QStringLiteral("QZFS00")).trimmed();
        QStringList cells(DrugEditCol::Count);
        cells[DrugEditCol::Drug] = drugCellText(l.YPMC00, l.YPGG00);
        cells[DrugEditCol::OtherSpec] = l.SFDZGG == QLatin1String("1") ? QStringLiteral("Y") : QStringLiteral("N");
        cells[DrugEditCol::Dose] = numberOrEmpty(l.MCSL00);
        cells[DrugEditCol::DoseUnit] = l.JLDW00;
        cells[DrugEditCol::Quantity] = numberOrEmpty(l.LYL000);
        cells[DrugEditCol::QuantityUnit] = l.ZYFYDW;
        cells[DrugEditCol::LineUsage] = l.XMYFMC;
        cells[DrugEditCol::HandlingKind] = l.YZCLLB;
        cells[DrugEditCol::Remark] = l.BZ0000;
        cells[DrugEditCol::SkinTest] = l.PSMC00;
        rows.push_back({cells, QColor(), 0});
        o.Lines << l;
        m_lineSpec << lines.text(QStringLiteral("DZGG00")).trimmed();
        m_lineSkinTest << lines.text(QStringLiteral("SFPSYY")).trimmed();
    }
    o.LineCount = int(o.Lines.size());
    m->setRows(std::move(rows));
    setGridColumnsShown();
    // The grid gets focus on the first line's drug cell only when the order has lines.
    if (m->rowCount() > 0) {
        m_screen.tsGridYZXG->setCurrentIndex(m_screen.tsGridYZXG->model()->index(0, DrugEditCol::Drug));
        m_screen.tsGridYZXG->setFocus();
    }

    // The ward's default pharmacy of the category offers the drugs.
    EditPharmacy.clear();
    // Only a default pharmacy row for this ward and category counts; when there is none,
    // EditPharmacy stays empty.
    db::Query ph(c, QStringLiteral("SELECT YFBMBH FROM XT_YPFWFX WHERE SLBMBH = :ward AND MRBZ00 = 'Y' AND YPLBBH = :lb"));
    ph.bind(QStringLiteral("ward"), CurrentWardId.trimmed().toLongLong()).bind(QStringLiteral("lb"), EditDrugCategory).exec();
    if (ph.next())
        EditPharmacy = IdText(ph.number(QStringLiteral("YFBMBH")));
    // The drug look-up's source depends on the pharmacy and category found above, so it is set
    // last.
    setDrugLookupSource();
    m_filling = false;
    return true;
}

// Points the drug look-up at the insured or the self-pay drug view and filters it to the pharmacy
// and category of the order being edited.
void TOrderDrugEdit::setDrugLookupSource()
{
    const t_BRXXRecord *p = m_screen.CurrentPatient();
    TQueryOption &o = IEditYPMCXG->QueryOption();
    o.FilterParams.clear();
    const bool insured = IsInsured(p);
    o.TableName = insured ? QStringLiteral("VW_BQ_YBYP00") : QStringLiteral("VW_BQ_FBYP00");
    // Without a default pharmacy for the category no drug is offered.
    QString filter = QStringLiteral("YFBMBH = :YFBMBH AND LBBH00 = :LBBH00");
    o.FilterParams.insert(QStringLiteral("YFBMBH"), EditPharmacy.isEmpty() ? QVariant() : QVariant(EditPharmacy.toLongLong()));
    o.FilterParams.insert(QStringLiteral("LBBH00"), EditDrugCategory);
    if (insured) {
        // For insured patients the patient's two insurance classes are added in front of the
        // pharmacy and category test, so only drugs that match both are offered.
        filter = QStringLiteral("YBZXLB = :YBZXLB AND YBBRLB = :YBBRLB AND ") + filter;
        o.FilterParams.insert(QStringLiteral("YBZXLB"), p->YBZXLB.trimmed());
        o.FilterParams.insert(QStringLiteral("YBBRLB"), p->YBBRLB.trimmed());
    }
    o.FilterStr = filter;
}

// Index 1 is short-term and anything else is long-term; herbal orders keep their fields as
// LoadDrugOrderForEdit set them.
void TOrderDrugEdit::ApplyDrugEditTerm(int index)
{
    if (IsHerbal())
        return;
    // m_filling is saved and set so that writing the days below does not fire the days handler;
    // the caller's value comes back afterwards, so a load stays guarded.
    const bool wasFilling = m_filling;
    m_filling = true;
    if (index == 1) {
        EditTerm = QStringLiteral("1");
        setLabelNeeded(LabelPCXG, false);
        setLabelNeeded(LabelYFXG, false);
        setField(UMEditTSXG, true);
        // Short-term orders start at 1 day and need the days filled in, while frequency and usage
        // become optional.
        UMEditTSXG->setText(QStringLiteral("1"));
        setLabelNeeded(LabelTSXG, true);
    } else {
        EditTerm = QStringLiteral("0");
        setLabelNeeded(LabelPCXG, true);
        setLabelNeeded(LabelYFXG, true);
        // Long-term orders have no days, so the field is cleared and disabled, and frequency and
        // usage become required.
        setField(UMEditTSXG, false, true);
        setLabelNeeded(LabelTSXG, false);
    }
    setGridColumnsShown();
    m_filling = wasFilling;
    // Quantities are refilled only for short-term orders outside a load; a load leaves the loaded
    // quantities in place.
    if (!m_filling && index == 1)
        recomputeAllLines();
}

// Moves the term to the next item and wraps round, so with its two items it toggles; the index
// change then runs ApplyDrugEditTerm. It does nothing while the combo box is disabled, as it is
// for herbal orders.
void TOrderDrugEdit::StepTerm()
{
    if (!CmbBoxZDYPYZXG->isEnabled())
        return;
    CmbBoxZDYPYZXG->setCurrentIndex((CmbBoxZDYPYZXG->currentIndex() + 1) % CmbBoxZDYPYZXG->count());
}

// The row must be a valid line index. Herbal quantities use the number of doses with a fixed day
// count of 1; other orders use the frequency times and the typed days, together with the line's
// rounding mode and default dose.
QString TOrderDrugEdit::fetchQuantity(int row) const
{
    const t_YPYZRecord &l = EditDrugOrder.Lines.at(row);
    const QString dose = model()->text(row, DrugEditCol::Dose);
    if (IsHerbal())
        return CalcDrugFetchQuantity(dose, SEditZYTSZXG->text(), QStringLiteral("1"), l.QZFS00, l.Z2J000);
    return CalcDrugFetchQuantity(dose, EditFreqTimes, UMEditTSXG->text(), l.QZFS00, l.Z2J000);
}

void TOrderDrugEdit::recomputeLine(int row)
{
    TOrderGridModel *m = model();
    // A line with no drug chosen yet, such as one just added, keeps its quantity untouched.
    if (!m || row < 0 || row >= EditDrugOrder.Lines.size() || EditDrugOrder.Lines.at(row).YPNM00 == 0)
        return;
    const bool wasFilling = m_filling;
    // Guarded so the quantity write does not come back into cellChanged.
    m_filling = true;
    m->setText(row, DrugEditCol::Quantity, fetchQuantity(row));
    m_filling = wasFilling;
}

void TOrderDrugEdit::recomputeAllLines()
{
    for (int r = 0; r < EditDrugOrder.Lines.size(); ++r)
        recomputeLine(r);
}

// Called for each cell in a dataChanged range the user causes; changes made while m_filling is set
// never get here.
void TOrderDrugEdit::cellChanged(int row, int column)
{
    TOrderGridModel *m = model();
    if (!m || row < 0 || row >= EditDrugOrder.Lines.size())
        return;
    if (column == DrugEditCol::Dose || column == DrugEditCol::Quantity) {
        const QString text = m->text(row, column);
        // When the typed text is not a valid decimal cell, it is replaced by its cleaned form
        // under m_filling so the replacement does not trigger another round.
        const QString kept = decimalCellText(text);
        if (kept != text) {
            m_filling = true;
            m->setText(row, column, kept);
            m_filling = false;
        }
        // For short-term orders a new dose refills that line's quantity; a typed quantity is only
        // cleaned and kept.
        if (column == DrugEditCol::Dose && IsShortTerm())
            recomputeLine(row);
    } else if (column == DrugEditCol::HandlingKind) {
        kindChosen(row, m->text(row, column));
    }
}

// Stores the chosen handling kind and its fetch mode on the line, and carries it to every line
// when the first line moves into or out of the two leaving kinds.
void TOrderDrugEdit::kindChosen(int row, const QString &kind)
{
    TOrderGridModel *m = model();
    // A kind not found in the list falls back to fetch mode "1".
    QString mode = QStringLiteral("1");
    for (const auto &k : HandlingKindList(1))
        if (k.first == kind)
            mode = k.second;
    // This reads the first line's kind before the loop below overwrites it, so it reports whether
    // the order was a leaving order before this choice.
    const bool leaving = [&] {
        const QString first = EditDrugOrder.Lines.value(0).YZCLLB;
        return first == u("出院带药") || first == u("应急领药");
    }();
    const bool discharge = kind == u("出院带药") || kind == u("应急领药");
    QList<int> changed;
    // Only the first line sets the kind for the whole order; for example, choosing either leaving
    // kind on row 0 gives all rows that kind, and choosing a normal kind on row 0 of a leaving
    // order brings them all back.
    if (row == 0 && (discharge || leaving)) {
        for (int r = 0; r < EditDrugOrder.Lines.size(); ++r)
            changed << r;
    } else {
        changed << row;
    }
    m_filling = true;
    for (int r : std::as_const(changed)) {
        EditDrugOrder.Lines[r].YZCLLB = kind;
        EditDrugOrder.Lines[r].TQFS00 = mode;
        m->setText(r, DrugEditCol::HandlingKind, kind);
        // For a short-term order, a kind that fetches nothing empties the quantity; the leaving
        // kinds always keep it.
        if (!discharge && IsShortTerm() && KindFetchesNothing(kind))
            m->setText(r, DrugEditCol::Quantity, QString());
    }
    m_filling = false;
}

// The chosen frequency row gives its id in column 2, its times in column 3, and its cycle length
// and unit in columns 4 and 5. Leaving the look-up without a choice keeps the frequency the order
// already had.
void TOrderDrugEdit::takeFrequency()
{
    if (!HasChoice(IEditPCXG))
        return;
    const QString length = ChosenValue(IEditPCXG, 4);
    const QString unit = ChosenValue(IEditPCXG, 5);
    // The unit label follows the same form as in LoadDrugOrderForEdit, for example "*2" plus the
    // unit for a cycle length of 2.
    LabelZQDWXG->setText(length == QLatin1String("1") ? unit : QLatin1Char('*') + length + unit);
    EditDrugOrder.PCID00 = ChosenValue(IEditPCXG, 2).toInt();
    EditFreqTimes = ChosenValue(IEditPCXG, 3);
    EditFreqUnit = unit;
    if (!IsHerbal())
        recomputeAllLines();
}

// New lines take the id -1 and copy the first line's handling kind and fetch mode, so a leaving
// order stays all one kind; each of the parallel lists gets an entry.
void TOrderDrugEdit::AddDrugEditLine()
{
    TOrderGridModel *m = model();
    if (!m)
        return;
    t_YPYZRecord l;
    l.YZMXID = -1;
    l.SFDZGG = QStringLiteral("0");
    if (!EditDrugOrder.Lines.isEmpty()) {
        l.YZCLLB = EditDrugOrder.Lines.first().YZCLLB;
        l.TQFS00 = EditDrugOrder.Lines.first().TQFS00;
    }
    EditDrugOrder.Lines << l;
    EditDrugOrder.LineCount = int(EditDrugOrder.Lines.size());
    m_lineSpec << QString();
    m_lineSkinTest << QString();
    QStringList cells(DrugEditCol::Count);
    cells[DrugEditCol::OtherSpec] = QStringLiteral("N");
    cells[DrugEditCol::HandlingKind] = l.YZCLLB;
    m_filling = true;
    // The row is added under m_filling so the new cells do not pass through cellChanged.
    const int row = m->appendRow(cells);
    m_filling = false;
    TWardGrid *g = m_screen.tsGridYZXG;
    // The grid's view row can differ from the model's source row, so the new row is mapped before
    // it gets focus.
    g->setCurrentIndex(g->model()->index(g->viewRowOfSource(row), DrugEditCol::Drug));
    g->setFocus();
}

// Fills the current line with the chosen drug, using the stock record of the ward's pharmacy when
// there is one and otherwise the first stock record found in any pharmacy.
void TOrderDrugEdit::SetEditLineDrug(const QString &code, const QString &name)
{
    TOrderGridModel *m = model();
    const int row = m_screen.tsGridYZXG->currentSourceRow();
    if (!m || row < 0 || row >= EditDrugOrder.Lines.size())
        return;
    // The CASE ordering puts rows of EditPharmacy first; with no pharmacy the comparison with NULL
    // never holds, so any pharmacy's row may come first.
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT * FROM VW_BQ_YFYPSC WHERE YPNM00 = :code "
                                                 "ORDER BY CASE WHEN YFBMBH = :ph THEN 0 ELSE 1 END"));
    q.bind(QStringLiteral("code"), code.toLongLong())
        .bind(QStringLiteral("ph"), EditPharmacy.isEmpty() ? QVariant() : QVariant(EditPharmacy.toLongLong()))
        .exec();
    if (!q.next()) {
        // The line keeps the drug it had; the nurse is told why.
        const QString shown = name.trimmed().isEmpty() ? code.trimmed() : name.trimmed();
        ShowWarning(shown + u("在本病区的药房没有库存记录，不能录入！"));
        return;
    }
    t_YPYZRecord &l = EditDrugOrder.Lines[row];
    l.YPNM00 = double(q.integer(QStringLiteral("YPNM00")));
    // The name from the look-up is used when it is given; otherwise the stock record's name is
    // used.
    l.YPMC00 = name.trimmed().isEmpty() ? q.text(QStringLiteral("YPMC00")).trimmed() : name.trimmed();
    l.YPGG00 = q.text(QStringLiteral("YPGG00")).trimmed();
    l.Z2J000 = q.text(QStringLiteral("Z2J000")).trimmed();
    l.SFDZGG = q.text(QStringLiteral("SFDZGG")).trimmed();
    l.QZFS00 = q.text(QStringLiteral("QZFS00")).trimmed();
    l.JLDW00 = q.text(QStringLiteral("JLDW00")).trimmed();
    l.ZYFYDW = q.text(QStringLiteral("ZYFYDW")).trimmed();
    l.PSID00.clear();
    l.PSMC00.clear();
    // A drug put on the first line resets that line to the normal kind with fetch mode "1"; any
    // other line copies the first line's kind.
    if (row == 0) {
        l.YZCLLB = u("正常");
        l.TQFS00 = QStringLiteral("1");
    } else {
        l.YZCLLB = EditDrugOrder.Lines.first().YZCLLB;
        l.TQFS00 = EditDrugOrder.Lines.first().TQFS00;
    }
    m_lineSpec[row] = l.SFDZGG;
    // A new drug drops any skin test chosen for the old one, and the skin-test flag is read again
    // for the new drug.
    m_lineSkinTest[row] = q.text(QStringLiteral("SFPSYY")).trimmed();
    m_filling = true;
    m->setText(row, DrugEditCol::Drug, drugCellText(l.YPMC00, l.YPGG00));
    m->setText(row, DrugEditCol::OtherSpec, l.SFDZGG == QLatin1String("1") ? QStringLiteral("Y") : QStringLiteral("N"));
    // The dose cell starts with the drug's default dose from the stock record.
    m->setText(row, DrugEditCol::Dose, l.Z2J000);
    m->setText(row, DrugEditCol::DoseUnit, l.JLDW00);
    m->setText(row, DrugEditCol::QuantityUnit, l.ZYFYDW);
    m->setText(row, DrugEditCol::SkinTest, QString());
    m_filling = false;
    // A narcotic drug opens the disease field; a drug that is not narcotic never closes it.
    if (q.text(QStringLiteral("DMBZ00")).trimmed() == QLatin1String("1"))
        setField(IEditBZXG, true);
    if (IsShortTerm() || IsHerbal())
        recomputeLine(row);
}

// Opens the look-up that belongs to the current cell over that cell and seeds it with the key
// typed; cells without a look-up, and skin-test cells that cannot take one, are left as they are.
void TOrderDrugEdit::ShowEditGridLookup(QChar first)
{
    TWardGrid *g = m_screen.tsGridYZXG;
    const QModelIndex current = g->currentIndex();
    const int row = g->currentSourceRow();
    if (!current.isValid() || row < 0)
        return;
    TInputEditBDE *lookup = nullptr;
    switch (current.column()) {
    case DrugEditCol::Drug:
        lookup = IEditYPMCXG;
        break;
    case DrugEditCol::LineUsage:
        lookup = IEditXMYFXG;
        break;
    case DrugEditCol::SkinTest:
        // Only a short-term line whose drug calls for a skin test takes one.
        if (m_lineSkinTest.value(row) == QLatin1String("Y") && IsShortTerm())
            lookup = IEditPSXG;
        break;
    default:
        break;
    }
    if (!lookup)
        return;
    const QRect cell = g->visualRect(current);
    // The look-up is moved 2 pixels into the cell and made one pixel wider than the column, so it
    // covers the cell's text.
    lookup->setGeometry(cell.x() + 2, cell.y() + 2, g->columnWidth(current.column()) + 1, cell.height());
    lookup->setText(QString(first));
    lookup->show();
    lookup->raise();
    lookup->setFocus();
}

// The chosen drug gives its code in column 5 and its name in column 0. After a choice, or without
// one, focus moves to the same row's dose cell so the dose can be typed next.
void TOrderDrugEdit::takeLookupDrug()
{
    IEditYPMCXG->hide();
    if (HasChoice(IEditYPMCXG))
        SetEditLineDrug(ChosenValue(IEditYPMCXG, 5), ChosenValue(IEditYPMCXG, 0));
    ClearLookup(IEditYPMCXG);
    TWardGrid *g = m_screen.tsGridYZXG;
    const QModelIndex current = g->currentIndex();
    if (current.isValid())
        g->setCurrentIndex(g->model()->index(current.row(), DrugEditCol::Dose));
    g->setFocus();
}

void TOrderDrugEdit::takeLineUsage()
{
    const int row = m_screen.tsGridYZXG->currentSourceRow();
    if (HasChoice(IEditXMYFXG) && row >= 0 && row < EditDrugOrder.Lines.size()) {
        // Only the usage name from column 0 is kept on the line; no usage id is stored.
        EditDrugOrder.Lines[row].XMYFMC = ChosenValue(IEditXMYFXG, 0);
        m_filling = true;
        model()->setText(row, DrugEditCol::LineUsage, EditDrugOrder.Lines[row].XMYFMC);
        m_filling = false;
    }
    ClearLookup(IEditXMYFXG);
    IEditXMYFXG->hide();
    m_screen.tsGridYZXG->setFocus();
}

void TOrderDrugEdit::takeSkinTest()
{
    const int row = m_screen.tsGridYZXG->currentSourceRow();
    if (HasChoice(IEditPSXG) && row >= 0 && row < EditDrugOrder.Lines.size()) {
        // Both the skin test's name and its id, from column 2, are kept, and SaveValues clears the
        // id when the cell has been emptied.
        EditDrugOrder.Lines[row].PSMC00 = ChosenValue(IEditPSXG, 0);
        EditDrugOrder.Lines[row].PSID00 = ChosenValue(IEditPSXG, 2);
        m_filling = true;
        model()->setText(row, DrugEditCol::SkinTest, EditDrugOrder.Lines[row].PSMC00);
        m_filling = false;
    }
    ClearLookup(IEditPSXG);
    IEditPSXG->hide();
    m_screen.tsGridYZXG->setFocus();
}

void TOrderDrugEdit::FocusFirstField() { IEditYSXG->setFocus(); }

// Gathers the header fields and every grid row, in source order, for CheckDrugOrderEdit, and on a
// refusal shows its message and moves focus to the cell or field it names.
bool TOrderDrugEdit::ValidateDrugOrderEdit()
{
    TOrderGridModel *m = model();
    DrugEditFields f;
    f.time = MaskEditYZXG->text();
    f.doctor = IEditYSXG->text();
    f.herbal = IsHerbal();
    f.longTerm = !IsShortTerm();
    f.doses = SEditZYTSZXG->text();
    f.decoctions = SEditJYCSZXG->text();
    f.frequency = IEditPCXG->text();
    f.usage = IEditYFXG->text();
    f.cycleUnit = EditFreqUnit;
    // The disease counts as asked only while its field is both enabled and visible, which holds
    // for narcotic orders and after a narcotic drug is chosen.
    f.diseaseAsked = IEditBZXG->isEnabled() && IEditBZXG->isVisible();
    f.disease = IEditBZXG->text();
    for (int r = 0; m && r < m->rowCount(); ++r)
        f.lines << DrugEditFields::Line{m->text(r, DrugEditCol::Drug), m->text(r, DrugEditCol::Dose),
                                        m->text(r, DrugEditCol::Quantity), m->text(r, DrugEditCol::HandlingKind)};
    const EditRefusal refusal = CheckDrugOrderEdit(f);
    if (!refusal.refused())
        return true;
    ShowWarning(refusal.message);
    if (refusal.row >= 0) {
        TWardGrid *g = m_screen.tsGridYZXG;
        g->setFocus();
        // The refused row is a source row, so it is mapped to its view row before the cell is
        // selected.
        g->setCurrentIndex(g->model()->index(g->viewRowOfSource(refusal.row), refusal.column));
    } else if (auto *w = PanelYPXG->findChild<QWidget *>(refusal.field)) {
        w->setFocus();
    }
    return false;
}

// Gathers the values to save. A look-up that was left without a new choice keeps the loaded id,
// and a look-up whose text was cleared saves as 0 or "0".
DrugEditSave TOrderDrugEdit::SaveValues() const
{
    const t_GroupYPXXRecord &o = EditDrugOrder;
    TOrderGridModel *m = model();
    DrugEditSave s;
    s.orderId = o.YZID00;
    // The index is clamped so that a combo box with no current item still saves term "0".
    s.term = QString::number(std::max(0, CmbBoxZDYPYZXG->currentIndex()));
    s.sortTime = o.PXSJ00;
    s.doctor = HasChoice(IEditYSXG) ? ChosenValue(IEditYSXG, 4).toInt() : o.KZYS00;
    s.startDate = MaskDateToYmd(MaskEditYZXG->text());
    s.startTime = MaskTimeToHms(MaskEditYZXG->text());
    // Empty days save as 1, which is what long-term and herbal orders, with days cleared, always
    // save.
    s.days = UMEditTSXG->text().trimmed().isEmpty() ? 1 : UMEditTSXG->text().trimmed().toInt();
    s.category = EditDrugCategory;
    s.doses = IsHerbal() ? SEditZYTSZXG->text().toInt() : 1;
    s.decoctions = IsHerbal() ? SEditJYCSZXG->text().toInt() : 0;
    // The frequency id comes from the loaded order or from takeFrequency, never from the look-up
    // text.
    s.frequency = IEditPCXG->text().trimmed().isEmpty() ? 0 : o.PCID00;
    s.usage = IEditYFXG->text().trimmed().isEmpty() ? QStringLiteral("0")
              : HasChoice(IEditYFXG)               ? ChosenValue(IEditYFXG, 3)
                                                   : o.YFID00;
    s.instruction = EditYFZFXG->text().trimmed();
    s.disease = IEditBZXG->text().trimmed().isEmpty() ? 0 : HasChoice(IEditBZXG) ? ChosenValue(IEditBZXG, 4).toInt() : o.BZID00;
    s.remark = o.BZ0000;
    // Grid rows and EditDrugOrder.Lines are paired by index, which holds because every line added
    // or loaded goes into both in the same order; the loop stops at the shorter of the two.
    for (int r = 0; m && r < o.Lines.size() && r < m->rowCount(); ++r) {
        t_YPYZRecord l = o.Lines.at(r);
        // A "Y" in the other-spec cell saves as "1" and anything else as "0".
        l.SFDZGG = m->text(r, DrugEditCol::OtherSpec) == QLatin1String("Y") ? QStringLiteral("1") : QStringLiteral("0");
        if (m->text(r, DrugEditCol::SkinTest).trimmed().isEmpty())
            l.PSID00.clear();
        l.MCSL00 = m->text(r, DrugEditCol::Dose).toDouble();
        l.LYL000 = m->text(r, DrugEditCol::Quantity).toDouble();
        l.BZ0000 = m->text(r, DrugEditCol::Remark);
        s.lines << l;
    }
    // The ids of removed lines are taken from the screen, which keeps them.
    s.removedLineIds = m_screen.DeletedEditLineIds;
    return s;
}

bool TOrderDrugEdit::SaveDrugOrderEdit()
{
    return ward::SaveDrugOrderEdit(frmDB()->DBHis(), SaveValues(), CurrentUserName);
}

void TOrderDrugEdit::ShowEditInstructionLookup()
{
    // The look-up takes the field's place; the blank typed opens its list.
    IEditYFZFXG1->setGeometry(EditYFZFXG->geometry());
    EditYFZFXG->hide();
    ClearLookup(IEditYFZFXG1);
    IEditYFZFXG1->show();
    IEditYFZFXG1->raise();
    IEditYFZFXG1->setFocus();
    // As the key it is: the look-up opens its list on Space, not on any blank text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(IEditYFZFXG1, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(IEditYFZFXG1, &release);
}

// Returns at once while the look-up is hidden, so calling it again after Enter has taken the
// choice, as the exited signal can, changes nothing.
void TOrderDrugEdit::TakeChosenEditInstruction()
{
    if (!IEditYFZFXG1->isVisible())
        return;
    IEditYFZFXG1->hide();
    EditYFZFXG->show();
    // The instruction text is replaced only when the look-up has text and a result; otherwise the
    // old instruction stays.
    if (!IEditYFZFXG1->text().trimmed().isEmpty() && !IEditYFZFXG1->ResultValues.isEmpty())
        EditYFZFXG->setText(IEditYFZFXG1->ResultValues.value(0).trimmed());
}

// Handles key presses only, for the instruction look-up, the instruction field, the three cell
// look-ups, the grid and the header fields in that order of checks; other events pass on to
// QObject.
bool TOrderDrugEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int key = ke->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == IEditYFZFXG1) {
        if (!enter)
            return false;
        TakeChosenEditInstruction();
        // On to the days, the doses or the disease, whichever takes input.
        for (QWidget *next : std::initializer_list<QWidget *>{UMEditTSXG, SEditZYTSZXG, IEditBZXG}) {
            if (next->isEnabled()) {
                next->setFocus();
                return true;
            }
        }
        EditYFZFXG->setFocus();
        return true;
    }
    if (watched == EditYFZFXG && key == Qt::Key_Space && ke->modifiers() == Qt::NoModifier) {
        ShowEditInstructionLookup();
        return true;
    }
    // Enter in a cell look-up sends focus back to the grid; other keys go on to the look-up.
    if (watched == IEditYPMCXG || watched == IEditXMYFXG || watched == IEditPSXG) {
        if (enter) {
            m_screen.tsGridYZXG->setFocus();
            return true;
        }
        return false;
    }
    if (watched == m_screen.tsGridYZXG) {
        const QModelIndex current = m_screen.tsGridYZXG->currentIndex();
        const int column = current.isValid() ? current.column() : -1;
        // Cells edited through look-ups never take typed text: deletion keys and any single
        // character are swallowed, and only a space, a digit or an ASCII letter also opens the
        // look-up seeded with that key.
        if (column == DrugEditCol::Drug || column == DrugEditCol::LineUsage || column == DrugEditCol::SkinTest) {
            if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
                return true;
            const QString t = ke->text();
            if (t.size() == 1 && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                const QChar c = t.at(0);
                if (c == QLatin1Char(' ') || c.isDigit() || (c.isLetter() && c.unicode() < 128))
                    ShowEditGridLookup(c);
                return true;
            }
        }
        return false;
    }
    // Header fields move with plain Enter, Down or Up only; with a modifier held, the key goes on
    // as usual.
    const int field = m_fieldOrder.indexOf(static_cast<QWidget *>(watched));
    if (field >= 0 && ke->modifiers() == Qt::NoModifier && (enter || key == Qt::Key_Down || key == Qt::Key_Up)) {
        // Down and Enter to the next field that takes input, Up back.
        const int step = key == Qt::Key_Up ? -1 : 1;
        for (int i = field + step; i >= 0 && i < m_fieldOrder.size(); i += step) {
            if (m_fieldOrder.at(i)->isEnabled()) {
                m_fieldOrder.at(i)->setFocus();
                return true;
            }
        }
        // Moving down past the last field that takes input goes to the grid; moving up past the
        // first field stays where it is, because the key is still consumed.
        if (step > 0)
            m_screen.tsGridYZXG->setFocus();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ward
