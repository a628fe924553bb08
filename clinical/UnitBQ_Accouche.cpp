/*
 * The screen for the newborns of one stay. The constructor hands `ClinicalRecordScreen` the
 * lookups for the five coded fields, together with the query, the insert, update and delete SQL,
 * and the grid's columns. `Picked` writes a looked-up name, plus the code for the birth count,
 * into the row. `CheckRow` runs for each row, first row first, and passes rows to
 * `records::checkBabyRow`, carrying state from one row to the next in `m_carried` and `m_next`.
 * `CheckRows` refuses to save an empty set. `AfterBrowseDelete` closes the gap in the numbers that
 * a deletion leaves.
 */
#include "clinical/UnitBQ_Accouche.h"

#include "app/TfrmDB.h"
#include "components/EditRowSet.h"
#include "components/TInputEditBDE.h"
#include "database/Query.h"

namespace ward {

TfrmBQ_Accouche::TfrmBQ_Accouche(QWidget *parent)
    : ClinicalRecordScreen(QStringLiteral("产妇接生信息"), QStringLiteral("BQ_L_CSYEDJ"),
                           QStringLiteral("病人接生信息登记"), parent)
{
    setObjectName(QStringLiteral("frmBQ_ACCOUCHE"));
    // The two columns of each lookup list: the name first, then the code. `Picked` reads the
    // picked values in this order.
    const QList<std::tuple<QString, QString, int, bool>> small = {
        {QStringLiteral("MC0000"), QStringLiteral("名称"), 120, true},
        {QStringLiteral("DM0000"), QStringLiteral("代码"), 60, true}};
    // All five lookups share the same list columns and key arguments; only the field, the name and
    // the table differ.
    auto lookup = [&](const char *field, const char *name, const char *table) {
        return addLookup(QLatin1String(field), name, QLatin1String(table), small, QStringLiteral("DM0000"),
                         QStringLiteral("MC0000"), QStringLiteral("DM0000"), QStringLiteral("DM0000"), 30);
    };
    IEditFmfs = lookup("FMFS00", "IEditFmfs", "XT_FMFS00");
    IEditTs = lookup("TSMC00", "IEditTs", "XT_TS0000");
    IEditHypl = lookup("HYPL00", "IEditHypl", "XT_HYPL00");
    IEditYeqk = lookup("YEQK00", "IEditYeqk", "XT_YEQK00");
    IEditYexb = lookup("YEXB00", "IEditYexb", "XT_XB0000");

    Settings s;
    // Rows are read from the view `VW_BQ_JSXX00` but written to `BQ_JSXX00`. The view also
    // supplies `TSMC00`, the name of the birth count, next to its code `TS0000`.
    s.select = QStringLiteral("SELECT YEXM00, YECSRQ, YECSSJ, YC0000, CC0000, FMFS00, TSMC00, HYPL00, HYZS00, SYTS00, "
                              "YEQK00, APGAR0, YEXB00, YETZ00, YESG00, JSR000, BRID00, ZYID00, JSXH00, TS0000 "
                              "FROM VW_BQ_JSXX00 WHERE ZYID00 = :ZYID00 ORDER BY JSXH00");
    // `REPLACE` strips the dots from the date text, so "2002.08.05" is stored as "20020805". The
    // birth count is written as its code `TS0000`, not as the name.
    const QString values = QStringLiteral(
        ":YEXM00, REPLACE(CAST(:YECSRQ AS VARCHAR(10)), '.', ''), :YECSSJ, :YC0000, :CC0000, :FMFS00, :TS0000, "
        ":HYPL00, :HYZS00, :SYTS00, :YEQK00, :APGAR0, :YEXB00, :YETZ00, :YESG00, :JSR000");
    s.insertSql = QStringLiteral("INSERT INTO BQ_JSXX00 (BRID00, ZYID00, JSXH00, YEXM00, YECSRQ, YECSSJ, YC0000, CC0000, "
                                 "FMFS00, TS0000, HYPL00, HYZS00, SYTS00, YEQK00, APGAR0, YEXB00, YETZ00, YESG00, JSR000) "
                                 "VALUES (:BRID00, :ZYID00, :JSXH00, ")
        + values + QLatin1Char(')');
    // Matches on the `OLD_` values, so a row whose `JSXH00` was renumbered by `CheckRow` is still
    // found under its former key.
    s.modifySql = QStringLiteral(
        "UPDATE BQ_JSXX00 SET JSXH00 = :JSXH00, YEXM00 = :YEXM00, YECSRQ = REPLACE(CAST(:YECSRQ AS VARCHAR(10)), '.', ''), "
        "YECSSJ = :YECSSJ, YC0000 = :YC0000, CC0000 = :CC0000, FMFS00 = :FMFS00, TS0000 = :TS0000, HYPL00 = :HYPL00, "
        "HYZS00 = :HYZS00, SYTS00 = :SYTS00, YEQK00 = :YEQK00, APGAR0 = :APGAR0, YEXB00 = :YEXB00, YETZ00 = :YETZ00, "
        "YESG00 = :YESG00, JSR000 = :JSR000 "
        "WHERE BRID00 = :OLD_BRID00 AND ZYID00 = :OLD_ZYID00 AND JSXH00 = :OLD_JSXH00");
    s.deleteSql = QStringLiteral(
        "DELETE FROM BQ_JSXX00 WHERE BRID00 = :OLD_BRID00 AND ZYID00 = :OLD_ZYID00 AND JSXH00 = :OLD_JSXH00");
    // A delete from the browse grid matches on the row's current values, not the `OLD_` ones.
    s.browseDeleteSql =
        QStringLiteral("DELETE FROM BQ_JSXX00 WHERE BRID00 = :BRID00 AND ZYID00 = :ZYID00 AND JSXH00 = :JSXH00");
    s.columns = {{QStringLiteral("YEXM00"), QStringLiteral("婴儿姓名")},     {QStringLiteral("YECSRQ"), QStringLiteral("出生日期")},
                 {QStringLiteral("YECSSJ"), QStringLiteral("出生时间")},     {QStringLiteral("YC0000"), QStringLiteral("孕次")},
                 {QStringLiteral("CC0000"), QStringLiteral("产次")},         {QStringLiteral("FMFS00"), QStringLiteral("分娩方式")},
                 {QStringLiteral("TSMC00"), QStringLiteral("胎数")},         {QStringLiteral("HYPL00"), QStringLiteral("会阴破裂")},
                 {QStringLiteral("HYZS00"), QStringLiteral("怀孕周数")},     {QStringLiteral("SYTS00"), QStringLiteral("剩余天数")},
                 {QStringLiteral("YEQK00"), QStringLiteral("婴儿情况")},     {QStringLiteral("APGAR0"), QStringLiteral("APGAR评分")},
                 {QStringLiteral("YEXB00"), QStringLiteral("婴儿性别")},     {QStringLiteral("YETZ00"), QStringLiteral("婴儿体重(克)")},
                 {QStringLiteral("YESG00"), QStringLiteral("婴儿身高(cm)")}, {QStringLiteral("JSR000"), QStringLiteral("接生员")}};
    // Sixteen widths, one for each of the sixteen columns, in the same order.
    s.widths = {80, 80, 70, 40, 40, 70, 50, 70, 60, 60, 70, 70, 60, 80, 80, 70};
    // These are the five lookup fields; their values come from `Picked`.
    s.readOnly = {QStringLiteral("FMFS00"), QStringLiteral("TSMC00"), QStringLiteral("HYPL00"), QStringLiteral("YEQK00"),
                  QStringLiteral("YEXB00")};
    s.numeric = {QStringLiteral("YC0000"), QStringLiteral("CC0000"), QStringLiteral("HYZS00"), QStringLiteral("SYTS00"),
                 QStringLiteral("APGAR0"), QStringLiteral("YETZ00"), QStringLiteral("YESG00")};
    s.femaleOnly = true;
    s.locateOnCreate = false;
    s.clearSexWhenEmpty = false;
    setUp(s);
}

void TfrmBQ_Accouche::Picked(const QString &field, int row, const QStringList &values)
{
    EditRowSet &r = Rows();
    // A missing value becomes an empty string.
    const QString name = values.value(0).trimmed();
    if (field == QLatin1String("TSMC00"))
        r.setValue(row, QStringLiteral("TS0000"), values.value(1).trimmed());
    r.setValue(row, field, name);
}

RowCheck TfrmBQ_Accouche::CheckRow(EditRowSet &rows, int row, bool first)
{
    if (first) {
        // The first row starts a new pass, so the carried state is cleared and numbering restarts
        // at 1.
        m_carried = {};
        m_next = 1;
    }
    const QVariant name = rows.value(row, QStringLiteral("YEXM00"));
    // A null name is passed as an empty string, not as the text of a null.
    records::BabyRow b{name.isNull() ? QString() : name.toString(), rows.text(row, QStringLiteral("YECSRQ")),
                       rows.text(row, QStringLiteral("YECSSJ")), rows.text(row, QStringLiteral("TS0000"))};
    const QString dateBefore = b.date;
    const RowCheck check = records::checkBabyRow(b, m_carried, first, m_next);
    // A date and time that `checkBabyRow` filled into an empty date are written back even when the
    // row fails. They are not written back when the row is to be removed.
    if (dateBefore.isEmpty() && !b.date.isEmpty() && check.outcome != RowCheck::Outcome::Remove) {
        setIfDiffers(rows, row, QStringLiteral("YECSRQ"), b.date);
        setIfDiffers(rows, row, QStringLiteral("YECSSJ"), b.time);
    }
    // An error or removal is returned as it is, and the row's number and patient stay unchanged.
    if (check.outcome != RowCheck::Outcome::Pass)
        return check;
    setIfDiffers(rows, row, QStringLiteral("YECSRQ"), b.date);
    if (!b.time.isEmpty())
        setIfDiffers(rows, row, QStringLiteral("YECSSJ"), b.time);
    // Stores the number that `checkBabyRow` gave the row, which the update then writes over the
    // old key.
    setIfDiffers(rows, row, QStringLiteral("JSXH00"), b.number);
    stampPatient(rows, row);
    return RowCheck::pass();
}

RowCheck TfrmBQ_Accouche::CheckRows(EditRowSet &rows, int &row)
{
    if (rows.rowCount() > 0)
        return RowCheck::pass();
    // No row to point at, so the error names the date field with row -1.
    row = -1;
    return RowCheck::error(QStringLiteral("输入日期或时间有误"), QStringLiteral("YECSRQ"));
}

// The babies after a deleted one move up, so that the numbers of a stay
// stay 1, 2, 3 ... without a gap.
void TfrmBQ_Accouche::AfterBrowseDelete(db::Connection &c)
{
    db::Query read(c, QStringLiteral("SELECT BRID00, JSXH00 FROM BQ_JSXX00 WHERE ZYID00 = :z ORDER BY JSXH00"));
    read.bind(QStringLiteral("z"), PatientZYID()).exec();
    QList<std::pair<QVariant, int>> numbers;
    // All numbers are read before any update runs, so the updates never change rows under the open
    // select.
    while (read.next())
        numbers.append({read.value(0), read.value(1).toInt()});
    int n = 0;
    for (const auto &[brid, number] : numbers) {
        // Numbers 1, 3, 4 become 1, 2, 3. Each target number is never greater than the old one,
        // and ascending order frees each slot before it is reused.
        if (++n == number)
            continue;
        // The update matches on stay, patient and old number, so only that one baby's row moves.
        db::execSql(c,
                    QStringLiteral("UPDATE BQ_JSXX00 SET JSXH00 = :n WHERE ZYID00 = :z AND BRID00 = :b AND JSXH00 = :o"),
                    {{QStringLiteral("n"), n}, {QStringLiteral("z"), PatientZYID()}, {QStringLiteral("b"), brid},
                     {QStringLiteral("o"), number}});
    }
}

} // namespace ward
