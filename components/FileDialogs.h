#pragma once
// The file dialogs of the program. Nothing in the process may open the
// database files except SQLite: closing any descriptor of a file drops
// every POSIX lock the process holds on it, and a workstation whose SQLite
// locks are gone may have its write-ahead log deleted under it by the next
// reader. Qt's own dialog reads the first bytes of every file it lists to
// choose its icon and type (the workstation folder holds demo.db, -wal and
// -shm), and starts in the folder it remembers; these dialogs do neither.
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QIcon>

namespace ward {

// Icons and type names from the file's name and kind alone; never opens it.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
};

// Makes `dialog` safe: Qt's own dialog with the provider above, no custom
// folder icons, no remembered history, starting in the user's documents
// folder (or `startDir`).
void MakeQuietFileDialog(QFileDialog &dialog, const QString &startDir = QString());

// The one file dialog of the program: every open or save dialog is one of
// these, made safe as above from the start (it never lists the working
// folder first). Nothing else makes a QFileDialog or calls its static
// getters; a test reads the sources for it.
class QuietFileDialog : public QFileDialog {
public:
    explicit QuietFileDialog(QWidget *parent, const QString &caption = QString(), const QString &filter = QString(),
                             const QString &startDir = QString());
};

} // namespace ward
