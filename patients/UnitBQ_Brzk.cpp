/*
 * Moves a patient of the current ward to another department of that ward and sets his ward,
 * attending and chief doctors. WardPatientChooser links the patient grid, the bed box and the
 * header boxes. Each change of the grid's current row, and each Enter in the bed box that finds a
 * bed, calls ShowPatient, which preloads the department box and the three doctor lookups. FormShow
 * opens the list and fills the department box before anything can be picked. OK passes the choice
 * to the stored procedure SP_BQ_BRQNZK and then reloads the list.
 */
#include "patients/UnitBQ_Brzk.h"

#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "patients/DischargeRules.h"
#include "patients/PatientLookups.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kBrzkCaption = QStringLiteral("病人区内转科和医生变更");

// Patients of the ward bound to :w, in bed order; ZYTS00 comes from daysSinceSql over RYRQ00 and
// :today, which openList binds to the server date as a Julian day number.
QString wardPatientsSql()
{
    return QStringLiteral("SELECT RYCWH0, XM0000, RYZD00, BMMC00, ZYYSXM, ZZYSXM, ZRYSXM, ZYH000, ZYID00, DQKS00, ")
           + daysSinceSql(QStringLiteral("RYRQ00"), QStringLiteral("today"))
           + QStringLiteral(" AS ZYTS00, ZYYS00, ZZYS00, ZRYS00 FROM VW_BQ_ZYBRXX WHERE DQBQ00 = :w ORDER BY RYCWH0");
}

// Slot 4 of ResultValues carries the doctor's id, which BtnOkClick reads back; " 张三 " with id 12
// gives the text "张三" and slot 4 "12", while an empty name or a null, zero or negative id leaves
// the list empty.
void presetDoctor(TInputEditBDE *box, const QString &name, const QVariant &id)
{
    const QString n = name.trimmed();
    box->setText(n);
    if (n.isEmpty() || id.isNull() || id.toLongLong() <= 0)
        box->ResultValues.clear();
    else
        box->ResultValues = {n, QString(), QString(), QString(), QString::number(id.toLongLong())};
}

} // namespace

