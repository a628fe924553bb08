/*
 * Covers the ward program's shared routines: message boxes that go through a replaceable dialog
 * hook, number and text helpers, and the SQL runner that works on the data module's connection.
 * The HookedBoxes fixture installs a hook that records each request and returns a preset button,
 * so no box waits for a user; TearDown removes the hook so later tests see normal boxes again. The
 * ExecSQLTextTest fixture opens a working connection on a new data module and makes it the global
 * module before each test. It then compares what that connection sees with what a second
 * connection sees, to tell committed rows from uncommitted ones.
 */
#include "app/DialogHook.h"
#include "app/MessageBoxes.h"
#include "app/TextHelpers.h"
#include "app/TfrmDB.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using ward::DialogRequest;

// Answers every box with `answer` and records what was asked.
class HookedBoxes : public testing::Test {
protected:
    void SetUp() override
    {
        // The hook captures this fixture, which is why TearDown must clear it; the int it returns
        // is taken as the button the user pressed.
        ward::setDialogHook([this](const DialogRequest &r) {
            asked.push_back(r);
            return static_cast<int>(answer);
        });
    }
    void TearDown() override { ward::clearDialogHook(); }

    // Tests set this before calling a routine, and it holds for the rest of that test.
    QMessageBox::StandardButton answer = QMessageBox::NoButton; // NoButton: Enter pressed
    // Each entry is the whole request (kind, caption, text, buttons, default), so a test can check
    // what was shown and not only what was answered.
    std::vector<DialogRequest> asked;
};

TEST_F(HookedBoxes, CaptionsIconsButtonsAndDefaults)
{
    // The Show* routines and ShowMsg take no caption and use this fixed system caption; only the
    // Ask* questions show the caller's caption.
    const QString system = QStringLiteral("病区护理系统");
    const QString text = QStringLiteral("第一行\n第二行");
    const QString caption = QStringLiteral("删除确认");
    const auto yn = QMessageBox::Yes | QMessageBox::No;
    // Each case names a routine, runs it once, and states the exact box it must request.
    const struct {
        const char *name;
        std::function<void()> call;
        DialogRequest::Kind kind;
        QString caption;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    } cases[] = {
        {"AskYesNo", [&] { ward::AskYesNo(text, caption); }, DialogRequest::Question, caption, yn, QMessageBox::Yes},
        {"AskYesNoDefaultNo", [&] { ward::AskYesNoDefaultNo(text, caption); }, DialogRequest::Question, caption, yn,
         QMessageBox::No},
        {"AskYesNoCancel", [&] { ward::AskYesNoCancel(text, caption); }, DialogRequest::Question, caption,
         yn | QMessageBox::Cancel, QMessageBox::No},
        {"ShowMsg 0", [&] { ward::ShowMsg(text, 0); }, DialogRequest::Warning, system, QMessageBox::Ok, QMessageBox::Ok},
        {"ShowMsg 1", [&] { ward::ShowMsg(text, 1); }, DialogRequest::Error, system, QMessageBox::Ok, QMessageBox::Ok},
        {"ShowMsg 2", [&] { ward::ShowMsg(text, 2); }, DialogRequest::Information, system, QMessageBox::Ok,
         QMessageBox::Ok},
        {"ShowMsg 3", [&] { ward::ShowMsg(text, 3); }, DialogRequest::Plain, system, QMessageBox::Ok, QMessageBox::Ok},
        {"ShowMsg -1", [&] { ward::ShowMsg(text, -1); }, DialogRequest::Plain, system, QMessageBox::Ok,
         QMessageBox::Ok},
        {"ShowWarning", [&] { ward::ShowWarning(text); }, DialogRequest::Warning, system, QMessageBox::Ok,
         QMessageBox::Ok},
        {"ShowError", [&] { ward::ShowError(text); }, DialogRequest::Error, system, QMessageBox::Ok, QMessageBox::Ok},
        {"ShowInfo", [&] { ward::ShowInfo(text); }, DialogRequest::Information, system, QMessageBox::Ok,
         QMessageBox::Ok},
    };
    for (const auto &c : cases) {
        // Cleared per case so the size check counts only this routine's requests; a routine that
        // asked twice or not at all stops at the ASSERT before asked[0] is read.
        asked.clear();
        c.call();
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_EQ(asked[0].kind, c.kind) << c.name;
        EXPECT_EQ(asked[0].caption, c.caption) << c.name;
        EXPECT_EQ(asked[0].text, text) << c.name << ": the caller's text unchanged";
        EXPECT_EQ(asked[0].buttons, c.buttons) << c.name;
        EXPECT_EQ(asked[0].defaultButton, c.defaultButton) << c.name;
    }
}

