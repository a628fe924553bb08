/*
 * Adds form-wide key navigation: Enter or Down moves focus to the next control, and Up to the
 * previous one. It does this through an application-level event filter that sees each key before
 * the control does. A dynamic property on the form allows one instance per form. Another property
 * lets a single control opt out.
 */
#include "components/TFormKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <stdexcept>

namespace ward {

namespace {
const char *const kFormKeyProperty = "_ward_formkey";
const char *const kSkippedProperty = "_ward_formkey_skipped";
} // namespace

void TFormKey::setSkipped(QWidget *control, bool skipped)
{
    if (control)
        control->setProperty(kSkippedProperty, skipped);
}

TFormKey::TFormKey(QWidget *form) : QObject(form), m_form(form)
{
    if (!form)
        throw std::invalid_argument("TFormKey needs a form");
    // The marker property makes a second instance on the same form throw; the destructor clears
    // it, so a new instance can follow.
    if (form->property(kFormKeyProperty).toBool())
        throw std::logic_error("TFormKey can have only one instance per form");
    form->setProperty(kFormKeyProperty, true);
    // Key preview: the keys of every control of the form pass here first.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TFormKey::~TFormKey()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // The form may already be gone, since the QPointer-style check guards against touching a
    // destroyed form.
    if (m_form)
        m_form->setProperty(kFormKeyProperty, false);
}

bool TFormKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_active || !m_form || !watched->isWidgetType())
        return false;
    // Only the form's own widgets, and each key once: a key that a control
    // passes on to its parents reaches this filter again on its way.
    auto *w = static_cast<QWidget *>(watched);
    QWidget *focus = QApplication::focusWidget();
    if (w != (focus ? focus : m_form.data()) || (w != m_form && !m_form->isAncestorOf(w)))
        return false;
    auto *e = static_cast<QKeyEvent *>(event);
    // Keys with Ctrl or Alt, and keys on controls marked with setSkipped, are left entirely to the
    // control.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier) || w->property(kSkippedProperty).toBool())
        return false;
    const int key = e->key();
    if (m_options.testFlag(moEnter) && (key == Qt::Key_Return || key == Qt::Key_Enter))
        moveFocus(true);
    else if (m_options.testFlag(moUpDn) && key == Qt::Key_Down)
        moveFocus(true);
    else if (m_options.testFlag(moUpDn) && key == Qt::Key_Up)
        moveFocus(false);
    // The key itself goes on to the control.
    return false;
}

void TFormKey::moveFocus(bool forward)
{
    QWidget *start = m_form->focusWidget();
    if (!start)
        start = QApplication::focusWidget();
    if (!start || !m_form->isAncestorOf(start))
        return;
    QWidget *w = start;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // Walking stops on a null link or on return to the starting widget, so a form with no
        // other candidate never loops forever.
        if (!w || w == start)
            return;
        // A candidate must lie inside the form, be visible within it, be enabled, accept Tab focus
        // and have no focus proxy, which mirrors what Tab itself would reach.
        if (w != m_form && m_form->isAncestorOf(w) && w->isVisibleTo(m_form) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace ward
