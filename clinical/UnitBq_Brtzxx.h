#pragma once
// "病人体征信息": one patient's vital signs, a week at a time, drawn as the
// ward's temperature chart (temperature, pulse, respiration and the two
// blood pressures) over a sheet of once-a-day values of the further kinds.
// In the editing mode a click on the chart adds a point of the sign chosen
// and a click on a point removes it; the daily values are typed into their
// sheet; "保存" writes both in one transaction. The print is the patient's
// temperature sheet, drawn on the page model from the same chart layout.
//
// The frame holds the controls, the patient and the modes; the week's
// reading lives in UnitBq_BrtzxxWeek.cpp, the editing and the save in
// UnitBq_BrtzxxEdit.cpp and the printed sheet in UnitBq_BrtzxxPrint.cpp.
#include "app/BaseForms.h"
#include "clinical/SignRules.h"
#include "clinical/TemperatureChart.h"
#include "components/PageModel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace ward {

// The patient the screen shows.
struct SignsPatient {
    qint64 zyid = 0;
    QString zyh, bed, name, sex, department;
    QDate admitted;
    QDate discharged; // invalid: no discharge registration
    QDate today;      // the server's date when the patient was located
    bool located() const { return zyid > 0; }
    bool isDischarged() const { return discharged.isValid(); }
};

// A change made on the chart and written at the next save: a new value, or
// the removal of a stored row. Each carries the stay it was made for.
struct PendingSign {
    enum class Op { Insert, Delete };
    Op op = Op::Insert;
    qint64 zyid = 0;
    int kind = 0;
    QDate day;
    int hour = 0;
    double value = 0;
    qint64 id = 0;        // Delete: the row
    quint64 serial = 0;   // Insert: the point it stands for
};

// A further kind listed in the daily-values sheet.
struct DailyKind {
    qint64 id = 0;
    QString name;
};

// What the printed sheet and the panel show, in one record.
struct TemperatureSheetContent {
    QString title;                    // hospital name + "病人体温单"
    QStringList patientLine;          // the header's labels and values, in order
    QString headerCells[4][43];       // rows 1-4, columns 1-43 (0-based here)
    QString dailyCells[8][8];         // rows 1-8, columns 1-8 (0-based here)
    signs::ChartData chart;
    QString printedAt;                // "yyyy-MM-dd hh:mm"
};
// The temperature sheet on one page: title, the panel (patient header,
// header sheet, chart, daily-values sheet) and the footer.
PageDocument layoutTemperatureSheet(const TemperatureSheetContent &content);

// The screen's caption, shared by its files.
inline const QString kBrtzxxCaption = QStringLiteral("病人体征信息");

class TfrmBq_Brtzxx : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBq_Brtzxx(QWidget *parent = nullptr);
    ~TfrmBq_Brtzxx() override;

    // ---- Controls --------------------------------------------------------------
    QLineEdit *EdtZyh = nullptr, *EdtCh = nullptr, *EdtXm = nullptr, *EdtKs = nullptr, *EdtRyrq = nullptr;
    QWidget *PanelMain = nullptr;
    QTableWidget *SheetHeader = nullptr; // 4 x 43
    signs::TBrtzChart *Chart = nullptr;
    QTableWidget *SheetDaily = nullptr;  // 8 x 8
    QLabel *LblReadout = nullptr;
    QGroupBox *GrpSign = nullptr;
    QRadioButton *RbTw = nullptr, *RbMb = nullptr, *RbHx = nullptr, *RbSsy = nullptr, *RbSzy = nullptr;
    QPushButton *BtnRyz = nullptr, *BtnSyz = nullptr, *BtnXyz = nullptr, *BtnCyz = nullptr, *BtnRq = nullptr,
                *BtnWh = nullptr, *BtnQx = nullptr, *BtnBc = nullptr, *BtnDy = nullptr, *BtnTc = nullptr;

    void FormShow() override;

    // ---- The patient and the week -------------------------------------------------
    // Finds the patient by admission number or bed (the text trimmed);
    // false after the warning when he is not on the ward.
    bool LocatePatient(const QString &text, bool byBed);
    const SignsPatient &Patient() const { return m_patient; }
    // Shows the week holding `target` (UnitBq_BrtzxxWeek.cpp).
    void ShowWeek(const QDate &target);
    const signs::WeekSpan &Week() const { return m_week; }
    void BtnRyzClick();
    void BtnSyzClick();
    void BtnXyzClick();
    void BtnCyzClick();
    void BtnRqClick();

    // The text of a sheet cell, rows and columns counted from 1.
    QString HeaderCell(int row, int column) const;
    QString DailyCell(int row, int column) const;

    // ---- Editing (UnitBq_BrtzxxEdit.cpp) ---------------------------------------------
    bool IsEditing() const { return m_editing; }
    // The sign the mouse enters (TZLBID).
    int CheckedKind() const;
    void BtnWhClick();
    void BtnQxClick();
    bool BtnBcClick();
    // A left click on the chart at chart values (x, y); on a point of
    // `kind` at `index`, or on the empty area when kind is -1.
    void ChartClicked(double x, double y, int kind, int index);
    void ChartPointerMoved(double x, double y);
    const QList<PendingSign> &Pending() const { return m_pending; }
    // Points or daily values changed since the last save.
    bool HasUnsavedChanges() const;

public slots:
    // Closing while changes are unsaved asks first.
    void reject() override;

public:

    // ---- Print (UnitBq_BrtzxxPrint.cpp) --------------------------------------------------
    TemperatureSheetContent SheetContent() const;
    PageDocument TemperatureSheet() const;
    void BtnDyClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void alignSheets();
    void clearPatientFields();
    void clearWeek();
    void readDailyKinds();
    void loadChart();
    void loadDailyValues();
    void setBrowseButtons();
    void setMode(bool editing);
    bool checkDailySheet();
    void writeSave();
    bool guard();

    SignsPatient m_patient;
    signs::WeekSpan m_week;
    QList<DailyKind> m_kinds;
    QList<PendingSign> m_pending;
    // The daily values as read, to know which cells the nurse changed.
    QString m_loadedDaily[8][7];
    bool m_editing = false;
    quint64 m_serial = 0;
};

} // namespace ward
