#pragma once
// Drug order edit of the order screen (modes 2 and 5): the edit panel of a
// saved new drug order (doctor, start, term, frequency, usage, days, herbal
// doses and decoctions, disease) above its lines in the edit grid, with the
// look-ups that stand over a grid cell while it is typed in; the term
// switch, the fetch-quantity rules, the handling kinds of the lines, adding
// lines, and the check and save of the edit.
//
// The frame keeps the edited order in EditDrugOrder (grid row i is line i)
// and the ids of removed saved lines in DeletedEditLineIds.
#include "app/UnitBQ_YZPublic.h"

#include <QObject>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ward {

class TInputEditBDE;
class TOrderGridModel;
class TfrmBQ_YZLL;
struct DrugEditSave;

class TOrderDrugEdit : public QObject {
    Q_OBJECT
public:
    explicit TOrderDrugEdit(TfrmBQ_YZLL &screen);

    QWidget *PanelYPXG = nullptr;
    TInputEditBDE *IEditYSXG = nullptr;
    QLineEdit *MaskEditYZXG = nullptr;
    QComboBox *CmbBoxZDYPYZXG = nullptr;
    QLineEdit *EditYZLBXG = nullptr;
    TInputEditBDE *IEditPCXG = nullptr;
    QLabel *LabelZQDWXG = nullptr;
    TInputEditBDE *IEditYFXG = nullptr;
    QLineEdit *EditYFZFXG = nullptr;
    QLineEdit *UMEditTSXG = nullptr;
    QLineEdit *SEditZYTSZXG = nullptr;
    QLineEdit *SEditJYCSZXG = nullptr;
    TInputEditBDE *IEditBZXG = nullptr;
    // The instruction look-up that stands over EditYFZFXG while it is used
    // (Space in the field opens it).
    TInputEditBDE *IEditYFZFXG1 = nullptr;
    QLabel *LabelPCXG = nullptr;
    QLabel *LabelYFXG = nullptr;
    QLabel *LabelTSXG = nullptr;
    QLabel *LabelZYTSXG = nullptr;
    QLabel *LabelJYCSXG = nullptr;
    QLabel *LabelBZXG = nullptr;
    // Over the grid's cells.
    TInputEditBDE *IEditYPMCXG = nullptr;
    TInputEditBDE *IEditXMYFXG = nullptr;
    TInputEditBDE *IEditPSXG = nullptr;

    // What the loaded order holds beside EditDrugOrder.
    QString EditTerm;         // CLBZ00
    QString EditNarcoticFlag; // DMBZ00
    QString EditDrugCategory; // YPLBBH, "2" herbal
    QString EditFreqTimes;    // ZQCS00
    QString EditFreqUnit;     // ZQDW00
    QString EditPharmacy;     // YFBMBH

    // Loads the order into the panel and grid; false when it is not there.
    bool LoadDrugOrderForEdit(const QString &orderId);
    void ApplyDrugEditTerm(int index);
    // F2: the other term.
    void StepTerm();
    bool ValidateDrugOrderEdit();
    bool SaveDrugOrderEdit();
    void AddDrugEditLine();
    // The drug of the current line (from the drug look-up).
    void SetEditLineDrug(const QString &code, const QString &name);
    // Opens the look-up of the current cell with the typed character.
    void ShowEditGridLookup(QChar first);
    void FocusFirstField();
    // Space in EditYFZFXG: the instruction look-up over the field.
    void ShowEditInstructionLookup();
    // Leaving the look-up: the field again, with the instruction chosen.
    void TakeChosenEditInstruction();
    bool IsHerbal() const { return EditDrugCategory == QLatin1String("2"); }
    bool IsShortTerm() const { return EditTerm == QLatin1String("1"); }
    // The save values the panel holds now.
    DrugEditSave SaveValues() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TOrderGridModel *model() const;
    void build();
    void setLabelNeeded(QLabel *label, bool needed);
    void setField(QWidget *w, bool enabled, bool clear = false);
    void setGridColumnsShown();
    QString fetchQuantity(int row) const;
    void recomputeLine(int row);
    void recomputeAllLines();
    void cellChanged(int row, int column);
    void kindChosen(int row, const QString &kind);
    void takeFrequency();
    void takeLookupDrug();
    void takeLineUsage();
    void takeSkinTest();
    void setDrugLookupSource();
    bool lockedCell(int row, int column) const;

    TfrmBQ_YZLL &m_screen;
    bool m_filling = false;
    // Per line: the drug's own SFDZGG (DZGG00) and SFPSYY.
    QStringList m_lineSpec;
    QStringList m_lineSkinTest;
    QList<QWidget *> m_fieldOrder;
};

} // namespace ward
