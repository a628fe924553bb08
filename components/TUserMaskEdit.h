#pragma once
#include <QDate>
#include <QLineEdit>
#include <QPointer>

#include <QCalendarWidget>

namespace ward {

enum TUserMaskValue {
    uvInt = 0x01,         // "0" to "9"
    uvMinusInt = 0x02,    // "-", "0" to "9"
    uvFloat = 0x04,       // ".", "0" to "9"
    uvMinusFloat = 0x08,  // "-", ".", "0" to "9"
    uvDate = 0x10,        // digits in the mask year-month-day
    uvLetter = 0x20,      // "A" to "Z", "a" to "z"
    uvLowerLetter = 0x40, // letters, turned into lower case
    uvUperLetter = 0x80,  // letters, turned into upper case
};
Q_DECLARE_FLAGS(TUserMaskValues, TUserMaskValue)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUserMaskValues)

// An edit that accepts only the characters of the input kinds in
// UserMaskType (counts, doses, quantities, admission numbers, dates). With
// the date kind the text is kept as yyyy-MM-dd and a double click opens a
// calendar. With an empty UserMaskType it is a plain edit.
class TUserMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TUserMaskEdit(QWidget *parent = nullptr);
    ~TUserMaskEdit() override;

    TUserMaskValues UserMaskType() const { return m_mask; }
    void setUserMaskType(TUserMaskValues mask);
    // At most this many characters outside the date kind; 0 = no limit.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int n) { m_maxLength = n; }

    // The calendar of the date kind (opened by a double click).
    QCalendarWidget *calendar() const { return m_calendar; }
    void openCalendar();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool admits(QChar c) const;
    void datePicked(const QDate &date);

    TUserMaskValues m_mask;
    int m_maxLength = 0;
    QPointer<QCalendarWidget> m_calendar;
};

} // namespace ward
