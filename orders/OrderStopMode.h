#pragma once
// Stop and cancel mode of the order screen: the stop panel with its grid of
// the orders offered (a box per order), the stopping doctor and the time;
// the run that stops or cancels the ticked orders one commit at a time; the
// drug return of the orders a cancel run withdrew.
#include "app/UnitBQ_YZPublic.h"

#include <QObject>

namespace ward {

class TfrmBQ_YZLL;

class TOrderStopMode : public QObject {
    Q_OBJECT
public:
    explicit TOrderStopMode(TfrmBQ_YZLL &screen);

    // The panel for StopOrderRows: grid set up and filled ("停止" boxes for a
    // stop, "撤消" for a cancel), labels, the doctor emptied and focused, the
    // time the server's present minute.
    void ShowStopPanel(bool cancel);
    // Mode 2 (stop) or 3 (cancel) of the ticked orders; true when every
    // ticked order was changed (the screen then returns to browse mode).
    bool ExecuteStopOrCancel(int mode);
    // Whether row `row` of the stop grid is ticked.
    bool IsTicked(int row) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmBQ_YZLL &m_screen;
};

} // namespace ward
