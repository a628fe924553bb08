#include "app/MenuRights.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/LoginValues.h"
#include "app/MessageBoxes.h"
#include "app/ScreenRegistry.h"
#include "app/Startup.h"
#include "app/SystemNotices.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/Workstation.h"
#include "database/Query.h"
#include "platform/PublicModules.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QRegularExpression>
#include <QToolBar>

#include <stdexcept>

namespace ward {

namespace {

const char *const kHeadingProperty = "headingAction";
const char *const kTagProperty = "Tag";
const char *const kCommandProperty = "templateCommand"; // the command a type menu stands in for

TemplatePreviewHook &previewHook()
{
    static TemplatePreviewHook hook;
    return hook;
}

// The number after the first "$" of a module code (the whole code when it
// has none); 0 when that is not a number.
int moduleTag(const QString &code)
{
    const QString text = code.trimmed();
    const int dollar = text.indexOf(QLatin1Char('$'));
    bool ok = false;
    const int n = (dollar < 0 ? text : text.mid(dollar + 1)).trimmed().toInt(&ok);
    return ok ? n : 0;
}

QList<QMenu *> topMenus(const TfrmMain &main)
{
    QList<QMenu *> menus;
    for (QAction *a : main.MMenu->actions()) {
        if (QMenu *m = a->menu())
            menus << m;
    }
    return menus;
}

QMenu *firstTopMenuContaining(const TfrmMain &main, const QString &text)
{
    for (QMenu *m : topMenus(main)) {
        if (m->title().contains(text))
            return m;
    }
    return nullptr;
}

// A new top-level menu before the last two (the window and help menus).
QMenu *insertTopMenu(TfrmMain &main, const QString &title, const QString &objectName)
{
    auto *menu = new QMenu(title, main.MMenu);
    menu->setObjectName(objectName);
    const QList<QAction *> items = main.MMenu->actions();
    QAction *before = items.size() >= 2 ? items.at(items.size() - 2) : nullptr;
    main.MMenu->insertMenu(before, menu);
    main.DataDrivenMenuItems.append(menu);
    return menu;
}

QAction *addSeparator(TfrmMain &main, QMenu *menu)
{
    QAction *s = menu->addSeparator();
    main.DataDrivenMenuItems.append(s);
    return s;
}

QAction *addEntry(TfrmMain &main, QMenu *menu, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    main.DataDrivenMenuItems.append(a);
    return a;
}

bool holdsCaptionContaining(const QMenu *menu, const QString &text)
{
    for (const QAction *a : menu->actions()) {
        if (!a->isSeparator() && a->text().contains(text))
            return true;
    }
    return false;
}

// A command of the menus made the menu of a template type: in its place the
// menu shows a sub-menu of the command's caption holding the entries. The
// command itself keeps its own right and is put back in its place by the
// next rebuild (RemoveDataDrivenMenus).
QMenu *commandAsMenu(TfrmMain &main, QMenu *parent, QAction *command)
{
    auto *menu = new QMenu(command->text(), parent);
    menu->setProperty(kCommandProperty, QVariant::fromValue(static_cast<QObject *>(command)));
    parent->insertMenu(command, menu);
    parent->removeAction(command);
    main.DataDrivenMenuItems.append(menu);
    return menu;
}

// A public module's name becomes the name of its menu entry, one of the main
// window's components: it must be an identifier and no other component's.
void checkPublicModuleName(const TfrmMain &main, const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw std::runtime_error(QStringLiteral("公共模块名称“%1”不是有效的标识符").arg(name).toStdString());
    for (const QObject *o : main.findChildren<QObject *>()) {
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            throw std::runtime_error(QStringLiteral("公共模块名称“%1”与主窗口的组件重名").arg(name).toStdString());
    }
}

// Step 0: the picture named like the program file, beside the program.
void loadBackground(TfrmMain &main)
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".jpg");
    const QString path = workstationFile(name);
    if (!QFileInfo(path).isFile())
        return;
    QPixmap picture;
    if (picture.load(path))
        main.setBackgroundPicture(picture);
}

