/*
 * Prints a ward's insurance order lines. Search finds the current ward's patients, optionally
 * narrowed by bed or admission number. For each patient it appends a block to one four-column
 * sheet: a title, a patient line, headings, and the lines entered within the typed time range that
 * pass the self-pay, long/short-term and drug/non-drug filters. Each search, showing or reopening
 * starts the sheet empty. InsuranceOrderPrintPatient is both the hand-over read when filling the
 * fields and the patient whose block is being built. The status text is kept in m_status and
 * written to the main window only while this screen is active.
 */
#include "processing/UnitBQ_YZSFYBDY.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/UnitBQ_YZPublic.h"
#include "components/SheetPrinter.h"
#include "components/SheetView.h"
#include "components/TExpandComboBox.h"
#include "components/ScreenFields.h"
#include "components/WidgetHelpers.h"
#include "database/Query.h"

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace ward {

namespace {

// Order name, usage, price and insurance note, in that order. Every block's merges and print area
// span all of them.
constexpr int kSheetColumns = 4;
// Height given to each block's title, patient and heading rows.
constexpr int kHeadTwips = 340;

// A price as the sheet prints it: at least two decimals, up to four.
QString priceText(const QVariant &v)
{
    // A NULL price prints blank. A value that is not a number prints as its trimmed text.
    if (v.isNull())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return v.toString().trimmed();
    QString s = QString::number(d, 'f', 4);
    // Trailing zeros are cut while more than two decimals remain. For example, 12.5 becomes
    // "12.5000" and then "12.50", and 3.14159 becomes "3.1416".
    while (s.endsWith(QLatin1Char('0')) && s.indexOf(QLatin1Char('.')) < s.size() - 3)
        s.chop(1);
    return s;
}

} // namespace

void ResetInsuranceSheet(SheetDocument &sheet)
{
    // Max row 1 marks row 1 as the one empty row above the first block. AppendInsuranceBlock and
    // the print area both rely on that.
    sheet.clear();
    sheet.setMaxCol(kSheetColumns);
    sheet.setMaxRow(1);
    // Room for an order name, a usage, a price and a short insurance note.
    sheet.setColumnWidth(1, 4200);
    sheet.setColumnWidth(2, 2400);
    sheet.setColumnWidth(3, 1200);
    sheet.setColumnWidth(4, 2400);
    sheet.allowEditing = false;
}

int AppendInsuranceBlock(SheetDocument &sheet, const QString &title, const QString &patientLine,
                         const QList<InsuranceOrderLine> &lines)
{
    // r is the last used row. On an empty sheet, the head rows are 2 to 4. With rows up to 10, r
    // becomes 11 and stays blank, the head rows are 12 to 14, and the lines start at 15.
    int r = std::max(sheet.maxRow(), 1);
    if (r != 1)
        ++r; // an empty row before every later block
    // Title and patient line are merged across all four columns. The heading row gets the same
    // centred bold format but no merge.
    for (int head : {r + 1, r + 2}) {
        sheet.mergeCells({head, 1, head, kSheetColumns});
        sheet.modifyFormat({head, 1, head, kSheetColumns}, [](CellFormat &f) {
            f.horizontal = HAlign::Center;
            f.font.bold = true;
            f.font.size = 11;
        });
        sheet.setRowHeight(head, kHeadTwips);
    }
    sheet.modifyFormat({r + 3, 1, r + 3, kSheetColumns}, [](CellFormat &f) {
        f.horizontal = HAlign::Center;
        f.font.bold = true;
        f.font.size = 11;
    });
    sheet.setRowHeight(r + 3, kHeadTwips);
    sheet.setText(r + 1, 1, title);
    sheet.setText(r + 2, 1, patientLine);
    const QStringList headings{QStringLiteral("医嘱名称"), QStringLiteral("用法"), QStringLiteral("单价"),
                               QStringLiteral("医保")};
    for (int c = 0; c < kSheetColumns; ++c)
        sheet.setText(r + 3, c + 1, headings.at(c));
    // Returns the block's last row, which becomes the sheet's max row so the next block and the
    // print area start after it.
    int row = r + 3;
    QString previousLine;
    for (const InsuranceOrderLine &line : lines) {
        ++row;
        // A non-drug order priced over several charge items shows its name once.
        const bool sameOrder = line.kind == QLatin1String("1") && line.lineId == previousLine;
        sheet.setText(row, 1, sameOrder ? QString() : line.name);
        sheet.setText(row, 2, line.usage);
        sheet.setText(row, 3, line.price);
        sheet.setText(row, 4, line.insurance);
        previousLine = line.lineId;
    }
    sheet.setMaxRow(row);
    return row;
}

QString InsuranceTimeKey(const QString &typed)
{
    const QString text = typed.trimmed();
    // Text that is incomplete or not a real date and time gives an empty key, which Search
    // rejects.
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!t.isValid())
        return QString();
    // The key drops the dashes and the space but keeps the colon, yyyyMMddHH:mm, 13 characters.
    // The end bound compares SUBSTR(LRRQSJ, 1, 13) with it.
    return text.mid(0, 4) + text.mid(5, 2) + text.mid(8, 2) + text.mid(11, 5);
}

