/*
 * Tests the after-login notice check and the notice window against rows inserted into the notice
 * table. Each check installs a dialog driver on the recorder that reads the window's text, may
 * tick the expired-notices box, and closes the window. The driver is cleared after each call.
 * Expiry is exercised by moving the server clock through ServerTimeOffset, which the test that
 * moves it sets back to zero.
 */
#include "ShellFixture.h"

#include "app/MenuRights.h"
#include "app/SystemNotices.h"
#include "database/DbError.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace ward;
using namespace shelltest;

namespace {

class Notices : public ShellTest {
protected:
    void addNotice(int serial, const QString &system, const QDate &expiry, const QString &title)
    {
        // Expiry is stored as yyyyMMdd text. The content is the title plus "的内容" and the footer is
        // always "信息科", so tests can predict every displayed line from the title alone.
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTTSXX (XH0000, XTDM00, YXQ000, TITLE0, XXNR00, FOOTER) "
                                           "VALUES (:x, :s, :y, :t, :n, :f)"),
                    {{QStringLiteral("x"), serial},
                     {QStringLiteral("s"), system},
                     {QStringLiteral("y"), expiry.toString(QStringLiteral("yyyyMMdd"))},
                     {QStringLiteral("t"), title},
                     {QStringLiteral("n"), title + QStringLiteral("的内容")},
                     {QStringLiteral("f"), QStringLiteral("信息科")}});
        conn().commit();
    }
    // Follows the shifted server clock, so after setDaysAhead(1) this returns tomorrow.
    QDate today() const { return serverNowFromOffset().date(); }
    // The offset is in milliseconds: one day is 86,400,000. Casting to qint64 before multiplying
    // keeps 25 days (2,160,000,000) from overflowing int.
    void setDaysAhead(int days) { ServerTimeOffset = qint64(days) * 24 * 3600 * 1000; }

    // Runs the after-login check; returns the notice text shown, or null
    // when no window was shown. Optionally ticks "过期消息" first.
    std::optional<QString> checkNotices(bool tickExpired = false)
    {
        std::optional<QString> shown;
        // Runs for each dialog shown. It checks that the expired box starts unticked, captures the
        // text after any tick, and closes through the exit button. If no dialog appears, shown
        // stays empty.
        recorder->driveDialog = [&shown, tickExpired](QDialog &d) {
            auto *w = qobject_cast<TFrmXT_Message *>(&d);
            EXPECT_NE(w, nullptr);
            if (!w)
                return int(QDialog::Rejected);
            EXPECT_FALSE(w->cdSfgq->isChecked());
            if (tickExpired)
                w->cdSfgq->click();
            shown = w->RichEdit1->toPlainText();
            w->BtnExit->click();
            return int(QDialog::Rejected);
        };
        CheckSystemNotices(QStringLiteral("9"));
        // Cleared so a later dialog cannot call a lambda holding a reference to the now-gone local
        // shown.
        recorder->driveDialog = nullptr;
        return shown;
    }
};

TEST_P(Notices, ANoticeForEverySystemCountsUntilItsLastDayThenIsExpired)
{
    addNotice(1, QStringLiteral("-1"), today(), QStringLiteral("今日停机维护"));
    const auto shown = checkNotices();
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(shown->startsWith(QStringLiteral("今日停机维护\n今日停机维护的内容\n信息科\n")));

    // A notice for system "-1" expiring today is current today but not tomorrow.
    setDaysAhead(1);
    EXPECT_FALSE(checkNotices().has_value()); // nothing current tomorrow: no window
    // From the help menu the window opens anyway; the expired list holds it.
    const auto expired = [this] {
        std::optional<QString> text;
        recorder->driveDialog = [&text](QDialog &d) {
            auto *w = qobject_cast<TFrmXT_Message *>(&d);
            // From the help menu the window opens with an empty current list. Ticking the box
            // switches the text to expired notices.
            EXPECT_TRUE(w->RichEdit1->toPlainText().isEmpty());
            w->cdSfgq->click();
            text = w->RichEdit1->toPlainText();
            return int(QDialog::Rejected);
        };
        MessageQueryMenuClick();
        recorder->driveDialog = nullptr;
        return text;
    }();
    ASSERT_TRUE(expired.has_value());
    EXPECT_TRUE(expired->startsWith(QStringLiteral("今日停机维护\n")));
    ServerTimeOffset = 0;
}