// Step 2: the print templates granted to the user, by template type.
void buildTemplateMenu(TfrmMain &main, db::Connection &c, const QString &systemCode, const QString &userId)
{
    struct Row {
        QString code, caption, type;
    };
    QList<Row> rows;
    try {
        db::Query q(c, QStringLiteral("SELECT A.MKDM00, A.MKWBMC, C.F_TYPENAME FROM XT_XTMK00 A, T_CTLTEMP B, T_TEMPTYPE C "
                                      "WHERE A.MKDM00 LIKE :MBLIKE AND A.XTDM00 = :MBXTDM "
                                      "AND TRIM(A.MKDM00) = :MBPFX || TRIM(CAST(B.F_TEMPID AS VARCHAR(20))) "
                                      "AND TRIM(A.XTDM00) = TRIM(CAST(B.F_SYSID AS VARCHAR(20))) "
                                      "AND B.F_TEMPTYPE = C.F_TYPEID AND B.F_SYSID = C.F_SYSID AND ")
                           + UserRightCondition() + QStringLiteral(" ORDER BY B.F_TEMPTYPE, A.MKDM00"));
        q.bind(QStringLiteral("MBLIKE"), systemCode + QStringLiteral("$%"));
        q.bind(QStringLiteral("MBXTDM"), systemCode);
        q.bind(QStringLiteral("MBPFX"), systemCode + QLatin1Char('$'));
        BindUserRight(q, systemCode, userId);
        q.exec();
        while (q.next())
            rows.append({q.text(QStringLiteral("MKDM00")), q.text(QStringLiteral("MKWBMC")),
                         q.text(QStringLiteral("F_TYPENAME"))});
    } catch (const db::DbError &) {
        return; // the template tables are not installed: no template menu
    }
    if (rows.isEmpty())
        return;

    QMenu *reports = firstTopMenuContaining(main, QStringLiteral("报表"));
    if (reports)
        addSeparator(main, reports);
    else
        reports = insertTopMenu(main, QStringLiteral("报表(&R)"), QStringLiteral("mnuReports"));

    QMenu *typeMenu = nullptr;
    QString previousType;
    bool firstRow = true;
    for (const Row &row : std::as_const(rows)) {
        if (firstRow || row.type != previousType) {
            firstRow = false;
            previousType = row.type;
            typeMenu = nullptr;
            // The first item, in menu order, whose caption holds the type
            // name: a top-level menu, then its items, then the next one. A
            // command found so becomes a menu holding the entries.
            if (!row.type.isEmpty()) {
                for (QMenu *top : topMenus(main)) {
                    if (top->title().contains(row.type)) {
                        typeMenu = top;
                        break;
                    }
                    for (QAction *item : top->actions()) {
                        if (item->isSeparator() || !item->text().contains(row.type))
                            continue;
                        typeMenu = item->menu() ? item->menu() : commandAsMenu(main, top, item);
                        break;
                    }
                    if (typeMenu)
                        break;
                }
            }
            if (!typeMenu) {
                typeMenu = reports->addMenu(row.type);
                main.DataDrivenMenuItems.append(typeMenu);
            }
        }
        QAction *entry = addEntry(main, typeMenu, row.caption);
        entry->setProperty(kTagProperty, moduleTag(row.code));
        QObject::connect(entry, &QAction::triggered, entry, [entry] {
            try {
                ReportTemplateMenuClick(entry);
            } catch (...) {
                HandleLoopException(std::current_exception());
            }
        });
    }
}

// Step 3: the integrated report entry when any integrated report is granted.
void buildIntegratedReportEntry(TfrmMain &main, db::Connection &c, const QString &userId)
{
    int count = 0;
    try {
        db::Query q(c, QStringLiteral("SELECT COUNT(*) FROM XT_XTMK00 A, BB_FR3BB0 B, BB_MBLX00 C "
                                      "WHERE A.XTDM00 = :JCXTDM AND TRIM(A.MKDM00) = :JCPFX || TRIM(CAST(B.BBID00 AS VARCHAR(20))) "
                                      "AND B.ZT0000 = '0' AND B.MBLX00 = C.MBLX00 AND ")
                           + UserRightCondition());
        q.bind(QStringLiteral("JCXTDM"), QStringLiteral("0"));
        q.bind(QStringLiteral("JCPFX"), QStringLiteral("0@"));
        BindUserRight(q, QStringLiteral("0"), userId);
        q.exec();
        count = q.next() ? q.value(0).toInt() : 0;
    } catch (const db::DbError &e) {
        // An installation without the integrated report tables has no entry;
        // any other failure is a failing rights query.
        if (e.oraCode() == QLatin1String("00942"))
            return;
        throw;
    }
    if (count < 1)
        return;
    const auto connectEntry = [](QAction *entry) {
        QObject::connect(entry, &QAction::triggered, entry, [] {
            try {
                IntegratedReportMenuClick();
            } catch (...) {
                HandleLoopException(std::current_exception());
            }
        });
    };
    if (QMenu *reports = firstTopMenuContaining(main, QStringLiteral("报表"))) {
        if (holdsCaptionContaining(reports, QStringLiteral("集成报表")))
            return;
        addSeparator(main, reports);
        connectEntry(addEntry(main, reports, QStringLiteral("集成报表")));
        return;
    }
    QMenu *reports = insertTopMenu(main, QStringLiteral("报表(&R)"), QStringLiteral("mnuReports"));
    connectEntry(addEntry(main, reports, QStringLiteral("集成报表")));
}

