#pragma once
#include <QString>
#include <initializer_list>

class QAbstractItemView;
class QComboBox;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QBoxLayout;
class QRadioButton;
class QToolBar;
class QToolButton;
class QWidget;
class QFont;
class QTableView;
class QTableWidget;

namespace ward {

class TExpandComboBox;

// The widget with its objectName set, for building a form in one line.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Return or the keypad's Enter.
bool isEnterKey(int key);

// Selects item 1 when value is 1, else item 0 (outpatient/inpatient choices).
void SetYesNoCombo(int value, QComboBox *combo);
// Leaves a title row and one empty data row; never raises.
bool ClearStringGrid(QTableWidget *grid);
// Fills the combo's items with textField and its values with valueField of
// every row of `table` (optionally `where`). Table, field names and the
// condition are program texts and stored codes, never typed text. Returns
// false in every case, as its callers expect nothing of it.
bool FillExpandCombo(TExpandComboBox *combo, const QString &table, const QString &where, const QString &textField,
                     const QString &valueField, int itemIndex, bool blankFirst);
// Puts the current cell of a list that has rows on its first row, in the
// first column it shows (the last column when it hides them all), as the
// look-up pop-ups do after each query.
void selectFirstShownCell(QTableView *grid);

// A text button of a screen's tool bar, added at its end.
QToolButton *addToolBarButton(QToolBar *bar, const char *objectName, const QString &text);
// Several, in this order: where each goes, its objectName and its caption.
struct ToolBarButton {
    QToolButton **button;
    const char *name;
    const char *caption;
};
void addToolBarButtons(QToolBar *bar, std::initializer_list<ToolBarButton> buttons);
// The same button added to a row of buttons laid out by the screen itself.
QToolButton *addToolButton(QWidget *parent, QBoxLayout *row, const char *objectName, const QString &text);
// A radio button added to a layout.
QRadioButton *addRadioButton(QWidget *parent, QLayout *layout, const char *objectName, const QString &text);
// A labelled edit added to a row of a screen's header; a read-only one is
// skipped by Tab and drawn on the pale background of shown values.
QLineEdit *addHeaderEdit(QWidget *parent, QHBoxLayout *row, const char *objectName, const QString &label,
                         bool readOnly = true);
// The confirm and cancel buttons of a dialog ("BtnOk", "BtnCancel"), right
// aligned in a row added at the end of `layout`.
void addDialogButtons(QWidget *dialog, QBoxLayout *layout, QPushButton **ok, const QString &okText,
                      QPushButton **cancel, const QString &cancelText);
// Sizes that the screens give in pixels were laid out for a 9-point 宋体, in
// which a half-width character is 6 pixels wide and a Chinese character 12.
// The factor that makes such a size hold the same texts in `font` (the
// larger of the two ratios, so that both kinds of text fit).
double DesignScale(const QFont &font);
// One print column of `font` in pixels: at least a digit's advance and half
// a Chinese character's, so that texts counted in print columns (a Chinese
// character taking two) line up.
double PrintColumnWidth(const QFont &font);
// A column width given in design pixels, for a grid in its own font and
// style: the text part (the design width less its 2-pixel inset on each
// side) scaled by DesignScale, plus the cell margins the style draws.
int DesignColumnWidth(const QAbstractItemView &view, int pixels);
// The width of a grid column that shows `columns` print columns of text.
int PrintColumnsWidth(const QAbstractItemView &view, int columns);

} // namespace ward
