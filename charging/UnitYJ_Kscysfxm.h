#pragma once
// "科室常用收费项目": the ward picks its common charge items from the
// hospital's charge-item tree.
#include "components/CommonItemsForm.h"

namespace ward {

class TfrmYJ_Kscysfxm : public CommonItemsForm {
    Q_OBJECT
public:
    explicit TfrmYJ_Kscysfxm(QWidget *parent = nullptr);

    QTreeWidget *TrvwYysfxm = nullptr; // the hospital's items
    QTreeWidget *TrVwKssfxm = nullptr; // the ward's items
};

// The entries one level below a charge-item category, by the category's
// coding rule (VW_BQ_SFBMGZ): none for an item or a code without a rule.
QList<CodeTreeRow> ChargeCategoryChildren(db::Connection &c, const QString &code);

} // namespace ward
