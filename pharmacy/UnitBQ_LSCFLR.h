#pragma once
// The loose prescription entry "零散处方录入": one new prescription for one
// in-ward patient. The header (patient, doctor, category, pharmacy,
// narcotic flag and disease, herbal counts) and the lines (drug, dose,
// frequency, usage, days, quantity, unit, instructions, skin test) are typed
// here; the quantities and the total follow as the user types; 保存 checks
// the prescription, takes a number and stores it in one transaction.
//
// The lines live in ScripEntryLines, one per grid row in grid order; the
// grid holds what the user sees, the line record what the grid does not
// show (drug id, prices, unit factors, frequency, rounding mode).
// UserText1 of a line holds the drug's skin-test flag (SFPSYY).
//
// The change screen (TfrmBQ_LSCFXG) is this screen over a stored
// prescription: it derives from it and keeps its lines in ScripEditLines;
// where the two differ, the code asks isChange().
#include "app/BaseForms.h"
#include "app/UnitBQ_YZPublic.h"
#include "pharmacy/PrescriptionRules.h"

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace ward {

class TExpandComboBox;
class TInputEditBDE;
class TOrderGridModel;
class TWardGrid;

class TfrmBQ_LSCFLR : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_LSCFLR(QWidget *parent = nullptr);
    ~TfrmBQ_LSCFLR() override;

    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnExit = nullptr;
    QToolButton *TBtnHelp = nullptr;
    QLineEdit *EditCH = nullptr;
    QLineEdit *EditZYH = nullptr;
    QLineEdit *EditXM = nullptr;
    TInputEditBDE *IEditYS = nullptr;
    QLineEdit *EditCFH = nullptr;
    QLineEdit *EditCFJE = nullptr;
    TExpandComboBox *EdCmbBoxYPLB = nullptr; // the entry's category
    QLineEdit *EditYPLB = nullptr;           // the change screen's category, read-only
    TExpandComboBox *EdCmbBoxYF = nullptr;
    QSpinBox *SEditZYTS = nullptr;
    QSpinBox *SEditZYDJS = nullptr;
    TInputEditBDE *IEditZJYFZ = nullptr;
    TInputEditBDE *IEditYFZFZ = nullptr;
    QCheckBox *CheckBoxDM = nullptr;
    TInputEditBDE *IEditBZ = nullptr;
    TWardGrid *tsGridCFLR = nullptr;
    // The look-up edits placed over the grid's cells.
    TInputEditBDE *IEditYPMC = nullptr;
    TInputEditBDE *IEditPCMC = nullptr;
    TInputEditBDE *IEditYFMC = nullptr;
    TInputEditBDE *IEditXMYF = nullptr;
    TInputEditBDE *IEditYFZF = nullptr;
    TInputEditBDE *IEditPS = nullptr;

    void FormShow() override;
    void FormActivate() override;

    // Enter in the bed (true) or admission-number field.
    void FindEntryPatient(bool byBed);
    void SetDrugListSource();
    void LoadDispensingPharmacies();
    void CategoryChanged();
    void PharmacyChanged();
    void NarcoticToggled();
    void DoctorChosen();
    void DiseaseChosen();
    void AddPrescriptionLine();
    void DeletePrescriptionLine();
    // A key typed in a look-up column opens that column's look-up edit over
    // the current cell; false when no edit opened.
    bool OpenCellEditor(const QString &typed);
    // Leaving each cell's look-up edit.
    void PickDrug();
    void PickFrequency();
    void PickUsage();
    void PickLineUsage();
    void PickAdvice();
    void PickSkinTest();
    virtual void TBtnSaveClick();

    TOrderGridModel *Lines() const;
    int LineCount() const;
    const DrugListSource &DrugSource() const { return m_drugSource; }
    QString Category() const;
    QString Pharmacy() const { return m_pharmacy; }
    bool Narcotic() const { return m_narcotic; }
    // The line's quantity recomputed from its dose, frequency, days and unit.
    void RecomputeQuantity(int row);
    void RecomputeTotal();
    // Enter on a cell: the next cell of the line typed into; after the
    // line's last one the next line, or a new line after the last.
    void WalkOn();

protected:
    enum class Kind { Entry, Change };
    TfrmBQ_LSCFLR(QWidget *parent, Kind kind);
    bool isChange() const { return m_kind == Kind::Change; }
    // The lines of this screen (ScripEntryLines or ScripEditLines) and the
    // patient they are written for.
    QList<t_CFXXRecord> &records() const;
    void syncLineCount();
    const t_BRXXRecord &patient() const;
    // Enabled and white, or disabled and grey.
    static void setGrey(QWidget *w, bool enabled);
    // A line taken off the grid (the change screen remembers stored ones).
    virtual void LineRemoved(const t_CFXXRecord &) {}

    bool eventFilter(QObject *watched, QEvent *event) override;

    void buildForm();
    void buildLookups();
    // The pharmacies of the category; `preferred` chosen when listed, else
    // the ward's default.
    void loadPharmacies(const QString &preferred);
    // Which columns and usages the category shows.
    void arrangeColumns();
    // The line checks (texts and order differ a little on the change screen).
    // A key on the grid: true when the grid's own handling is done.
    bool gridKey(QKeyEvent *key);
    // Whether Enter stops at a cell: shown, and typed in (through its
    // look-up or its own editor).
    bool walkStops(int row, int column) const;
    void arrangeForCategory();
    void discardLines();
    bool HasEnteredDrugs() const;
    void cellChanged(int row, int column);
    void takeGroupFromAbove(int row);
    void spreadDown(int row, const QList<int> &columns);
    bool cellLocked(int row, int column) const;
    bool isHerbal() const;
    void closeCellEditor(TInputEditBDE *edit);
    void setLineColour(int row, const QString &selfPay);
    bool CheckPrescriptionHeader();
    bool CheckPrescriptionLines(QStringList *groups, bool *skinTest);
    // SP_BM_YPJJPD over the drug ids; false (after telling) on a hit or an error.
    bool contraindicationsAllow(const QString &codes);
    void focusCell(int row, int column);
    void resetAfterSave();
    ScripHeader header() const;
    QList<ScripLine> lines(const QStringList &groups) const;

    const Kind m_kind;
    t_BRXXRecord m_storedPatient; // the change screen's patient, from the prescription
    QString m_category;           // the change screen's category
    DrugListSource m_drugSource;
    QString m_pharmacy, m_pharmacyKind;
    int m_categoryIndex = -1, m_pharmacyIndex = -1;
    bool m_narcotic = false;
    QString m_doctorId, m_doctorName, m_diseaseId, m_herbalUsage, m_herbalAdvice;
    DoctorLevels m_levels;
    int m_editRow = -1, m_editColumn = -1;
    bool m_lookupEnter = false; // a cell look-up was just left with Enter
    bool m_filling = false;
    bool m_shown = false;
};

} // namespace ward
