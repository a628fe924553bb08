#pragma once
// "病人药品医嘱提取处方确认": the lines of one extraction batch, corrected
// (pharmacy, strength, self-collection), re-checked against the pharmacies,
// re-extracted, and confirmed to the pharmacies. Closing it while lines
// remain deletes what is left of the batch, which leaves their orders as
// they were (extraction moves no order; only confirmation does).
//
// The frame keeps the lines, the browse mode and the commands; the edit
// mode (in-grid choices of pharmacy and strength, saving) is its own class.
#include "app/BaseForms.h"

#include <QDate>
#include <QString>

class QLabel;
class QToolButton;

namespace db {
class Connection;
}

namespace ward {

class TBatchLineModel;
class TWardGrid;
class TYztqcfEditMode;

// The extraction context: set by whoever made the batch before the
// confirmation screen is opened; its re-extraction reads all of it and
// replaces the batch id.
inline double ExtractBatchId = 0;
inline QDate ExtractCutoffDate;
inline double ExtractPatientZYID = 0;
inline QString ExtractLongShort;
inline QString ExtractDrugClass;
inline QString ExtractKindId;
inline double ExtractDepartmentId = 0;
inline QString ExtractGroupIds = QStringLiteral("0");

class TfrmBQ_Yztqcf : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBQ_Yztqcf(QWidget *parent = nullptr);
    ~TfrmBQ_Yztqcf() override;

    QToolButton *TBtnQR = nullptr;  // 确认(&C)
    QToolButton *TBtnGYF = nullptr; // 改药房(&G)
    QToolButton *TBtnZL = nullptr;  // 自领(&Z)
    QToolButton *TBtnYF = nullptr;  // 药费(&M)
    QToolButton *TBtnXG = nullptr;  // 修改(&E)
    QToolButton *TBtnCT = nullptr;  // 重提(&C)
    QToolButton *TBtnBC = nullptr;  // 保存(&S)
    QToolButton *TBtnQX = nullptr;  // 取消(&C)
    QToolButton *TBtnDY = nullptr;  // 打印(&P)
    QToolButton *TBtnTC = nullptr;  // 退出(&X)
    QToolButton *TBtnBZ = nullptr;  // 帮助(&H)
    TWardGrid *DBGridSQ = nullptr;
    QLabel *LblStatus = nullptr;

    void FormShow() override;

    void TBtnQRClick();
    void TBtnGYFClick();
    void TBtnZLClick();
    void TBtnYFClick();
    void TBtnXGClick();
    void TBtnCTClick();
    void TBtnBCClick();
    void TBtnQXClick();
    void TBtnDYClick();
    void TBtnTCClick();

    TBatchLineModel *Lines() const { return m_lines; }
    TYztqcfEditMode *EditMode() const { return m_edit; }
    bool Editing() const;
    // "Y" once a line's strength was changed; confirmation refuses until a
    // re-extraction succeeds.
    QString SpecChanged;
    // The selected lines in list order (rows of the lines).
    QList<int> SelectedLines() const;

public slots:
    void done(int result) override;

private:
    void setUp();
    bool loadLines();
    void setBrowseMode();
    void recheck();
    void discardRemaining();
    db::Connection &conn() const;

    TBatchLineModel *m_lines = nullptr;
    TYztqcfEditMode *m_edit = nullptr;
    bool m_discarded = false;
};

} // namespace ward
