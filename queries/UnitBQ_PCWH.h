#pragma once
// "频次维护": the order frequencies (BM_PC0000) and the administration times
// of each (BM_YZPCMX), in two grids with their own toolbars and modes. Each
// grid runs on its own edit-screen controller; while one grid adds, edits
// or deletes, the other's buttons are off.
#include "app/BaseForms.h"

#include <QList>
#include <QString>
#include <utility>

class QToolButton;

namespace ward {

class EditRowSet;
class EditScreenController;
class TGridNavigator;
class TWardGrid;

class TfrmBQ_PCWH : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_PCWH(QWidget *parent = nullptr);
    ~TfrmBQ_PCWH() override;

    // Frequencies.
    QToolButton *ToolButtonAdd = nullptr, *ToolButtonDelete = nullptr, *ToolButtonUpdate = nullptr,
                *ToolButtonSave = nullptr, *ToolButtonCancel = nullptr, *ToolButtonExit = nullptr, *TBtnHelp = nullptr;
    TGridNavigator *Navigator1 = nullptr;
    TWardGrid *DBGridEhPCWH = nullptr;
    // Administration times.
    QToolButton *ToolButtonAdd2 = nullptr, *ToolButtonDelete2 = nullptr, *ToolButtonUpdate2 = nullptr,
                *ToolButtonSave2 = nullptr, *ToolButtonCancel2 = nullptr;
    TGridNavigator *Navigator2 = nullptr;
    TWardGrid *DBGridEhPCMXWH = nullptr;

    EditRowSet &QueryPCWH() { return *m_freq; }
    EditRowSet &QueryPCMXWH() { return *m_times; }
    // 0 browse, 1 adding, 2 editing, 3 deleting.
    int FrequencyMode() const { return m_freqMode; }
    int TimesMode() const { return m_timesMode; }

    void FormShow() override;

    void ToolButtonAddClick();
    void ToolButtonUpdateClick();
    void ToolButtonCancelClick();
    void ToolButtonDeleteClick();
    void ToolButtonSaveClick();
    void ToolButtonAdd2Click();
    void ToolButtonUpdate2Click();
    void ToolButtonCancel2Click();
    void ToolButtonDelete2Click();
    void ToolButtonSave2Click();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFrequencies(QWidget *host);
    void buildTimes(QWidget *host);
    void setFrequencyMode(int mode);
    void setTimesMode(int mode);
    void applyButtons();
    void frequencyMoved();
    void openTimes(qint64 frequency);
    void nameTyped(int row);

    EditRowSet *m_freq = nullptr, *m_times = nullptr;
    EditScreenController *m_freqEdit = nullptr, *m_timesEdit = nullptr;
    int m_freqMode = 0, m_timesMode = 0;
    qint64 m_timesOf = -1; // the frequency whose times are listed
    bool m_settingName = false;
    // Stored frequencies deleted while adding, which the next save deletes.
    QList<std::pair<qint64, QString>> m_deletedWhileAdding;
};

} // namespace ward