// Step 4: the notice entry of the help menu.
void buildMessageQueryEntry(TfrmMain &main)
{
    QMenu *help = firstTopMenuContaining(main, QStringLiteral("帮助"));
    if (!help || holdsCaptionContaining(help, QStringLiteral("消息查询")))
        return;
    addSeparator(main, help);
    QAction *entry = addEntry(main, help, QStringLiteral("消息查询"));
    entry->setObjectName(QStringLiteral("mniMessageQuery"));
    QObject::connect(entry, &QAction::triggered, entry, [] {
        try {
            MessageQueryMenuClick();
        } catch (...) {
            HandleLoopException(std::current_exception());
        }
    });
}

// Step 5: the public modules, every one listed, those granted enabled.
void buildPublicModuleMenu(TfrmMain &main, db::Connection &c, const QString &userId)
{
    struct Row {
        QString code, name, caption;
    };
    const auto read = [&c, &userId](bool grantedOnly) {
        QList<Row> rows;
        db::Query q(c, QStringLiteral("SELECT MKDM00, MKNBMC, MKWBMC FROM XT_XTMK00 A WHERE XTDM00 = :GGXTDM")
                           + (grantedOnly ? QStringLiteral(" AND ") + UserRightCondition() : QString())
                           + QStringLiteral(" ORDER BY MKDM00"));
        q.bind(QStringLiteral("GGXTDM"), QStringLiteral("+"));
        if (grantedOnly)
            BindUserRight(q, QStringLiteral("+"), userId);
        q.exec();
        while (q.next())
            rows.append({q.text(QStringLiteral("MKDM00")), q.text(QStringLiteral("MKNBMC")).trimmed(),
                         q.text(QStringLiteral("MKWBMC"))});
        return rows;
    };
    const QList<Row> modules = read(false);
    if (!modules.isEmpty()) {
        QMenu *menu = firstTopMenuContaining(main, QStringLiteral("公共"));
        if (menu)
            addSeparator(main, menu);
        else
            menu = insertTopMenu(main, QStringLiteral("公共模块(&R)"), QStringLiteral("mnuPublic"));
        for (const Row &row : modules) {
            bool present = false;
            for (const QAction *a : menu->actions())
                present = present || (!a->isSeparator() && a->text() == row.caption);
            if (present)
                continue;
            checkPublicModuleName(main, row.name);
            QAction *entry = addEntry(main, menu, row.caption);
            entry->setObjectName(row.name);
            entry->setProperty(kTagProperty, moduleTag(row.code));
            QObject::connect(entry, &QAction::triggered, entry, [entry] {
                try {
                    PublicModuleMenuClick(entry);
                } catch (...) {
                    HandleLoopException(std::current_exception());
                }
            });
        }
    }
    const QList<Row> granted = read(true);
    QList<QMenu *> publicMenus;
    for (QMenu *m : topMenus(main)) {
        if (m->title().contains(QStringLiteral("公共")))
            publicMenus << m;
    }
    for (QMenu *m : publicMenus) {
        for (QAction *a : m->actions())
            if (!a->isSeparator())
                a->setEnabled(false);
    }
    for (const Row &row : granted) {
        for (QMenu *m : publicMenus) {
            for (QAction *a : m->actions()) {
                if (!a->isSeparator() && a->objectName() == row.name) {
                    a->setEnabled(true);
                    m->menuAction()->setEnabled(true);
                }
            }
        }
    }
}

// Whether any command of the actions is enabled (separators count as
// neither); sub-menus are settled first.
bool settleMenu(QMenu *menu, const TActionList &list);

bool anyEnabledCommand(const QList<QAction *> &items)
{
    for (const QAction *a : items) {
        if (!a->isSeparator() && a->isEnabled())
            return true;
    }
    return false;
}

bool headingAllows(const QMenu *menu, const TActionList &list)
{
    const QString heading = menu->property(kHeadingProperty).toString();
    if (heading.isEmpty())
        return true;
    const QAction *a = list.action(heading);
    return a && a->isEnabled();
}

