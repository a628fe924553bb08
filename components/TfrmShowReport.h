#pragma once
#include "components/SheetWindow.h"

namespace ward {

// The report sheet window: the report named in ReportInfo poured into its
// template (ReportFill.h) and shown with the sheet toolbar; modal and
// maximised. The first fill runs when the window is shown, "重新统计"
// fills again from the stored template. Opened by ShowReportForm.
class TfrmShowReport : public SheetWindow {
    Q_OBJECT
public:
    explicit TfrmShowReport(bool printDirect, QWidget *parent = nullptr);

    // Loads the template and fills it; false after saying why (no
    // definition, no template, refused or failing SQL, no rows: the window
    // then shows what it holds).
    bool RunFill(bool refill);
    bool filled() const { return m_filled; }

protected:
    void Refill() override { RunFill(true); }
    void showEvent(QShowEvent *event) override;

private:
    bool loadTemplate();

    bool m_printDirect = false;
    bool m_firstShown = false;
    bool m_filled = false;
};

} // namespace ward
