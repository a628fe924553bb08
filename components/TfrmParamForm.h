#pragma once
#include "components/ReportRunner.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QFrame;
class QPushButton;

namespace ward {

// The report parameter form: the reports of the system that have
// parameters, one labelled editor per parameter of the chosen report
// ("DATETIME_n", "COMBOBOX_n", "NUMBER_n", "CHAR_n", labels "_Lalel" + n),
// each value kept in ReportParams; "确定(&Q)" checks dates and numbers and
// opens the report window, and the form stays open for another run. The
// report that was asked for is chosen when the form opens.
class TfrmParamForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParamForm(const QString &reportName, QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QComboBox *cmbReportName = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnExit = nullptr;

    // Builds the editors of the report; false when it has no definition.
    bool ChooseReport(const QString &name);
    // "确定(&Q)": true when every value passed and the report window ran.
    bool Confirm();
    int paramCount() const { return m_count; }
    // The height of the form for a number of parameters.
    static int formHeight(int params);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillReportList();
    void clearEditors();
    void storeValue(QWidget *editor);
    void storeAll();
    int px(int pixels) const;

    QString m_askedName;
    // The entries the caller set before the form (its own placeholders):
    // they belong to the report it asked for, and only to that one.
    std::array<TParamType, kReportParamCount> m_callerParams;
    int m_count = 0;
    QWidget *m_firstEditor = nullptr;
    QList<QWidget *> m_editors; // in parameter order
    bool m_firstShown = false;
};

} // namespace ward
