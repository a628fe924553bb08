#pragma once

namespace ward {

// Registers the loose prescription screens in the screen registry, so that
// the main window and other screens open them by form name. Called once by
// the program's main() before the main window is shown.
void RegisterPrescriptionScreens();

} // namespace ward
