/*
 * Turns one row per infusion into one template instance per bottle, for drug orders and for
 * prescriptions alike. printLabels builds a preview and hands it to drawLabels, which loads the
 * template, lends it queryTemp as its main rows and draws each bottle. For each row, loadDetail
 * refills the detail rows that the template reads. The order branch takes its detail rows from
 * ReadOrderInfusionDrugs. For the order kind, BottleLabelFirstDose writes the first-dose text,
 * using FirstDoseClock for the hour.
 */
#include "orders/BottleLabels.h"

#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TextHelpers.h"
#include "app/WardParameters.h"
#include "components/PageRenderer.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TplExpression.h"
#include "database/Query.h"

namespace ward {

namespace {

// The kind decides four things: where the detail rows come from, how many print values there are
// (3 or 6), which column starts a new group, and how the first dose is written.
enum class LabelKind { Order, Prescription };

const QString kNothingToLabel = QStringLiteral("没有需要打印的输液瓶签！");

// Usage texts are cut to 10 bytes on the label, never splitting a character.
QString cut10(const QString &text) { return CopyGbk(text, 1, 10, false).trimmed(); }

// A dose as written on the label: 0.5, 2, 12.5 (a leading 0 below 1).
QString doseText(const QVariant &v) { return FormatGeneral(StrToFloatDefault(gridText(v), 0)); }

// Replaces the detail set's rows with those of one infusion. The rows are in the column order
// YPYFMC, YPMC00, YPGG00, YYZF00. Prescription lines leave the route null and put a space before
// the unit ("0.5 g"), while order lines put none.
void loadDetail(TplDataSet &detail, LabelKind kind, const TplDataSet &row)
{
    db::Connection &c = templateConnection();
    std::vector<std::vector<QVariant>> rows;
    if (kind == LabelKind::Order) {
        for (InfusionDrug &d : ReadOrderInfusionDrugs(row.value(QStringLiteral("YZID00"))))
            rows.push_back({d.route, d.name, d.dose, d.usage});
    } else {
        db::Query q(c, QStringLiteral("SELECT t2.YPMC00, t2.CSL000, t2.JLDW00, t2.YFSMMC FROM YF_ZYCFMX t2 "
                                      "WHERE t2.CFLSH0 = :CFLSH0 AND COALESCE(t2.ZB0000, '0') = :ZB0000 "
                                      "ORDER BY t2.YPMC00"));
        const QString group = row.text(QStringLiteral("ZB0000")).trimmed();
        const QString rx = row.text(QStringLiteral("CFLSH0")).trimmed();
        // The group key reads "<prescription>-<group>".
        q.bind(QStringLiteral("CFLSH0"), rx);
        // For example, prescription "123" with group "123-2" binds "2", and a group without that
        // prefix is bound as it stands. Because of the COALESCE, a line with no group matches the
        // key "0".
        q.bind(QStringLiteral("ZB0000"), group.startsWith(rx + QLatin1Char('-')) ? group.mid(rx.size() + 1) : group);
        q.exec();
        while (q.next())
            rows.push_back({QVariant(), q.text(QStringLiteral("YPMC00")),
                            doseText(q.value(QStringLiteral("CSL000"))) + QLatin1Char(' ')
                                + q.text(QStringLiteral("JLDW00")).trimmed(),
                            cut10(q.text(QStringLiteral("YFSMMC")))});
    }
    // Rolling back ends the read on the template connection, so no transaction is left open there
    // between labels.
    c.rollback();
    detail.setRows({QStringLiteral("YPYFMC"), QStringLiteral("YPMC00"), QStringLiteral("YPGG00"),
                    QStringLiteral("YYZF00")},
                   std::move(rows));
}

// Returns false when nothing was drawn. In that case the reason has already been shown, and the
// document has been ended if it was begun.
bool drawLabels(TFrm_Tpl_Preview &preview, const std::shared_ptr<TplDataSet> &queryTemp, LabelKind kind, int tempId)
{
    if (!queryTemp || !queryTemp->isOpen() || queryTemp->recordCount() == 0) {
        ShowWarning(kNothingToLabel);
        return false;
    }
    TPrintTemplate &tpl = preview.Template();
    // The template is loaded before the rows are lent or the paper is set, so a failure here
    // leaves the main rows untouched.
    if (!preview.LoadTemplate({}, SystemCode, tempId)) {
        // Labels without their template would come out blank.
        ShowError(tpl.LastError().isEmpty() ? QStringLiteral("打印模板%1不存在！").arg(tempId) : tpl.LastError());
        return false;
    }
    tpl.MainDataSet = queryTemp;
    tpl.DetailQuery = std::make_shared<TplDataSet>();
    preview.SetTemplatePaperSize(preview.GetTemplateWidth(), preview.GetTemplateHeight());
    applyPageSetup(preview.printer(), preview.document().setup());
    preview.BeginTemplateDoc();
    // Index 2 always holds the ward name. Index 0 holds the first dose and index 1 holds
    // group.sequence.bottle; both are rewritten for each row or bottle.
    tpl.PrintValues = QStringList(kind == LabelKind::Order ? 3 : 6);
    tpl.PrintValues[2] = CurrentWardName;
    // Orders are grouped by their order id and prescriptions by their group key.
    const QString key = kind == LabelKind::Order ? QStringLiteral("YZID00") : QStringLiteral("ZB0000");
    int col = 0, row = 0, group = 0, sequence = 0, labels = 0;
    QString lastBed, lastKey;
    bool firstRow = true;
    try {
        for (queryTemp->first(); !queryTemp->eof(); queryTemp->next()) {
            const QString bed = queryTemp->text(QStringLiteral("CH0000")).trimmed();
            const QString groupKey = queryTemp->text(key).trimmed();
            // The group number starts again for each bed.
            if (firstRow || bed != lastBed) {
                group = 0;
                lastKey.clear();
            }
            // For beds and keys (3,A), (3,A), (3,B) and then (5,B), the rows number 1.1, 1.2, 2.1
            // and then 1.1.
            if (firstRow || bed != lastBed || groupKey != lastKey) {
                ++group;
                sequence = 1;
            } else {
                ++sequence;
            }
            firstRow = false;
            lastBed = bed;
            lastKey = groupKey;
            const QString qssj = queryTemp->text(QStringLiteral("QSSJ00"));
            if (kind == LabelKind::Order) {
                // This can throw a DbError when the hour is no number; the catch below shows it.
                tpl.PrintValues[0] = BottleLabelFirstDose(qssj, ParamBQ_SYKDYGS, HospitalId);
            } else {
                tpl.PrintValues[0] = qssj.left(10);
                tpl.PrintValues[3] = QStringLiteral("加 药 单");
            }
            loadDetail(*tpl.DetailQuery, kind, *queryTemp);
            // The usage shown on a prescription label, DY_5, is taken from the first detail row.
            if (kind == LabelKind::Prescription) {
                tpl.DetailQuery->first();
                tpl.PrintValues[4] = tpl.DetailQuery->text(QStringLiteral("YYZF00"));
            }
            const bool lastRow = !queryTemp->hasNext();
            // A CS0000 that is not a number counts as 0 bottles, so that row draws no label.
            const int bottles = int(StrToFloatDefault(queryTemp->text(QStringLiteral("CS0000")), 0));
            for (int bottle = 1; bottle <= bottles; ++bottle) {
                tpl.DetailQuery->first();
                tpl.PrintValues[1] = QStringLiteral("%1.%2.%3").arg(group).arg(sequence).arg(bottle);
                if (kind == LabelKind::Prescription)
                    tpl.PrintValues[5] = QStringLiteral("第%1组.第%2序.第%3瓶").arg(group).arg(sequence).arg(bottle);
                // The drawing begins a new page only while rows follow; the
                // bottles of the last row need a place of their own too.
                if (lastRow) {
                    // In model 0, each further bottle of the last row opens a page of its own
                    // before it is drawn.
                    if (tpl.Model == 0 && bottle > 1)
                        preview.NewPreviewPage();
                    else if (tpl.Model == 1 && row >= std::max(1, tpl.ModelRowCount)) {
                        row = 0;
                        preview.NewPreviewPage();
                    }
                }
                preview.DrawTemplatePage(col, row, false);
                ++labels;
            }
        }
    } catch (const db::DbError &e) {
        // The document is ended and the rows are handed back before the error is shown, just as on
        // success.
        preview.EndTemplateDoc();
        tpl.MainDataSet.reset();
        ShowError(e.text());
        return false;
    }
    preview.GotoPreviewPage(1);
    preview.EndTemplateDoc();
    tpl.MainDataSet.reset(); // the rows go back to their owner
    // Rows can exist and still yield no labels, for example when every CS0000 is 0.
    if (labels == 0) {
        ShowWarning(kNothingToLabel);
        return false;
    }
    return true;
}

bool printLabels(const std::shared_ptr<TplDataSet> &queryTemp, LabelKind kind, int tempId)
{
    // The preview is only shown when at least one label was drawn.
    TFrm_Tpl_Preview preview;
    if (!drawLabels(preview, queryTemp, kind, tempId))
        return false;
    execDialog(preview);
    return true;
}

} // namespace

QString FirstDoseClock(const QString &qssj)
{
    bool ok = false;
    // The hour is read from characters 11 to 13, trimmed, and its first two characters taken. A
    // hour part of " 14" gives 14, which becomes "2PM"; 0 becomes "12AM".
    const int hour = qssj.mid(10, 3).trimmed().left(2).toInt(&ok);
    if (!ok)
        throw db::DbError(QStringLiteral("'%1' 不是有效的首次用药时间").arg(qssj));
    if (hour == 0)
        return QStringLiteral("12AM"); // midnight
    if (hour < 12)
        return QStringLiteral("%1AM").arg(hour);
    if (hour == 12)
        return QStringLiteral("12PM"); // noon
    return QStringLiteral("%1PM").arg(hour - 12);
}

std::vector<InfusionDrug> ReadOrderInfusionDrugs(const QVariant &yzid)
{
    db::Connection &c = templateConnection();
    std::vector<InfusionDrug> out;
    db::Query q(c, QStringLiteral("SELECT t2.YPYFMC, t1.YPMC00, t1.YZCLLB, t1.MCSL00, t1.JLDW00, t2.YYZF00 "
                                  "FROM BQ_YPYZMX t1, BQ_YPYZ00 t2 WHERE t1.YZID00 = t2.YZID00 "
                                  "AND t1.YZID00 = :YZID00 ORDER BY t1.YZMXID"));
    q.bind(QStringLiteral("YZID00"), yzid);
    q.exec();
    while (q.next()) {
        QString name = q.text(QStringLiteral("YPMC00"));
        // Only the kind "自备药" is marked; other kinds keep the name as it is.
        if (q.text(QStringLiteral("YZCLLB")).trimmed() == QStringLiteral("自备药"))
            name += QStringLiteral("[备]");
        out.push_back({q.text(QStringLiteral("YPYFMC")), name,
                       doseText(q.value(QStringLiteral("MCSL00"))) + q.text(QStringLiteral("JLDW00")).trimmed(),
                       cut10(q.text(QStringLiteral("YYZF00")))});
    }
    c.rollback();
    return out;
}

QString BottleLabelFirstDose(const QString &qssj, const QString &labelForm, const QString &hospitalId)
{
    const QString date = qssj.left(10);
    // The form is compared without regard to case.
    if (labelForm.toUpper() == QLatin1String("JV") || hospitalId.trimmed() == QLatin1String("774306"))
        return date;
    return date + QLatin1Char(' ') + FirstDoseClock(qssj);
}

int OrderBottleLabelTemplate()
{
    // "kx" and "jv" choose the same templates as "KX" and "JV".
    const QString form = ParamBQ_SYKDYGS.toUpper();
    if (form == QLatin1String("KX"))
        return 6;
    if (form == QLatin1String("JV"))
        return 7;
    return ParamBQ_ZDYDY_SYK;
}

bool DrawOrderBottleLabels(TFrm_Tpl_Preview &preview, const std::shared_ptr<TplDataSet> &queryTemp)
{
    return drawLabels(preview, queryTemp, LabelKind::Order, OrderBottleLabelTemplate());
}

bool PrintOrderBottleLabels(const std::shared_ptr<TplDataSet> &queryTemp)
{
    return printLabels(queryTemp, LabelKind::Order, OrderBottleLabelTemplate());
}

bool PrintPrescriptionBottleLabels(const std::shared_ptr<TplDataSet> &queryTemp)
{
    return printLabels(queryTemp, LabelKind::Prescription, ParamBQ_ZDYDY_SYK_LS);
}

} // namespace ward