// A hidden action reads as disabled and cannot be enabled (Qt keeps
// invisible actions disabled): every item is shown again before its state is
// judged, so that an item hidden for an earlier user comes back with its own
// enabled state.
void showAgain(const QList<QAction *> &items)
{
    for (QAction *item : items) {
        if (!item->isSeparator())
            item->setVisible(true);
    }
}

bool settleMenu(QMenu *menu, const TActionList &list)
{
    const QList<QAction *> items = menu->actions();
    showAgain(items);
    for (QAction *item : items) {
        if (QMenu *sub = item->menu(); sub && !item->isSeparator())
            item->setEnabled(headingAllows(sub, list) && settleMenu(sub, list));
    }
    // Commands show exactly when usable; a separator only between two
    // groups that each hold a usable command.
    for (int i = 0; i < items.size(); ++i) {
        QAction *item = items.at(i);
        if (!item->isSeparator()) {
            item->setVisible(item->isEnabled());
            continue;
        }
        bool before = false, after = false;
        for (int j = i - 1; j >= 0 && !items.at(j)->isSeparator(); --j)
            before = before || items.at(j)->isEnabled();
        for (int j = i + 1; j < items.size() && !items.at(j)->isSeparator(); ++j)
            after = after || items.at(j)->isEnabled();
        item->setVisible(before && after);
    }
    return anyEnabledCommand(items);
}

} // namespace

QString NotAvailableText() { return QStringLiteral("该功能尚未提供。"); }

void ShowNotAvailable() { ShowInfo(NotAvailableText()); }

QWidget *CreateScreenOrSayNotAvailable(const QString &className)
{
    if (!isScreenRegistered(className)) {
        ShowNotAvailable();
        return nullptr;
    }
    return createRegisteredScreen(className);
}

QString UserRightCondition()
{
    return QStringLiteral("(:QXYGB0 = 0 OR (COALESCE(A.BZ0000, ' ') <> '0' AND A.MKDM00 IN "
                          "(SELECT MKDM00 FROM XT_ZBQX00 WHERE XTDM00 = :QXXTDM AND ZBDM00 IN "
                          "(SELECT ZBDM00 FROM VW_XT_YHZB00 WHERE YGBH00 = :QXYGB1))))");
}

QVariant UserIdValue(const QString &userId)
{
    bool ok = false;
    const qint64 id = userId.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : QVariant(QMetaType::fromType<qint64>());
}

void BindUserRight(db::Query &q, const QString &systemCode, const QString &userId)
{
    q.bind(QStringLiteral("QXYGB0"), UserIdValue(userId));
    q.bind(QStringLiteral("QXYGB1"), UserIdValue(userId));
    q.bind(QStringLiteral("QXXTDM"), systemCode);
}

QSet<QString> GrantedModuleNames(db::Connection &c, const QString &systemCode, const QString &userId)
{
    db::Query q(c, QStringLiteral("SELECT MKDM00, MKNBMC FROM XT_XTMK00 A WHERE XTDM00 = :MKXTDM AND ")
                       + UserRightCondition());
    q.bind(QStringLiteral("MKXTDM"), systemCode);
    BindUserRight(q, systemCode, userId);
    q.exec();
    QSet<QString> names;
    while (q.next())
        names.insert(q.text(QStringLiteral("MKNBMC")).trimmed().toUpper());
    return names;
}

void ApplyActionRights(TActionList &list, const QSet<QString> &granted)
{
    for (QAction *a : list.actions()) {
        a->setVisible(true); // a hidden action could not be enabled
        a->setEnabled(granted.contains(a->objectName().trimmed().toUpper()));
    }
}

void RemoveDataDrivenMenus(TfrmMain &main)
{
    // Entries first (some live in menus of the frame), then the menus made
    // for them; a menu takes its entries along.
    QList<QPointer<QObject>> items = main.DataDrivenMenuItems;
    main.DataDrivenMenuItems.clear();
    // Commands that gave their place to a template type's menu get it back.
    for (const QPointer<QObject> &item : items) {
        auto *menu = qobject_cast<QMenu *>(item.data());
        auto *command = menu ? qobject_cast<QAction *>(menu->property(kCommandProperty).value<QObject *>()) : nullptr;
        if (command) {
            if (auto *parent = qobject_cast<QMenu *>(menu->parent()))
                parent->insertAction(menu->menuAction(), command);
        }
    }
    for (const QPointer<QObject> &item : items) {
        if (item && qobject_cast<QAction *>(item.data()))
            delete item.data();
    }
    for (const QPointer<QObject> &item : items) {
        if (item)
            delete item.data();
    }
}

