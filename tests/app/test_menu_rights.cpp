/*
 * Checks how the main frame turns rights from the database into usable, visible commands and
 * menus. It covers grants through groups, employee 0, case-insensitive module names, tidy
 * separators, print-template and public-module menus, the integrated report entry, rebuilding on a
 * switch of user, and failures that leave every command disabled. The ShellTest fixture supplies
 * the module rows, users with rights, the frame and recorded messages. This fixture adds print
 * templates, single grants and a snapshot of everything the user can see in the menus. Switching
 * user means setting CurrentUserId and then calling AfterUserSwitch, and several tests compare the
 * result with a freshly started frame.
 */
#include "ShellFixture.h"

#include "app/MenuRights.h"

#include "database/DbError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace ward;
using namespace shelltest;

namespace {

// Adds template seeding, single grants and menu snapshots to the shell fixture.
class MenuRights : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skipped back-end has no connection, so seeding is left out.
        if (IsSkipped())
            return;
        seedModules();
    }

    // Print templates: two types, three templates, module codes "9$<id>".
    void seedTemplates()
    {
        // The tables are created only when they do not already exist, so this also works where the
        // schema has them.
        for (const char *ddl : {"CREATE TABLE IF NOT EXISTS T_TEMPTYPE (F_SYSID VARCHAR(2), F_TYPEID NUMERIC(6), "
                                "F_TYPENAME VARCHAR(40))",
                                "CREATE TABLE IF NOT EXISTS T_CTLTEMP (F_SYSID VARCHAR(2), F_TEMPID NUMERIC(6), "
                                "F_TEMPTYPE NUMERIC(6), F_TEMPNAME VARCHAR(60))"})
            conn().execRaw(QLatin1String(ddl));
        const struct {
            int type;
            const char *name;
        } types[] = {{2, "护理单"}, {1, "执行表"}};
        for (const auto &t : types)
            db::execSql(conn(), QStringLiteral("INSERT INTO T_TEMPTYPE VALUES ('9', :t, :n)"),
                        {{QStringLiteral("t"), t.type}, {QStringLiteral("n"), QString::fromUtf8(t.name)}});
        const struct {
            int id, type;
            const char *caption;
        } templates[] = {{12, 1, "口服执行单"}, {11, 1, "注射执行单"}, {21, 2, "护理记录单"}};
        for (const auto &t : templates) {
            db::execSql(conn(), QStringLiteral("INSERT INTO T_CTLTEMP (F_SYSID, F_TEMPID, F_TEMPTYPE, F_TEMPNAME) "
                                               "VALUES ('9', :i, :t, :n)"),
                        {{QStringLiteral("i"), t.id}, {QStringLiteral("t"), t.type},
                         {QStringLiteral("n"), QString::fromUtf8(t.caption)}});
            // Each template is also a module whose code and internal name are both "9$<id>", so it
            // can be granted like any module.
            db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) "
                                               "VALUES ('9', :c, :c, :n)"),
                        {{QStringLiteral("c"), QStringLiteral("9$%1").arg(t.id)},
                         {QStringLiteral("n"), QString::fromUtf8(t.caption)}});
        }
        // Committed so the frame's rights queries see the rows.
        conn().commit();
    }
    // Grants one module code to one group in the given system, default 9, and commits at once.
    void grantModule(const QString &group, const QString &code, const QString &system = QStringLiteral("9"))
    {
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) VALUES (:s, :g, :c)"),
                    {{QStringLiteral("s"), system}, {QStringLiteral("g"), group}, {QStringLiteral("c"), code}});
        conn().commit();
    }

    // Finds the report menu by its caption. Returns nullptr when the frame built none.
    QMenu *reportMenu() const
    {
        for (QAction *a : main->MMenu->actions())
            if (a->menu() && a->text() == QStringLiteral("报表(&R)"))
                return a->menu();
        return nullptr;
    }

    // Everything a user sees of the menus: visible top-level menus, each
    // with its visible items and sub-menus, and the visible tool buttons.
    QStringList snapshot() const
    {
        QStringList out;
        // A std::function is used because the lambda calls itself for sub-menus.
        std::function<void(const QMenu *, const QString &)> walk = [&](const QMenu *m, const QString &indent) {
            for (const QAction *a : m->actions()) {
                if (!a->isVisible() || (!a->isSeparator() && a->text().startsWith(QLatin1Char('&'))))
                    continue; // the frame's list of open windows changes with them
                out << indent + (a->isSeparator() ? QStringLiteral("-") : a->text())
                           + (a->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
                if (a->menu())
                    walk(a->menu(), indent + QStringLiteral("  "));
            }
        };
        for (const QAction *top : main->MMenu->actions()) {
            if (!top->isVisible())
                continue;
            out << top->text();
            // Each top-level entry is expected to carry a menu.
            walk(top->menu(), QStringLiteral("  "));
        }
        for (const QAction *b : main->ToolBar1->actions())
            if (b->isVisible())
                out << QStringLiteral("[") + (b->isSeparator() ? QStringLiteral("|") : b->text()) + QStringLiteral("]");
        return out;
    }
};

