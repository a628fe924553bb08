/*
 * Lays out the ward's sheets as fixed-width text lines appended to memo. Each layout walks the
 * dataset from first to eof and compares the row's patient key ZYID00 and group key YZID00 with
 * the previous row's. That comparison decides when to close a table, draw a separator or open a
 * new patient head, so rows must arrive grouped by both keys or one patient's rows split over
 * several tables. TableRules draws the ruled lines from column widths, execBox picks the execution
 * sheet's framing, and each cell's text is cut to twice its column's width in box characters.
 */
#include "orders/OrderSheetText.h"

#include "app/Startup.h"
#include "app/TextHelpers.h"
#include "components/TplDataSet.h"
#include "platform/Gbk.h"

namespace ward {

namespace {

// Every layout reads the dataset's current row through this, by Latin-1 field name.
QString field(TplDataSet &rows, const char *name) { return rows.text(QString::fromLatin1(name)); }

QString today(const TextPrintSettings &s) { return s.now.date().toString(kDateFormat); }
QString clock(const TextPrintSettings &s) { return s.now.time().toString(kTimeFormat); }

// The ruled lines of a text table whose columns are `widths` box characters
// wide (a box character takes two printer columns). A line may start at a
// later column, the cells before it left open.
struct TableRules {
    QList<int> widths;

    QString top() const { return line(u'┌', u'┬', u'┐'); }
    QString middle(int from = 0) const { return line(u'├', u'┼', u'┤', from); }
    QString bottom() const { return line(u'└', u'┴', u'┘'); }
    // Under the last row of columns that a box without columns follows.
    QString closing() const { return line(u'├', u'┴', u'┤'); }

