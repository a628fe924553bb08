/*
 * Builds the whole demo hospital in one transaction from a few options. The options are clamped
 * first, and a staff plan is derived from the seed. System rows, departments, staff with rights
 * and each ward's patients and beds are then inserted here. The other demo fill functions follow
 * in a fixed order, later ones reading rows the earlier ones wrote. Staff and patients use
 * separately seeded generators, so the same options and server date give the same rows apart from
 * password hashes. demoLogins rebuilds the staff plan from the default options without the
 * database, so its list matches a hospital made with those defaults.
 */
#include "database/demo/DemoHospital.h"

#include "database/PasswordHash.h"
#include "database/demo/DemoAdmissions.h"
#include "database/demo/DemoChargeRules.h"
#include "database/demo/DemoDictionaries.h"
#include "database/demo/DemoClinicalRecords.h"
#include "database/demo/DemoDrugClassification.h"
#include "database/demo/DemoDischarge.h"
#include "database/demo/DemoFeeStatistics.h"
#include "database/demo/DemoCharges.h"
#include "database/demo/DemoDailyBills.h"
#include "database/demo/DemoEntry.h"
#include "database/demo/DemoInputCodes.h"
#include "database/demo/DemoReportCentre.h"
#include "database/demo/DemoTemplates.h"
#include "database/demo/DemoOrders.h"
#include "database/demo/DemoPrescriptions.h"
#include "database/demo/DemoCommonItems.h"
#include "database/demo/DemoMedTech.h"
#include "database/demo/DemoDocuments.h"
#include "database/demo/DemoDuty.h"
#include "database/demo/DemoWardQueries.h"
#include "database/demo/DemoPharmacy.h"
#include "database/demo/DemoModules.h"
#include "database/demo/DemoReports.h"
#include "database/demo/DemoSigns.h"
#include "database/demo/DemoSupplyRoom.h"
#include "database/Query.h"
#include "database/SchemaInstaller.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QTime>
#include <utility>

