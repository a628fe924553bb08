#pragma once
// The application forms of medical-technology documents: one form per
// document (ordered by treatment item) with its patient, its sub-items with
// quantity and price, the total, the operator and the date of printing, on
// A4 through the banded report of the page model, shown in the preview.
#include "components/PageModel.h"

#include <QList>
#include <QString>

class QWidget;

namespace db {
class Connection;
}

namespace ward {

class TfrmYJ_SqdPrint {
public:
    // One document of the master query.
    struct Form {
        QString label, age, name, document, number, wardLabel, ward, bedLabel, bed, item;
        struct Line {
            QString name, quantity, price;
        };
        QList<Line> lines;
        qint64 totalCents = 0;
    };

    // The operator label (the logged-in user's name).
    QString Operator;
    // The documents to print, in list order.
    QList<qint64> Documents;

    // Reads the master and detail queries; a database error raises.
    QList<Form> ReadForms(db::Connection &c) const;
    PageDocument Layout(const QList<Form> &forms) const;
    // Reads, lays out and shows the preview (printing is done from there).
    void Preview(db::Connection &c, QWidget *parent = nullptr) const;
};

} // namespace ward
