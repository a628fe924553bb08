/*
 * Builds and drives the entry line of the order screen's add mode. The western/patent drug page
 * and the non-drug page are built here, and the herbal page is handed to THerbalEntryPage. The
 * doctor, drug and instruction look-ups are single hidden TInputEditBDE widgets: swapIn lays one
 * over a read-only field when a key is typed there, and swapOut removes it on exit, writing the
 * choice back into the field and the page's records. A chosen drug's stock record, and the chosen
 * frequency and usage, feed WesternFetchParams and the computed fetch quantity. Adding a line runs
 * the entry rules, appends to PendingDrugOrders or PendingNonDrugOrders (first cut to their
 * counts) and to the grid, and keeps a new group's shared values in m_previous for the same-group
 * box. All keys reach the page through the event filter installed on the panel's widgets.
 */
#include "orders/OrderEntryPage.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/WardParameters.h"
#include "components/EditWidths.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/DrugContraindication.h"
#include "orders/OrderExecDepartments.h"
#include "orders/OrderHerbalEntryPage.h"
#include "orders/OrderLookups.h"
#include "orders/OrderPendingOrders.h"
#include "orders/UnitBQ_YZLL.h"
#include "orders/UnitBQ_YZLLShared.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>

namespace ward {

namespace {

using platform::u;

// The mask gives a 16-character "yyyy.MM.dd HH:mm" text; EntryDate is its first 10 characters.
const QString kTimeMask = QStringLiteral("0000.00.00 00:00");


void setBase(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

// Doses and quantities: one decimal point, at most `whole` digits before
// it and `decimals` after it.
void decimalField(QLineEdit *e, int whole, int decimals)
{
    // With whole 10 and decimals 4, the pattern is \d{0,10}(\.\d{0,4})?: "12.5" is accepted, while
    // "1.23456" and a second point are not.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}(\\.\\d{0,%2})?").arg(whole).arg(decimals)), e));
}

// Returns an empty string for an index beyond the list, so a short or empty ResultValues never
// throws.
QString valueAt(const QStringList &values, int i) { return values.value(i).trimmed(); }

// The cycle of a chosen frequency row (PCMC00, SM0000, PCID00, ZQCS00,
// ZQCD00, ZQDW00): its unit, or "*" + length + unit for a longer cycle.
QString cycleText(const QStringList &frequency)
{
    // Worked example: a length of "2" with the unit 天 gives "*2天", while a length of "1" or "0"
    // gives just 天.
    const QString length = valueAt(frequency, 4);
    const QString unit = valueAt(frequency, 5);
    return length == QLatin1String("0") || length == QLatin1String("1") ? unit : QLatin1Char('*') + length + unit;
}

QLabel *labelOn(QWidget *page, const QString &text, const char *name = nullptr)
{
    auto *l = new QLabel(text, page);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit *editOn(QWidget *page, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(page);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

// An entry line laid out left to right: captions above their fields, a
// unit label beside its field.
class LineLayout {
public:
    // Captions go in row 0 and fields in row 1. m_col advances one column per field and one more
    // per unit label.
    explicit LineLayout(QWidget *page) : m_grid(new QGridLayout(page)) {}
    void put(QWidget *caption, QWidget *field, QWidget *unit = nullptr)
    {
        if (caption)
            m_grid->addWidget(caption, 0, m_col);
        // A unit label takes a column of its own, so the next caption starts two columns further
        // on.
        m_grid->addWidget(field, 1, m_col++);
        if (unit)
            m_grid->addWidget(unit, 1, m_col++);
    }
    // A second field in the same place as the last one put.
    void stack(QWidget *field) { m_grid->addWidget(field, 1, m_col - 1); }
    // Stretching the column after the last one keeps every field packed to the left.
    void end() { m_grid->setColumnStretch(m_col, 1); }

private:
    QGridLayout *m_grid;
    int m_col = 0;
};

} // namespace

TOrderEntryPage::TOrderEntryPage(TfrmBQ_YZLL &screen) : QObject(&screen), m_screen(screen)
{
    setObjectName(QStringLiteral("OrderEntryPage"));
    buildWesternPage(screen.TSXYZCYYZ);
    buildNonDrugPage(screen.TSFYPYZ);
    Herbal = new THerbalEntryPage(*this, screen, screen.TSZCYYZ);

    // The single look-ups that stand over a field while it is typed in.
    IEditYPMC = MakeDrugLookup(screen.TSXYZCYYZ, "IEditYPMC");
    // The drug look-up carries the YPSYSM memo column; SetDrugLookupSource decides whether it is
    // displayed.
    IEditYPMC->QueryOption().MemoFieldName = QStringLiteral("YPSYSM");
    IEditKZYS = MakeDoctorLookup(screen.TSXYZCYYZ, "IEditKZYS");
    IEditYFZF = MakeInstructionLookup(screen.TSXYZCYYZ, "IEditYFZF");
    // The look-ups stay hidden until swapIn places one over its field.
    for (TInputEditBDE *l : {IEditYPMC, IEditKZYS, IEditYFZF})
        l->hide();
    // The exited signal of each look-up writes its choice back. The Take* handlers ignore the
    // exits raised while a swap is in progress.
    connect(IEditKZYS, &TInputEditBDE::exited, this, [this] { TakeChosenDoctor(); });
    connect(IEditYPMC, &TInputEditBDE::exited, this, [this] { TakeChosenDrug(); });
    connect(IEditYFZF, &TInputEditBDE::exited, this, [this] { TakeChosenInstruction(); });
    // Tab changes are acted on only in entry mode, so the edit modes can switch pages without
    // resetting the entry line.
    connect(screen.PageControlYZLR, &QTabWidget::currentChanged, this, [this](int page) {
        if (m_screen.Mode() == ModeEntry)
            PageControlYZLRChange(page);
    });
    // Only the children that exist now are watched. swapIn also installs the filter on each
    // look-up it shows, wherever that look-up is reparented.
    for (QWidget *w : screen.PanelYZLR->findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TOrderEntryPage::buildWesternPage(QWidget *page)
{
    auto label = [page](const QString &text, const char *name = nullptr) { return labelOn(page, text, name); };
    auto edit = [page](const char *name, bool readOnly = false) { return editOn(page, name, readOnly); };
    MaskEditX = edit("MaskEditX");
    MaskEditX->setInputMask(kTimeMask);
    FitEditToMask(MaskEditX);
    // The doctor field is read-only: a typed key opens the doctor look-up through the event filter
    // instead of editing the text.
    EditKZYSX = edit("EditKZYSX", true);
    CheckBoxTZX = new QCheckBox(u("同组"), page);
    CheckBoxTZX->setObjectName(QStringLiteral("CheckBoxTZX"));
    EditYPMCX = edit("EditYPMCX", true);
    EditYPMCX->setMinimumWidth(220);
    UMEditMCYLX = edit("UMEditMCYLX");
    DoseField(UMEditMCYLX);
    LabelJLDWX = label(QString(), "LabelJLDWX");
    // The usage look-up starts with only the YPYFBZ = 1 filter; SetUsageFilter narrows it to the
    // current drug each time the field gains focus.
    IEditYFX = MakeUsageLookup(page, "IEditYFX", QStringLiteral("YPYFBZ = 1"));
    IEditPCX = frequencyLookup(page, "IEditPCX");
    LabelZQDWX = label(u("天"), "LabelZQDWX");
    EditYFZFX = edit("EditYFZFX");
    UMEditTSX = edit("UMEditTSX");
    // Days accept up to four digits, with no sign or point.
    UMEditTSX->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), UMEditTSX));
    EdCmbBoxCLLBX = new TExpandComboBox(page);
    EdCmbBoxCLLBX->setObjectName(QStringLiteral("EdCmbBoxCLLBX"));
    LabelPS = label(u("皮试"), "LabelPS");
    IEditPSX = MakeSkinTestLookup(page, "IEditPSX");
    IEditBZDX = MakeNarcoticDiseaseLookup(page, "IEditBZDX");
    UMEditLYLX = edit("UMEditLYLX");
    decimalField(UMEditLYLX, 10, 4);
    LabelFYDWX = label(QString(), "LabelFYDWX");
    LabelMCYLX = label(u("剂量"), "LabelMCYLX");
    LabelYFX = label(u("用法"), "LabelYFX");
    LabelPCX = label(u("频次"), "LabelPCX");
    LabelTSX = label(u("持续"), "LabelTSX");
    LabelLYLX = label(u("总量"), "LabelLYLX");

    LineLayout line(page);
    auto put = [&line](QWidget *caption, QWidget *field, QWidget *unit = nullptr) { line.put(caption, field, unit); };
    put(label(u("时间")), MaskEditX);
    put(label(u("医师")), EditKZYSX);
    put(nullptr, CheckBoxTZX);
    put(label(u("药品")), EditYPMCX);
    put(LabelMCYLX, UMEditMCYLX, LabelJLDWX);
    put(LabelYFX, IEditYFX);
    put(LabelPCX, IEditPCX, LabelZQDWX);
    put(label(u("嘱咐")), EditYFZFX);
    put(LabelTSX, UMEditTSX);
    put(label(u("处理")), EdCmbBoxCLLBX);
    put(LabelPS, IEditPSX);
    // The disease look-up shares the skin-test cell; ApplySkinTestRule shows one of the two at a
    // time.
    line.stack(IEditBZDX);
    put(LabelLYLX, UMEditLYLX, LabelFYDWX);
    line.end();
    IEditBZDX->hide();
    IEditBZDX->setEnabled(false);

    // This list is the walk order for Enter and the arrow keys in moveFocus, and it is also the
    // membership test lineKey uses for western fields.
    m_westernOrder = {MaskEditX, EditKZYSX, CheckBoxTZX, EditYPMCX, UMEditMCYLX, IEditYFX, IEditPCX,
                      EditYFZFX, UMEditTSX, EdCmbBoxCLLBX, IEditPSX, IEditBZDX, UMEditLYLX};

    // Every setText on the time field also rewrites EntryDate from its date part.
    connect(MaskEditX, &QLineEdit::textChanged, this, [this](const QString &t) { EntryDate = t.trimmed().left(10); });
    // The shared fields follow the box, whoever changes it: a box unticked
    // by the code (a new group, another line, a term change) releases them
    // as a click does.
    connect(CheckBoxTZX, &QCheckBox::toggled, this, [this](bool ticked) { SameGroupToggled(ticked); });
    connect(IEditYFX, &TInputEditBDE::exited, this, [this] { TakeChosenUsage(); });
    connect(IEditPCX, &TInputEditBDE::exited, this, [this] { TakeChosenFrequency(); });
    // The quantity is recomputed when the dose or days edit finishes; RecomputeQuantity itself
    // decides whether anything changes.
    connect(UMEditMCYLX, &QLineEdit::editingFinished, this, [this] { RecomputeQuantity(); });
    connect(UMEditTSX, &QLineEdit::editingFinished, this, [this] { RecomputeQuantity(); });
    connect(EdCmbBoxCLLBX, &QComboBox::currentIndexChanged, this, [this] { HandlingKindChanged(); });
}

TInputEditBDE *TOrderEntryPage::frequencyLookup(QWidget *page, const char *name)
{
    return MakeFrequencyLookup(page, name);
}

void TOrderEntryPage::buildNonDrugPage(QWidget *page)
{
    auto label = [page](const QString &text, const char *name = nullptr) { return labelOn(page, text, name); };
    auto edit = [page](const char *name, bool readOnly = false) { return editOn(page, name, readOnly); };
    MaskEditF = edit("MaskEditF");
    MaskEditF->setInputMask(kTimeMask);
    FitEditToMask(MaskEditF);
    EditKZYSF = edit("EditKZYSF", true);
    EdCmbBoxYZLBF = new TExpandComboBox(page);
    EdCmbBoxYZLBF->setObjectName(QStringLiteral("EdCmbBoxYZLBF"));
    IEditZLXMMCF = MakeItemLookup(page, "IEditZLXMMCF");
    IEditZLXMMCF->setMinimumWidth(200);
    IEditPCF = frequencyLookup(page, "IEditPCF");
    LabelZQDWF = label(u("天"), "LabelZQDWF");
    UMEditMCSLF = edit("UMEditMCSLF");
    decimalField(UMEditMCSLF, 5, 2);
    // The leading spaces are part of the caption; ApplyEntryTerm and ResetEntryFields restore
    // exactly this text.
    LabelMCSLF = label(u("  数量"), "LabelMCSLF");
    LabelDWF = label(QString(), "LabelDWF");
    EdCmbBoxCLLBF = new TExpandComboBox(page);
    EdCmbBoxCLLBF->setObjectName(QStringLiteral("EdCmbBoxCLLBF"));
    // Non-drug orders use handling-kind list 4 for every term.
    FillHandlingKinds(EdCmbBoxCLLBF, 4);
    UMEditTSF = edit("UMEditTSF");
    UMEditTSF->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), UMEditTSF));
    EdCmbBoxZXKSF = new TExpandComboBox(page);
    EdCmbBoxZXKSF->setObjectName(QStringLiteral("EdCmbBoxZXKSF"));
    EdCmbBoxZXKSF->setMinimumWidth(100);
    EditBZF = edit("EditBZF");

