/*
 * Runs the edit mode of the batch confirmation as an event filter over the frame's grid and over a
 * combo box laid on the grid's viewport. enter and leave switch the grid between single-cell and
 * row selection and tell the line model whether the self-collect box may be ticked. In the
 * pharmacy or strength column a digit, letter, F1–F10 or space key opens the list (openChoice);
 * Return or losing focus applies it (applyChoice), and other keys cancel it. Every change lands
 * only in the frame's line model until save writes the changed lines in one transaction.
 */
#include "processing/UnitBQ_YztqcfEdit.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TExpandComboBox.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "processing/UnitBQ_Yztqcf.h"
#include "processing/UnitBQ_YztqcfLines.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace ward {

// The combo is a child of the grid's viewport, so the rectangle from visualRect places it exactly
// over the cell. The combo and the grid are both filtered, so their keys reach eventFilter before
// the widgets handle them.
TYztqcfEditMode::TYztqcfEditMode(TfrmBQ_Yztqcf &frame) : QObject(&frame), m_frame(frame)
{
    CmbChoice = new TExpandComboBox(frame.DBGridSQ->viewport());
    CmbChoice->setObjectName(QStringLiteral("CmbChoice"));
    CmbChoice->hide();
    CmbChoice->installEventFilter(this);
    frame.DBGridSQ->installEventFilter(this);
}

void TYztqcfEditMode::enter()
{
    m_frame.Lines()->setEditing(true);
    TWardGrid *g = m_frame.DBGridSQ;
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Re-applying the current index lets the selection follow the new single-cell mode; with no
    // current cell, the first line's self-collect cell becomes current, and an empty list gets no
    // current cell.
    if (g->currentIndex().isValid())
        g->setCurrentIndex(g->currentIndex());
    else if (m_frame.Lines()->rowCount() > 0)
        g->setCurrentIndex(g->model()->index(0, BatchCol::SelfCollect));
}

void TYztqcfEditMode::leave()
{
    // An open list is dropped without being applied, so leaving edit mode never changes a line by
    // itself.
    cancelChoice();
    m_frame.Lines()->setEditing(false);
    TWardGrid *g = m_frame.DBGridSQ;
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

bool TYztqcfEditMode::openChoice()
{
    if (!m_frame.Editing())
        return false;
    TWardGrid *g = m_frame.DBGridSQ;
    const QModelIndex current = g->currentIndex();
    // The row is the line's row in the model, which is what lines() is indexed by and what
    // m_choiceRow keeps; a negative row means no line is current.
    const int row = g->currentSourceRow();
    if (!current.isValid() || row < 0)
        return false;
    const int column = current.column();
    const BatchLine &line = m_frame.Lines()->lines().at(row);
    QStringList items, values;
    // Only the routes given through setRoutes whose category equals the line's category are
    // offered; each value is the pharmacy number.
    if (column == BatchCol::Pharmacy) {
        for (const PharmacyRoute &r : m_routes) {
            if (r.category == line.category) {
                items << r.name;
                values << QString::number(r.pharmacy);
            }
        }
        ChoiceColumn = QStringLiteral("BMMC00");
    } else if (column == BatchCol::Spec) {
        // Every drug that shares the line's drug's YZYYP0 value is offered, the line's own drug
        // included; the items are strengths and the values are drug numbers.
        try {
            db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT v.YPNM00, v.YPGG00 FROM VW_BQ_YD0000 v WHERE v.YZYYP0 = "
                                                         "(SELECT d.YZYYP0 FROM BM_YD0000 d WHERE d.YPNM00 = :yp) "
                                                         "ORDER BY v.YPNM00"));
            q.bind(QStringLiteral("yp"), line.drug).exec();
            while (q.next()) {
                items << q.text(QStringLiteral("YPGG00")).trimmed();
                values << QString::number(q.integer(QStringLiteral("YPNM00")));
            }
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(m_frame.windowTitle(), e.text());
            return false;
        }
        ChoiceColumn = QStringLiteral("YPGG00");
    } else {
        return false;
    }
    // With fewer than two entries there is nothing else to pick (for example, one route for the
    // category), so no list opens and the key goes on to the grid.
    if (items.size() < 2) {
        ChoiceColumn.clear();
        return false;
    }
    m_choiceRow = row;
    CmbChoice->setItemsAndValues(items, values);
    // The list opens with no entry chosen; applyChoice reads index -1 as nothing picked, so
    // closing it untouched changes no line.
    CmbChoice->setCurrentIndex(-1);
    CmbChoice->setGeometry(g->visualRect(current));
    CmbChoice->show();
    CmbChoice->setFocus();
    return true;
}

void TYztqcfEditMode::cancelChoice()
{
    CmbChoice->clear();
    CmbChoice->setValues({});
    CmbChoice->hide();
    ChoiceColumn.clear();
    m_choiceRow = -1;
}

