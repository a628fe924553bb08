/*
 * Shows the outcome of a run of executions in an eight-column grid. SetResults writes one numbered
 * row per failure from the parallel lists of ExecutionResults, and ticking the check box appends
 * rows for the executed documents, read from YJ_YW0000 by executedRows; unticking removes them
 * again. GridRows turns the grid back into texts for both printing and saving, and treats the lone
 * placeholder row as no rows. ResultPages lays out the failure lines and, when the box is ticked,
 * queries the executed items again into a patient list. SaveTo refuses database paths and writes
 * the same rows through ResultsFileBytes.
 */
#include "clinical/UnitErrMsg.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "clinical/MedTechRules.h"
#include "clinical/MedTechTextPrint.h"
#include "components/FileDialogs.h"
#include "components/SheetPrinter.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "platform/DatabaseFileGuard.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace ward {

namespace {

// Used both as the window title and as the caption of every error shown here.
const QString kErrMsgCaption = QStringLiteral("医技项目执行结果信息");

// The executed items of a run, as the grid and the print read them.
struct ExecutedRow {
    // kindCode keeps the raw MZZYBZ value for the printed list; kind holds its display text.
    QString name, item, document, sex, kind, number, amount, quantity, orderDate, state, kindCode;
};

// Reads the executed documents in number, kind and document order. Each document text is turned
// into an id with toLongLong, which gives 0 for text that is not a number. An empty list returns
// at once without a query.
QList<ExecutedRow> executedRows(const QStringList &documents)
{
    QList<qint64> ids;
    for (const QString &d : documents)
        ids << d.toLongLong();
    QList<ExecutedRow> out;
    if (ids.isEmpty())
        return out;
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT BRXM00, ZLXMJC, YJDJH0, XB0000, MZZYBZ, ZYHGHH, ZJE000, SL0000, "
                                                 "KDRQ00, XMZT00 FROM YJ_YW0000 WHERE YJDJH0 IN (")
                                      + db::idListPlaceholders(QStringLiteral("D"), int(ids.size()))
                                      + QStringLiteral(") ORDER BY ZYHGHH, MZZYBZ, YJDJH0"));
    db::bindIdList(q, QStringLiteral("D"), ids);
    q.exec();
    // Formats to four decimals, then drops trailing zeros and a trailing point, but only while a
    // point remains. For example, 12.5000 becomes 12.5, and 3.0000 becomes 3.
    const auto number = [](double v) {
        QString t = QString::number(v, 'f', 4);
        while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
            t.chop(1);
        return t;
    };
    while (q.next()) {
        ExecutedRow r;
        r.name = q.text(QStringLiteral("BRXM00")).trimmed();
        r.item = q.text(QStringLiteral("ZLXMJC")).trimmed();
        r.document = QString::number(q.integer(QStringLiteral("YJDJH0")));
        r.sex = q.text(QStringLiteral("XB0000")).trimmed();
        r.kindCode = q.text(QStringLiteral("MZZYBZ")).trimmed();
        // Only the code "1" reads as inpatient; any other value, empty included, shows as
        // outpatient.
        r.kind = r.kindCode == QLatin1String("1") ? QStringLiteral("住院") : QStringLiteral("门诊");
        r.number = q.text(QStringLiteral("ZYHGHH")).trimmed();
        r.amount = number(q.number(QStringLiteral("ZJE000")));
        r.quantity = number(q.number(QStringLiteral("SL0000")));
        r.orderDate = q.text(QStringLiteral("KDRQ00")).trimmed();
        r.state = q.text(QStringLiteral("XMZT00")).trimmed();
        out << r;
    }
    return out;
}

} // namespace