TfrmBQ_YZSFYBDY::TfrmBQ_YZSFYBDY(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_YZSFYBDY"));
    setWindowTitle(QStringLiteral("医保医嘱打印"));
    auto *tools = new QHBoxLayout;
    TBtnQuery = addToolButton(this, tools, "TBtnQuery", QStringLiteral("查询(&Q)"));
    TBtnRefresh = addToolButton(this, tools, "TBtnRefresh", QStringLiteral("刷新(&R)"));
    TBtnPrint = addToolButton(this, tools, "TBtnPrint", QStringLiteral("打印(&P)"));
    TBtnHelp = addToolButton(this, tools, "TBtnHelp", QStringLiteral("帮助(&H)"));
    TBtnExit = addToolButton(this, tools, "TBtnExit", QStringLiteral("退出(&X)"));
    tools->addStretch();
    auto edit = [this](const char *name, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(width);
        return e;
    };
    EdtCH = edit("EdtCH", 60);
    EdtZYH = edit("EdtZYH", 100);
    MaskEditQSSJ = edit("MaskEditQSSJ", 130);
    MaskEditJSSJ = edit("MaskEditJSSJ", 130);
    for (QLineEdit *e : {MaskEditQSSJ, MaskEditJSSJ})
        e->setInputMask(QStringLiteral("9999-99-99 99:99;_"));
    auto combo = [this](const char *name, const QStringList &items) {
        auto *c = new TExpandComboBox(this);
        c->setObjectName(QLatin1String(name));
        // All three combos carry the values -1, 0 and 1. CmbCL and CmbLB are read by value, CmbZF
        // by its index.
        c->setItemsAndValues(items, {QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1")});
        return c;
    };
    CmbZF = combo("CmbZF", {QStringLiteral("全部"), QStringLiteral("自费"), QStringLiteral("医保")});
    CmbCL = combo("CmbCL", {QStringLiteral("全部"), QStringLiteral("长期"), QStringLiteral("临时")});
    CmbLB = combo("CmbLB", {QStringLiteral("全部"), QStringLiteral("药品"), QStringLiteral("非药")});
    F1Book1 = new SheetView(this);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    F1Book1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResetInsuranceSheet(m_sheet);
    F1Book1->setSheet(&m_sheet);

    auto *filters = new QHBoxLayout;
    addLabelledField(this, filters, QStringLiteral("床号:"), EdtCH);
    addLabelledField(this, filters, QStringLiteral("住院号:"), EdtZYH);
    addLabelledField(this, filters, QStringLiteral("录入时间："), MaskEditQSSJ);
    addLabelledField(this, filters, QStringLiteral("至"), MaskEditJSSJ);
    addLabelledField(this, filters, QStringLiteral("自付:"), CmbZF);
    addLabelledField(this, filters, QStringLiteral("长临:"), CmbCL);
    addLabelledField(this, filters, QStringLiteral("类别:"), CmbLB);
    filters->addStretch();
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addLayout(filters);
    root->addWidget(F1Book1, 1);

    // Query, Refresh and Enter in the bed or admission-number field all run the same guarded
    // search, so its errors reach RunGuarded.
    const auto search = [this] { RunGuarded([this] { Search(); }); };
    connect(TBtnQuery, &QToolButton::clicked, this, search);
    connect(TBtnRefresh, &QToolButton::clicked, this, search);
    connect(EdtCH, &QLineEdit::returnPressed, this, search);
    connect(EdtZYH, &QLineEdit::returnPressed, this, search);
    for (TExpandComboBox *c : {CmbZF, CmbCL, CmbLB}) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, search] {
            // While fillFromHandOver resets the combos, their index changes would otherwise start
            // searches with half-filled fields.
            if (!m_filling)
                search();
        });
    }
    connect(TBtnPrint, &QToolButton::clicked, this, [this] { RunGuarded([this] { TBtnPrintClick(); }); });
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { RunGuarded([this] { ShowScreenHelp(this); }); });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
}

