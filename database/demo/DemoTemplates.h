#pragma once
#include "database/Connection.h"

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace db::demo {

// The demo print templates: a bottle label (label sheet, data from the
// calling code), an infusion card (one page per patient with the patient's
// drug orders) and a list of the ward's patients asked by admission date.
// Each has its report-template menu entry, granted to every demo group.
// Runs inside the caller's transaction and does not commit.
void fillDemoTemplates(Connection &c);

inline constexpr int kBottleLabelTemplate = 6;
inline constexpr int kInfusionCardTemplate = 101;
inline constexpr int kPatientListTemplate = 102;

// Writes the rows of one template (tests build their own templates with it).
// Column names are program constants; every value is bound.
class TemplateRows {
public:
    using Values = std::initializer_list<std::pair<const char *, QVariant>>;
    TemplateRows(Connection &c, int tempId, const QString &sysId = QStringLiteral("9"));
    // The t_ctltemp row.
    void header(Values values);
    // A row of an element table, keyed by the template; F_SEQUENCE is given
    // by the caller where the table has one.
    void row(const char *table, Values values);

private:
    Connection &m_c;
    int m_tempId;
    QString m_sysId;
};

} // namespace db::demo
