#pragma once
// "病人诊断信息": the diagnoses of one stay - category, ICD-9 code and name,
// date and time, outcome and suspicion - with exactly one main (discharge)
// diagnosis per stay, which cannot be deleted while browsing.
#include "clinical/ClinicalRecordScreen.h"
#include "clinical/RecordRules.h"

namespace ward {

class TfrmBQ_Diagnose : public ClinicalRecordScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Diagnose(QWidget *parent = nullptr);

    TInputEditBDE *IEditZdlb = nullptr, *IEditZdm = nullptr, *IEditZlxg = nullptr, *IEditSfyz = nullptr;

    // The hospital parameter that takes diagnosis names only from the ICD
    // dictionary ('Y'); any other value or none leaves the name editable.
    static QString NameFromIcdOnlyKey() { return QStringLiteral("BQ_ZDMCZCICD"); }

protected:
    void NewRow(EditRowSet &rows, int row) override;
    void Picked(const QString &field, int row, const QStringList &values) override;
    RowCheck CheckRow(EditRowSet &rows, int row, bool first) override;
    RowCheck CheckRows(EditRowSet &rows, int &row) override;
    bool RefuseBrowseDelete(int row) override;

private:
    records::Carried m_carried;
};

} // namespace ward
