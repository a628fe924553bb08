// The entry screen's frame: the header, the patient, the category, the
// pharmacy, the narcotic flag and the doctor, the checks and the save. The
// line grid and its look-ups are in UnitBQ_LSCFLRLines.cpp.
#include "pharmacy/UnitBQ_LSCFLR.h"

#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/HelpViewer.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/TfrmMain.h"
#include "app/WardParameters.h"
#include "components/OrderGrids.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/procedures/DrugContraindication.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace ward {

namespace {

// The window caption; it is also the caption HandleDBError gets when a save fails.
const QString kLSCFLRCaption = QStringLiteral("零散处方录入");
const QString kLSCFLRRight = QStringLiteral("BQ_P_CFWH");
// The title of the yes/no questions, which differs from the window caption.
const QString kEntryCaption = QStringLiteral("处方录入");

} // namespace

// The palette is copied, given a white base when enabled or light grey when disabled, and set
// back, so its other roles stay as they were.
void TfrmBQ_LSCFLR::setGrey(QWidget *w, bool enabled)
{
    w->setEnabled(enabled);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, enabled ? QColor(Qt::white) : QColor(Qt::lightGray));
    w->setPalette(pal);
}

// The one-argument constructor always builds the entry screen; other kinds come through the
// two-argument one.
TfrmBQ_LSCFLR::TfrmBQ_LSCFLR(QWidget *parent) : TfrmBQ_LSCFLR(parent, Kind::Entry) {}

// m_kind is set in the initialiser list before buildForm runs, because buildForm chooses widgets,
// read-only flags and ranges through isChange().
TfrmBQ_LSCFLR::TfrmBQ_LSCFLR(QWidget *parent, Kind kind) : TfrmOperateModel(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("frmBQ_LSCFLR"));
    setWindowTitle(kLSCFLRCaption);
    buildForm();
    buildLookups();
}

// Lines live in global lists: ScripEditLines for the change screen and ScripEntryLines for entry.
// A const method can hand out a writable reference because the lists aren't members.
QList<t_CFXXRecord> &TfrmBQ_LSCFLR::records() const { return isChange() ? ScripEditLines : ScripEntryLines; }

// The matching global count equals records().size() only as of the last call.
void TfrmBQ_LSCFLR::syncLineCount()
{
    (isChange() ? ScripEditLineCount : ScripEntryLineCount) = int(records().size());
}

// The change screen shows the stored prescription's patient; the entry screen uses the global
// ScripEntryPatient that FindEntryPatient fills.
const t_BRXXRecord &TfrmBQ_LSCFLR::patient() const { return isChange() ? m_storedPatient : ScripEntryPatient; }

TfrmBQ_LSCFLR::~TfrmBQ_LSCFLR() = default;

