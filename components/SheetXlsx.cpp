/*
 * Reads and writes xlsx workbooks for SheetDocument. Writing goes through libxlsxwriter, loaded at
 * run time by xlsxLib, with XlsxWriter sharing one lxw_format among cells that look alike. Reading
 * unzips the bytes with QuaZip and parses the workbook, its relationships, shared strings, styles
 * and the first worksheet with QXmlStreamReader into a fresh document, which replaces the caller's
 * only when everything succeeded. SheetDocument rows and columns start at 1 and libxlsxwriter's at
 * 0, hence the "- 1" on every write. Both file entry points first ask DatabaseFileRefusal about
 * the path.
 */
#include "components/SheetXlsx.h"
#include "platform/DatabaseFileGuard.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <xlsxwriter.h>
#include <dlfcn.h>
#include <cmath>
#include <map>

namespace ward {

namespace {

// libxlsxwriter writes its files through the system zip library, while
// QuaZip (which reads them) exports its own copy of the zip functions under
// the same names. Linked together, whichever comes first in the symbol search
// order serves the other library too and crashes it. libxlsxwriter is
// therefore loaded on its own with its own symbols first (RTLD_DEEPBIND).
#define WARD_XLSX_FUNCTIONS(X) \
    X(format_set_align) \
    X(format_set_bold) \
    X(format_set_bottom) \
    X(format_set_bottom_color) \
    X(format_set_fg_color) \
    X(format_set_font_color) \
    X(format_set_font_name) \
    X(format_set_font_size) \
    X(format_set_font_strikeout) \
    X(format_set_italic) \
    X(format_set_left) \
    X(format_set_left_color) \
    X(format_set_num_format) \
    X(format_set_pattern) \
    X(format_set_right) \
    X(format_set_right_color) \
    X(format_set_text_wrap) \
    X(format_set_top) \
    X(format_set_top_color) \
    X(format_set_underline) \
    X(format_set_unlocked) \
    X(lxw_strerror) \
    X(workbook_add_format) \
    X(workbook_add_worksheet) \
    X(workbook_close) \
    X(workbook_new) \
    X(worksheet_gridlines) \
    X(worksheet_merge_range) \
    X(worksheet_print_area) \
    X(worksheet_repeat_rows) \
    X(worksheet_set_column_pixels_opt) \
    X(worksheet_set_default_row) \
    X(worksheet_set_footer) \
    X(worksheet_set_header) \
    X(worksheet_set_landscape) \
    X(worksheet_set_margins) \
    X(worksheet_set_paper) \
    X(worksheet_set_row) \
    X(worksheet_write_blank) \
    X(worksheet_write_number) \
    X(worksheet_write_string)

// One function pointer per name in WARD_XLSX_FUNCTIONS, typed from the library's own declaration
// through decltype, so a changed signature fails to compile instead of failing at run time.
// `loaded` is true only when every symbol resolved; `error` then stays empty.
struct XlsxLib {
#define WARD_XLSX_MEMBER(name) decltype(&::name) name = nullptr;
    WARD_XLSX_FUNCTIONS(WARD_XLSX_MEMBER)
#undef WARD_XLSX_MEMBER
    bool loaded = false;
    QString error;
};

// The function-local static loads the library once, on first use, with initialisation safe across
// threads. The handle is never closed, so the pointers stay valid for the whole process. On
// failure the struct comes back with `loaded` false, and callers must check it before calling any
// pointer, as writeWorkbook does.
const XlsxLib &xlsxLib()
{
    static const XlsxLib lib = [] {
        XlsxLib l;
        // RTLD_NOW resolves every symbol at load, so a broken dependency fails here rather than on
        // the first call; RTLD_LOCAL keeps this copy's symbols away from libraries loaded later.
        void *handle = dlopen("libxlsxwriter.so.4", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!handle) {
            l.error = QString::fromLocal8Bit(dlerror());
            return l;
        }
        // `all` stays true only while each dlsym returns non-null; one missing symbol leaves
        // `loaded` false even though the other pointers are set.
        bool all = true;
#define WARD_XLSX_LOAD(name)                                                   \
    l.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));        \
    all = all && l.name != nullptr;
        WARD_XLSX_FUNCTIONS(WARD_XLSX_LOAD)
#undef WARD_XLSX_LOAD
        l.loaded = all;
        if (!all)
            l.error = QStringLiteral("libxlsxwriter 缺少所需的函数");
        return l;
    }();
    return lib;
}

lxw_color_t lxwColor(const QColor &c)
{
    // Keeps only 0xRRGGBB and drops alpha, e.g. opaque red: rgb() 0xFFFF0000 becomes 0xFF0000.
    return lxw_color_t(c.rgb() & 0xFFFFFF);
}

