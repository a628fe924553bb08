// Which folder may include what: a folder's library uses only the layers
// below it (platform, database, app, components, then the business folders),
// and a business folder never reaches into another business folder's
// screens; they meet through the screen registry and the shared records.
#include "ProgramSources.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QStringList kBusinessFolders{QStringLiteral("orders"),   QStringLiteral("processing"),
                                   QStringLiteral("patients"), QStringLiteral("clinical"),
                                   QStringLiteral("charging"), QStringLiteral("pharmacy"),
                                   QStringLiteral("queries")};

// The layer of a source file by its path: higher numbers may use lower
// ones. The program's own start (app/main, the executable) links every
// library and stands above them all. -1 for files outside the layers.
int layerOf(const QString &path)
{
    if (path.startsWith(QLatin1String("app/main/")))
        return 5;
    const QString top = path.section(QLatin1Char('/'), 0, 0);
    static const QStringList lower{QStringLiteral("platform"), QStringLiteral("database"), QStringLiteral("app"),
                                   QStringLiteral("components")};
    if (lower.contains(top))
        return int(lower.indexOf(top));
    if (kBusinessFolders.contains(top))
        return 4;
    return -1;
}

// A screen's header: named after its unit (Unit….h) or declaring a form
// class (Tfrm…); a forward declaration does not make one.
bool isScreenHeader(const QString &path, const QString &text)
{
    static const QRegularExpression formClass(QStringLiteral("\\bclass\\s+Tfrm\\w+\\s*(final\\s*)?[:{]"));
    return path.section(QLatin1Char('/'), -1).startsWith(QLatin1String("Unit")) || formClass.match(text).hasMatch();
}

// Every include that breaks the layers, as "file: included (why)".
QStringList layerOffences(const QMap<QString, QString> &sources)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList offences;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const int from = layerOf(it.key());
        if (from < 0)
            continue;
        const QString fromFolder = it.key().section(QLatin1Char('/'), 0, 0);
        for (auto m = include.globalMatch(it.value()); m.hasNext();) {
            const QString target = m.next().captured(1);
            const int to = layerOf(target);
            if (to < 0)
                continue;
            const QString toFolder = target.section(QLatin1Char('/'), 0, 0);
            if (to > from)
                offences << it.key() + QStringLiteral(": ") + target + QStringLiteral(" (a higher layer)");
            else if (from == 4 && to == 4 && toFolder != fromFolder && isScreenHeader(target, sources.value(target)))
                offences << it.key() + QStringLiteral(": ") + target + QStringLiteral(" (another folder's screen)");
        }
    }
    return offences;
}

struct LayerCase {
    const char *file;
    const char *includes;
    const char *includedText; // the included header's own text
    bool offends;
};

TEST(Layers, IncludesAreJudgedByLayerAndScreen)
{
    const LayerCase cases[] = {
        {"components/Grid.cpp", "orders/OrderRules.h", "", true},
        {"database/Query.cpp", "app/Globals.h", "", true},
        {"app/Startup.cpp", "components/TWardGrid.h", "", true},
        {"processing/UnitBQ_Yzcd.h", "orders/UnitBQ_YZLL.h", "", true},
        {"pharmacy/Rules.cpp", "orders/OrderForm.h", "class TfrmBQ_Q : public QWidget {", true},
        {"queries/Rows.cpp", "clinical/Sheet.h", "class TfrmBQ_Z final : public TfrmBase {", true},
        {"pharmacy/Rules.cpp", "orders/OrderRules.h", "class TfrmBQ_Q;\nstruct Rule {};", false},
        {"orders/UnitBQ_YZLLKeys.cpp", "orders/UnitBQ_YZLL.h", "", false},
        {"orders/OrderStopMode.cpp", "components/TWardGrid.h", "", false},
        {"clinical/UnitBQ_BGFZYS.h", "app/UnitBQ_YZPublic.h", "", false},
        {"components/Grid.cpp", "database/Query.h", "", false},
        {"app/main/main.cpp", "orders/OrderScreens.h", "", false},
        {"bench/bench_order_screen.cpp", "orders/UnitBQ_YZLL.h", "", false},
    };
    for (const LayerCase &c : cases) {
        QMap<QString, QString> sources;
        sources.insert(QString::fromUtf8(c.file), QStringLiteral("#include \"%1\"\n").arg(QString::fromUtf8(c.includes)));
        sources.insert(QString::fromUtf8(c.includes), QString::fromUtf8(c.includedText));
        EXPECT_EQ(!layerOffences(sources).isEmpty(), c.offends) << c.file << " -> " << c.includes;
    }
}

TEST(Layers, NoSourceIncludesAHigherLayerOrAnotherFoldersScreen)
{
    const QDir root(QStringLiteral(WARD_SOURCE_DIR));
    ASSERT_TRUE(root.exists(QStringLiteral("app/UnitBQ_YZPublic.h"))) << WARD_SOURCE_DIR;
    QMap<QString, QString> sources;
    QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!componenttest::isProgramSource(root, path))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        sources.insert(root.relativeFilePath(path), QString::fromUtf8(f.readAll()));
    }
    EXPECT_GT(sources.size(), 200);
    const QStringList offences = layerOffences(sources);
    EXPECT_TRUE(offences.isEmpty()) << "move what both folders need below them (app/, components/, database/):\n"
                                    << offences.join(QLatin1Char('\n')).toStdString();
}

} // namespace
