/*
 * Tests how database error text becomes what the user sees, and how the message dialog shows,
 * prints and saves it. A DialogRecorder made inside a test captures each dialog and message box
 * instead of showing it, and its driveDialog hook plays the user when a dialog is run. The
 * table-driven HandleDBError cases check the return code, caption, shown message and details
 * together. The database-backed suite feeds real constraint errors through the same function. It
 * also checks that saving a report writes rows a second connection can see, without touching the
 * screen's own pending transaction.
 */
#include "support/DialogRecorder.h"
#include "support/TestDatabase.h"

#include "app/ErrorReporting.h"
#include "app/TfrmDB.h"
#include "app/TfrmMessage.h"
#include "database/Query.h"

#include <QFile>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ward;

namespace {

// One row of the HandleDBError table: name becomes the test-name suffix, text is the raw error,
// quiet is the mode flag passed through, result is the expected return code and shown is the
// expected dialog message.
struct ChainCase {
    const char *name;
    QString text;
    bool quiet;
    int result;
    QString shown; // empty with result != 0: nothing shown
};

class HandleDBErrorChains : public testing::TestWithParam<ChainCase> {};

TEST_P(HandleDBErrorChains, ShowsTheUsefulPart)
{
    const ChainCase &c = GetParam();
    testsupport::DialogRecorder rec;
    // The caption is fixed so the checks below can show it is passed through unchanged. The third
    // argument is empty, so the details come out as just the text followed by CRLF.
    const int r = HandleDBError(QStringLiteral("医嘱维护"), c.text, QString(), c.quiet);
    EXPECT_EQ(r, c.result);
    // A nonzero code means the error was recognised in quiet mode and left to the caller, so not a
    // single dialog may have been recorded.
    if (c.result != 0) {
        EXPECT_TRUE(rec.dialogs.empty());
        return;
    }
    ASSERT_EQ(rec.dialogs.size(), 1u);
    EXPECT_EQ(rec.dialogs[0].caption, QStringLiteral("医嘱维护"));
    // The shown part keeps the space after the colon, and keeps its newline when a later line
    // followed: "ORA-20001: 病人已出院\nORA-06512: ..." yields " 病人已出院\n". An empty expected message
    // with result 0 still means one dialog, as for the PLS- text without any ORA- line.
    EXPECT_EQ(rec.dialogs[0].message, c.shown);
    EXPECT_EQ(rec.dialogs[0].details, c.text + QStringLiteral("\r\n"));
}

const QString nl = QStringLiteral("\n");

// Quiet mode suppresses only the two constraint errors: ORA-00001 returns 1 and ORA-01400 returns
// 2, even behind stack lines, while other system errors and plain text are still shown. With two
// application errors the later one is shown. With a star, "ORA-20001: 提示: 库存不足*详细" shows " 库存不足",
// dropping the inner prefix and everything from the star on.
INSTANTIATE_TEST_SUITE_P(
    Table, HandleDBErrorChains,
    testing::Values(
        ChainCase{"AppErrorThenStack", "ORA-20001: 病人已出院\nORA-06512: 在 line 12", false, 0, " 病人已出院\n"},
        ChainCase{"TwoAppErrors", "ORA-20005: 外层\nORA-20001: 内层\nORA-06512: 在 line 3", false, 0, " 内层\n"},
        ChainCase{"AppErrorAfterSystemError", "ORA-00604: 递归SQL出错\nORA-20002: 床位已占用", true, 0,
                  " 床位已占用"},
        ChainCase{"DuplicateQuiet", "ORA-00001: 违反唯一约束条件 (T.C)", true, 1, ""},
        ChainCase{"DuplicateLoud", "ORA-00001: 违反唯一约束条件 (T.C)", false, 0, " 违反唯一约束条件 (T.C)"},
        ChainCase{"MissingValueQuiet", "ORA-01400: 无法将 NULL 插入 (T.C)", true, 2, ""},
        // A duplicate key inside a procedure is still recognised behind its stack lines.
        ChainCase{"DuplicateInsideProcedureQuiet", "ORA-00001: 违反唯一约束条件 (T.C)\nORA-06512: 在 line 5", true, 1,
                  ""},
        ChainCase{"StarEndsTheMessage", "ORA-20001: 提示: 库存不足*详细", false, 0, " 库存不足"},
        ChainCase{"PlsWithoutOra", "PLS-00201: 必须声明", false, 0, ""},
        ChainCase{"PlainText", "网络连接已断开", true, 0, "网络连接已断开"},
        ChainCase{"OtherSystemErrorQuiet", "ORA-12541: TNS:无监听程序", true, 0, " TNS:无监听程序"}),
    [](const testing::TestParamInfo<ChainCase> &i) { return std::string(i.param.name); });

TEST(ShowErrorDetail, StarTextBetweenFirstColonAndStar)
{
    testsupport::DialogRecorder rec;
    // Unlike HandleDBError on the same text, ShowErrorDetail keeps everything between the first
    // colon and the star, so the inner " 提示:" stays. An empty caption falls back to
    // applicationTitle(), and the third argument is appended to the details after CRLF.
    ShowErrorDetail(QString(), QStringLiteral("ORA-20001: 提示: 库存不足*详细"), QStringLiteral("d"));
    ASSERT_EQ(rec.dialogs.size(), 1u);
    EXPECT_EQ(rec.dialogs[0].message, QStringLiteral(" 提示: 库存不足"));
    EXPECT_EQ(rec.dialogs[0].caption, applicationTitle());
    EXPECT_EQ(rec.dialogs[0].details, QStringLiteral("ORA-20001: 提示: 库存不足*详细\r\nd"));
}

TEST(StripOraPrefixes, Cases)
{
    // Each ORA-nnnnn: prefix is removed line by line, keeping the space after it; an "ORA-" not
    // followed by a number and a colon is left as it is.
    EXPECT_EQ(StripOraPrefixes(QStringLiteral("ORA-12541: TNS:无监听程序")), QStringLiteral(" TNS:无监听程序"));
    EXPECT_EQ(StripOraPrefixes(QStringLiteral("ORA-20001: 甲\nORA-06512: 乙")), QStringLiteral(" 甲\n 乙"));
    EXPECT_EQ(StripOraPrefixes(QStringLiteral("前 ORA-无冒号")), QStringLiteral("前 ORA-无冒号"));
}

TEST(TfrmMessageDialog, DetailsToggleAndPrompt)
{
    TfrmMessage dlg;
    dlg.setMessage(QStringLiteral("短"), QStringLiteral("长"));
    // The first click expands the dialog and, because the user box is empty, puts the prompt
    // there. The second click collapses it. The third shows the prompt is not written over text
    // the user typed.
    dlg.btnDetails->click();
    EXPECT_EQ(dlg.btnDetails->text(), QStringLiteral("<<<详细情况"));
    EXPECT_EQ(dlg.mnoUser->toPlainText(), QStringLiteral("建议："));
    EXPECT_EQ(dlg.height(), TfrmMessage::kExpandedHeight);
    dlg.mnoUser->setPlainText(QStringLiteral("我的意见"));
    dlg.btnDetails->click();
    EXPECT_EQ(dlg.height(), TfrmMessage::kCollapsedHeight);
    dlg.btnDetails->click();
    EXPECT_EQ(dlg.mnoUser->toPlainText(), QStringLiteral("我的意见"));
}

// The report is printed on a slip of 150 by 150 tenths of a millimetre,
// whatever paper the chosen printer holds.
TEST(TfrmMessageDialog, PrintsTheDetailsOnASlipOf15By15Millimetres)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("error.pdf"));
    TfrmMessage dlg;
    dlg.setMessage(QStringLiteral("短"), QStringLiteral("第一行"));
    testsupport::DialogRecorder rec;
    // The hook stands in for the user at the print dialog. It sends the output to a PDF file and
    // picks A4, so the test can read the page size back and see that the slip size wins over the
    // chosen paper; any other dialog is rejected.
    rec.driveDialog = [&pdf](QDialog &d) {
        auto *dialog = qobject_cast<QPrintDialog *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        dialog->printer()->setPageSize(QPageSize(QPageSize::A4));
        dialog->done(QDialog::Accepted);
        return int(QDialog::Accepted);
    };
    dlg.btnPrint->click();
    // No message box means printing raised no error.
    EXPECT_TRUE(rec.boxes.empty());
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The MediaBox is read from the raw PDF bytes; Latin-1 maps each byte to one character, so the
    // pattern can match.
    const QRegularExpressionMatch box = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
                                            .match(QString::fromLatin1(f.readAll()));
    ASSERT_TRUE(box.hasMatch());
    // 15 mm in points (the file keeps whole points).
    EXPECT_NEAR(box.captured(1).toDouble(), 15 / 25.4 * 72, 1.0);
    EXPECT_NEAR(box.captured(2).toDouble(), 15 / 25.4 * 72, 1.0);
}

