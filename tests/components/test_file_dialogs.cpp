// The program's file dialogs never open the files they list: the database
// of a workstation keeps its SQLite locks while a dialog shows its folder.
#include "ComponentTestSupport.h"
#include "ProgramSources.h"
#include "WorkstationDatabase.h"

#include "components/FileDialogs.h"
#include "components/SheetDocument.h"
#include "components/SheetWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(FileDialogs, ShowingTheDatabaseFolderKeepsTheWorkstationsLocks)
{
    componenttest::WorkstationDatabase workstation;
    const QTemporaryDir &dir = workstation.dir;
    ASSERT_TRUE(QFileInfo::exists(workstation.file + QStringLiteral("-wal")));

    int listed = 0;
    QStringList dialogs;
    componenttest::HookGuard hook([&](QDialog &d) {
        dialogs << d.objectName();
        auto *fd = qobject_cast<QFileDialog *>(&d);
        if (!fd)
            return int(QDialog::Rejected);
        // The folder listed as the dialog lists it: its model with the
        // dialog's icon provider, every icon and type asked for.
        QFileSystemModel model;
        model.setIconProvider(fd->iconProvider());
        model.setFilter(fd->filter());
        const QModelIndex root = model.setRootPath(dir.path());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && model.rowCount(root) < 3) {
            if (model.canFetchMore(root))
                model.fetchMore(root);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        listed = model.rowCount(root);
        for (int i = 0; i < listed; ++i) {
            model.data(model.index(i, 0, root), Qt::DecorationRole);
            model.data(model.index(i, 2, root), Qt::DisplayRole);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
        d.reject();
        return int(QDialog::Rejected);
    });
    // The export's save dialog (the sheet window's open dialog is made
    // the same way).
    ward::SaveSheetAs(ward::SheetDocument(), nullptr);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("SaveFileDialog")});
    EXPECT_GE(listed, 3) << "the dialog never listed the folder";
    EXPECT_EQ(componenttest::sqliteLocksOf(workstation.file), 2);

    componenttest::expectALaterCommitSurvives(workstation);
}

// The dialogs start outside the workstation folder and remember nothing.
TEST(FileDialogs, StartAwayFromTheWorkstationFolder)
{
    QTemporaryDir workstation;
    const QString old = QDir::currentPath();
    QDir::setCurrent(workstation.path());
    QFileDialog dialog;
    ward::MakeQuietFileDialog(dialog);
    EXPECT_NE(QDir(dialog.directory()).canonicalPath(), QDir(workstation.path()).canonicalPath());
    EXPECT_NE(dynamic_cast<const ward::NameOnlyIconProvider *>(dialog.iconProvider()), nullptr);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QDir::setCurrent(old);
}

// The code of a C++ source without its comments, string and character
// literals and preprocessor lines, so that only what is compiled as code is
// looked at.
QString codeOnly(const QString &source)
{
    QString out;
    out.reserve(source.size());
    const qsizetype n = source.size();
    bool lineStart = true;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source.at(i);
        const QChar next = i + 1 < n ? source.at(i + 1) : QChar();
        if (lineStart && c == QLatin1Char('#')) {
            // A directive runs to the end of its line (continued lines too).
            while (i < n && !(source.at(i) == QLatin1Char('\n') && source.at(i - 1) != QLatin1Char('\\')))
                ++i;
            out += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && source.at(i) != QLatin1Char('\n'))
                ++i;
            out += QLatin1Char('\n');
            lineStart = true;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype last = end < 0 ? n : end + 1;
            out += QLatin1Char(' ') + QString(source.mid(i, last - i).count(QLatin1Char('\n')), QLatin1Char('\n'));
            i = last;
            continue;
        }
        if (c == QLatin1Char('R') && next == QLatin1Char('"')) {
            const qsizetype open = source.indexOf(QLatin1Char('('), i + 2);
            if (open > 0) {
                const QString close = QLatin1Char(')') + source.mid(i + 2, open - i - 2) + QLatin1Char('"');
                const qsizetype end = source.indexOf(close, open);
                const qsizetype last = end < 0 ? n : end + close.size() - 1;
                out += QLatin1String("\"\"") + QString(source.mid(i, last - i).count(QLatin1Char('\n')), QLatin1Char('\n'));
                i = last;
                continue;
            }
        }
        if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !(i > 0 && source.at(i - 1).isLetterOrNumber()))) {
            qsizetype j = i + 1;
            while (j < n && source.at(j) != c) {
                if (source.at(j) == QLatin1Char('\\'))
                    ++j;
                ++j;
            }
            i = j;
            out += QLatin1String("\"\"");
            continue;
        }
        out += c;
        if (c == QLatin1Char('\n'))
            lineStart = true;
        else if (!c.isSpace())
            lineStart = false;
    }
    return out;
}