TEST_F(HookedBoxes, EnterTakesTheDefaultButton)
{
    // With Enter each question gives its default button's meaning: AskYesNo yields true, while
    // AskYesNoDefaultNo and AskYesNoCancel yield false because both default to No, so Enter on the
    // three-button box does not abort.
    answer = QMessageBox::NoButton;
    EXPECT_TRUE(ward::AskYesNo(QStringLiteral("继续？"), QStringLiteral("确认")));
    EXPECT_FALSE(ward::AskYesNoDefaultNo(QStringLiteral("继续？"), QStringLiteral("确认")));
    EXPECT_FALSE(ward::AskYesNoCancel(QStringLiteral("继续？"), QStringLiteral("医嘱维护")));
}

TEST_F(HookedBoxes, QuestionsAnswerTheButtonChosen)
{
    // Yes gives true and No gives false for all three questions, whatever their default button.
    answer = QMessageBox::Yes;
    EXPECT_TRUE(ward::AskYesNo(QStringLiteral("q"), QStringLiteral("c")));
    EXPECT_TRUE(ward::AskYesNoDefaultNo(QStringLiteral("q"), QStringLiteral("c")));
    EXPECT_TRUE(ward::AskYesNoCancel(QStringLiteral("q"), QStringLiteral("c")));
    answer = QMessageBox::No;
    EXPECT_FALSE(ward::AskYesNo(QStringLiteral("q"), QStringLiteral("c")));
    EXPECT_FALSE(ward::AskYesNoDefaultNo(QStringLiteral("q"), QStringLiteral("c")));
    EXPECT_FALSE(ward::AskYesNoCancel(QStringLiteral("q"), QStringLiteral("c")));
}

TEST_F(HookedBoxes, CancelOrEscEndsTheCommandSilently)
{
    // Esc and the close button answer the escape button, Cancel.
    answer = QMessageBox::Cancel;
    bool ranOn = false;
    auto command = [&] {
        ward::AskYesNoCancel(QStringLiteral("保存修改？"), QStringLiteral("医嘱维护"));
        ranOn = true;
        ward::ShowInfo(QStringLiteral("保存成功！"));
    };
    // Cancel makes AskYesNoCancel throw SilentAbort instead of returning, so the rest of the
    // command never runs and no further box is requested; a command ends only if its callers let
    // SilentAbort pass up.
    EXPECT_THROW(command(), ward::SilentAbort);
    EXPECT_FALSE(ranOn);
    EXPECT_EQ(asked.size(), 1u) << "no further message";
}

TEST(CommonRoutines, NumberTests)
{
    const struct {
        const char *text;
        bool number;
        bool digits;
    } cases[] = {
        {"", true, false},       {"0", true, true},        {"123", true, true},     {"-12.5", true, false},
        {"1.2.3", true, false},  {"--", true, false},      {"1e5", false, false},   {" 12", false, false},
        {"12a", false, false},   {"+1", false, false},     {"１２", false, false},  {"1,000", false, false},
    };
    // IsNumber accepts the empty string and any mix of ASCII digits, minus signs and dots, even
    // "--" or "1.2.3", and refuses exponents, spaces, plus signs, full-width digits and commas;
    // IsDigitsOnly needs at least one character, all ASCII digits.
    for (const auto &c : cases) {
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(ward::IsNumber(t), c.number) << "IsNumber(" << c.text << ")";
        EXPECT_EQ(ward::IsDigitsOnly(t), c.digits) << "IsDigitsOnly(" << c.text << ")";
    }
}

