#pragma once
// "病人汇总费用详细信息": the fee lines behind one cell of the inpatient fee
// statistics (one patient, one invoice or accounting item, the period of
// the statistics), with the count, quantity and amount in the footer.
#include "app/BaseForms.h"

#include <QVariantMap>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ward {

class TQueryTableModel;
class TWardGrid;

class TfrmZYSF_ZYBRFY_TJMX00 : public TfrmChildModel {
    Q_OBJECT
public:
    explicit TfrmZYSF_ZYBRFY_TJMX00(QWidget *parent = nullptr);
    ~TfrmZYSF_ZYBRFY_TJMX00() override;
    bool StartsMaximised() const override { return false; }

    QLineEdit *edZYH000 = nullptr, *edXM0000 = nullptr, *edCWH000 = nullptr, *edHZFY00 = nullptr;
    QPushButton *BtnExit = nullptr;
    TWardGrid *DBGridEh1 = nullptr;
    QLabel *lblFooter = nullptr;

    // Reads the lines of stay `stay` whose item falls in column `code` (the
    // two digits of the column) of the invoice items or, with `accounting`,
    // of the accounting items, under `condition` (with its binds).
    void Load(qint64 stay, const QString &code, bool accounting, const QString &condition, const QVariantMap &binds);
    TQueryTableModel *Lines() const { return m_lines; }
    // The footer: "次数:", the count, "合计:", the quantity and amount sums.
    QString FooterText() const;

private:
    TQueryTableModel *m_lines = nullptr;
};

} // namespace ward
