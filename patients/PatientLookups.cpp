/*
 * Factory functions for three lookup edits on the patient screens: beds, doctors and diseases. The
 * shared lookup helper creates each edit under the given parent, names it, and sets its table or
 * view, its row count and its field list before applying the common switches. Each factory then
 * names the fields its input matches.
 */
#include "patients/PatientLookups.h"

#include "components/TInputEditBDE.h"

namespace ward {

namespace {

TInputEditBDE *lookup(QWidget *parent, const char *objectName, const QString &table, int rows,
                      const QList<std::tuple<QString, QString, int, bool>> &fields)
{
    // Every factory starts from svALL here; only the bed lookup switches it afterwards.
    auto *e = new TInputEditBDE(parent);
    e->setObjectName(QLatin1String(objectName));
    TQueryOption &o = e->QueryOption();
    o.TableName = table;
    o.RecordNumber = rows;
    o.setFields(fields);
    e->setEnterBh(false);
    e->setActAsEdit(false);
    e->setInputFieldIndex(svALL);
    return e;
}

} // namespace

TInputEditBDE *MakeBedLookup(QWidget *parent, const char *objectName)
{
    // Shows up to 15 beds from VW_BM_CWK000.
    TInputEditBDE *e = lookup(parent, objectName, QStringLiteral("VW_BM_CWK000"), 15,
                              {{QStringLiteral("CH0000"), QStringLiteral("床号"), 60, true},
                               {QStringLiteral("FJH000"), QStringLiteral("房间号"), 60, true},
                               {QStringLiteral("CWDJMC"), QStringLiteral("床位等级"), 80, true},
                               {QStringLiteral("CWF000"), QStringLiteral("床位费"), 60, true},
                               {QStringLiteral("CWYJ00"), QStringLiteral("押金"), 60, true}});
    TQueryOption &o = e->QueryOption();
    // All four input fields point at the bed number, and the input index is then narrowed to svBM.
    o.InputFieldBM = o.InputFieldMC = o.InputFieldPYM = o.InputFieldWBM = QStringLiteral("CH0000");
    e->setInputFieldIndex(svBM);
    return e;
}

TInputEditBDE *MakeDoctorLookup(QWidget *parent, const char *objectName, const QString &view)
{
    // The view comes from the caller; ygbh00 is listed last with an empty caption, width 40 and
    // false.
    TInputEditBDE *e = lookup(parent, objectName, view, 30,
                              {{QStringLiteral("zwxm00"), QStringLiteral("医生姓名"), 80, true},
                               {QStringLiteral("xkh000"), QStringLiteral("胸卡号"), 100, true},
                               {QStringLiteral("pysm00"), QStringLiteral("拼音首码"), 80, true},
                               {QStringLiteral("wbsm00"), QStringLiteral("五笔首码"), 80, true},
                               {QStringLiteral("ygbh00"), QString(), 40, false}});
    TQueryOption &o = e->QueryOption();
    // Badge number, name and the two initials columns fill the four input fields.
    o.InputFieldBM = QStringLiteral("xkh000");
    o.InputFieldMC = QStringLiteral("zwxm00");
    o.InputFieldPYM = QStringLiteral("pysm00");
    o.InputFieldWBM = QStringLiteral("wbsm00");
    return e;
}

TInputEditBDE *MakeDiseaseLookup(QWidget *parent, const char *objectName)
{
    TInputEditBDE *e = lookup(parent, objectName, QStringLiteral("XT_ICD900"), 30,
                              {{QStringLiteral("JBMC00"), QStringLiteral("疾病名称"), 200, true},
                               {QStringLiteral("ICD900"), QStringLiteral("ICD9码"), 80, true},
                               {QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 80, true},
                               {QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 80, true}});
    TQueryOption &o = e->QueryOption();
    // The ICD9 code, the disease name and the two initials columns fill the four input fields.
    o.InputFieldBM = QStringLiteral("ICD900");
    o.InputFieldMC = QStringLiteral("JBMC00");
    o.InputFieldPYM = QStringLiteral("PYSM00");
    o.InputFieldWBM = QStringLiteral("WBSM00");
    return e;
}

} // namespace ward