TEST_P(MenuRights, EmployeeZeroHoldsEveryModuleAlsoThoseNeverGranted)
{
    // Employee 0 gets every action enabled, even modules that no group was ever granted.
    showMain(QStringLiteral("0"));
    for (QAction *a : main->ActionListMenu->actions())
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(action(QStringLiteral("BQ_M_KSCYY"))->isEnabled()); // BZ0000 = '0'
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(MenuRights, ModuleFlaggedZeroIsNeverGrantedToOthersAndRightsIgnoreLetterCase)
{
    userWithRights(77, QStringLiteral("77"),
                   {QStringLiteral("BQ_M_KSCYY"), QStringLiteral("BQ_Q_CWCX"), QStringLiteral("act_ZY_BRFYTJ")});
    // The module table may spell a name in another case than the action.
    db::execSql(conn(), QStringLiteral("UPDATE XT_XTMK00 SET MKNBMC = ' ACT_zy_brfytj ' WHERE MKNBMC = 'act_ZY_BRFYTJ'"));
    conn().commit();
    showMain(QStringLiteral("77"));
    // The module flagged zero stays disabled for anyone but employee 0, even when granted.
    EXPECT_FALSE(action(QStringLiteral("BQ_M_KSCYY"))->isEnabled());
    EXPECT_TRUE(action(QStringLiteral("BQ_Q_CWCX"))->isEnabled());
    EXPECT_TRUE(action(QStringLiteral("act_ZY_BRFYTJ"))->isEnabled());
    // A module that was not granted stays disabled.
    EXPECT_FALSE(action(QStringLiteral("BQ_Z_YZWH"))->isEnabled());
}

TEST_P(MenuRights, AMissingLoginIsNotEmployeeZero)
{
    // An empty login must not be treated as employee "0". Every command stays disabled.
    showMain(QString());
    for (QAction *a : main->ActionListMenu->actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_P(MenuRights, HeadingWithoutItsModuleHidesTheMenuButNotTheCommand)
{
    // The user holds both commands of the orders menu but not its heading module BQ_Z_YZGL.
    userWithRights(51, QStringLiteral("51"), {QStringLiteral("BQ_Z_YZWH"), QStringLiteral("BQ_Z_YZTQ")});
    showMain(QStringLiteral("51"));
    QMenu *orders = main->TopMenu(QStringLiteral("医嘱管理(&N)"));
    // Without the heading the whole menu is hidden, while the command itself stays enabled.
    EXPECT_FALSE(orders->menuAction()->isVisible());
    EXPECT_TRUE(action(QStringLiteral("BQ_Z_YZWH"))->isEnabled());
    EXPECT_TRUE(action(QStringLiteral("BQ_Z_YZWH"))->isVisible()); // its tool button and F3

    // With the heading the menu shows its two commands, no stray separator.
    userWithRights(52, QStringLiteral("52"),
                   {QStringLiteral("BQ_Z_YZGL"), QStringLiteral("BQ_Z_YZWH"), QStringLiteral("BQ_Z_YZTQ")});
    // Switching user means setting the global and then calling AfterUserSwitch on the same frame.
    CurrentUserId = QStringLiteral("52");
    main->AfterUserSwitch();
    EXPECT_TRUE(orders->menuAction()->isVisible());
    // One separator stays between the two commands, with none at the edges.
    EXPECT_EQ(visibleItems(orders),
              QStringList({QStringLiteral("医嘱维护"), QStringLiteral("-"), QStringLiteral("医嘱提取")}));
}

TEST_P(MenuRights, UserWithoutAnyGroupKeepsOnlyTheSystemWindowAndHelpMenus)
{
    // User 60 belongs to no group, so nothing is granted.
    showMain(QStringLiteral("60"));
    for (QAction *a : main->ActionListMenu->actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Only the three top menus that hold items without a right stay visible.
    EXPECT_EQ(visibleTopMenus(),
              QStringList({QStringLiteral("系统维护(&W)"), QStringLiteral("窗口(&U)"), QStringLiteral("帮助")}));
    // No separator at an edge or doubled: the system menu starts with its
    // usable fixed items.
    const QStringList sys = visibleItems(main->TopMenu(QStringLiteral("系统维护(&W)")));
    ASSERT_FALSE(sys.isEmpty());
    EXPECT_NE(sys.first(), QStringLiteral("-"));
    EXPECT_NE(sys.last(), QStringLiteral("-"));
    EXPECT_FALSE(sys.join(QLatin1Char(',')).contains(QStringLiteral("-,-")));
    // The help menu keeps help, About and the notice entry.
    EXPECT_EQ(visibleItems(main->TopMenu(QStringLiteral("帮助"))),
              (QStringList{QStringLiteral("帮助"), QStringLiteral("关于..."), QStringLiteral("-"), QStringLiteral("消息查询")}));
    // Tool bar: only the buttons without a right remain, no separator at an edge.
    QStringList buttons;
    // Tool buttons follow the same separator rules as the menus.
    for (QAction *b : main->ToolBar1->actions())
        if (b->isVisible())
            buttons << (b->isSeparator() ? QStringLiteral("|") : b->text());
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_NE(buttons.first(), QStringLiteral("|"));
    EXPECT_NE(buttons.last(), QStringLiteral("|"));
    EXPECT_FALSE(buttons.join(QLatin1Char(',')).contains(QStringLiteral("|,|")));
}

TEST_P(MenuRights, SeparatorsShowOnlyBetweenGroupsWithUsableCommands)
{
    // 记账管理: 常规项目维护 常规费用过账 | 床位项目维护 床位费用过账 | 代办项目浏览
    // 代办项目维护 代办费用过账 | 一日清单 退费申请
    const struct Case {
        QStringList grants;
        QStringList visible; // empty: the menu is hidden
    } cases[] = {
        {{"BQ_J_JZGL", "BQ_J_JZXMWH"}, {"病人常规项目维护"}},
        {{"BQ_J_JZGL", "BQ_J_JZXMWH", "BQ_J_CWXMWH"}, {"病人常规项目维护", "-", "病人床位项目维护"}},
        // The groups between hold nothing usable: neither separator shows.
        {{"BQ_J_JZGL", "BQ_J_JZXMWH", "BQ_J_YRQD"}, {"病人常规项目维护", "一日清单"}},
        {{"BQ_J_JZGL", "BQ_J_JZXMWH", "BQ_J_CWFYGZ", "BQ_J_DBFYGZ", "BQ_J_TFSQ"},
         {"病人常规项目维护", "-", "病人床位费用过账", "-", "病人代办费用过账", "-", "退费申请"}},
        {{"BQ_J_JZGL", "BQ_J_TFSQ"}, {"退费申请"}},
        {{"BQ_J_JZGL", "BQ_J_CWFYGZ", "BQ_J_DBXMLL"}, {"病人床位费用过账", "-", "病人代办项目浏览"}},
        {{"BQ_J_JZGL"}, {}}, // separators and disabled commands only
        {{"BQ_J_JZXMWH"}, {}}, // no heading
    };
    // Each case gets a new user, 101 and upwards, so grants from earlier cases never mix in.
    int user = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grants.join(QLatin1Char(',')).toStdString());
        ++user;
        userWithRights(user, QString::number(user), c.grants);
        // The frame is shown once, with the first user. Later cases reach it by switching.
        if (!main)
            showMain(QString::number(user));
        CurrentUserId = QString::number(user);
        // Case three shows the rule: with only 病人常规项目维护 and 一日清单 usable, the groups between are
        // empty, so no separator shows.
        main->AfterUserSwitch();
        QMenu *charging = main->TopMenu(QStringLiteral("记账管理(&J)"));
        // The menu is hidden exactly when no usable command is expected.
        EXPECT_EQ(charging->menuAction()->isVisible(), !c.visible.isEmpty());
        if (!c.visible.isEmpty())
            EXPECT_EQ(visibleItems(charging), c.visible);
    }
}

TEST_P(MenuRights, BedSubMenuNeedsItsHeadingAndACommand)
{
    userWithRights(70, QStringLiteral("70"), {QStringLiteral("BQ_C_CWZDWH"), QStringLiteral("BQ_S_PCZDWH")});
    userWithRights(71, QStringLiteral("71"),
                   {QStringLiteral("BQ_C_CWGL"), QStringLiteral("BQ_C_CWZDWH"), QStringLiteral("BQ_S_PCZDWH")});
    // User 70 has a bed command but not the heading BQ_C_CWGL, so the bed sub-menu is not listed.
    showMain(QStringLiteral("70"));
    QMenu *sys = main->TopMenu(QStringLiteral("系统维护(&W)"));
    EXPECT_FALSE(visibleItems(sys).contains(QStringLiteral("床位管理")));
    CurrentUserId = QStringLiteral("71");
    main->AfterUserSwitch();
    const QStringList items = visibleItems(sys);
    const int beds = items.indexOf(QStringLiteral("床位管理"));
    ASSERT_GE(beds, 0);
    // The disease-code group between them holds nothing usable.
    EXPECT_EQ(items.mid(0, beds + 1), QStringList({QStringLiteral("频次字典维护"), QStringLiteral("床位管理")}));
    QMenu *bedMenu = main->findChild<QMenu *>(QStringLiteral("mnuCWGL"));
    ASSERT_NE(bedMenu, nullptr);
    // Inside the sub-menu, only the granted dictionary command shows.
    EXPECT_EQ(visibleItems(bedMenu), QStringList{QStringLiteral("床位字典维护")});
}

TEST_P(MenuRights, FailingRightsQueryShowsTheErrorAndLeavesEveryCommandDisabled)
{
    // Dropping the view makes the rights query fail on every back-end.
    conn().execRaw(QStringLiteral("DROP VIEW VW_XT_YHZB00"));
    conn().commit();
    // The frame must still come up, reporting the database error exactly once.
    showMain(QStringLiteral("5"));
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(messages().size(), 1);
    // The expected text includes ORA-00942 on every back-end this suite runs.
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral("ORA-00942"))) << messages().at(0).toStdString();
    for (QAction *a : main->ActionListMenu->actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Exit stays usable.
    QAction *exit = main->findChild<QAction *>(QStringLiteral("mniExit"));
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->isEnabled() && exit->isVisible());
    // The system menu stays visible, so the user can still reach exit.
    EXPECT_TRUE(main->TopMenu(QStringLiteral("系统维护(&W)"))->menuAction()->isVisible());
}

