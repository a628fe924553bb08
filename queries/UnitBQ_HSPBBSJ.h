#pragma once
// "生成排班表": the period for which the nurse duty schedule is generated.
// A plain modal dialog; both dates start on today.
#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

namespace ward {

class TfrmBQ_HSPBBSJ : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBQ_HSPBBSJ(QWidget *parent = nullptr);

    QDateEdit *edFromDate = nullptr;
    QDateEdit *edToDate = nullptr;
    QPushButton *BitBtn1 = nullptr; // 生成(&Q)
    QPushButton *BitBtn2 = nullptr; // 退出(&X)

    // The two dates as 'yyyyMMdd'.
    QString FromText() const;
    QString ToText() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    // Builds the dialog with its caption and the second date's preset.
    TfrmBQ_HSPBBSJ(const QString &caption, const QDate &to, QWidget *parent);
};

} // namespace ward
