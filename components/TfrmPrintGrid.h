#pragma once
#include "components/ReportRunner.h"
#include "components/SheetWindow.h"

class QTableView;

namespace ward {

// The base sheet of grid printing: "F1Book.vts" in the current folder. When
// it exists, each fill starts from it (its page set-up and formats) instead
// of an empty sheet; it is a spreadsheet file as this program saves them
// (xlsx content under that name). A file that cannot be read stops the fill
// with "找不到模板！" and the reason.
QString GridBaseSheetPath();

// Lays a grid onto a sheet (empty, or the base sheet): the title (row 1,
// merged, bold 16), the subtitle, the column titles, the rows as the grid
// shows them (its hidden columns keep their sheet column with width 0), the
// footer cells and the note, framed (cell (1, 1) gets a line over it and,
// selected last, the outer border of "生成外边框"), on white, with the title
// rows repeated on every printed page. The last row is a 2-twip spacer that
// "保存" leaves out. Returns the first data row, or 0 when the grid has no
// rows (after saying so; the sheet then shows the titles only) or there is
// no grid.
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