TEST_P(MenuRights, TemplatesOfTwoTypesMakeTwoSubMenusAndPreviewTheirTemplate)
{
    seedTemplates();
    userWithRights(80, QStringLiteral("80"), {QStringLiteral("BQ_Q_CWCX")});
    // All three templates are granted to group 80, the group of user 80.
    for (const char *code : {"9$11", "9$12", "9$21"})
        grantModule(QStringLiteral("80"), QLatin1String(code));
    QList<int> previewed;
    // The hook records template ids instead of opening a preview.
    setTemplatePreviewHook([&previewed](int id) { previewed << id; });
    showMain(QStringLiteral("80"));

    QMenu *reports = reportMenu();
    ASSERT_NE(reports, nullptr);
    // Before the window and help menus.
    const QList<QAction *> tops = main->MMenu->actions();
    // The report menu sits third from last, before the window and help menus.
    EXPECT_EQ(tops.at(tops.size() - 3)->menu(), reports);
    QStringList types;
    for (QAction *a : reports->actions())
        if (a->menu())
            types << a->text();
    // Type 1 comes before type 2 although type 2 was inserted first.
    EXPECT_EQ(types, QStringList({QStringLiteral("执行表"), QStringLiteral("护理单")})); // F_TEMPTYPE order
    QMenu *execution = reports->actions().at(0)->menu();
    EXPECT_EQ(visibleItems(execution), QStringList({QStringLiteral("注射执行单"), QStringLiteral("口服执行单")}));
    // The second item is template 12, so only id 12 is previewed.
    execution->actions().at(1)->trigger();
    EXPECT_EQ(previewed, QList<int>{12});

    // Without a preview hook, a template entry shows the not-available message instead.
    setTemplatePreviewHook(nullptr);
    execution->actions().at(0)->trigger();
    EXPECT_EQ(messages(), QStringList{NotAvailableText()});
}

