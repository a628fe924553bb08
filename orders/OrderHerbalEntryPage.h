#pragma once
// The herbal line of the order screen's entry panel: one herb per line,
// the herbs of one prescription joined into one group (同组) that shares
// the doctor, the whole-dose usage, the instruction, the number of doses
// (贴数) and of decoctions (代煎) and the start time. The entry page owns
// what the three lines share (the single look-ups of doctor, drug and
// instruction, the defaults, the pending orders); this class holds the
// herbal fields and what is particular to them.
#include "orders/OrderEntryRules.h"

#include <QObject>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace ward {

class TExpandComboBox;
class TInputEditBDE;
class TOrderEntryPage;
class TfrmBQ_YZLL;

class THerbalEntryPage : public QObject {
    Q_OBJECT
public:
    THerbalEntryPage(TOrderEntryPage &entry, TfrmBQ_YZLL &screen, QWidget *page);

    QLineEdit *MaskEditZ = nullptr;
    QLineEdit *EditKZYSZ = nullptr;
    QCheckBox *CheckBoxTJZ = nullptr;
    QLineEdit *EditYPMCZ = nullptr;
    QLineEdit *UMEditMCYLZ = nullptr;
    QLabel *LabelJLDWZ = nullptr;
    TInputEditBDE *IEditXMYFZ = nullptr; // usage of this herb
    TInputEditBDE *IEditZJYFZ = nullptr; // usage of the whole prescription
    QSpinBox *SEditZYTSZ = nullptr;      // doses
    QSpinBox *SEditJYCSZ = nullptr;      // decoctions
    QLineEdit *EditYFZFZ = nullptr;
    TExpandComboBox *EdCmbBoxCLLBZ = nullptr;
    TInputEditBDE *IEditBZDZ = nullptr;

    t_YPSC00 HerbalStock;
    t_JSLYL0 HerbalFetchParams;

    // Entry begins: the line emptied, nothing to join.
    void Begin();
    // The drug's stock record was found: unit, usual dose, default usage,
    // the disease field for a narcotic herb, the low-stock warning.
    void TakeStockRecord(const t_YPSC00 &stock);
    void ForgetDrug();
    // Limits the whole-dose usages to those allowed for the herb.
    void SetHerbalUsageFilter();
    void ApplyTerm();
    // Leaving the doses: the decoctions take their number.
    void DosesLeft();
    void SameGroupToggled(bool ticked);
    void ApplyHerbalSameGroup(bool join);
    // The checks of the line; the first refusal.
    EntryRefusal Check(const EntryContext &ctx) const;
    // Adds the checked line to the pending orders with its grid row.
    void AddHerbalLine();
    void ResetFields(bool openedGroup);
    // The fields in their tab order.
    const QList<QWidget *> &TabOrder() const { return m_order; }
    // Whether Enter on this field adds the line.
    bool EnterAdds(QWidget *field) const;

private:
    void applyDiseaseRule();

    TOrderEntryPage &m_entry;
    TfrmBQ_YZLL &m_screen;
    QList<QWidget *> m_order;

    // What the line that opened the last herbal group held.
    struct PreviousGroup {
        QString doctor, usage, instruction, time;
        QStringList usageValues;
        int doses = 1, decoctions = 1;
        t_KZYS00 doctorRecord;
        int kindIndex = 0;
        int kindList = 0;
    } m_previous;
};

} // namespace ward
