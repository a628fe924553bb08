#pragma once
// The loose prescription change "零散处方修改": a stored prescription that is
// not yet charged gets another doctor, pharmacy, disease, herbal counts and
// lines (drugs added, changed and removed). It is the entry screen over the
// stored prescription, so the header controls, the line grid, its look-ups
// and the quantity, group and total rules are the entry's own; this class
// loads the prescription, remembers the stored lines taken off the grid
// and saves the change in one transaction (SavePrescriptionChange).
//
// The number comes from the maintenance screen in ScripEditSerial; the
// lines live in ScripEditLines, a stored line with its CFID00, a line added
// here with 0.
#include "pharmacy/UnitBQ_LSCFLR.h"

namespace ward {

class TfrmBQ_LSCFXG : public TfrmBQ_LSCFLR {
    Q_OBJECT
public:
    explicit TfrmBQ_LSCFXG(QWidget *parent = nullptr);
    ~TfrmBQ_LSCFXG() override;

    void FormShow() override;
    void LoadEditPrescriptionHeader();
    void LoadEditPrescriptionLines();
    void TBtnSaveClick() override;

    // The prescription's number as loaded (empty when it was not found).
    const QString &Number() const { return m_number; }
    // The ids of the stored lines removed on this screen, deleted by the save.
    const QList<double> &RemovedLineIds() const { return m_removedLineIds; }

protected:
    void LineRemoved(const t_CFXXRecord &line) override;

private:
    bool CheckPrescriptionChange(QStringList *groups, bool *skinTest);

    QString m_number;
    QList<double> m_removedLineIds;
};

} // namespace ward