TEST_P(MenuRights, ATemplateTypeNamedLikeACommandGoesUnderThatCommand)
{
    seedTemplates();
    // A type named like a part of the command "病区床位查询" of the query menu.
    db::execSql(conn(), QStringLiteral("UPDATE T_TEMPTYPE SET F_TYPENAME = '床位查询' WHERE F_TYPEID = 2"));
    conn().commit();
    userWithRights(83, QStringLiteral("83"), {QStringLiteral("BQ_Q_CWCX")});
    grantModule(QStringLiteral("83"), QStringLiteral("9$21"));
    QList<int> previewed;
    setTemplatePreviewHook([&previewed](int id) { previewed << id; });
    showMain(QStringLiteral("83"));

    QAction *command = action(QStringLiteral("BQ_Q_CWCX"));
    QMenu *queries = main->TopMenu(QStringLiteral("查询(&M)"));
    ASSERT_NE(queries, nullptr);
    // In the command's place: a menu of its caption holding the template.
    QMenu *typeMenu = nullptr;
    for (QAction *a : queries->actions())
        if (a->menu() && a->text() == command->text())
            typeMenu = a->menu();
    ASSERT_NE(typeMenu, nullptr);
    EXPECT_FALSE(queries->actions().contains(command));
    EXPECT_EQ(visibleItems(typeMenu), QStringList{QStringLiteral("护理记录单")});
    typeMenu->actions().at(0)->trigger();
    EXPECT_EQ(previewed, QList<int>{21});
    // The template went under the command, so any report menu has nothing visible.
    EXPECT_TRUE(!reportMenu() || !reportMenu()->menuAction()->isVisible()) << "no entry went to a report menu";
    setTemplatePreviewHook(nullptr);

    // A user without that template: the command is back in its place.
    userWithRights(84, QStringLiteral("84"), {QStringLiteral("BQ_Q_CWCX")});
    CurrentUserId = QStringLiteral("84");
    // User 84 holds no template of that type, so the rebuild must put the original command back,
    // enabled.
    main->AfterUserSwitch();
    EXPECT_TRUE(queries->actions().contains(command));
    EXPECT_TRUE(visibleItems(queries).contains(command->text()));
    EXPECT_TRUE(command->isEnabled());
}