// Builds a read-only grid with eight columns and no row headers, above a row holding the check box
// and three buttons. Exit accepts the dialog.
TFrmErrMsg::TFrmErrMsg(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("FrmErrMsg"));
    setWindowTitle(kErrMsgCaption);
    auto *root = new QVBoxLayout(this);
    StrGrid = new QTableWidget(this);
    StrGrid->setObjectName(QStringLiteral("StrGrid"));
    StrGrid->setColumnCount(8);
    StrGrid->setHorizontalHeaderLabels(Headings());
    StrGrid->verticalHeader()->setVisible(false);
    StrGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    root->addWidget(StrGrid, 1);
    auto *row = new QHBoxLayout;
    CbxShowOk = new QCheckBox(QStringLiteral("显示执行成功的项目"), this);
    CbxShowOk->setObjectName(QStringLiteral("CbxShowOk"));
    row->addWidget(CbxShowOk);
    row->addStretch(1);
    BtnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnExit = new QPushButton(QStringLiteral("退出(&E)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    row->addWidget(BtnPrint);
    row->addWidget(BtnSave);
    row->addWidget(BtnExit);
    root->addLayout(row);
    // The designed size of 640 by 360 is scaled to the dialog's font.
    resize(int(640 * DesignScale(font())), int(360 * DesignScale(font())));

    connect(CbxShowOk, &QCheckBox::toggled, this, [this](bool on) { ShowExecuted(on); });
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmErrMsg::BtnPrintClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmErrMsg::BtnSaveClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::accept);
}

QStringList TFrmErrMsg::Headings() const
{
    return {QStringLiteral(" "),      QStringLiteral("病人姓名"), QStringLiteral("诊疗项目"), QStringLiteral("执行结果"),
            QStringLiteral("单据号"), QStringLiteral("性别"),     QStringLiteral("类别"),     QStringLiteral("挂号号住院号")};
}

// Sets the number of data rows. Shrinking drops the rows below; this is how hiding the executed
// items keeps only the failure rows.
void TFrmErrMsg::setRowCount(int dataRows)
{
    // The grid always keeps one data row, empty when there is nothing.
    StrGrid->setRowCount(std::max(1, dataRows));
    // With no data the single row gets fresh empty items. These replace whatever an executed row
    // left in row 0, so the first cell is empty, which is how GridRows recognises the placeholder.
    if (dataRows == 0) {
        for (int c = 0; c < 8; ++c)
            StrGrid->setItem(0, c, new QTableWidgetItem());
    }
}

// Stores the results and rewrites the grid from scratch, with failures numbered from 1. value(r)
// yields an empty text when a list is shorter than the failure count.
void TFrmErrMsg::SetResults(const ExecutionResults &results)
{
    m_results = results;
    m_executedShown = false;
    // The box is unticked with its signals blocked, so ShowExecuted is not called while the grid
    // is being replaced.
    CbxShowOk->blockSignals(true);
    CbxShowOk->setChecked(false);
    CbxShowOk->blockSignals(false);
    const int failures = results.failureCount();
    setRowCount(failures);
    for (int r = 0; r < failures; ++r) {
        const QString cells[] = {QString::number(r + 1),  results.names.value(r), results.items.value(r),
                                 results.errors.value(r), results.documents.value(r), results.sexes.value(r),
                                 results.kinds.value(r),  results.numbers.value(r)};
        for (int c = 0; c < 8; ++c)
            StrGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Without failures the executed items are shown at once.
    if (failures == 0)
        CbxShowOk->setChecked(true);
}

// m_executedShown makes a repeated call with the same state do nothing. Showing appends the
// executed rows after the failures and numbers them on: with 3 failures, the first executed row is
// row index 3 and is numbered 4. Hiding cuts the grid back to the failure rows.
void TFrmErrMsg::ShowExecuted(bool show)
{
    const int failures = m_results.failureCount();
    if (show && !m_executedShown) {
        QList<ExecutedRow> rows;
        try {
            rows = executedRows(m_results.executed);
        } catch (const db::DbError &e) {
            // After a read error the flag is still set, so the grid counts as showing the executed
            // items without any having been added.
            ShowErrorDetail(kErrMsgCaption, e.text());
        }
        if (!rows.isEmpty()) {
            StrGrid->setRowCount(failures + int(rows.size()));
            for (int i = 0; i < rows.size(); ++i) {
                const ExecutedRow &x = rows.at(i);
                const QString cells[] = {QString::number(failures + i + 1), x.name, x.item, QStringLiteral("执行成功"),
                                         x.document, x.sex, x.kind, x.number};
                for (int c = 0; c < 8; ++c)
                    StrGrid->setItem(failures + i, c, new QTableWidgetItem(cells[c]));
            }
        }
        m_executedShown = true;
    } else if (!show && m_executedShown) {
        setRowCount(failures);
        m_executedShown = false;
    }
}

// A cell without an item reads as an empty text, so every row has exactly eight cells.
QList<QStringList> TFrmErrMsg::GridRows() const
{
    QList<QStringList> out;
    for (int r = 0; r < StrGrid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 8; ++c)
            cells << (StrGrid->item(r, c) ? StrGrid->item(r, c)->text() : QString());
        out << cells;
    }
    // The one empty data row is no row.
    if (out.size() == 1 && out.first().first().isEmpty())
        out.clear();
    return out;
}

