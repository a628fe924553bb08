/*
 * Reports the results of medical-technology documents. The screen has a list of documents filtered
 * by number, kind and order dates, a grid of the chosen document's sub-items, and tabs for the
 * report and, when the document names a drug, its skin test. ShowDocument reads a document's
 * sub-items and report and copies each sub-item's description into WorkingList. Moving between
 * sub-items stores the edited description there and shows the next one, so all descriptions are
 * saved together. TBtnSaveClick checks the entry with FirstReportProblem, then writes the
 * descriptions and the diagnosis and calls SP_YJ_JGBG00 in one transaction. It then rebuilds the
 * list and selects the document and sub-item again. m_showing silences the grid-change handlers
 * while the code itself moves rows.
 */
#include "clinical/UnitYJ_Jgbg.h"

#include "app/CardReading.h"
#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "clinical/MedTechListModel.h"
#include "clinical/MedTechPatient.h"
#include "components/GridSort.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "database/StoredProc.h"
#include "platform/Gbk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QSignalBlocker>
#include <QTextCursor>

namespace ward {

namespace {

const QString kJgbgCaption = QStringLiteral("项目结果报告");
// The action name handed to MedTechScreen with the screen's object name and caption.
const char *const kJgbgAction = "BQ_I_JGBG";

// The titled columns of the document list, each given as a field and its heading.
const MedTechTitle kJgbgListTitles[] = {
    {"YJFZH0", "分组号"},   {"ZYHGHH", "住院/门诊号"}, {"BRXM00", "病人姓名"}, {"ZLXMJC", "项目简称"},
    {"ZDMC00", "诊断名称"}, {"BZ0000", "备注"},        {"KDKSMC", "申请部门"}, {"LRXM00", "录入人"},
    {"KDRQ00", "开单日期"}, {"KDSJ00", "开单时间"},    {"KDYSXM", "医生"},     {"YJDJH0", "医技单据号"}};

// Adds a labelled multi-line edit where Tab moves the focus instead of inserting a tab character.
QPlainTextEdit *memo(QWidget *parent, QVBoxLayout *column, const char *name, const QString &label)
{
    column->addWidget(new QLabel(label, parent));
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setTabChangesFocus(true);
    column->addWidget(m);
    return m;
}

// Adds a labelled edit that takes no focus, so tabbing passes over values that are only shown.
QLineEdit *readOnlyEdit(QWidget *parent, QVBoxLayout *column, const char *name, const QString &label)
{
    column->addWidget(new QLabel(label, parent));
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    column->addWidget(e);
    return e;
}

} // namespace

// The header and the report are cleared once the form exists, which also takes the skin-test tab
// out.
TfrmYJ_Jgbg::TfrmYJ_Jgbg(QWidget *parent) : MedTechScreen(parent, "frmYJ_JGBG", kJgbgCaption, QLatin1String(kJgbgAction))
{
    setProperty("helpTopic", QStringLiteral("医技项目结果报告"));
    buildForm();
    clearHeader();
    clearReport();
}

TfrmYJ_Jgbg::~TfrmYJ_Jgbg() = default;

void TfrmYJ_Jgbg::buildForm()
{
    auto *root = new QVBoxLayout(this);
    addToolBar(root, {{&TBtnSave, "TBtnSave", "保存(&S)"},
                      {&TBtnCancel, "TBtnCancel", "取消(&C)"},
                      {&TBtnRefresh, "TBtnRefresh", "刷新(&R)"},
                      {&TBtnWbg, "TBtnWbg", "未报告(&B)"},
                      {&TBtnExit, "TBtnExit", "退出(&X)"}});
    // Checkable, so toggling it switches the list between all documents and unreported ones and
    // refreshes it.
    TBtnWbg->setCheckable(true);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    addHeaderEdits(header, h, {Name, Department, Bed, BirthDate});
    CmbZh = addBalanceBox(header, h, "CmbZh", QStringLiteral("账户"));
    addHeaderEdits(header, h, {Sex, FeeClass});
    h->addStretch(1);
    root->addWidget(header);

    auto *filter = new QWidget(this);
    auto *f = new QHBoxLayout(filter);
    auto *labels = new QVBoxLayout;
    labels->addWidget(new QLabel(QStringLiteral("挂号号"), filter));
    labels->addWidget(new QLabel(QStringLiteral("住院号"), filter));
    f->addLayout(labels);
    addNumberBox(filter, f);
    addKindBox(filter, f);
    addDateRange(filter, f, QStringLiteral("开单日期"), QString(), false);
    f->addStretch(1);
    root->addWidget(filter);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QSplitter(Qt::Vertical, split);
    addDocumentList(left, kJgbgListTitles);
    QryBg = new MedTechListModel(this);
    DBGridBg = addDetailGrid(left, "DBGridBg", QryBg, kMedTechSubItemTitles);

    PgcMain = new QTabWidget(split);
    PgcMain->setObjectName(QStringLiteral("PgcMain"));
    TsJgbg = new QWidget(PgcMain);
    TsJgbg->setObjectName(QStringLiteral("TsJgbg"));
    auto *r = new QVBoxLayout(TsJgbg);
    EdtBgys = readOnlyEdit(TsJgbg, r, "EdtBgys", QStringLiteral("结果报告医生"));
    r->addWidget(new QLabel(QStringLiteral("临床诊断名称"), TsJgbg));
    InpEdtZd = new TInputEditBDE(TsJgbg);
    InpEdtZd->setObjectName(QStringLiteral("InpEdtZd"));
    {
        // Diagnosis lookup over VW_XT_ICD900, showing at most 30 records. Entries can be found by
        // code, name, pinyin code or wubi code.
        TQueryOption &o = InpEdtZd->QueryOption();
        o.TableName = QStringLiteral("VW_XT_ICD900");
        o.RecordNumber = 30;
        o.setFields({{QStringLiteral("JBMC00"), QStringLiteral("疾病名称"), 200, true},
                     {QStringLiteral("ICD900"), QStringLiteral("ICD9编码"), 80, true},
                     {QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 80, true},
                     {QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 80, true}});
        o.InputFieldBM = QStringLiteral("ICD900");
        o.InputFieldMC = QStringLiteral("JBMC00");
        o.InputFieldPYM = QStringLiteral("PYSM00");
        o.InputFieldWBM = QStringLiteral("WBSM00");
        InpEdtZd->setEnterBh(false);
        InpEdtZd->setActAsEdit(false);
        InpEdtZd->setInputFieldIndex(svALL);
    }
    r->addWidget(InpEdtZd);
    MemJglr = memo(TsJgbg, r, "MemJglr", QStringLiteral("结果录入："));
    r->addWidget(new QLabel(QStringLiteral("子项目结果描述："), TsJgbg));
    CmbMb = new QComboBox(TsJgbg);
    CmbMb->setObjectName(QStringLiteral("CmbMb"));
    r->addWidget(CmbMb);
    MemZxmms = new QPlainTextEdit(TsJgbg);
    MemZxmms->setObjectName(QStringLiteral("MemZxmms"));
    MemZxmms->setTabChangesFocus(true);
    r->addWidget(MemZxmms);
    EdtBgrq = readOnlyEdit(TsJgbg, r, "EdtBgrq", QStringLiteral("结果报告日期"));
    PgcMain->addTab(TsJgbg, QStringLiteral("结果报告"));

    // The skin-test page is built but not added as a tab. ShowDocument adds it only for a document
    // with a drug, and SkinTest reads its presence as the skin-test case.
    TsPs = new QWidget(PgcMain);
    TsPs->hide();
    TsPs->setObjectName(QStringLiteral("TsPs"));
    auto *s = new QVBoxLayout(TsPs);
    EdtPsyp = readOnlyEdit(TsPs, s, "EdtPsyp", QStringLiteral("皮试药品:"));
    auto *group = new QGroupBox(QStringLiteral("皮试是否正常"), TsPs);
    group->setObjectName(QStringLiteral("GrpPs"));
    auto *g = new QHBoxLayout(group);
    RbZc = addRadioButton(group, g, "RbZc", QStringLiteral("正常"));
    RbGm = addRadioButton(group, g, "RbGm", QStringLiteral("过敏"));
    s->addWidget(group);
    MemPsms = memo(TsPs, s, "MemPsms", QStringLiteral("结果描述："));
    s->addWidget(new QLabel(QStringLiteral("备注:"), TsPs));
    EdtPsbz = new QLineEdit(TsPs);
    EdtPsbz->setObjectName(QStringLiteral("EdtPsbz"));
    s->addWidget(EdtPsbz);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    root->addWidget(split, 1);

    // The limits count GBK bytes, not characters.
    limitBytes(MemJglr, 99);
    limitBytes(MemZxmms, 59);

    onCommand(TBtnSave, [this] { TBtnSaveClick(); });
    onCommand(TBtnCancel, [this] { TBtnCancelClick(); });
    onCommand(TBtnRefresh, [this] { Refresh(); });
    onToggle(TBtnWbg, [this] { Refresh(); });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    // Row changes made by the code itself, while m_showing is set, are ignored; the caller shows
    // the document or sub-item explicitly afterwards.
    connect(DBGridXm, &TWardGrid::currentSourceRowChanged, this, [this] {
        if (!m_showing)
            ShowDocument();
    });
    connect(DBGridBg, &TWardGrid::currentSourceRowChanged, this, [this] {
        if (!m_showing)
            subItemRowChanged();
    });
    // Takes over a chosen diagnosis only when the lookup left result values.
    connect(InpEdtZd, &TInputEditBDE::exited, this, [this] {
        if (!InpEdtZd->ResultValues.isEmpty())
            DiagnosisChosen(InpEdtZd->ResultValues);
    });
    // Index 0 is the blank entry and picks nothing. Any other template replaces the description
    // and is stored into WorkingList at once.
    connect(CmbMb, &QComboBox::activated, this, [this](int index) {
        if (index <= 0)
            return;
        MemZxmms->setPlainText(CmbMb->itemText(index));
        storeDescription();
    });
    // Choosing a skin-test answer locks the document list, as editing does.
    connect(RbZc, &QRadioButton::clicked, this, [this] { lockList(); });
    connect(RbGm, &QRadioButton::clicked, this, [this] { lockList(); });
    InpEdtZd->installEventFilter(this);
    MemZxmms->installEventFilter(this);
}

// After each change, if the GBK width of the text exceeds the limit, characters are cut from the
// end until it fits. For example, with a limit of 59, a text 61 bytes wide loses its last two-byte
// character and ends at 59. The edit's signals are blocked during the reset so the handler does
// not run again, and the cursor is put at the end.
void TfrmYJ_Jgbg::limitBytes(QPlainTextEdit *m, int bytes)
{
    connect(m, &QPlainTextEdit::textChanged, this, [m, bytes] {
        QString text = m->toPlainText();
        if (platform::gbkWidth(text) <= bytes)
            return;
        while (!text.isEmpty() && platform::gbkWidth(text) > bytes)
            text.chop(1);
        QSignalBlocker block(m);
        m->setPlainText(text);
        QTextCursor c = m->textCursor();
        c.movePosition(QTextCursor::End);
        m->setTextCursor(c);
    });
}

// Enter in the diagnosis edit moves focus to the next control and lets the key pass on. Any other
// key there locks the list. Leaving the description edit stores its text into WorkingList.
bool TfrmYJ_Jgbg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == InpEdtZd) {
            if (enter) {
                focusNextChild();
                return false;
            }
            // Editing the report locks the document in place.
            lockList();
        }
    } else if (event->type() == QEvent::FocusOut && watched == MemZxmms) {
        storeDescription();
    }
    return MedTechScreen::eventFilter(watched, event);
}