void TfrmBQ_LSCFLR::buildForm()
{
    auto *tools = new QHBoxLayout;
    auto button = [&](const char *name, const char *text) {
        return addToolButton(this, tools, name, QString::fromUtf8(text));
    };
    TBtnAdd = button("TBtnAdd", "增加(&A)");
    TBtnDelete = button("TBtnDelete", "删除(&D)");
    TBtnSave = button("TBtnSave", "保存(&S)");
    TBtnExit = button("TBtnExit", "退出(&X)");
    TBtnHelp = button("TBtnHelp", "帮助(&H)");
    tools->addStretch();

    auto edit = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        return e;
    };
    // The change screen's patient is the prescription's: not typed.
    EditCH = edit("EditCH", isChange());
    EditZYH = edit("EditZYH", isChange());
    EditXM = edit("EditXM", true);
    EditCFH = edit("EditCFH", true);
    EditCFJE = edit("EditCFJE", true);
    // DoctorChosen reads ResultValues by position in this column list. Position 0 is the name, 4
    // (YGBH00) is the doctor id, and 9, 6, 7, 8 (CFJB00, MZDJ00, DPDJ00, SJDJ00) are passed on for
    // the levels.
    IEditYS = CreateLookupEdit(this, "IEditYS", QStringLiteral("VW_BQ_YSBM00"),
                               {{QStringLiteral("ZWXM00"), QStringLiteral("姓名"), 80, true},
                                {QStringLiteral("XKH000"), QStringLiteral("胸卡号"), 60, true},
                                {QStringLiteral("PYSM00"), QStringLiteral("拼音"), 60, true},
                                {QStringLiteral("WBSM00"), QStringLiteral("五笔"), 60, true},
                                {QStringLiteral("YGBH00"), QString(), 0, false},
                                {QStringLiteral("BMBH00"), QString(), 0, false},
                                {QStringLiteral("MZDJ00"), QString(), 0, false},
                                {QStringLiteral("DPDJ00"), QString(), 0, false},
                                {QStringLiteral("SJDJ00"), QString(), 0, false},
                                {QStringLiteral("CFJB00"), QString(), 0, false}},
                               QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("XKH000"));
    // On the change screen EdCmbBoxYPLB stays null and the stored category is shown read-only, so
    // later code tests the combo pointer before using it.
    QWidget *category = nullptr;
    if (isChange()) {
        EditYPLB = edit("EditYPLB", true);
        category = EditYPLB;
    } else {
        EdCmbBoxYPLB = new TExpandComboBox(this);
        EdCmbBoxYPLB->setObjectName(QStringLiteral("EdCmbBoxYPLB"));
        category = EdCmbBoxYPLB;
    }
    EdCmbBoxYF = new TExpandComboBox(this);
    EdCmbBoxYF->setObjectName(QStringLiteral("EdCmbBoxYF"));
    SEditZYTS = new QSpinBox(this);
    SEditZYTS->setObjectName(QStringLiteral("SEditZYTS"));
    // Doses run 1..100 on the change screen and 1..99 on entry; decoctions start at 0.
    SEditZYTS->setRange(1, isChange() ? 100 : 99);
    SEditZYDJS = new QSpinBox(this);
    SEditZYDJS->setObjectName(QStringLiteral("SEditZYDJS"));
    SEditZYDJS->setRange(0, isChange() ? 100 : 99);
    IEditZJYFZ = CreateLookupEdit(this, "IEditZJYFZ", QStringLiteral("BM_YPYF00"),
                                  {{QStringLiteral("YPYFMC"), QStringLiteral("用法"), 100, true},
                                   {QStringLiteral("PYSM00"), QStringLiteral("拼音"), 50, false},
                                   {QStringLiteral("WBSM00"), QStringLiteral("五笔"), 50, false}},
                                  QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("YFID00"));
    // This is the same YPYFBZ value that arrangeColumns uses for herbal line usages on entry.
    IEditZJYFZ->QueryOption().FilterStr = QStringLiteral("YPYFBZ = 2");
    IEditYFZFZ = CreateLookupEdit(this, "IEditYFZFZ", QStringLiteral("BM_YPYFSM"),
                                  {{QStringLiteral("YFSMMC"), QStringLiteral("用法说明"), 120, true},
                                   {QStringLiteral("PYSM00"), QStringLiteral("拼音"), 50, false},
                                   {QStringLiteral("WBSM00"), QStringLiteral("五笔"), 50, false}},
                                  QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("YFSMID"));
    CheckBoxDM = new QCheckBox(QStringLiteral("毒麻"), this);
    CheckBoxDM->setObjectName(QStringLiteral("CheckBoxDM"));
    CheckBoxDM->setEnabled(!isChange()); // a stored prescription stays what it is
    // DiseaseChosen takes position 0 as the name and position 4 (BZID00) as the disease id.
    IEditBZ = CreateLookupEdit(this, "IEditBZ", QStringLiteral("BM_DMZD00"),
                               {{QStringLiteral("BZMC00"), QStringLiteral("病症名称"), 120, true},
                                {QStringLiteral("BZBH00"), QStringLiteral("病症编号"), 60, true},
                                {QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 60, true},
                                {QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 60, true},
                                {QStringLiteral("BZID00"), QString(), 0, false}},
                               QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("BZBH00"));

    auto *head = new QGridLayout;
    // Six fields go to a row, each caption in an even column with its widget just right of it. 贴数
    // is entry 8, so it lands at row 1, caption column 4 and widget column 5. The narcotic box has
    // no caption, so it only fills its widget column.
    const std::pair<const char *, QWidget *> fields[] = {
        {"床号", EditCH},         {"住院号", EditZYH},     {"姓名", EditXM},         {"医生", IEditYS},
        {"处方号", EditCFH},      {isChange() ? "总金额" : "处方金额", EditCFJE},
        {isChange() ? "药品类别" : "类别", category},                                {"药房", EdCmbBoxYF},
        {"贴数", SEditZYTS},      {"代煎", SEditZYDJS},    {"整剂用法", IEditZJYFZ}, {"嘱咐", IEditYFZFZ},
        {nullptr, CheckBoxDM},    {"病症", IEditBZ}};
    int i = 0;
    for (const auto &[caption, widget] : fields) {
        if (caption)
            head->addWidget(new QLabel(QString::fromUtf8(caption), this), i / 6, (i % 6) * 2);
        head->addWidget(widget, i / 6, (i % 6) * 2 + 1);
        ++i;
    }
    tsGridCFLR = new TWardGrid(this);
    tsGridCFLR->setObjectName(QStringLiteral("tsGridCFLR"));

    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addLayout(head);
    root->addWidget(tsGridCFLR, 1);

    // Each bound button checks the BQ_P_CFWH right on every click before calling its handler
    // through the member pointer.
    auto bind = [this](QToolButton *b, void (TfrmBQ_LSCFLR::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] {
            RunGuarded([&] {
                if (CommandAllowed(kLSCFLRRight))
                    (this->*handler)();
            });
        });
    };
    bind(TBtnAdd, &TfrmBQ_LSCFLR::AddPrescriptionLine);
    bind(TBtnDelete, &TfrmBQ_LSCFLR::DeletePrescriptionLine);
    bind(TBtnSave, &TfrmBQ_LSCFLR::TBtnSaveClick);
    connect(TBtnExit, &QToolButton::clicked, this, &TfrmBQ_LSCFLR::close);
    connect(TBtnHelp, &QToolButton::clicked, this, [this] { ShowScreenHelp(this); });

    // m_filling is raised whenever the code sets these widgets itself. Programmatic changes
    // therefore never run the change handlers or their questions.
    if (EdCmbBoxYPLB)
        connect(EdCmbBoxYPLB, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                RunGuarded([&] { CategoryChanged(); });
        });
    connect(EdCmbBoxYF, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            RunGuarded([&] { PharmacyChanged(); });
    });
    connect(CheckBoxDM, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            RunGuarded([&] { NarcoticToggled(); });
    });
    // The dose count only matters for herbal prescriptions. Every line's quantity is recomputed
    // from it, and then the total.
    connect(SEditZYTS, &QSpinBox::valueChanged, this, [this] {
        if (m_filling || !isHerbal())
            return;
        RunGuarded([&] {
            for (int r = 0; r < LineCount(); ++r)
                RecomputeQuantity(r);
            RecomputeTotal();
        });
    });
    connect(IEditYS, &TInputEditBDE::exited, this, [this] { RunGuarded([&] { DoctorChosen(); }); });
    connect(IEditBZ, &TInputEditBDE::exited, this, [this] { RunGuarded([&] { DiseaseChosen(); }); });
    connect(IEditZJYFZ, &TInputEditBDE::exited, this, [this] {
        // The picked text is kept apart from the edit. header() sends it only while the edit still
        // shows text, so clearing the edit drops it.
        m_herbalUsage = IEditZJYFZ->ResultValues.value(0, IEditZJYFZ->text()).trimmed();
    });
    connect(IEditYFZFZ, &TInputEditBDE::exited, this, [this] {
        m_herbalAdvice = IEditYFZFZ->ResultValues.value(0, IEditYFZFZ->text()).trimmed();
    });
    // These header widgets send their keys through eventFilter below.
    for (QWidget *w : std::initializer_list<QWidget *>{EditCH, EditZYH, EditXM, EditCFH, EditCFJE, category,
                                                       EdCmbBoxYF, SEditZYTS, SEditZYDJS, CheckBoxDM})
        w->installEventFilter(this);
    // WidgetWithChildrenShortcut limits Alt+1 to focus inside this screen; it jumps to the bed
    // number.
    auto *alt1 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_1), this);
    alt1->setContext(Qt::WidgetWithChildrenShortcut);
    connect(alt1, &QShortcut::activated, EditCH, [this] { EditCH->setFocus(); });
}

