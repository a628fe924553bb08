#pragma once
// The rules of the order entry line, as functions over plain records so
// that they hold the same on the screen and in tests: the drug's stock
// record and the line's doctor, the doctor's narcotic and prescription
// rights, the checks of a western, herbal or non-drug line with every limit,
// the same-group (同组) rules and the handling-kind lists.
//
// Quantities are checked on the typed decimal text with exact arithmetic, so
// that a limit of 9999999999 is not blurred by binary floating point.
#include "app/UnitBQ_YZPublic.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace ward {

// The largest quantity or dose an order line takes (the entry and the edit
// checks alike).
inline const QString kMaxQuantity = QStringLiteral("9999999999");

// The stock record of a drug in a pharmacy, from VW_BQ_YFYPSC.
struct t_YPSC00 {
    QString YPNM00; // drug internal code
    QString YPMC00; // the drug name as picked
    QString YPGG00; // strength
    QString JLDW00; // dose unit
    QString ZYFYDW; // inpatient dispensing unit
    QString Z2J000; // dose per dispensing unit
    QString CYJL00; // usual dose
    QString SFPSYY; // "Y": the drug calls for a skin test
    QString SFDZGG; // "1": another strength may be dispensed
    QString QZFS00; // rounding mode of the fetch quantity
    QString LBBH00; // "0" western, "1" patent, "2" herbal
    QString DMBZ00; // "1" narcotic
    QString CFJB00; // prescription level
    QString MZDJ00; // anaesthetic level
    QString DPDJ00; // toxic-drug level
    QString SJDJ00; // psychotropic level
    QString KCSL00; // stock
    QString YFBMBH; // pharmacy number
    QString YFBMMC; // pharmacy name
    QString YFID00; // default usage
    QString YPYFMC;
    QString YXTZBZ; // same-group flag of the default usage
    QString MRQSSJ; // default start time of the default usage
    QString YFLBID; // category of the default usage
};

// The doctor of an entry line; the levels are texts holding whole numbers.
struct t_KZYS00 {
    int YGBH00 = 0;
    QString ZWXM00;
    QString CFJB00;
    QString Unused;
    QString MZDJ00;
    QString DPDJ00;
    QString SJDJ00;
};

// Inputs of the fetch-quantity computation of a line.
struct t_JSLYL0 {
    QString ZQDW00;                        // cycle unit of the frequency, empty when none
    QString ZQCS00 = QStringLiteral("1"); // times per cycle
    QString Z2J000;
    QString QZFS00;
};

// Whether the doctor may order the drug: for a narcotic (DMBZ00 "1") the
// anaesthetic and toxic-drug levels of the drug must not exceed the
// doctor's, and a drug with a psychotropic level above 0 needs a doctor
// whose level is not 0 and is at most the drug's (or below 0); for every
// drug the prescription level must not exceed the doctor's. Levels compare
// as whole numbers ("10" is above "9"). A drug level that is no number
// refuses; a doctor level that is no number counts 0.
bool HasDrugRights(const t_YPSC00 &stock, const t_KZYS00 &doctor);

// A decimal text within (0, upper]; false for an empty text or no number.
bool DecimalInRange(const QString &text, const QString &upper);
// A whole-number text below `limit`; false for an empty text or no number.
bool WholeBelow(const QString &text, long long limit);

// Where a refused line puts the focus: the objectName of the field.
struct EntryRefusal {
    QString message;
    QString field;
    bool refused() const { return !message.isEmpty() || !field.isEmpty(); }
};

// The western line as its fields hold it.
struct WesternLineFields {
    QString patientName; // EditBRXM
    QString time;        // MaskEditX 'YYYY.MM.DD HH:MM'
    QString doctor;      // EditKZYSX
    bool sameGroup = false;
    QString drug;        // EditYPMCX
    QString drugCode;    // YPNM00 of the stock record
    int term = 0;        // 0 long-term, 1 short-term
    QString handlingKind;
    QString quantity;    // UMEditLYLX
    QString dose;        // UMEditMCYLX
    QString usage;       // IEditYFX
    QString frequency;   // IEditPCX
    QString cycleUnit;   // ZQDW00 of the frequency
    bool diseaseAsked = false; // IEditBZDX shown and enabled
    QString disease;
    t_YPSC00 stock;
    t_KZYS00 doctorRecord;
};

struct HerbalLineFields {
    QString patientName;
    QString time; // MaskEditZ
    QString doctor;
    bool sameGroup = false;
    QString drug;
    QString drugCode;
    QString dose;        // UMEditMCYLZ
    QString doses;       // SEditZYTSZ (贴数)
    QString decoctions;  // SEditJYCSZ
    bool diseaseAsked = false;
    QString disease;
    t_YPSC00 stock;
    t_KZYS00 doctorRecord;
};

struct NonDrugLineFields {
    QString patientName;
    QString time; // MaskEditF
    QString doctor;
    QString item;             // IEditZLXMMCF
    bool quantityAsked = true; // UMEditMCSLF enabled
    QString quantity;
    int term = 0;
    QString days;             // UMEditTSF
    bool departmentChosen = false;
    QString remark;           // EditBZF
};

// What the checks need beside the fields: the server's date, the lines of
// the last pending drug group, and the contraindication check of a joined
// group (given the codes; false when it refused and has said why).
struct EntryContext {
    QDate serverDate;
    const t_GroupYPXXRecord *lastGroup = nullptr;
    std::function<bool(const QString &codes)> contraindicationOk;
};

// The checks of each line in their fixed order; the first failure is
// returned (a refusal with a field but no message: the contraindication
// check has shown its own warning).
EntryRefusal CheckWesternLine(const WesternLineFields &f, const EntryContext &ctx);
EntryRefusal CheckHerbalLine(const HerbalLineFields &f, const EntryContext &ctx);
EntryRefusal CheckNonDrugLine(const NonDrugLineFields &f, const EntryContext &ctx);

// The codes handed to the contraindication check: each line's YPNM00 of the
// group followed by ",", then the new drug's code.
QString ContraindicationCodes(const t_GroupYPXXRecord &group, const QString &newCode);

// The same-group rule a new western group leaves: 1 western long-term,
// 2 western short-term, 3 patent long-term, 4 patent short-term when the
// usage allows joining (blank, or its YXTZBZ "0"), else 0.
int WesternGroupRuleFor(const QString &category, int term, bool usageAllowsJoining);
// Whether a western line of `term` may join the last group.
bool MayJoinWesternGroup(int groupCategory, int rule, int term);
// The same for herbal lines (rule 1 long-term, 2 short-term).
bool MayJoinHerbalGroup(int rule, int term);

// The handling-kind lists (item, fetch mode): 0 the kinds of a long-term
// drug line, 1 those of a short-term one (list 0, then 出院带药 and
// 应急领药: items 6 and 7), 2 出院带药 alone, 3 应急领药 alone, and 4 the
// kinds of a non-drug line.
QList<std::pair<QString, QString>> HandlingKindList(int list);
// Kinds for which a short-term drug line fetches nothing (no quantity).
bool KindFetchesNothing(const QString &kind);

// Whether a dose is far from the drug's usual dose: ten times it or more, or
// a tenth of it or less. Such a dose is mostly a slip (typed behind the
// proposed one, or in another unit) and is asked about before the line is
// added. Without a usual dose, or with a dose that is no positive number,
// nothing is far (the dose limits judge those).
bool DoseFarFromUsual(const QString &dose, const QString &usualDose);
// The question asked about such a dose, naming both with the dose unit.
QString DoseFarQuestion(const QString &dose, const QString &usualDose, const QString &unit);

} // namespace ward
