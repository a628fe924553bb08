#pragma once
// "产妇接生信息": the newborns of one stay of a female patient, one row per
// baby, numbered 1, 2, 3 ... within the stay by the save (the order screens
// read the baby names of a stay from the same rows).
#include "clinical/ClinicalRecordScreen.h"
#include "clinical/RecordRules.h"

namespace ward {

class TfrmBQ_Accouche : public ClinicalRecordScreen {
    Q_OBJECT
public:
    explicit TfrmBQ_Accouche(QWidget *parent = nullptr);

    TInputEditBDE *IEditFmfs = nullptr, *IEditTs = nullptr, *IEditHypl = nullptr, *IEditYeqk = nullptr,
                  *IEditYexb = nullptr;

protected:
    void Picked(const QString &field, int row, const QStringList &values) override;
    RowCheck CheckRow(EditRowSet &rows, int row, bool first) override;
    RowCheck CheckRows(EditRowSet &rows, int &row) override;
    void AfterBrowseDelete(db::Connection &c) override;

private:
    records::Carried m_carried;
    int m_next = 1;
};

} // namespace ward
