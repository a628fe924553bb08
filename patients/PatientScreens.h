#pragma once

namespace ward {

// Registers the screens of the patient-flow library in the screen registry,
// so that the main window opens them by form name ("frmBQ_SZBR"). Called
// once by the program's main() before the main window is shown.
void RegisterPatientScreens();

} // namespace ward
