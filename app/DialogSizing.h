#pragma once

class QWidget;

namespace ward {

// Gives a dialog (any top-level window of a screen) a size that shows what
// it holds in the font of this machine: at least what its layout asks for,
// wide enough that every grid in it shows all its columns at their widths
// (which the grids scale from the design font themselves), and for a dialog
// built around a grid a height in proportion to the screen. Never larger
// than the screen's free area; a fixed-size dialog keeps a fixed size, the
// others may be maximised. Only grows: a size the user gave stays.
//
// Called for every dialog shown through the shell (execDialog) and for
// every screen window of the root model before it is shown.
void FitDialogSize(QWidget *dialog);

} // namespace ward