    LineLayout line(page);
    auto put = [&line](QWidget *caption, QWidget *field, QWidget *unit = nullptr) { line.put(caption, field, unit); };
    put(label(u("时间")), MaskEditF);
    put(label(u("医师")), EditKZYSF);
    put(label(u("类别")), EdCmbBoxYZLBF);
    put(label(u("医嘱")), IEditZLXMMCF);
    put(label(u("频次")), IEditPCF, LabelZQDWF);
    put(LabelMCSLF, UMEditMCSLF, LabelDWF);
    put(label(u("处理")), EdCmbBoxCLLBF);
    put(label(u("持续")), UMEditTSF);
    put(label(u("执行科室")), EdCmbBoxZXKSF);
    put(label(u("备注")), EditBZF);
    line.end();

    m_nonDrugOrder = {MaskEditF, EditKZYSF, EdCmbBoxYZLBF, IEditZLXMMCF, IEditPCF, UMEditMCSLF,
                      EdCmbBoxCLLBF, UMEditTSF, EdCmbBoxZXKSF, EditBZF};

    // Before the categories are loaded, a change does not rebuild the item source, because
    // PageControlYZLRChange calls SetNonDrugLookupSource itself once loading finishes.
    connect(EdCmbBoxYZLBF, &QComboBox::currentIndexChanged, this, [this] {
        if (m_categoriesLoaded)
            SetNonDrugLookupSource();
    });
    connect(IEditZLXMMCF, &TInputEditBDE::exited, this, [this] { TakeChosenItem(); });
    connect(IEditPCF, &TInputEditBDE::exited, this, [this] { TakeChosenNonDrugFrequency(); });
}

void TOrderEntryPage::DoseField(QLineEdit *edit) { decimalField(edit, 10, 4); }

// A shared field is disabled and tinted with the info background so it reads as the group's value;
// releasing it restores the white base.
void TOrderEntryPage::ShowAsShared(QWidget *w, bool shared)
{
    w->setEnabled(!shared);
    setBase(w, shared ? yzll::infoBackground() : QColor(Qt::white));
}

void TOrderEntryPage::FillHandlingKinds(TExpandComboBox *combo, int list)
{
    QStringList items, values;
    for (const auto &[item, value] : HandlingKindList(list)) {
        items << item;
        values << value;
    }
    // Signals are blocked, so filling and selecting index 0 does not run HandlingKindChanged.
    // Callers that depend on the quantity field's state must set it themselves.
    const QSignalBlocker block(combo);
    combo->setItemsAndValues(items, values);
    combo->setCurrentIndex(0);
}

// ---------------------------------------------------------------------------
// Defaults when entry begins
// ---------------------------------------------------------------------------

void TOrderEntryPage::BeginNewEntry()
{
    // Starting entry drops every pending order. Zeroing both group rules means no line can join a
    // group from a previous session.
    PendingDrugOrders.clear();
    PendingDrugOrderCount = 0;
    PendingNonDrugOrders.clear();
    PendingNonDrugOrderCount = 0;
    WesternGroupRule = 0;
    HerbalGroupRule = 0;
    CheckBoxTZX->setChecked(false);
    // The pharmacies and times are loaded first, because the page change at the end builds the
    // drug look-up filter from the pharmacies and the time fields from EntryDate.
    LoadDefaultPharmacies();
    LoadDefaultTimes();
    LoadDefaultDoctor();
    WesternStock = {};
    for (QLineEdit *e : {EditYPMCX, UMEditMCYLX, EditYFZFX, UMEditLYLX, EditBZF})
        e->clear();
    for (TInputEditBDE *e : {IEditYFX, IEditPCX, IEditPSX, IEditBZDX, IEditZLXMMCF, IEditPCF}) {
        e->clear();
        e->ResultValues.clear();
    }
    Herbal->Begin();
    // ApplyEntryTerm follows the cleared fields, so the term's defaults (days "1", which fields
    // are enabled, the kind list) are laid on top of them.
    ApplyEntryTerm();
    UMEditMCSLF->setText(QStringLiteral("1"));
    // Clearing the flag makes the next visit to the non-drug page reload the category list.
    m_categoriesLoaded = false;
    EntryTab = -1;
    m_screen.PageControlYZLR->setCurrentIndex(0);
    // If the tab was already 0, setCurrentIndex emits no currentChanged, so the page change is run
    // explicitly to set the caption, the look-up source and the focus.
    PageControlYZLRChange(0);
}

void TOrderEntryPage::LoadDefaultPharmacies()
{
    WesternPharmacy = PatentPharmacy = HerbalPharmacy = QString();
    db::Query q(frmDB()->DBHis(),
                QStringLiteral("SELECT YPLBBH, YFBMBH FROM XT_YPFWFX WHERE SLBMBH = :ward AND MRBZ00 = 'Y'"));
    bool numeric = false;
    const qint64 ward = CurrentWardId.trimmed().toLongLong(&numeric);
    // A ward id that is not numeric binds null, no rows match, and all three pharmacies fall back
    // to "0".
    q.bind(QStringLiteral("ward"), numeric ? QVariant(ward) : QVariant());
    q.exec();
    while (q.next()) {
        const QString category = q.text(QStringLiteral("YPLBBH")).trimmed();
        const QString pharmacy = IdText(q.number(QStringLiteral("YFBMBH")));
        if (category == QLatin1String("0"))
            WesternPharmacy = pharmacy;
        else if (category == QLatin1String("1"))
            PatentPharmacy = pharmacy;
        else if (category == QLatin1String("2"))
            HerbalPharmacy = pharmacy;
    }
    // A category with no default pharmacy becomes "0", so the later toLongLong filters bind 0
    // instead of failing on an empty string.
    for (QString *p : {&WesternPharmacy, &PatentPharmacy, &HerbalPharmacy}) {
        if (p->isEmpty())
            *p = QStringLiteral("0");
    }
}

