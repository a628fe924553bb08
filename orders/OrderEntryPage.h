#pragma once
// The entry panel of the order screen in entry mode: the western and patent
// drug line, the non-drug line, the defaults loaded when entry begins, the
// look-ups of doctor, drug, usage, frequency, instruction, skin test and
// disease, the joining of lines into one group (同组), and the cycle that
// turns a checked line into a pending order with its grid row.
//
// The screen TfrmBQ_YZLL stays the frame: it owns the pages, the patient,
// the term and baby choices and the order grid; this class fills the pages
// with their fields and does the work of the entry mode.
#include "orders/OrderEntryRules.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <tuple>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ward {

class TExpandComboBox;
class TInputEditBDE;
class TfrmBQ_YZLL;
class THerbalEntryPage;

class TOrderEntryPage : public QObject {
    Q_OBJECT
public:
    explicit TOrderEntryPage(TfrmBQ_YZLL &screen);

    // ---- The western line ------------------------------------------------------
    QLineEdit *MaskEditX = nullptr;
    QLineEdit *EditKZYSX = nullptr;
    QCheckBox *CheckBoxTZX = nullptr;
    QLineEdit *EditYPMCX = nullptr;
    QLineEdit *UMEditMCYLX = nullptr;
    QLabel *LabelJLDWX = nullptr;
    TInputEditBDE *IEditYFX = nullptr;
    TInputEditBDE *IEditPCX = nullptr;
    QLabel *LabelZQDWX = nullptr;
    QLineEdit *EditYFZFX = nullptr;
    QLineEdit *UMEditTSX = nullptr;
    TExpandComboBox *EdCmbBoxCLLBX = nullptr;
    QLabel *LabelPS = nullptr;
    TInputEditBDE *IEditPSX = nullptr;
    TInputEditBDE *IEditBZDX = nullptr;
    QLineEdit *UMEditLYLX = nullptr;
    QLabel *LabelFYDWX = nullptr;
    // Labels drawn teal when the line needs the field for its term.
    QLabel *LabelMCYLX = nullptr;
    QLabel *LabelYFX = nullptr;
    QLabel *LabelPCX = nullptr;
    QLabel *LabelTSX = nullptr;
    QLabel *LabelLYLX = nullptr;

    // ---- The non-drug line ---------------------------------------------------
    QLineEdit *MaskEditF = nullptr;
    QLineEdit *EditKZYSF = nullptr;
    TExpandComboBox *EdCmbBoxYZLBF = nullptr;
    TInputEditBDE *IEditZLXMMCF = nullptr;
    TInputEditBDE *IEditPCF = nullptr;
    QLabel *LabelZQDWF = nullptr;
    QLineEdit *UMEditMCSLF = nullptr;
    QLabel *LabelMCSLF = nullptr;
    QLabel *LabelDWF = nullptr;
    TExpandComboBox *EdCmbBoxCLLBF = nullptr;
    QLineEdit *UMEditTSF = nullptr;
    TExpandComboBox *EdCmbBoxZXKSF = nullptr;
    QLineEdit *EditBZF = nullptr;

    // ---- The herbal line (its own class) ----------------------------------------
    THerbalEntryPage *Herbal = nullptr;

    // ---- Look-ups shown over a field only while it is typed in ----------------
    TInputEditBDE *IEditYPMC = nullptr; // drugs
    TInputEditBDE *IEditKZYS = nullptr; // doctors
    TInputEditBDE *IEditYFZF = nullptr; // usage instructions

    // ---- Entry state -------------------------------------------------------------
    int EntryTab = 0;
    QString WesternPharmacy = QStringLiteral("0");
    QString PatentPharmacy = QStringLiteral("0");
    QString HerbalPharmacy = QStringLiteral("0");
    QString EntryDate;
    QString OrdinaryDefaultTime;
    QString InjectionDefaultTime;
    QString NonDrugDefaultTime;
    t_YPSC00 WesternStock;
    t_KZYS00 WesternDoctor;
    t_KZYS00 HerbalDoctor;
    t_KZYS00 NonDrugDoctor;
    t_JSLYL0 WesternFetchParams;
    int GroupCategory = 0;
    int WesternGroupRule = 0;
    int HerbalGroupRule = 0;

