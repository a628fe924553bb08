#include "clinical/UnitYJ_Xmjj.h"

#include "app/CardReading.h"
#include "app/CommandGuard.h"
#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "clinical/MedTechListModel.h"
#include "clinical/MedTechPatient.h"
#include "clinical/UnitYJ_Ywmx.h"
#include "components/EditRowSet.h"
#include "components/GridSort.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kCaption = QStringLiteral("医技项目估价");
const char *const kAction = "BQ_I_XMJJ";

const std::pair<const char *, const char *> kListTitles[] = {
    {"YJFZH0", "分组号"},   {"ZYHGHH", "住院/门诊号"}, {"BRXM00", "病人姓名"}, {"ZLXMJC", "项目简称"},
    {"SL0000", "数量"},     {"ZJE000", "总金额"},      {"ZDMC00", "诊断名称"}, {"BZ0000", "备注"},
    {"KDKSMC", "申请部门"}, {"LRXM00", "录入人"},      {"KDRQ00", "开单日期"}, {"KDSJ00", "开单时间"},
    {"KDYSXM", "医生"},     {"YJDJH0", "医技单据号"}};

// The estimate's cell editor: the amount as typed, whatever the back end
// reads the column as (a number editor would round or refuse places on its
// own), so that the screen rounds it once, to the cent.
class EstimateDelegate : public EditRowSetDelegate {
public:
    using EditRowSetDelegate::EditRowSetDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *line = new QLineEdit(parent);
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), line));
        return line;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(index.data(Qt::DisplayRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            model->setData(index, line->text(), Qt::EditRole);
    }
};

} // namespace

TfrmYJ_Xmjj::TfrmYJ_Xmjj(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmYJ_XMJJ"));
    setWindowTitle(kCaption);
    buildForm();
    EdtHm->clear();
    m_settingKind = true;
    CmbLb->setCurrentIndex(1);
    m_settingKind = false;
}

TfrmYJ_Xmjj::~TfrmYJ_Xmjj() = default;