// Keeps the document from changing under unsaved edits. BuildList, ShowDocument, saving and
// cancelling enable the list again.
void TfrmYJ_Jgbg::lockList()
{
    DBGridXm->setEnabled(false);
}

// Empties every report field and the working state. m_showing is set meanwhile so that clearing
// triggers no handlers.
void TfrmYJ_Jgbg::clearReport()
{
    m_showing = true;
    EdtBgys->clear();
    InpEdtZd->clear();
    InpEdtZd->ResultValues.clear();
    MemJglr->clear();
    MemZxmms->clear();
    EdtBgrq->clear();
    CmbMb->clear();
    CmbMb->hide();
    // Exclusive radio buttons cannot be unchecked directly, so exclusivity is lifted for the
    // moment of unchecking.
    for (QRadioButton *rb : {RbZc, RbGm}) {
        rb->setAutoExclusive(false);
        rb->setChecked(false);
        rb->setAutoExclusive(true);
    }
    MemPsms->clear();
    EdtPsbz->clear();
    EdtPsyp->clear();
    // Taking the tab out makes SkinTest false until a document with a drug adds it back.
    const int skin = PgcMain->indexOf(TsPs);
    if (skin >= 0)
        PgcMain->removeTab(skin);
    WorkingList.clear();
    m_subRow = -1;
    m_diagnosisName.clear();
    m_diagnosisCode.clear();
    m_showing = false;
}