TEST_P(MenuRights, APublicModuleNameThatIsNoIdentifierOrTakenIsRefused)
{
    // One name is not an identifier and the other is already an object name in the frame. Both
    // must be refused.
    for (const char *name : {"2nd module", "mniExit"}) {
        SCOPED_TRACE(name);
        // The earlier pass's row is removed, so each pass has exactly one bad public module.
        db::execSql(conn(), QStringLiteral("DELETE FROM XT_XTMK00 WHERE XTDM00 = '+'"));
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) "
                                           "VALUES ('+', '+$9', :n, '模块9')"),
                    {{QStringLiteral("n"), QLatin1String(name)}});
        conn().commit();
        // The recorder is cleared, so the count below sees only this pass's message.
        recorder->boxes.clear();
        recorder->dialogs.clear();
        showMain(QStringLiteral("0"));
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().at(0).contains(QLatin1String(name))) << messages().at(0).toStdString();
        // As any failing step of the rights: every command disabled, exit usable.
        for (QAction *a : main->ActionListMenu->actions())
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        // The frame is destroyed, so the next pass starts fresh.
        main.reset();
    }
}

TEST_P(MenuRights, SwitchingUserRebuildsTheMenusAsAFreshStartForThatUser)
{
    seedTemplates();
    userWithRights(81, QStringLiteral("81"),
                   {QStringLiteral("BQ_Z_YZGL"), QStringLiteral("BQ_Z_YZWH"), QStringLiteral("BQ_J_JZGL"),
                    QStringLiteral("BQ_J_YRQD"), QStringLiteral("BQ_Q_CWCX")});
    for (const char *code : {"9$11", "9$12", "9$21"})
        grantModule(QStringLiteral("81"), QLatin1String(code));
    userWithRights(82, QStringLiteral("82"), {QStringLiteral("BQ_Q_CWCX"), QStringLiteral("BQ_L_LDGL"),
                                              QStringLiteral("BQ_L_BRLL")});
    grantModule(QStringLiteral("82"), QStringLiteral("9$21"));
    // Public modules, one granted to the second user.
    for (const char *row : {"501", "502"})
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) "
                                           "VALUES ('+', :c, :n, :w)"),
                    {{QStringLiteral("c"), QLatin1String(row)}, {QStringLiteral("n"), QStringLiteral("PM") + QLatin1String(row)},
                     {QStringLiteral("w"), QStringLiteral("公共") + QLatin1String(row)}});
    conn().commit();
    grantModule(QStringLiteral("82"), QStringLiteral("502"), QStringLiteral("+"));

    // The snapshot of a fresh start for user 82 is the reference for the switch below.
    showMain(QStringLiteral("82"));
    const QStringList fresh = snapshot();
    main.reset();

    showMain(QStringLiteral("81"));
    const QStringList first = snapshot();
    EXPECT_NE(first, fresh);
    // Four spaces of indent mean an item inside a sub-menu of a top menu: a template under its
    // type menu in the report menu.
    EXPECT_TRUE(first.contains(QStringLiteral("    口服执行单")));
    CurrentUserId = QStringLiteral("82");
    // After the switch from user 81, the menus must match a fresh start for 82: nothing of 81's
    // templates left, and 82's public module present.
    main->AfterUserSwitch();
    EXPECT_EQ(snapshot(), fresh);
    EXPECT_FALSE(snapshot().contains(QStringLiteral("    口服执行单")));
    EXPECT_TRUE(snapshot().contains(QStringLiteral("  公共502")));
    // The entries of the notice and public menus are not doubled by the rebuild.
    main->ApplyMenuRights();
    EXPECT_EQ(snapshot(), fresh);
}