void TfrmYJ_Xmjj::buildForm()
{
    auto *root = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBtnDk = addToolBarButton(bar, "TBtnDk", QStringLiteral("读卡(&K)"));
    TBtnGj = addToolBarButton(bar, "TBtnGj", QStringLiteral("估价(&J)"));
    TBtnYt = addToolBarButton(bar, "TBtnYt", QStringLiteral("疑退(&B)"));
    TBtnSx = addToolBarButton(bar, "TBtnSx", QStringLiteral("刷新(&R)"));
    TBtnScxm = addToolBarButton(bar, "TBtnScxm", QStringLiteral("删项目(&E)"));
    TBtnAdd = addToolBarButton(bar, "TBtnAdd", QStringLiteral("添加(&A)"));
    TBtnDel = addToolBarButton(bar, "TBtnDel", QStringLiteral("删除(&D)"));
    TBtnSave = addToolBarButton(bar, "TBtnSave", QStringLiteral("保存(&S)"));
    TBtnCancel = addToolBarButton(bar, "TBtnCancel", QStringLiteral("取消(&C)"));
    TBtnExit = addToolBarButton(bar, "TBtnExit", QStringLiteral("退出(&X)"));
    TBtnHelp = addToolBarButton(bar, "TBtnHelp", QStringLiteral("帮助(&H)"));
    TBtnAdd->setToolTip(QStringLiteral("添加收费项目"));
    TBtnDel->setToolTip(QStringLiteral("删除收费项目"));
    for (QAction *a : bar->actions()) {
        QWidget *w = bar->widgetForAction(a);
        if (w == TBtnDk || w == TBtnHelp)
            a->setVisible(false);
    }
    root->addWidget(bar);

    auto *filter = new QWidget(this);
    auto *f = new QHBoxLayout(filter);
    f->addWidget(new QLabel(QStringLiteral("类别"), filter));
    CmbLb = new QComboBox(filter);
    CmbLb->setObjectName(QStringLiteral("CmbLb"));
    CmbLb->addItems({QStringLiteral("门诊"), QStringLiteral("住院")});
    f->addWidget(CmbLb);
    f->addWidget(new QLabel(QStringLiteral("挂号号\n住院号"), filter));
    EdtHm = new QLineEdit(filter);
    EdtHm->setObjectName(QStringLiteral("EdtHm"));
    EdtHm->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdtHm));
    f->addWidget(EdtHm);
    BtnCard = new QPushButton(QStringLiteral("卡"), filter);
    BtnCard->setObjectName(QStringLiteral("BtnCard"));
    BtnCard->setFixedWidth(BtnCard->fontMetrics().horizontalAdvance(QStringLiteral("卡")) * 2 + 8);
    f->addWidget(BtnCard);
    f->addWidget(new QLabel(QStringLiteral("开单日期"), filter));
    for (QDateEdit **d : {&DtpFrom, &DtpTo}) {
        *d = new QDateEdit(filter);
        (*d)->setCalendarPopup(true);
        (*d)->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
        f->addWidget(*d);
    }
    DtpFrom->setObjectName(QStringLiteral("DtpFrom"));
    DtpTo->setObjectName(QStringLiteral("DtpTo"));
    f->addStretch(1);
    root->addWidget(filter);

    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    EdtXm = addHeaderEdit(header, h, "EdtXm", QStringLiteral("姓名"));
    EdtXb = addHeaderEdit(header, h, "EdtXb", QStringLiteral("性别"));
    EdtKb = addHeaderEdit(header, h, "EdtKb", QStringLiteral("科别"));
    EdtCsrq = addHeaderEdit(header, h, "EdtCsrq", QStringLiteral("出生日期"));
    EdtCh = addHeaderEdit(header, h, "EdtCh", QStringLiteral("床号"));
    EdtFb = addHeaderEdit(header, h, "EdtFb", QStringLiteral("费别"));
    h->addWidget(new QLabel(QStringLiteral("账户"), header));
    CmbZh = new QComboBox(header);
    CmbZh->setObjectName(QStringLiteral("CmbZh"));
    h->addWidget(CmbZh);
    h->addStretch(1);
    root->addWidget(header);

    auto *split = new QSplitter(Qt::Vertical, this);
    DBGridXm = new TWardGrid(split);
    DBGridXm->setObjectName(QStringLiteral("DBGridXm"));
    DBGridXm->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridXm->setSelectionMode(QAbstractItemView::SingleSelection);
    QryXm = new MedTechListModel(this);
    for (const auto &t : kListTitles)
        QryXm->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    DBGridXm->setSourceModel(QryXm);
    m_listSelect = std::make_unique<BoundSelect>(frmDB()->DBHis(), [this](db::Query &q) {
        QryXm->load(q);
        return QryXm->rowCount();
    });
    DBGridXm->sortOnServer(m_listSelect.get());

    DBGridJj = new TWardGrid(split);
    DBGridJj->setObjectName(QStringLiteral("DBGridJj"));
    DBGridJj->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGridJj->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridJj->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                              | QAbstractItemView::EditKeyPressed);
    QryJj = new EditRowSet(this);
    QryJj->setColumns({{QStringLiteral("YJFZH0"), QStringLiteral("分组号")},
                       {QStringLiteral("XMMC00"), QStringLiteral("收费名称")},
                       {QStringLiteral("JJJE00"), QStringLiteral("估价金额")},
                       {QStringLiteral("SFCS00"), QStringLiteral("收费次数")},
                       {QStringLiteral("SFXX00"), QStringLiteral("收费下限")},
                       {QStringLiteral("SFSX00"), QStringLiteral("收费上限")},
                       {QStringLiteral("GFJE00"), QStringLiteral("其它支付")},
                       {QStringLiteral("ZFJE00"), QStringLiteral("现金支付")},
                       {QStringLiteral("JZJE00"), QStringLiteral("记帐金额")},
                       {QStringLiteral("YBBZ00"), QStringLiteral("医保")},
                       {QStringLiteral("GDBZ00"), QStringLiteral("固定标志")},
                       {QStringLiteral("FJFYBZ"), QStringLiteral("附加费用")},
                       {QStringLiteral("SFXMID"), QStringLiteral("SFXMID")}});
    for (const char *flag : {"YBBZ00", "GDBZ00", "FJFYBZ"})
        QryJj->setPickList(QString::fromLatin1(flag), {QStringLiteral("Y"), QStringLiteral("N")},
                           {QStringLiteral("是"), QStringLiteral("否")});
    QryJj->setStatements(
        QStringLiteral("INSERT INTO YJ_YWJJ00 (ID0000, YJDJH0, YJFZH0, SFXMID, SL0000, SFCS00, JJJE00, GFJE00, ZFJE00, "
                       "JZJE00, SFXX00, SFSX00, YBBZ00, GDBZ00, FJFYBZ, MXID00) VALUES (:ID0000, :YJDJH0, :YJFZH0, "
                       ":SFXMID, :SL0000, :SFCS00, :JJJE00, :GFJE00, :ZFJE00, :JZJE00, :SFXX00, :SFSX00, :YBBZ00, "
                       ":GDBZ00, 'N', :MXID00)"),
        QStringLiteral("UPDATE YJ_YWJJ00 SET YJDJH0 = :YJDJH0, YJFZH0 = :YJFZH0, SFXMID = :SFXMID, SL0000 = :SL0000, "
                       "SFCS00 = :SFCS00, JJJE00 = :JJJE00, GFJE00 = :GFJE00, ZFJE00 = :ZFJE00, JZJE00 = :JZJE00, "
                       "SFXX00 = :SFXX00, SFSX00 = :SFSX00, YBBZ00 = :YBBZ00, GDBZ00 = :GDBZ00, FJFYBZ = :FJFYBZ, "
                       "MXID00 = :MXID00 WHERE ID0000 = :OLD_ID0000"),
        QStringLiteral("DELETE FROM YJ_YWJJ00 WHERE ID0000 = :OLD_ID0000"));
    DBGridJj->setSourceModel(QryJj);
    DBGridJj->setItemDelegate(new EditRowSetDelegate(DBGridJj));
    DBGridJj->setItemDelegateForColumn(QryJj->columnOfField(QStringLiteral("JJJE00")), new EstimateDelegate(DBGridJj));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    root->addWidget(split, 1);

    EdtSfxm = CreateLookupEdit(DBGridJj->viewport(), "EdtSfxm", QStringLiteral("BM_YYSFXM"),
                               {{QStringLiteral("XMMC00"), QStringLiteral("名称"), 150, true},
                                {QStringLiteral("BH0000"), QStringLiteral("编码"), 80, true},
                                {QStringLiteral("PYSM00"), QStringLiteral("拼音"), 60, true},
                                {QStringLiteral("WBSM00"), QStringLiteral("五笔"), 60, true},
                                {QStringLiteral("SFJE00"), QStringLiteral("收费金额"), 60, true},
                                {QStringLiteral("SFXMID"), QStringLiteral("SFXMID"), 0, false}},
                               QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("BH0000"));
    EdtSfxm->setInputFieldIndex(svPYM);
    EdtSfxm->QueryOption().RecordNumber = 30;
    EdtSfxm->QueryOption().FilterStr = QStringLiteral("FLAG00 = '1'");
    EdtSfxm->hide();

    const auto command = [this](QAbstractButton *b, std::function<void()> f) {
        connect(b, &QAbstractButton::clicked, this, [f] {
            RunGuarded([f] {
                if (CommandAllowed(QLatin1String(kAction)))
                    f();
            });
        });
    };
    command(TBtnDk, [this] { CardLookup(); });
    command(BtnCard, [this] { CardLookup(); });
    command(TBtnGj, [this] { TBtnGjClick(); });
    command(TBtnYt, [this] { TBtnYtClick(); });
    command(TBtnSx, [this] { Refresh(); });
    command(TBtnScxm, [this] { TBtnScxmClick(); });
    command(TBtnAdd, [this] { TBtnAddClick(); });
    command(TBtnDel, [this] { TBtnDelClick(); });
    command(TBtnSave, [this] { TBtnSaveClick(); });
    command(TBtnCancel, [this] { TBtnCancelClick(); });
    connect(TBtnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(DBGridXm, &TWardGrid::currentSourceRowChanged, this, [this] {
        if (m_loading)
            return;
        RunGuarded([this] {
            if (currentDocument() != m_linesDocument && !MayDropLines()) {
                // Back to the item whose lines are being edited.
                m_loading = true;
                for (int r = 0; r < QryXm->rowCount(); ++r)
                    if (Field(r, "YJDJH0").toLongLong() == m_linesDocument)
                        DBGridXm->setCurrentSourceRow(r);
                m_loading = false;
                return;
            }
            LoadLines(true);
        });
    });
    connect(DBGridXm, &QAbstractItemView::doubleClicked, this, [this] {
        RunGuarded([this] {
            const int row = CurrentRow();
            if (row < 0 || Field(row, "YJDJH0").toLongLong() <= 0)
                return;
            TfrmYJ_Ywmx dialog(this);
            dialog.setDocument(Field(row, "YJDJH0").toLongLong());
            execDialog(dialog);
        });
    });
    connect(DBGridJj->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { applyEditRule(); });
    connect(CmbLb, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingKind)
            ResetPatient();
    });
    connect(EdtHm, &QLineEdit::textEdited, this, [this] {
        m_cardRead = false;
        clearHeader();
    });
    connect(EdtSfxm, &TInputEditBDE::exited, this, [this] { RunGuarded([this] { ChargeItemChosen(); }); });
    connect(QryJj, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        for (int r = from.row(); r <= to.row(); ++r)
            for (int c = from.column(); c <= to.column(); ++c)
                LineEdited(r, QryJj->fieldOfColumn(c));
    });
    EdtHm->installEventFilter(this);
    CmbLb->installEventFilter(this);
    DBGridJj->installEventFilter(this);
}

