#pragma once

class QLineEdit;

namespace ward {

// An edit never narrower than its whole input mask (a date and time shown
// whole, never its tail alone), in its own font and style.
void FitEditToMask(QLineEdit *edit);

} // namespace ward