void TOrderEntryPage::LoadDefaultTimes()
{
    EntryDate = serverNowFromOffset().toString(QStringLiteral("yyyy.MM.dd"));
    OrdinaryDefaultTime = InjectionDefaultTime = NonDrugDefaultTime = QStringLiteral("08:00");
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 IN "
                                                 "('BQ_FYYZMRQYSJ', 'BQ_ZSYZMRQYSJ', 'BQ_PTYZMRQYSJ')"));
    q.exec();
    while (q.next()) {
        const QString name = q.text(QStringLiteral("NAME00")).trimmed();
        // Only HH:mm is kept: a stored "08:30:00" becomes "08:30". An empty value leaves the
        // "08:00" default in place.
        const QString value = q.text(QStringLiteral("VALUE0")).trimmed().left(5);
        if (value.isEmpty())
            continue;
        if (name == QLatin1String("BQ_PTYZMRQYSJ"))
            OrdinaryDefaultTime = value;
        else if (name == QLatin1String("BQ_ZSYZMRQYSJ"))
            InjectionDefaultTime = value;
        else
            NonDrugDefaultTime = value;
    }
    // The date is captured first and written back at the end, because each setText on MaskEditX
    // passes through the textChanged handler that rewrites EntryDate.
    const QString date = EntryDate;
    MaskEditX->setText(date + QLatin1Char(' ') + OrdinaryDefaultTime);
    Herbal->MaskEditZ->setText(date + QLatin1Char(' ') + OrdinaryDefaultTime);
    MaskEditF->setText(date + QLatin1Char(' ') + NonDrugDefaultTime);
    EntryDate = date;
}

void TOrderEntryPage::LoadDefaultDoctor()
{
    // Without a patient, all three doctor records stay empty and the doctor fields are cleared.
    WesternDoctor = HerbalDoctor = NonDrugDoctor = {};
    const t_BRXXRecord *p = m_screen.CurrentPatient();
    if (p) {
        db::Query q(frmDB()->DBHis(),
                    QStringLiteral("SELECT a.KZYS00, c.ZWXM00, a.QYRQ00, a.PXSJ00, c.MZDJ00, c.DPDJ00, c.SJDJ00, c.CFJB00 "
                                   "FROM BQ_YPYZ00 a JOIN VW_BQ_YSBM00 c ON c.YGBH00 = a.KZYS00 WHERE a.ZYID00 = :s1 "
                                   "UNION ALL "
                                   "SELECT b.KZYS00, c.ZWXM00, b.QYRQ00, b.PXSJ00, c.MZDJ00, c.DPDJ00, c.SJDJ00, c.CFJB00 "
                                   "FROM BQ_YJYZ00 b JOIN VW_BQ_YSBM00 c ON c.YGBH00 = b.KZYS00 WHERE b.ZYID00 = :s2 "
                                   "ORDER BY 3 DESC, 4 DESC"));
        q.bind(QStringLiteral("s1"), qint64(p->ZYID00)).bind(QStringLiteral("s2"), qint64(p->ZYID00));
        q.exec();
        if (q.next()) {
            t_KZYS00 d;
            d.YGBH00 = int(q.integer(QStringLiteral("KZYS00")));
            d.ZWXM00 = q.text(QStringLiteral("ZWXM00")).trimmed();
            d.CFJB00 = IdText(q.number(QStringLiteral("CFJB00")));
            d.MZDJ00 = IdText(q.number(QStringLiteral("MZDJ00")));
            d.DPDJ00 = IdText(q.number(QStringLiteral("DPDJ00")));
            d.SJDJ00 = IdText(q.number(QStringLiteral("SJDJ00")));
            WesternDoctor = HerbalDoctor = d;
            // The non-drug doctor keeps only the id and name; the level columns are taken for the
            // drug doctors only.
            NonDrugDoctor.YGBH00 = d.YGBH00;
            NonDrugDoctor.ZWXM00 = d.ZWXM00;
        }
    }
    EditKZYSX->setText(WesternDoctor.ZWXM00);
    Herbal->EditKZYSZ->setText(HerbalDoctor.ZWXM00);
    EditKZYSF->setText(NonDrugDoctor.ZWXM00);
}

// ---------------------------------------------------------------------------
// Pages and look-up sources
// ---------------------------------------------------------------------------

void TOrderEntryPage::PageControlYZLRChange(int page)
{
    // EntryTab is set before SetDrugLookupSource, because that method reads it to choose between
    // the herbal filter and the western/patent one.
    EntryTab = page;
    switch (page) {
    case 0:
        m_screen.LabelZT->setText(u("西成药医嘱增加"));
        SetDrugLookupSource();
        break;
    case 1:
        m_screen.LabelZT->setText(u("中草药医嘱增加"));
        SetDrugLookupSource();
        break;
    default:
        m_screen.LabelZT->setText(u("非药品医嘱增加"));
        if (!m_categoriesLoaded) {
            // The first entry, with value "0", stands for all categories; SetNonDrugLookupSource
            // treats index 0 as no category filter.
            QStringList items{u("全部")}, values{QStringLiteral("0")};
            db::Query q(frmDB()->DBHis(),
                        QStringLiteral("SELECT LBMC00, LBBH00 FROM BM_ZLXMLB WHERE YXBZ00 = 'Y' ORDER BY LBBH00"));
            q.exec();
            while (q.next()) {
                items << q.text(QStringLiteral("LBMC00")).trimmed();
                values << IdText(q.number(QStringLiteral("LBBH00")));
            }
            const QSignalBlocker block(EdCmbBoxYZLBF);
            EdCmbBoxYZLBF->setItemsAndValues(items, values);
            EdCmbBoxYZLBF->setCurrentIndex(0);
            EdCmbBoxCLLBF->setCurrentIndex(0);
            m_categoriesLoaded = true;
        }
        SetNonDrugLookupSource();
        break;
    }
    FocusFirstField();
}

void TOrderEntryPage::FocusFirstField()
{
    // Focus goes to the doctor field while it is empty, otherwise to the field after it. A tab of
    // -1 leaves the focus where it is.
    switch (EntryTab) {
    case 0:
        (EditKZYSX->text().trimmed().isEmpty() ? static_cast<QWidget *>(EditKZYSX) : CheckBoxTZX)->setFocus();
        break;
    case 1:
        (Herbal->EditKZYSZ->text().trimmed().isEmpty() ? static_cast<QWidget *>(Herbal->EditKZYSZ) : Herbal->CheckBoxTJZ)
            ->setFocus();
        break;
    case 2:
        (EditKZYSF->text().trimmed().isEmpty() ? static_cast<QWidget *>(EditKZYSF) : EdCmbBoxYZLBF)->setFocus();
        break;
    default:
        break;
    }
}

void TOrderEntryPage::SetDrugLookupSource()
{
    const t_BRXXRecord *p = m_screen.CurrentPatient();
    TQueryOption &o = IEditYPMC->QueryOption();
    // The memo column is shown only when the ward parameter is exactly 'Y'.
    o.DisplayMemo = ParamBQ_XSYWSC == QLatin1Char('Y');
    // The parameters are rebuilt from scratch each time, so names bound for the other tab or for
    // an insured patient do not linger.
    o.FilterParams.clear();
    // A patient counts as insured when YBZXLB is neither blank nor "0"; the drug list then comes
    // from the insured view.
    const bool insured = p && !p->YBZXLB.trimmed().isEmpty() && p->YBZXLB.trimmed() != QLatin1String("0");
    o.TableName = insured ? QStringLiteral("VW_BQ_YBYP00") : QStringLiteral("VW_BQ_FBYP00");
    QString filter;
    if (EntryTab == 1) {
        filter = QStringLiteral("(YFBMBH = :YFHERB AND LBBH00 = '2')");
        o.FilterParams.insert(QStringLiteral("YFHERB"), HerbalPharmacy.toLongLong());
    } else {
        filter = QStringLiteral("((YFBMBH = :YFWEST AND LBBH00 = '0') OR (YFBMBH = :YFPATENT AND LBBH00 = '1'))");
        o.FilterParams.insert(QStringLiteral("YFWEST"), WesternPharmacy.toLongLong());
        o.FilterParams.insert(QStringLiteral("YFPATENT"), PatentPharmacy.toLongLong());
    }
    if (insured) {
        // Worked example: an insured patient on the herbal tab gets "YBZXLB = :YBZXLB AND YBBRLB =
        // :YBBRLB AND (YFBMBH = :YFHERB AND LBBH00 = '2')".
        filter = QStringLiteral("YBZXLB = :YBZXLB AND YBBRLB = :YBBRLB AND ") + filter;
        o.FilterParams.insert(QStringLiteral("YBZXLB"), p->YBZXLB.trimmed());
        o.FilterParams.insert(QStringLiteral("YBBRLB"), p->YBBRLB.trimmed());
    }
    o.FilterStr = filter;
}

void TOrderEntryPage::SetNonDrugLookupSource()
{
    // "全部" at index 0, or an empty combo at -1, passes an empty category.
    const QString category = EdCmbBoxYZLBF->currentIndex() <= 0 ? QString() : EdCmbBoxYZLBF->currentValue();
    SetItemLookupSource(IEditZLXMMCF, m_screen.CurrentPatient(), category);
}

// ---------------------------------------------------------------------------
// Look-up swaps
// ---------------------------------------------------------------------------

