#pragma once
#include "app/TfrmMain.h"

#include <QDialog>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace ward {

// ---- The user's input settings for the look-up edits ------------------------
// What the user's settings (UserParamFZSRF0, UserParamIPTDRT, UserParamRTNRUM)
// ask of every dictionary look-up edit of a newly shown screen.
struct InputEditSettings {
    // The field the typed code is matched against; empty: as designed.
    enum class Field { Wubi, Code, Name, Pinyin };
    std::optional<Field> field;
    // True: the code may stand anywhere in the value ("N"); false: the value
    // starts with the code.
    bool matchAnywhere = false;
    // The pop-up's row count, when the setting is a number.
    std::optional<int> recordNumber;
    // The row-count setting is not a number: the edit's settings stop after
    // the match direction (its row count and text stay as they are).
    bool stopAfterDirection = false;
};
InputEditSettings CurrentInputEditSettings();

// The look-up edit lives in the components layer, above the shell: that
// layer installs this hook, which applies the settings to one component when
// it is a look-up edit (and leaves any other component alone).
using InputEditSettingsHook = std::function<void(QObject *component, const InputEditSettings &settings)>;
void setInputEditSettingsHook(InputEditSettingsHook hook);

// ---- TfrmRootModel ------------------------------------------------------------
// The root of every screen: applies the user's input settings to the
// look-up edits when shown. Modal dialogs derive from it directly.
//
// Descendants that handle showing, activation or closing themselves call the
// inherited handler first.
class TfrmRootModel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRootModel(QWidget *parent = nullptr);

    // The settings, for each component of the form from the last to the
    // first; a failure for one component is ignored and the walk goes on.
    static void ApplyInputSettings(QWidget *form);

    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormDeactivate();

    // A failure of FormShow while OpenChildForm shows a new screen is handed
    // back to it (the screen is then dropped); otherwise it is shown at once.
    static void setShowErrorSink(std::exception_ptr *sink);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool m_formShown = false;
};

// ---- The child windows --------------------------------------------------------
// A child window of the main window that frees itself when closed (the
// frame's sub-window goes with it) and may refuse to close.
class TfrmChildModel : public TfrmRootModel, public CloseQuery {
    Q_OBJECT
public:
    explicit TfrmChildModel(QWidget *parent = nullptr);
    // True: the frame shows the window maximised; false: normal size,
    // centred on the main window.
    virtual bool StartsMaximised() const = 0;
    // Called before the window closes; false keeps it open.
    bool FormCloseQuery() override { return true; }
    virtual void FormClose() {}

public slots:
    // Escape and dialog buttons never hide a child window: they close it.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Business screens: "子窗体模板--业务类", maximised.
class TfrmOperateModel : public TfrmChildModel {
    Q_OBJECT
public:
    explicit TfrmOperateModel(QWidget *parent = nullptr);
    bool StartsMaximised() const override { return true; }
    void FormShow() override;
    void FormClose() override;
};

// Query and statistics screens: "子窗体模板--查询统计类", normal size, centred.
class TfrmQueryModel : public TfrmChildModel {
    Q_OBJECT
public:
    explicit TfrmQueryModel(QWidget *parent = nullptr);
    bool StartsMaximised() const override { return false; }
    void FormShow() override;
    // For the close command that descendants put on their tool bars.
    void AclCloseExecute();
};

// True when a screen is shown as a child window of the frame (the two
// child models and plain forms); false for dialogs.
bool isChildWindowScreen(const QWidget *screen);

// Hint panel 3 of the main window's status bar, when the main window exists.
void ClearStatusHint();

// ---- TfrmBq_rq ---------------------------------------------------------------
// The small date dialog: the caller sets the earliest and latest dates of
// DtpRq, shows it modally and reads DtpRq's date afterwards.
class TfrmBq_rq : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TfrmBq_rq(QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;
    QDateEdit *DtpRq = nullptr;
    QPushButton *BtnConfirm = nullptr;

    void BtnConfirmClick();
};

} // namespace ward