void TfrmBQ_YZSFYBDY::FormShow()
{
    TfrmOperateModel::FormShow();
    fillFromHandOver();
}

// Reopening refills the fields and empties the sheet and the status. FormActivate then writes the
// empty status out.
void TfrmBQ_YZSFYBDY::FormReopen()
{
    fillFromHandOver();
    setStatus(QString());
    FormActivate();
}

void TfrmBQ_YZSFYBDY::fillFromHandOver()
{
    m_filling = true;
    EdtCH->setText(InsuranceOrderPrintPatient.RYCWH0.trimmed());
    // A non-blank CurrentPatientZYH wins over the handed-over patient's admission number. The bed
    // always comes from the hand-over.
    EdtZYH->setText(CurrentPatientZYH.trimmed().isEmpty() ? InsuranceOrderPrintPatient.ZYH000.trimmed()
                                                          : CurrentPatientZYH.trimmed());
    EdtZYH->selectAll();
    // The range is today's entries on the workstation's clock, to the last
    // minute of the day.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    MaskEditQSSJ->setText(today + QStringLiteral(" 00:00"));
    MaskEditJSSJ->setText(today + QStringLiteral(" 23:59"));
    for (TExpandComboBox *c : {CmbZF, CmbCL, CmbLB})
        c->setCurrentIndex(0);
    m_filling = false;
    // Only the fields are filled. Nothing is searched until the user asks or changes a filter.
    ResetInsuranceSheet(m_sheet);
    F1Book1->refresh();
}

void TfrmBQ_YZSFYBDY::FormActivate()
{
    TfrmOperateModel::FormActivate();
    setStatus(m_status);
}

void TfrmBQ_YZSFYBDY::setStatus(const QString &text)
{
    m_status = text;
    // The text is kept even when not shown, so FormActivate can write it once this screen or its
    // parent becomes active.
    if (!isActiveWindow() && !(parentWidget() && parentWidget()->isActiveWindow()))
        return;
    if (TfrmMain *m = frmMain()) {
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(m_status);
    }
}

