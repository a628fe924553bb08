#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>

class QDialog;
class QListWidget;
class QTableView;

namespace ward {

// Lets the user choose which columns of a grid are shown ("设置选项": the
// columns not shown on the left, the columns shown on the right).
class TDBgridEhAgent : public QObject {
    Q_OBJECT
public:
    explicit TDBgridEhAgent(QObject *parent = nullptr);
    ~TDBgridEhAgent() override;

    QTableView *Source() const { return m_source; }
    void setSource(QTableView *grid) { m_source = grid; }

    // Builds the chooser window and records the grid's columns and titles.
    void AgentCreate();
    // Fills the two lists from the grid and shows the chooser modally.
    void ShowColumnChooser();
    // Applied by OK: the columns whose titles are in the right list are shown,
    // every other column hidden (nothing changes when the list is empty).
    void ApplyColumnChoice();

    // The chooser window (after AgentCreate), for the caller and tests.
    QDialog *chooser() const { return m_dialog; }

private:
    void RecordColumns();
    void moveSelection(QListWidget *from, QListWidget *to);
    void moveAll(QListWidget *from, QListWidget *to);

    QPointer<QTableView> m_source;
    QPointer<QDialog> m_dialog;
    QListWidget *m_left = nullptr;
    QListWidget *m_right = nullptr;
    bool m_created = false;
    int m_columnCount = 0;
    QStringList m_captions;
};

} // namespace ward