bool TfrmBQ_LSCFLR::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; everything else goes to the base.
    if (event->type() != QEvent::KeyPress)
        return TfrmOperateModel::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Grid keys go to gridKey first and reach the base only when gridKey doesn't take them.
    if (watched == tsGridCFLR)
        return gridKey(key) || TfrmOperateModel::eventFilter(watched, event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Only the entry screen looks the patient up on Enter; focus then moves on whether or not a
    // patient was found.
    if (enter && (watched == EditCH || watched == EditZYH) && !isChange()) {
        RunGuarded([&] { FindEntryPatient(watched == EditCH); });
        focusNextChild();
        return true;
    }
    // A ticked narcotic box moves on, since a narcotic prescription needs its disease filled in;
    // an unticked box starts a new line instead.
    if (enter && watched == CheckBoxDM) {
        if (CheckBoxDM->isChecked())
            focusNextChild();
        else
            RunGuarded([&] { AddPrescriptionLine(); });
        return true;
    }
    // Space opens a combo's list rather than typing into it.
    if (key->key() == Qt::Key_Space && (watched == EdCmbBoxYPLB || watched == EdCmbBoxYF)) {
        static_cast<QComboBox *>(watched)->showPopup();
        return true;
    }
    // Enter and Down move forward, except that Down on the combos and spin boxes goes to the base
    // so they keep stepping their own value.
    if (enter || key->key() == Qt::Key_Down) {
        if (key->key() == Qt::Key_Down && (watched == EdCmbBoxYPLB || watched == EdCmbBoxYF || watched == SEditZYTS
                                           || watched == SEditZYDJS))
            return TfrmOperateModel::eventFilter(watched, event);
        focusNextChild();
        return true;
    }
    if (key->key() == Qt::Key_Up && qobject_cast<QLineEdit *>(watched)) {
        focusPreviousChild();
        return true;
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

// ---- Showing ------------------------------------------------------------------------

void TfrmBQ_LSCFLR::FormShow()
{
    // The entry screen always starts from the global patient, a fresh category list, an unticked
    // narcotic box and no lines.
    TfrmOperateModel::FormShow();
    EditCH->setText(ScripEntryPatient.RYCWH0.trimmed());
    EditZYH->setText(ScripEntryPatient.ZYH000.trimmed());
    EditXM->setText(ScripEntryPatient.XM0000.trimmed());
    QStringList items, values;
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT LBBH00, LBMC00 FROM BM_YPLB00 ORDER BY LBBH00"));
    q.exec();
    while (q.next()) {
        items << q.text(QStringLiteral("LBMC00")).trimmed();
        values << q.text(QStringLiteral("LBBH00")).trimmed();
    }
    // Raised so that filling the category combo doesn't run CategoryChanged and its question.
    m_filling = true;
    EdCmbBoxYPLB->setItemsAndValues(items, values);
    EdCmbBoxYPLB->setCurrentIndex(items.isEmpty() ? -1 : 0);
    CheckBoxDM->setChecked(false);
    m_filling = false;
    // The accepted choice is remembered so that a refused change can go back to it.
    m_categoryIndex = EdCmbBoxYPLB->currentIndex();
    m_narcotic = false;
    ScripEntryLines.clear();
    ScripEntryLineCount = 0;
    SetupPrescriptionEntryGrid(*tsGridCFLR);
    arrangeForCategory();
    // The screen opens in the arrangement of a category other than herbal.
    m_filling = true;
    SEditZYTS->setValue(1);
    SEditZYDJS->setValue(0);
    m_filling = false;
    setGrey(SEditZYTS, false);
    setGrey(SEditZYDJS, false);
    // The disease is needed only for narcotic prescriptions, and the box starts unticked.
    setGrey(IEditBZ, false);
    // The pharmacies depend on the category, and the drug list depends on the pharmacy, so these
    // two calls run in this order.
    LoadDispensingPharmacies();
    SetDrugListSource();
    // This is set before FormActivate so the status hint gets written; activations before the
    // first show skip it.
    m_shown = true;
    FormActivate();
    EditCH->setFocus();
    // The screen opens with one empty line ready.
    AddPrescriptionLine();
}

void TfrmBQ_LSCFLR::FormActivate()
{
    TfrmOperateModel::FormActivate();
    if (!m_shown)
        return;
    if (TfrmMain *m = frmMain()) {
        if (QLabel *hint = m->SBarPanel(3))
            hint->setText(patient().RYCWH0.trimmed() + QStringLiteral("床病人") + patient().XM0000.trimmed()
                          + windowTitle());
    }
}

// The change screen gives the stored m_category; entry gives the combo's current value, its
// LBBH00.
QString TfrmBQ_LSCFLR::Category() const { return isChange() ? m_category : EdCmbBoxYPLB->currentValue(); }

// Only the category value "2" counts as herbal; every herbal arrangement keys on this one
// comparison.
bool TfrmBQ_LSCFLR::isHerbal() const { return Category() == QLatin1String("2"); }

// ---- The patient ----------------------------------------------------------------------

void TfrmBQ_LSCFLR::FindEntryPatient(bool byBed)
{
    // Retyping the number already held does nothing, for example "12" with bed 12 held. An empty
    // field is never taken as unchanged, so it always searches again.
    const QString typed = (byBed ? EditCH : EditZYH)->text().trimmed();
    const QString held = (byBed ? ScripEntryPatient.RYCWH0 : ScripEntryPatient.ZYH000).trimmed();
    if (typed == held && !typed.isEmpty())
        return;
    // %1 is one of two fixed column names, and the typed text goes in as a bound value. The search
    // covers only the current ward, and the lowest ZYID00 wins when several patients match.
    db::Query q(frmDB()->DBHis(),
                QStringLiteral("SELECT ZYID00, RYCWH0, XM0000, XB0000, ZYH000, YBZXLB, YBBRLB, DQKS00 FROM VW_BQ_BRZYXX "
                               "WHERE DQBQ00 = :DQBQ00 AND %1 = :TYPED ORDER BY ZYID00")
                    .arg(byBed ? QStringLiteral("RYCWH0") : QStringLiteral("ZYH000")));
    // A ward id that isn't a number binds NULL; DQBQ00 = NULL is never true in SQL, so no patient
    // is found.
    bool numeric = false;
    const qint64 ward = CurrentWardId.trimmed().toLongLong(&numeric);
    q.bind(QStringLiteral("DQBQ00"), numeric ? QVariant(ward) : QVariant()).bind(QStringLiteral("TYPED"), typed);
    q.exec();
    if (q.next()) {
        ScripEntryPatient = ReadPatientRecord(q);
    } else {
        ScripEntryPatient = t_BRXXRecord();
        ScripEntryPatient.YBZXLB = QStringLiteral("0");
        ScripEntryPatient.YBBRLB = QStringLiteral("0");
    }
    (byBed ? EditZYH : EditCH)->setText((byBed ? ScripEntryPatient.ZYH000 : ScripEntryPatient.RYCWH0).trimmed());
    EditXM->setText(ScripEntryPatient.XM0000.trimmed());
    // The drug list is built from patient(), so it follows the newly found patient.
    SetDrugListSource();
    if (LineCount() == 0)
        AddPrescriptionLine();
}

// ---- Category, pharmacy, narcotic flag, doctor ----------------------------------------

void TfrmBQ_LSCFLR::LoadDispensingPharmacies() { loadPharmacies(QString()); }

// Lists the pharmacies the current ward may use for the current category. With no preferred value,
// the row flagged MRBZ00 = 'Y' is chosen, the last one when several are flagged. A preferred value
// chooses its own row by YFBMBH, or -1 when that row isn't listed.
void TfrmBQ_LSCFLR::loadPharmacies(const QString &preferred)
{
    QStringList items, values;
    QStringList kinds;
    int chosen = -1;
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT YFBMBH, YFBMMC, YFBMXZ, MRBZ00 FROM VW_BQ_YPFWFX "
                                                 "WHERE SLBMBH = :SLBMBH AND YPLBBH = :YPLBBH ORDER BY YFBMBH"));
    bool numeric = false;
    const qint64 ward = CurrentWardId.trimmed().toLongLong(&numeric);
    q.bind(QStringLiteral("SLBMBH"), numeric ? QVariant(ward) : QVariant()).bind(QStringLiteral("YPLBBH"), Category());
    q.exec();
    while (q.next()) {
        items << q.text(QStringLiteral("YFBMMC")).trimmed();
        values << QString::number(q.integer(QStringLiteral("YFBMBH")));
        kinds << q.text(QStringLiteral("YFBMXZ")).trimmed();
        // The flag is only honoured when no preferred value is given.
        if (q.text(QStringLiteral("MRBZ00")).trimmed() == QLatin1String("Y") && preferred.isEmpty())
            chosen = int(items.size()) - 1;
    }
    if (!preferred.isEmpty())
        chosen = int(values.indexOf(preferred.trimmed()));
    m_filling = true;
    EdCmbBoxYF->setItemsAndValues(items, values);
    EdCmbBoxYF->setCurrentIndex(chosen);
    m_filling = false;
    m_pharmacyIndex = chosen;
    // A stored prescription's pharmacy that the ward no longer routes the
    // category to stays the prescription's own.
    m_pharmacy = chosen >= 0 ? values.at(chosen) : preferred.trimmed();
    m_pharmacyKind = chosen >= 0 ? kinds.at(chosen) : QString();
    // Kept on the combo so that PharmacyChanged can look up the chosen row's kind by index later.
    EdCmbBoxYF->setProperty("kinds", kinds);
}

