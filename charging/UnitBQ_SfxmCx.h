#pragma once
// "医院收费项目查询": the hospital's charge items and their prices, by
// category, read only.
#include "components/CodeTreeBrowser.h"

namespace ward {

class TfrmBQ_SfxmCx : public CodeTreeBrowser {
    Q_OBJECT
public:
    explicit TfrmBQ_SfxmCx(QWidget *parent = nullptr);

    QTreeWidget *TrVwSfxmlb = nullptr;
    TWardGrid *DBGridEhSfxm = nullptr;
};

} // namespace ward
