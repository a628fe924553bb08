#pragma once
// What every ward query screen is made of, so that a screen adds only its
// criteria and its SQL: grids of read-only rows behind a select whose values
// are bound (re-sorted on the server by a click on a column title), each with
// its find/filter and column chooser and, where asked, its sums and row
// colours; a tool bar whose commands ask the screen's right first; the
// record navigator; the grid's print on pages; the money texts they show.
#include <QList>
#include <QPair>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace db {
class Connection;
class Query;
} // namespace db

namespace ward {

class BoundSelect;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TGridNavigator;
class TQueryTableModel;
class TWardGrid;

// A column a grid shows: the query's field, its title and its width in
// design pixels (9-point 宋体; none given: the grid's own width).
struct WardQueryColumn {
    QString field;
    QString title;
    int width = 0;
};

// One grid of a query screen with its rows, its select, its filter and its
// column chooser. The grid shows the columns given, in their order; any
// other column of the query (a code a screen needs) stays hidden.
class WardQueryGrid : public QObject {
    Q_OBJECT
public:
    WardQueryGrid(QWidget *owner, const QString &objectName);
    ~WardQueryGrid() override;

    TWardGrid *grid() const { return m_grid; }
    TQueryTableModel &rows() const { return *m_rows; }
    TDbGridEhFilter *filter() const { return m_filter; }
    TDBgridEhAgent *agent() const { return m_agent; }
    BoundSelect &select() const { return *m_select; }

    // Colours whole rows: the hook answers Qt::ForegroundRole and
    // Qt::BackgroundRole for a row (an invalid value: the grid's own).
    using RowColours = std::function<QVariant(const TQueryTableModel &rows, int row, int role)>;
    void setRowColours(RowColours hook);

    void setColumns(const QList<WardQueryColumn> &columns);
    // Runs `sql` with its values bound on the working connection and shows
    // its rows; a failure throws db::DbError and leaves the grid empty.
    void open(const QString &sql, const QVariantMap &binds = {});
    // open(), then the cursor on the first row when there is one.
    void openAtFirst(const QString &sql, const QVariantMap &binds = {});
    // Empties the grid (a closed query).
    void close();
    bool isOpen() const;
    int rowCount() const;
    QString text(int row, const QString &field) const;
    QVariant value(int row, const QString &field) const;
    // The value of a field in the grid's current row (invalid when none).
    QVariant current(const QString &field) const;
    // The current row's field as a whole number to bind as a key: -1 when
    // no row is current or the field is empty, which matches no row.
    qint64 currentKey(const QString &field) const;
    // The exact sum of a field over the rows read, in ten-thousandths.
    qint64 sumScaled(const QString &field) const;
    // A footer row under the grid: `labelText` under the column of
    // `labelField`, and under each of `sumFields` the sum of the rows the
    // grid shows (exact to four decimals). The footer widget is placed by
    // the screen below the grid.
    void setFooter(const QString &labelField, const QString &labelText, const QStringList &sumFields);
    QWidget *footer() const;
    QString footerText(const QString &field) const;
    // A line of sums instead, which the screen places: `caption`, then each
    // of `sumFields` by its title with its exact sum over the rows read
    // ("合计:  合计金额 0.3"); the caption alone while the grid is closed.
    QLabel *addSumLine(const char *objectName, const QString &caption, const QStringList &sumFields);
    QLabel *sumLine() const { return m_sumLine; }
    // The column chooser over the columns the grid holds now.
    void showColumnChooser();
    // The grid's print on pages (margins 2 mm) under a title and header
    // lines; false when there is nothing to print.
    bool print(const QString &title, const QStringList &headerLines = {});

private:
    void applyColumns();
    void refreshFooter();
    void refreshSumLine();

    TWardGrid *m_grid = nullptr;
    TQueryTableModel *m_rows = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    TDBgridEhAgent *m_agent = nullptr;
    std::unique_ptr<BoundSelect> m_select;
    QList<WardQueryColumn> m_columns;
    QStringList m_recordedFields; // the fields the column chooser knows
    class Footer;
    Footer *m_footer = nullptr;
    QPair<QString, QString> m_footerLabel;
    QStringList m_footerSums;
    QLabel *m_sumLine = nullptr;
    QString m_sumCaption;
    QStringList m_sumLineFields;
};

// The tool bar of a query screen. Every command asks the guard for the
// screen's right before it runs; 退出 and 帮助 need none.
class WardQueryToolBar : public QWidget {
    Q_OBJECT
public:
    WardQueryToolBar(QWidget *screen, const QString &right);