void TfrmYJ_Xmjj::FormShow()
{
    TfrmOperateModel::FormShow();
    const QDate today = QDate::currentDate();
    DtpFrom->setDate(today);
    DtpTo->setDate(today);
    BtnCard->setFocus();
    m_settingKind = true;
    SetYesNoCombo(DefaultPatientKind, CmbLb);
    m_settingKind = false;
}

void TfrmYJ_Xmjj::clearHeader()
{
    for (QLineEdit *e : {EdtXm, EdtXb, EdtKb, EdtCsrq, EdtCh, EdtFb})
        e->clear();
    CmbZh->clear();
}

void TfrmYJ_Xmjj::showPatient(const MedTechPatient &p)
{
    m_stayId = p.stayId;
    m_patientId = p.patientId;
    EdtHm->setText(p.number);
    m_number = p.number;
    EdtXm->setText(p.name);
    EdtXb->setText(p.sex);
    EdtCsrq->setText(p.birthDate);
    EdtCh->setText(p.bed);
    EdtKb->setText(p.department);
    EdtFb->setText(p.feeClass);
}

void TfrmYJ_Xmjj::CardLookup()
{
    if (!MayDropLines())
        return;
    CardUser user;
    if (!ReadValidCard(QStringLiteral("1"), &user))
        return;
    clearHeader();
    const double id = user.patientId.trimmed().toLongLong();
    if (id == 0) {
        ShowWarning(QStringLiteral("无效卡"));
        return;
    }
    m_cardRead = true;
    try {
        const MedTechPatient p = LookupPatientById(frmDB()->DBHis(), id);
        showPatient(p);
        m_settingKind = true;
        CmbLb->setCurrentIndex(p.kind == QLatin1String("0") ? 0 : p.kind == QLatin1String("1") ? 1 : -1);
        m_settingKind = false;
        CmbZh->addItem(QStringLiteral("门诊") + BalanceText(p.outpatientBalance));
        CmbZh->addItem(QStringLiteral("住院") + BalanceText(p.inpatientBalance));
        CmbZh->setCurrentIndex(p.kind == QLatin1String("1") ? 1 : 0);
        m_cardRead = true;
    } catch (const db::DbError &e) {
        ShowErrorDetail(kCaption, e.text());
        ResetPatient();
        m_cardRead = false;
    }
    BuildList();
}

