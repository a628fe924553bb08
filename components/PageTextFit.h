#pragma once
#include "components/PageModel.h"

namespace ward {

// Texts measured as the page renderer draws them (its fonts, sized by the
// page's units), for layouts whose cells are narrow.

// The width `text` takes, in 0.1 mm, drawn in `font` (its longest line).
double textWidthUnits(const PageFont &font, const QString &text);
// `font` made smaller where needed so that every line of `text` fits `width`
// (0.1 mm) whole; a text that fits keeps the font.
PageFont fontToFit(const PageFont &font, const QString &text, int width);

} // namespace ward
