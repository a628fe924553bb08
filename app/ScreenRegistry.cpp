/*
 * Keeps one process-wide map from screen class names to factories. Registering, removing, checking
 * and creating all look up entries through the same trimmed, upper-cased key, so "tfrmx" and
 * "TfrmX " reach the same entry. Creation uses the spelling that was stored first to name a new
 * screen whose factory left objectName empty.
 */
#include "app/ScreenRegistry.h"

#include <QHash>
#include <QWidget>

namespace ward {

namespace {

struct Entry {
    QString className; // as first registered
    ScreenFactory factory;
};

QHash<QString, Entry> &registry()
{
    // A function-local static is built on first use, whichever registration call comes first.
    static QHash<QString, Entry> table;
    return table;
}

QString key(const QString &className) { return className.trimmed().toUpper(); }

} // namespace

void registerScreen(const QString &className, ScreenFactory factory)
{
    if (className.trimmed().isEmpty() || !factory)
        return;
    // A later registration under another letter case replaces only the factory. The stored
    // spelling, and so the objectName, stays as first registered.
    auto it = registry().find(key(className));
    if (it != registry().end()) {
        it->factory = std::move(factory);
        return;
    }
    registry().insert(key(className), Entry{className.trimmed(), std::move(factory)});
}

void unregisterScreen(const QString &className) { registry().remove(key(className)); }

bool isScreenRegistered(const QString &className) { return registry().contains(key(className)); }

QWidget *createRegisteredScreen(const QString &className)
{
    const auto it = registry().constFind(key(className));
    if (it == registry().constEnd())
        return nullptr;
    // Inserting into the hash can rehash it and invalidate `it`, so the name and factory are
    // copied out before the factory runs.
    const Entry entry = *it; // the factory may register further screens
    QWidget *screen = entry.factory();
    if (screen && screen->objectName().isEmpty())
        screen->setObjectName(formNameOfClass(entry.className));
    return screen;
}

QString formNameOfClass(const QString &className)
{
    const QString name = className.trimmed();
    // Example: "TfrmBQ_YZLL" gives "frmBQ_YZLL". A name without a leading T is returned trimmed
    // but otherwise unchanged.
    return name.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ? name.mid(1) : name;
}

QString classNameOfForm(const QString &formName) { return QLatin1Char('T') + formName.trimmed(); }

} // namespace ward
