#pragma once
// The ward's patient cards as fixed-width text for the text printer:
// infusion (加药) cards, oral drug cards and treatment cards, several side
// by side in one text block. Widths count GBK bytes (a Chinese or
// box-drawing character takes two), values are cut to their cells without
// splitting a character, and every line of a box is as wide as its border.
#include "orders/BottleLabels.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <vector>

namespace ward {

class TplDataSet;

// The settings and login values the text layouts read; Current() takes
// them from the ward parameters and the login, tests give their own.
struct TextPrintSettings {
    QString infusionForm;      // BQ_SYKDYGS: "Y" four blanks of indent, "HV" one
    QString infusionTime;      // BQ_SYDSJD: "0" leaves the time out
    int cardsPerBlock = 3;     // BQ_SYDDYL: infusion cards side by side
    QString sheetLayout;       // BQ_DY_JRZS00_TITLE, upper-cased
    QString hospitalId;
    QString wardName;
    QString userName;
    QDateTime now;             // the workstation's clock, for the footers
    static TextPrintSettings Current();
};

// cut(T, n): at most n bytes of T, blank-padded to n on the right; rcut on the left.
QString cut(const QString &text, int bytes);
QString rcut(const QString &text, int bytes);
QString blanks(int n);
// day(D): "YYYY.MM.DD[周x]" of a 'YYYYMMDD' text; 16 bytes.
QString PrintDay(const QString &yyyymmdd);

// The infusion cards of one document: the block of 23 text lines being
// filled, the card's place in it and the numbering of the order groups.
struct InfusionBlock {
    QStringList lines = QStringList(23, QString());
    int position = 1;
    int cardsPlaced = 0;
    int group = 0;
    int sequence = 1;
    QString bed;
    QString order;
};

// The cards of one order group at one time: one per bottle (continued on a
// further card after eight drug lines), appended block by block to `memo`.
void LayoutInfusionCard(const std::vector<InfusionDrug> &drugs, const QString &bed, const QString &name,
                        const QString &timeText, int bottles, InfusionBlock &block,
                        const TextPrintSettings &settings, QStringList &memo);

// The drugs of an order group by its YZID00.
using InfusionDrugSource = std::function<std::vector<InfusionDrug>(const QVariant &yzid)>;

// The infusion cards of every row (YZID00, CS0000 bottles, CH0000, XM0000,
// QSSJ00; ordered by bed, group and time), the last block included.
void BuildInfusionCardText(TplDataSet &rows, const InfusionDrugSource &drugs, const TextPrintSettings &settings,
                           QStringList &memo);

// Oral drug cards, two per block (ZYH000, CH0000, YEXM00, XM0000, YYRQ00,
// YPXX00, YFXX00; ordered by patient).
void LayoutOralDrugCards(TplDataSet &rows, QStringList &memo, int copies = 1);

// The name of a department by its number.
using DepartmentNames = std::function<QString(const QString &number)>;
// Treatment cards, two per block (ZYH000, CH0000, KSH000, YYRQ00, YEXM00,
// XM0000, YPMC00, PCMC00; ordered by patient).
void LayoutTreatmentCards(TplDataSet &rows, const DepartmentNames &departments, QStringList &memo, int copies = 1);

} // namespace ward