// Forgets the patient: header, both grids, the patient id and the report.
void TfrmYJ_Jgbg::resetPatient()
{
    clearHeader();
    QryXm->clear();
    QryBg->clear();
    m_patientId = -1;
    clearReport();
}

// Looks up the typed number as an inpatient ("1") or an outpatient ("0") from the kind box. An
// outpatient with an active card raises an error inside the same try. That error, like a failed
// lookup, is shown and resets the patient.
void TfrmYJ_Jgbg::TypedLookup()
{
    if (!numberToLookUp())
        return;
    const bool inpatient = CmbLb->currentText() == QStringLiteral("住院");
    m_kindText = inpatient ? QStringLiteral("1") : QStringLiteral("0");
    try {
        const MedTechPatient p = LookupPatientByNumber(frmDB()->DBHis(), m_number, m_kindText);
        showPatient(p);
        showBalance(p, CmbLb->currentText() != QStringLiteral("门诊"));
        // This screen reads no card, so an outpatient holding one is refused.
        if (!inpatient && PatientHasActiveCard(QString::number(qint64(m_patientId))))
            throw db::DbError::application(QStringLiteral("持卡门诊病人必须读卡！"));
    } catch (const db::DbError &e) {
        ShowErrorDetail(kJgbgCaption, e.text());
        resetPatient();
    }
}

