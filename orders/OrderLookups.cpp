/*
 * Builds TInputEditBDE look-up edits over fixed dictionary tables, each with a fixed column list
 * and search fields, so every panel sees the same columns and value positions. Further helpers
 * switch the treatment-item look-up between the insured and the self-paying view, read a value of
 * the chosen row, test whether a row is chosen, and empty a look-up. Callers read ResultValues by
 * position, so reordering a field list changes what indexes such as 2, 4 or 5 return elsewhere.
 */
#include "orders/OrderLookups.h"

#include "components/TInputEditBDE.h"
#include "components/TQueryOption.h"
#include "platform/Utf8.h"

#include <QStringList>

namespace ward {

using platform::u;

TInputEditBDE *MakeLookupEdit(QWidget *parent, const char *objectName, const QString &table,
                              const QList<std::tuple<QString, QString, int, bool>> &fields, const QString &pinyin,
                              const QString &wubi, const QString &code)
{
    // Only forwards to CreateLookupEdit; the factories below differ in table, columns and search
    // fields.
    return CreateLookupEdit(parent, objectName, table, fields, pinyin, wubi, code);
}

TInputEditBDE *MakeDoctorLookup(QWidget *parent, const char *objectName)
{
    // Columns with width 0 and shown false are hidden but still fill ResultValues. YGBH00 sits at
    // position 4, which the non-drug edit reads as the doctor id. The code search runs on XKH000.
    return MakeLookupEdit(parent, objectName, QStringLiteral("VW_BQ_YSBM00"),
                          {{"ZWXM00", u("姓名"), 80, true},
                           {"XKH000", u("胸卡号"), 60, true},
                           {"PYSM00", u("拼音"), 50, false},
                           {"WBSM00", u("五笔"), 50, false},
                           {"YGBH00", u("编号"), 0, false},
                           {"MZDJ00", u("麻醉"), 0, false},
                           {"DPDJ00", u("毒品"), 0, false},
                           {"SJDJ00", u("精神"), 0, false},
                           {"CFJB00", u("处方"), 0, false}},
                          QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("XKH000"));
}

TInputEditBDE *MakeFrequencyLookup(QWidget *parent, const char *objectName)
{
    // PCID00 (position 2) and ZQDW00 (position 5) are read when a frequency is chosen. The code
    // search is the frequency name itself.
    return MakeLookupEdit(parent, objectName, QStringLiteral("VW_BM_PC0000"),
                          {{"PCMC00", u("频次"), 60, true},
                           {"SM0000", u("说明"), 100, true},
                           {"PCID00", u("编号"), 0, false},
                           {"ZQCS00", u("次数"), 0, false},
                           {"ZQCD00", u("周期"), 0, false},
                           {"ZQDW00", u("单位"), 0, false}},
                          QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("PCMC00"));
}

TInputEditBDE *MakeUsageLookup(QWidget *parent, const char *objectName, const QString &filter)
{
    TInputEditBDE *e = MakeLookupEdit(parent, objectName, QStringLiteral("BM_YPYF00"),
                                      {{"YPYFMC", u("用法"), 80, true},
                                       {"PYSM00", u("拼音"), 40, false},
                                       {"WBSM00", u("五笔"), 40, false},
                                       {"YFID00", u("编号"), 0, false},
                                       {"YXTZBZ", u("同组"), 0, false},
                                       {"MRQSSJ", u("起始时间"), 0, false},
                                       {"YFLBID", u("类别"), 0, false}},
                                      QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("YFID00"));
    // The filter is set after the edit is built; the herbal page passes YPYFBZ '3' for a herb's
    // usage and '2' for the whole prescription.
    e->QueryOption().FilterStr = filter;
    return e;
}

TInputEditBDE *MakeInstructionLookup(QWidget *parent, const char *objectName)
{
    // PYSM00 serves as both the pinyin and the code search field.
    return MakeLookupEdit(parent, objectName, QStringLiteral("BM_YPYFSM"),
                          {{"YFSMMC", u("嘱咐"), 140, true},
                           {"PYSM00", u("拼音"), 50, false},
                           {"WBSM00", u("五笔"), 50, false},
                           {"YFSMID", u("编号"), 0, false}},
                          QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("PYSM00"));
}

TInputEditBDE *MakeSkinTestLookup(QWidget *parent, const char *objectName)
{
    return MakeLookupEdit(parent, objectName, QStringLiteral("BM_PS0000"),
                          {{"PSMC00", u("皮试"), 100, true}, {"PSDM00", u("代码"), 50, true}, {"PSID00", u("编号"), 0, false}},
                          QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("PSDM00"));
}

TInputEditBDE *MakeNarcoticDiseaseLookup(QWidget *parent, const char *objectName)
{
    return MakeLookupEdit(parent, objectName, QStringLiteral("BM_DMZD00"),
                          {{"BZMC00", u("病症"), 120, true},
                           {"BZBH00", u("编号"), 60, true},
                           {"PYSM00", u("拼音"), 40, false},
                           {"WBSM00", u("五笔"), 40, false},
                           {"BZID00", u("内码"), 0, false}},
                          QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("BZBH00"));
}

TInputEditBDE *MakeDrugLookup(QWidget *parent, const char *objectName)
{
    // YPNM00 is position 5. The source shown is VW_BQ_FBYP00 until a caller sets another one.
    return MakeLookupEdit(parent, objectName, QStringLiteral("VW_BQ_FBYP00"),
                          {{"YPMC00", u("药品名称"), 180, true},
                           {"YPGG00", u("规格"), 100, true},
                           {"YPBM00", u("编码"), 60, false},
                           {"PYSM00", u("拼音"), 60, false},
                           {"WBSM00", u("五笔"), 60, false},
                           {"YPNM00", u("内码"), 0, false},
                           {"YBLBMC", u("类别"), 40, true},
                           {"ZFBL00", u("自付比例"), 50, true}},
                          QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("YPBM00"));
}

TInputEditBDE *MakeItemLookup(QWidget *parent, const char *objectName)
{
    // DW0000 (position 4) and ZLXMID (position 5) give the unit and the item id in the non-drug
    // edit.
    return MakeLookupEdit(parent, objectName, QStringLiteral("VW_BQ_FBFYYZ"),
                          {{"ZLXMJC", u("项目名称"), 160, true},
                           {"ZLXMBH", u("编码"), 60, false},
                           {"PYSM00", u("拼音"), 50, false},
                           {"WBSM00", u("五笔"), 50, false},
                           {"DW0000", u("单位"), 40, true},
                           {"ZLXMID", u("内码"), 0, false},
                           {"SFJE00", u("单价"), 50, true},
                           {"YBLBMC", u("类别"), 40, true},
                           {"ZFBL00", u("自付比例"), 50, true},
                           {"LBBH00", u("类别号"), 0, false},
                           {"BZ0000", u("备注"), 0, false}},
                          QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("ZLXMBH"));
}

bool IsInsured(const t_BRXXRecord *p)
{
    // A null patient counts as not insured. Surrounding blanks are trimmed before both tests.
    return p && !p->YBZXLB.trimmed().isEmpty() && p->YBZXLB.trimmed() != QLatin1String("0");
}

void SetItemLookupSource(TInputEditBDE *edit, const t_BRXXRecord *p, const QString &category, bool clear)
{
    if (clear)
        ClearLookup(edit);
    TQueryOption &o = edit->QueryOption();
    // The parameters are cleared on every call, so an earlier patient's insurance kinds or
    // category do not carry over; TableName is replaced as well.
    o.FilterParams.clear();
    QStringList conditions;
    if (IsInsured(p)) {
        o.TableName = QStringLiteral("VW_BQ_YBFYYZ");
        // Rows with SFSFXM 'Y' must match both of the patient's insurance kinds; every row with
        // SFSFXM 'N' is offered.
        conditions << QStringLiteral("((SFSFXM = 'Y' AND YBZXLB = :YBZXLB AND YBBRLB = :YBBRLB) OR SFSFXM = 'N')");
        o.FilterParams.insert(QStringLiteral("YBZXLB"), p->YBZXLB.trimmed());
        o.FilterParams.insert(QStringLiteral("YBBRLB"), p->YBBRLB.trimmed());
    } else {
        o.TableName = QStringLiteral("VW_BQ_FBFYYZ");
    }
    if (!category.trimmed().isEmpty() && category.trimmed() != QLatin1String("0")) {
        conditions << QStringLiteral("LBBH00 = :LBBH00");
        // A category that is not a number converts to 0 and is still bound as the condition.
        o.FilterParams.insert(QStringLiteral("LBBH00"), category.trimmed().toLongLong());
    }
    // With neither condition, FilterStr becomes empty. For an insured patient with category "3",
    // it becomes the insurance clause, " AND ", then "LBBH00 = :LBBH00".
    o.FilterStr = conditions.join(QStringLiteral(" AND "));
}

QString ChosenValue(const TInputEditBDE *edit, int index)
{
    // QList::value gives an empty string for an index outside the row, and a null edit also gives
    // an empty string.
    return edit ? edit->ResultValues.value(index).trimmed() : QString();
}

bool HasChoice(const TInputEditBDE *edit)
{
    // Both parts are needed: a row chosen and then erased from the text does not count as a
    // choice.
    return edit && !edit->ResultValues.isEmpty() && !edit->text().trimmed().isEmpty();
}

void ClearLookup(TInputEditBDE *edit)
{
    if (!edit)
        return;
    // Clearing only the text would leave the old row in ResultValues for ChosenValue to return, so
    // both are emptied.
    edit->clear();
    edit->ResultValues.clear();
}

} // namespace ward
