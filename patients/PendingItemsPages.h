#pragma once
// The pending-items pages of the end of a stay: ten pages that list, for
// the screen's patient, what is still open before he may leave the ward
// (the fee summary, running drug and non-drug orders, running charge items,
// drug executions waiting, uncollected drugs, unpaid medical-technology
// documents, a missing diagnosis, other prescriptions and documents). A
// page is shown only when it has something to say, so the shown tabs are
// the check list the discharge and transfer runs read.
//
// One component, placed by the discharge screen and the transfer screen:
// the screen hands it the stay, its caption (for errors), its discharge
// date (none on the transfer screen) and the five page buttons; the cut-off
// pickers sit on the pages and the screen sets them. The actions of the
// buttons act on the current page; the estimate fills the page footers.
// The screen guards every command before calling it.
#include "patients/DischargeRules.h"
#include "patients/PendingItemsRun.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>

class QDateEdit;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace db {
class Connection;
class StoredProc;
}

namespace ward {

class BoundSelect;
class TQueryTableModel;
class TWardGrid;

class TPendingItemsPages : public QTabWidget {
    Q_OBJECT
public:
    // `withDischargeDate`: the discharge screen (the drug execution reaches
    // 30 days past the discharge date); without it the transfer screen
    // (30 days past now).
    TPendingItemsPages(const QString &caption, bool withDischargeDate, QWidget *parent = nullptr);
    ~TPendingItemsPages() override;

    // ---- what the screen hands over ---------------------------------------
    void setStay(double stay) { m_stay = stay; }
    double stay() const { return m_stay; }
    void setDischargeDate(const QDate &date) { m_dischargeDate = date; }
    void setButtons(QToolButton *post, QToolButton *extract, QToolButton *discard, QToolButton *execute,
                    QToolButton *stop);
    // The four cut-offs at once (the screen's show step and date change).
    void setCutoffs(const CutoffDates &dates);

    // ---- the widgets, by objectName ----------------------------------------
    // Cut-off pickers: drugs (DtpYpyz), non-drugs (DtpFyyz), bed posting
    // (DtpCwgz), other posting (DtpQtgz).
    QDateEdit *DtpYpyz = nullptr, *DtpFyyz = nullptr, *DtpCwgz = nullptr, *DtpQtgz = nullptr;
    // Estimate labels: the total (LblWsfy) on the fee summary, then one per
    // page footer.
    QLabel *LblWsfy = nullptr, *LblYpyz = nullptr, *LblFyyz = nullptr, *LblJzxm = nullptr, *LblWzx = nullptr,
           *LblWlyp = nullptr, *LblYjd = nullptr, *LblQtyp = nullptr, *LblQtyjd = nullptr;
    // Fee summary sums: "费用合计：" and "(其中自费 …元)".
    QLabel *LblFyhj = nullptr, *LblZfhj = nullptr;
    // The lists: the fee summary, drug orders, non-drug orders, charge
    // items, waiting executions, order requisitions (upper) and loose
    // prescriptions (lower), diagnoses, documents, other prescriptions,
    // other documents. A list's grid is made when its page is first made
    // current; until then its pointer is null.
    TWardGrid *GridFy = nullptr, *GridYpyz = nullptr, *GridFyyz = nullptr, *GridJzxm = nullptr, *GridWzx = nullptr,
              *GridYzcf = nullptr, *GridLscf = nullptr, *GridZd = nullptr, *GridYjd = nullptr, *GridQtyp = nullptr,
              *GridQtyjd = nullptr;

    TQueryTableModel *model(TWardGrid *grid) const;
    // Whether the list held a row at its page's last opening, e.g.
    // HasRows(&TPendingItemsPages::GridYzcf).
    bool HasRows(TWardGrid *TPendingItemsPages::*list) const;
    QWidget *page(PendingPage p) const { return m_pages[size_t(p)]; }
    PendingPage currentPage() const;
    void setCurrentPage(PendingPage p); // as the user does: reopens it, buttons follow

