#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace ward {

// The process-wide table of screen classes by class name ("TfrmBQ_YZLL").
// Names are matched without regard to letter case, since callers spell form
// names in different cases. The business libraries sit above the shell and
// register their screens through a registration function that the program's
// main() calls; the main window only creates what is registered here.
using ScreenFactory = std::function<QWidget *()>;

// Registering a name a second time keeps one entry (the later factory).
void registerScreen(const QString &className, ScreenFactory factory);
template <class T>
void registerScreen(const QString &className)
{
    registerScreen(className, [] { return static_cast<QWidget *>(new T); });
}
void unregisterScreen(const QString &className);
bool isScreenRegistered(const QString &className);

// A new screen of the class, or null when none is registered. A screen that
// fails while it is created raises its own error. The new screen's
// objectName, when the class left it empty, is its form name: the class
// name without its leading "T".
QWidget *createRegisteredScreen(const QString &className);

// The form name of a class name ("TfrmBQ_YZLL" -> "frmBQ_YZLL") and back.
QString formNameOfClass(const QString &className);
QString classNameOfForm(const QString &formName);

} // namespace ward
