#pragma once
// "科室常用诊疗项目": the ward picks its common treatment items from the
// hospital's treatment dictionary.
#include "components/CommonItemsForm.h"

namespace ward {

class TfrmBQ_Kscyzlxm : public CommonItemsForm {
    Q_OBJECT
public:
    explicit TfrmBQ_Kscyzlxm(QWidget *parent = nullptr);

    QTreeWidget *TrvwZlzd = nullptr;     // the hospital's items
    QTreeWidget *TrVwKscyzlxm = nullptr; // the ward's items
};

// The entries one level below a treatment-item code: its code followed by
// exactly three more characters.
QList<CodeTreeRow> TreatmentCategoryChildren(db::Connection &c, const QString &code);

} // namespace ward