uint8_t lxwHAlign(HAlign h)
{
    switch (h) {
    case HAlign::Left: return LXW_ALIGN_LEFT;
    case HAlign::Center: return LXW_ALIGN_CENTER;
    case HAlign::Right: return LXW_ALIGN_RIGHT;
    // General, or any other value, leaves the horizontal alignment unset.
    default: return LXW_ALIGN_NONE;
    }
}

uint8_t lxwVAlign(VAlign v)
{
    switch (v) {
    case VAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    // Anything other than Top or Center becomes bottom, which is also the xlsx default.
    default: return LXW_ALIGN_VERTICAL_BOTTOM;
    }
}

// The key names every property that format() copies into an lxw_format, so cells with equal keys
// share a single format. Fields are joined with the 0x1f separator character, and invalid colours
// become empty fields. A property added to format() must be added here too, or two cells differing
// only in it would both get whichever format was built first.
QString formatKey(const CellFormat &f)
{
    const CellBorders &b = f.borders;
    return QStringList{f.font.name, QString::number(f.font.size), QString::number(f.font.bold),
                       QString::number(f.font.italic), QString::number(f.font.underline),
                       QString::number(f.font.strikeout), f.font.color.isValid() ? f.font.color.name() : QString(),
                       QString::number(int(f.horizontal)), QString::number(int(f.vertical)),
                       QString::number(f.wrap), f.numberFormat,
                       QStringLiteral("%1,%2,%3,%4").arg(b.left).arg(b.right).arg(b.top).arg(b.bottom),
                       b.leftColor.isValid() ? b.leftColor.name() : QString(),
                       b.rightColor.isValid() ? b.rightColor.name() : QString(),
                       b.topColor.isValid() ? b.topColor.name() : QString(),
                       b.bottomColor.isValid() ? b.bottomColor.name() : QString(),
                       f.fill.isValid() ? f.fill.name() : QString(), QString::number(f.locked)}
        .join(QChar(0x1f));
}

// Caches one lxw_format per formatKey for a single workbook. The pointers come from
// workbook_add_format, belong to that workbook and are used only until workbook_close.
class XlsxWriter {
public:
    explicit XlsxWriter(lxw_workbook *wb) : m_wb(wb) {}

    lxw_format *format(const CellFormat &f)
    {
        const QString k = formatKey(f);
        auto it = m_formats.find(k);
        if (it != m_formats.end())
            return it->second;
        // Only on a cache miss is a new format added to the workbook.
        lxw_format *x = xlsxLib().workbook_add_format(m_wb);
        xlsxLib().format_set_font_name(x, f.font.name.toUtf8().constData());
        xlsxLib().format_set_font_size(x, f.font.size);
        if (f.font.bold)
            xlsxLib().format_set_bold(x);
        if (f.font.italic)
            xlsxLib().format_set_italic(x);
        if (f.font.underline)
            xlsxLib().format_set_underline(x, LXW_UNDERLINE_SINGLE);
        if (f.font.strikeout)
            xlsxLib().format_set_font_strikeout(x);
        if (f.font.color.isValid())
            xlsxLib().format_set_font_color(x, lxwColor(f.font.color));
        // General is left unset, so the spreadsheet aligns by value type.
        if (f.horizontal != HAlign::General)
            xlsxLib().format_set_align(x, lxwHAlign(f.horizontal));
        // The vertical alignment is always written, even for bottom.
        xlsxLib().format_set_align(x, lxwVAlign(f.vertical));
        if (f.wrap)
            xlsxLib().format_set_text_wrap(x);
        // The general number format is the library default, so it is not written.
        if (f.numberFormat != kFormatGeneral)
            xlsxLib().format_set_num_format(x, f.numberFormat.toUtf8().constData());
        const CellBorders &b = f.borders;
        // Border style codes are passed through unchanged as uint8_t; colours are set only for
        // valid QColors.
        xlsxLib().format_set_left(x, uint8_t(b.left));
        xlsxLib().format_set_right(x, uint8_t(b.right));
        xlsxLib().format_set_top(x, uint8_t(b.top));
        xlsxLib().format_set_bottom(x, uint8_t(b.bottom));
        if (b.leftColor.isValid())
            xlsxLib().format_set_left_color(x, lxwColor(b.leftColor));
        if (b.rightColor.isValid())
            xlsxLib().format_set_right_color(x, lxwColor(b.rightColor));
        if (b.topColor.isValid())
            xlsxLib().format_set_top_color(x, lxwColor(b.topColor));
        if (b.bottomColor.isValid())
            xlsxLib().format_set_bottom_color(x, lxwColor(b.bottomColor));
        if (f.fill.isValid()) {
            // A solid pattern is what makes the foreground colour show as the cell fill.
            xlsxLib().format_set_pattern(x, LXW_PATTERN_SOLID);
            xlsxLib().format_set_fg_color(x, lxwColor(f.fill));
        }
        // xlsx cells are locked by default, so only the unlocked ones are marked.
        if (!f.locked)
            xlsxLib().format_set_unlocked(x);
        m_formats.emplace(k, x);
        return x;
    }

private:
    lxw_workbook *m_wb;
    std::map<QString, lxw_format *> m_formats;
};

