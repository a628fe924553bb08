/*
 * Keeps a parallel list of codes beside the items, matched by index. A code without an item cannot
 * be chosen, and an item without a code reads as empty.
 */
#include "components/TExpandComboBox.h"

namespace ward {

TExpandComboBox::TExpandComboBox(QWidget *parent) : QComboBox(parent) {}

QString TExpandComboBox::currentValue() const
{
    return m_values.value(currentIndex());
}

bool TExpandComboBox::setCurrentValue(const QString &value)
{
    const int i = int(m_values.indexOf(value));
    if (i < 0 || i >= count())
        return false;
    setCurrentIndex(i);
    return true;
}

void TExpandComboBox::setItemsAndValues(const QStringList &items, const QStringList &values)
{
    clear();
    addItems(items);
    m_values = values;
}

} // namespace ward