TEST(TextHelpers, CentringCountsPrintColumns)
{
    // "ab" takes 2 of 5 columns, leaving 3: 1 goes left and 2 go right, and only the pad string's
    // first character is used. A width no larger than the text returns it unchanged, and an empty
    // pad string pads with spaces.
    EXPECT_EQ(ward::CenterText(QStringLiteral("ab"), QStringLiteral("*#"), 5), QStringLiteral("*ab**"));
    EXPECT_EQ(ward::CenterText(QStringLiteral("ab"), QStringLiteral("*"), 1), QStringLiteral("ab"));
    EXPECT_EQ(ward::CenterText(QStringLiteral("ab"), QStringLiteral("*"), 2), QStringLiteral("ab"));
    EXPECT_EQ(ward::CenterText(QStringLiteral("ab"), QString(), 4), QStringLiteral(" ab "));
    // A Chinese character takes two columns of the printed card.
    EXPECT_EQ(ward::CenterText(QStringLiteral("护士"), QStringLiteral("-"), 8), QStringLiteral("--护士--"));
    // The two characters take 4 columns; 7 - 4 = 3 leaves 1 left and 2 right, so the odd column
    // goes to the right.
    EXPECT_EQ(ward::CenterText(QStringLiteral("护士"), QStringLiteral("-"), 7), QStringLiteral("-护士--"));
    // CenterPad trims first: "ab" in 6 gets two dots each side, and text still longer than the
    // width after trimming is returned trimmed and uncut.
    EXPECT_EQ(ward::CenterPad(QStringLiteral("  ab  "), QLatin1Char('.'), 6), QStringLiteral("..ab.."));
    EXPECT_EQ(ward::CenterPad(QStringLiteral("  abcdef  "), QLatin1Char('.'), 4), QStringLiteral("abcdef"));
}

