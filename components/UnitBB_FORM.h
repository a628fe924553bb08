#pragma once
#include "app/BaseForms.h"
#include "components/ReportDesign.h"
#include "components/TQueryTableModel.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <memory>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ward {

// One parameter of the chosen report, in BB_CSMX00 order (the report
// centre's TSqlParam; the print templates have their own).
struct TReportParam {
    QString CSMC00;     // name: the ":name" marker and the title column
    int CSBJLX = 0;     // control kind
    int CSZLX0 = 1;     // value type: 1 text, 2 number, 3 date
    int XH0000 = 0;     // number, the control's tag
    QString ControlName; // empty without a control
    QString CSZSQL;     // list SQL or system value name
    QString SFXTCS;     // "0" ordinary, "1" system value, "2" pre-processing result
    QString Value;      // filled when the report runs
    QString ShownText;  // what the title data set shows for it
};

// "集成报表": the integrated report centre. It lists the reports of the BB_
// tables that the user's rights allow, grouped by report type; for the
// chosen report it builds one labelled input per parameter; "确定" runs the
// report's pre-processing procedure (a failure stops the report), its data
// SQL on the read-only report connection with every parameter bound, fills
// "主数据Dataset" and "参数dataset" and shows the stored design in the
// preview, from which it prints and exports.
class TFrmBB_FORM : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TFrmBB_FORM(QWidget *parent = nullptr);
    ~TFrmBB_FORM() override;

    // State images of the tree's nodes.
    enum NodeImage { ImgReport = 0, ImgTypeClosed = 1, ImgTypeOpen = 2, ImgChosen = 3 };
    static constexpr int NodeIdRole = Qt::UserRole + 1;
    static constexpr int NodeImageRole = Qt::UserRole + 2;

    QTreeWidget *tvReports = nullptr;
    QGroupBox *gbParams = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnExit = nullptr;

    void FormShow() override;
    // The report tree for the logged-in user.
    void BuildReportTree();
    // A node chosen (click or Enter).
    void ChooseNode(QTreeWidgetItem *node);
    // Reads the report and builds its parameter controls; false when it is gone.
    bool LoadReport(int reportId);
    // "确定"; true when the report was shown.
    bool btnOKClick();

    int reportId() const { return m_reportId; }
    const QList<TReportParam> &params() const { return m_params; }
    // The data sets of the last run (kept until the next run).
    const TQueryTableModel &mainData() const { return m_main; }
    const TQueryTableModel &paramData() const { return m_title; }
    // The bound values of the last run.
    const QVariantMap &lastBinds() const { return m_lastBinds; }
    // The last run's pages and spreadsheet form.
    const PageDocument &lastDocument() const { return m_lastDocument; }

    // The value of a system parameter name ("username", "userDepid" …);
    // empty for an unknown name.
    static QString SystemValue(const QString &name);
    // `sql` with each ":name" of `values` (whole names, outside quotes,
    // compared without regard to case) replaced by a placeholder of its own,
    // bound in `binds`, so that a marker used twice is bound twice.
    static QString BindMarkers(const QString &sql, const QList<std::pair<QString, QVariant>> &values,
                               QVariantMap *binds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearParamArea();
    QWidget *createControl(const TReportParam &p, int top, bool *lookupFailed);
    QWidget *control(const TReportParam &p) const;
    bool checkControls();
    void readControlValues();
    bool runPreProcessing(QVariant *result);
    void buildTitleData();
    void focusNextParam(QWidget *from);

    int m_reportId = 0;
    int m_sqlKind = 0;
    QString m_procedure;
    QString m_preProcedure;
    QTreeWidgetItem *m_chosenNode = nullptr;
    QList<TReportParam> m_params;
    QByteArray m_design;
    TQueryTableModel m_main;
    TQueryTableModel m_title;
    QVariantMap m_lastBinds;
    PageDocument m_lastDocument;
    SheetDocument m_lastSheet;
    bool m_treeBuilt = false;
};

} // namespace ward