// Only Double variants become numbers. Any other valid variant, an integer included, is written as
// its string. An invalid variant is written as a blank cell that still carries `fmt`, so borders
// and fill of empty cells survive.
void writeCell(lxw_worksheet *ws, const SheetDocument &sheet, int r, int c, lxw_format *fmt)
{
    const QVariant v = sheet.value(r, c);
    if (v.typeId() == QMetaType::Double)
        xlsxLib().worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), v.toDouble(), fmt);
    else if (v.isValid())
        xlsxLib().worksheet_write_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), v.toString().toUtf8().constData(), fmt);
    else
        xlsxLib().worksheet_write_blank(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), fmt);
}

// Writes in this order: default row height, columns, rows, merges, stored cells, empty merge
// cells, then print setup. workbook_close then produces the file, and any write error reported by
// the library appears only there.
bool writeWorkbook(const SheetDocument &sheet, const QString &path, QString *error)
{
    if (!xlsxLib().loaded) {
        if (error)
            *error = xlsxLib().error;
        return false;
    }
    // QFile::encodeName gives the path in the local 8-bit file-name encoding that the C library
    // expects.
    lxw_workbook *wb = xlsxLib().workbook_new(QFile::encodeName(path).constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("无法创建文件 %1").arg(path);
        return false;
    }
    // The document always becomes a single worksheet named "Sheet1".
    lxw_worksheet *ws = xlsxLib().workbook_add_worksheet(wb, "Sheet1");
    XlsxWriter formats(wb);
    const CellFormat &def = sheet.defaultFormat();

    // Heights are kept in twips and the library wants points, e.g. 300 / 20 = 15 pt.
    xlsxLib().worksheet_set_default_row(ws, sheet.defaultRowHeight() / 20.0, LXW_FALSE);
    for (int c = 1; c <= sheet.maxCol(); ++c) {
        // Only columns with an explicit width or the hidden flag are written; the rest keep the
        // library default.
        if (!sheet.hasColumnWidth(c) && !sheet.isColumnHidden(c))
            continue;
        lxw_row_col_options opt{};
        // The hidden flag is set only for a hidden column with a positive width; a hidden column
        // of width 0 is written with zero pixels instead.
        opt.hidden = sheet.isColumnHidden(c) && sheet.columnWidth(c) > 0 ? 1 : 0;
        // The width goes from twips to whole pixels, rounded to nearest.
        const int px = int(std::lround(sheet.columnWidth(c) / double(kTwipsPerPixel)));
        xlsxLib().worksheet_set_column_pixels_opt(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), uint32_t(px), nullptr, &opt);
    }
    for (int r = 1; r <= sheet.maxRow(); ++r) {
        if (sheet.hasRowHeight(r))
            xlsxLib().worksheet_set_row(ws, lxw_row_t(r - 1), sheet.rowHeight(r) / 20.0, nullptr);
    }
    // merge_range puts an empty string in the top-left cell with that cell's format; the loop over
    // stored cells then overwrites the top-left cell with its real value.
    for (const SheetRange &m : sheet.merges()) {
        xlsxLib().worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1), lxw_row_t(m.row2 - 1),
                              lxw_col_t(m.col2 - 1), "", formats.format(sheet.format(m.row1, m.col1)));
    }
    // Stored cells beyond maxRow or maxCol are left out, and cells without their own format get
    // the document default.
    for (const auto &[r, c] : sheet.storedCells()) {
        if (r > sheet.maxRow() || c > sheet.maxCol())
            continue;
        writeCell(ws, sheet, r, c, formats.format(sheet.hasOwnFormat(r, c) ? sheet.format(r, c) : def));
    }
    // Cells of a merge that hold nothing of their own keep the look of the merge.
    for (const SheetRange &m : sheet.merges()) {
        for (int r = m.row1; r <= m.row2; ++r) {
            for (int c = m.col1; c <= m.col2; ++c) {
                // Only cells with neither a format of their own nor a value are rewritten here, as
                // blanks in the default format, so no stored value inside a merge is overwritten.
                if (!sheet.hasOwnFormat(r, c) && !sheet.value(r, c).isValid())
                    writeCell(ws, sheet, r, c, formats.format(def));
            }
        }
    }
    const PrintSetup &p = sheet.print;
    // An empty print area leaves the whole sheet printable.
    if (!p.area.isEmpty())
        xlsxLib().worksheet_print_area(ws, lxw_row_t(p.area.row1 - 1), lxw_col_t(p.area.col1 - 1), lxw_row_t(p.area.row2 - 1),
                             lxw_col_t(p.area.col2 - 1));
    // Title rows are written only as a valid range starting at row 1 or later.
    if (p.titleRow1 > 0 && p.titleRow2 >= p.titleRow1)
        xlsxLib().worksheet_repeat_rows(ws, lxw_row_t(p.titleRow1 - 1), lxw_row_t(p.titleRow2 - 1));
    if (!p.header.isEmpty())
        xlsxLib().worksheet_set_header(ws, p.header.toUtf8().constData());
    if (!p.footer.isEmpty())
        xlsxLib().worksheet_set_footer(ws, p.footer.toUtf8().constData());
    if (p.landscape)
        xlsxLib().worksheet_set_landscape(ws);
    xlsxLib().worksheet_set_paper(ws, 9); // A4
    // Margins are stored in tenths of a millimetre, so dividing by 254 gives inches, e.g. 254
    // becomes 1.0.
    xlsxLib().worksheet_set_margins(ws, p.marginLeft / 254.0, p.marginRight / 254.0, p.marginTop / 254.0,
                          p.marginBottom / 254.0);
    // Grid lines are either shown on screen but not printed, or hidden everywhere.
    xlsxLib().worksheet_gridlines(ws, sheet.showGridLines ? LXW_SHOW_SCREEN_GRIDLINES : LXW_HIDE_ALL_GRIDLINES);
    // Closing writes and zips the file, so any failure to write is reported only here, as the
    // library's error text.
    const lxw_error rc = xlsxLib().workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(xlsxLib().lxw_strerror(rc));
        return false;
    }
    return true;
}