// A switch of user whose rights cannot be read leaves nothing of the
// earlier user's usable: no command, no template entry.
TEST_P(MenuRights, AFailingRightsStepAfterASwitchLeavesNoEarlierRightUsable)
{
    seedTemplates();
    userWithRights(81, QStringLiteral("81"), {QStringLiteral("BQ_Z_YZGL"), QStringLiteral("BQ_Z_YZWH"),
                                              QStringLiteral("BQ_Q_CWCX")});
    for (const char *code : {"9$11", "9$12", "9$21"})
        grantModule(QStringLiteral("81"), QLatin1String(code));
    showMain(QStringLiteral("81"));
    ASSERT_TRUE(snapshot().contains(QStringLiteral("    口服执行单")));
    // The view is dropped after the frame is built, so only the switch meets the failure.
    conn().execRaw(QStringLiteral("DROP VIEW VW_XT_YHZB00"));
    conn().commit();
    CurrentUserId = QStringLiteral("82");
    // The switch may throw or report the error. Either way the checks below must hold.
    try {
        main->AfterUserSwitch();
    } catch (const std::exception &) {
        // How the shell reports it is the start-up's and the switch's affair.
    }
    for (QAction *a : main->ActionListMenu->actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(snapshot().contains(QStringLiteral("    口服执行单")));
    // A report menu left over from user 81 may remain, but with nothing visible in it.
    if (QMenu *reports = reportMenu())
        EXPECT_TRUE(visibleItems(reports).isEmpty());
}

// A step after the templates' menu fails at start: the template entries
// built before it are gone with every command, and none opens a preview.
TEST_P(MenuRights, ALaterFailingRightsStepLeavesNoTemplateEntryUsable)
{
    seedTemplates();
    userWithRights(81, QStringLiteral("81"), {QStringLiteral("BQ_Z_YZGL"), QStringLiteral("BQ_Z_YZWH"),
                                              QStringLiteral("BQ_Q_CWCX")});
    for (const char *code : {"9$11", "9$12", "9$21"})
        grantModule(QStringLiteral("81"), QLatin1String(code));
    // The integrated reports' table lacks a column its query reads.
    conn().execRaw(QStringLiteral("ALTER TABLE BB_FR3BB0 DROP COLUMN ZT0000"));
    conn().commit();
    QList<int> previewed;
    setTemplatePreviewHook([&previewed](int id) { previewed << id; });
    showMain(QStringLiteral("81"));
    EXPECT_TRUE(main->isVisible());
    ASSERT_FALSE(messages().isEmpty());
    for (QAction *a : main->ActionListMenu->actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(snapshot().contains(QStringLiteral("    口服执行单")));
    // Any template entry that is still enabled and visible is triggered. None may reach the
    // preview hook.
    for (QAction *a : main->findChildren<QAction *>()) {
        if (a->text() == QStringLiteral("口服执行单") && a->isEnabled() && a->isVisible())
            a->trigger();
    }
    EXPECT_TRUE(previewed.isEmpty());
    // An empty function clears the hook again.
    setTemplatePreviewHook({});
}

TEST_P(MenuRights, PublicModulesAreListedAndOnlyTheGrantedOnesUsable)
{
    // Rows '+$7' and '+$8' get the names mod7 and mod8 and the captions 模块7 and 模块8.
    for (const char *row : {"+$7", "+$8"})
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) VALUES ('+', :c, :n, :w)"),
                    {{QStringLiteral("c"), QLatin1String(row)},
                     {QStringLiteral("n"), QStringLiteral("mod") + QLatin1String(row).mid(2)},
                     {QStringLiteral("w"), QStringLiteral("模块") + QLatin1String(row).mid(2)}});
    conn().commit();
    userWithRights(90, QStringLiteral("90"), {QStringLiteral("BQ_Q_CWCX")});
    grantModule(QStringLiteral("90"), QStringLiteral("+$8"), QStringLiteral("+"));
    showMain(QStringLiteral("90"));
    QMenu *pub = nullptr;
    for (QAction *a : main->MMenu->actions())
        if (a->menu() && a->text() == QStringLiteral("公共模块(&R)"))
            pub = a->menu();
    ASSERT_NE(pub, nullptr);
    // Only the granted public module is visible in the public menu.
    EXPECT_EQ(visibleItems(pub), QStringList{QStringLiteral("模块8")});
    QAction *entry = pub->findChild<QAction *>(QStringLiteral("mod8"));
    ASSERT_NE(entry, nullptr);
    // The entry's Tag holds the number after "+$" in the module code: '+$8' gives 8.
    EXPECT_EQ(entry->property("Tag").toInt(), 8);
    // No public-module library on this workstation.
    entry->trigger();
    EXPECT_EQ(messages(), QStringList{NotAvailableText()});
}

