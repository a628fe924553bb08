#pragma once
#include "database/Connection.h"

namespace db::demo {

// Gives every row of the demo dictionaries (drugs, usages, notes, skin
// tests, diseases, treatment and charge items, diagnoses, staff,
// departments) the pinyin and wubi codes of its name as the input-method
// tables give them (db::inputCodesOf), the same codes the dictionary dialogs
// propose. Inside the caller's transaction; tables without rows are passed.
void applyDemoInputCodes(Connection &c);

} // namespace db::demo
