#pragma once
// The rules of the loose prescription screens as functions over plain
// values, so that they hold the same on the screens and in tests: which
// action a tree node offers, the checks each maintenance action makes in
// their fixed order, the group numbers of the lines, the total in exact
// cents, the drug list a patient and a doctor may choose from, the stock
// shortage of a stored prescription, and the save of a new prescription in
// one transaction.
#include "components/OrderGrids.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace db {
class Connection;
class StoredProc;
}

namespace ward {

// ---- The line grids --------------------------------------------------------------------

// How a cell of a prescription's line grid is drawn (ScripCol columns):
// the first line's 同组 cannot be ticked (grey); a grouped line's 频次, 用法,
// 用药周期 and 用法嘱咐 are its group's (the info colour); on the entry grid
// the 皮试 of a drug that needs no skin test takes no input (grey).
// `skinTest` is the line's drug's SFPSYY ("Y", "N"; empty: no drug yet or
// not asked). Herbal prescriptions show none of these columns.
enum class ScripCellLook { Plain, Info, Grey };
ScripCellLook PrescriptionCellLook(int row, int column, bool herbal, bool grouped, const QString &skinTest);
// The background of a look; invalid for Plain (the grid's own).
QColor PrescriptionCellColour(ScripCellLook look);

// ---- Maintenance ---------------------------------------------------------------------

enum class ScripAction { Add, Edit, Delete, Copy, Void, Charge, RefundApply, Print };

// The actions a tree node offers: the root and the state nodes none; a
// prescription by the state node it hangs under.
struct ScripNodeActions {
    bool del = false, edit = false, copy = false, voidIt = false, charge = false, print = false;
    bool operator==(const ScripNodeActions &) const = default;
};
ScripNodeActions ActionsForNode(bool isPrescription, const QString &state);

// What an action's checks look at.
struct ScripActionContext {
    bool current = false;     // a prescription is loaded
    bool gridHasRows = false; // the line grid shows lines
    QString typedNumber;      // the prescription-number field
    QString currentNumber;    // the loaded prescription's number
    QString state;            // the loaded prescription's state
    QString totalText;        // the total field ("12.5元", "-12.5元")
};
// The warning of the first failed check, empty when every check passed.
QString CheckScripAction(ScripAction action, const ScripActionContext &ctx);

// The tree: the category word of a prescription and its node text.
QString CategoryWord(const QString &category);
QString PrescriptionNodeText(const QString &category, const QString &number, const QString &reverses);
// The state node a prescription hangs under (0 .. 5), -1 for a state no
// node shows.
int StateNodeIndex(const QString &state);
QStringList StateNodeTexts();
// What a prescription's source code CFSRBZ means ("4" 普通, "5" 带药,
// "6" 毒麻); a code without a meaning is shown as it is.
QString PrescriptionSourceText(const QString &code);

// Whether the prescription's lines need more than the pharmacy holds, each
// line's quantity in dose units (quantity x its unit factor) against the
// stock not yet promised; a line whose drug has no stock row in the
// prescription's pharmacy is a shortage. Raises db::DbError.
bool HasStockShortage(db::Connection &c, const QString &number);

// ---- Entry ---------------------------------------------------------------------------

// Group numbers of the lines from their 同组 boxes: the first line and every
// line not ticked get "0" unless a ticked line below joins them; a ticked
// line joins the line above and both carry the group's number, counted
// 1, 2, ... in line order.
QStringList AssignGroupNumbers(const QList<bool> &sameGroup);

// A decimal text as ten-thousandths, exactly ("1.5" is 15000); empty for no
// number or more than 4 decimals.
std::optional<qint64> TenThousandths(const QString &text);

// One line's part of the total.
struct TotalLine {
    double stockPrice = 0;  // retail price per stock unit
    double stockFactor = 0; // dose units per stock unit
    QString factor;         // dose units per the line's unit
    QString quantity;       // in the line's unit
};
// The total in cents over the lines with a price above 0, a unit factor and
// a quantity: each line's amount to the cent (halves to the even cent).
qint64 PrescriptionTotalCents(const QList<TotalLine> &lines);
// Cents as the shortest text: "12", "12.5", "0.05", "-3.2".
QString CentsText(qint64 cents);
// The total as the screen shows it: the shortest text + "元".
QString CalcPrescriptionTotal(const QList<TotalLine> &lines);
// Whether a total is too large to store (1 亿元 and above).
bool TotalTooLarge(qint64 cents);

// The doctor's levels for the narcotic drug list, as whole numbers.
struct DoctorLevels {
    qint64 cf = 0, mz = 0, dp = 0, sj = 0;
};
DoctorLevels ReadDoctorLevels(const QString &cf, const QString &mz, const QString &dp, const QString &sj);

// The drug list of the entry screen: the view for an insured or
// self-paying patient and an ordinary or narcotic prescription, and its
// condition with bound values (the pharmacy, the category, the insurance
// kind and class; for a narcotic prescription the doctor's rights).
struct DrugListSource {
    QString table;
    QString filter;
    QVariantMap params;
};
DrugListSource SetDrugListSource(const t_BRXXRecord &patient, bool narcotic, const QString &pharmacy,
                                 const QString &category, const DoctorLevels *doctor = nullptr);

// The three unit choices of a drug: for an outpatient pharmacy (kind "2")
// the outpatient unit first, else the inpatient unit; the dose unit third
// with factor "1".
struct DrugUnits {
    QString zyName, zyFactor, mzName, mzFactor, doseName;
};
std::array<t_CFDWXX, 3> UnitChoices(const QString &pharmacyKind, const DrugUnits &units);

// A number as the shortest decimal text (no exponent, no trailing zeros).
QString NumberText(double value);

// ---- Saving --------------------------------------------------------------------------

struct ScripHeader {
    t_BRXXRecord patient;
    QString pharmacy;   // YFBMBH
    QString doctor;     // YGBH00
    QString category;   // YPDLBH
    bool narcotic = false;
    QString disease;    // BZID00, empty when none
    int doses = 1;      // 贴数
    int decoctions = 0; // 代煎
    qint64 totalCents = 0;
    bool skinTest = false;
    QString herbalUsage;  // 整剂用法 (herbal)
    QString herbalAdvice; // 嘱咐 (herbal)
};

struct ScripLine {
    double drug = 0;
    QString name, dose, quantity, unitName, factor, remark;
    QString frequencyId; // empty when none
    QString days, usage, advice, group, skinTestKind, lineUsage;
};

// Which of the calls failed.
enum class ScripSaveStep { Number, Header, Line, Commit };

// Stores a new prescription: takes a number from SF_YK_GETLSH (handed to
// `numberTaken` at once), calls SP_BQ_ZYCF00 and SP_BQ_ZYCFMX for each
// line, then commits; every parameter is set for every call, so no line
// keeps a value of the line before. Any failure rolls the whole back and
// raises db::DbError; `failedStep` then says where.
QString SavePrescription(db::Connection &c, const ScripHeader &header, const QList<ScripLine> &lines,
                         qint64 operatorId, const std::function<void(const QString &)> &numberTaken,
                         ScripSaveStep *failedStep);

// What a new and a changed prescription pass alike. A blank text, or one
// that is no whole number, binds NULL.
QVariant ScripTextOrNull(const QString &text);
QVariant ScripWholeOrNull(const QString &text);
// SP_BQ_ZYCF00's parameters but the mode, number, drug class, narcotic
// kind and entry mark.
void BindScripHeader(db::StoredProc &header, const ScripHeader &h, qint64 operatorId);
// SP_BQ_ZYCFMX's parameters of line `l` of prescription `cf` but the mode
// and id, and of a herbal line also its usage, advice, group and skin
// test; `number` reads the dose, quantity and factor texts.
void BindScripLine(db::StoredProc &line, const ScripHeader &h, const ScripLine &l, const QString &cf,
                   QVariant (*number)(const QString &));
// After a failed save: its transaction rolled back where the connection
// still holds one; a connection that is gone leaves the first error to
// say why.
void RollBackFailedSave(db::Connection &c);

} // namespace ward