    // Cells before from become a bar and 2*width blanks; the cell at from opens with left, later
    // cells with cross, each followed by width dashes, and right ends the line. Example: widths
    // {4, 30, 4, 4} and middle(1) give │, 8 blanks, ├, 30 dashes, ┼, 4 dashes, ┼, 4 dashes, ┤.
    QString line(QChar left, QChar cross, QChar right, int from = 0) const
    {
        QString text;
        for (int i = 0; i < widths.size(); ++i) {
            if (i < from)
                text += u'│' + blanks(2 * widths.at(i));
            else
                text += (i == from ? left : cross) + QString(widths.at(i), u'─');
        }
        return text + right;
    }
};

} // namespace

QString MakerFooter(const TextPrintSettings &s)
{
    return blanks(26) + QStringLiteral("制表人：") + s.userName + blanks(10) + QStringLiteral("打印时间: ") + today(s)
           + blanks(3) + clock(s);
}

QString CheckerFooter(const QString &enteredBy, const TextPrintSettings &s)
{
    return QStringLiteral(" 查对者：") + enteredBy + blanks(4) + QStringLiteral("核对者：") + blanks(16)
           + QStringLiteral("打印时间: ") + today(s) + blanks(2) + clock(s);
}

// Both texts are trimmed and measured in GBK bytes. Content over 36: line one takes its first 36
// bytes, and line two the rest, limited to 36 minus the ending's width (not below zero), then the
// ending. Content that fits alone but not with the ending: the content, then the ending
// right-aligned on line two. Example: content 30 and ending 10 give 40 > 36, the second case; 20
// and 10 fit on one line, with the second line empty.
ContentLines SplitContent(const QString &content, const QString &ending)
{
    const QString c = content.trimmed();
    const QString t = ending.trimmed();
    const int wc = platform::gbkWidth(c);
    const int wt = platform::gbkWidth(t);
    if (wc > 36) {
        int taken = 0;
        // CopyGbkEx positions are 1-based, so the rest starts at taken + 1, right after what line
        // one took.
        const QString first = CopyGbkEx(c, 1, 36, false, taken);
        const QString rest = CopyGbk(c, taken + 1, std::max(36 - wt, 0), false);
        return {first, cut(rest + t, 36)};
    }
    if (wc + wt > 36)
        return {cut(c, 36), rcut(t, 36)};
    return {cut(c + t, 36), QString()};
}

// ---------------------------------------------------------------------------
// Execution sheet
// ---------------------------------------------------------------------------

namespace {

enum class ExecLayout { Standard, Tkyy, Rdyy, H774306 };

struct ExecBox {
    QStringList head;     // three lines
    QString separator;
    QString emptyRow;     // empty when the layout has none
    QStringList closing;  // closing lines of a patient's table
};

// Rdyy's 45 box characters of columns plus six inner crosses make 51, the width of the box its
// closing draws; Tkyy falls to the standard widths.
TableRules execRules(ExecLayout layout)
{
    switch (layout) {
    case ExecLayout::Rdyy:
        return {{28, 2, 3, 4, 2, 4, 2}};
    case ExecLayout::H774306:
        return {{29, 4, 4, 4, 4}};
    default:
        return {{29, 4, 4, 4, 3}};
    }
}

QString execTitles(ExecLayout layout)
{
    switch (layout) {
    case ExecLayout::Tkyy:
        return QStringLiteral("│      \u3000       医\u3000\u3000\u3000嘱\u3000\u3000\u3000内\u3000\u3000\u3000容  \u3000\u3000           │ 配药者 │执行时间│执行者  │备 注 │");
    case ExecLayout::Rdyy:
        return QStringLiteral("│      \u3000       医\u3000\u3000\u3000嘱\u3000\u3000\u3000内\u3000\u3000\u3000容  \u3000\u3000         │频次│配药人│执行时间│签名│巡视时间│签名│");
    case ExecLayout::H774306:
        return QStringLiteral("│      \u3000       医\u3000\u3000\u3000嘱\u3000\u3000\u3000内\u3000\u3000\u3000容  \u3000\u3000           │ 日  次 │执行时间│ 签 名  │结束时间│");
    case ExecLayout::Standard:
        break;
    }
    return QStringLiteral("│      \u3000       医\u3000\u3000\u3000嘱\u3000\u3000\u3000内\u3000\u3000\u3000容  \u3000\u3000           │ 日  次 │执行时间│ 签 名  │备 注 │");
}

ExecBox execBox(ExecLayout head, ExecLayout rows)
{
    ExecBox b;
    const TableRules headRules = execRules(head);
    b.head = {headRules.top(), execTitles(head), headRules.middle()};
    const TableRules rowRules = execRules(rows);
    b.separator = rowRules.middle();
    switch (rows) {
    case ExecLayout::Rdyy:
        b.closing = {rowRules.closing(), QStringLiteral("│") + blanks(102) + QStringLiteral("│"),
                     QStringLiteral("│") + blanks(102) + QStringLiteral("│"), TableRules{{51}}.bottom()};
        break;
    case ExecLayout::H774306:
        b.emptyRow = QStringLiteral("│") + blanks(58) + QStringLiteral("│        │        │        │        │");
        b.closing = {rowRules.bottom()};
        break;
    default:
        b.emptyRow = QStringLiteral("│") + blanks(58) + QStringLiteral("│        │        │        │      │");
        b.closing = {rowRules.bottom()};
        break;
    }
    return b;
}

} // namespace

// Rdyy wins over hospital 774306 when both hold; Tkyy replaces only the head and blanks the times
// column; HQXYY changes only the footers.
void LayoutExecutionSheet(TplDataSet &rows, const QString &title, const TextPrintSettings &s, QStringList &memo)
{
    const QString code = s.sheetLayout.trimmed().toUpper();
    const bool h774306 = s.hospitalId.trimmed() == QLatin1String("774306");
    const bool rdyy = code == QLatin1String("RDYY");
    const bool tkyy = code == QLatin1String("TKYY");
    const bool hqxyy = code == QLatin1String("HQXYY");
    const ExecLayout rowLayout = rdyy ? ExecLayout::Rdyy : h774306 ? ExecLayout::H774306 : ExecLayout::Standard;
    const ExecLayout headLayout = tkyy ? ExecLayout::Tkyy : rowLayout;
    const ExecBox box = execBox(headLayout, rowLayout);

    // The title block is written before any row is read, so an empty dataset leaves just these
    // four lines.
    memo << QStringLiteral(" ") << QStringLiteral(" ") << blanks(31) + title << QStringLiteral(" ");
    auto patientHead = [&] {
        memo << QStringLiteral(" 病区:") + s.wardName + QStringLiteral("    床号:") + cut(field(rows, "CH0000"), 8)
                    + QStringLiteral(" 姓名:") + cut(field(rows, "XM0000"), 8) + QStringLiteral(" 住院号:")
                    + cut(field(rows, "ZYH000"), 12) + QStringLiteral("   执行日期: ") + PrintDay(field(rows, "YYRQ00"));
        memo << box.head;
    };
    // Rows in the current group; a group of exactly one row gets a blank row before its separator
    // or closing, when the layout has one.
    int groupRows = 0;
    auto emptyRowWhenDue = [&] {
        if (groupRows == 1 && !box.emptyRow.isEmpty())
            memo << box.emptyRow;
    };
    QString patient, group, enteredBy;
    bool first = true;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString zyid = field(rows, "ZYID00").trimmed();
        const QString yzid = field(rows, "YZID00").trimmed();
        if (first) {
            patientHead();
        } else if (zyid != patient) {
            if (!rdyy)
                emptyRowWhenDue();
            memo << box.closing;
            if (rdyy)
                memo << MakerFooter(s);
            else if (hqxyy)
                memo << CheckerFooter(enteredBy, s);
            memo << QString() << QString();
            patientHead();
        } else if (yzid != group) {
            emptyRowWhenDue();
            memo << box.separator;
        }
        // Computed before patient and group take this row's keys, since it compares with the
        // previous row; the third row of a group makes groupRows 3, and a new group resets it to
        // 1.
        const bool groupStart = first || zyid != patient || yzid != group;
        groupRows = groupStart ? 1 : groupRows + 1;
        first = false;
        patient = zyid;
        group = yzid;
        // Updated only after the footer above, so a checker footer names whoever entered the
        // previous patient's last row.
        enteredBy = field(rows, "LRRXM0");

        // 42 columns of content plus 16 of detail fill the 58-column cell of width 29; Rdyy's 14
        // fill 56 for width 28.
        const QString content = cut(field(rows, "YZNR00"), 42);
        const QString detail = cut(field(rows, "YZNR01"), rdyy ? 14 : 16);
        // Note, times and frequency print only on a group's first row; later rows get blanks of
        // equal width so the columns stay aligned.
        const QString note = groupStart ? cut(field(rows, "YYZF00"), 6) : blanks(6);
        const QString times = groupStart && !tkyy ? cut(field(rows, "PCSJ00"), 8) : blanks(8);
        const QString frequency = groupStart ? cut(field(rows, "PCMC00"), 4) : blanks(4);
        const QString bar = QStringLiteral("│");
        if (rdyy)
            memo << bar + content + detail + bar + frequency + bar + blanks(6) + bar + blanks(8) + bar + blanks(4) + bar
                        + blanks(8) + bar + blanks(4) + bar;
        else if (h774306)
            memo << bar + content + detail + bar + times + bar + blanks(8) + bar + blanks(8) + bar + blanks(8) + bar;
        else
            memo << bar + content + detail + bar + times + bar + blanks(8) + bar + blanks(8) + bar + note + bar;
    }
    if (first)
        return;
    if (!rdyy)
        emptyRowWhenDue();
    memo << box.closing;
    // The last patient always gets a footer: checker for HQXYY, maker for every other layout.
    memo << (hqxyy ? CheckerFooter(enteredBy, s) : MakerFooter(s));
    memo << QString() << QString();
}