void TOrderEntryPage::swapIn(TInputEditBDE *lookupEdit, QLineEdit *over, QChar first)
{
    // While m_swapping is set, the Take* handlers return at once, so an exit signalled by the
    // reparenting, showing or focusing is not taken as a choice.
    m_swapping = true;
    // Reparenting to the covered field's parent makes that field's geometry valid coordinates for
    // the look-up.
    lookupEdit->setParent(over->parentWidget());
    lookupEdit->installEventFilter(this);
    lookupEdit->setGeometry(over->geometry());
    over->hide();
    // The look-up's text and results are cleared so that a choice from an earlier use cannot be
    // taken again.
    lookupEdit->ResultValues.clear();
    lookupEdit->clear();
    lookupEdit->show();
    lookupEdit->raise();
    lookupEdit->setFocus();
    m_swapping = false;
    // The typed character goes to the look-up, which opens on it. The edit
    // judges a key by its code, so the code is the character's own; the
    // code is case-blind, so a letter typed with Shift arrives unshifted.
    const int key = LookupKeyOfChar(first);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(first));
    QApplication::sendEvent(lookupEdit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(first));
    QApplication::sendEvent(lookupEdit, &release);
}

void TOrderEntryPage::swapOut(TInputEditBDE *lookupEdit)
{
    // Hiding runs under the same guard, so an exit raised by hiding does not run the Take* handler
    // a second time.
    m_swapping = true;
    lookupEdit->hide();
    m_swapping = false;
}

void TOrderEntryPage::ShowDoctorLookup(QChar first)
{
    // The covered field is remembered, because the tab may change before the look-up exits.
    // TakeChosenDoctor falls back to EditKZYSX if the pointer is null.
    m_doctorField = EntryTab == 2 ? EditKZYSF : (EntryTab == 1 ? Herbal->EditKZYSZ : EditKZYSX);
    swapIn(IEditKZYS, m_doctorField, first);
}

void TOrderEntryPage::TakeChosenDoctor()
{
    // Both Enter (through lineKey) and the exited signal call this method. Once the look-up is
    // hidden, the second call returns here.
    if (m_swapping || !IEditKZYS->isVisible())
        return;
    swapOut(IEditKZYS);
    QLineEdit *field = m_doctorField ? m_doctorField.data() : EditKZYSX;
    field->show();
    const QStringList &v = IEditKZYS->ResultValues;
    // When nothing was chosen, the field reappears with its old text and the doctor record is
    // unchanged.
    if (IEditKZYS->text().trimmed().isEmpty() || v.isEmpty())
        return;
    t_KZYS00 d;
    // Column 0 holds the name and column 4 the staff id; columns 5 to 8 carry the levels that the
    // doctor record stores.
    d.YGBH00 = int(valueAt(v, 4).toDouble());
    d.ZWXM00 = valueAt(v, 0);
    d.MZDJ00 = valueAt(v, 5);
    d.DPDJ00 = valueAt(v, 6);
    d.SJDJ00 = valueAt(v, 7);
    d.CFJB00 = valueAt(v, 8);
    // The record updated is the one belonging to the field the look-up covered, not necessarily
    // the current tab's.
    if (field == EditKZYSF)
        NonDrugDoctor = d;
    else if (field == Herbal->EditKZYSZ)
        HerbalDoctor = d;
    else
        WesternDoctor = d;
    field->setText(d.ZWXM00);
}

void TOrderEntryPage::ShowDrugLookup(QChar first)
{
    // The source is rebuilt before every use, so it reflects the current tab and the patient's
    // insurance.
    SetDrugLookupSource();
    swapIn(IEditYPMC, EntryTab == 1 ? Herbal->EditYPMCZ : EditYPMCX, first);
}

void TOrderEntryPage::TakeChosenDrug()
{
    if (m_swapping || !IEditYPMC->isVisible())
        return;
    swapOut(IEditYPMC);
    const bool herbal = EntryTab == 1;
    QLineEdit *field = herbal ? Herbal->EditYPMCZ : EditYPMCX;
    QLineEdit *dose = herbal ? Herbal->UMEditMCYLZ : UMEditMCYLX;
    field->show();
    const QStringList &v = IEditYPMC->ResultValues;
    if (IEditYPMC->text().trimmed().isEmpty() || v.isEmpty())
        return;
    const QString name = valueAt(v, 0);
    const QString spec = valueAt(v, 1);
    // Worked example: the name "A" with spec "10mg" shows as "A[10mg]"; a drug with no spec shows
    // its name alone.
    field->setText(spec.isEmpty() ? name : name + QLatin1Char('[') + spec + QLatin1Char(']'));
    // The dose field takes focus only when a stock record was found and the dose is editable;
    // otherwise the focus stays where swapOut left it.
    if (LoadDrugStockRecord(valueAt(v, 5), name) && dose->isEnabled()) {
        // The usual dose is a proposal: the first key typed replaces it.
        dose->setFocus();
        dose->selectAll();
    }
}

bool TOrderEntryPage::LoadDrugStockRecord(const QString &code, const QString &name)
{
    const bool herbal = EntryTab == 1;
    // The herbal tab searches only category 2 in the herbal pharmacy. Other tabs search category 0
    // in the western pharmacy or category 1 in the patent pharmacy.
    db::Query q(frmDB()->DBHis(),
                herbal ? QStringLiteral("SELECT * FROM VW_BQ_YFYPSC WHERE YPNM00 = :code AND YFBMBH = :herb AND LBBH00 = '2'")
                       : QStringLiteral("SELECT * FROM VW_BQ_YFYPSC WHERE YPNM00 = :code AND ((YFBMBH = :west AND "
                                        "LBBH00 = '0') OR (YFBMBH = :patent AND LBBH00 = '1'))"));
    // A drug code that is not numeric binds 0 and so finds no stock row.
    q.bind(QStringLiteral("code"), code.toLongLong());
    if (herbal)
        q.bind(QStringLiteral("herb"), HerbalPharmacy.toLongLong());
    else
        q.bind(QStringLiteral("west"), WesternPharmacy.toLongLong()).bind(QStringLiteral("patent"), PatentPharmacy.toLongLong());
    q.exec();
    if (!q.next()) {
        // The line must never go on with the drug picked before.
        if (herbal) {
            Herbal->ForgetDrug();
        } else {
            WesternStock = {};
            EditYPMCX->clear();
        }
        ShowWarning(name + u("在本病区的药房没有库存记录，不能录入！"));
        return false;
    }
    auto t = [&q](const char *col) {
        const QVariant v = q.value(QLatin1String(col));
        // Text columns are trimmed and a null column gives an empty string. A numeric column goes
        // through ShortNumberText, so the later text comparisons (for example DMBZ00 against "1")
        // see its short number text.
        return v.typeId() == QMetaType::QString || v.isNull() ? v.toString().trimmed() : ShortNumberText(v.toDouble());
    };
    t_YPSC00 s;
    s.YPNM00 = code;
    s.YPMC00 = name;
    s.YPGG00 = t("YPGG00");
    s.JLDW00 = t("JLDW00");
    s.ZYFYDW = t("ZYFYDW");
    s.Z2J000 = t("Z2J000");
    s.CYJL00 = t("CYJL00");
    s.SFPSYY = t("SFPSYY");
    s.SFDZGG = t("SFDZGG");
    s.QZFS00 = t("QZFS00");
    s.LBBH00 = t("LBBH00");
    s.DMBZ00 = t("DMBZ00");
    s.CFJB00 = t("CFJB00");
    s.MZDJ00 = t("MZDJ00");
    s.DPDJ00 = t("DPDJ00");
    s.SJDJ00 = t("SJDJ00");
    s.KCSL00 = t("KCSL00");
    s.YFBMBH = t("YFBMBH");
    s.YFBMMC = t("YFBMMC");
    s.YFID00 = t("YFID00");
    s.YPYFMC = t("YPYFMC");
    s.YXTZBZ = t("YXTZBZ");
    s.MRQSSJ = t("MRQSSJ");
    s.YFLBID = t("YFLBID");
    // The herbal page takes the record and fills its own fields; none of the western fields below
    // are touched.
    if (herbal) {
        Herbal->TakeStockRecord(s);
        return true;
    }
    WesternStock = s;
    LabelJLDWX->setText(s.JLDW00);
    LabelFYDWX->setText(s.ZYFYDW);
    // The usual dose is proposed in the dose field; TakeChosenDrug selects it so that typing
    // replaces it.
    UMEditMCYLX->setText(s.CYJL00);
    // The conversion and rounding values are kept for CalcDrugFetchQuantity.
    WesternFetchParams.Z2J000 = s.Z2J000;
    WesternFetchParams.QZFS00 = s.QZFS00;
    // The drug's default usage is preset only when it has one and the usage field is enabled; a
    // shared group usage stays as it is.
    if (!s.YFID00.isEmpty() && IEditYFX->isEnabled()) {
        IEditYFX->setText(s.YPYFMC);
        // The list mimics a usage look-up row: name in 0, id in 3, and the group flag, start time
        // and kind in 4 to 6, as TakeChosenUsage and AddWesternLine read them. Columns 1 and 2 are
        // placeholders.
        IEditYFX->ResultValues = {s.YPYFMC, QStringLiteral(" "), QStringLiteral(" "), s.YFID00,
                                  s.YXTZBZ,  s.MRQSSJ,           s.YFLBID};
    }
    // The skin-test or disease field depends on the new drug's skin-test and narcotic flags.
    ApplySkinTestRule();
    // A stock of zero or less only warns: the drug stays chosen and the method still returns true.
    if (s.KCSL00.toDouble() <= 0)
        ShowWarning(s.YFBMMC + QLatin1Char(':') + name + u("药品库存低于下限"));
    return true;
}

void TOrderEntryPage::ShowInstructionLookup(QChar first)
{
    m_instructionField = EntryTab == 1 ? Herbal->EditYFZFZ : EditYFZFX;
    swapIn(IEditYFZF, m_instructionField, first);
}

