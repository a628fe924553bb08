#pragma once
// "诊疗项目字典查询": the hospital's treatment-item dictionary as a code
// tree, with the items below the chosen node and their attributes; it only
// reads.
#include "components/CodeTreeBrowser.h"

namespace ward {

class TfrmYJ_ZlzdCx : public CodeTreeBrowser {
    Q_OBJECT
public:
    explicit TfrmYJ_ZlzdCx(QWidget *parent = nullptr);

    QTreeWidget *TrVwZlzd = nullptr;
    TWardGrid *DBGridEhZlzd = nullptr;
};

} // namespace ward