namespace db::demo {

namespace {

// A small deterministic generator (splitmix64): the same seed gives the same
// sequence on every platform and compiler.
class Rng {
public:
    explicit Rng(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // For n of 0 or 1 this returns 0 without drawing, so such calls leave the sequence unchanged.
    // Otherwise the draw is reduced modulo n, giving 0..n-1.
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }

private:
    quint64 m_state;
};

// A name character with the first letters of its pinyin and wubi codes, so
// that the look-up pop-ups find staff by their search codes.
struct NameChar {
    const char *hz;
    char py;
    char wb;
};

const NameChar kSurnames[] = {
    {"王", 'W', 'G'}, {"李", 'L', 'S'}, {"张", 'Z', 'X'}, {"刘", 'L', 'Y'}, {"陈", 'C', 'B'},
    {"杨", 'Y', 'S'}, {"赵", 'Z', 'F'}, {"黄", 'H', 'A'}, {"周", 'Z', 'M'}, {"吴", 'W', 'K'},
    {"徐", 'X', 'T'}, {"孙", 'S', 'B'}, {"胡", 'H', 'D'}, {"朱", 'Z', 'R'}, {"高", 'G', 'Y'},
    {"林", 'L', 'S'}, {"何", 'H', 'W'}, {"郭", 'G', 'Y'}, {"马", 'M', 'C'}, {"罗", 'L', 'L'},
};
const NameChar kMaleGiven[] = {
    {"伟", 'W', 'W'}, {"强", 'Q', 'X'}, {"磊", 'L', 'D'}, {"军", 'J', 'P'}, {"勇", 'Y', 'C'},
    {"杰", 'J', 'S'}, {"涛", 'T', 'I'}, {"明", 'M', 'J'}, {"超", 'C', 'F'}, {"刚", 'G', 'M'},
};
const NameChar kFemaleGiven[] = {
    {"芳", 'F', 'A'}, {"娜", 'N', 'V'}, {"敏", 'M', 'T'}, {"静", 'J', 'G'}, {"丽", 'L', 'G'},
    {"艳", 'Y', 'D'}, {"娟", 'J', 'V'}, {"霞", 'X', 'F'}, {"婷", 'T', 'V'}, {"雪", 'X', 'F'},
};

struct Name {
    QString text, py, wb;
};

// Draws a surname, then one or two given characters from the list for the sex. The pinyin and wubi
// strings collect one initial per character, so a three-character name gets three-letter codes.
// The number of draws varies with the name's length, so every later draw depends on the earlier
// names.
Name makeName(Rng &rng, bool female)
{
    Name n;
    auto add = [&n](const NameChar &c) {
        n.text += QString::fromUtf8(c.hz);
        n.py += QLatin1Char(c.py);
        n.wb += QLatin1Char(c.wb);
    };
    add(kSurnames[rng.below(int(std::size(kSurnames)))]);
    const int parts = 1 + rng.below(2);
    for (int i = 0; i < parts; ++i) {
        if (female)
            add(kFemaleGiven[rng.below(int(std::size(kFemaleGiven)))]);
        else
            add(kMaleGiven[rng.below(int(std::size(kMaleGiven)))]);
    }
    return n;
}

struct WardName {
    const char *ward, *department, *py;
};
const WardName kWardNames[] = {
    {"内科病区", "内科", "NKBQ"},
    {"外科病区", "外科", "WKBQ"},
    {"妇产科病区", "妇产科", "FCKBQ"},
};
// The ward whose patients are all women (and where the newborn is).
constexpr int kObstetricWard = 2;

struct Options {
    int wards, beds, patients;
    quint32 seed;
};

// Clamps the options to 1..20 wards, 1..99 beds and 0 up to the bed count in patients. For
// example, 15 patients asked for on 12 beds become 12.
Options normalised(const DemoOptions &o)
{
    Options n;
    n.wards = qBound(1, o.wards, 20);
    n.beds = qBound(1, o.bedsPerWard, 99);
    n.patients = qBound(0, o.patientsPerWard, n.beds);
    n.seed = o.seed;
    return n;
}

// The first ward may be larger than the others (the benchmarks' ward).
Options firstWardOptions(Options o, const DemoOptions &given)
{
    // Only a positive count overrides, and the beds grow to hold the patients. For example, 12
    // beds with 60 patients give 60 beds; the other wards keep the normalised options.
    if (given.firstWardPatients > 0) {
        o.patients = qBound(0, given.firstWardPatients, 99);
        o.beds = qMax(o.beds, o.patients);
    }
    return o;
}

QString wardName(int w)
{
    // Wards past the named ones get a numbered general name from the 1-based ward number, so index
    // 4 gives 综合5病区.
    return w < int(std::size(kWardNames)) ? QString::fromUtf8(kWardNames[w].ward)
                                          : QStringLiteral("综合%1病区").arg(w + 1);
}

QString departmentName(int w)
{
    return w < int(std::size(kWardNames)) ? QString::fromUtf8(kWardNames[w].department)
                                          : QStringLiteral("综合%1科").arg(w + 1);
}

// Clinical departments take ids 101..120 and wards 201..220 for up to 20 wards. These stay clear
// of the pharmacies and the store in the 300s and 400s.
int clinicalId(int w) { return 101 + w; }
int wardId(int w) { return 201 + w; }
constexpr int kDrugStore = 401;

QString bedNo(int w, int bed) // bed is 1-based
{
    // The number is the 1-based ward number followed by the bed, zero-padded to two digits. Ward
    // index 0 with bed 7 gives '107', and ward index 11 with bed 3 gives '1203'.
    return QStringLiteral("%1%2").arg(w + 1).arg(bed, 2, 10, QLatin1Char('0'));
}

// The staff: one administrator, and per ward a head nurse, two nurses and a
// doctor. Group codes: 01 nurse, 02 doctor, 03 head nurse, 04 administrator.
struct Staff {
    int id;
    QString badge, password, role, group;
    Name name;
    int ward; // -1 = every ward
    bool doctor;
};

QList<Staff> staffPlan(const Options &o)
{
    // Staff use a generator seeded from a value derived from the options' seed, not the patient
    // generator. The plan therefore depends only on the seed and the ward count, which lets
    // demoLogins recompute it.
    Rng rng(quint64(o.seed) * 2654435761ULL + 7);
    QList<Staff> staff;
    staff.append({1, QStringLiteral("ADMIN"), QStringLiteral("admin123"), QStringLiteral("系统管理员"),
                  QStringLiteral("04"), makeName(rng, false), -1, false});
    for (int w = 0; w < o.wards; ++w) {
        // Ids per ward start at 1000 + 10 × the 1-based ward number, so the first ward's staff are
        // 1011..1014. Badges end in the two-digit ward number.
        const int base = 1000 + (w + 1) * 10;
        const QString ww = QStringLiteral("%1").arg(w + 1, 2, 10, QLatin1Char('0'));
        staff.append({base + 1, QStringLiteral("HSZ") + ww, QStringLiteral("hsz123"), QStringLiteral("护士长"),
                      QStringLiteral("03"), makeName(rng, true), w, false});
        staff.append({base + 2, QStringLiteral("HS") + ww + QLatin1Char('1'), QStringLiteral("hs123"),
                      QStringLiteral("护士"), QStringLiteral("01"), makeName(rng, true), w, false});
        // The second nurse is a woman three times in four, and the doctor is either sex with even
        // chance.
        staff.append({base + 3, QStringLiteral("HS") + ww + QLatin1Char('2'), QStringLiteral("hs123"),
                      QStringLiteral("护士"), QStringLiteral("01"), makeName(rng, rng.below(4) != 0), w, false});
        staff.append({base + 4, QStringLiteral("YS") + ww, QStringLiteral("ys123"), QStringLiteral("医生"),
                      QStringLiteral("02"), makeName(rng, rng.below(2) == 0), w, true});
    }
    return staff;
}

using Row = std::initializer_list<std::pair<const char *, QVariant>>;

// INSERT of constant column names with every value bound.
void insert(Connection &c, const char *table, Row row)
{
    // Each value is bound under a placeholder named after its column, so column names must be
    // plain identifiers. Table and column names go into the SQL text directly and come only from
    // constants in this file.
    QStringList cols, params;
    for (const auto &col : row) {
        cols << QLatin1String(col.first);
        params << QLatin1Char(':') + QLatin1String(col.first);
    }
    Query q(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(QLatin1String(table), cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    for (const auto &col : row)
        q.bind(QLatin1String(col.first), col.second);
    q.exec();
}

void insertSystemRows(Connection &c, const Options &o)
{
    insert(c, "XT_DBMS00", {{"SJKYH0", QStringLiteral("kv_Hospital")}, {"SJKMM0", QString()}, {"SYZT00", QStringLiteral("1")}});
    insert(c, "XT_INSTANCE", {{"INSTANCE_NAME", QStringLiteral("HISDEMO")}, {"HOST_NAME", QStringLiteral("HIS")}});
    insert(c, "XT_YYXX00", {{"YYID00", QStringLiteral("990001")}, {"YYQC00", QStringLiteral("Lorvath省演示医院")},
                            {"YYJC00", QStringLiteral("演示医院")}, {"FLAG00", QStringLiteral("1")}});
    insert(c, "XT_YYXT00", {{"XTDM00", QStringLiteral("9")}, {"XTMC00", QStringLiteral("病区护理系统")},
                            {"XTBB00", QStringLiteral("03.00.00034")}, {"BBXH00", 27},
                            {"BMXZ00", QStringLiteral("9")}, {"DLFS00", QStringLiteral("0")}});
    const std::pair<const char *, QString> params[] = {
        {"XT_SQIPDZ", QStringLiteral("N")},
        {"YF_CKJRZTXG", QStringLiteral("Y")},
        {"BQ_YZHDQR", QStringLiteral("Y")},
        {"BQ_SYKDYGS", QStringLiteral("Y")},
        {"BQ_KFYZSJFG", QStringLiteral("12:00:00")},
        {"BQ_ZJYZSJFG", QStringLiteral("12:00:00")},
        {"BQ_FYYZSJFG", QStringLiteral("12:00:00")},
        {"BQ_MRWHTQTS", QStringLiteral("1")},
        {"BQ_CYDJS0", QStringLiteral("1")},
        {"BQ_TSZZ", wardName(0)},
    };
    for (const auto &p : params)
        insert(c, "XT_XTCS00", {{"NAME00", QLatin1String(p.first)}, {"VALUE0", p.second}});

    // Dictionaries behind the patient views.
    const char *feeClasses[][2] = {{"1", "自费"}, {"2", "公费"}, {"3", "医保"}};
    for (const auto &f : feeClasses)
        insert(c, "BM_BRFBB0", {{"FBBH00", QLatin1String(f[0])}, {"FBMC00", QString::fromUtf8(f[1])}});
    const char *insurance[][3] = {{"0", "自费", "自费"}, {"1", "城镇职工医疗保险", "职工"}, {"2", "新型农村合作医疗", "农合"}};
    for (const auto &i : insurance)
        insert(c, "IC_YBBRLB", {{"YBLB00", QLatin1String(i[0])}, {"YBMC00", QString::fromUtf8(i[1])},
                                {"BRLBJC", QString::fromUtf8(i[2])}});
    const char *doctorKinds[][2] = {{"1", "住院医师"}, {"2", "主治医师"}, {"3", "主任医师"}};
    for (const auto &k : doctorKinds)
        insert(c, "BM_YSLB00", {{"YSLB00", QLatin1String(k[0])}, {"YSLBMC", QString::fromUtf8(k[1])}});
    // The card kind the workstations' readers are set up for by default.
    insert(c, "IC_KLDM00", {{"KLDH00", QStringLiteral("SLE4442")}, {"KLMC00", QStringLiteral("医院IC卡")},
                            {"KLLB00", QStringLiteral("0")}, {"SYBZ00", 1}});
    insert(c, "BM_CWDJ00", {{"CWDJ00", 1}, {"CWDJMC", QStringLiteral("普通床位")}});
    insert(c, "BM_CWDJ00", {{"CWDJ00", 2}, {"CWDJMC", QStringLiteral("单人床位")}});

    // Departments: clinical departments, their wards, pharmacies, a store.
    auto department = [&c](int id, const QString &name, const QString &code, const char *kind, const QString &py) {
        insert(c, "BM_BMBM00", {{"BMBH00", id}, {"BMMC00", name}, {"BH0000", code}, {"BMXZ00", QLatin1String(kind)},
                                {"FLAG00", 1}, {"CZBZ00", QStringLiteral("1")}, {"PYSM00", py}});
    };
    for (int w = 0; w < o.wards; ++w) {
        // Ward codes end in 'BQ', and the clinical department takes the same code without those
        // two letters: 'NKBQ' gives 'NK' and 'ZHBQ' gives 'ZH'.
        const QString py = w < int(std::size(kWardNames)) ? QLatin1String(kWardNames[w].py) : QStringLiteral("ZHBQ");
        // The department code is '01' plus the two-digit ward number for the clinical department
        // and '02' plus that number for the ward. BMXZ00 gives the kind: '0' clinical and '9'
        // ward.
        department(clinicalId(w), departmentName(w), QStringLiteral("01%1").arg(w + 1, 2, 10, QLatin1Char('0')), "0",
                   py.left(py.size() - 2));
        department(wardId(w), wardName(w), QStringLiteral("02%1").arg(w + 1, 2, 10, QLatin1Char('0')), "9", py);
        insert(c, "BM_BQKS00", {{"BQH000", wardId(w)}, {"KSH000", clinicalId(w)}});
        // Every drug category of the ward goes to the inpatient pharmacy.
        for (const char *category : {"0", "1", "2"})
            insert(c, "XT_YPFWFX", {{"SLBMBH", wardId(w)}, {"YPLBBH", QLatin1String(category)},
                                    {"YFBMBH", kInpatientPharmacy}, {"MRBZ00", QStringLiteral("Y")}});
    }
    department(kOutpatientPharmacy, QStringLiteral("门诊药房"), QStringLiteral("0301"), "2", QStringLiteral("MZYF"));
    department(kInpatientPharmacy, QStringLiteral("住院药房"), QStringLiteral("0302"), "3", QStringLiteral("ZYYF"));
    department(kDrugStore, QStringLiteral("药库"), QStringLiteral("0401"), "6", QStringLiteral("YK"));
}

void insertStaffAndRights(Connection &c, const Options &o, const QList<Staff> &staff)
{
    const char *groups[][3] = {{"01", "护士", "1"}, {"02", "医生", "1"}, {"03", "护士长", "2"}, {"04", "系统管理员", "9"}};
    for (const auto &g : groups)
        insert(c, "XT_XTZB00", {{"ZBDM00", QLatin1String(g[0])}, {"ZBMC00", QString::fromUtf8(g[1])},
                                {"ZBJB00", QString::fromLatin1(g[2]).toInt()}});

    // Every group may maintain orders; the full module list is seeded
    // elsewhere, so an existing row of the module is reused.
    QVariant module = selectValue(c, QStringLiteral("SELECT MKDM00 FROM XT_XTMK00 WHERE XTDM00 = '9' AND MKNBMC = :n"),
                                  {{QStringLiteral("n"), QStringLiteral("BQ_Z_YZWH")}});
    // insertDemoModules runs earlier, so the row is normally found. Failing that, the module takes
    // 901 plus the count of system-9 modules, so four present give '905'.
    if (!module.isValid()) {
        const int taken = selectValue(c, QStringLiteral("SELECT COUNT(*) FROM XT_XTMK00 WHERE XTDM00 = '9'")).toInt();
        module = QString::number(901 + taken);
        insert(c, "XT_XTMK00", {{"XTDM00", QStringLiteral("9")}, {"MKDM00", module}, {"MKNBMC", QStringLiteral("BQ_Z_YZWH")},
                                {"MKWBMC", QStringLiteral("医嘱维护")}, {"BZ0000", QStringLiteral("1")}});
    }
    for (const auto &g : groups)
        insert(c, "XT_ZBQX00", {{"XTDM00", QStringLiteral("9")}, {"ZBDM00", QLatin1String(g[0])}, {"MKDM00", module}});

    // Every account gets a hash of its own, with its own salt, even where
    // two accounts share a password: equal hashes would tell whoever reads
    // the table which accounts share one. The demo logins are published, so
    // the slow hash would protect nothing and only cost the generator a
    // second per account on a large hospital.
    for (const Staff &s : staff) {
        // The administrator, who has no ward, is filed under the first ward. Doctors go under
        // their ward's clinical department and nurses under the ward itself.
        const int home = s.ward < 0 ? wardId(0) : wardId(s.ward);
        insert(c, "BM_YGBM00",
               {{"YGBH00", s.id}, {"XKH000", s.badge}, {"ZWXM00", s.name.text}, {"DLMM00", hashPassword(s.password, HashCost::Minimal)},
                {"CZBZ00", QStringLiteral("1")}, {"BMBH00", s.doctor ? clinicalId(s.ward) : home},
                {"PYSM00", s.name.py}, {"WBSM00", s.name.wb},
                {"YSLB00", s.doctor ? QStringLiteral("2") : QString()}, {"CFJB00", s.doctor ? 2 : 0},
                {"MZDJ00", s.doctor ? 1 : 0}, {"DPDJ00", s.doctor ? 1 : 0}, {"SJDJ00", s.doctor ? 1 : 0}});
        insert(c, "XT_YHZB00", {{"YGBH00", s.id}, {"ZBDM00", s.group}});
        // Department rights give the administrator every ward and everyone else only their own.
        for (int w = 0; w < o.wards; ++w) {
            if (s.ward < 0 || s.ward == w)
                insert(c, "XT_YHBMQX", {{"YGBH00", s.id}, {"XTDM00", QStringLiteral("9")}, {"BMBH00", wardId(w)}});
        }
    }
}

// Patients of one ward and its beds. `stayNo` numbers the stays of the
// whole hospital.
void insertWard(Connection &c, const Options &o, int w, const QList<Staff> &staff, const QDate &today, Rng &rng,
                int &stayNo)
{
    // Picks the ward's doctor, head nurse and first ordinary nurse in plan order; staffPlan gives
    // every ward all three, and the dereferences below depend on that.
    const Staff *doctor = nullptr;
    const Staff *headNurse = nullptr;
    const Staff *nurse = nullptr;
    for (const Staff &s : staff) {
        if (s.ward != w)
            continue;
        if (s.doctor)
            doctor = &s;
        else if (s.group == QLatin1String("03"))
            headNurse = &s;
        else if (!nurse)
            nurse = &s;
    }
    // Maps a bed number to the stay id of a patient still in the ward; discharged patients leave
    // their bed free.
    QHash<QString, qint64> occupied;
    for (int p = 0; p < o.patients; ++p) {
        ++stayNo;
        const qint64 zyid = stayNo;
        // Ids come from the hospital-wide counter, so they are unique across wards. Stay 9, for
        // example, gets stay id 9, patient id 10009 and admission number '100009'.
        const qint64 brid = 10000 + stayNo;
        const QString zyh = QString::number(100000 + stayNo);
        const QString bed = bedNo(w, p + 1);
        // The mother is the first patient of the last ward, which with the default three wards is
        // the obstetric ward.
        const bool mother = w == o.wards - 1 && p == 0;
        // This short-circuits, so mothers and obstetric-ward patients draw nothing here and the
        // draw sequence differs between wards.
        const bool female = mother || w == kObstetricWard || rng.below(2) == 0;

        // States go by position. With 8 patients the second gets '22', the third '23', the last
        // '3' and the rest '20'. With 3 patients only the second changes, and with fewer all stay
        // '20'.
        QString state = QStringLiteral("20");
        if (o.patients >= 3 && p == 1)
            state = QStringLiteral("22");
        if (o.patients >= 4 && p == 2)
            state = QStringLiteral("23");
        if (o.patients >= 4 && p == o.patients - 1)
            state = QStringLiteral("3");
        const bool discharged = state == QLatin1String("3");

        const Name name = makeName(rng, female);
        const int age = mother ? 24 + rng.below(12) : 18 + rng.below(68);
        const QDate birth = today.addYears(-age).addDays(-rng.below(365));
        // Days before today: the mother 3, the discharged 5..14, the fourth patient 0 and the
        // others 1..20. The discharged branch comes first, so with exactly four patients the
        // fourth is discharged rather than admitted today.
        int daysAgo = 1 + rng.below(20);
        if (mother)
            daysAgo = 3;
        else if (discharged)
            daysAgo = 5 + rng.below(10);
        else if (p == 3)
            daysAgo = 0; // a patient admitted today
        const QDate admitted = today.addDays(-daysAgo);
        // The admission time is 08:00 plus 0..599 minutes, so at latest 17:59.
        const QTime admittedAt = QTime(8, 0).addSecs(60 * rng.below(600));
        const int insurance = rng.below(3); // 0 self-paying, 1 and 2 insured

        insert(c, "BM_BRXXB0", {{"BRID00", brid}, {"BRXM00", name.text}, {"BRXB00", female ? QStringLiteral("女") : QStringLiteral("男")},
                                {"CSRQ00", ymd(birth)}, {"YBLB00", QString::number(insurance)}, {"MRN000", zyh}});
        // The insurance kind sets the fee class ('1' self-pay, '3' insured) and an insurance
        // admission number of '0' or 'YB' plus the admission number. fillDemoFeeStatistics picks
        // insured stays by that number.
        insert(c, "ZY_BRXXB0",
               {{"ZYID00", zyid}, {"BRID00", brid}, {"ZYH000", zyh}, {"MRN000", zyh}, {"XM0000", name.text},
                {"XB0000", female ? QStringLiteral("女") : QStringLiteral("男")}, {"CSRQ00", ymd(birth)},
                {"BRZT00", state}, {"DQBQ00", wardId(w)}, {"DQKS00", clinicalId(w)}, {"RYCWH0", bed},
                {"RYRQ00", ymd(admitted)}, {"RYSJ00", hms(admittedAt)},
                {"CYRQ00", discharged ? ymd(today) : QString()}, {"CYDJRQ", discharged ? ymd(today) : QString()},
                {"CYDJSJ", discharged ? QStringLiteral("10:00:00") : QString()},
                {"FBBH00", insurance == 0 ? QStringLiteral("1") : QStringLiteral("3")},
                {"YBZXLB", QString::number(insurance)}, {"YBBRLB", insurance == 0 ? QStringLiteral("0") : QStringLiteral("1")},
                {"YBZYH0", insurance == 0 ? QStringLiteral("0") : QStringLiteral("YB") + zyh},
                {"RYSQK0", QStringLiteral("一般")},
                {"ZYYS00", doctor->id}, {"ZYYSXM", doctor->name.text}, {"ZZYS00", doctor->id}, {"ZZYSXM", doctor->name.text}});
        insert(c, "BQ_BRLDXX", {{"BQH000", wardId(w)}, {"ZYID00", zyid}, {"CH0000", bed}, {"QSRQ00", ymd(admitted)},
                                {"QSSJ00", hms(admittedAt)}, {"QSZT00", QStringLiteral("新入")},
                                {"JSRQ00", discharged ? ymd(today) : QString()},
                                {"JSSJ00", discharged ? QStringLiteral("10:00:00") : QString()},
                                {"JSZT00", discharged ? QStringLiteral("出院") : QString()}});
        if (!discharged)
            occupied.insert(bed, zyid);

        // Deposits (in whole yuan) and the account they feed.
        auto deposit = [&](int amount, const QDate &day, const QTime &at) {
            insert(c, "ZY_BRJFB0", {{"JFID00", c.nextval(QStringLiteral("SQ_ZY_BRJFB0_JFID00"))}, {"BRID00", brid},
                                    {"ZYID00", zyid}, {"JFLBID", 2}, {"JFJE00", amount}, {"ZFFS00", QStringLiteral("1")},
                                    {"ZFFSMC", QStringLiteral("现金")}, {"JFRQ00", ymd(day)}, {"JFSJ00", hms(at)},
                                    {"CZYXM0", QStringLiteral("住院收费处")}, {"JFBZ00", QStringLiteral("0")}, {"JZDH00", 0}});
        };
        // The first deposit is 2000..5000 in steps of 1000, paid on admission. Every third patient
        // admitted before today and still in the ward pays 1000 more today.
        const int first = 1000 * (2 + rng.below(4));
        deposit(first, admitted, admittedAt);
        int paid = first;
        if (p % 3 == 0 && daysAgo > 0 && !discharged) {
            deposit(1000, today, QTime(9, 30));
            paid += 1000;
        }
        // Spending is 150 per day plus 0..950 in steps of 50. The fifth patient of the first ward,
        // if still in the ward, spends 320 more than paid, leaving a balance of -320.
        int spent = 150 * daysAgo + 50 * rng.below(20);
        if (w == 0 && p == 4 && !discharged)
            spent = paid + 320; // a patient in arrears
        const int balance = paid - spent;
        insert(c, "ZY_BRZHXX", {{"BRID00", brid}, {"JFLBID", 2}, {"ZYID00", zyid}, {"ZYE000", balance},
                                {"YKZYE0", balance}, {"YXQFJE", 0}, {"TYJE00", 0}, {"BJJE00", 500},
                                {"YBYZF0", insurance == 0 ? 0 : 800}, {"SFDJ00", QStringLiteral("0")}});

        if (mother) {
            // The newborn was born two days before today and is recorded by the ward's head nurse.
            insert(c, "BQ_JSXX00",
                   {{"BRID00", brid}, {"ZYID00", zyid}, {"JSXH00", 1}, {"YEXM00", name.text + QStringLiteral("之女")},
                    {"YECSRQ", ymd(today.addDays(-2))}, {"YECSSJ", QStringLiteral("10:20:00")}, {"YC0000", 1},
                    {"CC0000", 1}, {"FMFS00", QStringLiteral("顺产")}, {"TS0000", QStringLiteral("1")},
                    {"HYPL00", QStringLiteral("无")}, {"HYZS00", 39}, {"SYTS00", 0}, {"YEQK00", QStringLiteral("良好")},
                    {"APGAR0", 10}, {"YEXB00", QStringLiteral("女")}, {"YETZ00", 3200}, {"YESG00", 50},
                    {"JSR000", headNurse->name.text}});
        }
    }
    // There is one row per bed, including empty beds. With 4 or more beds the last two get class
    // 2. Rooms hold three beds each: the first ward's beds 1–3 are in room 101 and 4–6 in 102.
    for (int b = 1; b <= o.beds; ++b) {
        const QString bed = bedNo(w, b);
        const bool taken = occupied.contains(bed);
        insert(c, "BM_CWK000",
               {{"CH0000", bed}, {"BQH000", wardId(w)}, {"KSH000", clinicalId(w)},
                {"CWDJ00", o.beds >= 4 && b > o.beds - 2 ? 2 : 1},
                {"FJH000", QString::number((w + 1) * 100 + (b - 1) / 3 + 1)}, {"CWXZ00", QStringLiteral("0")},
                {"ZRHS00", nurse->id}, {"ZYYS00", doctor->id}, {"ZZYS00", doctor->id}, {"ZRYS00", 0},
                {"CWZT00", taken ? QStringLiteral("1") : QStringLiteral("0")}, {"CWYJ00", 0},
                {"ZYID00", taken ? QVariant(occupied.value(bed)) : QVariant()}});
    }
}

} // namespace

void createDemoHospital(Connection &c, const DemoOptions &options)
{
    // The schema is installed before the check. An existing hospital row ends the call before any
    // transaction opens.
    SchemaInstaller(c).ensure();
    if (selectValue(c, QStringLiteral("SELECT COUNT(*) FROM XT_YYXX00")).toInt() > 0)
        return;
    const Options o = normalised(options);
    const QList<Staff> staff = staffPlan(o);
    // Dates count back from the server's date, not the client's.
    const QDate today = c.serverNow().date();
    // This generator runs on through all wards, so changing one ward's patient count changes the
    // names and amounts of every later ward.
    Rng rng(o.seed);
    c.begin();
    try {
        // One block around the whole: the demo is made whole or not at all,
        // so a savepoint per statement (a round trip more for each of
        // thousands of rows on PostgreSQL) would undo nothing useful.
        Connection::Atomic whole(c, true);
        insertSystemRows(c, o);
        fillDemoDictionaries(c);
        fillDemoDrugClassification(c);
        insertDemoModules(c);
        insertDemoReports(c);
        insertStaffAndRights(c, o, staff);
        int stayNo = 0;
        for (int w = 0; w < o.wards; ++w)
            insertWard(c, w == 0 ? firstWardOptions(o, options) : o, w, staff, today, rng, stayNo);
        // The fill functions read rows written before them, so the order matters: wards come first
        // and fee statistics after discharge. fillDemoOrders receives the raw options.
        fillDemoOrders(c, options);
        fillDemoCharges(c, today);
        fillDemoEntryData(c);
        fillDemoChargeRules(c);
        fillDemoDailyBills(c, today);
        fillDemoAdmissions(c, today);
        fillDemoPrescriptions(c);
        fillDemoTemplates(c);
        fillDemoPharmacy(c);
        fillDemoDischarge(c, today);
        fillDemoClinicalRecords(c, today);
        fillDemoFeeStatistics(c, today);
        fillDemoMedTech(c, today);
        fillDemoCommonItems(c);
        fillDemoSigns(c, today);
        fillDemoDocuments(c);
        fillDemoReportCentre(c);
        fillDemoDuty(c, today);
        fillDemoWardQueries(c, today);
        fillDemoSupplyRoom(c, today);
        applyDemoInputCodes(c);
        whole.done();
        c.commit();
    } catch (...) {
        // Rolls back only while the transaction is still open, then rethrows so the caller sees
        // the failure.
        if (c.inTransaction())
            c.rollback();
        throw;
    }
}

QList<DemoLogin> demoLogins()
{
    QList<DemoLogin> logins;
    // Built from default options, so the administrator's ward name is the first ward's. A hospital
    // made with another seed or ward count has different logins.
    for (const Staff &s : staffPlan(normalised(DemoOptions{})))
        logins.append({s.badge, s.password, s.name.text, s.role, wardName(s.ward < 0 ? 0 : s.ward)});
    return logins;
}

} // namespace db::demo
