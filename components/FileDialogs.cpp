/*
 * Builds the program's file dialogs so that listing a folder never needs a file's contents.
 * NameOnlyIconProvider picks icons and type names from whether an entry is a root, a folder or a
 * file, and from its suffix. MakeQuietFileDialog turns any QFileDialog into Qt's own widget dialog
 * with that provider, no custom folder icons, no history and a chosen start folder.
 * QuietFileDialog hands the same start folder to the base constructor, then applies
 * MakeQuietFileDialog.
 */
#include "components/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStyle>

namespace ward {

// Each icon kind maps to a standard style icon; File, and any kind not listed here, falls through
// to the plain file icon.
QIcon NameOnlyIconProvider::icon(IconType type) const
{
    QStyle *style = QApplication::style();
    switch (type) {
    case Computer:
        return style->standardIcon(QStyle::SP_ComputerIcon);
    case Desktop:
        return style->standardIcon(QStyle::SP_DesktopIcon);
    case Trashcan:
        return style->standardIcon(QStyle::SP_TrashIcon);
    case Network:
        return style->standardIcon(QStyle::SP_DriveNetIcon);
    case Drive:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    case Folder:
        return style->standardIcon(QStyle::SP_DirIcon);
    case File:
        break;
    }
    return style->standardIcon(QStyle::SP_FileIcon);
}

QIcon NameOnlyIconProvider::icon(const QFileInfo &info) const
{
    // Only isRoot and isDir decide the icon; neither the suffix nor the file's bytes play any
    // part.
    if (info.isRoot())
        return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString NameOnlyIconProvider::type(const QFileInfo &info) const
{
    if (info.isRoot())
        return QStringLiteral("驱动器");
    if (info.isDir())
        return QStringLiteral("文件夹");
    const QString suffix = info.suffix();
    // For example "report.csv" gives "CSV 文件", while a name with no suffix gives "文件".
    return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
}

namespace {

// An empty startDir falls back to the documents folder; if that is empty or not an existing folder
// (as with a given startDir that isn't one), the home folder is used.
QString quietStartDir(const QString &startDir)
{
    QString dir = startDir;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::homePath();
    return dir;
}

} // namespace

void MakeQuietFileDialog(QFileDialog &dialog, const QString &startDir)
{
    // Static so it outlives every dialog, since the dialog only keeps a pointer to it; one
    // provider serves them all.
    static NameOnlyIconProvider provider;
    // The provider and options below take effect only in Qt's widget dialog, not in a native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    dialog.setIconProvider(&provider);
    dialog.setDirectory(quietStartDir(startDir));
    // Clears the remembered folders, so the dialog offers none of them.
    dialog.setHistory({});
}

// Qt's own constructor already points the dialog at a folder: it is given
// the quiet one, never the working folder.
QuietFileDialog::QuietFileDialog(QWidget *parent, const QString &caption, const QString &filter, const QString &startDir)
    : QFileDialog(parent, caption, quietStartDir(startDir), filter)
{
    MakeQuietFileDialog(*this, startDir);
}

} // namespace ward
