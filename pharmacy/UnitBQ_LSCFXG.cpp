// The change screen: loading the stored prescription into the entry
// screen's controls, its own checks and the save of the change.
#include "pharmacy/UnitBQ_LSCFXG.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/OrderGrids.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "pharmacy/PrescriptionChange.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>

namespace ward {

namespace {

// Used as the window title and as the caption of a failed commit.
const QString kLSCFXGCaption = QStringLiteral("零散处方修改");

} // namespace

// The entry screen's constructor is given Kind::Change, so all controls and grid rules come from
// the entry screen.
TfrmBQ_LSCFXG::TfrmBQ_LSCFXG(QWidget *parent) : TfrmBQ_LSCFLR(parent, Kind::Change)
{
    setObjectName(QStringLiteral("frmBQ_LSCFXG"));
    setWindowTitle(kLSCFXGCaption);
    setProperty("helpTopic", QStringLiteral("零散处方维护"));
}

TfrmBQ_LSCFXG::~TfrmBQ_LSCFXG() = default;

// The header is loaded first, because loadPharmacies needs m_pharmacy and isHerbal needs the
// category read there. The lines load only after the grid is set up.
void TfrmBQ_LSCFXG::FormShow()
{
    TfrmOperateModel::FormShow();
    // Emptied on each showing, so removals from an earlier opening are not deleted again.
    m_removedLineIds.clear();
    LoadEditPrescriptionHeader();
    loadPharmacies(m_pharmacy);
    SetupPrescriptionEntryGrid(*tsGridCFLR);
    LoadEditPrescriptionLines();
    SetDrugListSource();
    // m_filling is held true while a value is set from the stored prescription rather than typed
    // by the user.
    m_filling = true;
    CheckBoxDM->setChecked(m_narcotic);
    m_filling = false;
    setGrey(IEditBZ, m_narcotic);
    const bool herbal = isHerbal();
    setGrey(SEditZYTS, herbal);
    setGrey(SEditZYDJS, herbal);
    arrangeColumns();
    m_shown = true;
    // Called only after m_shown is set.
    FormActivate();
    focusCell(0, ScripCol::DrugName);
}

// Every field is reset first, so a number that is not found leaves an empty header instead of the
// previous prescription's values.
void TfrmBQ_LSCFXG::LoadEditPrescriptionHeader()
{
    m_number.clear();
    m_storedPatient = t_BRXXRecord();
    m_category.clear();
    m_narcotic = false;
    m_pharmacy.clear();
    m_doctorId.clear();
    m_doctorName.clear();
    m_diseaseId.clear();
    m_herbalUsage.clear();
    m_herbalAdvice.clear();
    m_levels = DoctorLevels();
    // The ward changes its own patients' prescriptions only.
    db::Query q(frmDB()->DBHis(),
                QStringLiteral("SELECT * FROM VW_BQ_ZYCFXX WHERE CFLSH0 = :CFLSH0 AND DQBQ00 = :DQBQ00"));
    bool numeric = false;
    // A ward id that is not numeric binds null. A comparison with null is never true, so nothing
    // is found; for example, "12" binds 12 and "" binds null.
    const qint64 ward = CurrentWardId.trimmed().toLongLong(&numeric);
    q.bind(QStringLiteral("CFLSH0"), ScripEditSerial.trimmed())
        .bind(QStringLiteral("DQBQ00"), numeric ? QVariant(ward) : QVariant());
    q.exec();
    const bool found = q.next();
    // Gives empty text when no row was found, so the controls below are emptied.
    auto text = [&](const char *column) { return found ? q.text(QLatin1String(column)).trimmed() : QString(); };
    if (found) {
        m_number = text("CFLSH0");
        m_storedPatient.ZYID00 = q.number(QStringLiteral("ZYID00"));
        m_storedPatient.RYCWH0 = text("CH0000");
        m_storedPatient.XM0000 = text("BRXM00");
        m_storedPatient.XB0000 = text("XB0000");
        m_storedPatient.ZYH000 = text("ZYH000");
        m_storedPatient.YBZXLB = text("YBZXLB");
        m_storedPatient.YBBRLB = text("YBBRLB");
        m_storedPatient.DQKS00 = int(q.integer(QStringLiteral("DQKS00")));
        m_category = text("YPDLBH");
        m_narcotic = text("CFXZ00") == QLatin1String("1");
        // A null column gives an empty id; otherwise the integer as text, for example 305.
        auto id = [&q](const char *column) {
            return q.value(QLatin1String(column)).isNull() ? QString() : QString::number(q.integer(QLatin1String(column)));
        };
        m_pharmacy = id("YFBMBH");
        m_doctorId = id("YSGZH0");
        m_doctorName = text("YSXM00");
        m_diseaseId = id("BZID00");
    }
    EditZYH->setText(text("ZYH000"));
    EditCH->setText(text("CH0000"));
    EditXM->setText(text("BRXM00"));
    // The total is kept in cents: 12.345 × 100 = 1234.5, which llround turns into 1235. The check
    // reads the "cents" property. When nothing is found, it is 0 with an empty text.
    const qint64 cents = found ? std::llround(q.number(QStringLiteral("CFZJE0")) * 100.0) : 0;
    EditCFJE->setProperty("cents", cents);
    EditCFJE->setText(found ? CentsText(cents) + QStringLiteral("元") : QString());
    EditCFH->setText(m_number);
    IEditYS->setText(m_doctorName);
    IEditYS->ResultValues.clear();
    m_filling = true;
    // With no prescription, the herbal count falls back to 1 and the decoction count to 0.
    SEditZYTS->setValue(found ? int(q.integer(QStringLiteral("ZYTS00"))) : 1);
    SEditZYDJS->setValue(found ? int(q.integer(QStringLiteral("ZYDJS0"))) : 0);
    m_filling = false;
    EditYPLB->setText(text("YPLBMC"));
    IEditBZ->setText(text("BZMC00"));
    IEditBZ->ResultValues.clear();
    const bool herbal = isHerbal();
    // Emptied here; the lines load puts the herbal usage and advice back.
    IEditZJYFZ->clear();
    IEditYFZFZ->clear();
    setGrey(IEditZJYFZ, herbal);
    setGrey(IEditYFZFZ, herbal);
    // Doctor levels are read only for a narcotic prescription that has a doctor; otherwise the
    // default levels stay.
    if (m_narcotic && !m_doctorId.isEmpty()) {
        db::Query d(frmDB()->DBHis(),
                    QStringLiteral("SELECT CFJB00, MZDJ00, DPDJ00, SJDJ00 FROM BM_YGBM00 WHERE YGBH00 = :YGBH00"));
        d.bind(QStringLiteral("YGBH00"), m_doctorId.toLongLong()).exec();
        if (d.next())
            m_levels = ReadDoctorLevels(d.text(QStringLiteral("CFJB00")), d.text(QStringLiteral("MZDJ00")),
                                        d.text(QStringLiteral("DPDJ00")), d.text(QStringLiteral("SJDJ00")));
    }
}

void TfrmBQ_LSCFXG::LoadEditPrescriptionLines()
{
    records().clear();
    // The drug's own price per stock unit prices a line, as the save will.
    db::Query q(frmDB()->DBHis(),
                QStringLiteral("SELECT x.*, d.LSJ000, d.GJJ000, d.K2J000 FROM VW_BQ_CFMXXX x "
                               "LEFT JOIN BM_YD0000 d ON d.YPNM00 = x.YPNM00 WHERE x.CFLSH0 = :CFLSH0 ORDER BY x.CFID00"));
    // Runs only when the header was found, so m_number is empty only in the skipped case.
    q.bind(QStringLiteral("CFLSH0"), m_number.isEmpty() ? ScripEditSerial.trimmed() : m_number);
    if (!m_number.isEmpty())
        q.exec();
    const bool herbal = isHerbal();
    TOrderGridModel *m = Lines();
    QString previousGroup;
    while (!m_number.isEmpty() && q.next()) {
        auto text = [&q](const char *column) { return q.text(QLatin1String(column)).trimmed(); };
        auto number = [&q](const char *column) {
            return q.value(QLatin1String(column)).isNull() ? QString() : NumberText(q.number(QLatin1String(column)));
        };
        const int row = LineCount();
        const QString group = text("ZB0000");
        // A row joins the previous row's group when the prescription is not herbal, the row is not
        // the first, and both share a ZB0000 that is not empty or "0". Example: groups "3", "3",
        // "0", "0" give N, Y, N, N.
        const bool grouped = !herbal && row > 0 && group == previousGroup && !previousGroup.isEmpty()
                             && previousGroup != QLatin1String("0");
        previousGroup = group;
        QStringList cells;
        for (int c = 0; c < ScripCol::Count; ++c)
            cells << QString();
        cells[ScripCol::SameGroup] = grouped ? QStringLiteral("Y") : QStringLiteral("N");
        cells[ScripCol::DrugName] = text("YPMC00");
        cells[ScripCol::Spec] = text("YPGG00");
        cells[ScripCol::Dose] = number("CSL000");
        cells[ScripCol::DoseUnit] = text("JLDW00");
        cells[ScripCol::Frequency] = text("PCMC00");
        cells[ScripCol::LineUsage] = text("XMYFMC");
        cells[ScripCol::Quantity] = number("YPZSL0");
        cells[ScripCol::QuantityUnit] = text("CFDW00");
        cells[ScripCol::Remark] = text("BZ0000");
        cells[ScripCol::SkinTest] = text("PSMC00");
        cells[ScripCol::InsuranceClass] = text("YBLBMC");
        cells[ScripCol::SelfPay] = text("ZFBL00");
        // Herbal usage and advice belong to the whole prescription, so the last line's values are
        // kept and shown in the header fields.
        if (herbal) {
            m_herbalUsage = text("YPYFMC");
            m_herbalAdvice = text("YFSMMC");
        } else {
            cells[ScripCol::Usage] = text("YPYFMC");
            cells[ScripCol::Period] = number("YYSJ00");
            cells[ScripCol::PeriodUnit] = text("YYSJDW");
            cells[ScripCol::UsageAdvice] = text("YFSMMC");
        }
        t_CFXXRecord line;
        // A stored line keeps its CFID00, so the save changes that line instead of adding one.
        line.CFID00 = q.number(QStringLiteral("CFID00"));
        line.YPNM00 = q.number(QStringLiteral("YPNM00"));
        line.YPMC00 = cells[ScripCol::DrugName];
        line.LSDJ00 = q.number(QStringLiteral("LSJ000"));
        line.GJDJ00 = q.number(QStringLiteral("GJJ000"));
        line.K2J000 = q.number(QStringLiteral("K2J000"));
        line.CSL000 = cells[ScripCol::Dose];
        line.PCID00 = int(q.integer(QStringLiteral("PCID00")));
        line.YYSJ00 = number("YYSJ00");
        line.ZB0000 = group;
        line.ZHL000 = number("ZHL000");
        line.ZQCS00 = number("ZQCS00");
        line.QZFS00 = text("QZFS00");
        line.PSLBID = text("PSLBID");
        line.UserText1 = text("SFPSYY");
        // A stored line offers the inpatient unit first, as it was written.
        line.Units = {t_CFDWXX{text("ZYFYDW"), number("Z2J000"), {}, {}},
                      t_CFDWXX{text("MZFYDW"), number("M2J000"), {}, {}},
                      t_CFDWXX{text("JLDW00"), QStringLiteral("1"), {}, {}}};
        // Set while the stored row is appended and coloured.
        m_filling = true;
        m->appendRow(cells);
        records().append(line);
        setLineColour(row, cells[ScripCol::SelfPay]); // shown as stored: nothing recomputed
        m_filling = false;
    }
    // Runs once after all rows are in.
    syncLineCount();
    if (herbal) {
        IEditZJYFZ->setText(m_herbalUsage);
        IEditYFZFZ->setText(m_herbalAdvice);
    }
}

// Only lines with a stored id go to the save's removedIds.
void TfrmBQ_LSCFXG::LineRemoved(const t_CFXXRecord &line)
{
    // A line added here and removed again was never stored.
    if (line.CFID00 > 0)
        m_removedLineIds.append(line.CFID00);
}

// Checks run in order, and the first failure warns, focuses the offending control and returns
// false. The line checks fill `groups` and `skinTest` for the save.
bool TfrmBQ_LSCFXG::CheckPrescriptionChange(QStringList *groups, bool *skinTest)
{
    auto refuse = [](const QString &text, QWidget *focus) {
        ShowWarning(text);
        focus->setFocus();
        return false;
    };
    // The doctor needs both a name and an id, so a typed name with no chosen doctor fails.
    if (IEditYS->text().trimmed().isEmpty() || m_doctorId.isEmpty())
        return refuse(QStringLiteral("医生姓名不能为空"), IEditYS);
    if (m_narcotic && (IEditBZ->text().trimmed().isEmpty() || m_diseaseId.isEmpty()))
        return refuse(QStringLiteral("毒麻处方病症不能为空"), IEditBZ);
    if (SEditZYTS->cleanText().trimmed().isEmpty())
        return refuse(QStringLiteral("中药贴数不能为空"), SEditZYTS);
    if (SEditZYDJS->cleanText().trimmed().isEmpty())
        return refuse(QStringLiteral("中药代煎数不能为空"), SEditZYDJS);
    // Reads the cents that RecomputeTotal has just set in TBtnSaveClick.
    const qint64 total = EditCFJE->property("cents").toLongLong();
    if (total < 0)
        return refuse(QStringLiteral("处方总金额不能为负数，请确认领药量"), tsGridCFLR);
    if (TotalTooLarge(total))
        return refuse(QStringLiteral("处方总金额过大，请确认领药量"), tsGridCFLR);
    return CheckPrescriptionLines(groups, skinTest);
}

void TfrmBQ_LSCFXG::TBtnSaveClick()
{
    // Recomputed first, so the total check sees the current lines.
    RecomputeTotal();
    QStringList groups;
    bool skinTest = false;
    if (!CheckPrescriptionChange(&groups, &skinTest))
        return;
    ScripChange change;
    // Falls back to the number handed over when the load found nothing.
    change.number = m_number.isEmpty() ? ScripEditSerial.trimmed() : m_number;
    change.header = header();
    change.header.skinTest = skinTest;
    change.lines = lines(groups);
    // lineIds follows the grid's records in order: a stored id for each stored line, 0 for each
    // added one.
    for (const t_CFXXRecord &line : records())
        change.lineIds << line.CFID00;
    change.removedIds = m_removedLineIds;
    // SavePrescriptionChange moves `step` on as it goes, so on failure the caption names the step
    // that failed. A failure before any move shows the line-delete caption.
    ScripChangeStep step = ScripChangeStep::Remove;
    try {
        SavePrescriptionChange(frmDB()->DBHis(), change, CurrentUserNumber(), &step);
    } catch (const db::DbError &e) {
        switch (step) {
        case ScripChangeStep::Remove:
            ShowErrorDetail(QStringLiteral("零散处方药品删除存储过程出错"), e.text());
            break;
        case ScripChangeStep::Header:
            ShowErrorDetail(QStringLiteral("零散处方修改存储过程出错"), e.text());
            break;
        case ScripChangeStep::Line:
            ShowErrorDetail(QStringLiteral("零散处方药品修改存储过程出错"), e.text());
            break;
        case ScripChangeStep::Commit:
            HandleDBError(kLSCFXGCaption, e.text());
            break;
        }
        return;
    }
    // The screen closes only when the whole change was saved.
    close();
}

} // namespace ward