// Points the drug lookup at the table, filter and parameters built from the patient, the narcotic
// flag, the pharmacy, the category and the doctor's levels.
void TfrmBQ_LSCFLR::SetDrugListSource()
{
    m_drugSource = ward::SetDrugListSource(patient(), m_narcotic, m_pharmacy, Category(), &m_levels);
    TQueryOption &o = IEditYPMC->QueryOption();
    o.TableName = m_drugSource.table;
    o.FilterStr = m_drugSource.filter;
    o.FilterParams = m_drugSource.params;
}

// Resets the herbal header fields. Doses go to 1, and decoctions to ParamBQ_CYDJS0 for herbal or 0
// otherwise. The whole-dose usage and advice are cleared, and all four fields are enabled only for
// herbal; the grid columns follow.
void TfrmBQ_LSCFLR::arrangeForCategory()
{
    const bool herbal = isHerbal();
    m_filling = true;
    SEditZYTS->setValue(1);
    SEditZYDJS->setValue(herbal ? ParamBQ_CYDJS0 : 0);
    m_filling = false;
    setGrey(SEditZYTS, herbal);
    setGrey(SEditZYDJS, herbal);
    IEditZJYFZ->clear();
    IEditYFZFZ->clear();
    m_herbalUsage.clear();
    m_herbalAdvice.clear();
    setGrey(IEditZJYFZ, herbal);
    setGrey(IEditYFZFZ, herbal);
    arrangeColumns();
}

