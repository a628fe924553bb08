#pragma once
// "医嘱复制": the chosen orders of one patient (CopyOrderRows of
// CopyOrdersPatient) copied as new orders from a new start date, each at its
// own time of day, in list order, in one transaction.
#include "app/BaseForms.h"
#include "app/UnitBQ_YZPublic.h"

#include <QStringList>
#include <QTime>

class QLabel;
class QLineEdit;
class QToolButton;

namespace db {
class Connection;
}

namespace ward {

class TWardGrid;

// The sort times of `count` copies made at `base`: each copy 1.08 seconds
// after the one before (the first 1.08 seconds after `base`), as whole
// seconds 'HH:MM:SS', so that the copies keep the order of the list.
QStringList CopySortTimes(const QTime &base, int count);

// The rows as the dialog shows them for a new start date 'YYYYMMDD': each
// keeps its own time of day; stop time, stopping staff and execution date
// are cleared.
QList<t_GroupXXRecord> CopyRowsForDate(const QList<t_GroupXXRecord> &rows, const QString &ymd);

// Copies every row (drug orders by SP_BQ_YPYZFZ, non-drug orders by
// SP_BQ_YJYZFZ) from `ymd` at its own time of day, with the sort times of
// CopySortTimes(base), and commits. A failing copy rolls every copy of the
// run back and shows the error (false).
bool CopyOrders(db::Connection &c, const QList<t_GroupXXRecord> &rows, const QString &ymd, const QTime &base,
                const QString &userName);

class TfrmBQ_YZFZ : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_YZFZ(QWidget *parent = nullptr);

    QToolButton *TBtnSY = nullptr;
    QToolButton *TBtnXY = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnFZ = nullptr;
    QToolButton *TBtnHelp = nullptr;
    QToolButton *TBtnExit = nullptr;
    QLabel *LabelQYSJ = nullptr;
    QLineEdit *MaskEditQYSJ = nullptr;
    TWardGrid *tsGridYZFZ = nullptr;

    void FormShow() override;
    void FormActivate() override;
    void TBtnSYClick();
    void TBtnXYClick();
    void TBtnDeleteClick();
    void TBtnFZClick();
    void TBtnHelpClick();
    void TBtnExitClick();
    // The orders in the order they are copied.
    const QList<t_GroupXXRecord> &Orders() const { return m_rows; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refill(int current);
    int currentRow() const;

    QList<t_GroupXXRecord> m_rows;
    t_BRXXRecord m_patient;
};

} // namespace ward