// ---------------------------------------------------------------------------
// Treatment sheet
// ---------------------------------------------------------------------------

void LayoutTreatmentSheet(TplDataSet &rows, const QString &title, const TextPrintSettings &s, QStringList &memo)
{
    // HQXYY gets a checker footer after every patient and no maker footer at the end; other
    // layouts get only the closing maker footer.
    const bool hqxyy = s.sheetLayout.trimmed().toUpper() == QLatin1String("HQXYY");
    const TableRules rules{{4, 30, 4, 4}};
    const QStringList head{
        rules.top(),
        QStringLiteral("│执行时间│           医\u3000    \u3000\u3000嘱\u3000  \u3000  \u3000内\u3000    \u3000\u3000容\u3000\u3000   \u3000  │ 护 士  │ 备\u3000注 │"),
        rules.middle()};
    const QString emptyRow = QStringLiteral("│        │") + blanks(60) + QStringLiteral("│        │        │");
    // Starting at column 1 leaves the execution-time column open between one patient's groups.
    const QString separator = rules.middle(1);
    const QString bottom = rules.bottom();
    const QString bar = QStringLiteral("│");
    auto patientLine = [&] {
        memo << QStringLiteral("   床号:") + cut(field(rows, "CH0000"), 8) + QStringLiteral("  姓名:")
                    + cut(field(rows, "XM0000"), 8) + QStringLiteral("  日期:") + PrintDay(field(rows, "YYRQ00"));
        memo << head;
    };

    QString patient, group, enteredBy;
    int groupRows = 0;
    bool first = true;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString zyid = field(rows, "ZYID00").trimmed();
        const QString yzid = field(rows, "YZID00").trimmed();
        if (first) {
            // The title prints once, above the first patient, and only when there is a row; an
            // empty dataset leaves memo as it was.
            memo << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ") << blanks(31) + title;
            patientLine();
        } else if (zyid != patient) {
            if (groupRows == 1)
                memo << emptyRow;
            memo << bottom;
            if (hqxyy)
                memo << CheckerFooter(enteredBy, s);
            memo << QString();
            patientLine();
        } else if (yzid != group) {
            if (groupRows == 1)
                memo << emptyRow;
            memo << separator;
        }
        const bool groupStart = first || zyid != patient || yzid != group;
        groupRows = groupStart ? 1 : groupRows + 1;
        first = false;
        patient = zyid;
        group = yzid;
        enteredBy = field(rows, "LRRXM0");

        // Line one's 36 columns of content plus YZNR01 cut to 24 fill the 60-column cell of width
        // 30; a second line pads its 36 columns with 24 blanks.
        const ContentLines c = SplitContent(field(rows, "YZNR00"), field(rows, "YZNR20"));
        const QString times = groupStart ? cut(field(rows, "PCSJ00"), 8) : blanks(8);
        const QString note = groupStart ? cut(field(rows, "YYZF00"), 8) : blanks(8);
        memo << bar + times + bar + c.first + cut(field(rows, "YZNR01"), 24) + bar + blanks(8) + bar + note + bar;
        if (!c.second.isEmpty())
            memo << bar + blanks(8) + bar + c.second + blanks(24) + bar + blanks(8) + bar + blanks(8) + bar;
    }
    if (first)
        return;
    memo << bottom;
    if (hqxyy)
        memo << CheckerFooter(enteredBy, s);
    memo << QString();
    if (!hqxyy)
        memo << MakerFooter(s);
    memo << QString();
}

