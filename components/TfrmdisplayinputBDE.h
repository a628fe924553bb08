#pragma once
#include "components/TQueryOption.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTableView;
class QToolButton;

namespace ward {

class TInputEditBDE;
class TQueryTableModel;

// "辅助输入法提示": the pop-up a look-up edit opens under itself. The user
// narrows the list by typing in EditInput, moves with the arrows and Page
// Up/Down, and takes a row with Enter, Space, a double click or Ctrl and the
// row's number; Escape leaves without a new choice (the previous choice comes
// back). After a choice or Escape the edit receives an Enter, so the screen
// moves on as after a typed Enter. Clicking elsewhere hides it without either.
class TfrmdisplayinputBDE : public QWidget {
    Q_OBJECT
public:
    explicit TfrmdisplayinputBDE(TInputEditBDE *edit);

    // 1 while the window is to be shown, 0 when it is to be hidden.
    int tag = 0;

    void SetQueriesDatabase(const QString &name) { m_databaseName = name; }
    void setOrderField(const QString &order) { m_orderField = order; }
    // Puts the typed code into the input box without running a query.
    void setInputTextSilently(const QString &text);

    // Shows or hides the window by its tag (what the edit posts to it).
    Q_INVOKABLE void showOrHide();
    void runQuery();
    void chooseCurrentRow();
    void leave();
    // Moves the edit's input field / match direction to the next value.
    void nextInputField();
    void nextPPFX();

    // The pattern bound in the last query.
    QString lastPattern() const { return m_pattern; }
    TQueryTableModel *rows() const { return m_model; }
    int currentRow() const;

    QLineEdit *EditInput;
    QLabel *StTxtResult;
    QToolButton *TlBtnInputField;
    QToolButton *TlBtnPPFX;
    QMenu *PopupMenu1;
    QMenu *PopupMenu2;
    QAction *ActionPPFX;
    QAction *ActionInputField;
    QTableView *DbGridEhInputHint;
    QPlainTextEdit *DBMemo1;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCaptionsAndColumns();
    void setCaptions();
    void applyColumns();
    void currentRowChanged();
    bool handleKeyRelease(QKeyEvent *e);
    void hideAfterChoice();

    QPointer<TInputEditBDE> m_edit;
    TQueryTableModel *m_model;
    QString m_databaseName;
    QString m_orderField;
    QString m_pattern;
    bool m_silent = false;
    bool m_hidingByChoice = false;
    QList<QAction *> m_inputFieldItems;
    QList<QAction *> m_ppfxItems;
};

} // namespace ward