// ---- reading ----

QColor argbColor(const QString &rgb)
{
    // Eight hex digits are ARGB and lose their alpha, e.g. "FF00B050" becomes 0x00B050. Six digits
    // are plain RGB. Anything else, such as the empty string of a theme or indexed colour, gives
    // an invalid colour, which means no colour.
    if (rgb.size() == 8)
        return QColor(QRgb(rgb.toUInt(nullptr, 16) & 0xFFFFFF));
    if (rgb.size() == 6)
        return QColor(QRgb(rgb.toUInt(nullptr, 16)));
    return QColor();
}

// Maps an xlsx border style name to a border code. Absent or "none" means no border; unknown names
// such as "mediumDashed" fall back to thin, so the line is still drawn.
int borderStyleCode(const QString &name)
{
    static const QHash<QString, int> codes = {
        {QStringLiteral("thin"), BorderThin},     {QStringLiteral("medium"), BorderMedium},
        {QStringLiteral("dashed"), BorderDashed}, {QStringLiteral("dotted"), BorderDotted},
        {QStringLiteral("thick"), BorderThick},   {QStringLiteral("double"), BorderDouble},
        {QStringLiteral("hair"), BorderHair},
    };
    if (name.isEmpty() || name == QLatin1String("none"))
        return BorderNone;
    return codes.value(name, BorderThin);
}

// Only these built-in numFmtIds are known; every other id, 0 included, reads as the general
// format.
QString builtinNumberFormat(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    default: return kFormatGeneral;
    }
}

// Owns its own copy of the bytes. The members must keep this declaration order, since the buffer
// is built on m_bytes and the zip on the buffer.
class ZipReader {
public:
    explicit ZipReader(const QByteArray &bytes) : m_bytes(bytes), m_buffer(&m_bytes), m_zip(&m_buffer) {}
    bool open() { return m_zip.open(QuaZip::mdUnzip); }
    QByteArray read(const QString &name)
    {
        // The file name is matched case-insensitively. A missing entry or one that cannot be
        // opened gives an empty array, which the parsers treat as an empty part.
        if (!m_zip.setCurrentFile(name, QuaZip::csInsensitive))
            return QByteArray();
        QuaZipFile f(&m_zip);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QuaZip m_zip;
};

// Each <si> yields one string, the concatenation of its <t> runs, so rich text reads as plain
// text. A cell with t="s" uses its position in the list as the index. readElementText consumes
// each <t> up to its end tag.
QStringList readSharedStrings(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader x(xml);
    QString current;
    bool inSi = false, inRph = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.name() == QLatin1String("rPh")) {
                inRph = true; // phonetic runs are not part of the text
            } else if (x.name() == QLatin1String("t") && inSi && !inRph) {
                current += x.readElementText();
            }
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("si")) {
                // Appended even when empty, so the indices stay aligned with the file.
                out.append(current);
                inSi = false;
            } else if (x.name() == QLatin1String("rPh")) {
                inRph = false;
            }
        }
    }
    return out;
}

