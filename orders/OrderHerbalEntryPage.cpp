/*
 * Builds the herbal entry line on the given page, one grid row with captions above the fields, and
 * keeps the line's state: the herb's stock record, its fetch parameters, and what the opening line
 * of the last group held (m_previous). Ticking 同组 copies m_previous into the shared fields and
 * marks them shared. Unticking it puts the defaults back. AddHerbalLine either opens a new group
 * at the end of PendingDrugOrders or appends the herb to the last group, then shows the grid row
 * and resets the fields. Check only gathers the fields and hands them to CheckHerbalLine. The
 * entry page supplies the entry date, default time, doctor record and group rules.
 */
#include "orders/OrderHerbalEntryPage.h"

#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "components/EditWidths.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "orders/OrderEntryPage.h"
#include "orders/OrderLookups.h"
#include "orders/OrderPendingOrders.h"
#include "orders/UnitBQ_YZLL.h"
#include "platform/Utf8.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace ward {

namespace {

using platform::u;

// A buttonless spin box at most 40 px wide. It always starts at 1, even when the range allows 0,
// as it does for decoctions.
QSpinBox *spinOn(QWidget *page, const char *name, int minimum, int maximum)
{
    auto *s = new QSpinBox(page);
    s->setObjectName(QLatin1String(name));
    s->setRange(minimum, maximum);
    s->setValue(1);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setMaximumWidth(40);
    return s;
}

// Items 6 and 7 of the short-term list (出院带药, 应急领药) fix a group's kind.
bool fixedKind(int list, int index) { return list == 1 && index >= 6; }

} // namespace

THerbalEntryPage::THerbalEntryPage(TOrderEntryPage &entry, TfrmBQ_YZLL &screen, QWidget *page)
    : QObject(&entry), m_entry(entry), m_screen(screen)
{
    setObjectName(QStringLiteral("HerbalEntryPage"));
    // Plain line edits parented to the page; pass readOnly for fields that are only filled by code
    // or look-ups.
    auto edit = [page](const char *name, bool readOnly = false) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        return e;
    };
    MaskEditZ = edit("MaskEditZ");
    MaskEditZ->setInputMask(QStringLiteral("0000.00.00 00:00"));
    FitEditToMask(MaskEditZ);
    EditKZYSZ = edit("EditKZYSZ", true);
    CheckBoxTJZ = new QCheckBox(u("同组"), page);
    CheckBoxTJZ->setObjectName(QStringLiteral("CheckBoxTJZ"));
    EditYPMCZ = edit("EditYPMCZ", true);
    EditYPMCZ->setMinimumWidth(180);
    UMEditMCYLZ = edit("UMEditMCYLZ");
    TOrderEntryPage::DoseField(UMEditMCYLZ);
    LabelJLDWZ = new QLabel(page);
    LabelJLDWZ->setObjectName(QStringLiteral("LabelJLDWZ"));
    IEditXMYFZ = MakeUsageLookup(page, "IEditXMYFZ", QStringLiteral("YPYFBZ = '3'"));
    IEditZJYFZ = MakeUsageLookup(page, "IEditZJYFZ", QStringLiteral("YPYFBZ = '2'"));
    SEditZYTSZ = spinOn(page, "SEditZYTSZ", 1, 99);
    SEditJYCSZ = spinOn(page, "SEditJYCSZ", 0, 99);
    EditYFZFZ = edit("EditYFZFZ");
    EdCmbBoxCLLBZ = new TExpandComboBox(page);
    EdCmbBoxCLLBZ->setObjectName(QStringLiteral("EdCmbBoxCLLBZ"));
    IEditBZDZ = MakeNarcoticDiseaseLookup(page, "IEditBZDZ");

    auto *grid = new QGridLayout(page);
    int col = 0;
    // The caption goes in row 0 and the field in row 1. An optional unit takes the next column of
    // row 1 and has no caption, because col advances once per widget.
    auto put = [&](const QString &caption, QWidget *field, QWidget *unit = nullptr) {
        if (!caption.isEmpty())
            grid->addWidget(new QLabel(caption, page), 0, col);
        grid->addWidget(field, 1, col++);
        if (unit)
            grid->addWidget(unit, 1, col++);
    };
    put(u("时间"), MaskEditZ);
    put(u("医师"), EditKZYSZ);
    put(QString(), CheckBoxTJZ);
    put(u("药品"), EditYPMCZ);
    put(u("剂量"), UMEditMCYLZ, LabelJLDWZ);
    put(u("细目"), IEditXMYFZ);
    put(u("整剂"), IEditZJYFZ);
    put(u("贴数"), SEditZYTSZ);
    put(u("代煎"), SEditJYCSZ, new QLabel(u("贴"), page));
    put(u("嘱咐"), EditYFZFZ);
    put(u("处理"), EdCmbBoxCLLBZ);
    put(u("病症"), IEditBZDZ);
    // Stretching the column after the last widget keeps the fields packed to the left.
    grid->setColumnStretch(col, 1);

    // Only input fields are listed here; the unit label and the "贴" label are left out of the tab
    // order.
    m_order = {MaskEditZ, EditKZYSZ,  CheckBoxTJZ, EditYPMCZ,     UMEditMCYLZ,   IEditXMYFZ,
               IEditZJYFZ, SEditZYTSZ, SEditJYCSZ,  EditYFZFZ,     EdCmbBoxCLLBZ, IEditBZDZ};

    // The first 10 characters of the masked text are its date part, for example "2024.01.05" of
    // "2024.01.05 08:00". They become the entry page's EntryDate.
    connect(MaskEditZ, &QLineEdit::textChanged, this, [this](const QString &t) { m_entry.EntryDate = t.trimmed().left(10); });
    // The shared fields follow the box, also when the code unticks it.
    connect(CheckBoxTJZ, &QCheckBox::toggled, this, [this](bool ticked) { SameGroupToggled(ticked); });
    // The decoctions follow the doses unless changed after them.
    connect(SEditZYTSZ, &QSpinBox::editingFinished, this, [this] { DosesLeft(); });
    m_entry.setFieldEnabled(IEditBZDZ, false, true);
}