// Where a source makes a file dialog of its own: a QFileDialog made,
// derived from or pointed at, or one of its static getters called. Naming
// one of its option values (QFileDialog::AcceptSave) is harmless.
QStringList fileDialogsMadeIn(const QString &source)
{
    static const QRegularExpression use(QStringLiteral("\\bQFileDialog\\b(?!\\s*::\\s*[A-Z])"));
    QStringList found;
    const QString code = codeOnly(source);
    for (auto it = use.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const int line = int(code.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
        const qsizetype from = code.lastIndexOf(QLatin1Char('\n'), m.capturedStart()) + 1;
        const qsizetype to = code.indexOf(QLatin1Char('\n'), m.capturedStart());
        found << QStringLiteral("%1: %2").arg(line).arg(code.mid(from, to < 0 ? -1 : to - from).trimmed());
    }
    return found;
}

// A wildcard typed as the export's file name is refused with a message and
// the dialog asks again; the name typed then is the one file written.
TEST(FileDialogs, AWildcardTypedAsTheExportNameIsRefusedAndTheDialogAsksAgain)
{
    QTemporaryDir dir;
    ward::SheetDocument sheet;
    sheet.setText(1, 1, QStringLiteral("病区"));
    QStringList typed{QStringLiteral("*"), QStringLiteral("census")};
    int rounds = 0;
    componenttest::HookGuard hook([&](QDialog &d) {
        auto *fd = qobject_cast<QFileDialog *>(&d);
        if (!fd || typed.isEmpty())
            return int(QDialog::Rejected);
        ++rounds;
        fd->setDirectory(dir.path());
        fd->show();
        QApplication::processEvents();
        auto *name = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name)
            return int(QDialog::Rejected);
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, typed.takeFirst());
        QTest::keyClick(name, Qt::Key_Return);
        QApplication::processEvents();
        const int result = fd->isVisible() ? int(QDialog::Rejected) : fd->result();
        fd->hide();
        return result;
    });
    EXPECT_TRUE(ward::SaveSheetAs(sheet, nullptr));
    EXPECT_EQ(rounds, 2);
    ASSERT_EQ(hook.messages.size(), 1) << hook.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(hook.messages.first().contains(QStringLiteral("*"))) << hook.messages.first().toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("census.xlsx")});
}

} // namespace

// The scan itself: what counts as making a dialog and what does not.
TEST(FileDialogs, TheSourceScanTellsAMadeDialogFromAnOptionName)
{
    const struct Case {
        const char *source;
        bool makes;
    } cases[] = {
        {"QFileDialog dialog(this);", true},
        {"auto *d = new QFileDialog(this, caption);", true},
        {"const QString f = QFileDialog::getSaveFileName(this);", true},
        {"QString f = QFileDialog :: getOpenFileName(nullptr);", true},
        {"class Mine : public QFileDialog {};", true},
        {"std::unique_ptr<QFileDialog> d;", true},
        {"QuietFileDialog dialog(this); dialog.setAcceptMode(QFileDialog::AcceptSave);", false},
        {"dialog.setFileMode(QFileDialog::ExistingFile);", false},
        {"#include <QFileDialog>\nint x;", false},
        {"// QFileDialog dialog(this);\nint x;", false},
        {"/* QFileDialog::getSaveFileName() */ int x;", false},
        {"ShowInfo(QStringLiteral(\"QFileDialog d;\"));", false},
        {"char c = '\"'; QFileDialog d;", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(!fileDialogsMadeIn(QString::fromUtf8(c.source)).isEmpty(), c.makes);
    }
}

// Every file dialog of the program is the quiet one: no source but the
// maker's own makes a QFileDialog or calls its static getters (each would
// list the workstation folder with Qt's own icon provider and drop the
// database's locks).
TEST(FileDialogs, NoSourceButTheQuietMakerMakesAFileDialog)
{
    const QDir root(QStringLiteral(WARD_SOURCE_DIR));
    ASSERT_TRUE(root.exists(QStringLiteral("components/FileDialogs.cpp"))) << WARD_SOURCE_DIR;
    const QStringList maker{QStringLiteral("components/FileDialogs.h"), QStringLiteral("components/FileDialogs.cpp")};
    int scanned = 0;
    QStringList offenders;
    QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        if (!componenttest::isProgramSource(root, path))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
        const QStringList made = fileDialogsMadeIn(QString::fromUtf8(f.readAll()));
        ++scanned;
        if (maker.contains(rel)) {
            EXPECT_FALSE(made.isEmpty()) << "the maker itself was not recognised: " << rel.toStdString();
            continue;
        }
        for (const QString &m : made)
            offenders << rel + QLatin1Char(':') + m;
    }
    EXPECT_GT(scanned, 200);
    EXPECT_TRUE(offenders.isEmpty()) << "make file dialogs with ward::QuietFileDialog (components/FileDialogs.h):\n"
                                     << offenders.join(QLatin1Char('\n')).toStdString();
}
