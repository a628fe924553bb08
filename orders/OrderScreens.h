#pragma once

namespace ward {

// Registers the screens of the order library in the screen registry, so
// that the main window opens them by form name. Called once by the
// program's main() before the main window is shown.
void RegisterOrderScreens();

} // namespace ward