// ---------------------------------------------------------------------------
// Special-drug sheet
// ---------------------------------------------------------------------------

void LayoutSpecialDrugSheet(TplDataSet &rows, const TextPrintSettings &s, QStringList &memo)
{
    const TableRules rules{{4, 5, 28, 4, 5}};
    // The heading is written even for an empty dataset, which then gets no bottom rule but still
    // the maker footer.
    memo << blanks(76) << blanks(76) << blanks(76)
         << QStringLiteral("                                                 特殊药品医嘱               ") << blanks(76)
         << rules.top()
         << QStringLiteral("│ 床   号│ 姓   名  │     药      名            剂  量       用  法          │起用日期│ 备  注   │")
         << rules.middle();
    const QString bar = QStringLiteral("│");
    QString patient, group;
    bool first = true;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString zyid = field(rows, "ZYID00").trimmed();
        const QString yzid = field(rows, "YZID00").trimmed();
        // Bed and name print only on a patient's first row. A new group of the same patient draws
        // middle(2), leaving those two columns open so they read as one cell per patient.
        const bool newPatient = first || zyid != patient;
        if (!first && newPatient)
            memo << rules.middle();
        else if (!first && yzid != group)
            memo << rules.middle(2);
        first = false;
        patient = zyid;
        group = yzid;
        // Cells of 8, 10, 56, 8 and 10 columns match the widths {4, 5, 28, 4, 5}; the last holds
        // nine columns of YYZF00 and a blank.
        memo << bar + cut(newPatient ? field(rows, "CH0000") : QString(), 8) + bar
                    + cut(newPatient ? field(rows, "XM0000") : QString(), 10) + bar + cut(field(rows, "YZNR00"), 40)
                    + cut(field(rows, "YZNR01"), 16) + bar + cut(field(rows, "QSRQ00"), 8) + bar
                    + cut(field(rows, "YYZF00"), 9) + QStringLiteral(" │");
    }
    if (!first)
        memo << rules.bottom();
    memo << QString() << MakerFooter(s) << QString();
}

