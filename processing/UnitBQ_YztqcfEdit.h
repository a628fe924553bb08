#pragma once
// The edit mode of the batch confirmation: the "自领" box edited in the
// cell, the pharmacy and the strength chosen from a list laid over the
// cell, and saving the changed lines in one transaction.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace ward {

class TExpandComboBox;
class TfrmBQ_Yztqcf;

// A pharmacy serving the ward for one drug class.
struct PharmacyRoute {
    qint64 pharmacy = 0;
    QString name, category;
};

class TYztqcfEditMode : public QObject {
    Q_OBJECT
public:
    explicit TYztqcfEditMode(TfrmBQ_Yztqcf &frame);

    // The floating choice list and the column it serves ("BMMC00" pharmacy,
    // "YPGG00" strength; empty while closed).
    TExpandComboBox *CmbChoice = nullptr;
    QString ChoiceColumn;

    void setRoutes(const QList<PharmacyRoute> &routes) { m_routes = routes; }
    void enter();
    void leave();
    // Opens the list over the current cell of the pharmacy or strength
    // column; a list of fewer than two entries is not opened.
    bool openChoice();
    // Applies the chosen entry to the current line and hides the list.
    void applyChoice();
    // Empties and hides the list without a change.
    void cancelChoice();
    // Checks the quantities and writes the changed lines; false (after the
    // message) leaves every change in the client.
    bool save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmBQ_Yztqcf &m_frame;
    QList<PharmacyRoute> m_routes;
    int m_choiceRow = -1;
    bool m_applying = false;
};

} // namespace ward
