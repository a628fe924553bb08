#pragma once

namespace ward {

// Registers the screens of the charging library in the screen registry, so
// that the main window opens them by form name. Called once by the
// program's main() before the main window is shown.
void RegisterChargingScreens();

} // namespace ward
