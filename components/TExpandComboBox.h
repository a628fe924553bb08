#pragma once
#include <QComboBox>
#include <QStringList>

namespace ward {

// A drop-down list whose items carry hidden codes: the i-th line of Values is
// the code of the i-th item. Keeping both lists the same length is the
// filler's duty.
class TExpandComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TExpandComboBox(QWidget *parent = nullptr);

    const QStringList &Values() const { return m_values; }
    void setValues(const QStringList &values) { m_values = values; }
    QStringList &values() { return m_values; }

    int ItemIndex() const { return currentIndex(); }
    void setItemIndex(int index) { setCurrentIndex(index); }
    // The code of the chosen item (empty when nothing is chosen or the item
    // has no code).
    QString currentValue() const;
    // Chooses the first item whose code is `value`; false when there is none.
    bool setCurrentValue(const QString &value);
    // Items and codes in one call.
    void setItemsAndValues(const QStringList &items, const QStringList &values);

private:
    QStringList m_values;
};

} // namespace ward
