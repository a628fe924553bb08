#pragma once
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class QAction;

namespace db {
class Connection;
class Query;
}

namespace ward {

class TActionList;
class TfrmMain;

// Rights are data: a user may run a command when the command's module
// (XT_XTMK00, internal name = the action's name) is granted to one of the
// user's groups (XT_ZBQX00 by VW_XT_YHZB00). Employee number 0 holds every
// module; a module whose BZ0000 is '0' is never granted to anyone else.

// The SQL condition on a module row aliased `A` for the user: employee 0, or
// BZ0000 not '0' and the module granted to one of the user's groups within
// the system. Binds :QXXTDM (system code), :QXYGB0 and :QXYGB1 (employee
// number); BindUserRight binds them.
QString UserRightCondition();
// The employee number to bind for CurrentUserId: NULL when it is not a
// number, so that a missing login never counts as employee 0.
QVariant UserIdValue(const QString &userId);
void BindUserRight(db::Query &q, const QString &systemCode, const QString &userId);

// The upper-cased, trimmed internal names of the modules of `systemCode`
// granted to `userId`. Raises on a failing query.
QSet<QString> GrantedModuleNames(db::Connection &c, const QString &systemCode, const QString &userId);
// Each action enabled exactly when its name (letter case ignored) is granted.
void ApplyActionRights(TActionList &list, const QSet<QString> &granted);

// The rights of the logged-in user: the actions of `list` enabled by their
// modules, then, on the main window (when one exists), its background
// picture, the data-driven menus (print templates, integrated reports, the
// notice entry, public modules) rebuilt for the user, and every empty menu,
// disabled command, stray separator and tool button hidden. Raises on a
// failing rights query.
void ApplyMenuRights(TActionList &list);
// Removes the data-driven entries an earlier run added.
void RemoveDataDrivenMenus(TfrmMain &main);
// Empty menus disabled, menus, commands, separators and tool bar buttons
// shown exactly when usable.
void UpdateMenuVisibility(TfrmMain &main);

// ---- Commands of the data-driven menus ----------------------------------------
// The print-template preview lives in the components layer, which installs
// this hook; without it the template entries say they are not available.
using TemplatePreviewHook = std::function<void(int templateId)>;
void setTemplatePreviewHook(TemplatePreviewHook hook);

// The template of the entry's tag (when above 0) in the print preview.
void ReportTemplateMenuClick(QAction *entry);
// The integrated report window (registered as "TFrmBB_FORM"): an open one
// comes to the front, else a new one is created and shown.
void IntegratedReportMenuClick();
// The notice window, modally.
void MessageQueryMenuClick();
// The public module of the entry's name through the public-module library.
void PublicModuleMenuClick(QAction *entry);

// A command whose screen or library this installation does not have.
QString NotAvailableText();
void ShowNotAvailable();
// A new screen of a registered class; for a class not built yet it says so
// and gives null.
QWidget *CreateScreenOrSayNotAvailable(const QString &className);

} // namespace ward