void TOrderEntryPage::TakeChosenInstruction()
{
    if (m_swapping || !IEditYFZF->isVisible())
        return;
    swapOut(IEditYFZF);
    QLineEdit *field = m_instructionField ? m_instructionField.data() : EditYFZFX;
    field->show();
    // Only column 0, the instruction text, is taken. An empty choice leaves the field's previous
    // text.
    if (!IEditYFZF->text().trimmed().isEmpty() && !IEditYFZF->ResultValues.isEmpty())
        field->setText(valueAt(IEditYFZF->ResultValues, 0));
}

// ---------------------------------------------------------------------------
// Usage, frequency, quantities
// ---------------------------------------------------------------------------

void TOrderEntryPage::SetWesternUsageFilter() { SetUsageFilter(IEditYFX, QStringLiteral("YPYFBZ = 1"), WesternStock.YPNM00); }

void TOrderEntryPage::SetUsageFilter(TInputEditBDE *usage, const QString &kindFilter, const QString &drugCode)
{
    TQueryOption &o = usage->QueryOption();
    o.FilterStr = kindFilter;
    o.FilterParams.clear();
    // Without a drug, the look-up offers every usage that passes the kind filter.
    if (drugCode.isEmpty())
        return;
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT g.YFID00 FROM BM_YPYFGX g JOIN BM_YD0000 d ON g.YZYYP0 = d.YZYYP0 "
                                                 "WHERE d.YPNM00 = :drug"));
    q.bind(QStringLiteral("drug"), drugCode.toLongLong()).exec();
    QStringList params;
    // Each usage linked to the drug gets its own parameter. Worked example: two linked rows give "
    // AND YFID00 IN (:YF0,:YF1)". With no linked rows, only the kind filter remains.
    while (q.next()) {
        const QString name = QStringLiteral("YF%1").arg(params.size());
        params << QLatin1Char(':') + name;
        o.FilterParams.insert(name, q.text(QStringLiteral("YFID00")).trimmed());
    }
    if (!params.isEmpty())
        o.FilterStr += QStringLiteral(" AND YFID00 IN (") + params.join(QLatin1Char(',')) + QLatin1Char(')');
}

void TOrderEntryPage::TakeChosenUsage()
{
    const QStringList &v = IEditYFX->ResultValues;
    if (v.isEmpty() || IEditYFX->text().trimmed().isEmpty())
        return;
    const QString start = valueAt(v, 5);
    const QString kind = valueAt(v, 6);
    // A usage start time wins; otherwise kinds 1 and 2 take the injection default and any other
    // kind takes the ordinary default. Example: a start of "09" becomes "09:00", and "09:30" stays
    // "09:30" after the cut to five characters.
    QString time;
    if (!start.isEmpty())
        time = (start + QStringLiteral(":00")).left(5);
    else if (kind == QLatin1String("1") || kind == QLatin1String("2"))
        time = InjectionDefaultTime;
    else
        time = OrdinaryDefaultTime;
    // The date part is EntryDate, so a usage choice changes only the time of the order.
    MaskEditX->setText(EntryDate + QLatin1Char(' ') + time);
}

void TOrderEntryPage::TakeChosenFrequency()
{
    const QStringList &v = IEditPCX->ResultValues;
    if (v.isEmpty() || IEditPCX->text().trimmed().isEmpty())
        return;
    LabelZQDWX->setText(cycleText(v));
    // Column 3 gives the times per cycle and column 5 the raw cycle unit, which the edit rules
    // compare with 小时. The label shows the fuller cycle text.
    WesternFetchParams.ZQCS00 = valueAt(v, 3);
    WesternFetchParams.ZQDW00 = valueAt(v, 5);
    RecomputeQuantity();
}

void TOrderEntryPage::RecomputeQuantity()
{
    // Recomputing happens only for a short-term order with an editable quantity and a drug chosen.
    // In every other case the quantity field keeps what it holds.
    if (m_screen.EntryTerm() != 1 || !UMEditLYLX->isEnabled() || WesternStock.YPNM00.isEmpty())
        return;
    UMEditLYLX->setText(CalcDrugFetchQuantity(UMEditMCYLX->text(), WesternFetchParams.ZQCS00, UMEditTSX->text(),
                                              WesternFetchParams.QZFS00, WesternFetchParams.Z2J000));
}

void TOrderEntryPage::HandlingKindChanged()
{
    if (m_screen.Mode() != ModeEntry || m_screen.EntryTerm() != 1)
        return;
    // A kind that fetches nothing disables and clears the quantity. Choosing another kind
    // re-enables it empty, and the quantity is filled again only on the next recompute.
    const bool none = KindFetchesNothing(EdCmbBoxCLLBX->currentText());
    setFieldEnabled(UMEditLYLX, !none, none);
    setLabelNeeded(LabelLYLX, !none);
}

// A disabled field is tinted light gray. With `clear`, a QLineEdit loses its text and a look-up
// loses its chosen values.
void TOrderEntryPage::setFieldEnabled(QWidget *w, bool enabled, bool clear)
{
    w->setEnabled(enabled);
    setBase(w, enabled ? QColor(Qt::white) : QColor(Qt::lightGray));
    if (clear) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
        if (auto *l = qobject_cast<TInputEditBDE *>(w))
            l->ResultValues.clear();
    }
}

void TOrderEntryPage::setLabelNeeded(QLabel *label, bool needed)
{
    QPalette p = label->palette();
    // A teal caption marks a field the order requires; black marks an optional one.
    p.setColor(QPalette::WindowText, needed ? yzll::teal() : QColor(Qt::black));
    label->setPalette(p);
}

// ---------------------------------------------------------------------------
// Term, skin test, same group
// ---------------------------------------------------------------------------

void TOrderEntryPage::ApplyEntryTerm()
{
    // Term 1 is short-term. Changing the term clears both frequency look-ups and resets the times
    // per cycle to "1", so no cycle from the other term carries over.
    const bool shortTerm = m_screen.EntryTerm() == 1;
    for (TInputEditBDE *e : {IEditPCX, IEditPCF}) {
        e->clear();
        e->ResultValues.clear();
    }
    LabelZQDWX->setText(u("天"));
    LabelZQDWF->setText(u("天"));
    WesternFetchParams.ZQCS00 = QStringLiteral("1");
    WesternFetchParams.ZQDW00.clear();
    for (QLabel *l : {LabelMCYLX, LabelYFX, LabelPCX})
        setLabelNeeded(l, !shortTerm);
    // Days and quantity are editable only on short-term orders. They are cleared on every term
    // change, and the short-term branch then puts days back to "1".
    setFieldEnabled(UMEditTSX, shortTerm, true);
    setFieldEnabled(UMEditLYLX, shortTerm, true);
    setFieldEnabled(UMEditTSF, shortTerm, true);
    if (shortTerm) {
        UMEditTSX->setText(QStringLiteral("1"));
        UMEditTSF->setText(QStringLiteral("1"));
        LabelMCSLF->setText(u("  数量"));
    }
    setLabelNeeded(LabelTSX, shortTerm);
    setLabelNeeded(LabelLYLX, shortTerm);
    // Short-term lines start with the full kind list 1, long-term lines with list 0.
    FillHandlingKinds(EdCmbBoxCLLBX, shortTerm ? 1 : 0);
    ApplySkinTestRule();
    // Unticking releases any shared group fields through the toggled handler before the herbal
    // page applies its own term.
    CheckBoxTZX->setChecked(false);
    Herbal->ApplyTerm();
}

void TOrderEntryPage::ApplySkinTestRule()
{
    const bool shortTerm = m_screen.EntryTerm() == 1;
    // There are three states. A short-term skin-test drug gets an enabled skin-test field, even if
    // it is also narcotic. A non-narcotic drug gets the skin-test field shown but disabled and
    // cleared. A narcotic drug (DMBZ00 "1") gets the disease look-up in that cell instead.
    if (shortTerm && WesternStock.SFPSYY == QLatin1String("Y")) {
        LabelPS->setText(u("皮试"));
        IEditPSX->show();
        setFieldEnabled(IEditPSX, true);
        IEditBZDX->hide();
        IEditBZDX->setEnabled(false);
    } else if (WesternStock.DMBZ00 != QLatin1String("1")) {
        LabelPS->setText(u("皮试"));
        IEditPSX->show();
        setFieldEnabled(IEditPSX, false, true);
        IEditBZDX->hide();
        IEditBZDX->setEnabled(false);
    } else {
        LabelPS->setText(u("病症"));
        IEditPSX->hide();
        IEditPSX->setEnabled(false);
        IEditBZDX->show();
        setFieldEnabled(IEditBZDX, true);
    }
}

void TOrderEntryPage::SameGroupToggled(bool ticked)
{
    // Unticking always releases the shared fields, whoever unticked the box.
    if (!ticked) {
        ApplyWesternSameGroup(false);
        return;
    }
    // Joining needs a pending group, and MayJoinWesternGroup must allow it for the group's
    // category, its rule and the current term.
    if (PendingDrugOrderCount == 0 || !MayJoinWesternGroup(GroupCategory, WesternGroupRule, m_screen.EntryTerm())) {
        ShowWarning(u("该药品不能与上一条同组！"));
        // Nothing was taken from the group: the line stays as it was.
        const QSignalBlocker quiet(CheckBoxTZX);
        CheckBoxTZX->setChecked(false);
        return;
    }
    ApplyWesternSameGroup(true);
}

