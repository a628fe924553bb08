// No read or write of the program opens the workstation's own database
// files: a name typed into a file dialog (the database, its log, a link to
// either), a print to such a file or a printer port set to one is refused
// with a message, the workstation keeps both its SQLite locks, and a later
// commit survives another workstation's read on the same machine.
#include "ComponentTestSupport.h"
#include "WorkstationDatabase.h"

#include "components/PageRenderer.h"
#include "components/SheetPrinter.h"
#include "components/SheetWindow.h"
#include "components/SheetXlsx.h"
#include "components/TFrm_Tpl_Preview.h"
#include "platform/DatabaseFileGuard.h"
#include "platform/PrinterPort.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kRefused = QStringLiteral("本系统正在使用的数据库文件");

class FileSheetWindow : public ward::SheetWindow {
protected:
    void Refill() override {}
};

// How the name a user types reaches one of the database's files.
enum class Reach { Itself, Log, SharedMemory, HardLink, SymbolicLink };

struct TypedName {
    const char *typed;
    Reach reach;
};

const TypedName kTypedNames[] = {
    {"demo.db", Reach::Itself},        {"demo.db-wal", Reach::Log},         {"demo.db-shm", Reach::SharedMemory},
    {"copy.xlsx", Reach::HardLink},    {"shortcut.xlsx", Reach::SymbolicLink},
};

// Makes the link a case types (links are made without opening the file).
void makeReach(const componenttest::WorkstationDatabase &w, const TypedName &n)
{
    const QString at = w.dir.filePath(QString::fromLatin1(n.typed));
    if (n.reach == Reach::HardLink)
        ASSERT_EQ(::link(QFile::encodeName(w.file).constData(), QFile::encodeName(at).constData()), 0);
    else if (n.reach == Reach::SymbolicLink)
        ASSERT_TRUE(QFile::link(w.file, at));
}

// Types `name` into the dialog's name box in `folder` and presses Enter, as a
// user does. Qt's own question before it replaces an existing file goes
// around the shell's hook: it is answered "Yes", as a user who means it would.
int typeIntoFileDialog(QFileDialog &fd, const QString &folder, const QString &name)
{
    fd.setDirectory(folder);
    fd.show();
    QApplication::processEvents();
    auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return int(QDialog::Rejected);
    QTimer replace;
    replace.setInterval(10);
    QObject::connect(&replace, &QTimer::timeout, &fd, [&fd] {
        for (QMessageBox *box : fd.findChildren<QMessageBox *>()) {
            if (box->isVisible() && box->button(QMessageBox::Yes))
                box->button(QMessageBox::Yes)->click();
        }
    });
    replace.start();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    replace.stop();
    const int result = fd.isVisible() ? int(QDialog::Rejected) : fd.result();
    fd.hide();
    return result;
}

// The sheet window's 打开文件 and 保存: the typed name is refused with the
// message, the sheet and the database stay as they were, the locks stay.
void typeIntoTheSheetWindow(const char *button, const TypedName &n, int expectedRounds)
{
    SCOPED_TRACE(std::string(button) + " " + n.typed);
    componenttest::WorkstationDatabase w;
    makeReach(w, n);
    ASSERT_EQ(componenttest::sqliteLocksOf(w.file), 2);
    const QString before = componenttest::databaseFilesState(w.file);
    FileSheetWindow window;
    window.sheet().setText(1, 1, QStringLiteral("病区"));
    int rounds = 0;
    componenttest::HookGuard hook([&](QDialog &d) {
        auto *fd = qobject_cast<QFileDialog *>(&d);
        if (!fd || rounds++ > 0)
            return int(QDialog::Rejected);
        return typeIntoFileDialog(*fd, w.dir.path(), QString::fromLatin1(n.typed));
    });
    auto *tool = window.findChild<QToolButton *>(QString::fromLatin1(button));
    ASSERT_NE(tool, nullptr);
    tool->click();
    EXPECT_EQ(componenttest::sqliteLocksOf(w.file), 2);
    EXPECT_EQ(componenttest::databaseFilesState(w.file).toStdString(), before.toStdString());
    componenttest::expectALaterCommitSurvives(w);
    EXPECT_EQ(window.sheet().text(1, 1), QStringLiteral("病区"));
    EXPECT_EQ(rounds, expectedRounds);
    const QString said = hook.messages.join(QLatin1Char('|'));
    EXPECT_EQ(hook.messages.size(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(kRefused)) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromLatin1(n.typed))) << said.toStdString();
}

TEST(DatabaseFiles, ANameTypedIntoTheOpenDialogIsRefusedAndTheLocksStay)
{
    for (const TypedName &n : kTypedNames)
        typeIntoTheSheetWindow("ToolBtnOpen", n, 1);
}

