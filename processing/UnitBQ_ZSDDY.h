#pragma once
// The text print form "注射单打印": a read-only memo of fixed-width text
// (cards and sheets built as GBK box-drawing text) and a print that writes
// the lines, byte for byte, to the workstation's text printer port.
#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace ward {

// Reached by other screens through the screen registry by its form name, so
// the card kind, the lines and the modal show are also open to Qt's meta
// object ("CardKind", "AddLines", "ShowModal").
class TfrmBQ_ZSDDY : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int CardKind MEMBER CardKind)
public:
    explicit TfrmBQ_ZSDDY(QWidget *parent = nullptr);

    // 0: the caller fills the memo; 8: the special-drug sheet (also filled
    // by the caller). The form adds nothing itself for either.
    int CardKind = 0;

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *TBtnPrint = nullptr;
    QPushButton *TBtnExit = nullptr;

    // The memo's text, one entry per line (what is printed).
    QStringList Lines() const { return m_lines; }
    void AddLine(const QString &line);
    Q_INVOKABLE void AddLines(const QStringList &lines);

    // Writes every line and then eight empty lines, CR LF each, in GBK, to
    // the printer port (PrintPortName). A port that cannot be used is said
    // in an error box; the form stays open and can print again.
    void TBtnPrintClick();

    // Shows the form modally (through the shell's dialog layer).
    Q_INVOKABLE int ShowModal();

private:
    QStringList m_lines;
};

} // namespace ward