// After the lookup and the list, the report tab is shown with the diagnosis edit focused for
// entry.
void TfrmYJ_Jgbg::NumberEntered()
{
    TypedLookup();
    BuildList();
    PgcMain->setCurrentWidget(TsJgbg);
    InpEdtZd->setFocus();
}

void TfrmYJ_Jgbg::Refresh()
{
    TypedLookup();
    BuildList();
}

// Builds the list filter from the ward, the unreported toggle, the number, the patient and the
// dates. The list opens with m_showing set, so selecting row 0 does not show a document twice;
// ShowDocument is called once at the end. An open error is handled and its result kept in
// DBErrorResult.
void TfrmYJ_Jgbg::BuildList()
{
    ReportFilter f;
    f.ward = CurrentWardNumber();
    f.unreportedOnly = TBtnWbg->isChecked();
    f.number = m_number;
    f.patientId = m_patientId;
    f.from = DtpFrom->date();
    f.to = DtpTo->date();
    m_showing = true;
    if (const auto error = openDocumentList(ReportListSql(f)))
        DBErrorResult = HandleDBError(kJgbgCaption, *error);
    showTitledColumns();
    if (QryXm->rowCount() > 0)
        DBGridXm->setCurrentSourceRow(0);
    m_showing = false;
    DBGridXm->setEnabled(true);
    ShowDocument();
}

int TfrmYJ_Jgbg::currentRow() const
{
    return DBGridXm->currentSourceRow();
}

bool TfrmYJ_Jgbg::SkinTest() const
{
    return PgcMain->indexOf(TsPs) >= 0;
}

