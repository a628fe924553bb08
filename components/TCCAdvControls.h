#pragma once
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QStringList>

namespace ward {

// The edit controls of the print-template engine (parameter dialog and
// preview window).

// An edit with code/name swapping, zero-padded whole numbers and trimmed
// decimals.
class TCCAdvEdit : public QLineEdit {
    Q_OBJECT
public:
    enum EditType { etString, etNumeric, etFloat, etMoney };

    explicit TCCAdvEdit(QWidget *parent = nullptr);

    EditType editType() const { return m_type; }
    // Number, float and money edits accept only numbers.
    void setEditType(EditType type);
    int Precision = 2;
    // Only these characters can be typed (empty: any).
    void setValidChars(const QString &chars);

    QString Bm;
    QString Mc;
    bool AutoBmMc = false;
    bool AutoSaveBm = false;
    QString TableName, TableField, TableBmField;
    bool AutoSaveToDb = false;
    bool ClearXsZero = true;
    int FixLength = 3;
    bool EnterToTab = false;
    bool ZeroToEmpty = true;

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void padNumber();
    // Trailing decimal zeros and a final "." cut, looking at most `window`
    // characters from the end (-1: no limit).
    void trimDecimals(int window);
    bool isDecimal() const { return m_type == etFloat || m_type == etMoney; }

    EditType m_type = etString;
};

// A drop-down list whose items carry codes in ItemsId.
class TCCAdvComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCCAdvComboBox(QWidget *parent = nullptr);
    QStringList ItemsId;
    QString TableName, TableField;
    bool AutoSaveToDb = false;
    // The code of the chosen item; empty with nothing chosen.
    QString currentId() const { return ItemsId.value(currentIndex()); }
};

// A date edit with a calendar whose weekdays read 一 to 日, Monday first.
class TCCAdvDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TCCAdvDatePicker(QWidget *parent = nullptr);
};

} // namespace ward