void TfrmBQ_LSCFLR::arrangeColumns()
{
    const bool herbal = isHerbal();
    // The change screen offers every usage but the ordinary ones to herbal
    // lines and their items.
    if (isChange()) {
        IEditYFMC->QueryOption().FilterStr = herbal ? QStringLiteral("YPYFBZ <> 1") : QStringLiteral("YPYFBZ = 1");
        IEditXMYF->QueryOption().FilterStr = QStringLiteral("YPYFBZ <> 1");
    } else {
        IEditYFMC->QueryOption().FilterStr = herbal ? QStringLiteral("YPYFBZ = 2") : QStringLiteral("YPYFBZ = 1");
    }
    // Herbal lines hide these ten per-line columns and keep the line usage column; every other
    // category shows all columns except the line usage.
    const QList<int> herbalHidden{ScripCol::SameGroup, ScripCol::Frequency, ScripCol::Usage, ScripCol::Period,
                                  ScripCol::PeriodUnit, ScripCol::Quantity, ScripCol::QuantityUnit,
                                  ScripCol::UsageAdvice, ScripCol::Remark, ScripCol::SkinTest};
    for (int col = 0; col < ScripCol::Count; ++col)
        tsGridCFLR->setColumnHidden(col, herbal ? herbalHidden.contains(col) : col == ScripCol::LineUsage);
}

void TfrmBQ_LSCFLR::CategoryChanged()
{
    // With lines present the user must agree first. A refusal puts the combo back at
    // m_categoryIndex under m_filling, so this handler doesn't run a second time.
    if (LineCount() > 0) {
        if (!AskYesNo(QStringLiteral("药品类别是否改变？"), kEntryCaption)) {
            m_filling = true;
            EdCmbBoxYPLB->setCurrentIndex(m_categoryIndex);
            m_filling = false;
            return;
        }
        discardLines();
    }
    // The order matters: first the header arrangement, then the pharmacies for the new category,
    // then the drug list for the pharmacy chosen there.
    m_categoryIndex = EdCmbBoxYPLB->currentIndex();
    arrangeForCategory();
    LoadDispensingPharmacies();
    SetDrugListSource();
}

void TfrmBQ_LSCFLR::PharmacyChanged()
{
    // A stored prescription keeps its lines: only the drug list (and the
    // units of a drug chosen from now on) follow the pharmacy.
    if (LineCount() > 0 && !isChange()) {
        if (!AskYesNo(QStringLiteral("发药药房是否改变？"), kEntryCaption)) {
            m_filling = true;
            EdCmbBoxYF->setCurrentIndex(m_pharmacyIndex);
            m_filling = false;
            return;
        }
        discardLines();
    }
    m_pharmacyIndex = EdCmbBoxYF->currentIndex();
    m_pharmacy = EdCmbBoxYF->currentValue();
    const QStringList kinds = EdCmbBoxYF->property("kinds").toStringList();
    // kinds.value returns an empty kind for index -1.
    m_pharmacyKind = kinds.value(m_pharmacyIndex);
    SetDrugListSource();
}

// Only rows with a drug name count, so empty rows never bring up the loss questions.
bool TfrmBQ_LSCFLR::HasEnteredDrugs() const
{
    for (int r = 0; r < LineCount(); ++r)
        if (!Lines()->text(r, ScripCol::DrugName).trimmed().isEmpty())
            return true;
    return false;
}