void THerbalEntryPage::Begin()
{
    // setChecked(false) only emits toggled when the box was ticked. The explicit
    // ApplyHerbalSameGroup(false) resets the shared fields in the other case too.
    CheckBoxTJZ->setChecked(false);
    ApplyHerbalSameGroup(false);
    HerbalStock = {};
    HerbalFetchParams = {};
    for (QLineEdit *e : {EditYPMCZ, UMEditMCYLZ})
        e->clear();
    ClearLookup(IEditXMYFZ);
    LabelJLDWZ->clear();
    // Clearing m_previous sets doses and decoctions back to 1 and the kind index and list to 0, so
    // a later join has nothing to copy.
    m_previous = {};
    applyDiseaseRule();
}

void THerbalEntryPage::TakeStockRecord(const t_YPSC00 &s)
{
    HerbalStock = s;
    LabelJLDWZ->setText(s.JLDW00);
    UMEditMCYLZ->setText(s.CYJL00);
    HerbalFetchParams.Z2J000 = s.Z2J000;
    HerbalFetchParams.QZFS00 = s.QZFS00;
    // A joined herb keeps the prescription's usage.
    if (!s.YFID00.isEmpty() && IEditZJYFZ->isEnabled()) {
        IEditZJYFZ->setText(s.YPYFMC);
        // ResultValues follows the usage look-up's column order (YPYFMC, PYSM00, WBSM00, YFID00,
        // YXTZBZ), with spaces for the two search codes. This keeps ChosenValue(IEditZJYFZ, 3)
        // returning YFID00 when the line is added.
        IEditZJYFZ->ResultValues = {s.YPYFMC, QStringLiteral(" "), QStringLiteral(" "), s.YFID00, s.YXTZBZ};
    }
    applyDiseaseRule();
    // A stock quantity that is empty or not a number converts to 0, so it also triggers the
    // low-stock warning.
    if (s.KCSL00.toDouble() <= 0)
        ShowWarning(s.YFBMMC + QLatin1Char(':') + s.YPMC00 + u("药品库存低于下限"));
}

