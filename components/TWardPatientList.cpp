/*
 * Shows ward patients as icon items in the order given, keeping a copy of the entries so that the
 * look-ups return an index that is also the item's row. setPatients and setCurrentPatient use
 * signal blockers to decide which current-row changes reach the screen.
 */
#include "components/TWardPatientList.h"

#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace ward {

TWardPatientList::TWardPatientList(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(32, 32));
    setGridSize(QSize(96, 60));
    setWordWrap(true);
}

QString TWardPatientList::caption(const WardPatientEntry &p)
{
    const QString bed = p.bed.trimmed();
    const QString name = p.name.trimmed();
    // E.g. bed " 12 " gives "12", a blank and the trimmed name; a blank bed gives the name alone.
    return bed.isEmpty() ? name : bed + QLatin1Char(' ') + name;
}

QIcon TWardPatientList::patientIcon(bool male)
{
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter painter(&pix);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Drawn anew on each call: a circle as head over a rounded body, in one of two colours.
    painter.setBrush(male ? QColor(0x3A, 0x6E, 0xC8) : QColor(0xD8, 0x4F, 0x8C));
    painter.drawEllipse(QRect(10, 2, 12, 12));
    painter.drawRoundedRect(QRect(6, 16, 20, 14), 4, 4);
    return QIcon(pix);
}

void TWardPatientList::setPatients(const QList<WardPatientEntry> &patients)
{
    // Blocks the list's signals through the whole rebuild, so clear, addItem and the final
    // setCurrentRow(-1) emit no current-row change.
    const QSignalBlocker quiet(this);
    clear();
    m_patients = patients;
    // Both icons are built once per call and shared by all items.
    const QIcon male = patientIcon(true);
    const QIcon other = patientIcon(false);
    for (const WardPatientEntry &p : patients) {
        auto *item = new QListWidgetItem(caption(p));
        // Only "男" after trimming gets the male picture; any other or empty sex gets the other
        // one.
        item->setIcon(p.sex.trimmed() == QStringLiteral("男") ? male : other);
        if (p.warn)
            item->setForeground(Qt::red);
        addItem(item);
    }
    setCurrentRow(-1);
}

int TWardPatientList::indexOfBed(const QString &bed) const
{
    const QString wanted = bed.trimmed();
    // Linear scan; the first match wins when beds repeat.
    for (int i = 0; i < m_patients.size(); ++i)
        if (m_patients.at(i).bed.trimmed() == wanted)
            return i;
    return -1;
}

int TWardPatientList::indexOfAdmissionNo(const QString &admissionNo) const
{
    const QString wanted = admissionNo.trimmed();
    for (int i = 0; i < m_patients.size(); ++i)
        if (m_patients.at(i).admissionNo.trimmed() == wanted)
            return i;
    return -1;
}

void TWardPatientList::setCurrentPatient(int index, bool notify)
{
    // A blocker on nullptr blocks nothing, so with notify true the row change is emitted as usual.
    const QSignalBlocker quiet(notify ? nullptr : this);
    // Any index outside the items, -1 included, clears both the selection and the current row.
    if (index >= 0 && index < count()) {
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(index));
    } else {
        clearSelection();
        setCurrentRow(-1);
    }
}

} // namespace ward
