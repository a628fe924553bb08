#pragma once
// "病人账户信息查询": the accounts of the ward's in-hospital patients, those in
// alarm (a normal account whose available amount fell below its alarm
// amount) on a page of their own, and from any account its prepayments and
// refunds (TfrmBQ_QueryYjjmx).
#include "app/BaseForms.h"

class QTabWidget;
class QToolButton;

namespace ward {

class WardQueryGrid;
class TGridNavigator;
class TWardGrid;

// The account handed to the prepayment dialog, set just before it opens.
inline double AccountQueryBRID00 = 0;
inline int AccountQueryJFLBID = 0;

// The state texts of an account's SFDJ00: "正常", "冻结", else "停用".
QString AccountStateText(const QString &sfdj00);

class TfrmBQ_QueryBrzhcx : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_QueryBrzhcx(QWidget *parent = nullptr);
    ~TfrmBQ_QueryBrzhcx() override;
    bool StartsMaximised() const override { return true; }

    QToolButton *TBtnFilter = nullptr, *TBtnSelect = nullptr, *TBtnRefresh = nullptr, *ToolButton1 = nullptr,
                *TBtnPrint = nullptr, *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *DBNav = nullptr;
    QTabWidget *PgConBrzh = nullptr;
    QWidget *TSBjzh = nullptr, *TSBrzh = nullptr;
    TWardGrid *DBGridEhBjzh = nullptr, *DBGridEhBrzh = nullptr;
    WardQueryGrid &QueryBjzh() { return *m_bjzh; }
    WardQueryGrid &QueryBrzh() { return *m_brzh; }

    void FormShow() override;
    void FormClose() override;

private:
    WardQueryGrid &currentQuery();
    TWardGrid *currentGrid();
    void openCurrent();
    void pageChanged();
    void refresh();
    void showPrepayments();
    void clearFilters();

    WardQueryGrid *m_bjzh = nullptr, *m_brzh = nullptr;
    bool m_shown = false;
};

// "病人预交金明细查询": the prepayments and refunds of one account of a stay
// not yet settled, with their sum.
class TfrmBQ_QueryYjjmx : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_QueryYjjmx(QWidget *parent = nullptr);
    ~TfrmBQ_QueryYjjmx() override;

    QToolButton *TBtnFilter = nullptr, *TBtnRefresh = nullptr, *TBtnSelect = nullptr, *TBtnPrint = nullptr,
                *TBtnExit = nullptr, *TBtnHelp = nullptr;
    TWardGrid *DBGridEh1 = nullptr;
    WardQueryGrid &QueryYjjmx() { return *m_query; }

    void FormShow() override;

protected:
    void done(int result) override;

private:
    void openQuery();

    WardQueryGrid *m_query = nullptr;
};

} // namespace ward