void TfrmYJ_Jgbg::ShowDocument()
{
    const int row = currentRow();
    // With no list or no current row, everything is cleared and the list is unlocked.
    if (!QryXm->isOpen() || row < 0) {
        QryBg->clear();
        clearReport();
        DBGridXm->setEnabled(true);
        return;
    }
    clearReport();
    m_showing = true;
    const qint64 doc = QryXm->textAt(row, QStringLiteral("YJDJH0")).toLongLong();
    db::Connection &c = frmDB()->DBHis();
    try {
        QryBg->loadSql(c, QStringLiteral("SELECT XMMC00, JGDW00, CKZ000, BZ0000, JGMS00, BGXMID, SQXMID, YWMXID "
                                         "FROM YJ_YWBGMX WHERE YJDJH0 = :d ORDER BY ID0000"),
                       {{QStringLiteral("d"), doc}});
        // These columns stay loaded for WorkingList and the saves but are not shown.
        for (const char *hidden : {"JGMS00", "BGXMID", "SQXMID", "YWMXID"})
            DBGridBg->setColumnHidden(QryBg->fieldIndex(QString::fromLatin1(hidden)), true);
        db::Query q(c, QStringLiteral("SELECT BGYSXM, ZDID00, YPNM00, ZDMC00, JGBGRQ, JGLR00, BRID00 FROM YJ_YW0000 "
                                      "WHERE YJDJH0 = :d"));
        q.bind(QStringLiteral("d"), doc).exec();
        if (q.next()) {
            EdtBgys->setText(q.text(QStringLiteral("BGYSXM")).trimmed());
            m_diagnosisName = q.text(QStringLiteral("ZDMC00")).trimmed();
            m_diagnosisCode = q.text(QStringLiteral("ZDID00")).trimmed();
            InpEdtZd->setText(m_diagnosisName);
            EdtBgrq->setText(q.text(QStringLiteral("JGBGRQ")).trimmed());
            MemJglr->setPlainText(q.text(QStringLiteral("JGLR00")));
            // A null or 0 drug number means no skin test; otherwise the skin-test tab is added and
            // filled from the patient's record for that drug.
            const QString drug = q.value(QStringLiteral("YPNM00")).isNull()
                                     ? QString()
                                     : QString::number(q.integer(QStringLiteral("YPNM00")));
            if (!drug.isEmpty() && drug != QLatin1String("0")) {
                PgcMain->addTab(TsPs, QStringLiteral("皮试结果"));
                PgcMain->setCurrentWidget(TsPs);
                EdtPsyp->setText(db::selectValue(c, QStringLiteral("SELECT YPMC00 FROM BM_YD0000 WHERE YPNM00 = :y"),
                                                 {{QStringLiteral("y"), drug.toLongLong()}})
                                     .toString()
                                     .trimmed());
                db::Query a(c, QStringLiteral("SELECT ZCBZ00, JGMS00, BZ0000 FROM YJ_BRGMJL WHERE BRID00 = :b AND YPNM00 = :y"));
                a.bind(QStringLiteral("b"), q.integer(QStringLiteral("BRID00"))).bind(QStringLiteral("y"), drug.toLongLong()).exec();
                if (a.next()) {
                    (a.text(QStringLiteral("ZCBZ00")).trimmed() == QLatin1String("Y") ? RbZc : RbGm)->setChecked(true);
                    MemPsms->setPlainText(a.text(QStringLiteral("JGMS00")));
                    EdtPsbz->setText(a.text(QStringLiteral("BZ0000")));
                }
            } else {
                PgcMain->setCurrentWidget(TsJgbg);
            }
        }
    } catch (const db::DbError &) {
        // The document shows what could be read; the list stays usable.
    }
    DBGridXm->setEnabled(true);
    WorkingList.clear();
    // Each working entry holds the sub-item's BGXMID, its grid row and the description as loaded.
    // Saving uses the row to jump to a sub-item that needs attention.
    for (int r = 0; r < QryBg->rowCount(); ++r) {
        const double id = QryBg->value(r, QStringLiteral("BGXMID")).toDouble();
        WorkingList << ZXM{id, r, id, QryBg->textAt(r, QStringLiteral("JGMS00"))};
    }
    // The first sub-item is selected while m_showing is still set, so subItemRowChanged does not
    // store the just-cleared memo. ShowSubItem then shows it explicitly.
    if (QryBg->rowCount() > 0)
        DBGridBg->setCurrentSourceRow(0);
    m_showing = false;
    m_subRow = DBGridBg->currentSourceRow();
    ShowSubItem();
}

