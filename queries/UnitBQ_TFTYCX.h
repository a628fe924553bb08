#pragma once
// "病人退费/退药查询": the refund applications of charged items and the return
// applications of dispensed drugs of the login ward, each both ways: from
// the source lines to their refunds or returns (退费查询1, 退药查询1) and
// from the refunds or returns to their source lines (退费查询2, 退药查询2).
// Read only.
#include "app/BaseForms.h"
#include "queries/ReturnQueryRules.h"

#include <array>
#include <memory>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace ward {

class BoundSelect;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TExpandComboBox;
class TQueryTableModel;
class TWardGrid;

class TfrmBQ_TFTYCX : public TfrmChildModel {
    Q_OBJECT
public:
    explicit TfrmBQ_TFTYCX(QWidget *parent = nullptr);
    ~TfrmBQ_TFTYCX() override;
    bool StartsMaximised() const override { return true; }

    QToolButton *TlBtnSearch = nullptr, *TBtnFilter = nullptr, *TBtnOption = nullptr, *TBtnPrint = nullptr,
                *TBtnExit = nullptr, *BtnHelp = nullptr;
    QLineEdit *edZYH = nullptr, *edXM = nullptr, *edDjh = nullptr;
    QLabel *LabelRq = nullptr, *LabelZt = nullptr;
    QDateEdit *edFromCZRQ = nullptr, *edEndCZRQ = nullptr;
    TExpandComboBox *ECmbKdks = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QRadioButton *RBtnAll = nullptr, *RBtnWt = nullptr, *RBtnYt = nullptr;
    QTabWidget *PageControl1 = nullptr;
    // Upper and lower grid of each page, in page order.
    TWardGrid *DBGridEhBcjzxm = nullptr, *DBGridEhCxjzxm = nullptr, *DBGridEhCxjzxm1 = nullptr,
              *DBGridEhBcjzxm1 = nullptr, *DBGridEhBccf = nullptr, *DbGridEhCxcf = nullptr, *DBGridEhCxcf1 = nullptr,
              *DBGridEhBccf1 = nullptr;

    TWardGrid *UpperGrid(int page) const;
    TWardGrid *LowerGrid(int page) const;
    TQueryTableModel *Model(TWardGrid *grid) const;

    void FormShow() override;
    void FormClose() override;
    // 查询(&Q): the page shown.
    void Query();
    // 打印(&P): the page's upper grid.
    void Print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pane;
    void buildForm();
    void pageChanged();
    void followCursor(int page);
    RefundReturnCriteria criteria() const;
    Pane &pane(TWardGrid *grid) const;
    bool open(TWardGrid *grid, const QString &sql, const QVariantMap &binds);

    std::vector<std::unique_ptr<Pane>> m_panes;
    std::array<TDbGridEhFilter *, 4> m_filters{};
    std::array<TDBgridEhAgent *, 4> m_agents{};
    bool m_following = true;
};

} // namespace ward