// Prints only the failure rows taken from the grid. Each becomes one line of headed cells that
// skips the result column, followed by the result on its own indented line, with 118 units between
// lines. The executed items are not taken from the grid but read again from the database. A read
// error goes to *error while the failure lines stay in the document.
PageDocument TFrmErrMsg::ResultPages(QString *error) const
{
    CanvasText c;
    const QList<QStringList> rows = GridRows();
    const QStringList headings = Headings();
    const int failures = m_results.failureCount();
    c.begin();
    // Bounded by both counts, so a grid shorter than the failure count cannot be overrun.
    for (int r = 0; r < failures && r < rows.size(); ++r) {
        QString line = rows[r][0] + QStringLiteral("  ");
        for (int col = 1; col < 8; ++col) {
            if (col == 3)
                continue;
            line += headings[col] + QLatin1Char(':') + rows[r][col] + QStringLiteral("  ");
        }
        c.text(8, line, 10, c.pageWidth() - 18);
        c.advance(118);
        c.text(100, headings[3] + QLatin1Char(':') + rows[r][3], 10);
        c.advance(118);
    }
    if (CbxShowOk->isChecked()) {
        c.advance(180);
        try {
            QList<PatientListRow> list;
            for (const ExecutedRow &x : executedRows(m_results.executed))
                list << PatientListRow{x.number, x.kindCode, x.name, x.sex, x.item, x.amount, x.quantity, x.orderDate, x.state};
            if (!list.isEmpty())
                LayOutPatientList(c, QStringLiteral("病人已执行医技项目单"), list);
        } catch (const db::DbError &e) {
            if (error)
                *error = e.text();
        }
    }
    return c.document();
}

// Does nothing when the grid has no data rows. A read error is shown with its text after a '*',
// otherwise a failed print gets the bare message.
void TFrmErrMsg::BtnPrintClick()
{
    const QList<QStringList> rows = GridRows();
    if (rows.isEmpty())
        return;
    QString error;
    const PageDocument pages = ResultPages(&error);
    // What was laid out is printed (the document is ended) even when a part
    // failed; the failure is then shown.
    const bool printed = printPages(pages, false, this);
    if (!error.isEmpty())
        ShowErrorDetail(kErrMsgCaption, QStringLiteral("打印时发生错误，请稍后再试！*") + error);
    else if (!printed)
        ShowErrorDetail(kErrMsgCaption, QStringLiteral("打印时发生错误，请稍后再试！"));
}

// Offers Error.txt as a text file. Cancelling, or accepting with no file chosen, saves nothing.
void TFrmErrMsg::BtnSaveClick()
{
    QuietFileDialog dialog(this, QStringLiteral("保存项目执行错误信息"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("文本文件(*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QStringLiteral("Error.txt"));
    if (execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveTo(dialog.selectedFiles().first());
}

// A path refused by DatabaseFileRefusal is warned about and never opened. The file is truncated
// before writing, and the result is whether the flush succeeded.
bool TFrmErrMsg::SaveTo(const QString &path)
{
    if (const QString refusal = platform::DatabaseFileRefusal(path); !refusal.isEmpty()) {
        ShowWarning(refusal);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ShowInfo(QStringLiteral("不能建立文件"));
        return false;
    }
    file.write(ResultsFileBytes(Headings(), GridRows()));
    return file.flush();
}

} // namespace ward
