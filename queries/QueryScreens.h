#pragma once

namespace ward {

// Registers the screens of the queries library (duty rules and schedules,
// the ward's dictionaries) in the screen registry, so that the main window
// opens them by form name. Called once by the program's main() before the
// main window is shown.
void RegisterQueryScreens();

} // namespace ward
