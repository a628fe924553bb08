/*
 * Reads the documents named in Documents and lays each one out as an application form. ReadForms
 * runs one master query for the patient fields, then one detail query per form for its sub-items,
 * adding each line's price to the form's total in cents. Layout turns the forms into the rows of a
 * banded report grouped by document: a header band, one detail band per line, and a footer with
 * the total, the operator and the print time. Preview chains the two steps and hands the page
 * document to the preview.
 */
#include "clinical/UnitYJ_SqdPrint.h"

#include "clinical/MedTechRules.h"
#include "components/BandedReport.h"
#include "components/PageRenderer.h"
#include "database/Query.h"

#include <QDateTime>
#include <cmath>

namespace ward {

namespace {

// Turns cents into yuan with two places, e.g. 12345 becomes "123.45".
QString moneyText(qint64 cents)
{
    return QString::number(double(cents) / 100.0, 'f', 2);
}

} // namespace

QList<TfrmYJ_SqdPrint::Form> TfrmYJ_SqdPrint::ReadForms(db::Connection &c) const
{
    QList<Form> forms;
    // An empty list returns before any SQL is built, so no query is made with an empty IN list.
    if (Documents.isEmpty())
        return forms;
    // Each half of the UNION gets n placeholders of its own. Both halves take the same ids, bound
    // under the prefixes A and B.
    const int n = int(Documents.size());
    // Inpatients with their ward and bed; everyone else without.
    db::Query q(c, QStringLiteral("SELECT '住院号:' AS MZZY00, SF_BQ_CSRQTONL(a.CSRQ00) AS NL0000, a.BRXM00, a.YJDJH0, "
                                  "a.ZYHGHH, '病区:' AS BQ0000, b.BMMC00, '床号' AS CH0000, c.RYCWH0, a.ZLXMJC, a.ZLXMID "
                                  "FROM YJ_YW0000 a JOIN BM_BMBM00 b ON a.KDBQ00 = b.BMBH00 "
                                  "JOIN ZY_BRXXB0 c ON a.ZYHGHH = c.ZYH000 AND a.BRID00 = c.BRID00 AND c.ZYID00 = a.ZYGHID "
                                  "WHERE a.MZZYBZ = '1' AND a.YJDJH0 IN (")
                       + db::idListPlaceholders(QStringLiteral("A"), n)
                       + QStringLiteral(") UNION ALL SELECT '门诊号:', SF_BQ_CSRQTONL(a.CSRQ00), a.BRXM00, a.YJDJH0, "
                                        "a.ZYHGHH, NULL, NULL, NULL, NULL, a.ZLXMJC, a.ZLXMID FROM YJ_YW0000 a "
                                        "WHERE a.MZZYBZ <> '1' AND a.YJDJH0 IN (")
                       + db::idListPlaceholders(QStringLiteral("B"), n) + QStringLiteral(") ORDER BY 11, 4"));
    // MZZYBZ sends each document to one half only. The inner joins leave out an inpatient document
    // that has no matching ward or bed row. ORDER BY 11, 4 sorts by ZLXMID, then by document
    // number.
    db::bindIdList(q, QStringLiteral("A"), Documents);
    db::bindIdList(q, QStringLiteral("B"), Documents);
    q.exec();
    while (q.next()) {
        Form f;
        // The labels are literal prefixes from the query. On outpatient rows the ward and bed
        // columns are NULL, which toString() turns into empty strings.
        f.label = q.value(0).toString();
        f.age = q.value(1).toString().trimmed();
        f.name = q.value(2).toString().trimmed();
        // The document number is read as an integer and printed from it, so the key has no
        // decimals or padding from the column's type.
        f.document = QString::number(q.value(3).toLongLong());
        f.number = q.value(4).toString().trimmed();
        f.wardLabel = q.value(5).toString();
        f.ward = q.value(6).toString().trimmed();
        f.bedLabel = q.value(7).toString();
        f.bed = q.value(8).toString().trimmed();
        f.item = q.value(9).toString().trimmed();
        forms << f;
    }
    for (Form &f : forms) {
        // Each form runs its own query. The charge prices linked to an item are summed per name
        // and quantity, and an item with no linked charge gets 0 through the LEFT JOINs and
        // COALESCE.
        db::Query d(c, QStringLiteral("SELECT m.XMMC00, d.SL0000, SUM(COALESCE(s.SFJE00, 0)) AS DJ0000 "
                                      "FROM YJ_YWMX00 m JOIN YJ_YW0000 d ON d.YJDJH0 = m.YJDJH0 "
                                      "LEFT JOIN XT_ZLSFGX g ON g.ZLXMID = m.ZLXMID "
                                      "LEFT JOIN BM_YYSFXM s ON s.SFXMID = g.SFXMID "
                                      "WHERE m.YJDJH0 = :d GROUP BY m.XMMC00, d.SL0000 ORDER BY m.XMMC00"));
        d.bind(QStringLiteral("d"), f.document.toLongLong()).exec();
        while (d.next()) {
            const double price = d.number(QStringLiteral("DJ0000"));
            f.lines << Form::Line{d.text(QStringLiteral("XMMC00")).trimmed(), MedTechQuantityText(d.number(QStringLiteral("SL0000"))),
                                  QString::number(price, 'f', 2)};
            // Each line's price is rounded to cents before it is added, e.g. 12.50 and 3.25 give
            // 1250 + 325 = 1575 cents, shown as "15.75".
            f.totalCents += std::llround(price * 100);
        }
    }
    return forms;
}

PageDocument TfrmYJ_SqdPrint::Layout(const QList<Form> &forms) const
{
    // One report row per sub-item line; a form without lines still has one.
    struct Row {
        int form, line;
    };
    QList<Row> rows;
    for (int i = 0; i < forms.size(); ++i) {
        // For example, a form with two lines followed by a form with none gives the rows (0,0),
        // (0,1), (1,-1).
        if (forms[i].lines.isEmpty())
            rows << Row{i, -1};
        for (int l = 0; l < forms[i].lines.size(); ++l)
            rows << Row{i, l};
    }
    // The time is taken once, so every form's footer shows the same stamp.
    const QString printed = QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    BandedReport r;
    r.setup = PageSetup{2101, 2971, PageSetup::Portrait};
    r.margins = QMargins(127, 100, 127, 100);
    const PageFont small{QStringLiteral("宋体"), 10};
    const PageFont title{QStringLiteral("宋体"), 12, true};
    const PageFont total{QStringLiteral("宋体"), 11};
    const int line = 60;
    // The lambdas capture rows and forms by value, so the report keeps its own copies after Layout
    // returns. Rows sharing a document number form one group, and each form's rows are added one
    // after another.
    r.groupKey = [rows, forms](int row) { return forms[rows[row].form].document; };
    // The header is 420 high, and its text takes 320 of that (60 + 80 + 60 + 60 + 60). The box
    // sides run on to the band's bottom.
    r.groupHeader.height = line * 7;
    r.groupHeader.paint = [rows, forms, small, title, line](Page &p, const QRect &b, int row) {
        const TfrmYJ_SqdPrint::Form &f = forms[rows[row].form];
        const int w = b.width();
        // The width is split into thirds, one per field on each text line.
        const int third = w / 3;
        int y = b.top();
        p.addText(QRect(b.left(), y, third, line), QStringLiteral("标本号:") + f.document, small);
        p.addText(QRect(b.left() + third, y, third, line), QStringLiteral("姓名:") + f.name, small);
        p.addText(QRect(b.left() + 2 * third, y, third, line), f.label + f.number, small);
        y += line;
        p.addText(QRect(b.left(), y, w, line + 20), f.item + QStringLiteral("申请单"), title, Qt::AlignHCenter | Qt::AlignVCenter);
        y += line + 20;
        const int boxTop = y;
        p.addText(QRect(b.left() + 10, y, third, line), QStringLiteral("姓名:") + f.name, small);
        p.addText(QRect(b.left() + third, y, third, line), QStringLiteral("年龄:") + f.age, small);
        p.addText(QRect(b.left() + 2 * third, y, third - 10, line), QStringLiteral("标本号:") + f.document, small);
        y += line;
        p.addText(QRect(b.left() + 10, y, third, line), f.label + f.number, small);
        p.addText(QRect(b.left() + third, y, third, line), f.wardLabel + f.ward, small);
        p.addText(QRect(b.left() + 2 * third, y, third - 10, line), f.bedLabel + f.bed, small);
        y += line;
        // This line sits above the column headings 申请项目, 数量 and 单价, which split the width into
        // 1/2, 1/4 and 1/4.
        p.addLine(QPoint(b.left(), y), QPoint(b.right(), y));
        p.addText(QRect(b.left() + 10, y, w / 2, line), QStringLiteral("申请项目"), small);
        p.addText(QRect(b.left() + w / 2, y, w / 4, line), QStringLiteral("数量"), small);
        p.addText(QRect(b.left() + 3 * w / 4, y, w / 4 - 10, line), QStringLiteral("单价"), small);
        y += line;
        // The top of the patient box is drawn after its contents. Its sides run to the band's
        // bottom so that they meet the sides drawn by each detail band.
        p.addLine(QPoint(b.left(), boxTop), QPoint(b.right(), boxTop));
        p.addLine(QPoint(b.left(), boxTop), QPoint(b.left(), b.bottom()));
        p.addLine(QPoint(b.right(), boxTop), QPoint(b.right(), b.bottom()));
    };
    r.detail.height = line;
    r.detail.paint = [rows, forms, small](Page &p, const QRect &b, int row) {
        const int l = rows[row].line;
        // The sides are drawn before the placeholder check, so a form with no lines still gets a
        // closed box.
        p.addLine(QPoint(b.left(), b.top()), QPoint(b.left(), b.bottom()));
        p.addLine(QPoint(b.right(), b.top()), QPoint(b.right(), b.bottom()));
        if (l < 0)
            return;
        const TfrmYJ_SqdPrint::Form::Line &x = forms[rows[row].form].lines[l];
        const int w = b.width();
        p.addText(QRect(b.left() + 10, b.top(), w / 2, b.height()), x.name, small);
        p.addText(QRect(b.left() + w / 2, b.top(), w / 4, b.height()), x.quantity, small);
        p.addText(QRect(b.left() + 3 * w / 4, b.top(), w / 4 - 10, b.height()), x.price, small);
    };
    // The footer is two text lines plus a gap of 20, and its box covers only the two lines.
    r.groupFooter.height = line * 2 + 20;
    // The operator is copied into a local so that the footer lambda captures the value rather than
    // this.
    const QString op = Operator;
    r.groupFooter.paint = [rows, forms, small, total, line, op, printed](Page &p, const QRect &b, int first, int) {
        // The group's first row gives the form; the last-row argument is not used.
        const TfrmYJ_SqdPrint::Form &f = forms[rows[first].form];
        p.addBox(QRect(b.left(), b.top(), b.width(), line * 2));
        p.addText(QRect(b.left() + 10, b.top(), b.width() / 2, line), QStringLiteral("合 计金额:"), small);
        p.addText(QRect(b.left() + b.width() / 2, b.top(), b.width() / 2 - 10, line), moneyText(f.totalCents), total,
                  Qt::AlignRight | Qt::AlignVCenter);
        p.addText(QRect(b.left() + 10, b.top() + line, b.width() / 2, line), QStringLiteral("操作员:") + op, small);
        p.addText(QRect(b.left() + b.width() / 2, b.top() + line, b.width() / 2 - 10, line),
                  QStringLiteral("打印日期:") + printed, small);
    };
    // With no rows, a blank document with the same page setup is returned, and the report is not
    // built.
    if (rows.isEmpty())
        return PageDocument(r.setup);
    return r.build(int(rows.size()));
}

void TfrmYJ_SqdPrint::Preview(db::Connection &c, QWidget *parent) const
{
    previewDocument(Layout(ReadForms(c)), parent);
}

} // namespace ward
