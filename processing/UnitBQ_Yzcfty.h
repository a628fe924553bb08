#pragma once
// "医嘱处方退药处理": the ward asks the pharmacy to take back drugs of its
// patients' orders (the requisition lines of YF_YZYPSQ) and withdraws such
// a request. Page 1 lists the requisitions with their lines, page 2 the
// lines the pharmacy sent back with a query, page 3 the return lines with
// the line each returns. A return covers one order group or the whole
// requisition of the patient; the procedures SP_BQ_YZYPTY and
// SP_BQ_YZYPTY_CX decide what may go back and commit their own work. After
// a return the extra fees of the returned drugs are offered for refund.
// Every command needs the right of the menu command BQ_Z_YZCFTY.
#include "app/BaseForms.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;

namespace ward {

class BoundSelect;
class TGridNavigator;
class TQueryTableModel;
class TWardGrid;

class TfrmBQ_Yzcfty : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Yzcfty(QWidget *parent = nullptr);
    ~TfrmBQ_Yzcfty() override;

    QToolButton *TBtnQuery = nullptr, *TBtnTy = nullptr, *TBtnCxty = nullptr, *TBtnLscfty = nullptr,
                *TBtnExit = nullptr, *TBtnHelp = nullptr;
    QAction *MenuTyTz = nullptr, *MenuTyAll = nullptr, *MenuCxTz = nullptr, *MenuCxAll = nullptr;
    TGridNavigator *DBNavigator1 = nullptr;
    QTabWidget *PageControl1 = nullptr; // 0 所有申领药品, 1 药房疑问药品, 2 已申请退药药品
    QLineEdit *EdtCh1 = nullptr, *EdtZyh1 = nullptr, *EdtCh3 = nullptr, *EdtZyh3 = nullptr;
    QDateEdit *DtpKsrq1 = nullptr, *DtpJsrq1 = nullptr, *DtpKsrq3 = nullptr, *DtpJsrq3 = nullptr;
    // Upper and lower grids of the pages: 1/2 on page 1, 3/4 on page 2,
    // 5/6 on page 3.
    TWardGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr, *DBGridEh3 = nullptr, *DBGridEh4 = nullptr,
              *DBGridEh5 = nullptr, *DBGridEh6 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *MenuCkty = nullptr; // "察看退药"

    void FormShow() override;
    void FormActivate() override;

    // "查询(&Q)": the query of the page shown.
    void Query();
    // "退药(&D)": the order group of the current line (true) or the whole
    // requisition (false), on pages 1 and 2.
    void ReturnDrugs(bool group);
    // "撤销退药(&C)", on pages 1 and 3.
    void WithdrawReturn(bool group);
    // "零散处方退药(&S)".
    void OpenLooseReturns();
    // "察看退药" on the lower grid of page 1 or 3.
    void ShowReturnLines(TWardGrid *grid);

    TQueryTableModel *Model(TWardGrid *grid) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pane;
    void buildForm();
    QWidget *buildFilterPage(int page);
    Pane &pane(TWardGrid *grid) const;
    bool open(TWardGrid *grid, const QString &sql, const QVariantMap &binds);
    void openUpper1();
    void openUpper2();
    void openUpper3();
    void openLower(TWardGrid *upper);
    void pageChanged();
    void updatePopup();
    bool guard() const;

    std::vector<std::unique_ptr<Pane>> m_panes;
};

} // namespace ward
