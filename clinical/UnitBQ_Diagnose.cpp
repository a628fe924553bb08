/*
 * Sets up the screen for the diagnoses of one hospital stay on top of ClinicalRecordScreen. The
 * constructor registers four look-ups and a Settings block, which holds the view to read from, the
 * SQL that writes BQ_BRZDXX and the grid columns, and hands it to setUp. Look-up choices arrive in
 * Picked, which writes the code and display name and stamps the server's date and time. CheckRow
 * keeps m_carried between calls and resets it when first is true, so the first row must be checked
 * before the others. CheckRows counts main diagnoses across the grid, and RefuseBrowseDelete keeps
 * the main one from being deleted.
 */
#include "clinical/UnitBQ_Diagnose.h"

#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/TInputEditBDE.h"
#include "database/DbError.h"
#include "database/Query.h"

namespace ward {

namespace {

// Whether the hospital keeps diagnosis names to the ICD dictionary's.
bool namesFromIcdOnly()
{
    // Any database error while reading the parameter counts as not set, so the name stays editable
    // and the screen still opens.
    try {
        const QVariant v = db::selectValue(frmDB()->DBHis(), QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = :n"),
                                           {{QStringLiteral("n"), TfrmBQ_Diagnose::NameFromIcdOnlyKey()}});
        // Only Y turns the rule on, in either case and with surrounding spaces trimmed; a missing
        // row or null value reads as an empty string and gives false.
        return v.toString().trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    } catch (const db::DbError &) {
        return false;
    }
}

} // namespace

TfrmBQ_Diagnose::TfrmBQ_Diagnose(QWidget *parent)
    : ClinicalRecordScreen(QStringLiteral("病人诊断信息"), QStringLiteral("BQ_B_BRJBZD"), QStringLiteral("病人诊断信息"),
                           parent)
{
    setObjectName(QStringLiteral("frmBQ_DIAGNOSE"));
    // Column layout shared by the three small dictionaries: a name column 120 wide and a code
    // column 60 wide.
    const QList<std::tuple<QString, QString, int, bool>> small = {
        {QStringLiteral("MC0000"), QStringLiteral("名称"), 120, true},
        {QStringLiteral("DM0000"), QStringLiteral("代码"), 60, true}};
    // The lambda keeps the three small look-ups identical apart from field, object name and table,
    // so all of them key on DM0000 and MC0000 and pass 15.
    auto smallLookup = [&](const char *field, const char *name, const char *table) {
        return addLookup(QLatin1String(field), name, QLatin1String(table), small, QStringLiteral("DM0000"),
                         QStringLiteral("MC0000"), QStringLiteral("DM0000"), QStringLiteral("DM0000"), 15);
    };
    IEditZdlb = smallLookup("ZDLBMC", "IEditZdlb", "XT_ZDLB00");
    // The ICD-9 look-up differs from the small ones: it has four columns, ICD900 and JBMC00 in the
    // code and name positions, PYSM00 and WBSM00 in the last two, and passes 30 instead of 15.
    IEditZdm = addLookup(QStringLiteral("ZDM000"), "IEditZdm", QStringLiteral("XT_ICD900"),
                         {{QStringLiteral("ICD900"), QStringLiteral("ICD9码"), 80, true},
                          {QStringLiteral("JBMC00"), QStringLiteral("疾病名称"), 200, true},
                          {QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 80, true},
                          {QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 80, true}},
                         QStringLiteral("ICD900"), QStringLiteral("JBMC00"), QStringLiteral("PYSM00"),
                         QStringLiteral("WBSM00"), 30);
    IEditZlxg = smallLookup("ZLXGMC", "IEditZlxg", "XT_ZLXG00");
    IEditSfyz = smallLookup("SFYZMC", "IEditSfyz", "XT_SFYZ00");

    Settings s;
    // The view supplies display names (ZDLBMC, ZLXGMC, SFYZMC) next to the codes; the insert and
    // update below write only the codes back to BQ_BRZDXX.
    s.select = QStringLiteral("SELECT ZDLBMC, ZDM000, ZDMC00, ZDRQ00, ZDSJ00, ZLXGMC, SFYZMC, ZWXM00, ID0000, BRID00, "
                              "ZYID00, ZDLB00, ZLXG00, SFYZ00, YGBH00 FROM VW_BQ_BRZDXX WHERE ZYID00 = :ZYID00 "
                              "ORDER BY ID0000");
    // Picked supplies the date as YYYY.MM.DD text; CAST and REPLACE strip the dots, so it is
    // stored as YYYYMMDD.
    s.insertSql = QStringLiteral(
        "INSERT INTO BQ_BRZDXX (ID0000, BRID00, ZYID00, ZDLB00, ZDM000, ZDMC00, ZDRQ00, ZDSJ00, SFYZ00, ZLXG00, LRR000) "
        "VALUES (:ID0000, :BRID00, :ZYID00, :ZDLB00, :ZDM000, :ZDMC00, REPLACE(CAST(:ZDRQ00 AS VARCHAR(10)), '.', ''), "
        ":ZDSJ00, :SFYZ00, :ZLXG00, :YGBH00)");
    s.modifySql = QStringLiteral(
        "UPDATE BQ_BRZDXX SET ZDLB00 = :ZDLB00, ZDM000 = :ZDM000, ZDMC00 = :ZDMC00, "
        "ZDRQ00 = REPLACE(CAST(:ZDRQ00 AS VARCHAR(10)), '.', ''), ZDSJ00 = :ZDSJ00, SFYZ00 = :SFYZ00, ZLXG00 = :ZLXG00 "
        "WHERE ID0000 = :OLD_ID0000");
    // deleteSql keys on the row's old ID, for a delete made while editing; browseDeleteSql on the
    // next line keys on the current ID, for a delete from browse mode.
    s.deleteSql = QStringLiteral("DELETE FROM BQ_BRZDXX WHERE ID0000 = :OLD_ID0000");
    s.browseDeleteSql = QStringLiteral("DELETE FROM BQ_BRZDXX WHERE ID0000 = :ID0000");
    s.columns = {{QStringLiteral("ZDLBMC"), QStringLiteral("诊断类别")}, {QStringLiteral("ZDM000"), QStringLiteral("诊断码")},
                 {QStringLiteral("ZDMC00"), QStringLiteral("诊断名称")}, {QStringLiteral("ZDRQ00"), QStringLiteral("诊断日期")},
                 {QStringLiteral("ZDSJ00"), QStringLiteral("诊断时间")}, {QStringLiteral("ZLXGMC"), QStringLiteral("治疗效果")},
                 {QStringLiteral("SFYZMC"), QStringLiteral("是否疑诊")}};
    s.widths = {90, 80, 220, 80, 70, 70, 60};
    // The coded columns cannot be typed into; Picked fills them from the look-ups.
    s.readOnly = {QStringLiteral("ZDLBMC"), QStringLiteral("ZDM000"), QStringLiteral("ZLXGMC"), QStringLiteral("SFYZMC")};
    // The name is editable unless the hospital keeps to the dictionary's.
    if (namesFromIcdOnly())
        s.readOnly << QStringLiteral("ZDMC00");
    setUp(s);
}

void TfrmBQ_Diagnose::NewRow(EditRowSet &rows, int row)
{
    // New rows start with category code 4, and the category name column gets a single space rather
    // than an empty string.
    rows.setValue(row, QStringLiteral("ZDLB00"), QStringLiteral("4"));
    rows.setValue(row, QStringLiteral("ZDLBMC"), QStringLiteral(" "));
}

void TfrmBQ_Diagnose::Picked(const QString &field, int row, const QStringList &values)
{
    EditRowSet &r = Rows();
    // Every choice stamps the row with the server's present.
    r.setValue(row, QStringLiteral("ZDRQ00"), GetServerDateText(QStringLiteral("YYYY.MM.DD")));
    r.setValue(row, QStringLiteral("ZDSJ00"), GetServerDateText(QStringLiteral("HH24:MI:SS")));
    // Outcome and suspicion get their defaults (code 1 and code 0) only while still empty, so an
    // earlier choice survives a later pick.
    if (r.text(row, QStringLiteral("ZLXG00")).isEmpty()) {
        r.setValue(row, QStringLiteral("ZLXG00"), QStringLiteral("1"));
        r.setValue(row, QStringLiteral("ZLXGMC"), QStringLiteral("治愈"));
    }
    if (r.text(row, QStringLiteral("SFYZ00")).isEmpty()) {
        r.setValue(row, QStringLiteral("SFYZ00"), QStringLiteral("0"));
        r.setValue(row, QStringLiteral("SFYZMC"), QStringLiteral("否"));
    }
    // QStringList::value returns an empty string past the end, so a result with fewer than two
    // values clears the fields instead of failing.
    const QString first = values.value(0).trimmed(), second = values.value(1).trimmed();
    // For the ICD pick the first value goes to the code and the second to the name.
    if (field == QLatin1String("ZDM000")) {
        r.setValue(row, QStringLiteral("ZDM000"), first);
        r.setValue(row, QStringLiteral("ZDMC00"), second);
    } else {
        // The small dictionaries: the name shown, the code kept.
        const QString code = field == QLatin1String("ZDLBMC")   ? QStringLiteral("ZDLB00")
                             : field == QLatin1String("ZLXGMC") ? QStringLiteral("ZLXG00")
                                                                : QStringLiteral("SFYZ00");
        r.setValue(row, code, second);
        r.setValue(row, field, first);
    }
}

RowCheck TfrmBQ_Diagnose::CheckRow(EditRowSet &rows, int row, bool first)
{
    // Clearing on the first row means carried values never cross from one save to the next.
    if (first)
        m_carried = {};
    // The texts are bound to DiagnosisRow's members in declaration order; the code later reads
    // d.date and d.time back.
    records::DiagnosisRow d{rows.text(row, QStringLiteral("ZDRQ00")), rows.text(row, QStringLiteral("ZDSJ00")),
                            rows.text(row, QStringLiteral("ZDM000")), rows.text(row, QStringLiteral("ZLXG00")),
                            rows.text(row, QStringLiteral("SFYZ00"))};
    const QString dateBefore = d.date;
    // The check may change d and m_carried; dateBefore records whether the row had a date of its
    // own before the check.
    const RowCheck check = records::checkDiagnosisRow(d, m_carried, first);
    // A row left without a date shows the carried one even when a later
    // check stops the save.
    if (dateBefore.isEmpty() && !d.date.isEmpty()) {
        setIfDiffers(rows, row, QStringLiteral("ZDRQ00"), d.date);
        setIfDiffers(rows, row, QStringLiteral("ZDSJ00"), d.time);
    }
    // Past this point the row has passed: its date and time are written back, then patient, user
    // and ID are filled.
    if (check.outcome != RowCheck::Outcome::Pass)
        return check;
    setIfDiffers(rows, row, QStringLiteral("ZDRQ00"), d.date);
    setIfDiffers(rows, row, QStringLiteral("ZDSJ00"), d.time);
    stampPatient(rows, row);
    // The entering user is set only when empty, so editing a row keeps the original YGBH00.
    if (rows.text(row, QStringLiteral("YGBH00")).isEmpty())
        rows.setValue(row, QStringLiteral("YGBH00"), CurrentUserNumber());
    // Only inserted rows without an ID draw from the sequence, so checking again after a failed
    // save reuses the ID already set.
    if (rows.status(row) == EditRowSet::RowStatus::Inserted && rows.text(row, QStringLiteral("ID0000")).isEmpty())
        rows.setValue(row, QStringLiteral("ID0000"), frmDB()->DBHis().nextval(QStringLiteral("SQ_BQ_BRZDXX_ID0000")));
    return RowCheck::pass();
}

RowCheck TfrmBQ_Diagnose::CheckRows(EditRowSet &rows, int &row)
{
    // Counts rows whose category equals records::kMainDiagnosis; checkDiagnosisSet judges the
    // total together with the row count.
    int main = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        main += rows.text(r, QStringLiteral("ZDLB00")) == records::kMainDiagnosis ? 1 : 0;
    // An empty grid sets row to -1, since there is no row to point at.
    if (rows.rowCount() == 0)
        row = -1;
    return records::checkDiagnosisSet(rows.rowCount(), main);
}

bool TfrmBQ_Diagnose::RefuseBrowseDelete(int row)
{
    // Returning false lets the browse delete go ahead for every row that is not the main
    // diagnosis.
    if (Rows().text(row, QStringLiteral("ZDLB00")) != records::kMainDiagnosis)
        return false;
    ShowError(QStringLiteral("主要诊断不能删除!"));
    return true;
}

} // namespace ward