// The save dialog comes back for another name, as for any name it cannot take.
TEST(DatabaseFiles, ANameTypedIntoTheSaveDialogIsRefusedAndTheDialogAsksAgain)
{
    for (const TypedName &n : kTypedNames) {
        if (n.reach != Reach::SharedMemory)
            typeIntoTheSheetWindow("ToolBtnSave", n, 2);
    }
}

// Every other way the program writes or reads a file it is told of.
TEST(DatabaseFiles, PrintsExportsAndThePrinterPortRefuseTheDatabasesFiles)
{
    ward::SheetDocument sheet;
    sheet.setText(1, 1, QStringLiteral("病区"));
    const struct Writer {
        const char *name;
        std::function<bool(const QString &path, QString *error)> run; // true when written or read
    } writers[] = {
        {"writeXlsxFile", [&](const QString &p, QString *e) { return ward::writeXlsxFile(sheet, p, e); }},
        {"readXlsxFile",
         [&](const QString &p, QString *e) {
             ward::SheetDocument read;
             return ward::readXlsxFile(p, read, e);
         }},
        {"printSheetToPdf", [&](const QString &p, QString *) { return ward::printSheetToPdf(sheet, p); }},
        // The print dialog's print to a file (answered by the hook below).
        {"print dialog", [&](const QString &, QString *) { return ward::printSheet(sheet, true); }},
        {"printer port",
         [&](const QString &p, QString *e) {
             try {
                 platform::WriteToPrinterPort(p, platform::PrinterPortText({QStringLiteral("病区")}));
                 return true;
             } catch (const platform::PrinterPortError &x) {
                 *e = x.message();
                 return false;
             }
         }},
    };
    componenttest::WorkstationDatabase w;
    const TypedName links[] = {{"demo.db", Reach::Itself}, {"demo.db-wal", Reach::Log}, {"copy.pdf", Reach::HardLink},
                               {"shortcut.pdf", Reach::SymbolicLink}};
    for (const TypedName &n : links)
        makeReach(w, n);
    const QString before = componenttest::databaseFilesState(w.file);
    for (const Writer &writer : writers) {
        for (const TypedName &n : links) {
            SCOPED_TRACE(std::string(writer.name) + " " + n.typed);
            const QString path = w.dir.filePath(QString::fromLatin1(n.typed));
            componenttest::HookGuard hook([&path](QDialog &d) {
                auto *dialog = qobject_cast<QPrintDialog *>(&d);
                if (!dialog)
                    return int(QDialog::Rejected);
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(path);
                dialog->done(QDialog::Accepted);
                return int(QDialog::Accepted);
            });
            QString error;
            const bool done = writer.run(path, &error);
            EXPECT_EQ(componenttest::sqliteLocksOf(w.file), 2);
            EXPECT_EQ(componenttest::databaseFilesState(w.file).toStdString(), before.toStdString());
            EXPECT_FALSE(done);
            const QString said = error + hook.messages.join(QLatin1Char('|'));
            EXPECT_TRUE(said.contains(kRefused)) << said.toStdString();
        }
    }
    componenttest::expectALaterCommitSurvives(w);
    // Closed, the file is a file like any other again.
    w.c.close();
    EXPECT_TRUE(platform::DatabaseFileRefusal(w.file).isEmpty());
}

// The preview's 打印机: a refused print-to-file name is said, nothing is
// printed, and the preview keeps the output it had for its next print.
TEST(DatabaseFiles, ThePreviewsPrinterDialogKeepsItsOutputWhenTheFileIsRefused)
{
    componenttest::WorkstationDatabase w;
    const QString before = componenttest::databaseFilesState(w.file);
    ward::PageDocument doc;
    doc.newPage();
    ward::TFrm_Tpl_Preview preview;
    preview.setDocument(doc);
    const QString pdf = w.dir.filePath(QStringLiteral("earlier.pdf"));
    preview.printer().setOutputFormat(QPrinter::PdfFormat);
    preview.printer().setOutputFileName(pdf);
    componenttest::HookGuard hook([&w](QDialog &d) {
        auto *dialog = qobject_cast<QPrintDialog *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->printer()->setOutputFileName(w.file + QStringLiteral("-wal"));
        dialog->done(QDialog::Accepted);
        return int(QDialog::Accepted);
    });
    preview.actPrinter->trigger();
    EXPECT_EQ(componenttest::sqliteLocksOf(w.file), 2);
    EXPECT_EQ(componenttest::databaseFilesState(w.file).toStdString(), before.toStdString());
    const QString said = hook.messages.join(QLatin1Char('|'));
    EXPECT_EQ(hook.messages.size(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(kRefused)) << said.toStdString();
    EXPECT_EQ(preview.printer().outputFileName(), pdf);
    EXPECT_EQ(preview.printer().outputFormat(), QPrinter::PdfFormat);
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