TEST_P(MenuRights, IntegratedReportEntryFollowsTheGrantedReports)
{
    userWithRights(91, QStringLiteral("91"), {QStringLiteral("BQ_Q_CWCX")});
    showMain(QStringLiteral("91"));
    // With no integrated reports in the tables, no report menu is built.
    EXPECT_EQ(reportMenu(), nullptr); // no integrated reports
    main.reset();

    db::execSql(conn(), QStringLiteral("INSERT INTO BB_MBLX00 (MBLX00, MBMC00) VALUES (1, '病区')"));
    db::execSql(conn(), QStringLiteral("INSERT INTO BB_FR3BB0 (BBID00, ZT0000, MBLX00, BBNAME) VALUES (5, '0', 1, '病区日报')"));
    // The report also needs a module row, code '0@5' in system '0', and a grant before the entry
    // appears.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) "
                                       "VALUES ('0', '0@5', 'BB5', '病区日报')"));
    conn().commit();
    showMain(QStringLiteral("91"));
    EXPECT_EQ(reportMenu(), nullptr); // not granted
    main.reset();

    grantModule(QStringLiteral("91"), QStringLiteral("0@5"), QStringLiteral("0"));
    showMain(QStringLiteral("91"));
    ASSERT_NE(reportMenu(), nullptr);
    EXPECT_EQ(visibleItems(reportMenu()), QStringList{QStringLiteral("集成报表")});
    // The integrated report entry is the last item of the report menu.
    QAction *entry = reportMenu()->actions().last();
    // No report screen is registered yet, so the not-available message shows.
    entry->trigger();
    EXPECT_EQ(messages(), QStringList{NotAvailableText()});

    // Once the report centre is installed: one window, shown again while open.
    int created = 0;
    // Registering the screen lets the entry create its window, counting each creation.
    registerTestScreen(QStringLiteral("TFrmBB_FORM"), [&created] {
        ++created;
        return new QWidget;
    });
    entry->trigger();
    QPointer<QWidget> window = main->IntegratedReportWindow;
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isWindow() && window->isVisible());
    // A second trigger while the window is open shows the same one again and creates nothing.
    entry->trigger();
    EXPECT_EQ(created, 1);
    window->close();
    // The pending deferred deletion is delivered, so the window is destroyed and the guarded
    // pointer becomes null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->IntegratedReportWindow);
    // Once the old window is gone, the next trigger creates a new one.
    entry->trigger();
    EXPECT_EQ(created, 2);
    // Deletes the second window, which this test created.
    delete main->IntegratedReportWindow.data();
}

TEST_P(MenuRights, BackgroundPictureNamedLikeTheProgramFillsTheFrame)
{
    showMain(QStringLiteral("0"));
    // The frame starts without a picture brush.
    EXPECT_NE(main->MDIClient->background().style(), Qt::TexturePattern);
    QPixmap picture(40, 30);
    picture.fill(Qt::darkCyan);
    // The picture takes the program file's base name with ".jpg" and sits in the workstation
    // folder.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".jpg");
    ASSERT_TRUE(picture.save(ws.filePath(name), "JPG"));
    // Applying the rights again rereads the picture and tiles it as the MDI background.
    main->ApplyMenuRights();
    EXPECT_EQ(main->MDIClient->background().style(), Qt::TexturePattern);
}

TEST_P(MenuRights, ReportConnectionOnlyReadsAndNeverEndsTheScreensWork)
{
    ASSERT_TRUE(OpenReportConnection());
    EXPECT_TRUE(ReportConnectionOpen);
    db::Connection &his = module.DBHis();
    db::Connection &report = module.DBReport();
    // Pending work of a screen on the working connection.
    db::execSql(his, QStringLiteral("INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) "
                                    "VALUES ('9', '9999', 'PENDING', '未提交')"));
    // The row is still uncommitted on the working connection, so the report connection does not
    // count it.
    EXPECT_EQ(db::selectValue(report, QStringLiteral("SELECT COUNT(*) FROM XT_XTMK00 WHERE XTDM00 = '9'")).toInt(),
              119);
    // Writes through the report connection fail with DbError.
    EXPECT_THROW(db::execSql(report, QStringLiteral("DELETE FROM XT_XTMK00")), db::DbError);
    // A rollback on the report connection does not touch the working connection's pending insert.
    db::Query(report, QStringLiteral("RollBack")).exec();
    his.commit();
    // Once the working connection commits, the report connection sees the row.
    EXPECT_EQ(db::selectValue(report, QStringLiteral("SELECT COUNT(*) FROM XT_XTMK00 WHERE MKNBMC = 'PENDING'")).toInt(),
              1);
}

