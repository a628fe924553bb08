// The prints of the medical-technology execution screen: the drug list of
// the listed items, the per-patient list and the application forms, chosen
// in the print choice.
#include "clinical/UnitYJ_Xmzx.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "clinical/MedTechListModel.h"
#include "clinical/MedTechTextPrint.h"
#include "clinical/UnitYJ_SelectPrint.h"
#include "clinical/UnitYJ_SqdPrint.h"
#include "components/GridSort.h"
#include "components/SheetPrinter.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"

#include <QApplication>
#include <QRegularExpression>

namespace ward {

namespace {

// Freezes the list's display while a print walks its rows, and puts the
// cursor back afterwards.
class FrozenList {
public:
    FrozenList(TWardGrid *grid) : m_grid(grid), m_row(grid->currentSourceRow())
    {
        m_grid->setUpdatesEnabled(false);
    }
    ~FrozenList()
    {
        if (m_row >= 0)
            m_grid->setCurrentSourceRow(m_row);
        m_grid->setUpdatesEnabled(true);
    }

private:
    TWardGrid *m_grid;
    int m_row;
};

} // namespace

// Nothing is printed, and the choice dialog is not shown, when the item list is closed or has no
// rows.
void TfrmYJ_Xmzx::TBtnDyClick()
{
    if (!QryXm->isOpen() || QryXm->rowCount() == 0)
        return;
    // Reset before the dialog so that any value other than 0, 1 or 2 left after it falls to the
    // default case and prints nothing.
    SelectedPrintContent = -1;
    TFrmYJ_SelectPrint choice(this);
    execDialog(choice);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    switch (SelectedPrintContent) {
    case 0: {
        // An empty document is not sent to the printer; DrugListPages returns one when no item had
        // a drug list.
        const PageDocument pages = DrugListPages();
        if (!pages.isEmpty())
            printPages(pages, false, this);
        break;
    }
    case 1: {
        const PageDocument pages = PatientListPages();
        if (!pages.isEmpty())
            printPages(pages, false, this);
        break;
    }
    case 2:
        PrintApplicationForms();
        break;
    default:
        break;
    }
    QApplication::restoreOverrideCursor();
}

PageDocument TfrmYJ_Xmzx::DrugListPages()
{
    CanvasText c;
    bool any = false;
    try {
        // Each row is made current so its detail loads; the guard restores the original row when
        // the walk ends, including when an error leaves the block.
        FrozenList frozen(DBGridXm);
        // Rows are walked in the grid's shown order, each view row mapped to its source row before
        // its fields are read.
        for (int view = 0; view < DBGridXm->visibleRowCount(); ++view) {
            const int row = DBGridXm->sourceRow(view);
            DBGridXm->setCurrentSourceRow(row);
            ShowDetail();
            TWardGrid *grid = ShownDetailGrid();
            // A row whose shown detail is DBGridMx has no drugs; it is skipped and does not count
            // as printed.
            if (grid == DBGridMx)
                continue;
            // The headings are written only before the first row that has a drug list, so a walk
            // that finds none leaves the canvas empty.
            if (!any) {
                any = true;
                HeadingLine(c, CurrentWardName + QStringLiteral("医技项目药品清单"), 18);
                c.advance(10);
                HeadingLine(c, PrintDateLine(), 12);
                c.advance(10);
            }
            // MZZYBZ "1" labels the number as an inpatient number; any other value labels it as a
            // registration number.
            HeadingLine(c,
                        QStringLiteral("----------")
                            + (Field(row, "MZZYBZ") == QLatin1String("1") ? QStringLiteral("住院号:") : QStringLiteral("挂号号:"))
                            + Field(row, "ZYHGHH") + QStringLiteral(" 姓名:") + Field(row, "BRXM00") + QStringLiteral(" 项目:")
                            + Field(row, "ZLXMJC") + QStringLiteral("----------"),
                        12);
            const bool prescription = grid == DBGridCf;
            // The lines come from the model behind the shown grid: QryCf for DBGridCf, QryPs for
            // DBGridPs, and QryYy otherwise.
            MedTechListModel *lines = prescription ? QryCf : (grid == DBGridPs ? QryPs : QryYy);
            if (lines->isOpen() && lines->rowCount() > 0) {
                const std::pair<int, const char *> headings[] = {
                    {8, "药品"}, {800, "规格"}, {1600, "单位"}, {2000, "次数量"}, {2500, "总数量"}};
                for (const auto &h : headings)
                    c.text(h.first, QString::fromUtf8(h.second), 10);
                c.advance(100);
                for (int l = 0; l < lines->rowCount(); ++l) {
                    c.text(8, lines->textAt(l, QStringLiteral("YPMC00")), 10, 792);
                    c.text(800, lines->textAt(l, QStringLiteral("YPGG00")), 10, 1592);
                    c.text(1600, lines->textAt(l, QStringLiteral("JLDW00")), 10);
                    // Prescription lines carry the per-time and total amounts in CSL000 and
                    // YPZSL0; the other lists use MCSL00 and LYL000.
                    c.text(2000, lines->textAt(l, prescription ? QStringLiteral("CSL000") : QStringLiteral("MCSL00")), 10);
                    c.text(2500, lines->textAt(l, prescription ? QStringLiteral("YPZSL0") : QStringLiteral("LYL000")), 10);
                    c.advance(100);
                }
            } else {
                c.text(8, QStringLiteral("没有药品"), 10);
                c.advance(100);
            }
            // An extra gap separates one item's block from the next.
            c.advance(100);
        }
    } catch (const db::DbError &e) {
        // What was begun is still ended (printed); the error is shown.
        ShowErrorDetail(kXmzxCaption, QStringLiteral("打印时发生错误，请稍后再试！*") + e.text());
        // By now the guard has restored the original row, and this reloads its detail. The part
        // already laid out is returned and still printed.
        ShowDetail();
        return c.document();
    }
    // The walk left the detail of the last row on screen; this reloads the detail of the restored
    // row.
    ShowDetail();
    // No row had drugs: the user is told, and the empty document makes the caller skip printing.
    if (!any) {
        ShowInfo(QStringLiteral("没有皮试和用药项目！"));
        return PageDocument();
    }
    return c.document();
}

PageDocument TfrmYJ_Xmzx::PatientListPages()
{
    CanvasText c;
    try {
        // The list keeps this order until it is next built.
        QString sql = m_listSelect->sqlText();
        // The list query's last "order by" is cut off and the query is reopened in patient order.
        // For example, "... WHERE x ORDER BY a.KDRQ00" becomes "... WHERE x " followed by the new
        // ORDER BY.
        const int at = sql.lastIndexOf(QRegularExpression(QStringLiteral("\\border\\s+by\\s"),
                                                          QRegularExpression::CaseInsensitiveOption));
        // With no ORDER BY found, the new order is appended to the whole text.
        if (at >= 0)
            sql = sql.left(at);
        m_listSelect->reopenWithSql(sql + QStringLiteral(" ORDER BY b.ZYHGHH, b.MZZYBZ, b.ZJE000, b.YJDJH0 "));
        QList<PatientListRow> rows;
        // Rows are read after the reopen, in the grid's shown order.
        for (int view = 0; view < DBGridXm->visibleRowCount(); ++view) {
            const int r = DBGridXm->sourceRow(view);
            rows << PatientListRow{Field(r, "ZYHGHH"), Field(r, "MZZYBZ"), Field(r, "BRXM00"), Field(r, "XB0000"),
                                   Field(r, "ZLXMJC"), Field(r, "ZJE000"), Field(r, "SL0000"), Field(r, "KDRQ00"),
                                   Field(r, "XMZT00")};
        }
        LayOutPatientList(c, QStringLiteral("病人医技项目单"), rows);
    } catch (const db::DbError &) {
        // The print ends with what it has.
    }
    // After the reopen the grid may have no current row; the first row is made current when there
    // are rows, and its detail is then shown.
    if (QryXm->rowCount() > 0 && DBGridXm->currentSourceRow() < 0)
        DBGridXm->setCurrentSourceRow(0);
    ShowDetail();
    return c.document();
}

void TfrmYJ_Xmzx::PrintApplicationForms()
{
    // The documents are those of the selected rows, or of the current row when none is selected.
    // Each YJDJH0 is parsed with toLongLong, which gives 0 for text that is not a number.
    QList<qint64> documents;
    for (const int row : SelectedRows())
        documents << Field(row, "YJDJH0").toLongLong();
    if (documents.isEmpty() && CurrentRow() >= 0)
        documents << Field(CurrentRow(), "YJDJH0").toLongLong();
    // With no row at all there is nothing to preview.
    if (documents.isEmpty())
        return;
    TfrmYJ_SqdPrint report;
    report.Operator = CurrentUserName;
    report.Documents = documents;
    try {
        report.Preview(frmDB()->DBHis(), this);
    } catch (const db::DbError &e) {
        // A database error during the preview is shown to the user and not passed on.
        ShowErrorDetail(kXmzxCaption, e.text());
    }
}

} // namespace ward