    // ---- Operations -----------------------------------------------------------------
    // Entry begins: pending lists emptied, defaults loaded, the western page.
    void BeginNewEntry();
    void LoadDefaultPharmacies();
    void LoadDefaultTimes();
    void LoadDefaultDoctor();
    void PageControlYZLRChange(int page);
    void FocusFirstField();
    void ShowDoctorLookup(QChar first);
    void TakeChosenDoctor();
    void ShowDrugLookup(QChar first);
    void TakeChosenDrug();
    // False (after a warning) when the pharmacies keep no such drug.
    bool LoadDrugStockRecord(const QString &code, const QString &name);
    void ShowInstructionLookup(QChar first);
    void TakeChosenInstruction();
    void SetWesternUsageFilter();
    void TakeChosenUsage();
    void TakeChosenFrequency();
    void RecomputeQuantity();
    void HandlingKindChanged();
    void ApplyEntryTerm();
    void ApplySkinTestRule();
    void SameGroupToggled(bool ticked);
    void ApplyWesternSameGroup(bool join);
    void SetDrugLookupSource();
    void SetNonDrugLookupSource();
    void TakeChosenItem();
    void TakeChosenNonDrugFrequency();
    // Checks the line of the active page; false after the warning.
    bool ValidateEntryLine();
    bool CheckGroupContraindication(const QString &codes);
    // Checks the line and adds it to the pending orders with its grid row.
    void AddEntryLine();
    void ResetEntryFields(bool openedGroup);
    // The last pending group was deleted: no line may join it any more.
    void ForgetLastGroup();
    // Fills a handling-kind combo with a list (OrderEntryRules).
    static void FillHandlingKinds(TExpandComboBox *combo, int list);
    // A dose field: one decimal point, 10 digits before it and 4 after it.
    static void DoseField(QLineEdit *edit);
    // A field a joined line takes from its group: disabled on the info
    // colour; released: enabled and white.
    static void ShowAsShared(QWidget *w, bool shared);
    // Limits a usage look-up to the usages of `kindFilter` allowed for the
    // drug's generic group (all of them when the group names none).
    static void SetUsageFilter(TInputEditBDE *usage, const QString &kindFilter, const QString &drugCode);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class THerbalEntryPage;
    void buildWesternPage(QWidget *page);
    void buildNonDrugPage(QWidget *page);
    TInputEditBDE *frequencyLookup(QWidget *page, const char *name);
    void swapIn(TInputEditBDE *lookupEdit, QLineEdit *over, QChar first);
    void swapOut(TInputEditBDE *lookupEdit);
    void setFieldEnabled(QWidget *w, bool enabled, bool clear = false);
    void setLabelNeeded(QLabel *label, bool needed);
    void AddWesternLine();
    void AddNonDrugOrder();
    void fillDepartments();
    void moveFocus(QWidget *from, bool forward);
    // A dose far from the drug's usual dose goes on only when confirmed.
    bool doseConfirmed();
    bool lineKey(QObject *watched, int key);

    TfrmBQ_YZLL &m_screen;
    bool m_categoriesLoaded = false;
    bool m_swapping = false;
    QPointer<QLineEdit> m_doctorField;      // the field the doctor look-up covers
    QPointer<QLineEdit> m_instructionField; // the field the instruction look-up covers
    QList<QWidget *> m_westernOrder;
    QList<QWidget *> m_nonDrugOrder;

    // What the line that opened the last western group held.
    struct PreviousGroup {
        QString doctor, frequency, usage, instruction, days, time;
        QStringList frequencyValues, usageValues;
        t_JSLYL0 fetch;
        t_KZYS00 doctorRecord;
        int kindIndex = 0;
        int kindList = 0;
    } m_previous;
};

} // namespace ward
