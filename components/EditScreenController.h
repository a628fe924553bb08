#pragma once
// The common way of working of the maintenance screens that edit the rows of
// one table in a grid (charge items, dictionaries, duty rules, records,
// beds): a state routine that switches the screen between browsing and
// editing, a save that checks every pending row and then writes all changes
// in one transaction, a cancel that drops them, and a delete that removes a
// row from the pending changes or, while browsing, from the database at once.
//
// A screen owns one controller and one EditRowSet, and gives the controller
// what is its own:
//  - its table of controls per state (addControl), and an extra browse-like
//    state name if it has one ("OTHERS", "QUERY");
//  - the row pass of its save: the defaults it fills and the checks it runs
//    on each pending row, in order (RowPass);
//  - its quiet flag with the duplicate and missing-value texts;
//  - its delete question, title and failure text.
//
//   EditScreenController edit(this, caption, conn);
//   edit.setGrid(grid, &rows);
//   edit.addControl(TBtnAdd, /*editing*/ false, /*browse*/ true);
//   edit.SetEditState("Save");
//   ... edit.Save(pass) from the save button, edit.Cancel(), edit.Delete(...)
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace ward {

class EditRowSet;
class TWardGrid;

// What the row pass says of one pending row. Drop takes the row's changes
// back (a new row goes); Remove deletes the row as the delete command does
// (a stored row is deleted by the save). Both happen after the pass, so the
// pass sees the rows at their places.
struct RowCheck {
    enum class Outcome { Pass, Drop, Fail, Remove };
    // How a failure is told: a warning box (the default), an error box, or
    // the error dialog under the controller's detail caption.
    enum class Show { Warning, Error, Detail };
    Outcome outcome = Outcome::Pass;
    QString text;  // the warning of a failed check
    QString field; // the field whose column becomes current
    Show show = Show::Warning;
    static RowCheck pass() { return {}; }
    static RowCheck drop() { return {Outcome::Drop, {}, {}}; }
    static RowCheck remove() { return {Outcome::Remove, {}, {}}; }
    static RowCheck fail(const QString &text, const QString &field) { return {Outcome::Fail, text, field}; }
    static RowCheck error(const QString &text, const QString &field)
    {
        return {Outcome::Fail, text, field, Show::Error};
    }
    static RowCheck detail(const QString &text, const QString &field)
    {
        return {Outcome::Fail, text, field, Show::Detail};
    }
};

class EditScreenController : public QObject {
    Q_OBJECT
public:
    enum class Mode { Editing, Browse, Extra };

    EditScreenController(QObject *parent, const QString &caption, db::Connection &connection);

    // ---- The screen's table ------------------------------------------------------
    void setGrid(TWardGrid *grid, EditRowSet *rows);
    // In the browse state several rows can be marked (whole rows selected).
    void setMultiSelectInBrowse(bool on) { m_multiSelect = on; }
    // A widget or action enabled per state; `extra` defaults to `browse`.
    void addControl(QObject *control, bool editing, bool browse, std::optional<bool> extra = std::nullopt);
    // The screen's one further browse-like state name ("OTHERS", "QUERY").
    void setExtraState(const QString &name) { m_extraName = name.toUpper(); }
    // Called after the controls of a state were set, for what a screen does
    // beyond its table.
    void setStateHook(std::function<void(Mode)> hook) { m_hook = std::move(hook); }

    // The row pass visits every row in grid order, unchanged ones too (the
    // record screens carry a date from row to row and number their rows).
    void setPassEveryRow(bool on) { m_passEveryRow = on; }
    // A check of the rows as a whole after the row pass (exactly one main
    // row, an empty grid); its field names the column made current, on the
    // row it returns in `row` (-1: the current row stays).
    using SetCheck = std::function<RowCheck(EditRowSet &rows, int &row)>;
    void setSetCheck(SetCheck check) { m_setCheck = std::move(check); }
    // A failed write shown as the error dialog with this caption and text
    // and the error as detail, instead of the database error's own words.
    void setSaveFailure(const QString &caption, const QString &text)
    {
        m_failCaption = caption;
        m_failText = text;
    }

    // ---- States ---------------------------------------------------------------------
    // Stores the upper-cased name and sets the controls; an unknown name
    // shows "无此状态！" under the screen's caption and changes nothing.
    bool SetEditState(const QString &name);
    const QString &state() const { return m_state; }
    bool isEditing() const { return m_state == QLatin1String("ADD") || m_state == QLatin1String("EDIT"); }

    // ---- Commands -----------------------------------------------------------------------
    using RowPass = std::function<RowCheck(EditRowSet &rows, int row)>;
    struct QuietTexts {
        QString duplicate; // ORA-00001
        QString missing;   // ORA-01400
    };
    // The save: the open cell editor written into its row, the row pass over
    // the pending rows in grid order, then every change in one transaction.
    // True after the commit (the rows read again, the state "SAVE"). A failed
    // check or write leaves the pending rows and the editing state.
    bool Save(const RowPass &pass, std::optional<QuietTexts> quiet = std::nullopt);
    // Every pending change dropped, the state "CANCEL".
    void Cancel();
    // In the browse state: asks `question` under `title`; on Yes deletes each
    // marked row (else the current one) by `deleteSql`, bound with the row's
    // values (":<FIELD>"), each with its own commit; a failure shows
    // `failureText` with the error and stops. The rows are read again.
    // In the editing state: the current row leaves the pending set.
    // Returns the number of rows deleted from the database.
    int Delete(const QString &question, const QString &title, const QString &deleteSql, const QString &failureText);

    // The rows marked in the grid (else the current one), in grid order.
    QList<int> markedRows() const;

private:
    void applyMode(Mode mode);
    void commitOpenEditor();

    QString m_caption;
    db::Connection &m_conn;
    QPointer<TWardGrid> m_grid;
    EditRowSet *m_rows = nullptr;
    bool m_multiSelect = false;
    struct Control {
        QPointer<QObject> object;
        bool editing, browse, extra;
    };
    QList<Control> m_controls;
    QString m_extraName;
    QString m_state;
    std::function<void(Mode)> m_hook;
    bool m_passEveryRow = false;
    SetCheck m_setCheck;
    QString m_failCaption, m_failText;
};

} // namespace ward
