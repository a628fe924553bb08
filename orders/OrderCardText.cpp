/*
 * Lays out ward print texts as fixed-width lines of box-drawing characters appended to a memo:
 * infusion dosing cards, oral drug cards and treatment cards. Widths are counted in GBK bytes
 * through cut and rcut, so text with Chinese characters is trimmed by byte count, not by character
 * count. Infusion cards sit side by side in an InfusionBlock of 23 lines, which goes to the memo
 * once it holds settings.cardsPerBlock cards. Oral and treatment cards go two to a block, left
 * then right, and each block goes out when its right card ends. TextPrintSettings::Current gathers
 * the ward parameters and session values the layouts read.
 */
#include "orders/OrderCardText.h"

#include "app/Globals.h"
#include "app/ServerTime.h"
#include "app/TextHelpers.h"
#include "app/WardParameters.h"
#include "components/TplDataSet.h"
#include "platform/Gbk.h"

#include <QDate>

namespace ward {

// Reads the globals at call time; cardsPerBlock is not set here and keeps the struct's initial
// value unless the caller sets it.
TextPrintSettings TextPrintSettings::Current()
{
    TextPrintSettings s;
    s.infusionForm = ParamBQ_SYKDYGS;
    s.infusionTime = ParamBQ_SYDSJD;
    s.sheetLayout = SysParamInfo.Title.toUpper();
    s.hospitalId = HospitalId;
    s.wardName = CurrentWardName;
    s.userName = CurrentUserName;
    s.now = QDateTime::currentDateTime();
    return s;
}

// Both take the text from its first character up to `bytes` GBK bytes and differ only in the last
// flag passed to CopyGbk.
QString cut(const QString &text, int bytes) { return CopyGbk(text, 1, bytes, false); }
QString rcut(const QString &text, int bytes) { return CopyGbk(text, 1, bytes, true); }
// A negative count gives an empty string.
QString blanks(int n) { return QString(std::max(n, 0), QLatin1Char(' ')); }

QString PrintDay(const QString &yyyymmdd)
{
    // Only the first 8 characters after trimming are parsed as yyyyMMdd; a valid day prints as
    // yyyy.MM.dd followed by the day's name in brackets, and unparseable text prints as given, cut
    // to 16 bytes.
    const QDate d = QDate::fromString(yyyymmdd.trimmed().left(8), QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        return cut(yyyymmdd.trimmed(), 16);
    return d.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('[') + DayOfWeekName(d) + QLatin1Char(']');
}

// ---------------------------------------------------------------------------
// Infusion cards
// ---------------------------------------------------------------------------

namespace {

const QString kCardTop = QStringLiteral("┏━━━━━━━━━━━┓");
const QString kCardRule = QStringLiteral("┣━━━━━━━━━━━┫");
const QString kCardBottom = QStringLiteral("┗━━━━━━━━━━━┛");
const QString kCardDrugHead = QStringLiteral("┃ 药 名                ┃");
const QString kCardPrepare = QStringLiteral("┃配药       注射       ┃");
const QString kCardRound = QStringLiteral("┃巡视                  ┃");
constexpr int kDrugLines = 8;

// The form is trimmed and upper-cased before the test, so "hv" and " y " match as well.
QString infusionIndent(const QString &form)
{
    const QString f = form.trimmed().toUpper();
    if (f == QLatin1String("Y"))
        return blanks(4);
    if (f == QLatin1String("HV"))
        return blanks(1);
    return QString(); // any other form: the cards stand at the margin
}

// One card: its 20 parts for block lines 3 to 22.
struct InfusionCard {
    QString title, bedText, timeText, number, note;
    QStringList drugLines;

    QStringList parts() const
    {
        QStringList p;
        p << title << kCardTop << QStringLiteral("┃") + bedText + QStringLiteral("┃")
          << QStringLiteral("┃") + timeText + QStringLiteral("┃") << kCardRule << kCardDrugHead;
        for (int i = 0; i < kDrugLines; ++i)
            p << QStringLiteral("┃") + (i < drugLines.size() ? drugLines.at(i) : blanks(22)) + QStringLiteral("┃");
        // The labelled note is cut to 13 bytes and the number to 5, so a number such as "12.3.10"
        // prints as "12.3.".
        p << QStringLiteral("┃") + cut(QStringLiteral("嘱:") + note, 13) + QStringLiteral(" NO:") + cut(number, 5)
                 + QStringLiteral("┃")
          << kCardRule << kCardPrepare << kCardRule << kCardRound << kCardBottom;
        return p;
    }
};

// The joiner in front of a later card's part, by block line.
QString joiner(int line)
{
    switch (line) {
    case 4:
    case 6:
    case 8:
    case 17:
    case 19:
        return blanks(3);
    default:
        return QStringLiteral(" | ");
    }
}

// Writes the card at the block's current position and sends the block to memo when that card fills
// the last position.
void placeCard(const InfusionCard &card, InfusionBlock &block, const TextPrintSettings &settings, QStringList &memo)
{
    const QStringList parts = card.parts();
    const QString indent = infusionIndent(settings.infusionForm);
    for (int i = 0; i < parts.size(); ++i) {
        const int line = 3 + i;
        // The first position overwrites the line with the form's indent, dropping anything left
        // there; later positions append to it.
        if (block.position == 1)
            block.lines[line] = indent + parts.at(i);
        else
            block.lines[line] += joiner(line) + parts.at(i);
    }
    ++block.cardsPlaced;
    // A cardsPerBlock of zero or less counts as one, so each card then makes its own block; with
    // 3, the third card sends all 23 lines to memo and the block starts over.
    const int perBlock = std::max(settings.cardsPerBlock, 1);
    if (block.position >= perBlock) {
        memo << block.lines;
        block.lines = QStringList(23, QString());
        block.cardsPlaced = 0;
        block.position = 1;
    } else {
        ++block.position;
    }
}

// A drug text over one or two card lines of 22 bytes.
QStringList drugCardLines(const QString &text)
{
    const QString t = text.trimmed();
    // Text of up to 22 bytes takes one line; longer text gives a first 22-byte line and a second
    // line of up to 22 bytes from where the first stopped, and anything beyond that is dropped.
    if (platform::gbkWidth(t) <= 22)
        return {cut(t, 22)};
    int taken = 0;
    const QString first = CopyGbkEx(t, 1, 22, false, taken);
    return {first, CopyGbk(t, taken + 1, 22, false)};
}

} // namespace

void LayoutInfusionCard(const std::vector<InfusionDrug> &drugs, const QString &bed, const QString &name,
                        const QString &timeText, int bottles, InfusionBlock &block,
                        const TextPrintSettings &settings, QStringList &memo)
{
    // An order with no drugs places no card and leaves the block as it was.
    if (drugs.empty())
        return;
    InfusionCard card;
    // The title comes from the first drug's route, centred in 26; the note below comes from the
    // last drug's usage.
    card.title = CenterPad(drugs.front().route.trimmed() + QStringLiteral("加药单"), QLatin1Char(' '), 26);
    card.bedText = QStringLiteral("床号:") + cut(bed, 8) + QLatin1Char(' ') + cut(name, 8);
    // An infusionTime parameter of "0" prints the time label followed by blanks instead of the
    // time.
    card.timeText = settings.infusionTime.trimmed() == QLatin1String("0")
                        ? QStringLiteral("时间:") + blanks(17)
                        : cut(QStringLiteral("时间:") + timeText, 22);
    card.note = drugs.back().usage;
    QStringList lines;
    for (const InfusionDrug &d : drugs)
        lines << drugCardLines(d.dose.isEmpty() ? d.name : d.name + QLatin1Char(' ') + d.dose);
    // Each bottle gets its own cards, numbered group.sequence.bottle, and a bottle count of zero
    // or less places nothing; 10 drug lines and 2 bottles place four cards, two numbered 1.1.1 and
    // two numbered 1.1.2.
    for (int b = 1; b <= bottles; ++b) {
        card.number = QStringLiteral("%1.%2.%3").arg(block.group).arg(block.sequence).arg(b);
        // Eight drug lines a card; the rest on a continuation card with the
        // same number (a wrapped name goes on with it).
        for (int from = 0; from < lines.size(); from += kDrugLines) {
            card.drugLines = lines.mid(from, kDrugLines);
            placeCard(card, block, settings, memo);
        }
    }
}

void BuildInfusionCardText(TplDataSet &rows, const InfusionDrugSource &drugs, const TextPrintSettings &settings,
                           QStringList &memo)
{
    InfusionBlock block;
    bool firstRow = true;
    // Rows are taken in dataset order, so a bed's rows, and an order's rows within a bed, must
    // arrive together to share numbering.
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString bed = rows.text(QStringLiteral("CH0000")).trimmed();
        const QString order = rows.text(QStringLiteral("YZID00")).trimmed();
        // A new bed resets group to 0 here, and it becomes 1 just below; rows (bed A, order X),
        // (A, X), (A, Y), (B, Z) are numbered 1.1, 1.2, 2.1 and 1.1.
        if (firstRow || bed != block.bed) {
            block.group = 0;
            block.sequence = 1;
        }
        if (firstRow || order != block.order || bed != block.bed) {
            ++block.group;
            block.sequence = 1;
        } else {
            ++block.sequence;
        }
        firstRow = false;
        block.bed = bed;
        block.order = order;
        const QString qssj = rows.text(QStringLiteral("QSSJ00"));
        const QString timeText = qssj.left(10) + blanks(2) + FirstDoseClock(qssj);
        // CS0000 is read as a decimal and truncated, so "2.7" gives 2 bottles, and text that is
        // not a number gives 0, which places no card.
        const int bottles = static_cast<int>(rows.text(QStringLiteral("CS0000")).trimmed().toDouble());
        LayoutInfusionCard(drugs(rows.value(QStringLiteral("YZID00"))), bed,
                           rows.text(QStringLiteral("XM0000")).trimmed(), timeText, bottles, block, settings, memo);
    }
    // A part-filled block goes out after the last row; a block that placeCard has just sent out is
    // empty and is not pushed again.
    if (block.cardsPlaced > 0)
        memo << block.lines;
}

// ---------------------------------------------------------------------------
// Oral drug cards
// ---------------------------------------------------------------------------

namespace {

const QString kOralRule = QStringLiteral("━━━━━━━━━━━━━━━━━━━━━━━");
const QString kOralTitle = QStringLiteral("口  服  药  卡");

struct OralHeader {
    QString admission, bed, name, dateLine;
};

// The baby name YEXM00 is used whenever it is not blank, and every field is cut to 10 bytes.
OralHeader oralHeader(TplDataSet &rows)
{
    OralHeader h;
    h.admission = cut(rows.text(QStringLiteral("ZYH000")), 10);
    h.bed = QStringLiteral("床号:") + cut(rows.text(QStringLiteral("CH0000")), 10);
    const QString baby = rows.text(QStringLiteral("YEXM00"));
    h.name = cut(baby.trimmed().isEmpty() ? rows.text(QStringLiteral("XM0000")) : baby, 10);
    h.dateLine = QStringLiteral("服药日期: ") + PrintDay(rows.text(QStringLiteral("YYRQ00"))) + blanks(10);
    return h;
}

} // namespace

// Each copy lays out the whole dataset again from its first row; copies of zero or less produce
// nothing.
void LayoutOralDrugCards(TplDataSet &rows, QStringList &memo, int copies)
{
    for (int copy = 0; copy < copies; ++copy) {
        QStringList block(16, QString());
        bool right = false;
        int used = 0;
        QString admission;
        auto header = [&](const OralHeader &h) {
            if (!right) {
                block[0].clear();
                block[1] = blanks(10) + kOralTitle + blanks(20);
                block[2].clear();
                block[3] = h.bed + h.name + QLatin1Char(' ') + h.admission;
                block[4] = h.dateLine;
                block[5] = kOralRule;
            } else {
                block[1] += blanks(15) + blanks(10) + kOralTitle + blanks(22);
                block[3] += blanks(15) + h.bed + h.name + QLatin1Char(' ') + h.admission;
                block[4] += blanks(15) + h.dateLine;
                block[5] += blanks(4) + kOralRule;
            }
            used = 0;
        };
        auto finishCard = [&] {
            for (int k = used + 1; k <= 8; ++k) {
                if (right)
                    block[5 + k] += blanks(4) + blanks(46);
                else
                    block[5 + k] = blanks(46);
            }
            if (right) {
                memo << block.mid(0, 14);
                block = QStringList(16, QString());
            }
            right = !right;
        };
        bool first = true;
        for (rows.first(); !rows.eof(); rows.next()) {
            const OralHeader h = oralHeader(rows);
            if (first) {
                header(h);
            } else if (h.admission != admission || used == 8) {
                finishCard();
                header(h);
            }
            first = false;
            admission = h.admission;
            ++used;
            // The drug line is YPXX00, two blanks and YFXX00, cut to 46 bytes.
            const QString text = cut(rows.text(QStringLiteral("YPXX00")).trimmed() + blanks(2)
                                         + rows.text(QStringLiteral("YFXX00")).trimmed(),
                                     46);
            if (right)
                block[5 + used] += blanks(4) + text;
            else
                block[5 + used] = text;
        }
        // When at least one row was read, the open block goes to memo as it stands, all 16 lines.
        if (!first)
            memo << block;
    }
}

// ---------------------------------------------------------------------------
// Treatment cards
// ---------------------------------------------------------------------------

namespace {

struct TreatmentHeader {
    QString admission, bed, department, date, name;
};

const QStringList kTreatmentHead{
    QStringLiteral("┏━━━━━━━━━━━━━━━━━━━━━━┓"), QString(), QStringLiteral("┣━━━━━━━━━━━━━━━━━━━━━━┫"), QString(),
    QStringLiteral("┣━━━━━━━━━━━━━━━━┳━━━━━┫"), QStringLiteral("┃药品名称                        ┃   频率   ┃"),
    QStringLiteral("┣━━━━━━━━━━━━━━━━╋━━━━━┫")};
const QStringList kTreatmentFoot{QStringLiteral("┣━━━━━━━━━━━━━━━━┻━━━━━┫"),
                                 QStringLiteral("┃签字：                                      ┃"),
                                 QStringLiteral("┗━━━━━━━━━━━━━━━━━━━━━━┛")};

} // namespace

void LayoutTreatmentCards(TplDataSet &rows, const DepartmentNames &departments, QStringList &memo, int copies)
{
    const QString cardTitle = cut(QStringLiteral("治疗卡"), 12);
    for (int copy = 0; copy < copies; ++copy) {
        QStringList block(22, QString());
        bool right = false;
        int used = 0;
        QString admission;
        auto header = [&](const TreatmentHeader &h) {
            // The right card's head parts follow the left card after 2 blanks, as every right-side
            // line does through put.
            const QString lead = right ? blanks(2) : QString();
            QStringList parts = kTreatmentHead;
            parts[1] = QStringLiteral("┃") + h.department + cardTitle + h.date + QStringLiteral("┃");
            parts[3] = QStringLiteral("┃") + h.admission + h.name + h.bed + QStringLiteral("┃");
            if (!right) {
                block[0].clear();
                block[1] = blanks(21) + QStringLiteral("治疗卡") + blanks(21);
                for (int i = 0; i < parts.size(); ++i)
                    block[2 + i] = parts.at(i);
            } else {
                block[1] += blanks(15) + QStringLiteral("治疗卡") + blanks(15);
                for (int i = 0; i < parts.size(); ++i)
                    block[2 + i] += lead + parts.at(i);
            }
            used = 0;
        };
        auto put = [&](int line, const QString &text) {
            if (right)
                block[line] += blanks(2) + text;
            else
                block[line] = text;
        };
        // Pads the unused drug lines, writes the foot, and pushes the block after a right card or
        // when `last` is set, so a lone left card at the end still goes to memo.
        auto finishCard = [&](bool last) {
            for (int k = used + 1; k <= 10; ++k)
                put(8 + k, QStringLiteral("┃") + blanks(32) + QStringLiteral("┃") + blanks(10) + QStringLiteral("┃"));
            for (int i = 0; i < kTreatmentFoot.size(); ++i)
                put(19 + i, kTreatmentFoot.at(i));
            if (right || last) {
                memo << block;
                block = QStringList(22, QString());
            }
            right = !right;
        };
        auto headerOf = [&] {
            TreatmentHeader h;
            h.admission = cut(QStringLiteral("住院号:") + rows.text(QStringLiteral("ZYH000")).trimmed(), 22);
            h.bed = cut(QStringLiteral("床号:") + rows.text(QStringLiteral("CH0000")).trimmed(), 14);
            // The department name comes from the departments lookup for KSH000; an empty lookup
            // leaves it blank.
            h.department = cut(departments ? departments(rows.text(QStringLiteral("KSH000")).trimmed()) : QString(), 22);
            h.date = cut(rows.text(QStringLiteral("YYRQ00")), 10);
            const QString baby = rows.text(QStringLiteral("YEXM00"));
            h.name = cut(baby.trimmed().isEmpty() ? rows.text(QStringLiteral("XM0000")) : baby, 8);
            return h;
        };
        bool first = true;
        for (rows.first(); !rows.eof(); rows.next()) {
            const TreatmentHeader h = headerOf();
            if (first) {
                header(h);
            } else if (h.admission != admission || used == 10) {
                finishCard(false);
                header(h);
            }
            first = false;
            admission = h.admission;
            ++used;
            put(8 + used, QStringLiteral("┃") + cut(rows.text(QStringLiteral("YPMC00")), 32) + QStringLiteral("┃")
                              + cut(rows.text(QStringLiteral("PCMC00")), 10) + QStringLiteral("┃"));
        }
        // Closing with last set gives the final card its padding and foot and pushes it even when
        // it sits on the left.
        if (!first)
            finishCard(true);
    }
}

} // namespace ward