// Collects fonts, fills and borders in file order, then resolves each cellXfs <xf> by index into
// them. The result is indexed like a cell's "s" attribute. cellStyleXfs and dxfs switch the block
// off, so their fonts and xfs are not collected. Ids out of range keep the CellFormat default.
QList<CellFormat> readStyles(const QByteArray &xml)
{
    QHash<int, QString> numFmts;
    QList<SheetFont> fonts;
    QList<QColor> fills;
    QList<CellBorders> borders;
    QList<CellFormat> xfs;
    QXmlStreamReader x(xml);
    enum Block { None, Fonts, Fills, Borders, CellXfs } block = None;
    SheetFont font;
    CellBorders border;
    QColor fill;
    // Remembers the border side being read, so that the following <color> child is applied to that
    // side.
    QString borderSide;
    CellFormat xf;
    bool inXf = false;
    while (!x.atEnd()) {
        x.readNext();
        // Name and attributes are taken for every token; end elements simply have no attributes.
        const auto n = x.name();
        const QXmlStreamAttributes a = x.attributes();
        if (x.isStartElement()) {
            // Custom number formats can appear anywhere before cellXfs; each maps its id to its
            // format code.
            if (n == QLatin1String("numFmt")) {
                numFmts.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            } else if (n == QLatin1String("fonts")) {
                block = Fonts;
            } else if (n == QLatin1String("fills")) {
                block = Fills;
            } else if (n == QLatin1String("borders")) {
                block = Borders;
            } else if (n == QLatin1String("cellXfs")) {
                block = CellXfs;
            } else if (n == QLatin1String("cellStyleXfs") || n == QLatin1String("dxfs")) {
                block = None;
            } else if (block == Fonts) {
                if (n == QLatin1String("font"))
                    font = SheetFont{};
                else if (n == QLatin1String("b"))
                    font.bold = a.value(QLatin1String("val")) != QLatin1String("0");
                else if (n == QLatin1String("i"))
                    font.italic = a.value(QLatin1String("val")) != QLatin1String("0");
                else if (n == QLatin1String("u"))
                    font.underline = a.value(QLatin1String("val")) != QLatin1String("none");
                else if (n == QLatin1String("strike"))
                    font.strikeout = a.value(QLatin1String("val")) != QLatin1String("0");
                else if (n == QLatin1String("sz"))
                    font.size = a.value(QLatin1String("val")).toDouble();
                else if (n == QLatin1String("name"))
                    font.name = a.value(QLatin1String("val")).toString();
                else if (n == QLatin1String("color"))
                    font.color = argbColor(a.value(QLatin1String("rgb")).toString());
            } else if (block == Fills) {
                if (n == QLatin1String("fill"))
                    fill = QColor();
                else if (n == QLatin1String("fgColor"))
                    fill = argbColor(a.value(QLatin1String("rgb")).toString());
            } else if (block == Borders) {
                if (n == QLatin1String("border")) {
                    border = CellBorders{};
                } else if (n == QLatin1String("left") || n == QLatin1String("right") || n == QLatin1String("top") ||
                           n == QLatin1String("bottom")) {
                    borderSide = n.toString();
                    const int s = borderStyleCode(a.value(QLatin1String("style")).toString());
                    if (n == QLatin1String("left"))
                        border.left = s;
                    else if (n == QLatin1String("right"))
                        border.right = s;
                    else if (n == QLatin1String("top"))
                        border.top = s;
                    else
                        border.bottom = s;
                } else if (n == QLatin1String("color")) {
                    const QColor c = argbColor(a.value(QLatin1String("rgb")).toString());
                    if (borderSide == QLatin1String("left"))
                        border.leftColor = c;
                    else if (borderSide == QLatin1String("right"))
                        border.rightColor = c;
                    else if (borderSide == QLatin1String("top"))
                        border.topColor = c;
                    else if (borderSide == QLatin1String("bottom"))
                        border.bottomColor = c;
                } else {
                    // Any other element inside <border>, e.g. diagonal, clears the side, so its
                    // colour is not applied to the last side read.
                    borderSide.clear();
                }
            } else if (block == CellXfs) {
                if (n == QLatin1String("xf")) {
                    inXf = true;
                    xf = CellFormat{};
                    const int fmtId = a.value(QLatin1String("numFmtId")).toInt();
                    // A custom code for the id wins over the built-in table.
                    xf.numberFormat = numFmts.contains(fmtId) ? numFmts.value(fmtId) : builtinNumberFormat(fmtId);
                    const int fontId = a.value(QLatin1String("fontId")).toInt();
                    if (fontId >= 0 && fontId < fonts.size())
                        xf.font = fonts.at(fontId);
                    const int fillId = a.value(QLatin1String("fillId")).toInt();
                    if (fillId >= 0 && fillId < fills.size())
                        xf.fill = fills.at(fillId);
                    const int borderId = a.value(QLatin1String("borderId")).toInt();
                    if (borderId >= 0 && borderId < borders.size())
                        xf.borders = borders.at(borderId);
                } else if (n == QLatin1String("alignment") && inXf) {
                    const QString h = a.value(QLatin1String("horizontal")).toString();
                    // Other values, e.g. "justify", become General.
                    xf.horizontal = h == QLatin1String("left")     ? HAlign::Left
                                    : h == QLatin1String("center") ? HAlign::Center
                                    : h == QLatin1String("right")  ? HAlign::Right
                                                                   : HAlign::General;
                    const QString v = a.value(QLatin1String("vertical")).toString();
                    xf.vertical = v == QLatin1String("top")      ? VAlign::Top
                                  : v == QLatin1String("center") ? VAlign::Center
                                                                 : VAlign::Bottom;
                    xf.wrap = a.value(QLatin1String("wrapText")) == QLatin1String("1") ||
                              a.value(QLatin1String("wrapText")) == QLatin1String("true");
                } else if (n == QLatin1String("protection") && inXf) {
                    // A missing "locked" attribute is not "0", so the cell stays locked.
                    xf.locked = a.value(QLatin1String("locked")) != QLatin1String("0");
                }
            }
        } else if (x.isEndElement()) {
            // Closing a block resets it, so elements between blocks are not mistaken for block
            // content.
            if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders") ||
                n == QLatin1String("cellXfs"))
                block = None;
            else if (block == Fonts && n == QLatin1String("font"))
                fonts.append(font);
            else if (block == Fills && n == QLatin1String("fill"))
                fills.append(fill);
            else if (block == Borders && n == QLatin1String("border"))
                borders.append(border);
            else if (block == CellXfs && n == QLatin1String("xf")) {
                xfs.append(xf);
                inXf = false;
            }
        }
    }
    return xfs;
}