// ---------------------------------------------------------------------------
// Injectable sheet
// ---------------------------------------------------------------------------

void LayoutInjectableSheet(TplDataSet &rows, const QString &title, const TextPrintSettings &s, QStringList &memo)
{
    // HQXYY swaps every footer, between patients and at the end, for the checker footer.
    const bool hqxyy = s.sheetLayout.trimmed().toUpper() == QLatin1String("HQXYY");
    const QString bar = QStringLiteral("│");
    const TableRules rules{{4, 3, 24, 3, 4, 3}};
    const QString separator = rules.middle();
    const QString bottom = rules.bottom();
    // Each patient's head repeats the title, so an empty dataset leaves memo as it was.
    auto patientHead = [&] {
        memo << QStringLiteral(" ") << blanks(31) + title << QStringLiteral(" ");
        memo << QStringLiteral("   病区:") + s.wardName + QStringLiteral("   床号: ") + cut(field(rows, "CH0000"), 8)
                    + QStringLiteral("   住院号: ") + cut(field(rows, "ZYH000"), 8) + QStringLiteral("  姓名: ")
                    + cut(field(rows, "XM0000"), 8) + QStringLiteral("执行日期: ") + PrintDay(field(rows, "YYRQ00"));
        memo << rules.top()
             << QStringLiteral("│起用时间│医 生 │    \u3000   医\u3000\u3000  \u3000嘱\u3000\u3000  \u3000内\u3000\u3000  \u3000容\u3000\u3000\u3000 │签 名 │执行时间│备 注 │")
             << separator;
    };
    auto footer = [&](const QString &enteredBy) {
        memo << (hqxyy ? CheckerFooter(enteredBy, s) : MakerFooter(s));
    };

    QString patient, group, enteredBy, usage;
    int usageFrom = 1;
    bool first = true;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString zyid = field(rows, "ZYID00").trimmed();
        const QString yzid = field(rows, "YZID00").trimmed();
        if (first) {
            patientHead();
        } else if (zyid != patient) {
            // enteredBy still holds the previous patient's last row here; a 102-dash line
            // separates the two patients' tables.
            memo << bottom;
            footer(enteredBy);
            memo << QString() << QString(102, QLatin1Char('-'));
            patientHead();
        } else if (yzid != group) {
            memo << separator;
        }
        const bool groupStart = first || zyid != patient || yzid != group;
        first = false;
        patient = zyid;
        group = yzid;
        enteredBy = field(rows, "LRRXM0");

        QString effect = blanks(8);
        QString doctor = blanks(6);
        // Start time, doctor and usage are set only on a group's first row; usage and usageFrom
        // carry over to its later rows.
        if (groupStart) {
            effect = cut(field(rows, "QYRQSJ"), 8);
            doctor = cut(field(rows, "KZYSXM"), 6);
            const QString times = field(rows, "PCSJ00").trimmed();
            usage = times.isEmpty() ? field(rows, "YYZF00").trimmed()
                                    : times + QLatin1Char(',') + field(rows, "YYZF00").trimmed();
            usageFrom = 1;
        }
        // Each row of the group shows the next six bytes of the usage text.
        int taken = 0;
        // Example: usage '8,16,iv' gives '8,16,i' on the first row, moving usageFrom from 1 to 7,
        // and 'v' on the second.
        const QString remarks = CopyGbkEx(usage, usageFrom, 6, false, taken);
        usageFrom += taken;

        const ContentLines c = SplitContent(field(rows, "YZNR00"), field(rows, "YZNR20"));
        // The 48-column content cell of width 24 takes 36 columns of content and YZNR01 cut to 12.
        memo << bar + effect + bar + doctor + bar + c.first + cut(field(rows, "YZNR01"), 12) + bar + blanks(6) + bar
                    + blanks(8) + bar + remarks + bar;
        if (!c.second.isEmpty())
            memo << bar + blanks(8) + bar + blanks(6) + bar + c.second + blanks(12) + bar + blanks(6) + bar + blanks(8)
                        + bar + blanks(6) + bar;
    }
    if (first)
        return;
    memo << bottom;
    footer(enteredBy);
    memo << QString() << QString();
}

