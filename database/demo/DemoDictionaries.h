#pragma once
#include "database/Connection.h"

namespace db::demo {

// Fills the drug, usage, frequency, usage-instruction, skin-test, disease,
// treatment-item and charge-item dictionaries with a small deterministic set
// (the same rows on every run), with their pinyin and wubi initials.
// Runs inside the caller's transaction and does not commit.
void fillDemoDictionaries(Connection &c);

// A few well-known rows of the set, for callers that refer to them.
namespace dict {
inline constexpr int kAmoxicillin025 = 1001;  // 阿莫西林胶囊 0.25g, order drug 501
inline constexpr int kAmoxicillin05 = 1002;   // 阿莫西林胶囊 0.5g, same order drug
inline constexpr int kGlucose5 = 1004;        // 葡萄糖注射液 5% 250ml
inline constexpr int kSaline = 1005;          // 氯化钠注射液 0.9% 100ml
inline constexpr int kMorphine = 1017;        // 吗啡注射液 (narcotic)
inline constexpr int kAstragalus = 1029;      // 黄芪 (herbal)
} // namespace dict

} // namespace db::demo
