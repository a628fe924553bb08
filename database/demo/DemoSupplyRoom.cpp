/*
 * Seeds the supply side of the demo database: two supply departments, the goods they keep, each
 * ward's standard goods list and one handed-back requisition. Departments are written before goods
 * because every goods row names one of them as keeper. The ward lists are written after the goods
 * they point to. Wards are read back from BM_BMBM00 rather than passed in, so the demo wards must
 * already exist. All statements run on the caller's connection, and nothing is committed here.
 */
#include "database/demo/DemoSupplyRoom.h"

#include "database/Query.h"
#include "platform/Utf8.h"

#include <QList>
#include <QStringList>

#include <iterator>
#include <tuple>
#include <utility>

namespace db::demo {

namespace {

using platform::u;

// Above the pharmacies, the drug store and the departments other demo rows
// add after them.
constexpr int kSupplyRoom = 501;
constexpr int kSterileSupply = 502;

// WPXZ00: 0 pack, 1 single-use, 2 sterilised.
struct Goods {
    // One goods row. Keeper is the department id stored in GYKSBH, so each item belongs to one of
    // the two supply departments above.
    const char *code, *name, *spec, *unit, *kind;
    double price, stock;
    int keeper;
};
const Goods kGoods[] = {
    {"0001", "换药包", "中号", "包", "0", 12.5, 120, kSterileSupply},
    {"0002", "导尿包", "成人", "包", "0", 18, 60, kSterileSupply},
    {"0003", "静脉切开包", "标准", "包", "0", 35, 20, kSterileSupply},
    {"0101", "一次性注射器", "5ml", "支", "1", 0.8, 5000, kSupplyRoom},
    {"0102", "一次性注射器", "10ml", "支", "1", 1, 3000, kSupplyRoom},
    {"0103", "一次性输液器", "带针", "套", "1", 2.5, 2000, kSupplyRoom},
    {"0104", "一次性医用手套", "M号", "副", "1", 0.6, 4000, kSupplyRoom},
    {"0105", "医用外科口罩", "三层", "只", "1", 0.5, 6000, kSupplyRoom},
    {"0106", "静脉留置针", "22G", "支", "1", 6, 800, kSupplyRoom},
    {"0201", "无菌纱布", "8×10cm", "包", "2", 3, 900, kSterileSupply},
    {"0202", "无菌棉签", "10cm", "包", "2", 1.2, 1500, kSterileSupply},
    {"0203", "弯盘", "不锈钢", "个", "2", 2, 150, kSterileSupply},
    {"0204", "止血钳", "14cm", "把", "2", 3.5, 100, kSterileSupply},
    {"0301", "打印纸", "A4", "包", "1", 25, 300, kSupplyRoom},
    {"0302", "医用胶布", "2.5cm", "卷", "1", 1.5, 1000, kSupplyRoom},
};

// What every ward requests as a rule, and what each kind of ward adds (in
// the order of the demo wards: medical, surgical, obstetric).
const char *const kEveryWard[] = {"0101", "0103", "0104", "0201", "0202", "0301"};
// Picked by ward position modulo three, so a fourth ward would get the medical list again. Each
// ward gets its two extra codes plus the six common ones, eight rows in all.
const QStringList kByWard[] = {
    {QStringLiteral("0102"), QStringLiteral("0106")},
    {QStringLiteral("0001"), QStringLiteral("0302")},
    {QStringLiteral("0002"), QStringLiteral("0105")},
};

// Ids of the departments whose BMXZ00 is '9', lowest first. This order pairs each ward with its
// kByWard entry and makes the first one the ward of the handed-back requisition.
QList<qint64> wards(Connection &c)
{
    QList<qint64> out;
    Query q(c, QStringLiteral("SELECT BMBH00 FROM BM_BMBM00 WHERE BMXZ00 = '9' ORDER BY BMBH00"));
    q.exec();
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

} // namespace

void fillDemoSupplyRoom(Connection &c, const QDate &today)
{
    Query dept(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, CZBZ00) "
                                 "VALUES (:id, :m, :b, '4', 1, '1')"));
    Query supply(c, QStringLiteral("INSERT INTO GY_GYKS00 (BMBH00) VALUES (:id)"));
    // Each department also gets a GY_GYKS00 row with the same id.
    for (const auto &[id, name, code] : {std::tuple{kSupplyRoom, "供应室", "0601"},
                                         std::tuple{kSterileSupply, "消毒供应中心", "0602"}}) {
        dept.bindAll({{QStringLiteral("id"), id}, {QStringLiteral("m"), u(name)}, {QStringLiteral("b"), QLatin1String(code)}})
            .exec();
        supply.bindAll({{QStringLiteral("id"), id}}).exec();
    }