// Shows the description of the current sub-item: the working copy if there is one, otherwise the
// stored JGMS00. The template box is filled with that sub-item's active templates after a blank
// first entry, and is hidden when there are none. A read error leaves the template box as it was.
void TfrmYJ_Jgbg::ShowSubItem()
{
    const int row = DBGridBg->currentSourceRow();
    m_subRow = row;
    if (row < 0 || QryBg->rowCount() == 0)
        return;
    const double id = QryBg->value(row, QStringLiteral("BGXMID")).toDouble();
    QString description;
    bool found = false;
    for (const ZXM &z : WorkingList) {
        if (z.BGXMID == id) {
            description = z.JGMS00;
            found = true;
            break;
        }
    }
    try {
        db::Connection &c = frmDB()->DBHis();
        if (!found)
            description = db::selectValue(c, QStringLiteral("SELECT JGMS00 FROM YJ_YWBGMX WHERE YJDJH0 = :d AND BGXMID = :i"),
                                          {{QStringLiteral("d"), QryXm->textAt(currentRow(), QStringLiteral("YJDJH0")).toLongLong()},
                                           {QStringLiteral("i"), id}})
                              .toString();
        QStringList templates;
        db::Query t(c, QStringLiteral("SELECT JGMS00 FROM XT_ZLXMJG WHERE YXBZ00 = 'Y' AND ZLXMID = :i ORDER BY ID0000"));
        t.bind(QStringLiteral("i"), id).exec();
        while (t.next())
            templates << t.text(QStringLiteral("JGMS00"));
        CmbMb->clear();
        if (templates.isEmpty()) {
            CmbMb->hide();
        } else {
            CmbMb->addItem(QString());
            CmbMb->addItems(templates);
            CmbMb->setCurrentIndex(0);
            CmbMb->show();
        }
    } catch (const db::DbError &) {
        // The description stays as found.
    }
    MemZxmms->setPlainText(description);
}

// Copies the memo into the working entry of the sub-item last shown, which is the first entry with
// the same BGXMID. No valid row means there is nothing to store.
void TfrmYJ_Jgbg::storeDescription()
{
    if (m_subRow < 0 || m_subRow >= QryBg->rowCount())
        return;
    const double id = QryBg->value(m_subRow, QStringLiteral("BGXMID")).toDouble();
    for (ZXM &z : WorkingList) {
        if (z.BGXMID == id) {
            z.JGMS00 = MemZxmms->toPlainText();
            return;
        }
    }
}

void TfrmYJ_Jgbg::subItemRowChanged()
{
    // The description typed for the row left is kept.
    storeDescription();
    // The store comes first because ShowSubItem moves m_subRow and overwrites the memo.
    ShowSubItem();
}

void TfrmYJ_Jgbg::DiagnosisChosen(const QStringList &values)
{
    if (values.isEmpty())
        return;
    // The lookup's first value is the name and its second the code.
    m_diagnosisName = values.value(0).trimmed();
    m_diagnosisCode = values.value(1).trimmed();
    InpEdtZd->setText(m_diagnosisName);
}

