#pragma once
// The program's own sources under the source folder: what the tests that
// read them (which class may make what, which folder may include what) walk
// over. Not the tests, not a build tree, not hidden folders.
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace componenttest {

inline bool isProgramSource(const QDir &root, const QString &path)
{
    const QString rel = root.relativeFilePath(path);
    const QString top = rel.section(QLatin1Char('/'), 0, 0);
    if (top == QLatin1String("tests") || top.startsWith(QLatin1Char('.')) || top.startsWith(QLatin1String("build")))
        return false;
    for (QDir d = QFileInfo(path).dir(); d != root; d.cdUp()) {
        if (d.exists(QStringLiteral("CMakeCache.txt")) || d.dirName().endsWith(QLatin1String("_autogen")))
            return false;
    }
    return true;
}

} // namespace componenttest
