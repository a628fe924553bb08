/*
 * Seeds three drug categories, each with a charge item of its own, and sets the BQ_LSCFSFBZ
 * setting if it is absent. It then writes three prescriptions on the lowest-numbered ward whose
 * BMXZ00 is '9', using the same stored procedures the screens call. writePrescription draws a
 * number, writes the header and adds one line per drug it can find, then returns the number. The
 * caller passes that number to SP_BQ_ZYCFSF for the second prescription and to SP_BQ_ZYCFQT for
 * the third, and leaves the first as written. If the ward, its pharmacy, doctor or nurse, or three
 * stays are missing, nothing beyond the categories and the setting is written.
 */
#include "database/demo/DemoPrescriptions.h"

#include "database/Query.h"
#include "database/StoredProc.h"
#include "platform/Utf8.h"

namespace db::demo {

namespace {

using platform::u;

// One requested line: `drug` is the BM_YD0000 key (YPNM00), `dose` goes to P_CSL000 and `quantity`
// to P_YPZSL0.
struct ScripLine {
    qint64 drug;
    double dose, quantity;
};

// One prescription through the entry screen's procedures; returns its number.
QString writePrescription(Connection &c, qint64 stay, qint64 doctor, qint64 pharmacy, const QString &category,
                          qint64 op, const QList<ScripLine> &lines)
{
    // The number must be drawn first, because the header and every line carry it as P_CFLSH0. It
    // comes back in the RESULT parameter after P_LSH is given 'ZYYF_ZYCFH'.
    StoredProc number(c, QStringLiteral("SF_YK_GETLSH"));
    number.setParam(QStringLiteral("P_LSH"), QStringLiteral("ZYYF_ZYCFH")).execProc();
    const QString cf = number.paramText(QStringLiteral("RESULT"));
    StoredProc header(c, QStringLiteral("SP_BQ_ZYCF00"));
    // Mode 0 with a zero total (P_CFZJE0) and a single day (P_ZYTS00 1). The stay id is passed as
    // a double, like the drug key on each line.
    header.setParam(QStringLiteral("P_MODE00"), 0)
        .setParam(QStringLiteral("P_CFLSH0"), cf)
        .setParam(QStringLiteral("P_YFBMBH"), pharmacy)
        .setParam(QStringLiteral("P_ZYID00"), double(stay))
        .setParam(QStringLiteral("P_YSGZH0"), doctor)
        .setParam(QStringLiteral("P_YPDLBH"), category)
        .setParam(QStringLiteral("P_CFXZ00"), QStringLiteral("0"))
        .setParam(QStringLiteral("P_ZYTS00"), 1)
        .setParam(QStringLiteral("P_ZYDJS0"), 0)
        .setParam(QStringLiteral("P_CZY000"), op)
        .setParam(QStringLiteral("P_CFZJE0"), 0.0)
        .setParam(QStringLiteral("P_PSZT00"), QStringLiteral("0"))
        .setParam(QStringLiteral("P_SFKSLY"), QStringLiteral("N"))
        .setParam(QStringLiteral("P_CFSRBZ"), QStringLiteral("4"))
        .execProc();
    for (const ScripLine &l : lines) {
        // Each line looks up its drug so that the drug's name, its unit (ZYFYDW) and Z2J000 are
        // copied into the line rather than typed in.
        Query d(c, QStringLiteral("SELECT YPMC00, ZYFYDW, Z2J000 FROM BM_YD0000 WHERE YPNM00 = :d"));
        d.bind(QStringLiteral("d"), l.drug).exec();
        // A drug missing from BM_YD0000 is skipped without an error. The prescription can then
        // have fewer lines than requested, or only its header.
        if (!d.next())
            continue;
        StoredProc line(c, QStringLiteral("SP_BQ_ZYCFMX"));
        line.setParam(QStringLiteral("P_MODE00"), 0)
            .setParam(QStringLiteral("P_YBZXLB"), QStringLiteral("0"))
            .setParam(QStringLiteral("P_CFLSH0"), cf)
            .setParam(QStringLiteral("P_YPNM00"), double(l.drug))
            .setParam(QStringLiteral("P_YPMC00"), d.text(QStringLiteral("YPMC00")))
            .setParam(QStringLiteral("P_CSL000"), l.dose)
            .setParam(QStringLiteral("P_YPZSL0"), l.quantity)
            .setParam(QStringLiteral("P_CFDW00"), d.text(QStringLiteral("ZYFYDW")))
            .setParam(QStringLiteral("P_ZHL000"), d.number(QStringLiteral("Z2J000")))
            .setParam(QStringLiteral("P_PCID00"), QVariant())
            .setParam(QStringLiteral("P_ZB0000"), QStringLiteral("0"))
            .execProc();
    }
    // Callers need this number to charge the prescription or to run SP_BQ_ZYCFQT on it.
    return cf;
}

} // namespace

void fillDemoPrescriptions(Connection &c)
{
    // Each entry gives a charge item id, a category code, a name and a PYSM00 code. The charge
    // item is named after the category with 费 appended, and its BH0000 is "09" plus the code. For
    // example, {2902, "1", "成药", …} gives the item 成药费 with BH0000 "091", and the category row
    // points back to item 2902.
    const struct {
        int item;
        const char *category, *name, *py;
    } categories[] = {{2901, "0", "西药", "XYF"}, {2902, "1", "成药", "CYF"}, {2903, "2", "草药", "CYF"}};
    for (const auto &k : categories) {
        execSql(c,
                QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BH0000, FLAG00, SFJE00, DW0000, PYSM00) "
                               "VALUES (:i, :n, :b, '1', 0, '元', :p)"),
                {{QStringLiteral("i"), k.item}, {QStringLiteral("n"), u(k.name) + u("费")},
                 {QStringLiteral("b"), QStringLiteral("09%1").arg(QLatin1String(k.category))},
                 {QStringLiteral("p"), QLatin1String(k.py)}});
        execSql(c, QStringLiteral("INSERT INTO BM_YPLB00 (LBBH00, LBMC00, SFDM00) VALUES (:l, :n, :i)"),
                {{QStringLiteral("l"), QLatin1String(k.category)}, {QStringLiteral("n"), u(k.name)},
                 {QStringLiteral("i"), k.item}});
    }
    // The setting is inserted only when no row exists, so a value already present is kept.
    if (!selectValue(c, QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = 'BQ_LSCFSFBZ'")).isValid())
        execSql(c, QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('BQ_LSCFSFBZ', 'Y')"));

    // The first ward's first three patients in bed order, its first doctor,
    // its first nurse as the operator.
    const QVariant ward = selectValue(c, QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BMXZ00 = '9'"));
    // MIN over no rows returns NULL, so this check also covers a database with no ward at all.
    if (ward.isNull())
        return;
    // The ward's pharmacy is the lowest-numbered default one (MRBZ00 'Y') that serves category '0'
    // for this ward.
    const QVariant pharmacy = selectValue(
        c, QStringLiteral("SELECT MIN(YFBMBH) FROM XT_YPFWFX WHERE SLBMBH = :w AND YPLBBH = '0' AND MRBZ00 = 'Y'"),
        {{QStringLiteral("w"), ward}});
    // The doctor and the nurse differ only in whether YSLB00 is set. Both must have CZBZ00 '1' and
    // a right on this ward in XT_YHBMQX, and the lowest number wins.
    const QVariant doctor = selectValue(
        c, QStringLiteral("SELECT MIN(y.YGBH00) FROM BM_YGBM00 y JOIN XT_YHBMQX q ON q.YGBH00 = y.YGBH00 "
                          "WHERE q.BMBH00 = :w AND y.YSLB00 IS NOT NULL AND y.CZBZ00 = '1'"),
        {{QStringLiteral("w"), ward}});
    const QVariant nurse = selectValue(
        c, QStringLiteral("SELECT MIN(y.YGBH00) FROM BM_YGBM00 y JOIN XT_YHBMQX q ON q.YGBH00 = y.YGBH00 "
                          "WHERE q.BMBH00 = :w AND y.YSLB00 IS NULL AND y.CZBZ00 = '1'"),
        {{QStringLiteral("w"), ward}});
    if (pharmacy.isNull() || doctor.isNull() || nurse.isNull())
        return;
    // Stays are read in bed order (RYCWH0) from the YBZXLB '0' patients on the ward, and reading
    // stops once three are held.
    QList<std::pair<qint64, qint64>> stays; // stay, department
    {
        Query q(c, QStringLiteral("SELECT ZYID00, DQKS00 FROM VW_BQ_BRZYXX WHERE DQBQ00 = :w AND YBZXLB = '0' "
                                  "ORDER BY RYCWH0"));
        q.bind(QStringLiteral("w"), ward).exec();
        while (q.next() && stays.size() < 3)
            stays.append({q.integer(QStringLiteral("ZYID00")), q.integer(QStringLiteral("DQKS00"))});
    }
    // With fewer than three patients nothing is written, so the three prescriptions always appear
    // together or not at all.
    if (stays.size() < 3)
        return;
    const qint64 ph = pharmacy.toLongLong(), dr = doctor.toLongLong(), op = nurse.toLongLong();
    // The first patient gets two drugs and no further call, so this prescription stays written but
    // not charged.
    writePrescription(c, stays[0].first, dr, ph, QStringLiteral("0"), op, {{1009, 10, 1}, {1010, 100, 1}});
    const QString charged =
        writePrescription(c, stays[1].first, dr, ph, QStringLiteral("0"), op, {{1011, 20, 1}});
    // The charge names the second stay's current department (DQKS00) as P_ZXKS00 and the ward's
    // doctor as P_ZXYS00, and the nurse is the operator.
    StoredProc charge(c, QStringLiteral("SP_BQ_ZYCFSF"));
    charge.setParam(QStringLiteral("P_CFLSH0"), charged)
        .setParam(QStringLiteral("P_CZY000"), op)
        .setParam(QStringLiteral("P_ZXKS00"), stays[1].second)
        .setParam(QStringLiteral("P_ZXYS00"), dr)
        .execProc();
    // The third patient's prescription is written and then passed to SP_BQ_ZYCFQT with mode 2.
    const QString voided = writePrescription(c, stays[2].first, dr, ph, QStringLiteral("0"), op, {{1001, 0.5, 2}});
    StoredProc voidIt(c, QStringLiteral("SP_BQ_ZYCFQT"));
    voidIt.setParam(QStringLiteral("P_MODE00"), 2).setParam(QStringLiteral("P_CFLSH0"), voided).execProc();
}

} // namespace db::demo
