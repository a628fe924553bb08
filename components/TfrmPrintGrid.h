#pragma once
#include "components/ReportRunner.h"
#include "components/SheetWindow.h"

class QTableView;

namespace ward {

// Lays a grid onto a sheet: the title (row 1, merged, bold 16), the
// subtitle, the column titles, the rows as the grid shows them (its hidden
// columns keep their sheet column with width 0), the footer cells and the
// note, framed, with the title rows repeated on every printed page. The
// last row is a 2-twip spacer that "保存" leaves out. Returns the first data
// row, or 0 when the grid has no rows (after saying so; the sheet then
// shows the titles only) or there is no grid.
struct GridSheetResult {
    int firstDataRow = 0;
    int columns = 0;
    bool hasRows = false;
};
GridSheetResult fillGridSheet(SheetDocument &sheet, const QTableView *grid, const QString &title,
                              const QString &subTitle, const QString &note, const QList<GridFooter> &footers);

// The grid printing window: the grid of GridPrintData on a sheet, with the
// sheet toolbar (no preview box: "打印" asks for the printer). "重新统计"
// lays the grid out again. Opened by PrintGrid.
class TfrmPrintGrid : public SheetWindow {
    Q_OBJECT
public:
    explicit TfrmPrintGrid(QWidget *parent = nullptr);
    void Fill();

protected:
    void Refill() override { Fill(); }
    SheetDocument sheetToSave() const override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_firstShown = false;
};

} // namespace ward
