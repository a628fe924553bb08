#pragma once
// The demo hospital's first wards and who works there, as the tests name
// them. Named through using-declarations, never a using-directive, so that
// test files built as one unit keep their own names apart.
#include <QString>

namespace testsupport::demohospital {

constexpr int kFirstWard = 201;
constexpr int kSecondWard = 202;
constexpr int kWardDoctor = 1014; // the doctor of the first ward
inline const char *const kNurse = "1012"; // staff number of HS011, a nurse of the first ward
inline const QString kNurseLogin = QStringLiteral("HS011");
inline const QString kNursePassword = QStringLiteral("hs123");

} // namespace testsupport::demohospital
