#pragma once
// The dictionary look-up edits that the order screen's working modes and
// dialogs share: made the same way everywhere, so that a doctor, a
// frequency or a usage is looked up with the same columns and the same
// search fields on every panel. What each look-up leaves in ResultValues
// follows its field list (the doctor: ZWXM00, XKH000, PYSM00, WBSM00,
// YGBH00, ...; the frequency: PCMC00, SM0000, PCID00, ZQCS00, ZQCD00,
// ZQDW00).
#include <QList>
#include <QString>
#include <QStringList>

#include <tuple>

#include "app/UnitBQ_YZPublic.h"

class QWidget;

namespace ward {

class TInputEditBDE;

// A look-up edit on `table`: fields as (name, title, width, shown), the
// first field is the name searched; pinyin, wubi and code name the other
// search fields.
TInputEditBDE *MakeLookupEdit(QWidget *parent, const char *objectName, const QString &table,
                              const QList<std::tuple<QString, QString, int, bool>> &fields, const QString &pinyin,
                              const QString &wubi, const QString &code);
// Doctors of VW_BQ_YSBM00, searched by badge number; YGBH00 is value 4.
TInputEditBDE *MakeDoctorLookup(QWidget *parent, const char *objectName);
// Frequencies of VW_BM_PC0000.
TInputEditBDE *MakeFrequencyLookup(QWidget *parent, const char *objectName);
// Usages of BM_YPYF00 (YPYFMC, PYSM00, WBSM00, YFID00, YXTZBZ, MRQSSJ,
// YFLBID) with a filter on YPYFBZ.
TInputEditBDE *MakeUsageLookup(QWidget *parent, const char *objectName, const QString &filter);

// Usage instructions of BM_YPYFSM (YFSMMC, PYSM00, WBSM00, YFSMID).
TInputEditBDE *MakeInstructionLookup(QWidget *parent, const char *objectName);
// Skin tests of BM_PS0000 (PSMC00, PSDM00, PSID00).
TInputEditBDE *MakeSkinTestLookup(QWidget *parent, const char *objectName);
// Diseases of narcotic orders, BM_DMZD00 (BZMC00, BZBH00, PYSM00, WBSM00, BZID00).
TInputEditBDE *MakeNarcoticDiseaseLookup(QWidget *parent, const char *objectName);
// Drugs of a pharmacy's stock (VW_BQ_FBYP00 until a source is set):
// YPMC00, YPGG00, YPBM00, PYSM00, WBSM00, YPNM00, YBLBMC, ZFBL00.
TInputEditBDE *MakeDrugLookup(QWidget *parent, const char *objectName);
// Treatment items (ZLXMJC, ZLXMBH, PYSM00, WBSM00, DW0000, ZLXMID, SFJE00,
// YBLBMC, ZFBL00, LBBH00, BZ0000).
TInputEditBDE *MakeItemLookup(QWidget *parent, const char *objectName);

// Whether a patient is insured (YBZXLB neither empty nor "0").
bool IsInsured(const t_BRXXRecord *patient);
// The item look-up's source for a patient: the insured patient's items
// (VW_BQ_YBFYYZ, the self-paid ones and those of the patient's insurance
// kinds) or the self-paying list (VW_BQ_FBFYYZ); `category` limits it to
// one item category (empty or "0": every category). `clear`: the text and
// the chosen row are emptied as well.
void SetItemLookupSource(TInputEditBDE *edit, const t_BRXXRecord *patient, const QString &category, bool clear = true);

// The value at `index` of a look-up's chosen row, trimmed; empty when the
// look-up holds no row.
QString ChosenValue(const TInputEditBDE *edit, int index);
// Whether the look-up holds a chosen row and shows a text.
bool HasChoice(const TInputEditBDE *edit);
// Empties the text and the chosen row.
void ClearLookup(TInputEditBDE *edit);

} // namespace ward
