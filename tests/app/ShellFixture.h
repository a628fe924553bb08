#pragma once
// A main window on a real database with the ward system's modules, users in
// groups with chosen rights, and every message box and dialog recorded.
#include "support/DataModuleTest.h"
#include "support/DialogRecorder.h"

#include "app/BaseForms.h"
#include "app/Globals.h"
#include "app/ScreenRegistry.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/Workstation.h"
#include "database/Query.h"
#include "database/demo/DemoModules.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace shelltest {

// A business screen that counts what its base form calls.
class CountingScreen : public ward::TfrmOperateModel {
public:
    int shows = 0, activations = 0, deactivations = 0, closes = 0;
    bool refuseClose = false;
    void FormShow() override
    {
        TfrmOperateModel::FormShow();
        ++shows;
    }
    void FormActivate() override { ++activations; }
    void FormDeactivate() override { ++deactivations; }
    bool FormCloseQuery() override { return !refuseClose; }
    void FormClose() override
    {
        TfrmOperateModel::FormClose();
        ++closes;
    }
};

class QueryScreen : public ward::TfrmQueryModel {
public:
    QueryScreen() { resize(300, 200); }
};

class SmallDialog : public ward::TfrmRootModel {
public:
    SmallDialog() { setObjectName(QStringLiteral("frmSmallDialog")); }
};

class ShellTest : public testsupport::DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(ws.isValid());
        ward::setWorkstationDir(ws.path());
        ward::ServerTimeOffset = 0;
        ward::SystemCode = QStringLiteral("9");
        ward::CurrentUserId.clear();
        recorder = std::make_unique<testsupport::DialogRecorder>();
    }
    void TearDown() override
    {
        main.reset();
        for (const QString &name : registered)
            ward::unregisterScreen(name);
        recorder.reset();
        QApplication::processEvents();
        ward::CurrentUserId.clear();
        ward::CurrentWardId.clear();
        ward::CurrentWardName.clear();
        ward::setWorkstationDir(QString());
        DataModuleTest::TearDown();
    }

    template <class T>
    void registerTestScreen(const QString &className)
    {
        ward::registerScreen<T>(className);
        registered << className;
    }
    void registerTestScreen(const QString &className, ward::ScreenFactory factory)
    {
        ward::registerScreen(className, std::move(factory));
        registered << className;
    }

    // The modules of the ward system with the demo groups' rights.
    void seedModules()
    {
        db::demo::insertDemoModules(conn());
        conn().commit();
    }
    // A group holding exactly these actions' modules, and a user in it.
    void userWithRights(int userId, const QString &group, const QStringList &actions)
    {
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) VALUES (:u, :g)"),
                    {{QStringLiteral("u"), userId}, {QStringLiteral("g"), group}});
        for (const QString &action : actions) {
            const int n = db::execSql(conn(),
                                      QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) SELECT '9', :g, "
                                                     "MKDM00 FROM XT_XTMK00 WHERE XTDM00 = '9' AND MKNBMC = :n"),
                                      {{QStringLiteral("g"), group}, {QStringLiteral("n"), action}});
            EXPECT_EQ(n, 1) << action.toStdString();
        }
        conn().commit();
    }
    // The groups of a user gain the rights of these commands that they lack.
    void grantToGroupsOf(qint64 userId, const QStringList &actions)
    {
        for (const QString &action : actions)
            db::execSql(conn(),
                        QStringLiteral("INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00) SELECT '9', g.ZBDM00, m.MKDM00 "
                                       "FROM XT_YHZB00 g, XT_XTMK00 m WHERE g.YGBH00 = :u AND m.XTDM00 = '9' "
                                       "AND m.MKNBMC = :a AND NOT EXISTS (SELECT 1 FROM XT_ZBQX00 q WHERE "
                                       "q.XTDM00 = '9' AND q.ZBDM00 = g.ZBDM00 AND q.MKDM00 = m.MKDM00)"),
                        {{QStringLiteral("u"), userId}, {QStringLiteral("a"), action}});
        conn().commit();
    }

    ward::TfrmMain &showMain(const QString &userId)
    {
        ward::CurrentUserId = userId;
        main = std::make_unique<ward::TfrmMain>();
        main->show();
        QApplication::processEvents();
        return *main;
    }

    // The login ward, by its number, with the name the department list gives it.
    void loginWard(qint64 ward)
    {
        ward::CurrentWardId = QString::number(ward);
        ward::CurrentWardName = db::selectValue(conn(), QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = :w"),
                                                {{QStringLiteral("w"), ward}})
                                    .toString();
    }
    // Forgets the boxes and dialogs shown so far.
    void clearMessages()
    {
        recorder->boxes.clear();
        recorder->dialogs.clear();
    }

    // The demo hospital's first ward, and the head nurse (group "03") of a
    // ward, who logs in on the demo.
    qint64 demoFirstWard()
    {
        return db::selectValue(conn(), QStringLiteral("SELECT MIN(BMBH00) FROM BM_BMBM00 WHERE BMXZ00 = '9'")).toLongLong();
    }
    QString headNurseOf(qint64 ward)
    {
        return db::selectValue(conn(),
                               QStringLiteral("SELECT MIN(y.YGBH00) FROM BM_YGBM00 y JOIN XT_YHZB00 z "
                                              "ON z.YGBH00 = y.YGBH00 WHERE z.ZBDM00 = '03' AND y.BMBH00 = :w"),
                               {{QStringLiteral("w"), ward}})
            .toString();
    }

    QAction *action(const QString &name) const { return main->ActionListMenu->action(name); }

    // A child screen opened by its form name through the main window, as
    // the menu opens it; throws when none of that class opens.
    template <class Screen>
    Screen &open(const QString &formName)
    {
        auto *w = qobject_cast<Screen *>(main->OpenChildForm(formName));
        if (!w)
            throw std::runtime_error("screen did not open: " + formName.toStdString());
        QApplication::processEvents();
        return *w;
    }
    // The child screen of class Screen that the menu command opens; throws
    // when the command is missing or disabled or no such screen is open.
    template <class Screen>
    Screen &fromMenu(const QString &actionName)
    {
        QAction *a = action(actionName);
        if (!a || !a->isEnabled())
            throw std::runtime_error("no enabled menu command: " + actionName.toStdString());
        a->trigger();
        QApplication::processEvents();
        // The newest of the class: one still closing may linger before it.
        Screen *found = nullptr;
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<Screen *>(w))
                found = s;
        if (!found)
            throw std::runtime_error("screen did not open: " + actionName.toStdString());
        return *found;
    }

    // The texts of the visible items of a menu, "-" for separators.
    static QStringList visibleItems(const QMenu *menu)
    {
        QStringList items;
        for (const QAction *a : menu->actions()) {
            if (a->isVisible())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        return items;
    }
    QStringList visibleTopMenus() const
    {
        QStringList titles;
        for (const QAction *a : main->MMenu->actions()) {
            if (a->isVisible())
                titles << a->text();
        }
        return titles;
    }
    QList<QWidget *> childWindows() const
    {
        QList<QWidget *> windows;
        for (QMdiSubWindow *sw : main->MDIClient->subWindowList(QMdiArea::CreationOrder))
            if (sw->widget())
                windows << sw->widget();
        return windows;
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &b : recorder->boxes)
            texts << b.text;
        for (const auto &d : recorder->dialogs)
            if (!d.message.isEmpty())
                texts << d.message;
        return texts;
    }

    QTemporaryDir ws;
    std::unique_ptr<testsupport::DialogRecorder> recorder;
    std::unique_ptr<ward::TfrmMain> main;
    QStringList registered;
};

} // namespace shelltest