void THerbalEntryPage::ForgetDrug()
{
    HerbalStock = {};
    EditYPMCZ->clear();
    applyDiseaseRule();
}

void THerbalEntryPage::applyDiseaseRule()
{
    // Any narcotic flag other than empty or "0" enables the disease field; ForgetDrug and Begin
    // empty the record and so disable it.
    const QString narcotic = HerbalStock.DMBZ00.trimmed();
    m_entry.setFieldEnabled(IEditBZDZ, !narcotic.isEmpty() && narcotic != QLatin1String("0"));
}

void THerbalEntryPage::SetHerbalUsageFilter()
{
    TOrderEntryPage::SetUsageFilter(IEditZJYFZ, QStringLiteral("YPYFBZ = '2'"), HerbalStock.YPNM00);
}

void THerbalEntryPage::DosesLeft() { SEditJYCSZ->setValue(SEditZYTSZ->value()); }

void THerbalEntryPage::ApplyTerm()
{
    const bool shortTerm = m_screen.EntryTerm() == 1;
    CheckBoxTJZ->setChecked(false); // releases a joined line's fields
    // Handling kind list 1 is used for the short term and list 0 otherwise; the term is
    // EntryTerm() == 1.
    TOrderEntryPage::FillHandlingKinds(EdCmbBoxCLLBZ, shortTerm ? 1 : 0);
    ClearLookup(IEditBZDZ);
    applyDiseaseRule();
}

void THerbalEntryPage::SameGroupToggled(bool ticked)
{
    if (!ticked) {
        ApplyHerbalSameGroup(false);
        return;
    }
    // Joining is refused when no group is pending or MayJoinHerbalGroup rejects the current rule
    // and term. The QSignalBlocker stops the reset of the box from calling this slot again with
    // false.
    if (PendingDrugOrderCount == 0 || !MayJoinHerbalGroup(m_entry.HerbalGroupRule, m_screen.EntryTerm())) {
        ShowWarning(u("第一条中草药不能与上一条同组！"));
        const QSignalBlocker quiet(CheckBoxTJZ);
        CheckBoxTJZ->setChecked(false);
        return;
    }
    ApplyHerbalSameGroup(true);
}

void THerbalEntryPage::ApplyHerbalSameGroup(bool join)
{
    const bool shortTerm = m_screen.EntryTerm() == 1;
    const QList<QWidget *> shared{EditKZYSZ, IEditZJYFZ, EditYFZFZ, SEditZYTSZ, SEditJYCSZ, MaskEditZ};
    // A group opened with item 6 or 7 of the short-term list keeps that kind for every herb that
    // joins it.
    const bool previousFixed = fixedKind(m_previous.kindList, m_previous.kindIndex);
    if (join) {
        const PreviousGroup &p = m_previous;
        EditKZYSZ->setText(p.doctor);
        m_entry.HerbalDoctor = p.doctorRecord;
        IEditZJYFZ->setText(p.usage);
        IEditZJYFZ->ResultValues = p.usageValues;
        EditYFZFZ->setText(p.instruction);
        SEditZYTSZ->setValue(p.doses);
        SEditJYCSZ->setValue(p.decoctions);
        MaskEditZ->setText(p.time);
        if (!previousFixed && shortTerm)
            TOrderEntryPage::FillHandlingKinds(EdCmbBoxCLLBZ, 0);
        // A fixed kind keeps its index in the list it came from. Otherwise the index is clamped
        // into the current list; for example, kind index 4 with a 3-item list becomes 2.
        EdCmbBoxCLLBZ->setCurrentIndex(previousFixed ? p.kindIndex : std::min(p.kindIndex, EdCmbBoxCLLBZ->count() - 1));
        for (QWidget *w : shared)
            TOrderEntryPage::ShowAsShared(w, true);
        // The handling kind is locked while joined to a fixed-kind group, which also changes what
        // EnterAdds accepts.
        EdCmbBoxCLLBZ->setEnabled(!previousFixed);
        return;
    }
    ClearLookup(IEditZJYFZ);
    EditYFZFZ->clear();
    SEditZYTSZ->setValue(1);
    SEditJYCSZ->setValue(1);
    // The start time goes back to the entry date plus the entry page's ordinary default time.
    MaskEditZ->setText(m_entry.EntryDate + QLatin1Char(' ') + m_entry.OrdinaryDefaultTime);
    // The short-term list is refilled only when the previous group's kind was not fixed; otherwise
    // the current list stays.
    if (shortTerm && !previousFixed)
        TOrderEntryPage::FillHandlingKinds(EdCmbBoxCLLBZ, 1);
    EdCmbBoxCLLBZ->setCurrentIndex(0);
    for (QWidget *w : shared)
        TOrderEntryPage::ShowAsShared(w, false);
    EdCmbBoxCLLBZ->setEnabled(true);
}