TEST_P(MenuRights, NoOrderScreenAtStartOrAfterSwitchWithoutItsRight)
{
    // The order screen is replaced by a counting test screen so its opening can be checked.
    registerTestScreen<CountingScreen>(QStringLiteral("TfrmBQ_YZLL"));
    userWithRights(95, QStringLiteral("95"), {QStringLiteral("BQ_Q_CWCX")});
    showMain(QStringLiteral("95"));
    EXPECT_TRUE(childWindows().isEmpty());
    CurrentUserId = QStringLiteral("0");
    // Employee 0 holds the screen's right, so the switch opens it.
    main->AfterUserSwitch();
    ASSERT_EQ(childWindows().size(), 1);
    EXPECT_EQ(childWindows().at(0)->objectName(), QStringLiteral("frmBQ_YZLL"));
    CurrentUserId = QStringLiteral("95");
    main->AfterUserSwitch();
    // Switching back to a user without the right closes it. The events let the window leave the
    // list.
    QApplication::processEvents();
    EXPECT_TRUE(childWindows().isEmpty());
}

TEST_P(MenuRights, DemoModulesFollowTheActionListAndItsCaptions)
{
    showMain(QStringLiteral("0"));
    const QList<db::demo::DemoModule> modules = db::demo::demoModules();
    const QList<QAction *> &actions = main->ActionListMenu->actions();
    // The demo modules correspond one to one with the frame's actions, in list order.
    ASSERT_EQ(modules.size(), actions.size());
    for (int i = 0; i < actions.size(); ++i) {
        // Codes are numbered from 901: the first action gets 901 and the next 902.
        EXPECT_EQ(modules.at(i).code, QString::number(901 + i));
        EXPECT_EQ(modules.at(i).name, actions.at(i)->objectName());
        // Demo captions go through ModuleCaption, so they have no accelerator suffix.
        EXPECT_EQ(modules.at(i).caption, ModuleCaption(actions.at(i)->text())) << i;
    }
}

TEST_P(MenuRights, DemoGroupsGetWhatTheirWorkNeeds)
{
    // The demo staff seeding grants order maintenance to every group.
    for (const char *g : {"01", "02", "03", "04"}) {
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) SELECT '9', :g, MKDM00 "
                                           "FROM XT_XTMK00 WHERE XTDM00 = '9' AND MKNBMC = 'BQ_Z_YZWH'"),
                    {{QStringLiteral("g"), QLatin1String(g)}});
        // The group members are users 201 to 204, taken from the group numbers 01 to 04.
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) VALUES (:u, :g)"),
                    {{QStringLiteral("u"), 200 + QString::fromLatin1(g).toInt()}, {QStringLiteral("g"), QLatin1String(g)}});
    }
    conn().commit();
    const auto rights = [this](int user) {
        QStringList granted;
        // The names come from GrantedModuleNames on the test connection, not from the frame.
        for (const QString &n : GrantedModuleNames(conn(), QStringLiteral("9"), QString::number(user)))
            granted << n;
        return granted;
    };
    const QStringList nurse = rights(201), doctor = rights(202), headNurse = rights(203), admin = rights(204);
    EXPECT_TRUE(nurse.contains(QStringLiteral("BQ_Z_YZTQ")));
    EXPECT_TRUE(nurse.contains(QStringLiteral("BQ_J_JZFYGZ")));
    EXPECT_FALSE(nurse.contains(QStringLiteral("BQ_S_PCZDWH")));
    EXPECT_TRUE(doctor.contains(QStringLiteral("BQ_B_BRJBZD")));
    EXPECT_FALSE(doctor.contains(QStringLiteral("BQ_J_JZFYGZ")));
    EXPECT_TRUE(headNurse.contains(QStringLiteral("BQ_S_PCZDWH")));
    EXPECT_TRUE(headNurse.contains(QStringLiteral("BQ_G_HSPBBWH")));
    for (const QStringList *g : {&nurse, &doctor, &headNurse, &admin}) {
        // Every group has order maintenance from the seeding above, and no group has the module
        // flagged zero.
        EXPECT_TRUE(g->contains(QStringLiteral("BQ_Z_YZWH")));
        EXPECT_FALSE(g->contains(QStringLiteral("BQ_M_KSCYY")));
    }
    EXPECT_EQ(admin.size(), 119 - 9);
}

// Instantiates every TEST_P above once per database back-end.
WARD_DB_TEST_SUITE(MenuRights);

} // namespace