void TfrmBQ_YZSFYBDY::Search()
{
    const QString fromKey = InsuranceTimeKey(MaskEditQSSJ->text());
    const QString toKey = InsuranceTimeKey(MaskEditJSSJ->text());
    // Both keys are checked before any query. Focus goes to the start field when it is wrong,
    // otherwise to the end field.
    if (fromKey.isEmpty() || toKey.isEmpty()) {
        QLineEdit *wrong = fromKey.isEmpty() ? MaskEditQSSJ : MaskEditJSSJ;
        ShowWarning(QStringLiteral("录入时间不正确，请按“年-月-日 时:分”输入！"));
        wrong->setFocus();
        return;
    }
    db::Connection &c = frmDB()->DBHis();
    QString sql = QStringLiteral("SELECT ZYID00, RYCWH0, XM0000, XB0000, ZYH000, RYRQ00, YBZXLB, BRLBJC, YKZYE0, BJJE00 "
                                 "FROM VW_BQ_BRZYXX WHERE DQBQ00 = :DQBQ00");
    const QString bed = EdtCH->text().trimmed();
    const QString number = EdtZYH->text().trimmed();
    if (!bed.isEmpty())
        sql += QStringLiteral(" AND RYCWH0 = :RYCWH0");
    if (!number.isEmpty())
        sql += QStringLiteral(" AND ZYH000 = :ZYH000");
    sql += QStringLiteral(" ORDER BY RYCWH0");
    db::Query q(c, sql);
    bool wardOk = false;
    const qint64 ward = CurrentWardId.trimmed().toLongLong(&wardOk);
    // A ward id that is not a number binds NULL, and "DQBQ00 = NULL" matches no row, so no
    // patients are found.
    q.bind(QStringLiteral("DQBQ00"), wardOk ? QVariant(ward) : QVariant());
    if (!bed.isEmpty())
        q.bind(QStringLiteral("RYCWH0"), bed);
    if (!number.isEmpty())
        q.bind(QStringLiteral("ZYH000"), number);
    q.exec();
    QList<t_BRXXRecord> patients;
    while (q.next()) {
        t_BRXXRecord p;
        p.ZYID00 = q.number(QStringLiteral("ZYID00"));
        p.RYCWH0 = q.text(QStringLiteral("RYCWH0"));
        p.XM0000 = q.text(QStringLiteral("XM0000"));
        p.XB0000 = q.text(QStringLiteral("XB0000"));
        p.ZYH000 = q.text(QStringLiteral("ZYH000"));
        p.RYRQ00 = q.text(QStringLiteral("RYRQ00"));
        p.YBZXLB = q.text(QStringLiteral("YBZXLB"));
        p.BRLBJC = q.text(QStringLiteral("BRLBJC"));
        p.YKZYE0 = q.number(QStringLiteral("YKZYE0"));
        p.BJJE00 = q.number(QStringLiteral("BJJE00"));
        patients << p;
    }
    // Every search starts from the empty sheet: nothing of an earlier
    // search's formats survives.
    ResetInsuranceSheet(m_sheet);
    if (patients.isEmpty()) {
        // With no patient found, the hand-over is cleared and the status asks for a bed or
        // admission number.
        InsuranceOrderPrintPatient = t_BRXXRecord();
        setStatus(QStringLiteral("注意：医嘱录入没有选中病人，请输入床号或住院号"));
        F1Book1->refresh();
        return;
    }
    try {
        for (const t_BRXXRecord &p : std::as_const(patients)) {
            // appendPatientBlock takes the title and patient line from InsuranceOrderPrintPatient,
            // so it must be set first. After the loop it holds the last patient, and the status
            // names that patient.
            InsuranceOrderPrintPatient = p;
            setStatus(p.RYCWH0.trimmed() + QStringLiteral("床 ") + p.XM0000.trimmed() + QStringLiteral("病人医嘱录入"));
            appendPatientBlock(p.ZYID00, fromKey, toKey);
        }
    } catch (...) {
        // The blocks already appended stay.
        F1Book1->refresh();
        // The partial sheet is shown, and the error is rethrown for RunGuarded to report.
        throw;
    }
    F1Book1->refresh();
}

