/*
 * Gives the demo's first ward one open drug borrowing and one open drug requisition, and stocks
 * the drug store. The store, ward, pharmacy and nurse are each the lowest-numbered match. If the
 * store, ward or pharmacy is missing, the function stops before writing anything. Up to two
 * category '0' drugs stocked by the pharmacy are read into Drug values, and each one adds a line
 * to both documents. The document numbers come from sequences, padded by number(), and date and
 * time come from the server clock.
 */
#include "database/demo/DemoDocuments.h"

#include "database/Query.h"

#include <QDateTime>

#include <cmath>

namespace db::demo {

namespace {

// Left-pads to eight digits: 42 becomes "00000042". Longer values are kept whole, because
// rightJustified does not truncate by default.
QString number(qint64 value) { return QString::number(value).rightJustified(8, QLatin1Char('0')); }

} // namespace

void fillDemoDocuments(Connection &c)
{
    Connection::Atomic block(c, true);
    const QVariant store = selectValue(c, QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BMXZ00 = '6'"));
    const QVariant ward = selectValue(c, QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BMXZ00 = '9'"));
    const QVariant pharmacy = selectValue(c, QStringLiteral("SELECT MIN(YFBMBH) FROM YF_YPKCXX"));
    const QVariant nurse = selectValue(c, QStringLiteral("SELECT MIN(YGBH00) FROM BM_YGBM00 WHERE BMBH00 = :w"),
                                       {{QStringLiteral("w"), ward}});
    // pharmacy is tested only for null, while store and ward are tested for both validity and
    // null.
    if (!store.isValid() || store.isNull() || !ward.isValid() || ward.isNull() || pharmacy.isNull())
        return;
    // Five hundred stock units of every western and patent drug.
    execSql(c, QStringLiteral("INSERT INTO YK_YPKCXX (YKBMBH, YPNM00, SJKCSL) "
                              "SELECT CAST(:s AS NUMERIC(10)), YPNM00, K2J000 * 500 FROM BM_YD0000 "
                              "WHERE YXBZ00 = 'Y' AND LBBH00 IN ('0', '1')"),
            {{QStringLiteral("s"), store}});

    // The server's clock is used, not the local one, so the document date and time match the
    // database.
    const QDateTime now = c.serverNow();
    const QString date = now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    // Two drugs of the pharmacy, in their inpatient and stock units.
    Query d(c, QStringLiteral("SELECT d.YPNM00, d.YPMC00, d.YPGG00, d.ZYFYDW, d.Z2J000, d.KCDW00, d.K2J000, d.LSJ000, "
                              "d.GJJ000 FROM BM_YD0000 d JOIN YF_YPKCXX k ON k.YPNM00 = d.YPNM00 AND k.YFBMBH = :p "
                              "WHERE d.LBBH00 = '0' ORDER BY d.YPNM00"));
    d.bind(QStringLiteral("p"), pharmacy).exec();
    struct Drug {
        QVariant id, name, spec, unit, factor, stockUnit, stockFactor, price, purchase;
    };
    QList<Drug> drugs;
    // The first two drugs by YPNM00; with fewer matching rows, fewer lines are written.
    while (d.next() && drugs.size() < 2)
        drugs.append({d.value(0), d.value(1), d.value(2), d.value(3), d.value(4), d.value(5), d.value(6), d.value(7),
                      d.value(8)});
    // With no drug, no document header is written, only the stock above.
    if (drugs.isEmpty()) {
        block.done();
        return;
    }

    const QString borrow = number(c.nextval(QStringLiteral("SQ_YF_YPCKD0_CKDH00")));
    execSql(c, QStringLiteral("INSERT INTO YF_YPCKD0 (CKDH00, YFBMBH, CKBMBH, CKLXBH, CKZT00, JYSFGH, CZY000, SRRQ00, SRSJ00) "
                              "VALUES (:n, :p, :w, '08', '0', 'N', :o, :d, :t)"),
            {{QStringLiteral("n"), borrow}, {QStringLiteral("p"), pharmacy}, {QStringLiteral("w"), ward},
             {QStringLiteral("o"), nurse}, {QStringLiteral("d"), date}, {QStringLiteral("t"), time}});
    const QString requisition = number(c.nextval(QStringLiteral("SQ_YK_YPQLD0_YPQLDH")));
    execSql(c, QStringLiteral("INSERT INTO YK_YPQLD0 (YPQLDH, YKBMBH, CKQXBH, CKLXBH, QLRQ00, QLSJ00, CZYBH0, QLZT00) "
                              "VALUES (:n, :s, :w, '05', :d, :t, :o, '0')"),
            {{QStringLiteral("n"), requisition}, {QStringLiteral("s"), store}, {QStringLiteral("w"), ward},
             {QStringLiteral("o"), nurse}, {QStringLiteral("d"), date}, {QStringLiteral("t"), time}});
    for (const Drug &g : drugs) {
        // The borrowed unit's price rounded up to the cent, as the screens take it.
        const double unitPrice = std::ceil(g.price.toDouble() * 100.0 / g.stockFactor.toDouble() * g.factor.toDouble() - 1e-9) / 100.0;
        // The borrowing line holds 10 inpatient units at unitPrice. The requisition line holds 5
        // stock units at the stock price, with the stock factor and the purchase price.
        execSql(c, QStringLiteral("INSERT INTO YF_YPCKMX (YPCKPC, CKDH00, YPNM00, YPMC00, YPGG00, CKDW00, LSDJ00, CKSL00, "
                                  "ZHL000, CXBZ00) VALUES (:k, :n, :d, :m, :g, :u, :p, 10, :f, 'Z')"),
                {{QStringLiteral("k"), c.nextval(QStringLiteral("SQ_YF_YPCKMX_YPCKPC"))}, {QStringLiteral("n"), borrow},
                 {QStringLiteral("d"), g.id}, {QStringLiteral("m"), g.name}, {QStringLiteral("g"), g.spec},
                 {QStringLiteral("u"), g.unit}, {QStringLiteral("p"), unitPrice}, {QStringLiteral("f"), g.factor}});
        execSql(c, QStringLiteral("INSERT INTO YK_YPQLMX (YPQLPC, YPQLDH, YPNM00, YPMC00, YPGG00, QLDW00, QLDJ00, ZHL000, "
                                  "QLSL00, CXBZ00, GJDJ00) VALUES (:k, :n, :d, :m, :g, :u, :p, :f, 5, 'Z', :j)"),
                {{QStringLiteral("k"), c.nextval(QStringLiteral("SQ_YK_YPQLMX_YPQLPC"))}, {QStringLiteral("n"), requisition},
                 {QStringLiteral("d"), g.id}, {QStringLiteral("m"), g.name}, {QStringLiteral("g"), g.spec},
                 {QStringLiteral("u"), g.stockUnit}, {QStringLiteral("p"), g.price}, {QStringLiteral("f"), g.stockFactor},
                 {QStringLiteral("j"), g.purchase}});
    }
    block.done();
}

} // namespace db::demo
