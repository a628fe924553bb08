/*
 * Lays out one prescription on four columns of the sheet model. It reads the header once from
 * VW_BQ_ZYCFXX, limited to the ward, and then reads the lines in CFID00 order from VW_BQ_CFMXXX.
 * Category "2" chooses the herbal layout, its column widths and its headings. The western layout
 * puts one drug on each row; the herbal layout puts two drugs on each row and adds a row of
 * counts. Each row is counted as it is written, so the maximum row and the print area end at the
 * last row filled.
 */
#include "pharmacy/PrescriptionSheet.h"

#include "components/SheetDocument.h"
#include "database/Query.h"
#include "pharmacy/PrescriptionRules.h"
#include "platform/Utf8.h"

namespace ward {

namespace {

using platform::u;

// Widths were given in the spreadsheet control's column units (1/256 of a
// character of the default font); the sheet model counts twips, and a
// character of 9-point 宋体 is 90 twips wide.
int columnTwips(int units) { return units * 90 / 256; }

// A NULL becomes empty text; any other value is printed by NumberText as the shortest decimal, so
// a stored 12.50 shows as "12.5".
QString num(const QVariant &v) { return v.isNull() ? QString() : NumberText(v.toDouble()); }

// Row heights: the header and footer rows are taller than the drug rows.
constexpr int kHighRow = 600, kLineRow = 400;

} // namespace

int BuildPrescriptionSheet(db::Connection &c, const QString &serial, qint64 ward, const QString &wardName,
                           SheetDocument &sheet)
{
    // When no header row matches (an unknown serial or another ward's patient), all of these stay
    // empty. The category is then not "2", so the western layout is used. The lines are still
    // printed, because the line query does not filter by ward.
    QString category, admission, bed, name, pharmacy, doctor, total, doses, decoctions, date, time;
    {
        db::Query h(c, QStringLiteral("SELECT * FROM VW_BQ_ZYCFXX WHERE CFLSH0 = :N AND DQBQ00 = :W"));
        h.bind(QStringLiteral("N"), serial.trimmed()).bind(QStringLiteral("W"), ward).exec();
        if (h.next()) {
            category = h.text(QStringLiteral("YPDLBH")).trimmed();
            admission = h.text(QStringLiteral("ZYH000")).trimmed();
            bed = h.text(QStringLiteral("CH0000")).trimmed();
            name = h.text(QStringLiteral("BRXM00")).trimmed();
            pharmacy = h.text(QStringLiteral("YFBMMC")).trimmed();
            doctor = h.text(QStringLiteral("YSXM00")).trimmed();
            total = num(h.value(QStringLiteral("CFZJE0")));
            doses = num(h.value(QStringLiteral("ZYTS00")));
            decoctions = num(h.value(QStringLiteral("ZYDJS0")));
            date = h.text(QStringLiteral("SRRQ00")).trimmed();
            time = h.text(QStringLiteral("SRSJ00")).trimmed();
        }
    }
    const bool herbal = category == QLatin1String("2");
    sheet.clear();
    sheet.setMaxCol(4);
    sheet.modifyFormat({1, 1, 1, 4}, [](CellFormat &f) { f.font.name = QStringLiteral("宋体"); });
    sheet.setRowHeight(1, 3, kHighRow);
    sheet.setText(1, 1, wardName + u(" 床号:") + bed + u(" 住院号:") + admission + u(" 姓名:") + name);
    sheet.setText(2, 1, u("药房:") + pharmacy);
    sheet.setText(2, 2, u("处方号:") + serial.trimmed());
    // The first row holds the western widths and the second the herbal widths, in the control's
    // units. For example, 7200 becomes 7200*90/256 = 2531 twips after integer division.
    const int widths[2][4] = {{7200, 4800, 4800, 2400}, {6000, 3600, 6000, 3600}};
    const QStringList headings = herbal ? QStringList{u("药品名称"), u("次量 细目用法"), u("药品名称"), u("次量 细目用法")}
                                        : QStringList{u("药品名称"), u("次量 频次 天数"), u("用法"), u("领药量")};
    for (int col = 1; col <= 4; ++col) {
        sheet.setColumnWidth(col, columnTwips(widths[herbal ? 1 : 0][col - 1]));
        sheet.setText(3, col, headings.at(col - 1));
    }

    int row = 3;
    int herbs = 0;
    // These are kept outside the loop, so after it they hold the last line's values. The herbal
    // counts row prints those values.
    QString usage, advice;
    db::Query l(c, QStringLiteral("SELECT * FROM VW_BQ_CFMXXX WHERE CFLSH0 = :N ORDER BY CFID00"));
    l.bind(QStringLiteral("N"), serial.trimmed()).exec();
    while (l.next()) {
        const QString spec = l.text(QStringLiteral("YPGG00")).trimmed();
        const QString drug = l.text(QStringLiteral("YPMC00")).trimmed() + (spec.isEmpty() ? QString() : u("[") + spec + u("]"));
        const QString dose = num(l.value(QStringLiteral("CSL000"))) + l.text(QStringLiteral("JLDW00")).trimmed();
        usage = l.text(QStringLiteral("YPYFMC")).trimmed();
        advice = l.text(QStringLiteral("YFSMMC")).trimmed();
        if (herbal) {
            // The first, third, fifth and later odd herbs open a new row and fill columns 1 and 2;
            // the even herbs fill columns 3 and 4 of that same row. With three herbs, rows 4 and 5
            // are used, and row 5 is left with only columns 1 and 2.
            const bool second = herbs % 2 == 1;
            if (!second) {
                ++row;
                sheet.setRowHeight(row, kLineRow);
            }
            const int col = second ? 3 : 1;
            sheet.setText(row, col, drug);
            sheet.setText(row, col + 1, dose + u(" ") + l.text(QStringLiteral("XMYFMC")).trimmed());
            ++herbs;
        } else {
            ++row;
            sheet.setRowHeight(row, kLineRow);
            sheet.setText(row, 1, drug);
            // Column 2 reads as dose, frequency and then days "*" day unit. A NULL YYSJ00 leaves
            // the field empty before the "*".
            sheet.setText(row, 2, dose + u(" ") + l.text(QStringLiteral("PCMC00")).trimmed() + u(" ")
                                      + num(l.value(QStringLiteral("YYSJ00"))) + u("*")
                                      + l.text(QStringLiteral("YYSJDW")).trimmed());
            sheet.setText(row, 3, usage + u(" ") + advice);
            sheet.setText(row, 4, num(l.value(QStringLiteral("YPZSL0"))) + l.text(QStringLiteral("CFDW00")).trimmed());
        }
    }
    // The footer always comes right after the last line row. With no lines at all it lands on row
    // 4.
    ++row;
    sheet.setRowHeight(row, kHighRow);
    sheet.setText(row, 1, u("金额:") + total + u("元"));
    sheet.setText(row, 2, u("医生:") + doctor);
    sheet.setText(row, 3, u("时间:") + date);
    sheet.setText(row, 4, time);
    if (herbal) {
        ++row;
        sheet.setRowHeight(row, kHighRow);
        sheet.setText(row, 1, u("贴数:") + doses);
        sheet.setText(row, 2, u("代煎数:") + decoctions);
        sheet.setText(row, 3, u("用法:") + usage);
        sheet.setText(row, 4, advice);
    }
    // The print area is cut at the last row written, so rows left over from an earlier, longer
    // sheet are outside it even though clear() runs first.
    sheet.setMaxRow(row);
    sheet.print.area = {1, 1, row, 4};
    sheet.selection = {1, 1, 1, 1};
    return row;
}

} // namespace ward
