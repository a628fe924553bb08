#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSplitter;
class QWidget;

namespace ward {

// Sets a custom paper of `width` by `length` tenths of a millimetre on the
// printer's settings.
void SetPrinterPaperSize(QPrinter &printer, int width, int length);

// The error dialog: a short message, the full text behind "详细情况>>>",
// the user's own remarks, printing and saving a report into XT_ERROR0.
class TfrmMessage : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 336;
    static constexpr int kCollapsedHeight = 143;
    static constexpr int kExpandedHeight = 286;

    explicit TfrmMessage(QWidget *parent = nullptr);
    void setMessage(const QString &shortText, const QString &details);

    QPlainTextEdit *MemoMsg = nullptr;
    QPlainTextEdit *memoMsgDetails = nullptr;
    QPlainTextEdit *mnoUser = nullptr;
    QPushButton *btnDetails = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *Button1 = nullptr;
    QWidget *Panel1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *lblMsgNo = nullptr;

    // The details as given (the memo shows them with plain line breaks).
    const QString &detailsText() const { return m_details; }
    // The text saved into XT_ERROR0.E_MSG0.
    QString reportText() const;

public slots:
    void toggleDetails();
    void printDetails();
    void saveReport();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_details;
};

} // namespace ward