TEST_P(Notices, OnlyThisSystemsAndEverySystemsCurrentNoticesInTheirOrder)
{
    // Serials are inserted out of order. Serial 1 (system "-1") must come before serial 3 (system
    // "9"). System "5" and the notice that expired yesterday must not appear.
    addNotice(3, QStringLiteral("9"), today().addDays(5), QStringLiteral("病区通知"));
    addNotice(1, QStringLiteral("-1"), today().addDays(1), QStringLiteral("全院通知"));
    addNotice(2, QStringLiteral("5"), today().addDays(5), QStringLiteral("药房通知"));
    addNotice(4, QStringLiteral("9"), today().addDays(-1), QStringLiteral("昨日通知"));
    const auto shown = checkNotices();
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(shown->contains(QStringLiteral("全院通知")));
    EXPECT_TRUE(shown->contains(QStringLiteral("病区通知")));
    EXPECT_LT(shown->indexOf(QStringLiteral("全院通知")), shown->indexOf(QStringLiteral("病区通知")));
    EXPECT_FALSE(shown->contains(QStringLiteral("药房通知")));
    EXPECT_FALSE(shown->contains(QStringLiteral("昨日通知")));

    const auto expired = checkNotices(true);
    ASSERT_TRUE(expired.has_value());
    // With the box ticked, only the expired notice heads the text and the current system-9 notice
    // is gone.
    EXPECT_EQ(expired->split(QLatin1Char('\n')).first(), QStringLiteral("昨日通知"));
    EXPECT_FALSE(expired->contains(QStringLiteral("病区通知")));
}

TEST_P(Notices, EveryNoticeEndsWithItsLineAndAllBlocksShareOneFontSize)
{
    for (int i = 1; i <= 3; ++i)
        addNotice(i, QStringLiteral("9"), today().addDays(i), QStringLiteral("通知%1").arg(i));
    TFrmXT_Message window;
    window.LoadMessages(QStringLiteral("9"), false);
    const QStringList lines = window.RichEdit1->toPlainText().split(QLatin1Char('\n'));
    // Each notice gives four lines: title, content, footer, then 73 dashes. Three notices
    // therefore give 12 lines, with no trailing empty line.
    const QString rule(73, QLatin1Char('-'));
    ASSERT_EQ(lines.size(), 12);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines.at(i * 4), QStringLiteral("通知%1").arg(i + 1));
        EXPECT_EQ(lines.at(i * 4 + 1), QStringLiteral("通知%1的内容").arg(i + 1));
        EXPECT_EQ(lines.at(i * 4 + 2), QStringLiteral("信息科"));
        EXPECT_EQ(lines.at(i * 4 + 3), rule);
    }
    QList<qreal> sizes;
    // Every fragment of every block must be blue. Its point size is collected so all sizes can be
    // compared with the first.
    for (QTextBlock b = window.RichEdit1->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            sizes << f.fontPointSize();
            EXPECT_EQ(f.foreground().color(), QColor(Qt::blue));
        }
    }
    ASSERT_FALSE(sizes.isEmpty());
    for (qreal s : sizes)
        EXPECT_EQ(s, sizes.first());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("系统消息提示"));
}

TEST_P(Notices, FailingCountRaisesToTheCaller)
{
    // With the view dropped, the check's query fails. The DbError must reach the caller and no
    // dialog may be shown.
    conn().execRaw(QStringLiteral("DROP VIEW VW_HT_XTTSXX"));
    conn().commit();
    EXPECT_THROW(CheckSystemNotices(QStringLiteral("9")), db::DbError);
    EXPECT_TRUE(recorder->dialogs.empty());
}

WARD_DB_TEST_SUITE(Notices);

} // namespace