// Takes the part after the last '!' and accepts either "A1:B2" or a single cell. For example,
// "Sheet1!$A$1:$D$9" gives rows 1–9 and columns 1–4. Anything else gives an empty range; a
// reversed range is not reordered.
SheetRange parseRangeText(QString text)
{
    // "Sheet1!$A$1:$D$9": the part after the sheet name.
    const int bang = int(text.lastIndexOf(QLatin1Char('!')));
    if (bang >= 0)
        text = text.mid(bang + 1);
    const QStringList parts = text.split(QLatin1Char(':'));
    SheetRange r;
    if (parts.size() == 2 && parseCellName(parts[0], &r.row1, &r.col1) && parseCellName(parts[1], &r.row2, &r.col2))
        return r;
    if (parts.size() == 1 && parseCellName(parts[0], &r.row1, &r.col1)) {
        r.row2 = r.row1;
        r.col2 = r.col1;
        return r;
    }
    return {};
}

// The print area and repeated rows of the first sheet, from the workbook.
void readWorkbook(const QByteArray &xml, SheetDocument &sheet, QString *firstSheetRel)
{
    // Only the first <sheet> is used for the relationship id. Attributes are matched by local
    // name, so a prefixed "r:id" counts as "id".
    QXmlStreamReader x(xml);
    bool firstSheet = true;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("sheet") && firstSheet) {
            firstSheet = false;
            for (const QXmlStreamAttribute &a : x.attributes()) {
                if (a.name() == QLatin1String("id"))
                    *firstSheetRel = a.value().toString();
            }
        } else if (x.name() == QLatin1String("definedName")) {
            const QString name = x.attributes().value(QLatin1String("name")).toString();
            const QString local = x.attributes().value(QLatin1String("localSheetId")).toString();
            // The element text is read before the scope test, so the reader is past this element
            // either way.
            const QString text = x.readElementText();
            // Names that belong to any sheet other than the first are skipped.
            if (!local.isEmpty() && local != QLatin1String("0"))
                continue;
            if (name == QLatin1String("_xlnm.Print_Area")) {
                // Only the first of several comma-separated print areas is kept.
                sheet.print.area = parseRangeText(text.split(QLatin1Char(',')).first());
            } else if (name == QLatin1String("_xlnm.Print_Titles")) {
                for (const QString &part : text.split(QLatin1Char(','))) {
                    // Only row ranges count; a column part such as "$A:$B" does not match, and the
                    // last row range wins, e.g. "Sheet1!$1:$3" gives title rows 1 to 3.
                    static const QRegularExpression rows(QStringLiteral("\\$?(\\d+):\\$?(\\d+)$"));
                    const QRegularExpressionMatch m = rows.match(part);
                    if (m.hasMatch()) {
                        sheet.print.titleRow1 = m.captured(1).toInt();
                        sheet.print.titleRow2 = m.captured(2).toInt();
                    }
                }
            }
        }
    }
}

