/*
 * Lets a ward move the chosen lines of a prescription batch to one of its non-default pharmacies,
 * with one choice per drug class (Western, patent, herbal). ReadOtherPharmacies supplies the
 * routes that setRoutes turns into the three lists, and setLines hands over the lines. Both must
 * be set before 确定 is pressed. BtnQDClick then moves and rewrites the lines in one transaction and
 * afterwards runs SP_BQ_YFQYPD for the batch id held in ExtractBatchId.
 */
#include "processing/UnitBQ_Xgyf.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TExpandComboBox.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "processing/UnitBQ_Yztqcf.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

// Only routes flagged MRBZ00 = 'N' are read, so the ward's default pharmacy never appears. Rows
// come ordered by drug class and then pharmacy number, which gives the order of the combo items.
QList<PharmacyRoute> ReadOtherPharmacies(db::Connection &c, qint64 ward)
{
    db::Query q(c, QStringLiteral("SELECT x.YFBMBH, b.BMMC00, x.YPLBBH FROM XT_YPFWFX x JOIN BM_BMBM00 b ON b.BMBH00 = x.YFBMBH "
                                  "WHERE x.SLBMBH = :w AND x.MRBZ00 = 'N' ORDER BY x.YPLBBH, x.YFBMBH"));
    q.bind(QStringLiteral("w"), ward).exec();
    QList<PharmacyRoute> routes;
    while (q.next())
        routes.append({q.integer(QStringLiteral("YFBMBH")), q.text(QStringLiteral("BMMC00")).trimmed(),
                       q.text(QStringLiteral("YPLBBH")).trimmed()});
    return routes;
}

TfrmBQ_Xgyf::TfrmBQ_Xgyf(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Xgyf"));
    setWindowTitle(QStringLiteral("修改药房"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("请选择要发往的药房："), this);
    layout->addWidget(Label1);
    auto *form = new QFormLayout;
    auto combo = [this, form](const char *name, const char *caption) {
        auto *c = new TExpandComboBox(this);
        c->setObjectName(QLatin1String(name));
        form->addRow(QString::fromUtf8(caption), c);
        return c;
    };
    CmbXY = combo("CmbXY", "西药处方：");
    CmbCY = combo("CmbCY", "成药处方：");
    CmbZY = combo("CmbZY", "草药处方：");
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    BtnQD = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnQD->setObjectName(QStringLiteral("BtnQD"));
    BtnQX = new QPushButton(QStringLiteral("取消(&X)"), this);
    BtnQX->setObjectName(QStringLiteral("BtnQX"));
    buttons->addStretch();
    buttons->addWidget(BtnQD);
    buttons->addWidget(BtnQX);
    layout->addLayout(buttons);
    connect(BtnQD, &QPushButton::clicked, this, &TfrmBQ_Xgyf::BtnQDClick);
    connect(BtnQX, &QPushButton::clicked, this, &QDialog::reject);
    // Until the confirmation screen hands over its routes and lines, the
    // dialog offers no pharmacy and moves nothing.
    setRoutes({});
}

// Class codes "0", "1" and "2" feed CmbXY, CmbCY and CmbZY. The item text is the pharmacy name and
// the value is its number as text.
void TfrmBQ_Xgyf::setRoutes(const QList<PharmacyRoute> &routes)
{
    const std::pair<TExpandComboBox *, const char *> lists[] = {{CmbXY, "0"}, {CmbCY, "1"}, {CmbZY, "2"}};
    for (const auto &[combo, category] : lists) {
        QStringList items, values;
        for (const PharmacyRoute &r : routes) {
            if (r.category == QLatin1String(category)) {
                items << r.name;
                values << QString::number(r.pharmacy);
            }
        }
        // A class with no route gets a disabled list holding only a placeholder with an empty
        // value. BtnQDClick skips disabled lists, so that empty value is never used as a pharmacy
        // number.
        combo->setEnabled(!items.isEmpty());
        if (items.isEmpty()) {
            items << QStringLiteral("没有药房可以选择");
            values << QString();
        }
        combo->setItemsAndValues(items, values);
        combo->setCurrentIndex(0);
    }
}

void TfrmBQ_Xgyf::BtnQDClick()
{
    // Made without the confirmation screen's lines (by name) it has
    // nothing to move: it says so and leaves the batch as it is.
    if (m_lines.isEmpty() || !frmDB()) {
        ShowInfo(QStringLiteral("没有选择药品！"));
        return;
    }
    db::Connection &c = frmDB()->DBHis();
    try {
        // Every line of the run, or none of them.
        c.begin();
        // Each line is a copy, and the UPDATE below writes the pharmacy, unit, factor and quantity
        // that this copy holds once MoveLineToPharmacy has run. m_lines itself is not changed.
        for (BatchLine line : m_lines) {
            TExpandComboBox *list = line.category == QLatin1String("0")   ? CmbXY
                                    : line.category == QLatin1String("1") ? CmbCY
                                    : line.category == QLatin1String("2") ? CmbZY
                                                                          : nullptr;
            // A line whose class has no list, or whose list is disabled, is left where it is.
            if (!list || !list->isEnabled())
                continue;
            // When MoveLineToPharmacy returns false the line is skipped and the rest of the run
            // goes on.
            if (!MoveLineToPharmacy(c, line, list->currentValue().toLongLong(), list->currentText()))
                continue;
            db::execSql(c,
                        QStringLiteral("UPDATE BQ_YZYPSQ SET YFBMBH = :yf, QLDW00 = :dw, ZHL000 = :zhl, YPZSL0 = :sl "
                                       "WHERE ID0000 = :id AND YZMXID = :mx AND YPLBBH = :lb"),
                        {{QStringLiteral("yf"), line.pharmacy},
                         {QStringLiteral("dw"), line.unit},
                         {QStringLiteral("zhl"), double(line.factor) / 10000.0},
                         {QStringLiteral("sl"), double(line.quantity) / 10000.0},
                         {QStringLiteral("id"), line.batch},
                         {QStringLiteral("mx"), line.line},
                         {QStringLiteral("lb"), line.category}});
        }
        c.commit();
    } catch (const db::DbError &e) {
        // The rollback is guarded because the error may arise before or after the transaction is
        // open.
        if (c.inTransaction())
            c.rollback();
        DBErrorResult = HandleDBError(windowTitle(), e.text());
        return;
    }
    // The procedure runs only after the commit and outside that transaction. If it fails, the
    // error is reported but the moved lines stay and the dialog still closes with accept.
    try {
        db::StoredProc p(c, QStringLiteral("SP_BQ_YFQYPD"));
        p.setParam(QStringLiteral("PBCTQID"), ExtractBatchId);
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(windowTitle(), e.text());
    }
    accept();
}

} // namespace ward
