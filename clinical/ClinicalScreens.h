#pragma once

namespace ward {

// Registers the screens of the clinical-records and medical-technology
// library in the screen registry, so that the main window opens them by
// form name ("frmYJ_XMZX"). Called once by the program's main() before the
// main window is shown.
void RegisterClinicalScreens();

} // namespace ward