void TOrderEntryPage::ApplyWesternSameGroup(bool join)
{
    const bool shortTerm = m_screen.EntryTerm() == 1;
    // Doctor, frequency, usage, instruction and time belong to the group; every line that joins
    // shows the first line's values for them.
    const QList<QWidget *> shared{EditKZYSX, IEditPCX, IEditYFX, EditYFZFX, MaskEditX};
    if (join) {
        const PreviousGroup &p = m_previous;
        EditKZYSX->setText(p.doctor);
        WesternDoctor = p.doctorRecord;
        IEditPCX->setText(p.frequency);
        IEditPCX->ResultValues = p.frequencyValues;
        WesternFetchParams.ZQCS00 = p.fetch.ZQCS00;
        WesternFetchParams.ZQDW00 = p.fetch.ZQDW00;
        IEditYFX->setText(p.usage);
        IEditYFX->ResultValues = p.usageValues;
        EditYFZFX->setText(p.instruction);
        // Days are shared only on short-term orders, where the field is enabled.
        if (shortTerm)
            UMEditTSX->setText(p.days);
        MaskEditX->setText(p.time);
        // A fixed kind is an entry at index 6 or later of list 1, beyond what list 0 offers: the
        // joined line keeps exactly that kind, and the combo is locked. Otherwise a short-term
        // line is refilled with list 0 and the index is clamped to the list's last entry.
        const bool fixedKind = p.kindList == 1 && p.kindIndex >= 6;
        if (!fixedKind && shortTerm)
            FillHandlingKinds(EdCmbBoxCLLBX, 0);
        // This selection is not signal-blocked, so HandlingKindChanged runs and sets the quantity
        // field for the chosen kind.
        EdCmbBoxCLLBX->setCurrentIndex(fixedKind ? p.kindIndex : std::min(p.kindIndex, EdCmbBoxCLLBX->count() - 1));
        for (QWidget *w : shared)
            ShowAsShared(w, true);
        if (shortTerm)
            setFieldEnabled(UMEditTSX, false);
        EdCmbBoxCLLBX->setEnabled(!fixedKind);
        // When the group's kind fetches nothing, the quantity is disabled, cleared and its caption
        // marked optional.
        if (shortTerm && KindFetchesNothing(EdCmbBoxCLLBX->currentText())) {
            setFieldEnabled(UMEditLYLX, false, true);
            setLabelNeeded(LabelLYLX, false);
        }
    } else {
        // Releasing clears every shared value and restores the defaults: times per cycle "1", days
        // "1" on short-term orders, and the ordinary default time.
        IEditPCX->clear();
        IEditPCX->ResultValues.clear();
        WesternFetchParams.ZQCS00 = QStringLiteral("1");
        WesternFetchParams.ZQDW00.clear();
        IEditYFX->clear();
        IEditYFX->ResultValues.clear();
        EditYFZFX->clear();
        if (shortTerm)
            UMEditTSX->setText(QStringLiteral("1"));
        MaskEditX->setText(EntryDate + QLatin1Char(' ') + OrdinaryDefaultTime);
        // If the previous group had a fixed kind, the join left list 1 in the combo, so it is not
        // refilled. Otherwise a short-term combo gets list 1 back.
        const bool previousFixed = m_previous.kindList == 1 && m_previous.kindIndex >= 6;
        if (shortTerm && !previousFixed)
            FillHandlingKinds(EdCmbBoxCLLBX, 1);
        EdCmbBoxCLLBX->setCurrentIndex(0);
        if (shortTerm) {
            setFieldEnabled(UMEditLYLX, true);
            setLabelNeeded(LabelLYLX, true);
        }
        for (QWidget *w : shared)
            ShowAsShared(w, false);
        if (shortTerm)
            setFieldEnabled(UMEditTSX, true);
        EdCmbBoxCLLBX->setEnabled(true);
    }
    // The drug look-up source is rebuilt after either change.
    SetDrugLookupSource();
}

// ---------------------------------------------------------------------------
// The non-drug line
// ---------------------------------------------------------------------------

void TOrderEntryPage::TakeChosenItem()
{
    const QStringList &v = IEditZLXMMCF->ResultValues;
    if (v.isEmpty() || IEditZLXMMCF->text().trimmed().isEmpty())
        return;
    // Column 4 holds the item's unit. The departments depend on the item id in column 5, so they
    // are reloaded for each chosen item.
    LabelDWF->setText(valueAt(v, 4));
    fillDepartments();
}

void TOrderEntryPage::fillDepartments()
{
    ExecDepartments d;
    // Without a patient, the department combo is filled from an empty result.
    if (const t_BRXXRecord *p = m_screen.CurrentPatient())
        d = LoadExecDepartments(frmDB()->DBHis(), valueAt(IEditZLXMMCF->ResultValues, 5).toDouble(), CurrentWardId,
                                p->ZYID00, p->DQKS00);
    EdCmbBoxZXKSF->setItemsAndValues(d.names, d.ids);
    EdCmbBoxZXKSF->setCurrentIndex(d.chosen);
}

void TOrderEntryPage::TakeChosenNonDrugFrequency()
{
    const QStringList &v = IEditPCF->ResultValues;
    if (v.isEmpty() || IEditPCF->text().trimmed().isEmpty())
        return;
    LabelZQDWF->setText(cycleText(v));
}

// ---------------------------------------------------------------------------
// Checking and adding a line
// ---------------------------------------------------------------------------

bool TOrderEntryPage::CheckGroupContraindication(const QString &codes)
{
    try {
        const db::ContraindicationResult r = db::CheckDrugContraindication(frmDB()->DBHis(), codes);
        // A violation names the rule group and the drugs in the warning and blocks the line.
        if (r.violated()) {
            ShowWarning(u("同组的药品违反第") + QString::number(r.group) + u("组 ") + QLatin1Char('"') + r.names
                        + QLatin1Char('"') + u(" 禁忌规定！"));
            return false;
        }
        return true;
    } catch (const db::DbError &e) {
        // A database error also blocks the line; its handling result is kept in DBErrorResult.
        DBErrorResult = HandleDBError(m_screen.windowTitle(), e.text());
        return false;
    }
}

bool TOrderEntryPage::ValidateEntryLine()
{
    EntryContext ctx;
    ctx.serverDate = serverNowFromOffset().date();
    // The last group is the one at index count - 1, with the count capped by the list's size. For
    // example, a count of 3 with 5 entries points at entry 2.
    if (PendingDrugOrderCount > 0 && !PendingDrugOrders.isEmpty())
        ctx.lastGroup = &PendingDrugOrders.at(std::min<qsizetype>(PendingDrugOrderCount, PendingDrugOrders.size()) - 1);
    // The rules reach the database only through this callback, which warns and returns false on a
    // violation or error.
    ctx.contraindicationOk = [this](const QString &codes) { return CheckGroupContraindication(codes); };
    EntryRefusal r;
    const QString patientName = m_screen.EditBRXM->text();
    if (EntryTab == 0) {
        WesternLineFields f;
        f.patientName = patientName;
        f.time = MaskEditX->text();
        f.doctor = EditKZYSX->text();
        f.sameGroup = CheckBoxTZX->isChecked();
        f.drug = EditYPMCX->text();
        f.drugCode = WesternStock.YPNM00;
        f.term = m_screen.EntryTerm();
        f.handlingKind = EdCmbBoxCLLBX->currentText();
        f.quantity = UMEditLYLX->text();
        f.dose = UMEditMCYLX->text();
        f.usage = IEditYFX->text();
        f.frequency = IEditPCX->text();
        f.cycleUnit = WesternFetchParams.ZQDW00;
        // Visibility is judged against the field's parent, so the result reflects
        // ApplySkinTestRule's show and hide even while the page is off screen.
        f.diseaseAsked = IEditBZDX->isVisibleTo(IEditBZDX->parentWidget()) && IEditBZDX->isEnabled();
        f.disease = IEditBZDX->text();
        f.stock = WesternStock;
        f.doctorRecord = WesternDoctor;
        r = CheckWesternLine(f, ctx);
    } else if (EntryTab == 2) {
        NonDrugLineFields f;
        f.patientName = patientName;
        f.time = MaskEditF->text();
        f.doctor = EditKZYSF->text();
        f.item = IEditZLXMMCF->text();
        f.quantityAsked = UMEditMCSLF->isEnabled();
        f.quantity = UMEditMCSLF->text();
        f.term = m_screen.EntryTerm();
        f.days = UMEditTSF->text();
        // An empty department combo has index -1, which counts as no department chosen.
        f.departmentChosen = EdCmbBoxZXKSF->currentIndex() >= 0;
        f.remark = EditBZF->text();
        r = CheckNonDrugLine(f, ctx);
    } else {
        r = Herbal->Check(ctx);
    }
    // The unusual-dose question is asked only after every rule has passed.
    if (!r.refused())
        return doseConfirmed();
    if (!r.message.isEmpty())
        ShowWarning(r.message);
    // The refused field is found by objectName anywhere on the screen, so the rules can point at
    // fields of any page.
    if (QWidget *w = m_screen.findChild<QWidget *>(r.field))
        w->setFocus();
    return false;
}

bool TOrderEntryPage::doseConfirmed()
{
    // The non-drug tab has no dose, so it always passes.
    if (EntryTab != 0 && EntryTab != 1)
        return true;
    const bool herbal = EntryTab == 1;
    QLineEdit *dose = herbal ? Herbal->UMEditMCYLZ : UMEditMCYLX;
    const t_YPSC00 &stock = herbal ? Herbal->HerbalStock : WesternStock;
    if (!DoseFarFromUsual(dose->text(), stock.CYJL00))
        return true;
    // The default answer is No. Declining sends the user back to the dose with its text selected
    // for retyping.
    if (AskYesNoDefaultNo(DoseFarQuestion(dose->text(), stock.CYJL00, stock.JLDW00), m_screen.windowTitle()))
        return true;
    dose->setFocus();
    dose->selectAll();
    return false;
}

