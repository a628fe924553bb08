#pragma once

namespace ward {

// Lets the demo generator store its report templates as workbooks made by
// the sheet model (called by installComponentHooks).
void installReportTemplateWriter();

} // namespace ward
