/*
 * Seeds demo medical-technology documents (YJ_YW0000 rows) for the second ward's in-ward patients
 * and for two outpatients, with their sub-items, report rows and fee bills. inWard reads the
 * patients, and secondWardEcg builds a base Doc that the fill copies and changes field by field.
 * insertDoc writes each Doc under a fresh sequence number, subItem adds detail rows under that
 * number, and charge posts a one-line fee bill whose number the Doc keeps. A Doc only points at a
 * MedTechStay held in the fill's list, so that list must outlive every insertDoc call.
 */
#include "database/demo/DemoMedTech.h"

#include "database/Query.h"
#include "database/procedures/ExtractionRules.h"

#include <QList>

namespace db::demo {

namespace {

// The ward whose patients are read and which orders every inpatient document; department 102
// orders them and 101 executes them.
constexpr int kSecondWard = 202;
constexpr int kFirstDept = 101, kSecondDept = 102;
constexpr int kEcg = 201, kBloodCount = 301, kDressing = 404;
// These three items are inserted into BM_ZLZD00 by the fill below; the ECG, blood count, dressing
// and penicillin ids are not inserted in this file.
constexpr int kWhiteCells = 3011, kRedCells = 3012, kSkinTest = 4051;
constexpr int kPenicillin = 1006;

struct MedTechStay {
    qint64 zyid = 0, brid = 0;
    QString number, name, sex, birth;
    int ward = 0, dept = 0;
};

// Only patients whose BRZT00 is exactly '20' are returned, in ZYID00 order, so the fill's
// second.at(0) to at(3) are the four lowest stay ids. The ward comes from the argument and the
// department from DQKS00.
QList<MedTechStay> inWard(Connection &c, int ward)
{
    Query q(c, QStringLiteral("SELECT ZYID00, BRID00, ZYH000, XM0000, XB0000, CSRQ00, DQKS00 FROM ZY_BRXXB0 "
                              "WHERE DQBQ00 = :w AND BRZT00 = '20' ORDER BY ZYID00"));
    q.bind(QStringLiteral("w"), ward).exec();
    QList<MedTechStay> out;
    while (q.next())
        out << MedTechStay{q.integer(QStringLiteral("ZYID00")), q.integer(QStringLiteral("BRID00")),
                    q.text(QStringLiteral("ZYH000")), q.text(QStringLiteral("XM0000")), q.text(QStringLiteral("XB0000")),
                    q.text(QStringLiteral("CSRQ00")), ward, int(q.integer(QStringLiteral("DQKS00")))};
    return out;
}

// Everything insertDoc writes for one document. Whether stay is null decides whether the patient
// columns come from the stay or from the out* fields.
struct Doc {
    const MedTechStay *stay = nullptr; // null: an outpatient
    qint64 outpatient = 0;
    QString outNumber, outName, outSex, outBirth;
    int orderingWard = 0, orderingDept = 0, executingDept = 0;
    int item = 0;
    // The defaults describe a new, single, unexecuted and uncharged document: state "0", quantity
    // 1, bill, group and reverses 0, and no report.
    QString itemName, state = QStringLiteral("0");
    double quantity = 1, executed = 0, amount = 0;
    qint64 bill = 0, group = 0, reverses = 0, drug = 0;
    QString needsReport = QStringLiteral("N");
};

// An ECG the second ward orders for one of its patients and the first ward
// carries out: the document most of the examples below start from.
Doc secondWardEcg(const MedTechStay &stay)
{
    Doc d;
    d.stay = &stay;
    d.orderingWard = kSecondWard;
    d.orderingDept = kSecondDept;
    d.executingDept = kFirstDept;
    d.item = kEcg;
    d.itemName = QStringLiteral("心电图检查");
    d.amount = 25;
    return d;
}

qint64 insertDoc(Connection &c, const Doc &d, const QString &day, const QString &time)
{
    // The number comes from the YJDJH0 sequence and is also returned, so a later reversing
    // document can name it in reverses.
    const qint64 id = c.nextval(QStringLiteral("SQ_YJ_YW0000_YJDJH0"));
    // An outpatient gets MZZYBZ '0' and ZYGHID 0, and an inpatient gets '1' and the stay id. An
    // executed count of zero or less is written as NULL in ZXSL00. The unit, the entering names
    // and the 'N'/'Y' flags are the same for every demo document.
    execSql(c,
            QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, YJFZH0, ZYGHID, BRID00, ZYHGHH, MZZYBZ, XMZT00, KDBQ00, "
                           "KDKSBH, YJKSBH, CXDJH0, YJLRBZ, ZLXMID, ZLXMJC, SL0000, ZXSL00, DW0000, ZJE000, SFDJH0, "
                           "KDRQ00, KDSJ00, KDYSXM, LRXM00, BRXM00, XB0000, CSRQ00, FBZXBZ, JGBGBZ, YPNM00) VALUES "
                           "(:id, :grp, :stay, :brid, :num, :kind, :state, :ward, :dept, :exec, :rev, 'N', :item, "
                           ":name, :qty, :done, '次', :amount, :bill, :day, :time, '演示医生', '演示护士', :pname, "
                           ":sex, :birth, 'Y', :report, :drug)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("grp"), d.group},
             {QStringLiteral("stay"), d.stay ? QVariant(d.stay->zyid) : QVariant(0)},
             {QStringLiteral("brid"), d.stay ? d.stay->brid : d.outpatient},
             {QStringLiteral("num"), d.stay ? d.stay->number : d.outNumber},
             {QStringLiteral("kind"), d.stay ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("state"), d.state},
             {QStringLiteral("ward"), d.orderingWard},
             {QStringLiteral("dept"), d.orderingDept},
             {QStringLiteral("exec"), d.executingDept},
             {QStringLiteral("rev"), d.reverses},
             {QStringLiteral("item"), d.item},
             {QStringLiteral("name"), d.itemName},
             {QStringLiteral("qty"), d.quantity},
             {QStringLiteral("done"), d.executed > 0 ? QVariant(d.executed) : QVariant()},
             {QStringLiteral("amount"), d.amount},
             {QStringLiteral("bill"), d.bill},
             {QStringLiteral("day"), day},
             {QStringLiteral("time"), time},
             {QStringLiteral("pname"), d.stay ? d.stay->name : d.outName},
             {QStringLiteral("sex"), d.stay ? d.stay->sex : d.outSex},
             {QStringLiteral("birth"), d.stay ? d.stay->birth : d.outBirth},
             {QStringLiteral("report"), d.needsReport},
             {QStringLiteral("drug"), d.drug}});
    return id;
}

// Writes one YJ_YWMX00 sub-item of the document. When report is true it also writes a YJ_YWBGMX
// report row whose BGXMID and SQXMID are both the item. Each row draws its own id from its table's
// sequence.
void subItem(Connection &c, qint64 doc, int item, const char *name, const char *unit, const char *range, bool report)
{
    execSql(c, QStringLiteral("INSERT INTO YJ_YWMX00 (ID0000, YJDJH0, ZLXMID, XMMC00, JGDW00, CKZ000) VALUES "
                              "(:id, :d, :i, :n, :u, :r)"),
            {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_YJ_YWMX00_ID0000"))}, {QStringLiteral("d"), doc},
             {QStringLiteral("i"), item}, {QStringLiteral("n"), QString::fromUtf8(name)},
             {QStringLiteral("u"), QString::fromUtf8(unit)}, {QStringLiteral("r"), QString::fromUtf8(range)}});
    if (report)
        execSql(c, QStringLiteral("INSERT INTO YJ_YWBGMX (ID0000, YJDJH0, BGXMID, SQXMID, XMMC00, JGDW00, CKZ000) VALUES "
                                  "(:id, :d, :i, :i, :n, :u, :r)"),
                {{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_YJ_YWBGMX_ID0000"))}, {QStringLiteral("d"), doc},
                 {QStringLiteral("i"), item}, {QStringLiteral("n"), QString::fromUtf8(name)},
                 {QStringLiteral("u"), QString::fromUtf8(unit)}, {QStringLiteral("r"), QString::fromUtf8(range)}});
}

// A fee bill of one charge item that the stay's deposit pays.
qint64 charge(Connection &c, const MedTechStay &s, int chargeItem, const char *name, double price, double quantity)
{
    FeeLine l;
    l.item = chargeItem;
    l.name = QString::fromUtf8(name);
    l.unit = QStringLiteral("次");
    // Price and quantity both pass through scaled before amountCents derives the line's cents from
    // them, so the line total follows from the same two values.
    l.price = scaled(price);
    l.quantity = scaled(quantity);
    l.cents = amountCents(l.quantity, l.price);
    return postFeeBill(c, s.zyid, s.ward, QVariant(), {l});
}

} // namespace

void fillDemoMedTech(Connection &c, const QDate &today)
{
    // Only the second ward's patients are charged, so that the first ward's
    // accounts stay as the other demo rows left them.
    const QList<MedTechStay> second = inWard(c, kSecondWard);
    // With fewer than four such patients nothing is written at all, not even the dictionary rows
    // below, since four patients are used.
    if (second.size() < 4)
        return;
    const QString day = today.toString(QStringLiteral("yyyyMMdd"));

    // Sub-items, a skin test, the routing of dressings, result templates.
    execSql(c, QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, LBBH00, DW0000, PYSM00, QYRQ00) "
                              "VALUES (:a, '003001001', '白细胞计数', '1', 3, '次', 'BXBJS', '20200101'), "
                              "(:b, '003001002', '红细胞计数', '1', 3, '次', 'HXBJS', '20200101'), "
                              "(:s, '004005', '青霉素皮试', '1', 4, '次', 'QMSPS', '20200101')"),
            {{QStringLiteral("a"), kWhiteCells}, {QStringLiteral("b"), kRedCells}, {QStringLiteral("s"), kSkinTest}});
    // Pairs the dressing item with ordering department 102 and executing department 101 in
    // XT_XMFWFX.
    execSql(c, QStringLiteral("INSERT INTO XT_XMFWFX (ZLXMID, SQXMKS, JSXMKS) VALUES (:i, :from, :to)"),
            {{QStringLiteral("i"), kDressing}, {QStringLiteral("from"), kSecondDept}, {QStringLiteral("to"), kFirstDept}});
    // Three result texts for the white-cell count (ids 1 to 3) and one for the red-cell count (id
    // 4), all with YXBZ00 'Y'.
    execSql(c, QStringLiteral("INSERT INTO XT_ZLXMJG (ID0000, ZLXMID, JGMS00, YXBZ00) VALUES (1, :a, '正常范围', 'Y'), "
                              "(2, :a, '偏高', 'Y'), (3, :a, '偏低', 'Y'), (4, :b, '正常范围', 'Y')"),
            {{QStringLiteral("a"), kWhiteCells}, {QStringLiteral("b"), kRedCells}});

    // Outpatients: a card holder with 200.00 on his card account, and a
    // patient without a card.
    execSql(c, QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, CSRQ00, YBLB00, MRN000) VALUES "
                              "(90001, '门诊持卡', '男', '19800101', '0', '900001'), "
                              "(90002, '门诊无卡', '女', '19920606', '0', '900002')"));
    // Only patient 90001 gets a card row and a ZY_BRZHXX account (ZYID00 NULL, 200 in both balance
    // columns); 90002 has neither.
    execSql(c, QStringLiteral("INSERT INTO IC_YHXX00 (ICKH00, ICKNBH, BRID00, KMH000, ZT0000) VALUES "
                              "('9000010001', '9000010001', 90001, 'MZ900001', '1')"));
    execSql(c, QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0, YXQFJE, TYJE00, BJJE00, "
                              "YBYZF0, SFDJ00) VALUES (90001, 1, NULL, 200, 200, 0, 0, 0, 0, '0')"));

    // For the first ward to carry out.
    const MedTechStay &a = second.at(0), &b = second.at(1);
    Doc ecg = secondWardEcg(a);
    ecg.state = QStringLiteral("1");
    insertDoc(c, ecg, day, QStringLiteral("08:30:00"));

    // blood starts as a copy of ecg, so it keeps patient a, the wards and the departments before
    // its own overrides.
    Doc blood = ecg;
    blood.item = kBloodCount;
    blood.itemName = QStringLiteral("血常规");
    blood.state = QStringLiteral("2");
    blood.amount = 20;
    blood.needsReport = QStringLiteral("Y");
    // The bill is posted before the document is inserted because insertDoc writes SFDJH0 from
    // Doc::bill; the sub-items then need the returned document number.
    blood.bill = charge(c, a, 2007, "血常规检查", 20, 1);
    const qint64 bloodDoc = insertDoc(c, blood, day, QStringLiteral("08:35:00"));
    subItem(c, bloodDoc, kWhiteCells, "白细胞计数", "10^9/L", "4-10", true);
    subItem(c, bloodDoc, kRedCells, "红细胞计数", "10^12/L", "4-5.5", true);

    Doc dressing = ecg;
    // Only the pointer changes; a and b both live in second, which stays alive for every insertDoc
    // call below.
    dressing.stay = &b;
    dressing.executingDept = 0; // the routing sends it to 101
    dressing.item = kDressing;
    dressing.itemName = QStringLiteral("换药");
    dressing.state = QStringLiteral("0");
    dressing.quantity = 3;
    dressing.amount = 36;
    insertDoc(c, dressing, day, QStringLiteral("09:00:00"));

    Doc executed = ecg;
    executed.stay = &b;
    executed.state = QStringLiteral("3");
    executed.executed = 1;
    executed.needsReport = QStringLiteral("Y");
    executed.bill = charge(c, b, 2004, "心电图", 25, 1);
    insertDoc(c, executed, day, QStringLiteral("09:10:00"));

    Doc skin = ecg;
    skin.item = kSkinTest;
    skin.itemName = QStringLiteral("青霉素皮试");
    skin.state = QStringLiteral("3");
    skin.executed = 1;
    // The skin test is priced at 0 and carries the drug id in YPNM00; no bill is posted, so SFDJH0
    // stays 0.
    skin.amount = 0;
    skin.needsReport = QStringLiteral("Y");
    skin.drug = kPenicillin;
    insertDoc(c, skin, day, QStringLiteral("09:20:00"));

    // Built from scratch, so stay stays null and orderingWard stays 0, and insertDoc takes the
    // out* patient fields.
    Doc card;
    card.outpatient = 90001;
    card.outNumber = QStringLiteral("900001");
    card.outName = QStringLiteral("门诊持卡");
    card.outSex = QStringLiteral("男");
    card.outBirth = QStringLiteral("19800101");
    card.orderingDept = kSecondDept;
    card.executingDept = kFirstDept;
    card.item = kEcg;
    card.itemName = QStringLiteral("心电图检查");
    card.state = QStringLiteral("1");
    card.amount = 25;
    insertDoc(c, card, day, QStringLiteral("10:00:00"));

    Doc paid = card;
    paid.outpatient = 90002;
    paid.outNumber = QStringLiteral("900002");
    paid.outName = QStringLiteral("门诊无卡");
    paid.outSex = QStringLiteral("女");
    paid.outBirth = QStringLiteral("19920606");
    paid.state = QStringLiteral("2");
    // The number is drawn from the fee-bill sequence but no fee line is posted, so no ZY_BRFY00
    // row for it is written here.
    paid.bill = c.nextval(QStringLiteral("SQ_ZY_BRFY00_DJH000")); // paid at the outpatient desk
    insertDoc(c, paid, day, QStringLiteral("10:05:00"));

    // What the second ward withdraws (also carried out by 101).
    const MedTechStay &p = second.at(2), &q = second.at(3);
    // own keeps the defaults of secondWardEcg: state "0" and no bill.
    const Doc own = secondWardEcg(p);
    insertDoc(c, own, day, QStringLiteral("08:00:00"));

    Doc done = own;
    done.state = QStringLiteral("3");
    done.executed = 1;
    done.bill = charge(c, p, 2004, "心电图", 25, 1);
    insertDoc(c, done, day, QStringLiteral("08:10:00"));

    Doc grouped = own;
    grouped.stay = &q;
    // Both grouped documents share this one YJFZH0, because groupedCharged is copied from grouped
    // after the group is set; both are stamped 08:20:00.
    grouped.group = c.nextval(QStringLiteral("SQ_YJ_YW0000_YJFZH0"));
    grouped.item = kBloodCount;
    grouped.itemName = QStringLiteral("血常规");
    grouped.state = QStringLiteral("1");
    grouped.amount = 20;
    insertDoc(c, grouped, day, QStringLiteral("08:20:00"));
    Doc groupedCharged = grouped;
    groupedCharged.item = kDressing;
    groupedCharged.itemName = QStringLiteral("换药");
    groupedCharged.state = QStringLiteral("2");
    groupedCharged.amount = 12;
    groupedCharged.bill = charge(c, q, 2014, "换药费", 12, 1);
    insertDoc(c, groupedCharged, day, QStringLiteral("08:20:00"));

    // An item reversed, with its reversing row and the refund bill.
    Doc reversed = own;
    reversed.stay = &q;
    reversed.state = QStringLiteral("2");
    reversed.bill = charge(c, q, 2004, "心电图", 25, 1);
    const qint64 reversedDoc = insertDoc(c, reversed, day, QStringLiteral("08:40:00"));
    // The copy also takes reversed.bill, which the refund bill below replaces.
    Doc reversing = reversed;
    reversing.reverses = reversedDoc;
    reversing.quantity = -1;
    reversing.amount = -25;
    // The refund uses the same item and price with quantity -1, giving a bill of negative amount.
    reversing.bill = charge(c, q, 2004, "心电图", 25, -1);
    // Links the refund bill to the original through CXDJH0, then marks the refund's fee lines '-'
    // and the original's '+'. These updates need both bill numbers, so they follow both charge
    // calls.
    execSql(c, QStringLiteral("UPDATE ZY_BRFY00 SET CXDJH0 = :b WHERE DJH000 = :r"),
            {{QStringLiteral("b"), reversed.bill}, {QStringLiteral("r"), reversing.bill}});
    execSql(c, QStringLiteral("UPDATE ZY_FYMX00 SET CXBZ00 = '-' WHERE DJH000 = :r"), {{QStringLiteral("r"), reversing.bill}});
    execSql(c, QStringLiteral("UPDATE ZY_FYMX00 SET CXBZ00 = '+' WHERE DJH000 = :b"), {{QStringLiteral("b"), reversed.bill}});
    // Inserted last, with CXDJH0 holding the reversed document's number.
    insertDoc(c, reversing, day, QStringLiteral("08:45:00"));
}

} // namespace db::demo