TfrmBQ_Brzk::TfrmBQ_Brzk(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_Brzk"));
    setWindowTitle(kBrzkCaption);
    setProperty("helpTopic", QStringLiteral("区内转科治疗"));
    auto *root = new QVBoxLayout(this);
    auto *header = new QHBoxLayout();
    EdtCh = addHeaderEdit(this, header, "EdtCh", QStringLiteral("床号："), false);
    EdtZyh = addHeaderEdit(this, header, "EdtZyh", QStringLiteral("住院号："));
    EdtXm = addHeaderEdit(this, header, "EdtXm", QStringLiteral("姓名："));
    EdtXb = addHeaderEdit(this, header, "EdtXb", QStringLiteral("性别："));
    EdtFb = addHeaderEdit(this, header, "EdtFb", QStringLiteral("费别："));
    EdtKyje = addHeaderEdit(this, header, "EdtKyje", QStringLiteral("可用金额："));
    root->addLayout(header);

    auto *form = new QFormLayout();
    ECmbKs = new TExpandComboBox(this);
    ECmbKs->setObjectName(QStringLiteral("ECmbKs"));
    InpEdtZyys = MakeDoctorLookup(this, "InpEdtZyys", QStringLiteral("VW_BQ_ZYYS00"));
    InpEdtZzys = MakeDoctorLookup(this, "InpEdtZzys", QStringLiteral("VW_BQ_CFYS00"));
    InpEdtZrys = MakeDoctorLookup(this, "InpEdtZrys", QStringLiteral("VW_BQ_CFYS00"));
    form->addRow(QStringLiteral("转向科室："), ECmbKs);
    form->addRow(QStringLiteral("住院医生："), InpEdtZyys);
    form->addRow(QStringLiteral("主治医生："), InpEdtZzys);
    form->addRow(QStringLiteral("正付主任医生："), InpEdtZrys);
    root->addLayout(form);
    addDialogButtons(this, root, &BtnOk, QStringLiteral("确定(&Q)"), &BtnExit, QStringLiteral("退出(&X)"));
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    GridBr = new TWardGrid(this);
    GridBr->setObjectName(QStringLiteral("GridBr"));
    root->addWidget(GridBr, 1);
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 90);

    // The chooser fills the five header boxes from the grid row whose bed EdtCh names.
    m_patients = new WardPatientChooser(this, kBrzkCaption, frmDB()->DBHis(), GridBr, EdtCh,
                                        {EdtZyh, EdtXm, EdtXb, EdtFb, EdtKyje});
    const QList<std::pair<const char *, const char *>> titles{
        {"RYCWH0", "床 号"},    {"XM0000", "姓名"},     {"RYZD00", "入院诊断"}, {"BMMC00", "当前科室"},
        {"ZYYSXM", "住院医生"}, {"ZZYSXM", "主治医生"}, {"ZRYSXM", "主任医生"}};
    for (const auto &t : titles)
        m_patients->model()->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    // Every change of the current row shows that patient.
    connect(GridBr, &TWardGrid::currentSourceRowChanged, this, [this] { ShowPatient(); });
    // Editing the bed box means the header no longer shows a chosen patient, so OK does nothing
    // until ShowPatient runs again.
    connect(m_patients, &WardPatientChooser::bedEdited, this, [this] { m_headerShown = false; });
    connect(EdtCh, &QLineEdit::returnPressed, this, [this] { EdtChEnter(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { reject(); });
    // With no default or auto-default button, Enter in the bed box runs only the bed search and
    // clicks neither OK nor Exit.
    BtnOk->setDefault(false);
    BtnOk->setAutoDefault(false);
    BtnExit->setAutoDefault(false);
}

void TfrmBQ_Brzk::openList()
{
    m_patients->open(wardPatientsSql(), {{QStringLiteral("w"), CurrentWardNumber()},
                                     {QStringLiteral("today"), serverNowFromOffset().date().toJulianDay()}});
    // These id and helper columns stay in the row data, where ShowPatient and BtnOkClick read
    // them, but are not shown in the grid; a field the grid lacks is skipped.
    for (const char *hidden : {"ZYH000", "ZYID00", "DQKS00", "ZYTS00", "ZYYS00", "ZZYS00", "ZRYS00"}) {
        const int col = GridBr->columnByField(QLatin1String(hidden));
        if (col >= 0)
            GridBr->setColumnHidden(col, true);
    }
}

void TfrmBQ_Brzk::FormShow()
{
    TfrmRootModel::FormShow();
    EdtCh->clear();
    try {
        openList();
        QStringList items, values;
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT KSMC00, KSH000 FROM VW_BQ_BQKS00 WHERE BQH000 = :w"));
        q.bind(QStringLiteral("w"), CurrentWardNumber()).exec();
        while (q.next()) {
            items << q.value(0).toString().trimmed();
            values << q.value(1).toString().trimmed();
        }
        ECmbKs->setItemsAndValues(items, values);
        ECmbKs->setCurrentIndex(-1);
        // A ward with a single department has it chosen and locked; with several, none is chosen
        // until a patient is shown.
        if (items.size() == 1) {
            ECmbKs->setCurrentIndex(0);
            ECmbKs->setEnabled(false);
        }
    } catch (const db::DbError &e) {
        // On a database error the dialog keeps its empty state and ShowPatient is not called.
        DBErrorResult = HandleDBError(kBrzkCaption, e.text());
        return;
    }
    ShowPatient();
}

void TfrmBQ_Brzk::ShowPatient()
{
    if (m_patients->isEmpty())
        return;
    // m_stay is the patient's stay id, the key that OK passes to the procedure.
    m_stay = m_patients->value(QStringLiteral("ZYID00")).toLongLong();
    const QString department = m_patients->value(QStringLiteral("BMMC00")).toString().trimmed();
    // findText returns -1 when the patient's department name is not in the box, which leaves no
    // department chosen, so OK warns instead of writing.
    ECmbKs->setCurrentIndex(ECmbKs->findText(department, Qt::MatchExactly));
    m_patients->showBed();
    m_headerShown = true;
    // When the header can't be loaded, the doctor lookups keep their previous values.
    if (!m_patients->loadHeader())
        return;
    presetDoctor(InpEdtZyys, m_patients->value(QStringLiteral("ZYYSXM")).toString(),
                 m_patients->value(QStringLiteral("ZYYS00")));
    presetDoctor(InpEdtZzys, m_patients->value(QStringLiteral("ZZYSXM")).toString(),
                 m_patients->value(QStringLiteral("ZZYS00")));
    presetDoctor(InpEdtZrys, m_patients->value(QStringLiteral("ZRYSXM")).toString(),
                 m_patients->value(QStringLiteral("ZRYS00")));
}

void TfrmBQ_Brzk::EdtChEnter()
{
    // An empty bed box or an empty ward list gives nothing to search.
    if (EdtCh->text().trimmed().isEmpty() || m_patients->isEmpty())
        return;
    if (m_patients->findBed())
        ShowPatient();
}

// A doctor counts only when both the text and the looked-up values are present; text typed without
// a lookup is sent as no doctor.
bool TfrmBQ_Brzk::filled(const TInputEditBDE *box) const
{
    return !box->text().trimmed().isEmpty() && !box->ResultValues.isEmpty();
}

void TfrmBQ_Brzk::BtnOkClick()
{
    // The change is the menu command's own: its right is asked first, also
    // of a dialog that stays open across a change of user.
    if (!CommandAllowed(QStringLiteral("BQ_L_BRZK")))
        return;
    // Only the patient the header shows is changed: while the bed box is
    // being edited nobody is shown, and nothing happens.
    if (!m_headerShown || m_stay == 0 || EdtZyh->text().trimmed().isEmpty())
        return;
    // The change is the menu command's: its right, asked again at the write.
    if (!CommandAllowed(QStringLiteral("BQ_L_BRZK")))
        return;
    if (ECmbKs->currentIndex() < 0) {
        ShowWarning(QStringLiteral("未选择科室，无法确定！"));
        return;
    }
    // An unfilled lookup becomes a null parameter; a filled one sends the id from slot 4.
    auto doctor = [this](const TInputEditBDE *box) {
        return filled(box) ? QVariant(box->ResultValues.value(4).trimmed().toLongLong()) : QVariant();
    };
    // The stay is copied because the reload and ShowPatient below replace m_stay.
    const qint64 stay = m_stay;
    try {
        db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_BQ_BRQNZK"));
        p.setParam(QStringLiteral("PZYID00"), stay);
        p.setParam(QStringLiteral("PBQH000"), CurrentWardNumber());
        p.setParam(QStringLiteral("PKSH000"), ECmbKs->currentValue().trimmed().toLongLong());
        p.setParam(QStringLiteral("PZYYS00"), doctor(InpEdtZyys));
        p.setParam(QStringLiteral("PZZYS00"), doctor(InpEdtZzys));
        p.setParam(QStringLiteral("PZRYS00"), doctor(InpEdtZrys));
        p.setParam(QStringLiteral("PCZY000"), CurrentUserNumber());
        p.execProc();
    } catch (const db::DbError &e) {
        DBErrorResult = HandleDBError(kBrzkCaption, e.text());
        return;
    }
    ShowInfo(QStringLiteral("病人区内转科成功！"));
    // For the reload, the global current patient is set to the changed stay and then restored
    // afterwards, on failure as well as on success.
    const QString keep = CurrentPatientZYID;
    CurrentPatientZYID = QString::number(stay);
    try {
        m_patients->reload();
    } catch (const db::DbError &e) {
        CurrentPatientZYID = keep;
        DBErrorResult = HandleDBError(kBrzkCaption, e.text());
        return;
    }
    CurrentPatientZYID = keep;
    ShowPatient();
}

} // namespace ward