class ErrorReportingDb : public testsupport::DbTest {};

TEST_P(ErrorReportingDb, RealConstraintErrorsInQuietMode)
{
    const QString insert = QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SJKMM0, SYZT00) VALUES (:u, 'x', '1')");
    // The first insert succeeds; the second, with the same key on the same connection, raises the
    // unique-constraint error.
    db::execSql(conn(), insert, {{"u", "A"}});
    testsupport::DialogRecorder rec;
    try {
        db::execSql(conn(), insert, {{"u", "A"}});
        FAIL();
    } catch (const db::DbError &e) {
        // Quiet mode turns the duplicate key into code 1 without a dialog.
        EXPECT_EQ(HandleDBError(QString(), e.text(), QString(), true), 1);
    }
    try {
        // A null key column gives the missing-value error, code 2.
        db::execSql(conn(), insert, {{"u", QString()}});
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(HandleDBError(QString(), e.text(), QString(), true), 2);
    }
    EXPECT_TRUE(rec.dialogs.empty());
}

TEST_P(ErrorReportingDb, SaveWritesOneReportPerClick)
{
    // The report is saved through the working data module, so one is opened and installed as the
    // global module before Save, and uninstalled at the end.
    TfrmDB module;
    module.openWorking(database().settings());
    setFrmDB(&module);
    TfrmMessage dlg;
    dlg.setMessage(QStringLiteral("短"), QStringLiteral("ORA-20001: 详细"));
    dlg.btnDetails->click();
    dlg.mnoUser->setPlainText(QStringLiteral("建议：重试"));
    // Each click of Button1 saves one report row. The rows are counted through a second
    // connection, so only committed rows count. The stored message is the user's text, then
    // "\n\r", then the details.
    dlg.Button1->click();
    dlg.Button1->click();
    auto other = database().connect(QStringLiteral("check"));
    EXPECT_EQ(db::selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM XT_ERROR0")).toInt(), 2);
    EXPECT_EQ(db::selectValue(*other, QStringLiteral("SELECT MAX(E_MSG0) FROM XT_ERROR0")).toString(),
              QStringLiteral("建议：重试\n\rORA-20001: 详细"));
    setFrmDB(nullptr);
}

TEST_P(ErrorReportingDb, SaveNeitherCommitsNorUndoesAScreensPendingWork)
{
    // Skipped on SQLite, where a second connection cannot write while DBHis holds its pending
    // insert.
    if (GetParam() == db::Backend::SQLite)
        GTEST_SKIP() << "one writer at a time on SQLite";
    TfrmDB module;
    module.openWorking(database().settings());
    setFrmDB(&module);
    // An uncommitted row on the screen's connection stands for work in progress.
    db::execSql(module.DBHis(), QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SYZT00) VALUES ('PENDING', '1')"));
    TfrmMessage dlg;
    dlg.setMessage(QStringLiteral("短"), QStringLiteral("详细"));
    dlg.Button1->click();
    auto other = database().connect(QStringLiteral("check"));
    EXPECT_EQ(db::selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM XT_ERROR0")).toInt(), 1);
    // The report is visible to the other connection while the pending row is not, and DBHis is
    // still in its transaction. Committing it afterwards shows the save neither committed nor
    // rolled back that work.
    EXPECT_EQ(db::selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SJKYH0='PENDING'")).toInt(), 0);
    EXPECT_TRUE(module.DBHis().inTransaction());
    module.DBHis().commit();
    EXPECT_EQ(db::selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM XT_DBMS00 WHERE SJKYH0='PENDING'")).toInt(), 1);
    setFrmDB(nullptr);
}

// Instantiates the parameterised suite over the database backends that GetParam() reports.
WARD_DB_TEST_SUITE(ErrorReportingDb);

} // namespace
