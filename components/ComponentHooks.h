#pragma once

namespace ward {

// Connects the components to the shell below them: the user's input settings
// reach every look-up edit a screen shows, and every grid prints as a listing.
// Called once at start-up, before the first screen opens.
void installComponentHooks();

} // namespace ward