// Returns the Target of the Relationship whose Id equals `id`, or an empty string if none does.
QString relationTarget(const QByteArray &xml, const QString &id)
{
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship") &&
            x.attributes().value(QLatin1String("Id")) == id)
            return x.attributes().value(QLatin1String("Target")).toString();
    }
    return QString();
}

// A single pass that fills `sheet` directly. It returns false only on an XML error, and then
// leaves `sheet` partly filled.
bool readWorksheet(const QByteArray &xml, const QStringList &strings, const QList<CellFormat> &xfs,
                   SheetDocument &sheet, QString *error)
{
    QXmlStreamReader x(xml);
    int maxRow = 0, maxCol = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto n = x.name();
        const QXmlStreamAttributes a = x.attributes();
        if (n == QLatin1String("sheetFormatPr")) {
            if (a.hasAttribute(QLatin1String("defaultRowHeight")))
                sheet.setDefaultRowHeight(int(std::lround(a.value(QLatin1String("defaultRowHeight")).toDouble() * 20)));
        } else if (n == QLatin1String("sheetView")) {
            sheet.showGridLines = a.value(QLatin1String("showGridLines")) != QLatin1String("0");
        } else if (n == QLatin1String("col")) {
            const int first = a.value(QLatin1String("min")).toInt(), last = a.value(QLatin1String("max")).toInt();
            // A span of more than 1000 columns, e.g. min 1 and max 16384, is skipped entirely,
            // both width and hidden flag.
            if (last - first > 1000)
                continue; // a default for every column to the end
            if (a.hasAttribute(QLatin1String("width"))) {
                const double w = a.value(QLatin1String("width")).toDouble();
                // The width in characters times 7, rounded, gives pixels, then twips; e.g. 8.43
                // becomes 59 pixels.
                sheet.setColumnWidth(first, last, int(std::lround(w * 7)) * kTwipsPerPixel);
            }
            if (a.value(QLatin1String("hidden")) == QLatin1String("1"))
                sheet.hideColumns(first, last, true);
        } else if (n == QLatin1String("row")) {
            const int r = a.value(QLatin1String("r")).toInt();
            // Only custom heights are kept, but every <row> still counts towards maxRow, even an
            // empty one.
            if (r > 0 && a.value(QLatin1String("customHeight")) == QLatin1String("1") && a.hasAttribute(QLatin1String("ht")))
                sheet.setRowHeight(r, int(std::lround(a.value(QLatin1String("ht")).toDouble() * 20)));
            maxRow = std::max(maxRow, r);
        } else if (n == QLatin1String("c")) {
            int r = 0, c = 0;
            if (!parseCellName(a.value(QLatin1String("r")).toString(), &r, &c))
                continue;
            const QString type = a.value(QLatin1String("t")).toString();
            const int s = a.value(QLatin1String("s")).toInt();
            // Style 0 is skipped because readXlsxBytes already made xf 0 the default format.
            if (s > 0 && s < xfs.size())
                sheet.setFormat(r, c, xfs.at(s));
            maxRow = std::max(maxRow, r);
            maxCol = std::max(maxCol, c);
            QString v;
            bool inlineText = false;
            // This inner loop consumes tokens up to </c>, so the outer loop resumes after the
            // cell. A formula's <f> is ignored, and <v> holds its cached result. Inline <t> runs
            // are concatenated.
            while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    v = x.readElementText();
                } else if (x.isStartElement() && x.name() == QLatin1String("t")) {
                    v += x.readElementText();
                    inlineText = true;
                }
            }
            // Shared-string indices outside the table leave the cell empty.
            if (type == QLatin1String("s")) {
                const int i = v.toInt();
                if (i >= 0 && i < strings.size())
                    sheet.setText(r, c, strings.at(i));
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") || inlineText) {
                sheet.setText(r, c, v);
            } else if (type == QLatin1String("b")) {
                // Booleans are kept as the text TRUE or FALSE.
                sheet.setText(r, c, v == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            } else if (!v.isEmpty() && type != QLatin1String("e")) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok)
                    sheet.setNumber(r, c, d);
            }
        } else if (n == QLatin1String("mergeCell")) {
            const SheetRange m = parseRangeText(a.value(QLatin1String("ref")).toString());
            if (!m.isEmpty()) {
                sheet.mergeCells(m);
                maxRow = std::max(maxRow, m.row2);
                maxCol = std::max(maxCol, m.col2);
            }
        } else if (n == QLatin1String("pageMargins")) {
            // Inches times 254 gives the tenths of a millimetre that writeWorkbook divides back.
            auto inch = [&a](const char *name) { return int(std::lround(a.value(QLatin1String(name)).toDouble() * 254)); };
            sheet.print.marginLeft = inch("left");
            sheet.print.marginRight = inch("right");
            sheet.print.marginTop = inch("top");
            sheet.print.marginBottom = inch("bottom");
        } else if (n == QLatin1String("pageSetup")) {
            sheet.print.landscape = a.value(QLatin1String("orientation")) == QLatin1String("landscape");
        } else if (n == QLatin1String("oddHeader")) {
            sheet.print.header = x.readElementText();
        } else if (n == QLatin1String("oddFooter")) {
            sheet.print.footer = x.readElementText();
        }
    }
    // readXlsxBytes discards the document when this fails, so the caller's sheet is untouched.
    if (x.hasError()) {
        if (error)
            *error = x.errorString();
        return false;
    }
    // The extent only grows; it never shrinks below what the document already reported.
    sheet.setMaxRow(std::max(sheet.maxRow(), maxRow));
    sheet.setMaxCol(std::max(sheet.maxCol(), maxCol));
    return true;
}

} // namespace

