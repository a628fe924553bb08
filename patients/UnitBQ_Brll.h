#pragma once
// "在院病人浏览": every bed of the ward as one item - empty beds with their
// number, occupied beds with the patient's nursing-level picture and a
// caption of bed, name and diagnosis. Picking an item makes that patient
// the current patient of the whole program; a right click offers the
// ward's main commands for him, a double click opens the order screen, and
// dragging a patient onto another bed moves him there. The main window's
// status bar shows the ward's day figures; the browser refreshes itself
// every 120 seconds while it is the active window. Opened by the form name
// "frmBQ_BRLL" (menu commands BQ_L_BRLL and BQ_Q_BRLL).
#include "app/BaseForms.h"
#include "patients/WardBrowserRules.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QList>
#include <QVariant>

#include <vector>

class QAbstractItemView;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QStandardItemModel;
class QTimer;
class QTreeView;

namespace ward {

class TfrmBQ_Brll : public TfrmQueryModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Brll(QWidget *parent = nullptr);
    ~TfrmBQ_Brll() override;
    bool StartsMaximised() const override { return true; }

    enum class ViewStyle { LargeIcons, SmallIcons, Details, List };
    // The main window's actions the pop-up menu offers, in order.
    static const QStringList &MenuActions();

    QStackedWidget *Views = nullptr;
    QListView *LvBr = nullptr;   // the icon and list views
    QTreeView *TvBr = nullptr;   // the details view, made when first chosen
    QLabel *LblInfo = nullptr;   // "病人信息"
    QLabel *LblPatient = nullptr;
    QMenu *PopupMenu = nullptr;
    QTimer *Timer1 = nullptr;

    void FormShow() override;
    void FormActivate() override;
    void FormDeactivate() override;

    // Day figures, then the items again; none selected afterwards.
    void RefreshBrowser();
    void SetViewStyle(ViewStyle style);
    // The selected item changed: the ward context and the status line.
    void SelectionChanged();
    // A double click: the order screen, when the user may use it.
    void ItemDoubleClicked();
    // A drop of the selected item on the item `targetRow` (-1: no item).
    void ItemDropped(int targetRow);
    // The pop-up menu as built for the right click.
    QMenu *BuildPopupMenu();

    QStandardItemModel *Items() const { return m_model; }
    int ItemCount() const;
    QString Caption(int row) const;
    QString Value(int row, int column) const; // column 0-19 of the bed list
    int Picture(int row) const;
    int SelectedRow() const;
    void SelectRow(int row);
    const std::array<qint64, 6> &DayFigures() const { return m_figures; }
    static QIcon BedIcon(int picture, int size);

private:
    void refreshFigures();
    void refreshItems();
    void runAction(const QString &action);
    void hookView(QAbstractItemView *view);
    QTreeView *detailsView();
    void showDetailsColumns();

    QStandardItemModel *m_model = nullptr;
    ViewStyle m_style = ViewStyle::LargeIcons;
    std::array<qint64, 6> m_figures{};
    // The bed list's values as last read, row by row: a refresh changes
    // only the items of the beds whose values changed.
    std::vector<std::vector<QVariant>> m_rows;
    QElapsedTimer m_lastRefresh;
};

} // namespace ward
