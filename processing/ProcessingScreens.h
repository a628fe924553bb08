#pragma once

namespace ward {

// Registers the screens of order processing (extraction, confirmation,
// execution, skin tests, the ward order check, the fee dialog and the order
// prints) in the screen registry. The order screens reach them only by form
// name. Called once by the program's main() before the main window is shown.
void RegisterProcessingScreens();

} // namespace ward