// Bijective base 26: for column 28, (28-1)%26 gives 'B', then (28-1)/26 = 1 gives 'A', so "AB". A
// column of 0 or less gives no letters at all.
QString cellName(int row, int col)
{
    QString letters;
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// Accepts an optional '$' before 1 to 3 letters in either case and 1 to 7 digits, after trimming
// spaces. For example, "$ab$12" gives column 28 and row 12. Both outputs are written before row 0
// is rejected.
bool parseCellName(const QString &name, int *row, int *col)
{
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d{1,7})$"));
    const QRegularExpressionMatch m = re.match(name.trimmed());
    if (!m.hasMatch())
        return false;
    int c = 0;
    for (QChar ch : m.captured(1).toUpper())
        c = c * 26 + (ch.unicode() - u'A' + 1);
    *col = c;
    *row = m.captured(2).toInt();
    return *row > 0;
}

// A refused path is reported with DatabaseFileRefusal's own message, and nothing is written.
bool writeXlsxFile(const SheetDocument &sheet, const QString &path, QString *error)
{
    if (const QString refusal = platform::DatabaseFileRefusal(path); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    return writeWorkbook(sheet, path, error);
}

// libxlsxwriter writes only to a path, so the workbook is written into a temporary directory and
// read back. The directory and the file are removed when `dir` goes out of scope. An empty array
// means failure.
QByteArray xlsxBytes(const SheetDocument &sheet, QString *error)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        if (error)
            *error = dir.errorString();
        return QByteArray();
    }
    const QString path = dir.filePath(QStringLiteral("sheet.xlsx"));
    if (!writeWorkbook(sheet, path, error))
        return QByteArray();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return QByteArray();
    }
    return f.readAll();
}

bool readXlsxBytes(const QByteArray &bytes, SheetDocument &sheet, QString *error)
{
    // The package is opened from memory; anything that is not a zip archive fails here.
    ZipReader zip(bytes);
    if (!zip.open()) {
        if (error)
            *error = QStringLiteral("不是电子表格文件");
        return false;
    }
    SheetDocument read;
    QString rel;
    // The workbook comes first, because it gives the print settings and the id of the first
    // sheet's relationship.
    readWorkbook(zip.read(QStringLiteral("xl/workbook.xml")), read, &rel);
    QString target = relationTarget(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")), rel);
    // Without a relationship, the conventional first-sheet path is tried.
    if (target.isEmpty())
        target = QStringLiteral("worksheets/sheet1.xml");
    // Targets are relative to "xl/" unless they start at the package root, e.g.
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and "/xl/worksheets/sheet2.xml"
    // becomes "xl/worksheets/sheet2.xml".
    target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    const QByteArray sheetXml = zip.read(target);
    if (sheetXml.isEmpty()) {
        if (error)
            *error = QStringLiteral("文件中没有工作表");
        return false;
    }
    // A missing sharedStrings or styles part yields an empty list; cells that refer to it then
    // stay empty or unformatted.
    const QStringList strings = readSharedStrings(zip.read(QStringLiteral("xl/sharedStrings.xml")));
    const QList<CellFormat> xfs = readStyles(zip.read(QStringLiteral("xl/styles.xml")));
    // The first cellXfs entry is the one that cells without a style use, so it becomes the default
    // format.
    if (!xfs.isEmpty())
        read.setDefaultFormat(xfs.first());
    if (!readWorksheet(sheetXml, strings, xfs, read, error))
        return false;
    // The caller's sheet is replaced only after every step has succeeded.
    sheet = std::move(read);
    return true;
}

bool readXlsxFile(const QString &path, SheetDocument &sheet, QString *error)
{
    if (const QString refusal = platform::DatabaseFileRefusal(path); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    // The file is read into memory in full and parsed from there; open errors are reported with
    // QFile's message.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return readXlsxBytes(f.readAll(), sheet, error);
}

} // namespace ward