    Query goods(c, QStringLiteral("INSERT INTO GY_WPBM00 (WPBH00, WPMC00, WPGG00, WPDW00, WPXZ00, WPDJ00, DQKCL0, GYKSBH) "
                                  "VALUES (:b, :m, :g, :d, :x, :p, :s, :k)"));
    for (const Goods &g : kGoods)
        goods.bindAll({{QStringLiteral("b"), QLatin1String(g.code)}, {QStringLiteral("m"), u(g.name)},
                       {QStringLiteral("g"), u(g.spec)}, {QStringLiteral("d"), u(g.unit)},
                       {QStringLiteral("x"), QLatin1String(g.kind)}, {QStringLiteral("p"), g.price},
                       {QStringLiteral("s"), g.stock}, {QStringLiteral("k"), g.keeper}})
            .exec();

    const QList<qint64> all = wards(c);
    Query standard(c, QStringLiteral("INSERT INTO GY_KSLYWH (BMBH00, WPBH00) VALUES (:w, :b)"));
    // For example, ward i = 1 gets 0001 and 0302, then 0101, 0103, 0104, 0201, 0202 and 0301.
    for (int i = 0; i < all.size(); ++i) {
        QStringList list = kByWard[i % int(std::size(kByWard))];
        for (const char *code : kEveryWard)
            list << QLatin1String(code);
        for (const QString &code : list)
            standard.bindAll({{QStringLiteral("w"), all.at(i)}, {QStringLiteral("b"), code}}).exec();
    }
    // Without wards there is no ward to own the requisition, so the rest is skipped.
    if (all.isEmpty())
        return;

    // The supply room could not fill this one and handed it back.
    const qint64 ward = all.first();
    // Lowest employee id on the ward among those in user group '01'. When none matches, MIN yields
    // null and no requisition is written.
    const QVariant nurse = selectValue(c, QStringLiteral("SELECT MIN(y.YGBH00) FROM BM_YGBM00 y JOIN XT_YHZB00 z "
                                                         "ON z.YGBH00 = y.YGBH00 WHERE z.ZBDM00 = '01' AND y.BMBH00 = :w"),
                                       {{QStringLiteral("w"), ward}});
    if (nurse.isNull())
        return;
    // The number is drawn from the sequence once and reused as QLDH00 of the header and of every
    // line below.
    const qint64 number = c.nextval(QStringLiteral("SQ_GY_KSWPLY_QLDH00"));
    // The nurse is both requester and operator. FFKSBH names the supply room as the department the
    // goods are asked from.
    execSql(c, QStringLiteral("INSERT INTO GY_KSWPLY (QLDH00, QLKSBH, QLRBH0, QLRQ00, QLSJ00, QLCZY0, ZT0000, FFKSBH) "
                              "VALUES (:n, :w, :r, :d, '08:30:00', :o, '2', :f)"),
            {{QStringLiteral("n"), number}, {QStringLiteral("w"), ward}, {QStringLiteral("r"), nurse},
             {QStringLiteral("d"), today.toString(QStringLiteral("yyyyMMdd"))}, {QStringLiteral("o"), nurse},
             {QStringLiteral("f"), kSupplyRoom}});
    Query line(c, QStringLiteral("INSERT INTO GY_WPLYMX (ID0000, QLDH00, WPBH00, QLSL00) VALUES (:i, :n, :b, :q)"));
    // Each line takes its own id from the line sequence; the quantities are 200, 100 and 5.
    for (const auto &[code, quantity] : {std::pair{"0101", 200}, std::pair{"0104", 100}, std::pair{"0301", 5}})
        line.bindAll({{QStringLiteral("i"), c.nextval(QStringLiteral("SQ_GY_WPLYMX_ID0000"))},
                      {QStringLiteral("n"), number}, {QStringLiteral("b"), QLatin1String(code)},
                      {QStringLiteral("q"), quantity}})
            .exec();
}

} // namespace db::demo
