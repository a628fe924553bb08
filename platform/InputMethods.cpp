/*
 * Lists input-method names by reading the data files of IBus (XML component files) and Fcitx (conf
 * files). It reads a fixed set of system folders, or the folders given to setInputMethodFolders.
 * The desktop's name comes first, and empty names and repeats are dropped at the end.
 */
#include "platform/InputMethods.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace platform {

namespace {

QStringList &overrideFolders()
{
    // Shared by every call in the process. An empty list selects the system folders.
    static QStringList folders;
    return folders;
}

// <engine> ... <longname>智能拼音</longname> of an IBus component file.
void readIbusComponent(const QString &path, QStringList &names)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&f);
    bool inEngine = false;
    // A longname counts only inside an engine element. A parse error ends the loop but keeps the
    // names read so far.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("engine"))
            inEngine = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("engine"))
            inEngine = false;
        else if (inEngine && xml.isStartElement() && xml.name() == QLatin1String("longname"))
            names << xml.readElementText().trimmed();
    }
}

// "Name[zh_CN]=五笔字型" or "Name=Pinyin" of a Fcitx input-method file.
void readFcitxConf(const QString &path, QStringList &names)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QString plain, chinese;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // "Name[zh_CN]=" is 12 characters and "Name=" is 5. The last Chinese name and the first
        // plain name win, and the Chinese one is preferred: "Name=Pinyin" plus a Chinese name
        // gives the Chinese one.
        if (line.startsWith(QLatin1String("Name[zh_CN]=")))
            chinese = line.mid(12).trimmed();
        else if (line.startsWith(QLatin1String("Name=")) && plain.isEmpty())
            plain = line.mid(5).trimmed();
    }
    const QString name = chinese.isEmpty() ? plain : chinese;
    if (!name.isEmpty())
        names << name;
}

void scanFolder(const QString &folder, QStringList &names)
{
    const QDir dir(folder);
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (fi.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
            readIbusComponent(fi.filePath(), names);
        else if (fi.suffix().compare(QLatin1String("conf"), Qt::CaseInsensitive) == 0)
            readFcitxConf(fi.filePath(), names);
    }
}

} // namespace

QString DesktopInputMethodName() { return QStringLiteral("系统默认输入法"); }

QStringList InstalledInputMethods()
{
    QStringList folders = overrideFolders();
    if (folders.isEmpty())
        folders = {QStringLiteral("/usr/share/ibus/component"), QStringLiteral("/usr/share/fcitx5/inputmethod"),
                   QStringLiteral("/usr/share/fcitx/inputmethod")};
    QStringList names{DesktopInputMethodName()};
    for (const QString &folder : folders)
        scanFolder(folder, names);
    names.removeAll(QString());
    // removeDuplicates keeps the first copy, so the desktop's name stays first even when a file
    // names it too.
    names.removeDuplicates();
    return names;
}

void setInputMethodFolders(const QStringList &folders) { overrideFolders() = folders; }

} // namespace platform