void UpdateMenuVisibility(TfrmMain &main)
{
    for (QMenu *top : topMenus(main)) {
        QAction *item = top->menuAction();
        item->setVisible(true);
        const bool enabled = headingAllows(top, *main.ActionListMenu) && settleMenu(top, *main.ActionListMenu);
        item->setEnabled(enabled);
        item->setVisible(enabled);
    }
    // Tool bar: buttons show exactly when usable, separators as in menus.
    const QList<QAction *> buttons = main.ToolBar1->actions();
    showAgain(buttons);
    for (int i = 0; i < buttons.size(); ++i) {
        QAction *b = buttons.at(i);
        if (!b->isSeparator()) {
            b->setVisible(b->isEnabled());
            continue;
        }
        bool before = false, after = false;
        for (int j = i - 1; j >= 0 && !buttons.at(j)->isSeparator(); --j)
            before = before || buttons.at(j)->isEnabled();
        for (int j = i + 1; j < buttons.size() && !buttons.at(j)->isSeparator(); ++j)
            after = after || buttons.at(j)->isEnabled();
        b->setVisible(before && after);
    }
}

void ApplyMenuRights(TActionList &list)
{
    TfrmMain *main = frmMain();
    if (main)
        loadBackground(*main);
    db::Connection &c = frmDB()->DBHis();
    // Nothing of an earlier user's rights may stay usable when a step below
    // fails: every command off and the data-driven entries gone first.
    ApplyActionRights(list, {});
    if (main)
        RemoveDataDrivenMenus(*main);
    try {
        ApplyActionRights(list, GrantedModuleNames(c, SystemCode, CurrentUserId));
        if (!main)
            return;
        buildTemplateMenu(*main, c, SystemCode, CurrentUserId);
        buildIntegratedReportEntry(*main, c, CurrentUserId);
        buildMessageQueryEntry(*main);
        buildPublicModuleMenu(*main, c, CurrentUserId);
    } catch (...) {
        // Whichever step failed, nothing it or an earlier step granted stays
        // usable: the commands go off again and the entries built so far
        // (template previews among them) go.
        ApplyActionRights(list, {});
        if (main) {
            RemoveDataDrivenMenus(*main);
            UpdateMenuVisibility(*main);
        }
        throw;
    }
    UpdateMenuVisibility(*main);
}

// ---- Commands of the data-driven menus ----------------------------------------

void setTemplatePreviewHook(TemplatePreviewHook hook) { previewHook() = std::move(hook); }

void ReportTemplateMenuClick(QAction *entry)
{
    const int tag = entry ? entry->property(kTagProperty).toInt() : 0;
    if (tag <= 0)
        return;
    if (!previewHook()) {
        ShowNotAvailable();
        return;
    }
    const TemplatePreviewHook hook = previewHook();
    hook(tag);
}

void IntegratedReportMenuClick()
{
    TfrmMain *main = frmMain();
    if (main && main->IntegratedReportWindow) {
        QWidget *w = main->IntegratedReportWindow;
        w->show();
        w->raise();
        w->activateWindow();
        return;
    }
    QWidget *w = CreateScreenOrSayNotAvailable(QStringLiteral("TFrmBB_FORM"));
    if (!w)
        return;
    // An ordinary top-level window that frees itself when closed.
    w->setParent(nullptr, Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (main)
        main->IntegratedReportWindow = w;
    w->show();
}

void MessageQueryMenuClick()
{
    TFrmXT_Message window;
    execDialog(window);
}

void PublicModuleMenuClick(QAction *entry)
{
    if (!entry)
        return;
    // The session record of the login (AllVar), as the library reads it.
    const platform::PublicModuleValues values = AllVar.cells();
    const QString connection = frmDB() ? frmDB()->DBHis().name() : QString();
    switch (platform::CallPublicModule(workstationDir(), entry->objectName(), values, connection)) {
    case platform::PublicModuleCall::Done:
        break;
    case platform::PublicModuleCall::NotInstalled:
        ShowNotAvailable();
        break;
    case platform::PublicModuleCall::Failed:
        messageBox(DialogRequest::Plain, QStringLiteral("病区护理系统"), QStringLiteral("dll_public   Error!"),
                   QMessageBox::Ok, QMessageBox::Ok);
        break;
    }
}

} // namespace ward