void TfrmYJ_Xmjj::TypedLookup()
{
    const bool cardRead = m_cardRead;
    clearHeader();
    m_number = EdtHm->text().trimmed();
    m_settingKind = true;
    if (m_number.isEmpty()) {
        m_patientId = m_stayId = 0;
        CmbLb->setCurrentIndex(-1);
        m_settingKind = false;
        return;
    }
    if (m_number == QLatin1String("0")) {
        m_patientId = m_stayId = 0;
        CmbLb->setCurrentIndex(0);
        m_settingKind = false;
        return;
    }
    m_settingKind = false;
    const bool inpatient = CmbLb->currentText() == QStringLiteral("住院");
    try {
        const MedTechPatient p =
            LookupPatientByNumber(frmDB()->DBHis(), m_number, inpatient ? QStringLiteral("1") : QStringLiteral("0"));
        showPatient(p);
        m_cardRead = cardRead;
        // An outpatient who holds a valid card is found only by reading it.
        if (!m_cardRead && !inpatient && PatientHasActiveCard(QString::number(qint64(m_patientId))))
            throw db::DbError(QStringLiteral("持卡门诊病人必须读卡！"));
        CmbZh->addItem(inpatient ? QStringLiteral("住院") + BalanceText(p.inpatientBalance)
                                 : QStringLiteral("门诊") + BalanceText(p.outpatientBalance));
        CmbZh->setCurrentIndex(0);
    } catch (const db::DbError &e) {
        ShowErrorDetail(kCaption, e.text());
        ResetPatient();
        m_cardRead = false;
    }
}