    QToolButton *addButton(const char *objectName, const QString &text, std::function<void()> command);
    // A button the screen connects itself, asking no right.
    QToolButton *addTool(const char *objectName, const QString &text);
    // 退出(&X): closes the screen.
    QToolButton *addExit(const char *objectName = "TBtnExit");
    // 帮助(&H): the screen's help topic.
    QToolButton *addHelp(const QString &topic, const char *objectName = "TBtnHelp",
                         const QString &text = QStringLiteral("帮助(&H)"));
    // The navigator with its hints (first, previous, next, last; none
    // given: 首记录, 上一记录, 下一记录, 末记录), moving the grid `target` names.
    TGridNavigator *addNavigator(std::function<TWardGrid *()> target, const char *objectName = "DBNavigator1",
                                 const QStringList &hints = {});
    void addWidget(QWidget *w);
    void addStretch();
    const QString &right() const { return m_right; }

private:
    QWidget *m_screen;
    QString m_right;
    QHBoxLayout *m_layout;
};

// The working connection of the data module.
db::Connection &queryConnection();

class TExpandComboBox;
// Fills a list with the names (first column) and codes (second column) of
// the rows of `sql`, its values bound; a blank entry first when asked, and
// that entry (or the first) chosen.
void fillCodeCombo(TExpandComboBox *combo, const QString &sql, const QVariantMap &binds, bool blankFirst);

// A value to ten-thousandths, exactly as the decimal the database gives.
qint64 ScaledValue(const QVariant &value);
// Scaled ten-thousandths in their shortest decimal form ("12.5", "-3").
QString ScaledText(qint64 scaled);
// An amount in its shortest decimal form, as the trees and lists show it.
QString AmountText(const QVariant &value);

// The red-brown of alarm rows (red E2, green 69, blue 27).
QColor AlarmColour();

// A read-only header edit with its label, added to a grid layout at (row,
// column pair); Enter in it moves the focus on.
QLineEdit *AddHeaderEdit(QWidget *form, QGridLayout *layout, int row, int column, const char *objectName,
                         const QString &label, bool readOnly);

// One box of a fee query's patient header: its edit's objectName, its
// caption and its place (row, column pair).
struct FeeHeaderBox {
    const char *objectName;
    QString caption;
    int row;
    int column;
};

// The patient header of the fee queries: the search edits (床号, 住院号)
// and the read-only boxes a screen asks for; a box not asked for stays
// null. A screen derives from it, so that its boxes are its own members.
class FeeQueryHeader {
public:
    QLineEdit *EditCH = nullptr, *EditZYH = nullptr, *EditXM = nullptr, *EditXB = nullptr, *EditCSRQ = nullptr,
              *EditXE = nullptr, *EditSJYE = nullptr, *EditYKYE = nullptr, *EditRYRQ = nullptr, *EditCYRQ = nullptr;

    // The boxes of the header of a patient now in the ward: bed, admission
    // number, name, sex and birth date, then the amounts and admission date.
    static QList<FeeHeaderBox> InWardBoxes();

    // The patient shown ("-1" while none is).
    QString CurrentZYID00() const { return m_zyid; }

protected:
    // Makes the boxes in the order given (which is their tab order).
    void buildHeader(QWidget *form, QGridLayout *layout, const QList<FeeHeaderBox> &boxes);
    // Shows the patient of a row read by name: keeps its ids, bed and
    // admission number, and fills the read-only boxes (texts as stored,
    // amounts in their shortest form). The search edits stay as typed.
    void showPatient(const db::Query &row);
    // No patient: the ids "-1", no bed or number, the read-only boxes empty.
    void showNoPatient();
    // Enter in the bed box searches by bed (mode 0), in the admission number
    // box by number (mode 1), with the text typed, trimmed.
    void installSearchKeys(std::function<void(int mode, const QString &text)> search);
    // What 查询 looks for: the bed (mode 0) when one is typed, else the
    // admission number (mode 1).
    std::pair<int, QString> typedSearch() const;

    QString m_brid = QStringLiteral("-1"), m_zyid = QStringLiteral("-1"), m_zyh, m_bed;
};

} // namespace ward