EntryRefusal THerbalEntryPage::Check(const EntryContext &ctx) const
{
    HerbalLineFields f;
    f.patientName = m_screen.EditBRXM->text();
    f.time = MaskEditZ->text();
    f.doctor = EditKZYSZ->text();
    f.sameGroup = CheckBoxTJZ->isChecked();
    f.drug = EditYPMCZ->text();
    f.drugCode = HerbalStock.YPNM00;
    f.dose = UMEditMCYLZ->text();
    f.doses = SEditZYTSZ->cleanText();
    f.decoctions = SEditJYCSZ->cleanText();
    f.diseaseAsked = IEditBZDZ->isEnabled();
    f.disease = IEditBZDZ->text();
    f.stock = HerbalStock;
    f.doctorRecord = m_entry.HerbalDoctor;
    return CheckHerbalLine(f, ctx);
}

void THerbalEntryPage::AddHerbalLine()
{
    // A ticked box counts as joining only when a pending group exists; otherwise this line opens a
    // new group.
    const bool joined = CheckBoxTJZ->isChecked() && PendingDrugOrderCount > 0;
    if (!joined) {
        t_GroupYPXXRecord g;
        g.ZYID00 = m_screen.CurrentPatient()->ZYID00;
        g.YEXM00 = m_screen.EntryBaby();
        g.YPLBBH = QStringLiteral("2");
        g.DMBZ00 = HerbalStock.DMBZ00.isEmpty() ? QStringLiteral("0") : HerbalStock.DMBZ00;
        g.CLBZ00 = QString::number(m_screen.EntryTerm());
        g.PXSJ00 = TimeToHms(serverNowFromOffset().time());
        g.KZYS00 = m_entry.HerbalDoctor.YGBH00;
        g.DoctorName = m_entry.HerbalDoctor.ZWXM00;
        g.QYRQ00 = MaskDateToYmd(MaskEditZ->text());
        g.QYSJ00 = MaskTimeToHms(MaskEditZ->text());
        g.ZQS000 = 1;
        g.ZQCYTS = SEditZYTSZ->value();
        g.JYCS00 = SEditJYCSZ->value();
        if (HasChoice(IEditZJYFZ)) {
            g.YFID00 = ChosenValue(IEditZJYFZ, 3);
            g.YPYFMC = ChosenValue(IEditZJYFZ, 0);
        }
        g.YYZF00 = EditYFZFZ->text().trimmed();
        // The list is cut to PendingDrugOrderCount, dropping any entries beyond the count, before
        // the new group is appended. Afterwards the count equals the size and the new group is
        // last.
        PendingDrugOrders = PendingDrugOrders.mid(0, PendingDrugOrderCount);
        PendingDrugOrders << g;
        PendingDrugOrderCount = int(PendingDrugOrders.size());
        m_entry.WesternGroupRule = 0;
        // After a herbal group opens, the western group rule becomes 0 and the herbal rule becomes
        // 2 for the short term or 1 for the long term. MayJoinHerbalGroup reads this rule on the
        // next tick.
        m_entry.HerbalGroupRule = m_screen.EntryTerm() == 1 ? 2 : 1;
        m_entry.CheckBoxTZX->setChecked(false);
    }
    // The group is always the last pending one. The branch above has just added it, or joining
    // required the count to be above 0.
    t_GroupYPXXRecord &group = PendingDrugOrders[PendingDrugOrderCount - 1];
    t_YPYZRecord l;
    l.YPNM00 = HerbalStock.YPNM00.toDouble();
    l.SFDZGG = QStringLiteral("1");
    l.YPMC00 = HerbalStock.YPMC00;
    l.YPGG00 = HerbalStock.YPGG00;
    l.JLDW00 = HerbalStock.JLDW00;
    l.ZYFYDW = HerbalStock.ZYFYDW;
    l.QZFS00 = HerbalStock.QZFS00;
    l.Z2J000 = HerbalStock.Z2J000;
    // A dose text that is not a number is stored as 0.
    l.MCSL00 = UMEditMCYLZ->text().trimmed().toDouble();
    l.LYL000 = 0;
    l.XMYFMC = HasChoice(IEditXMYFZ) ? ChosenValue(IEditXMYFZ, 0) : QString();
    l.YZCLLB = EdCmbBoxCLLBZ->currentText();
    l.TQFS00 = EdCmbBoxCLLBZ->currentValue();
    group.Lines << l;
    group.LineCount = int(group.Lines.size());
    if (HerbalStock.DMBZ00 == QLatin1String("1")) {
        // BZID00 is value 4 of the narcotic disease look-up. When it is 0 or nothing was chosen,
        // the disease name stays empty.
        group.BZID00 = HasChoice(IEditBZDZ) ? ChosenValue(IEditBZDZ, 4).toInt() : 0;
        group.BZMC00 = group.BZID00 ? ChosenValue(IEditBZDZ, 0) : QString();
    }
    // The grid row is built from the whole group and the pending count, and `joined` tells
    // PutPendingRow how to place it.
    PutPendingRow(*m_screen.tsGridYZLL,
                  PendingDrugRowCells(group, PendingDrugOrderCount, EditKZYSZ->text(), CurrentUserName,
                                      *m_screen.CurrentPatient()),
                  joined);
    if (!joined) {
        m_previous.doctor = EditKZYSZ->text();
        m_previous.doctorRecord = m_entry.HerbalDoctor;
        m_previous.usage = IEditZJYFZ->text();
        m_previous.usageValues = IEditZJYFZ->ResultValues;
        m_previous.instruction = EditYFZFZ->text();
        m_previous.doses = SEditZYTSZ->value();
        m_previous.decoctions = SEditJYCSZ->value();
        m_previous.time = MaskEditZ->text();
        m_previous.kindIndex = EdCmbBoxCLLBZ->currentIndex();
        // kindList is 1 when the combo holds more than 6 items, that is, when items 6 and 7 exist.
        // This matches the test in fixedKind.
        m_previous.kindList = EdCmbBoxCLLBZ->count() > 6 ? 1 : 0;
    }
    // Only a line that opened a group also resets the group's shared fields.
    ResetFields(!joined);
}