void TfrmYJ_Xmjj::NumberEntered()
{
    if (!MayDropLines())
        return;
    m_cardRead = false;
    TypedLookup();
    BuildList();
}

void TfrmYJ_Xmjj::Refresh()
{
    if (!MayDropLines())
        return;
    TypedLookup();
    BuildList();
}

void TfrmYJ_Xmjj::ResetPatient()
{
    clearHeader();
    QryXm->clear();
    QryJj->close();
    m_patientId = -1;
}

void TfrmYJ_Xmjj::BuildList()
{
    PricingFilter f;
    f.ward = CurrentWardId.toLongLong();
    f.number = m_number;
    f.patientId = m_patientId;
    f.from = DtpFrom->date();
    f.to = DtpTo->date();
    const ListSql list = PricingListSql(f);
    m_listSelect->setQuery(list.sql, list.binds);
    m_loading = true;
    try {
        DBGridXm->clearSort();
        m_listSelect->open();
    } catch (const db::DbError &e) {
        QryXm->clear();
        m_loading = false;
        ShowErrorDetail(kCaption, e.text());
    }
    m_loading = false;
    for (int c = 0; c < QryXm->fieldCount(); ++c) {
        const QString field = QryXm->fieldName(c).toUpper();
        bool shown = false;
        for (const auto &t : kListTitles)
            shown = shown || field == QLatin1String(t.first);
        DBGridXm->setColumnHidden(c, !shown);
    }
    if (QryXm->rowCount() == 0) {
        QryJj->close();
        return;
    }
    DBGridXm->setCurrentSourceRow(0);
    LoadLines(true);
}

int TfrmYJ_Xmjj::CurrentRow() const
{
    return QryXm->rowCount() > 0 ? DBGridXm->currentSourceRow() : -1;
}

QString TfrmYJ_Xmjj::Field(int row, const char *field) const
{
    return QryXm->textAt(row, QString::fromLatin1(field)).trimmed();
}

bool TfrmYJ_Xmjj::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == EdtHm && enter) {
            RunGuarded([this] {
                if (CommandAllowed(QLatin1String(kAction)))
                    NumberEntered();
            });
            return true;
        }
        if (watched == CmbLb && key->key() == Qt::Key_Space) {
            CmbLb->showPopup();
            return true;
        }
        if (watched == CmbLb && enter) {
            EdtHm->setFocus();
            return true;
        }
        if (watched == DBGridJj) {
            bool handled = false;
            RunGuarded([&] { handled = linesKey(key->key(), key->modifiers()); });
            if (handled)
                return true;
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