void TfrmBQ_LSCFLR::NarcoticToggled()
{
    // A narcotic prescription is written from its own drug list, so the
    // drugs entered so far go: only after the user agreed.
    if (HasEnteredDrugs() && !AskYesNo(QStringLiteral("已录入的药品将丢失，是否继续？"), kEntryCaption)) {
        m_filling = true;
        CheckBoxDM->setChecked(m_narcotic);
        m_filling = false;
        return;
    }
    // The flag is stored first so that SetDrugListSource builds the narcotic or ordinary list; the
    // disease field is enabled only for narcotic prescriptions.
    m_narcotic = CheckBoxDM->isChecked();
    setGrey(IEditBZ, m_narcotic);
    SetDrugListSource();
    // Any rows are dropped, empty ones included.
    if (LineCount() > 0)
        discardLines();
}

void TfrmBQ_LSCFLR::DoctorChosen()
{
    const QStringList &v = IEditYS->ResultValues;
    // Empty ResultValues means nothing was picked. An emptied field clears the doctor and the
    // levels; typed text without a pick keeps the previous doctor.
    if (v.isEmpty()) {
        if (IEditYS->text().trimmed().isEmpty()) {
            m_doctorId.clear();
            m_doctorName.clear();
            m_levels = DoctorLevels();
        }
        return;
    }
    const QString doctor = v.value(4).trimmed();
    if (isChange()) {
        // The drug list keeps the stored doctor's rights; the server checks
        // the lines against the doctor saved with them.
        m_doctorId = doctor;
        m_doctorName = v.value(0).trimmed();
        IEditYS->setText(m_doctorName);
        return;
    }
    // changed compares YGBH00 ids, not names.
    const bool changed = doctor != m_doctorId;
    // The lines of a narcotic prescription were chosen under the rights of
    // the doctor before: a new doctor starts afresh, once the user agreed.
    if (changed && m_narcotic && HasEnteredDrugs()
        && !AskYesNo(QStringLiteral("更换医生后已录入的药品将丢失，是否继续？"), kEntryCaption)) {
        // A refusal restores the old name and forgets the pick, so m_doctorId stays the old
        // doctor's.
        IEditYS->setText(m_doctorName);
        IEditYS->ResultValues.clear();
        return;
    }
    m_doctorId = doctor;
    m_doctorName = v.value(0).trimmed();
    // The levels come from positions 9, 6, 7 and 8, and they steer the drug list rebuilt next.
    m_levels = ReadDoctorLevels(v.value(9), v.value(6), v.value(7), v.value(8));
    IEditYS->setText(v.value(0).trimmed());
    SetDrugListSource();
    // A new doctor drops lines only on a narcotic prescription; other lines stay.
    if (changed && m_narcotic && LineCount() > 0)
        discardLines();
}

void TfrmBQ_LSCFLR::DiseaseChosen()
{
    const QStringList &v = IEditBZ->ResultValues;
    if (v.isEmpty()) {
        if (IEditBZ->text().trimmed().isEmpty())
            m_diseaseId.clear();
        return;
    }
    m_diseaseId = v.value(4).trimmed();
    IEditBZ->setText(v.value(0).trimmed());
}

// ---- Checks and saving -----------------------------------------------------------------

bool TfrmBQ_LSCFLR::CheckPrescriptionHeader()
{
    // Each refusal warns, moves the focus to the field at fault and returns false, so each check
    // fits on one line.
    auto refuse = [](const QString &text, QWidget *focus) {
        ShowWarning(text);
        focus->setFocus();
        return false;
    };
    if (EditZYH->text().trimmed().isEmpty())
        return refuse(QStringLiteral("住院号不能为空"), EditZYH);
    // A name alone isn't enough: ZYID00 must be non-zero, which only a found patient gives.
    if (EditXM->text().trimmed().isEmpty() || ScripEntryPatient.ZYID00 == 0)
        return refuse(QStringLiteral("姓名不能为空"), EditCH);
    // Typed text without a pick leaves m_doctorId empty and fails here.
    if (IEditYS->text().trimmed().isEmpty() || m_doctorId.isEmpty())
        return refuse(QStringLiteral("医生姓名不能为空"), IEditYS);
    if (m_narcotic && (IEditBZ->text().trimmed().isEmpty() || m_diseaseId.isEmpty()))
        return refuse(QStringLiteral("毒麻处方病症不能为空"), IEditBZ);
    // The total is recomputed first so that EditCFJE's "cents" property is current; totals are
    // whole cents.
    RecomputeTotal();
    const qint64 total = EditCFJE->property("cents").toLongLong();
    if (total < 0) {
        ShowError(QStringLiteral("处方总金额不能为负数，请确认领药量"));
        tsGridCFLR->setFocus();
        return false;
    }
    if (TotalTooLarge(total))
        return refuse(QStringLiteral("处方总金额过大，请确认领药量"), tsGridCFLR);
    return true;
}