    // ---- the pages -----------------------------------------------------------
    // Reopens every list for the stay, shows the tabs that have something
    // to say, collects the unpaid documents' names and makes the first page
    // current with the buttons in step with it.
    void OpenPendingPages();
    // One page's list(s) again and its tab re-evaluated.
    void ReopenPage(PendingPage p);
    // Every list but the fee summary closed (the bed field was edited).
    void CloseListsButFees();
    bool IsPageShown(PendingPage p) const { return m_shown[size_t(p)]; }
    const PageVisibility &ShownPages() const { return m_shown; }
    // The names of the unpaid documents at the last opening, each with ",".
    const QString &MedTechNames() const { return m_medTechNames; }
    void UpdatePageButtons();

    // ---- the page actions (the screen has checked the right) ----------------
    void Extract(); // 提取(&T)
    void Execute(); // 执行(&E)
    void Post();    // 过账(&G)
    void Discard(); // 废弃(&C)
    void Stop();    // 停止(&S)

    // ---- the discharge and transfer runs -------------------------------------
    // What a run starts from: the stay, the cut-offs on the pickers, the
    // pages shown and which uncollected lists hold rows.
    PendingRunStart RunStart() const;

    // ---- the estimate ---------------------------------------------------------
    void Estimate(); // 费用预估(&F): every shown page, then the total
    void EstimateDrugOrders();
    void EstimateNonDrugOrders();
    void EstimateChargeItems();
    void EstimateUnexecuted();
    void EstimateUncollectedDrugs();
    void EstimateMedTechItems();
    void EstimateOtherDrugs();
    void EstimateOtherMedTech();
    void SumEstimates();
    // Labels back to "_.__": every one, or those a cut-off change voids.
    void ResetEstimates();
    void ResetDrugEstimate();
    void ResetNonDrugEstimate();
    void ResetChargeItemEstimate();

    // Runs one statement of the screen and commits it; a failure is rolled
    // back alone and shown under the caption. False on failure.
    bool RunAndCommit(const std::function<void()> &statement, const QString &failureText = QString());

private:
    struct List;
    using Titles = QList<std::pair<const char *, const char *>>;
    struct Picker {
        const char *caption, *name;
        QDateEdit *TPendingItemsPages::*member;
    };
    using Pickers = QList<Picker>;
    void buildPages();
    void buildFeesPage();
    void buildUncollectedPage();
    QVBoxLayout *addPage(PendingPage p);
    void addList(QVBoxLayout *host, int at, const char *name, TWardGrid *TPendingItemsPages::*member, PendingPage page,
                 const QString &sql, const Titles &titles, const QStringList &hidden, bool needsWard);
    void addListPage(PendingPage p, const char *name, TWardGrid *TPendingItemsPages::*member, const QString &sql,
                     const Titles &titles, const QStringList &hidden, bool needsWard, const Pickers &pickers,
                     const char *estimateCaption, QLabel *TPendingItemsPages::*estimate, const char *estimateName);
    QLabel *addEstimate(QWidget *page, QHBoxLayout *row, const char *caption, const char *name);
    void makeGrids(PendingPage p);
    List &list(TWardGrid *TPendingItemsPages::*member);
    QVariantMap bindsOf(const List &l) const;
    void openList(List &l);
    void checkList(List &l);
    void hideColumns(List &l);
    void setShown(PendingPage p, bool shown);
    void pageChanged(int index);
    QList<int> selectedRows(TWardGrid *grid) const;
    bool callProc(const QString &name, const std::function<void(db::StoredProc &)> &params);
    void setLabel(QLabel *label, qint64 cents);

    QString m_caption;
    bool m_withDischargeDate = true;
    double m_stay = 0;
    QDate m_dischargeDate;
    PageVisibility m_shown{};
    std::array<QWidget *, kPendingPageCount> m_pages{};
    std::vector<std::unique_ptr<List>> m_lists;
    QString m_medTechNames;
    bool m_opening = false;
    QPointer<TWardGrid> m_uncollectedGrid;
    QPointer<QToolButton> m_post, m_extract, m_discard, m_execute, m_stopButton;
};

} // namespace ward
