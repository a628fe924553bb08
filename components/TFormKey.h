#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

namespace ward {

enum TMoveOption { moEnter = 0x1, moUpDn = 0x2 };
Q_DECLARE_FLAGS(TMoveOptions, TMoveOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMoveOptions)

// Moves the focus on a form: Enter to the next control of the tab order, Down
// to the next and Up to the previous one. It previews the keys of every
// control of the form (an application event filter scoped to the form's
// widgets), before the control handles them; the key then goes on to the
// control as well. At most one per form: a second one throws std::logic_error.
class TFormKey : public QObject {
    Q_OBJECT
public:
    explicit TFormKey(QWidget *form);
    ~TFormKey() override;

    bool Active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    TMoveOptions Options() const { return m_options; }
    void setOptions(TMoveOptions options) { m_options = options; }
    bool EditNoBeep() const { return m_editNoBeep; }
    void setEditNoBeep(bool v) { m_editNoBeep = v; }

    QWidget *form() const { return m_form; }
    // A control whose keys this form key leaves alone (a bed box whose Enter
    // runs a look-up that moves the focus itself).
    static void setSkipped(QWidget *control, bool skipped = true);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveFocus(bool forward);

    QPointer<QWidget> m_form;
    bool m_active = false;
    TMoveOptions m_options = TMoveOptions(moEnter) | moUpDn;
    bool m_editNoBeep = true;
};

} // namespace ward