void TOrderEntryPage::AddEntryLine()
{
    // Adding a line is the add command, from its button or from the line's keys.
    if (!CommandAllowed(OrderScreenCommandRight(OrderScreenCommand::Add)))
        return;
    // Outside entry mode, or without a current patient, the add is ignored without a message.
    if (m_screen.Mode() != ModeEntry || !m_screen.CurrentPatient())
        return;
    if (!ValidateEntryLine())
        return;
    if (EntryTab == 0)
        AddWesternLine();
    else if (EntryTab == 1)
        Herbal->AddHerbalLine();
    else
        AddNonDrugOrder();
    // The new row is current in the grid; the focus stays on the entry line
    // (ResetEntryFields put it on the tab's first field) for the next order.
}

void TOrderEntryPage::AddWesternLine()
{
    const t_BRXXRecord &patient = *m_screen.CurrentPatient();
    // A ticked box with no pending group still opens a new group.
    const bool joined = CheckBoxTZX->isChecked() && PendingDrugOrderCount > 0;
    if (!joined) {
        t_GroupYPXXRecord g;
        g.ZYID00 = patient.ZYID00;
        g.YEXM00 = m_screen.EntryBaby();
        // A patent drug (category "1") makes a patent group; anything else makes a western one.
        // GroupCategory keeps the result for the next same-group test.
        g.YPLBBH = WesternStock.LBBH00 == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        GroupCategory = g.YPLBBH.toInt();
        g.DMBZ00 = WesternStock.DMBZ00.isEmpty() ? QStringLiteral("0") : WesternStock.DMBZ00;
        g.CLBZ00 = QString::number(m_screen.EntryTerm());
        g.PXSJ00 = TimeToHms(serverNowFromOffset().time());
        g.KZYS00 = WesternDoctor.YGBH00;
        g.DoctorName = WesternDoctor.ZWXM00;
        g.QYRQ00 = MaskDateToYmd(MaskEditX->text());
        g.QYSJ00 = MaskTimeToHms(MaskEditX->text());
        // Empty days give 1 cycle.
        g.ZQS000 = UMEditTSX->text().trimmed().isEmpty() ? 1 : UMEditTSX->text().trimmed().toInt();
        g.ZQCYTS = 1;
        g.JYCS00 = 0;
        // Frequency columns: 0 is the name, 2 the id and 3 the times per cycle. The unit is stored
        // as the display cycle text, for example "*2天".
        const QStringList &freq = IEditPCX->ResultValues;
        if (!IEditPCX->text().trimmed().isEmpty() && !freq.isEmpty()) {
            g.PCID00 = valueAt(freq, 2).toInt();
            g.PCMC00 = valueAt(freq, 0);
            g.ZQCS00 = valueAt(freq, 3);
            g.ZQDW00 = cycleText(freq);
        }
        const QStringList &usage = IEditYFX->ResultValues;
        const bool usageChosen = !IEditYFX->text().trimmed().isEmpty() && !usage.isEmpty();
        if (usageChosen) {
            g.YFID00 = valueAt(usage, 3);
            g.YPYFMC = valueAt(usage, 0);
        }
        g.YYZF00 = EditYFZFX->text().trimmed();
        // The list is cut to the count before appending, so any entries past the count are dropped
        // and the count equals the size afterwards.
        PendingDrugOrders = PendingDrugOrders.mid(0, PendingDrugOrderCount);
        PendingDrugOrders << g;
        PendingDrugOrderCount = int(PendingDrugOrders.size());
        // The group may be joined when no usage was typed, or when the chosen usage's column 4 is
        // "0"; WesternGroupRuleFor turns this into the group's rule.
        const bool usageAllows = IEditYFX->text().trimmed().isEmpty() || (usageChosen && valueAt(usage, 4) == QLatin1String("0"));
        WesternGroupRule = WesternGroupRuleFor(g.YPLBBH, m_screen.EntryTerm(), usageAllows);
        HerbalGroupRule = 0;
        // A new western group ends any open herbal group.
        Herbal->CheckBoxTJZ->setChecked(false);
    }
    // A joined line goes into the last pending group; a new line goes into the group just
    // appended.
    t_GroupYPXXRecord &group = PendingDrugOrders[PendingDrugOrderCount - 1];
    t_YPYZRecord l;
    l.YPNM00 = WesternStock.YPNM00.toDouble();
    l.SFDZGG = QStringLiteral("1");
    l.YPMC00 = WesternStock.YPMC00;
    l.YPGG00 = WesternStock.YPGG00;
    l.JLDW00 = WesternStock.JLDW00;
    l.ZYFYDW = WesternStock.ZYFYDW;
    l.QZFS00 = WesternStock.QZFS00;
    l.Z2J000 = WesternStock.Z2J000;
    if (!IEditPSX->text().trimmed().isEmpty() && !IEditPSX->ResultValues.isEmpty()) {
        l.PSID00 = valueAt(IEditPSX->ResultValues, 2);
        l.PSMC00 = valueAt(IEditPSX->ResultValues, 0);
    }
    l.MCSL00 = UMEditMCYLX->text().trimmed().toDouble();
    l.LYL000 = UMEditLYLX->text().trimmed().toDouble();
    l.YZCLLB = EdCmbBoxCLLBX->currentText();
    l.TQFS00 = EdCmbBoxCLLBX->currentValue();
    group.Lines << l;
    group.LineCount = int(group.Lines.size());
    if (!l.PSID00.isEmpty()) {
        // A skin-test line gives its group neither frequency nor usage.
        group.PCID00 = 0;
        group.PCMC00.clear();
        group.ZQCS00.clear();
        group.ZQDW00.clear();
        group.YFID00.clear();
        group.YPYFMC.clear();
    }
    // For a narcotic drug, the group's disease comes from the disease look-up (id in column 4,
    // name in column 0); with no choice, the id is 0 and the name is empty.
    if (WesternStock.DMBZ00 == QLatin1String("1")) {
        const QStringList &d = IEditBZDX->ResultValues;
        group.BZID00 = !IEditBZDX->text().trimmed().isEmpty() && !d.isEmpty() ? valueAt(d, 4).toInt() : 0;
        group.BZMC00 = group.BZID00 ? valueAt(d, 0) : QString();
    }
    PutPendingRow(*m_screen.tsGridYZLL,
                  PendingDrugRowCells(group, PendingDrugOrderCount, EditKZYSX->text(), CurrentUserName,
                                      *m_screen.CurrentPatient()),
                  joined);
    // Only the line that opens a group is remembered, so every joining line copies the group's
    // first values, not those of the line before it.
    if (!joined) {
        m_previous.doctor = EditKZYSX->text();
        m_previous.doctorRecord = WesternDoctor;
        m_previous.frequency = IEditPCX->text();
        m_previous.frequencyValues = IEditPCX->ResultValues;
        m_previous.fetch = WesternFetchParams;
        m_previous.usage = IEditYFX->text();
        m_previous.usageValues = IEditYFX->ResultValues;
        m_previous.instruction = EditYFZFX->text();
        m_previous.days = UMEditTSX->text();
        m_previous.time = MaskEditX->text();
        m_previous.kindIndex = EdCmbBoxCLLBX->currentIndex();
        // A kind list longer than six entries is recorded as list 1, which the same-group logic
        // uses to recognise a fixed kind.
        m_previous.kindList = EdCmbBoxCLLBX->count() > 6 ? 1 : 0;
    }
    Q_UNUSED(patient);
    // After a joined line, the group's shared fields stay in place for the next line.
    ResetEntryFields(!joined);
}

void TOrderEntryPage::AddNonDrugOrder()
{
    const QStringList &item = IEditZLXMMCF->ResultValues;
    t_FYPXXRecord o;
    o.ZYID00 = m_screen.CurrentPatient()->ZYID00;
    o.YEXM00 = m_screen.EntryBaby();
    // Item columns: 9 is the order category, 5 the item id and 0 the name.
    o.YZLB00 = valueAt(item, 9).toInt();
    o.CLBZ00 = QString::number(m_screen.EntryTerm());
    o.PXSJ00 = TimeToHms(serverNowFromOffset().time());
    o.ZLXMID = valueAt(item, 5).toDouble();
    o.ItemName = valueAt(item, 0);
    o.ZXKS00 = EdCmbBoxZXKSF->currentValue().toInt();
    o.DeptName = EdCmbBoxZXKSF->currentText();
    o.KZYS00 = NonDrugDoctor.YGBH00;
    o.DoctorName = NonDrugDoctor.ZWXM00;
    o.QYRQ00 = MaskDateToYmd(MaskEditF->text());
    o.QYSJ00 = MaskTimeToHms(MaskEditF->text());
    const QString days = UMEditTSF->text().trimmed();
    // Empty days give 1 on a short-term order and 0 on a long-term one.
    o.TS0000 = days.isEmpty() ? (m_screen.EntryTerm() == 1 ? 1 : 0) : days.toInt();
    o.TSDW00 = LabelZQDWF->text();
    const QStringList &freq = IEditPCF->ResultValues;
    if (!IEditPCF->text().trimmed().isEmpty() && !freq.isEmpty()) {
        o.PCID00 = valueAt(freq, 2).toInt();
        o.PCMC00 = valueAt(freq, 0);
    }
    // The quantity is 1 when its field is disabled or empty.
    o.MCSL00 = UMEditMCSLF->isEnabled() && !UMEditMCSLF->text().trimmed().isEmpty() ? UMEditMCSLF->text().toDouble() : 1;
    o.DW0000 = LabelDWF->text();
    o.TQFS00 = EdCmbBoxCLLBF->currentValue();
    o.YZCLLB = EdCmbBoxCLLBF->currentText();
    o.BZ0000 = EditBZF->text();
    PendingNonDrugOrders = PendingNonDrugOrders.mid(0, PendingNonDrugOrderCount);
    PendingNonDrugOrders << o;
    PendingNonDrugOrderCount = int(PendingNonDrugOrders.size());
    // A non-drug order ends any open drug group on both drug pages.
    WesternGroupRule = HerbalGroupRule = 0;
    CheckBoxTZX->setChecked(false);
    Herbal->CheckBoxTJZ->setChecked(false);
    PutPendingRow(*m_screen.tsGridYZLL,
                  PendingNonDrugRowCells(o, PendingNonDrugOrderCount, EditKZYSF->text(), CurrentUserName,
                                         *m_screen.CurrentPatient()),
                  false);
    ResetEntryFields(true);
}