void THerbalEntryPage::ResetFields(bool openedGroup)
{
    LabelJLDWZ->clear();
    ClearLookup(IEditXMYFZ);
    EditYPMCZ->clear();
    UMEditMCYLZ->clear();
    HerbalStock = {};
    // Focus returns to the same-group box, the next choice the user makes for another herb.
    CheckBoxTJZ->setFocus();
    if (!openedGroup)
        return;
    // The next herb opens a prescription of its own unless it joins this one.
    CheckBoxTJZ->setChecked(false);
    // Unticking the box above has already run SameGroupToggled(false) if it was ticked; these
    // resets also cover the case where it was not.
    ClearLookup(IEditZJYFZ);
    EditYFZFZ->clear();
    SEditZYTSZ->setValue(1);
    SEditJYCSZ->setValue(1);
    EdCmbBoxCLLBZ->setCurrentIndex(0);
    m_entry.setFieldEnabled(IEditBZDZ, false, true);
    IEditBZDZ->clear();
}

bool THerbalEntryPage::EnterAdds(QWidget *field) const
{
    // Enter adds the line on the handling kind, on the disease field, or on the herb's usage when
    // the handling kind is disabled by a fixed-kind group.
    return field == EdCmbBoxCLLBZ || field == IEditBZDZ || (field == IEditXMYFZ && !EdCmbBoxCLLBZ->isEnabled());
}

} // namespace ward