// The memo's text is stored first so that the sub-item being edited is saved too. choice is 0 for
// normal, 1 for allergic and -1 for no answer. An outpatient whose document's patient holds an
// active card is refused before anything is checked.
void TfrmYJ_Jgbg::TBtnSaveClick()
{
    DBGridXm->setEnabled(true);
    storeDescription();
    DBGridBg->setFocus();
    const int row = currentRow();
    if (!QryXm->isOpen() || row < 0)
        return;
    const qint64 doc = QryXm->textAt(row, QStringLiteral("YJDJH0")).toLongLong();
    const bool skin = SkinTest();
    const int choice = RbZc->isChecked() ? 0 : RbGm->isChecked() ? 1 : -1;
    db::Connection &c = frmDB()->DBHis();
    try {
        if (QryXm->textAt(row, QStringLiteral("MZZYBZ")) != QLatin1String("1")
            && PatientHasActiveCard(QryXm->textAt(row, QStringLiteral("BRID00"))))
            throw db::DbError::application(QStringLiteral("持卡门诊病人必需读卡！"));
        ReportEntry entry;
        entry.skinTest = skin;
        entry.diagnosis = InpEdtZd->text();
        entry.resultText = MemJglr->toPlainText();
        for (const ZXM &z : WorkingList)
            entry.subItemDescriptions << z.JGMS00;
        entry.skinChoice = choice;
        const ReportProblem problem = FirstReportProblem(entry);
        // The first problem found is shown, and the focus goes to where it lies, including the
        // grid row of the sub-item concerned. Nothing is written.
        if (!problem.message.isEmpty()) {
            ShowInfo(problem.message);
            switch (problem.where) {
            case ReportProblem::Diagnosis:
                PgcMain->setCurrentWidget(TsJgbg);
                InpEdtZd->setFocus();
                break;
            case ReportProblem::ResultText:
                PgcMain->setCurrentWidget(TsJgbg);
                MemJglr->setFocus();
                break;
            case ReportProblem::SubItem:
                PgcMain->setCurrentWidget(TsJgbg);
                DBGridBg->setCurrentSourceRow(WorkingList.at(problem.subItem).Row);
                break;
            case ReportProblem::SkinChoice:
                PgcMain->setCurrentWidget(TsPs);
                break;
            case ReportProblem::None:
                break;
            }
            return;
        }
        const QString diagnosis = InpEdtZd->text().trimmed();
        // The code saved is the one of the diagnosis shown: the document's
        // own, or the row chosen for it; a name typed over it has none.
        const QString code = skin || diagnosis != m_diagnosisName ? QString() : m_diagnosisCode;
        const QString skinDescription = skin ? SkinTestDescription(MemPsms->toPlainText(), choice) : MemPsms->toPlainText();
        // The id of the sub-item shown, or 0 without one; it is used again after saving to select
        // the same sub-item.
        const double subItem = m_subRow >= 0 ? QryBg->value(m_subRow, QStringLiteral("BGXMID")).toDouble() : 0;

        // The descriptions, the diagnosis and the report go in together.
        c.begin();
        try {
            for (const ZXM &z : WorkingList)
                db::execSql(c, QStringLiteral("UPDATE YJ_YWBGMX SET JGMS00 = :t WHERE BGXMID = :i AND YJDJH0 = :d"),
                            {{QStringLiteral("t"), z.JGMS00}, {QStringLiteral("i"), z.BGXMID}, {QStringLiteral("d"), doc}});
            db::execSql(c, QStringLiteral("UPDATE YJ_YW0000 SET ZDID00 = :zd, ZDMC00 = :mc WHERE YJDJH0 = :d"),
                        {{QStringLiteral("zd"), code}, {QStringLiteral("mc"), diagnosis}, {QStringLiteral("d"), doc}});
            db::StoredProc p(c, QStringLiteral("SP_YJ_JGBG00"));
            p.setParam(QStringLiteral("PYJDJH0"), double(doc));
            // An empty diagnosis or code goes to the procedure as null.
            p.setParam(QStringLiteral("PZDID00"), diagnosis.isEmpty() || code.isEmpty() ? QVariant() : QVariant(code));
            p.setParam(QStringLiteral("PJGLR00"), MemJglr->toPlainText());
            // Null when the document has no sub-items.
            p.setParam(QStringLiteral("PZLXMID"), QryBg->rowCount() > 0 ? QVariant(subItem) : QVariant());
            p.setParam(QStringLiteral("PMXJGMS"), MemZxmms->toPlainText());
            p.setParam(QStringLiteral("PPSJGMS"), skinDescription);
            p.setParam(QStringLiteral("PPSJGBZ"), skin ? 1 : 0);
            // Normal is "Y", allergic is "N", and no answer is null.
            p.setParam(QStringLiteral("PZCBZ00"), choice == 0 ? QVariant(QStringLiteral("Y"))
                                                  : choice == 1 ? QVariant(QStringLiteral("N"))
                                                                : QVariant());
            p.setParam(QStringLiteral("PXKH000"), LoginBadgeNo);
            p.setParam(QStringLiteral("PBGKSBH"), QryXm->textAt(row, QStringLiteral("YJKSBH")).toDouble());
            p.setParam(QStringLiteral("PPSBZ00"), EdtPsbz->text());
            p.execProc();
            c.commit();
        } catch (...) {
            c.rollback();
            throw;
        }
        // The rebuilt list starts at row 0, so the saved document is found by number and selected
        // again. Its sub-item is then selected again by id.
        BuildList();
        if (const int r = documentRow(doc); r >= 0)
            DBGridXm->setCurrentSourceRow(r);
        for (int r = 0; r < QryBg->rowCount(); ++r) {
            if (QryBg->value(r, QStringLiteral("BGXMID")).toDouble() == subItem) {
                DBGridBg->setCurrentSourceRow(r);
                break;
            }
        }
        ShowInfo(QStringLiteral("保存完毕!"));
    } catch (const db::DbError &e) {
        ShowErrorDetail(kJgbgCaption, e.text());
    }
}

// Showing the document again throws away unsaved edits and WorkingList, and the list is unlocked.
void TfrmYJ_Jgbg::TBtnCancelClick()
{
    if (QryXm->rowCount() > 0)
        ShowDocument();
    DBGridXm->setEnabled(true);
}

} // namespace ward
