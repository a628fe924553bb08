#include "database/procedures/Procedures.h"
#include "database/Query.h"
#include "database/StoredProc.h"

namespace db {

void registerXtProcedures()
{
}

} // namespace db
