/*
 * Fills the PYSM00 and WBSM00 input-code columns of each coded dictionary table from the name
 * column of its rows, using inputCodesOf on the name text. For each table, every key and name is
 * read first. Only then is one UPDATE run per row, so the read is finished before the table is
 * written.
 */
#include "database/demo/DemoInputCodes.h"

#include "database/Query.h"
#include "database/procedures/InputCodes.h"

#include <QList>
#include <utility>

namespace db::demo {

namespace {

struct CodedTable {
    const char *table;
    const char *key;
    const char *name;
    int width; // of PYSM00 and WBSM00
};

// The frequencies are left out: their names are the Latin abbreviations
// the orders are written with.
const CodedTable kTables[] = {
    {"BM_YD0000", "YPNM00", "YPMC00", 20}, {"BM_YPYF00", "YFID00", "YPYFMC", 10},
    {"BM_YPYFSM", "YFSMID", "YFSMMC", 10}, {"BM_PS0000", "PSID00", "PSMC00", 10},
    {"BM_DMZD00", "BZID00", "BZMC00", 20}, {"BM_ZLZD00", "ZLXMID", "ZLXMJC", 20},
    {"BM_YYSFXM", "SFXMID", "XMMC00", 20}, {"XT_ICD900", "ICD900", "JBMC00", 20},
    {"BM_YGBM00", "YGBH00", "ZWXM00", 20}, {"BM_BMBM00", "BMBH00", "BMMC00", 20},
    {"BM_SSZD00", "SSBH00", "SSMC00", 20}, {"BM_MZZD00", "MZBH00", "MZMC00", 20},
    {"BM_ZDZD00", "ZDID00", "ZDMC00", 20}, {"GY_WPBM00", "WPBH00", "WPMC00", 20},
};

} // namespace

void applyDemoInputCodes(Connection &c)
{
    for (const CodedTable &t : kTables) {
        const QString table = QLatin1String(t.table), key = QLatin1String(t.key), name = QLatin1String(t.name);
        QList<std::pair<QVariant, QString>> rows;
        Query read(c, QStringLiteral("SELECT %1, %2 FROM %3").arg(key, name, table));
        read.exec();
        while (read.next())
            rows.append({read.value(0), read.value(1).toString()});
        // A table with no rows skips the UPDATE entirely, and no write statement is built for it.
        if (rows.isEmpty())
            continue;
        Query write(c, QStringLiteral("UPDATE %1 SET PYSM00 = :py, WBSM00 = :wb WHERE %2 = :k").arg(table, key));
        for (const auto &[id, text] : rows) {
            const InputCodes codes = inputCodesOf(text);
            // Codes longer than the table's width are cut: a 12-letter pinyin code in a width-10
            // table keeps its first 10 letters. The key is bound exactly as it was read, so
            // numeric and text keys both match.
            write.bindAll({{QStringLiteral("py"), codes.pinyin.left(t.width)},
                           {QStringLiteral("wb"), codes.wubi.left(t.width)},
                           {QStringLiteral("k"), id}});
            write.exec();
        }
    }
}

} // namespace db::demo