// Checks every line in order and stops at the first refusal or the first question the user
// declines. It fills groups and skinTest as outputs. Entry checks contraindications once over all
// the drugs at the end; the change screen checks after each line over the drugs so far.
bool TfrmBQ_LSCFLR::CheckPrescriptionLines(QStringList *groups, bool *skinTest)
{
    TOrderGridModel *m = Lines();
    const int n = LineCount();
    if (n == 0) {
        ShowWarning(QStringLiteral("处方药品不能为空"));
        return false;
    }
    auto refuse = [this](const QString &text, int row, int column) {
        ShowWarning(text);
        focusCell(row, column);
        return false;
    };
    // TenThousandths gives an integer in 1/10000 units or nothing. "0" and unparseable text both
    // fail, and "0.5" passes.
    auto positive = [](const QString &text) {
        const auto v = TenThousandths(text);
        return v && *v > 0;
    };
    // Herbal lines are never ticked; AssignGroupNumbers turns the ticks into a group number per
    // row.
    QList<bool> ticked;
    for (int r = 0; r < n; ++r)
        ticked << (!isHerbal() && m->isChecked(r, ScripCol::SameGroup));
    *groups = AssignGroupNumbers(ticked);
    *skinTest = false;
    QString codes;
    db::Connection &c = frmDB()->DBHis();
    for (int r = 0; r < n; ++r) {
        const t_CFXXRecord &line = records().at(r);
        const QString name = m->text(r, ScripCol::DrugName).trimmed();
        // A name typed without a picked drug, so YPNM00 is still 0, is refused.
        if (name.isEmpty() || line.YPNM00 == 0)
            return refuse(QStringLiteral("药品名称不能为空"), r, ScripCol::DrugName);
        if (!positive(m->text(r, ScripCol::Dose)))
            return refuse(isChange() ? QStringLiteral("剂量必须大于0") : QStringLiteral("每次用量必需大于0"), r,
                          ScripCol::Dose);
        if (!positive(m->text(r, ScripCol::Quantity)))
            return refuse(isChange() ? QStringLiteral("领药量必须大于0") : QStringLiteral("领药量必需大于0"), r,
                          ScripCol::Quantity);
        // Only ticked rows after the first are checked. On entry their usage must be filled, and
        // on both screens it must not be a usage whose YXTZBZ is '1'; that refusal focuses the row
        // above.
        if (r > 0 && ticked.at(r)) {
            const QString usage = m->text(r, ScripCol::Usage).trimmed();
            if (usage.isEmpty() && !isChange())
                return refuse(QStringLiteral("同组药品必须输入用法!!"), r, ScripCol::Usage);
            db::Query u(c, QStringLiteral("SELECT YPYFMC, YXTZBZ FROM BM_YPYF00 WHERE YPYFMC = :YPYFMC"));
            u.bind(QStringLiteral("YPYFMC"), usage).exec();
            if (u.next() && u.text(QStringLiteral("YXTZBZ")).trimmed() == QLatin1String("1"))
                return refuse(QStringLiteral("该") + u.text(QStringLiteral("YPYFMC")).trimmed()
                                  + QStringLiteral("用法不能同组"),
                              r - 1, ScripCol::Usage);
        }
        if (!m->text(r, ScripCol::SkinTest).trimmed().isEmpty())
            *skinTest = true;
        // codes gains each drug's id followed by a comma, in row order.
        codes += IdText(line.YPNM00) + QLatin1Char(',');
        // The stock not yet promised, against the line's quantity (both in
        // dose units).
        db::Query s(c, QStringLiteral("SELECT SJKCSL, YKKCSL FROM YF_YPKCXX WHERE YPNM00 = :YPNM00 "
                                      "AND YFBMBH = :YFBMBH AND PDXH00 <> '0'"));
        s.bind(QStringLiteral("YPNM00"), qint64(line.YPNM00)).bind(QStringLiteral("YFBMBH"), m_pharmacy.toLongLong());
        s.exec();
        // With no stock row the user may still choose to go on.
        if (!s.next()) {
            if (!AskYesNo(QStringLiteral("药房无\"") + name + QStringLiteral("\"药品，是否要继续？"),
                          QStringLiteral("提示信息")))
                return false;
        } else {
            // The comparison stays in integers. have4 is the free stock, SJKCSL minus YKKCSL,
            // times 10000. quantity4 × factor4 is in 1/100000000 units, so have4 is scaled by
            // another 10000. Example: free stock 5, quantity 2, factor 3 give 20000 × 30000 =
            // 600000000 against 500000000, so the user is asked. __int128 keeps the products from
            // overflowing.
            const qint64 have4 = std::llround((s.number(QStringLiteral("SJKCSL")) - s.number(QStringLiteral("YKKCSL")))
                                              * 10000.0);
            const auto quantity4 = TenThousandths(m->text(r, ScripCol::Quantity));
            const auto factor4 = TenThousandths(line.ZHL000);
            if (quantity4 && factor4 && __int128(*quantity4) * *factor4 > __int128(have4) * 10000
                && !AskYesNo(name + QStringLiteral("的库存，数量不足，是否要继续？"), QStringLiteral("提示信息")))
                return false;
        }
        // The change screen looks for contraindications line by line, among
        // the drugs up to this one.
        if (isChange() && !contraindicationsAllow(codes))
            return false;
    }
    // On entry the check runs once over all the codes gathered.
    return isChange() || contraindicationsAllow(codes);
}

// Asks the database about the comma-listed drug codes. Both a violation and a database error
// refuse and focus the first drug name cell. The change screen shows errors in detail form; entry
// shows them as one message.
bool TfrmBQ_LSCFLR::contraindicationsAllow(const QString &codes)
{
    try {
        const db::ContraindicationResult r = db::CheckDrugContraindication(frmDB()->DBHis(), codes);
        if (r.violated()) {
            ShowError(r.names + QStringLiteral(" 药品禁忌，请重新输药品名称"));
            focusCell(0, ScripCol::DrugName);
            return false;
        }
    } catch (const db::DbError &e) {
        if (isChange())
            ShowErrorDetail(QString(), e.text());
        else
            ShowError(QStringLiteral("调用存储过程出错") + e.text());
        focusCell(0, ScripCol::DrugName);
        return false;
    }
    return true;
}