void TOrderEntryPage::ResetEntryFields(bool openedGroup)
{
    // The herbal page resets its own fields.
    if (EntryTab == 1) {
        Herbal->ResetFields(openedGroup);
        return;
    }
    if (EntryTab == 0) {
        LabelJLDWX->clear();
        LabelFYDWX->clear();
        // Focus returns to the same-group box, so the next line can join at once.
        CheckBoxTZX->setFocus();
        for (QLineEdit *e : {EditYPMCX, UMEditMCYLX, UMEditLYLX})
            e->clear();
        IEditPSX->clear();
        IEditPSX->ResultValues.clear();
        WesternStock = {};
        // After a joined line, only the drug-specific fields are cleared.
        if (!openedGroup)
            return;
        const bool shortTerm = m_screen.EntryTerm() == 1;
        // A new group was opened: the shared fields are released and the line returns to its term
        // defaults, with the skin-test field shown disabled.
        ApplyWesternSameGroup(false);
        CheckBoxTZX->setChecked(false);
        EdCmbBoxCLLBX->setCurrentIndex(0);
        if (shortTerm)
            setFieldEnabled(UMEditLYLX, true);
        setLabelNeeded(LabelLYLX, shortTerm);
        MaskEditX->setText(EntryDate + QLatin1Char(' ') + OrdinaryDefaultTime);
        LabelPS->setText(u("皮试"));
        IEditPSX->show();
        setFieldEnabled(IEditPSX, false, true);
        IEditBZDX->hide();
        setFieldEnabled(IEditBZDX, false, true);
        IEditBZDX->clear();
        return;
    }
    // The non-drug reset also clears and disables the herbal disease look-up.
    IEditZLXMMCF->clear();
    IEditZLXMMCF->ResultValues.clear();
    EdCmbBoxYZLBF->setFocus();
    IEditPCF->clear();
    IEditPCF->ResultValues.clear();
    LabelMCSLF->setText(u("  数量"));
    UMEditMCSLF->setText(QStringLiteral("1"));
    LabelDWF->clear();
    UMEditTSF->setText(m_screen.EntryTerm() == 1 ? QStringLiteral("1") : QString());
    LabelZQDWF->setText(u("天"));
    EdCmbBoxZXKSF->setItemsAndValues({}, {});
    EdCmbBoxCLLBF->setCurrentIndex(0);
    EditBZF->clear();
    Herbal->IEditBZDZ->clear();
    setFieldEnabled(Herbal->IEditBZDZ, false, true);
}

void TOrderEntryPage::ForgetLastGroup()
{
    WesternGroupRule = HerbalGroupRule = 0;
    CheckBoxTZX->setChecked(false);
    Herbal->CheckBoxTJZ->setChecked(false);
}

// ---------------------------------------------------------------------------
// Keys of the lines
// ---------------------------------------------------------------------------

void TOrderEntryPage::moveFocus(QWidget *from, bool forward)
{
    // The walk order is the western list when the widget is in it, else the herbal list when it is
    // in that, else the non-drug list.
    const QList<QWidget *> &order = m_westernOrder.contains(from)
                                        ? m_westernOrder
                                        : (Herbal->TabOrder().contains(from) ? Herbal->TabOrder() : m_nonDrugOrder);
    int i = int(order.indexOf(from));
    if (i < 0)
        return;
    // Disabled and hidden fields are skipped. The walk stops at either end of the line and never
    // wraps around.
    for (int step = 0; step < order.size(); ++step) {
        i += forward ? 1 : -1;
        if (i < 0 || i >= order.size())
            return;
        QWidget *w = order.at(i);
        if (w->isEnabled() && w->isVisibleTo(w->parentWidget())) {
            // Enter walks the line as Tab does: a field's value is selected,
            // so that typing replaces what the screen proposed there.
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool TOrderEntryPage::lineKey(QObject *watched, int key)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    const bool enter = isEnterKey(key);
    // The look-ups standing over a field end with Enter.
    if (w == IEditKZYS && enter) {
        TakeChosenDoctor();
        (EntryTab == 2 ? static_cast<QWidget *>(IEditZLXMMCF) : (EntryTab == 1 ? Herbal->EditYPMCZ : EditYPMCX))->setFocus();
        return true;
    }
    if (w == IEditYPMC && enter) {
        // The focus after a drug choice is set by TakeChosenDrug: the dose when the stock record
        // was found.
        TakeChosenDrug();
        return true;
    }
    if (w == IEditYFZF && enter) {
        TakeChosenInstruction();
        if (EntryTab == 1)
            Herbal->EdCmbBoxCLLBZ->setFocus();
        else
            (UMEditTSX->isEnabled() ? static_cast<QWidget *>(UMEditTSX) : EdCmbBoxCLLBX)->setFocus();
        return true;
    }
    const bool combo = w == EdCmbBoxCLLBX || w == EdCmbBoxYZLBF || w == EdCmbBoxCLLBF || w == EdCmbBoxZXKSF
                       || w == Herbal->EdCmbBoxCLLBZ;
    // Space opens a combo's list. On combos, Right and Left move between fields, because Up and
    // Down change the selection.
    if (combo && key == Qt::Key_Space) {
        static_cast<QComboBox *>(w)->showPopup();
        return true;
    }
    const bool next = enter || key == (combo ? Qt::Key_Right : Qt::Key_Down);
    const bool back = key == (combo ? Qt::Key_Left : Qt::Key_Up);
    if (!next && !back)
        return false;
    // Keys in widgets that are not part of a line's walk order are left to the widget.
    if (!m_westernOrder.contains(w) && !m_nonDrugOrder.contains(w) && !Herbal->TabOrder().contains(w))
        return false;
    // Enter on the last field of a line adds it.
    if (enter) {
        // Enter adds the western line on the last enabled field: the handling kind when skin test,
        // disease and quantity are all disabled, the skin-test or disease field when quantity is
        // disabled, or the quantity itself. The non-drug line adds from its remark, and the herbal
        // page decides for its own fields.
        const bool quantityOff = !UMEditLYLX->isEnabled();
        const bool adds = (w == EdCmbBoxCLLBX && !IEditPSX->isEnabled() && !IEditBZDX->isEnabled() && quantityOff)
                          || ((w == IEditPSX || w == IEditBZDX) && quantityOff) || w == UMEditLYLX || w == EditBZF
                          || Herbal->EnterAdds(w);
        if (adds) {
            if (w == IEditPCX)
                TakeChosenFrequency();
            AddEntryLine();
            return true;
        }
        // On a field that is not the last, Enter first takes the look-up's choice and then moves
        // on.
        if (w == IEditYFX)
            TakeChosenUsage();
        else if (w == IEditPCX)
            TakeChosenFrequency();
        else if (w == IEditZLXMMCF)
            TakeChosenItem();
    }
    // Leaving the herbal doses field lets the herbal page act on the new dose count before focus
    // moves.
    if (w == Herbal->SEditZYTSZ)
        Herbal->DosesLeft();
    moveFocus(w, !back);
    return true;
}

bool TOrderEntryPage::eventFilter(QObject *watched, QEvent *event)
{
    // The usage filters are rebuilt on focus, so they follow the drug chosen last.
    if (event->type() == QEvent::FocusIn && watched == IEditYFX)
        SetWesternUsageFilter();
    if (event->type() == QEvent::FocusIn && watched == Herbal->IEditZJYFZ)
        Herbal->SetHerbalUsageFilter();
    // In modes other than entry, keys go on to the widgets.
    if (event->type() != QEvent::KeyPress || m_screen.Mode() != ModeEntry)
        return QObject::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    // Ctrl and Alt combinations are left to the field and the screen's shortcuts.
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // A capital letter opens the look-ups like its small one; Shift with
    // any other key is the field's own.
    const bool shifted = ke->modifiers() & Qt::ShiftModifier;
    if (shifted && !(ke->text().size() == 1 && ke->text().at(0).isLetter()))
        return false;
    // LookupStartChar yields the character that opens a look-up, or nothing for keys that should
    // not open one.
    const std::optional<QChar> typed = LookupStartChar(ke);
    try {
        if ((watched == EditKZYSX || watched == Herbal->EditKZYSZ || watched == EditKZYSF) && typed) {
            ShowDoctorLookup(*typed);
            return true;
        }
        if ((watched == EditYPMCX || watched == Herbal->EditYPMCZ) && typed) {
            ShowDrugLookup(*typed);
            return true;
        }
        if ((watched == EditYFZFX || watched == Herbal->EditYFZFZ) && ke->key() == Qt::Key_Space) {
            ShowInstructionLookup(QLatin1Char(' '));
            return true;
        }
        // Any other key goes to the line navigation, which returns false for keys it does not use.
        return lineKey(watched, ke->key());
    } catch (...) {
        // An exception from a look-up or query is reported through the shell, and the key counts
        // as handled.
        HandleLoopException(std::current_exception());
        return true;
    }
}

} // namespace ward
