/*
 * Sets up the operations-and-anaesthesia screen of one stay on ClinicalRecordScreen, with a
 * surgery look-up, an anaesthesia look-up and the SQL for table BQ_SSMZXX. Picked copies a choice
 * into the code and name fields and sets the surgery date to the server's date. CheckRow passes
 * each row with m_carriedDate to records::checkSurgeryRow, then fills the patient, the user and a
 * new ID. CheckRows rejects only an empty grid.
 */
#include "clinical/UnitBQ_SsMzXx.h"

#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/ServerTime.h"
#include "app/TfrmDB.h"
#include "clinical/RecordRules.h"
#include "components/EditRowSet.h"
#include "components/TInputEditBDE.h"

namespace ward {

TfrmBQ_SsMzXx::TfrmBQ_SsMzXx(QWidget *parent)
    : ClinicalRecordScreen(QStringLiteral("病人手术麻醉信息"), QStringLiteral("BQ_B_SSMZXX"),
                           QStringLiteral("病人手术麻醉信息"), parent)
{
    setObjectName(QStringLiteral("frmBQ_SsMzXx"));
    // The two look-ups differ in keys, in row count (30 for surgery, 15 for anaesthesia) and in
    // the last argument, svBM here and svMC below.
    IEditSsbh = addLookup(QStringLiteral("SSBH00"), "IEditSsbh", QStringLiteral("BM_SSZD00"),
                          {{QStringLiteral("SSBH00"), QStringLiteral("手术编码"), 80, true},
                           {QStringLiteral("SSMC00"), QStringLiteral("手术名称"), 200, true},
                           {QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 80, true},
                           {QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 80, true}},
                          QStringLiteral("SSBH00"), QStringLiteral("SSMC00"), QStringLiteral("PYSM00"),
                          QStringLiteral("WBSM00"), 30, svBM);
    IEditMzfs = addLookup(QStringLiteral("MZMC00"), "IEditMzfs", QStringLiteral("BM_MZZD00"),
                          {{QStringLiteral("MZMC00"), QStringLiteral("麻醉名称"), 140, true},
                           {QStringLiteral("MZBH00"), QStringLiteral("编号"), 60, true},
                           {QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 80, true},
                           {QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 80, true}},
                          QStringLiteral("MZBH00"), QStringLiteral("MZMC00"), QStringLiteral("PYSM00"),
                          QStringLiteral("WBSM00"), 15, svMC);

    Settings s;
    // The screen reads the table itself rather than a view, so names (SSMC00, MZMC00) are stored
    // next to codes and are written by both the insert and the update.
    s.select = QStringLiteral("SELECT ID0000, BRID00, ZYID00, SSBH00, SSMC00, MZBH00, MZMC00, SSRQ00, YGBH00 "
                              "FROM BQ_SSMZXX WHERE ZYID00 = :ZYID00 ORDER BY ID0000");
    s.insertSql = QStringLiteral(
        "INSERT INTO BQ_SSMZXX (ID0000, BRID00, ZYID00, SSBH00, SSMC00, MZBH00, MZMC00, SSRQ00, YGBH00) "
        "VALUES (:ID0000, :BRID00, :ZYID00, :SSBH00, :SSMC00, :MZBH00, :MZMC00, :SSRQ00, :YGBH00)");
    // The update leaves YGBH00, BRID00 and ZYID00 as the insert wrote them.
    s.modifySql = QStringLiteral("UPDATE BQ_SSMZXX SET SSBH00 = :SSBH00, SSMC00 = :SSMC00, MZBH00 = :MZBH00, "
                                 "MZMC00 = :MZMC00, SSRQ00 = :SSRQ00 WHERE ID0000 = :OLD_ID0000");
    s.deleteSql = QStringLiteral("DELETE FROM BQ_SSMZXX WHERE ID0000 = :OLD_ID0000");
    s.browseDeleteSql = QStringLiteral("DELETE FROM BQ_SSMZXX WHERE ID0000 = :ID0000");
    s.columns = {{QStringLiteral("SSBH00"), QStringLiteral("手术编码")}, {QStringLiteral("SSMC00"), QStringLiteral("手术名称")},
                 {QStringLiteral("MZMC00"), QStringLiteral("麻醉方式")}, {QStringLiteral("SSRQ00"), QStringLiteral("手术日期")}};
    s.widths = {90, 240, 120, 90};
    // Only the surgery name is locked; the surgery look-up fills it together with SSBH00.
    s.readOnly = {QStringLiteral("SSMC00")};
    s.keys = LookupKeys::AnyKey;
    setUp(s);
}

void TfrmBQ_SsMzXx::NewRow(EditRowSet &rows, int row)
{
    rows.setValue(row, QStringLiteral("SSMC00"), QStringLiteral(" "));
}

void TfrmBQ_SsMzXx::Picked(const QString &field, int row, const QStringList &values)
{
    EditRowSet &r = Rows();
    // Either pick resets the surgery date to the server's date in YYYY.MM.DD form, overwriting a
    // date typed earlier.
    r.setValue(row, QStringLiteral("SSRQ00"), GetServerDateText(QStringLiteral("YYYY.MM.DD")));
    const QString first = values.value(0).trimmed(), second = values.value(1).trimmed();
    if (field == QLatin1String("SSBH00")) {
        r.setValue(row, QStringLiteral("SSBH00"), first);
        r.setValue(row, QStringLiteral("SSMC00"), second);
    } else {
        // For the anaesthesia pick the first value goes to the name and the second to the code,
        // the reverse of the surgery pick.
        r.setValue(row, QStringLiteral("MZMC00"), first);
        r.setValue(row, QStringLiteral("MZBH00"), second);
    }
}

RowCheck TfrmBQ_SsMzXx::CheckRow(EditRowSet &rows, int row, bool first)
{
    // Clearing on the first row keeps a date carried by checkSurgeryRow within one save.
    if (first)
        m_carriedDate.clear();
    records::SurgeryRow s{rows.text(row, QStringLiteral("SSRQ00")), rows.text(row, QStringLiteral("SSBH00")),
                          rows.text(row, QStringLiteral("MZMC00"))};
    const RowCheck check = records::checkSurgeryRow(s, m_carriedDate, first);
    if (check.outcome != RowCheck::Outcome::Pass)
        return check;
    // Writes back the date the check may have filled, only when it differs.
    setIfDiffers(rows, row, QStringLiteral("SSRQ00"), s.date);
    stampPatient(rows, row);
    if (rows.text(row, QStringLiteral("YGBH00")).isEmpty())
        rows.setValue(row, QStringLiteral("YGBH00"), CurrentUserNumber());
    // Only inserted rows without an ID draw from the sequence, so checking again after a failed
    // save keeps the ID already set.
    if (rows.status(row) == EditRowSet::RowStatus::Inserted && rows.text(row, QStringLiteral("ID0000")).isEmpty())
        rows.setValue(row, QStringLiteral("ID0000"), frmDB()->DBHis().nextval(QStringLiteral("SQ_BQ_SSMZXX_ID0000")));
    return RowCheck::pass();
}

RowCheck TfrmBQ_SsMzXx::CheckRows(EditRowSet &rows, int &row)
{
    // No rule on the number of rows; an empty grid fails as the first
    // row's date would.
    if (rows.rowCount() > 0)
        return RowCheck::pass();
    // The error names the date column so the screen can point at it, with no row since there is
    // none.
    row = -1;
    return RowCheck::error(QStringLiteral("手术日期输入有误"), QStringLiteral("SSRQ00"));
}

} // namespace ward