// Built from the accepted screen state rather than the widgets alone: pharmacy, doctor and
// category come from the stored values. The disease travels only with narcotic prescriptions, and
// usage and advice only while their edits still show text.
ScripHeader TfrmBQ_LSCFLR::header() const
{
    ScripHeader h;
    h.patient = patient();
    h.pharmacy = m_pharmacy;
    h.doctor = m_doctorId;
    h.category = Category();
    h.narcotic = m_narcotic;
    h.disease = m_narcotic ? m_diseaseId : QString();
    h.doses = SEditZYTS->value();
    h.decoctions = SEditZYDJS->value();
    h.totalCents = EditCFJE->property("cents").toLongLong();
    h.herbalUsage = IEditZJYFZ->text().trimmed().isEmpty() ? QString() : m_herbalUsage;
    h.herbalAdvice = IEditYFZFZ->text().trimmed().isEmpty() ? QString() : m_herbalAdvice;
    return h;
}

// Makes one save line per grid row: the texts come from the grid, and the ids and factor come from
// records() at the same row, so rows and records must stay aligned.
QList<ScripLine> TfrmBQ_LSCFLR::lines(const QStringList &groups) const
{
    QList<ScripLine> out;
    const TOrderGridModel *m = Lines();
    for (int r = 0; r < LineCount(); ++r) {
        const t_CFXXRecord &line = records().at(r);
        ScripLine l;
        l.drug = line.YPNM00;
        l.name = m->text(r, ScripCol::DrugName).trimmed();
        l.dose = m->text(r, ScripCol::Dose).trimmed();
        l.quantity = m->text(r, ScripCol::Quantity).trimmed();
        l.unitName = m->text(r, ScripCol::QuantityUnit).trimmed();
        l.factor = line.ZHL000;
        l.remark = m->text(r, ScripCol::Remark).trimmed();
        const bool hasFrequency = !m->text(r, ScripCol::Frequency).trimmed().isEmpty();
        // The frequency id is sent only when the frequency cell shows text and PCID00 is non-zero.
        l.frequencyId = hasFrequency && line.PCID00 != 0 ? QString::number(line.PCID00) : QString();
        l.days = m->text(r, ScripCol::Period).trimmed();
        l.usage = m->text(r, ScripCol::Usage).trimmed();
        l.advice = m->text(r, ScripCol::UsageAdvice).trimmed();
        // A row past the end of groups gets group "0".
        l.group = groups.value(r, QStringLiteral("0"));
        l.skinTestKind = m->text(r, ScripCol::SkinTest).trimmed().isEmpty() ? QString() : line.PSLBID;
        l.lineUsage = m->text(r, ScripCol::LineUsage).trimmed();
        out << l;
    }
    return out;
}

// Runs the header checks, then the line checks, which also produce the groups and the skin-test
// flag, then the save. The callback writes the number into EditCFH as soon as it is taken.
void TfrmBQ_LSCFLR::TBtnSaveClick()
{
    if (!CheckPrescriptionHeader())
        return;
    QStringList groups;
    bool skinTest = false;
    if (!CheckPrescriptionLines(&groups, &skinTest))
        return;
    ScripHeader h = header();
    h.skinTest = skinTest;
    // SavePrescription moves step through the stages, so the catch can tell where the save
    // stopped. Header and line procedure errors get detail messages; number and commit errors go
    // through HandleDBError.
    ScripSaveStep step = ScripSaveStep::Number;
    QString number;
    try {
        number = SavePrescription(frmDB()->DBHis(), h, lines(groups), CurrentUserNumber(),
                                  [this](const QString &taken) { EditCFH->setText(taken); }, &step);
    } catch (const db::DbError &e) {
        switch (step) {
        case ScripSaveStep::Header:
            ShowErrorDetail(QStringLiteral("调用零散处方存储过程出错"), e.text());
            break;
        case ScripSaveStep::Line:
            ShowErrorDetail(QStringLiteral("调用零散处方明细存储过程出错"), e.text());
            break;
        case ScripSaveStep::Number:
        case ScripSaveStep::Commit:
            HandleDBError(kLSCFLRCaption, e.text());
            break;
        }
        return;
    }
    // Yes closes the screen; no keeps it open for the next prescription.
    if (AskYesNo(QStringLiteral("处方号为[") + number + QStringLiteral("]已保存，是否退出！"), kEntryCaption)) {
        close();
        return;
    }
    resetAfterSave();
}

void TfrmBQ_LSCFLR::resetAfterSave()
{
    // The patient, category, pharmacy, narcotic flag and disease stay for
    // the next prescription.
    EditCFJE->clear();
    // The cents go back to 0, so a new total starts from zero.
    EditCFJE->setProperty("cents", 0);
    EditCFH->clear();
    // The doctor must be picked again, and the levels reset with it.
    IEditYS->clear();
    IEditYS->ResultValues.clear();
    m_doctorId.clear();
    m_doctorName.clear();
    m_levels = DoctorLevels();
    m_filling = true;
    SEditZYTS->setValue(1);
    SEditZYDJS->setValue(0);
    m_filling = false;
    discardLines();
    // The drug list is rebuilt because the doctor's levels were just reset.
    SetDrugListSource();
    EditCH->setFocus();
}

} // namespace ward