TEST(TextHelpers, TrimOrDefault)
{
    // Text that is only whitespace and a null string both fall back to the default.
    EXPECT_EQ(ward::TrimOrDefault(QStringLiteral("  x "), QStringLiteral("d")), QStringLiteral("x"));
    EXPECT_EQ(ward::TrimOrDefault(QStringLiteral("   "), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ward::TrimOrDefault(QString(), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(TextHelpers, RemoveDuplicateItemsDropsExactRepeatsOnly)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"a,a", "a"},
        {"a", "a"},
        {"", ""},
        {"01,02,01,03,02", "01,02,03"},
        // An item that is part of an earlier one is a different item.
        {"0101,01,10", "0101,01,10"},
        {"ab,b,a", "ab,b,a"},
        {"a,,b,,a", "a,,b,"},
    };
    // Items are whole comma-separated values, compared exactly: the first occurrence is kept,
    // order is preserved, and an item contained in another one is not removed.
    for (const auto &c : cases)
        EXPECT_EQ(ward::RemoveDuplicateItems(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextHelpers, MedTechStateName)
{
    const char *names[] = {"申请", "已计价", "已收费", "已执行", "已报告", "疑退", "作废"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ward::MedTechStateName(QString::number(i)), QString::fromUtf8(names[i]));
    // Codes are matched as exact strings with no trimming or numeric parsing, so "00" and " 1"
    // fall through to the unknown name just as "7" and the empty string do.
    for (const QString &other : {QStringLiteral("7"), QString(), QStringLiteral("00"), QStringLiteral(" 1")})
        EXPECT_EQ(ward::MedTechStateName(other), QStringLiteral("未知")) << other.toStdString();
}

// The SQL runner on the data module's working connection.
class ExecSQLTextTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without a test database the fixture returns early and m_module stays null.
        if (IsSkipped())
            return;
        m_module = std::make_unique<ward::TfrmDB>();
        m_module->openWorking(database().settings());
        // ExecSQLText runs on whichever module is registered here, so this is what points it at
        // the test connection.
        ward::setFrmDB(m_module.get());
    }
    void TearDown() override
    {
        // The module is released before the base teardown, so its connection is gone by the time
        // the test database is torn down.
        m_module.reset();
        DbTest::TearDown();
    }

    void insertAccount(const QString &user)
    {
        // The insert goes through the module's own connection, so it joins that connection's
        // transaction and stays uncommitted until a Commit.
        db::Query q(m_module->DBHis(), QStringLiteral("insert into XT_DBMS00 (SJKYH0, SJKMM0) values (:U, :P)"));
        q.bindAll({{QStringLiteral("U"), user}, {QStringLiteral("P"), QStringLiteral("x")}});
        q.exec();
    }
    // Seen from another workstation: only what was committed.
    int committedRows(const QString &user)
    {
        // A separate connection sees only committed rows, which is how this helper tells a commit
        // from a pending change.
        auto other = database().connect(QStringLiteral("other"));
        return db::selectValue(*other, QStringLiteral("select count(*) from XT_DBMS00 where SJKYH0 = :U"),
                               {{QStringLiteral("U"), user}})
            .toInt();
    }
    int ownRows(const QString &user)
    {
        return db::selectValue(m_module->DBHis(), QStringLiteral("select count(*) from XT_DBMS00 where SJKYH0 = :U"),
                               {{QStringLiteral("U"), user}})
            .toInt();
    }

    std::unique_ptr<ward::TfrmDB> m_module;
};

TEST_P(ExecSQLTextTest, RollBackUndoesAndCommitKeeps)
{
    insertAccount(QStringLiteral("T1"));
    EXPECT_EQ(ownRows(QStringLiteral("T1")), 1);
    // The text RollBack is run as a transaction command: it undoes the insert and leaves the
    // connection outside a transaction.
    ward::ExecSQLText(QStringLiteral("RollBack"));
    EXPECT_EQ(ownRows(QStringLiteral("T1")), 0);
    EXPECT_FALSE(m_module->DBHis().inTransaction());

    insertAccount(QStringLiteral("T2"));
    EXPECT_EQ(committedRows(QStringLiteral("T2")), 0);
    ward::ExecSQLText(QStringLiteral("Commit"));
    EXPECT_EQ(committedRows(QStringLiteral("T2")), 1);
    // A RollBack after the Commit has nothing left to undo, so the committed row stays.
    ward::ExecSQLText(QStringLiteral("RollBack"));
    EXPECT_EQ(committedRows(QStringLiteral("T2")), 1);
}

TEST_P(ExecSQLTextTest, RunsAStatementInTheOpenTransaction)
{
    insertAccount(QStringLiteral("T3"));
    // An ordinary statement runs inside the connection's open transaction rather than committing
    // on its own.
    ward::ExecSQLText(QStringLiteral("update XT_DBMS00 set SYZT00 = '0' where SJKYH0 = 'T3'"));
    EXPECT_TRUE(m_module->DBHis().inTransaction());
    ward::ExecSQLText(QStringLiteral("RollBack"));
    EXPECT_EQ(ownRows(QStringLiteral("T3")), 0);
}

TEST_P(ExecSQLTextTest, ErrorsPropagateAndLeaveTheTransactionAsItWas)
{
    insertAccount(QStringLiteral("T4"));
    try {
        ward::ExecSQLText(QStringLiteral("insert into XT_DBMS00 (SJKMM0) values ('x')"));
        FAIL() << "no error";
    } catch (const db::DbError &e) {
        // The error carries the database's own code, read through oraCode(), and its text goes to
        // the trace if the code differs.
        EXPECT_EQ(e.oraCode(), QStringLiteral("01400")) << e.text().toStdString();
    }
    // A failing statement throws a DbError and does not roll back work done before it.
    EXPECT_THROW(ward::ExecSQLText(QStringLiteral("update NO_SUCH_TABLE set A = 1")), db::DbError);
    // The earlier, uncommitted insert is still there to commit.
    EXPECT_EQ(ownRows(QStringLiteral("T4")), 1);
    ward::ExecSQLText(QStringLiteral("Commit"));
    EXPECT_EQ(committedRows(QStringLiteral("T4")), 1);
}

TEST(ExecSQLTextWithoutDatabase, FailsAsADatabaseError)
{
    // The global module is saved here and restored at the end, so later tests see it as before.
    ward::TfrmDB *saved = ward::frmDB();
    ward::setFrmDB(nullptr);
    EXPECT_THROW(ward::ExecSQLText(QStringLiteral("Commit")), db::DbError);
    ward::TfrmDB closed;
    ward::setFrmDB(&closed);
    // A module that was never opened also throws a DbError, just as having no module at all does.
    EXPECT_THROW(ward::ExecSQLText(QStringLiteral("Commit")), db::DbError);
    ward::setFrmDB(saved);
}

WARD_DB_TEST_SUITE(ExecSQLTextTest);

} // namespace
