#pragma once
#include "database/Connection.h"

#include <QList>
#include <QString>

namespace db::demo {

// One module of the ward system: its code (901 upwards in the order of the
// main window's action list), internal name (the action's name) and shown
// name (the command's caption as the module table keeps it).
struct DemoModule {
    QString code;
    QString name;
    QString caption;
    bool grantable; // false: BZ0000 = '0', held by employee 0 only
};
QList<DemoModule> demoModules();

// The modules of system "9" (XT_XTMK00) and the rights of the demo groups
// (XT_ZBQX00): nurses (01), doctors (02), head nurses (03) and the system
// administrators (04). Runs inside the demo generator's transaction, before
// the staff and their groups are inserted; the order maintenance module
// "BQ_Z_YZWH" is granted to every group by the staff seeding.
void insertDemoModules(Connection &c);

} // namespace db::demo
