#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace ward {

class TFrm_Tpl_Preview;
class TplDataSet;

// Infusion bottle labels through the print templates: one template instance
// per bottle, the drug lines of the infusion as the template's detail rows,
// and as print values DY_1 the first dose, DY_2 group.sequence.bottle,
// DY_3 the ward (prescriptions also DY_4 "加 药 单", DY_5 the usage and
// DY_6 "第g组.第s序.第b瓶").
//
// `queryTemp` holds one row per infusion to label, ordered by bed and group:
// orders YZID00, CS0000 (bottles), CH0000, XM0000, QSSJ00, ZYH000, YPYFMC,
// YYZF00; prescriptions ZB0000, CFLSH0 and the same others. The rows are lent
// to the template for the run and handed back.

// The first-dose text of an order label: the date part of QSSJ00 and the
// hour as 8AM, 12PM (noon), 2PM, 12AM (midnight); the date alone for the
// "JV" label form and hospital 774306. Throws a DbError when the hour is no
// number.
QString BottleLabelFirstDose(const QString &qssj, const QString &labelForm, const QString &hospitalId);

// The clock of a first-dose time: the hour at characters 11 and 12 of
// QSSJ00 as 8AM, 12PM (noon), 2PM, 12AM (midnight). Throws a DbError when
// the hour is no number.
QString FirstDoseClock(const QString &qssj);

// The drug lines of an order group as its infusion card and label show
// them: the usage, the drug name (with "[备]" for a drug the patient
// brought), the dose (a leading 0 below 1) with its unit, and the group's
// usage text cut to 10 bytes.
struct InfusionDrug {
    QString route;
    QString name;
    QString dose;
    QString usage;
};
std::vector<InfusionDrug> ReadOrderInfusionDrugs(const QVariant &yzid);

// The template of the order labels: 6 for the "KX" form, 7 for "JV",
// otherwise the ward parameter BQ_ZDYDY_SYK.
int OrderBottleLabelTemplate();

// Draws the labels into `preview` (loaded, paper set, document begun and
// ended). False with the reason shown when the template is missing, there is
// nothing to label, or a row cannot be drawn.
bool DrawOrderBottleLabels(TFrm_Tpl_Preview &preview, const std::shared_ptr<TplDataSet> &queryTemp);

// Draws the labels and shows them in the preview, where the nurse prints.
bool PrintOrderBottleLabels(const std::shared_ptr<TplDataSet> &queryTemp);
bool PrintPrescriptionBottleLabels(const std::shared_ptr<TplDataSet> &queryTemp);

} // namespace ward