// ---------------------------------------------------------------------------
// Specimen list
// ---------------------------------------------------------------------------

void LayoutSpecimenSheet(TplDataSet &rows, const QString &title, const QDateTime &printedAt, QStringList &memo)
{
    const QString rule = blanks(8) + QString(70, QLatin1Char('-'));
    const QString executed = QStringLiteral("            执行人:                       执行日期:");
    memo << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ") << blanks(33) + title
         << blanks(48) + QStringLiteral("打印时间:") + printedAt.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
    QString bed, specimen, line;
    bool first = true;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString rowBed = field(rows, "CH0000").trimmed();
        const QString rowSpecimen = field(rows, "BBXX00");
        const QString rowLine = field(rows, "YZMXID").trimmed();
        // A bed change closes the previous bed's block with the rule, the executor line and two
        // blank lines, then opens the next with BRXX00 and a rule. Beds are compared trimmed,
        // specimens as they stand.
        const bool newBed = first || rowBed != bed;
        if (newBed) {
            if (!first)
                memo << rule << executed << QStringLiteral(" ") << QStringLiteral(" ");
            memo << blanks(8) + field(rows, "BRXX00") << rule;
        }
        if (newBed || rowSpecimen != specimen)
            memo << blanks(8) + rowSpecimen << blanks(12) + QString(50, QLatin1Char('-'))
                 << QStringLiteral("            医嘱信息：");
        // The order text prints once per order line YZMXID, so repeated rows of one line under the
        // same bed and specimen show it once.
        if (first || rowLine != line || newBed || rowSpecimen != specimen)
            memo << blanks(12) + field(rows, "YZNR00");
        first = false;
        bed = rowBed;
        specimen = rowSpecimen;
        line = rowLine;
    }
    // The last block is closed even when there were no rows, and nine blank lines end the list.
    memo << rule << executed;
    for (int i = 0; i < 9; ++i)
        memo << QString();
}

} // namespace ward