void TfrmBQ_YZSFYBDY::appendPatientBlock(double stayId, const QString &fromKey, const QString &toKey)
{
    QString sql = QStringLiteral("SELECT LB0000, YZMXID, YZNR00, YZNR01, DJ0000, YBXX00 FROM VW_BQ_YZSFYB "
                                 "WHERE ZYID00 = :ZYID00 AND LRRQSJ >= :QSSJ AND SUBSTR(LRRQSJ, 1, 13) <= :JSSJ");
    const QString term = CmbCL->currentValue();
    const QString kind = CmbLB->currentValue();
    // Index 1 (自费) keeps fully self-paid lines (ZFBL00 = 1), and index 2 (医保) keeps the rest
    // (ZFBL00 < 1).
    const int pays = CmbZF->currentIndex();
    if (term != QLatin1String("-1"))
        sql += QStringLiteral(" AND CLBZ00 = :CLBZ00");
    if (pays == 1)
        sql += QStringLiteral(" AND ZFBL00 = 1");
    else if (pays == 2)
        sql += QStringLiteral(" AND ZFBL00 < 1");
    if (kind != QLatin1String("-1"))
        sql += QStringLiteral(" AND LB0000 = :LB0000");
    sql += QStringLiteral(" ORDER BY YZID00, LB0000, YZMXID");
    db::Query q(frmDB()->DBHis(), sql);
    // The stay id arrives as a double and is rounded to a whole number for binding.
    q.bind(QStringLiteral("ZYID00"), qint64(std::llround(stayId)))
        .bind(QStringLiteral("QSSJ"), fromKey)
        .bind(QStringLiteral("JSSJ"), toKey);
    if (term != QLatin1String("-1"))
        q.bind(QStringLiteral("CLBZ00"), term);
    if (kind != QLatin1String("-1"))
        q.bind(QStringLiteral("LB0000"), kind);
    q.exec();
    QList<InsuranceOrderLine> lines;
    while (q.next()) {
        InsuranceOrderLine l;
        l.kind = q.text(QStringLiteral("LB0000"));
        l.lineId = IdText(q.number(QStringLiteral("YZMXID")));
        l.name = q.text(QStringLiteral("YZNR00"));
        l.usage = q.text(QStringLiteral("YZNR01"));
        l.price = priceText(q.value(QStringLiteral("DJ0000")));
        l.insurance = q.text(QStringLiteral("YBXX00"));
        lines << l;
    }
    // A patient without matching lines gets no block, not even a title.
    if (lines.isEmpty())
        return;
    const t_BRXXRecord &p = InsuranceOrderPrintPatient;
    QString title = p.RYCWH0.trimmed() + QStringLiteral("床病人") + MaskEditQSSJ->text() + QStringLiteral("至")
                    + MaskEditJSSJ->text();
    // Chosen filters are named in the title. With only 长期 chosen, bed 12 gives
    // "12床病人<from>至<to>长期医嘱".
    if (pays > 0)
        title += CmbZF->currentText();
    if (term != QLatin1String("-1"))
        title += CmbCL->currentText();
    if (kind != QLatin1String("-1"))
        title += CmbLB->currentText();
    title += QStringLiteral("医嘱");
    const QString patientLine = QStringLiteral("住院号:") + p.ZYH000.trimmed() + QStringLiteral("  姓名:")
                                + p.XM0000.trimmed() + QStringLiteral("  性别:") + p.XB0000.trimmed()
                                + QStringLiteral("  入院日期:") + p.RYRQ00.trimmed();
    AppendInsuranceBlock(m_sheet, title, patientLine, lines);
}

void TfrmBQ_YZSFYBDY::TBtnPrintClick()
{
    // A sheet with only its empty first row has nothing to print.
    if (m_sheet.maxRow() <= 1)
        return;
    // Row 1 is always empty.
    m_sheet.print.area = {2, 1, m_sheet.maxRow(), kSheetColumns};
    try {
        // A layout with no pages is treated as a printer error. Exceptions from layout or preview
        // are shown with their text instead of being passed on.
        if (layoutSheet(m_sheet).isEmpty()) {
            ShowError(QStringLiteral("打印机出错"));
            return;
        }
        previewSheet(m_sheet, this);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打印机出错：") + QString::fromUtf8(e.what()));
    }
}

} // namespace ward
