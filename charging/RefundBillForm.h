#pragma once
// What the refund application and the refund query share: the search group
// over the ward's fee bills, the bill list with its titles and the line
// list under it (each behind its bound select), the footer label, the exit
// and help commands, the Enter walk through the search fields and the
// common course of a search. Each screen brings its own selects, its line
// list and what its footer sums.
#include "app/BaseForms.h"
#include "charging/RefundRules.h"

#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace ward {

class BoundSelect;
class TQueryTableModel;
class TWardGrid;

class TRefundBillForm : public TfrmChildModel {
    Q_OBJECT
public:
    ~TRefundBillForm() override;
    bool StartsMaximised() const override { return true; }

    QToolButton *TBtnExit = nullptr, *BtnHelp = nullptr; // 退出(&X), 帮助(&H)
    RefundSearchFields Search;
    TWardGrid *DBGridEhFy = nullptr;
    QLabel *LabelFooter = nullptr;

    TQueryTableModel *Bills() const { return m_bills.get(); }
    TQueryTableModel *Lines() const { return m_lines.get(); }

    void FormShow() override;

protected:
    TRefundBillForm(const QString &caption, const QString &action, QWidget *parent);

    // The tool bar on top of `root`; the screen adds its commands, then
    // addExitAndHelp.
    QToolBar *newToolBar(QVBoxLayout *root);
    void addExitAndHelp(QToolBar *bar, const QString &helpTopic);
    // The search group ("GroupBox1") under the tool bar.
    void addSearchGroup(QVBoxLayout *root);
    // A list of rows over `model`.
    TWardGrid *newList(const char *objectName, TQueryTableModel *model);
    QLabel *newFooter();
    // The bound selects of both lists (the bills sorted on the server) and
    // the Enter walk; after the lists are made.
    void openSelects();
    // Connects `b` to run `run` once the guard allows the screen's command.
    void guarded(QToolButton *b, std::function<void()> run);

    // Lists the bills of `billsSql` (its %1 the search's condition, the
    // ward bound as :tf_ward) under their titles. False, with the lines
    // cleared and the footer brought up to date, when the select failed
    // (shown) or found nothing (said); else the first bill is current
    // unless one is.
    bool ListBills(const QString &billsSql);
    // The titles over the first columns of `model`, the others hidden.
    static void ShowTitles(TQueryTableModel *model, TWardGrid *grid, const QStringList &titles);
    // The sums of `fields` over the rows of `model`, in whole cents, as
    // money text ("-1.50").
    static QStringList MoneySums(const TQueryTableModel *model, const QList<const char *> &fields);

    virtual void updateFooter() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

    const QString m_caption;
    const QString m_action;
    std::unique_ptr<TQueryTableModel> m_bills, m_lines;
    std::unique_ptr<BoundSelect> m_billSelect, m_lineSelect;
};

} // namespace ward
