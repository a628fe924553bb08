#pragma once
#include "components/TImeItem.h"

#include <QColor>
#include <QFrame>
#include <QPointer>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QTableView;

namespace db {
class Connection;
}

namespace ward {

class TQueryTableModel;

enum TActiveMode { atAlways, atSpace };
enum TDBDriver { dbSQLServer, dbOracle };

// One column of the row taken: field name and value.
struct TResultInfo {
    QString FieldName;
    QString Value;
};

// The short-code pop-up a screen opens beside a grid cell or an edit when the
// user types a character there: an input box with the typed code, a grid of
// the matching rows of one of its dictionaries (Items), the current row's
// caption and a status bar. The list follows the typing ("实时") or each
// blank ("空格"); Enter, a double click or leaving the control takes the
// current row, Escape cancels. The screen then reads the row with
// GetShortImeValue while Accepted is set.
class TShortIme : public QFrame {
    Q_OBJECT
public:
    explicit TShortIme(QWidget *parent = nullptr);

    // Properties
    bool AbsoluteMode = true;
    bool AutoAdjust = false;
    bool Align = false; // docked in a layout: stays visible in place
    TDBDriver DBDriver = dbSQLServer;
    QString DatabaseName;
    QString FilterValue;
    int RowCount = 20;
    bool ShowBottom = true;
    bool ShowNumber = false;
    bool ShowRight = false;
    QString Text; // the short code the pop-up opens with

    TActiveMode ActiveMode() const { return m_activeMode; }
    void setActiveMode(TActiveMode mode);
    bool KeyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on);
    bool ShowAlways() const { return m_showAlways; }
    void setShowAlways(bool on);
    int RichHeight() const { return m_richHeight; }
    void setRichHeight(int h);
    QColor GridColor() const { return m_gridColor; }
    void setGridColor(const QColor &c);
    QColor EditColor() const { return m_editColor; }
    void setEditColor(const QColor &c);
    QString ActiveTable() const { return m_activeTable; }
    QString CurrentIme() const { return m_currentIme; }
    QString BlobFieldName() const { return m_blobFieldName; }
    void setConnection(db::Connection *c) { m_connection = c; }
    db::Connection *connection() const;

    QList<TImeItem> Items;

    // Public state
    bool Accepted = false;
    QList<TResultInfo> Results;

    // Opens the pop-up for the dictionary `TableName` beside the point (X, Y)
    // of `Sender` (a cell's left and top, or 0, 0 for an edit), when `key`
    // (the character typed) is a blank, "`", a letter or a digit.
    void ShowShortIme(const QString &ImeName, const QString &TableName, QWidget *Sender, int X, int Y, QChar key);
    // The value of a column of the row taken (empty when none).
    QString GetShortImeValue(const QString &FieldName) const;
    // The index of the item of that table (0 and a message when none).
    int FindImeItem(const QString &TableName);
    // Opens an item's query to fill in its defaults (a design aid).
    void setItemActive(int index, bool active);

    // The query text last run.
    QString sqlText() const { return m_sqlText; }
    TQueryTableModel *rows() const { return m_model; }
    QString currentMatchField() const { return m_currentMatchField; }
    // Moves to the next match field (F4) and runs the query.
    void nextMatchField();
    // Makes one column the match field alone.
    void chooseMatchField(const QString &field);

    // The edges a press at `p` (in the control's own coordinates) grabs to
    // resize a control of `size`: corners within 5 pixels of the left, top
    // and bottom and 10 of the right, then the edges; none inside.
    static Qt::Edges resizeEdges(const QPoint &p, const QSize &size);
    // The match-field menu (right button, F4 and the match panel move in it):
    // one entry per visible column, the current match field's marked; when
    // the item has match fields, below a separator one marked entry each.
    void fillMatchMenu(QMenu &menu);
    // Whether the input box sits at the left of the title bar.
    bool inputAtLeft() const { return m_inputLeft; }

    // Where the pop-up goes (left, top) for the reference area `area`, the
    // cell point, the control's size and the sender's size (see the placing
    // rules: below or above an edit, beside a grid cell, kept inside the area).
    static QPoint placement(bool absoluteMode, const QSize &area, const QPoint &cell, const QSize &control,
                            const QSize &sender, int inputWidth = 100);

signals:
    // The control was left: the screen reads the values here.
    void exited();
    // Keys pressed in the input box, after the pop-up's own handling.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void keyUp(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool buildCondition(const TImeItem &item, const QString &singleField);
    bool runQuery();
    void placeControl();
    void takeRow();
    void leaveControl();
    void resetControl();
    void moveRow(int delta);
    void updateCurrentRecord();
    void updateMatchPanel();
    void updateTransferPanel();
    void showMatchMenu(const QPoint &globalPos);
    void arrangeBars(bool titleAtBottom);
    void arrangeTitle(bool inputLeft);
    void applyItemColumns(const TImeItem &item);
    TImeItem *currentItem();

    QLineEdit *m_input;
    QLabel *m_record;
    QTableView *m_grid;
    QPlainTextEdit *m_memo;
    QWidget *m_titleBar;
    QWidget *m_statusBar;
    QLabel *m_transfer;
    QLabel *m_match;
    QWidget *m_activation;
    QLabel *m_activeLabel;
    QFrame *m_strip; // the separator under the grid (ShowNumber)
    QRadioButton *m_rbAlways;
    QRadioButton *m_rbSpace;
    TQueryTableModel *m_model;

    db::Connection *m_connection = nullptr;
    TActiveMode m_activeMode = atAlways;
    bool m_keyPreview = false;
    bool m_showAlways = false;
    int m_richHeight = 50;
    QColor m_gridColor;
    QColor m_editColor = QColor(Qt::cyan);
    QString m_activeTable;
    QString m_currentIme;
    QString m_blobFieldName;
    QPointer<QWidget> m_sender;
    QPoint m_cellPoint;
    int m_itemIndex = -1;
    QStringList m_conditionFields;
    QString m_condition;
    QStringList m_conditionParams;
    QString m_currentMatchField;
    QString m_sqlText;
    bool m_active = false;
    bool m_leaving = false;
    bool m_queryOpen = false;
    bool m_silent = false;
    QPoint m_dragStart;
    bool m_dragging = false;
    bool m_titleAtBottom = false;
    bool m_inputLeft = true;
    Qt::Edges m_resizing;
    QRect m_resizeStart;
    int m_designItem = -1; // the item opened by setItemActive
};

} // namespace ward