void TYztqcfEditMode::applyChoice()
{
    // cancelChoice hides the combo before it clears ChoiceColumn, and hiding can send a FocusOut
    // that calls back in here; m_applying turns that second call away.
    if (m_applying || ChoiceColumn.isEmpty() || m_choiceRow < 0)
        return;
    m_applying = true;
    const int row = m_choiceRow;
    const QString column = ChoiceColumn;
    const int index = CmbChoice->currentIndex();
    const bool usable = index >= 0 && CmbChoice->count() >= 2;
    const QString value = usable ? CmbChoice->currentValue() : QString();
    const QString text = usable ? CmbChoice->currentText() : QString();
    // The row, column, value and text are copied first because cancelChoice empties the combo and
    // resets the row.
    cancelChoice();
    m_applying = false;
    if (!usable)
        return;
    BatchLine &line = m_frame.Lines()->line(row);
    // MoveLineToPharmacy changes the line only after its query succeeds, so a database error
    // leaves the line as it was; the row is repainted only when the line really moved.
    if (column == QLatin1String("BMMC00")) {
        try {
            if (MoveLineToPharmacy(frmDB()->DBHis(), line, value.toLongLong(), text))
                m_frame.Lines()->lineChanged(row);
        } catch (const db::DbError &e) {
            DBErrorResult = HandleDBError(m_frame.windowTitle(), e.text());
        }
        return;
    }
    // Picking the drug the line already has is not a change. Any other pick replaces the drug and
    // strength but leaves quantity, unit and factor as they were, and sets SpecChanged so
    // confirmation waits for a re-extraction.
    if (value.toLongLong() == line.drug)
        return;
    m_frame.SpecChanged = QStringLiteral("Y");
    line.spec = text;
    line.drug = value.toLongLong();
    m_frame.Lines()->lineChanged(row);
}

bool TYztqcfEditMode::save()
{
    TBatchLineModel *lines = m_frame.Lines();
    // Only lines of these kinds need a positive quantity; lines of any other kind may be saved
    // with zero or less.
    static const QStringList mustFetch{QStringLiteral("正常"), QStringLiteral("基数药"), QStringLiteral("领药"),
                                       QStringLiteral("出院带药")};
    for (int r = 0; r < lines->rowCount(); ++r) {
        const BatchLine &l = lines->lines().at(r);
        if (l.quantity <= 0 && mustFetch.contains(l.kind)) {
            ShowWarning(QStringLiteral("药品申领数量不能<=0!"));
            TWardGrid *g = m_frame.DBGridSQ;
            // The first offending line is shown by mapping its model row back to the grid's view
            // row and moving to its quantity cell.
            g->setCurrentIndex(g->model()->index(g->viewRowOfSource(r), BatchCol::Quantity));
            g->setFocus();
            return false;
        }
    }
    db::Connection &c = frmDB()->DBHis();
    try {
        c.begin();
        // Unchanged lines are skipped. Quantities and factors are kept with 4 places, so 25000 is
        // written as 2.5.
        for (const BatchLine &l : lines->lines()) {
            if (!l.changed)
                continue;
            const int n = db::execSql(c,
                                      QStringLiteral("UPDATE BQ_YZYPSQ SET YFBMBH = :yf, QLDW00 = :dw, ZHL000 = :zhl, "
                                                     "YPZSL0 = :sl, YPNM00 = :yp, SFKSLY = :ly WHERE ID0000 = :id AND YZMXID = :mx"),
                                      {{QStringLiteral("yf"), l.pharmacy},
                                       {QStringLiteral("dw"), l.unit},
                                       {QStringLiteral("zhl"), double(l.factor) / 10000.0},
                                       {QStringLiteral("sl"), double(l.quantity) / 10000.0},
                                       {QStringLiteral("yp"), l.drug},
                                       {QStringLiteral("ly"), l.selfCollect},
                                       {QStringLiteral("id"), l.batch},
                                       {QStringLiteral("mx"), l.line}});
            // Each update is keyed by batch and order line. If no row matches, the line is gone
            // from the batch, and the throw rolls back every update already made in this save.
            if (n != 1)
                throw db::DbError::application(QStringLiteral("提取批次中的药品（%1 %2）已不存在，请重提！").arg(l.bed, l.drugName));
        }
        c.commit();
    } catch (const db::DbError &e) {
        // The error may come from begin itself, when no transaction is open yet.
        if (c.inTransaction())
            c.rollback();
        DBErrorResult = HandleDBError(m_frame.windowTitle(), e.text());
        return false;
    }
    return true;
}

bool TYztqcfEditMode::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const int key = k->key();
        if (watched == CmbChoice) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The kind and row are read before applyChoice clears them. Focus then moves to
                // the cell after the one edited: Category after Pharmacy, Unit after Spec.
                const bool pharmacy = ChoiceColumn == QLatin1String("BMMC00");
                const int row = m_choiceRow;
                applyChoice();
                TWardGrid *g = m_frame.DBGridSQ;
                g->setFocus();
                if (row >= 0)
                    g->setCurrentIndex(g->model()->index(g->viewRowOfSource(row),
                                                         pharmacy ? BatchCol::Category : BatchCol::Unit));
                return true;
            }
            // Up and Down, and a space while the popup is open, stay with the combo so it can move
            // through its entries.
            if (key == Qt::Key_Up || key == Qt::Key_Down || (key == Qt::Key_Space && CmbChoice->view()->isVisible()))
                return false;
            // Here a space always has its popup closed, so every other key cancels the list and
            // returns focus to the grid, while a bare space is swallowed.
            if (key != Qt::Key_Space || CmbChoice->view()->isVisible()) {
                cancelChoice();
                m_frame.DBGridSQ->setFocus();
                return true;
            }
            return true;
        }
        // Keys open the list only in edit mode and only with no modifier; when openChoice
        // declines, the key passes on to the grid.
        if (watched == m_frame.DBGridSQ && m_frame.Editing() && k->modifiers() == Qt::NoModifier) {
            const bool opener = (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)
                                || (key >= Qt::Key_F1 && key <= Qt::Key_F10) || key == Qt::Key_Space;
            if (opener && openChoice())
                return true;
        }
        // Insert and Delete are swallowed on the grid in both modes.
        if (watched == m_frame.DBGridSQ && (key == Qt::Key_Insert || key == Qt::Key_Delete))
            return true;
    } else if (event->type() == QEvent::FocusOut && watched == CmbChoice && !CmbChoice->view()->isVisible()) {
        // Losing focus with the popup closed applies the chosen entry as Return does; focus moving
        // into the open popup does not count as leaving.
        applyChoice();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ward
