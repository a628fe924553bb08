/*
 * Builds the frame that the medical-technology screens share and connects its parts: a tool bar
 * whose clicks go through the screen's command right, the patient header and balance box, the kind
 * box, number box and card button, the date range, and a document list sorted on the server. A
 * screen calls the add… builders in its own layout order. Each builder stores the widget it makes
 * in the matching member, and later calls act on those members. clearHeader and showPatient skip
 * header edits that were never made, but FormShow, showPatient and the balance code use the date
 * edits, number box and balance box without checking, so a screen must build them first. A lookup
 * by typed number or by card clears the header, then fills the ids, the number and the header from
 * one MedTechPatient. m_settingKind keeps kind changes made by code from reaching kindChanged().
 */
#include "clinical/MedTechScreen.h"

#include "app/CardReading.h"
#include "app/CommandGuard.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "clinical/MedTechListModel.h"
#include "clinical/MedTechPatient.h"
#include "components/DateEdits.h"
#include "components/GridSort.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/Query.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

// m_action is kept rather than checked here, so allowed() tests the right at each click, not when
// the screen is built.
MedTechScreen::MedTechScreen(QWidget *parent, const char *objectName, const QString &caption, const QString &action)
    : TfrmOperateModel(parent), m_action(action)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
}

MedTechScreen::~MedTechScreen() = default;

QToolBar *MedTechScreen::addToolBar(QVBoxLayout *root, std::initializer_list<ToolBarButton> buttons)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // Every screen's bar gets the same object name "ToolBar1".
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBarButtons(bar, buttons);
    root->addWidget(bar);
    return bar;
}

// A widget placed on a QToolBar is shown and hidden through the QAction that holds it, so the
// matching action is hidden rather than the button itself.
void MedTechScreen::hideToolButton(QToolBar *bar, QToolButton *button)
{
    for (QAction *a : bar->actions()) {
        if (bar->widgetForAction(a) == button)
            a->setVisible(false);
    }
}

bool MedTechScreen::allowed() const
{
    return CommandAllowed(m_action);
}

// A refused click does nothing and shows nothing, and the right is tested inside RunGuarded, so an
// exception from allowed() or from f is handled there.
void MedTechScreen::onCommand(QAbstractButton *button, std::function<void()> f)
{
    connect(button, &QAbstractButton::clicked, this, [this, f] {
        RunGuarded([this, f] {
            if (allowed())
                f();
        });
    });
}

// A checkable QToolButton has already flipped its state when clicked is emitted. A refused press
// flips it back: an unchecked button pressed without the right ends up unchecked again. The right
// is tested outside RunGuarded here.
void MedTechScreen::onToggle(QToolButton *button, std::function<void()> f)
{
    connect(button, &QToolButton::clicked, this, [this, button, f] {
        if (!allowed()) {
            button->setChecked(!button->isChecked());
            return;
        }
        RunGuarded(f);
    });
}

// Edits are made in the order of `fields`, not the order of the table, so the caller's list sets
// the Tab order. A field that is not listed leaves its member nullptr. Listing a field twice makes
// two edits, and the member keeps the second.
void MedTechScreen::addHeaderEdits(QWidget *parent, QHBoxLayout *row, std::initializer_list<HeaderField> fields)
{
    struct Box {
        HeaderField field;
        QLineEdit *MedTechScreen::*edit;
        const char *name;
        const char *caption;
    };
    static const Box boxes[] = {{Name, &MedTechScreen::EdtXm, "EdtXm", "姓名"},
                                {Sex, &MedTechScreen::EdtXb, "EdtXb", "性别"},
                                {Department, &MedTechScreen::EdtKb, "EdtKb", "科别"},
                                {BirthDate, &MedTechScreen::EdtCsrq, "EdtCsrq", "出生日期"},
                                {Bed, &MedTechScreen::EdtCh, "EdtCh", "床号"},
                                {FeeClass, &MedTechScreen::EdtFb, "EdtFb", "费别"}};
    for (HeaderField f : fields) {
        for (const Box &b : boxes) {
            if (b.field == f)
                this->*b.edit = addHeaderEdit(parent, row, b.name, QString::fromUtf8(b.caption));
        }
    }
}

// showBalance and readCardPatient use m_balance without a check, so a screen that calls them must
// have made this box. clearHeader does check it.
QComboBox *MedTechScreen::addBalanceBox(QWidget *parent, QHBoxLayout *row, const char *name, const QString &caption)
{
    row->addWidget(new QLabel(caption, parent));
    m_balance = new QComboBox(parent);
    m_balance->setObjectName(QString::fromLatin1(name));
    row->addWidget(m_balance);
    return m_balance;
}

// EdtHm is left alone, so the number typed survives a cleared header.
void MedTechScreen::clearHeader()
{
    for (QLineEdit *e : {EdtXm, EdtXb, EdtKb, EdtCsrq, EdtCh, EdtFb}) {
        if (e)
            e->clear();
    }
    if (m_balance)
        m_balance->clear();
}

void MedTechScreen::showPatient(const MedTechPatient &p)
{
    m_stayId = p.stayId;
    m_patientId = p.patientId;
    m_number = p.number;
    // EdtHm is used unchecked, so the number box must exist before a patient is shown.
    EdtHm->setText(p.number);
    const std::pair<QLineEdit *, const QString *> shown[] = {{EdtXm, &p.name},      {EdtXb, &p.sex},
                                                              {EdtCsrq, &p.birthDate}, {EdtCh, &p.bed},
                                                              {EdtKb, &p.department}, {EdtFb, &p.feeClass}};
    for (const auto &[edit, text] : shown) {
        if (edit)
            edit->setText(*text);
    }
}

// Adds one item and does not clear the box first, so it relies on an earlier clearHeader (as
// numberToLookUp does) to leave exactly one balance.
void MedTechScreen::showBalance(const MedTechPatient &p, bool inpatient)
{
    m_balance->addItem(inpatient ? QStringLiteral("住院") + BalanceText(p.inpatientBalance)
                                 : QStringLiteral("门诊") + BalanceText(p.outpatientBalance));
    m_balance->setCurrentIndex(0);
}

void MedTechScreen::addKindBox(QWidget *parent, QHBoxLayout *row)
{
    row->addWidget(new QLabel(QStringLiteral("类别"), parent));
    CmbLb = new QComboBox(parent);
    CmbLb->setObjectName(QStringLiteral("CmbLb"));
    // Index 0 is outpatient and index 1 is inpatient. setKindQuietly, numberToLookUp and
    // readCardPatient all rely on these positions.
    CmbLb->addItems({QStringLiteral("门诊"), QStringLiteral("住院")});
    row->addWidget(CmbLb);
    connect(CmbLb, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingKind)
            kindChanged();
    });
}

// currentIndexChanged is emitted inside setCurrentIndex, so the flag must be raised around the
// call for the slot to skip kindChanged(). An index of -1 leaves no kind selected.
void MedTechScreen::setKindQuietly(int index)
{
    m_settingKind = true;
    CmbLb->setCurrentIndex(index);
    m_settingKind = false;
}

void MedTechScreen::addNumberBox(QWidget *parent, QHBoxLayout *row)
{
    EdtHm = new QLineEdit(parent);
    EdtHm->setObjectName(QStringLiteral("EdtHm"));
    // The validator allows digits only, and also an empty text.
    EdtHm->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdtHm));
    row->addWidget(EdtHm);
    // A number typed is another patient until it is looked up.
    connect(EdtHm, &QLineEdit::textEdited, this, [this] {
        m_cardRead = false;
        clearHeader();
    });
    EdtHm->installEventFilter(this);
}

void MedTechScreen::addCardButton(QWidget *parent, QHBoxLayout *row)
{
    BtnCard = new QPushButton(QStringLiteral("卡"), parent);
    BtnCard->setObjectName(QStringLiteral("BtnCard"));
    // The button is twice the width of its one glyph, plus 8 pixels.
    BtnCard->setFixedWidth(BtnCard->fontMetrics().horizontalAdvance(QStringLiteral("卡")) * 2 + 8);
    row->addWidget(BtnCard);
}

void MedTechScreen::addDateRange(QWidget *parent, QHBoxLayout *row, const QString &caption, const QString &between,
                                 bool popup)
{
    row->addWidget(new QLabel(caption, parent));
    const auto date = [&](const char *name) {
        auto *d = new QDateEdit(parent);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(popup);
        d->setDisplayFormat(kShownDateFormat);
        row->addWidget(d);
        return d;
    };
    // The From edit is made before the optional label and the To edit, so Tab moves from the first
    // date to the second.
    DtpFrom = date("DtpFrom");
    if (!between.isEmpty())
        row->addWidget(new QLabel(between, parent));
    DtpTo = date("DtpTo");
}

void MedTechScreen::FormShow()
{
    TfrmOperateModel::FormShow();
    const QDate today = QDate::currentDate();
    DtpFrom->setDate(today);
    DtpTo->setDate(today);
    if (BtnCard)
        BtnCard->setFocus();
    // The flag keeps the default kind set on show from calling kindChanged(), as if the user had
    // chosen it.
    if (CmbLb) {
        m_settingKind = true;
        SetYesNoCombo(DefaultPatientKind, CmbLb);
        m_settingKind = false;
    }
}

// m_number keeps the trimmed text even when false is returned. "" clears the ids and selects no
// kind, "0" clears the ids and selects outpatient, " 123 " becomes "123" and returns true, and
// "00" also returns true because only the exact "0" is refused.
bool MedTechScreen::numberToLookUp()
{
    clearHeader();
    m_number = EdtHm->text().trimmed();
    if (!m_number.isEmpty() && m_number != QLatin1String("0"))
        return true;
    m_patientId = m_stayId = 0;
    setKindQuietly(m_number.isEmpty() ? -1 : 0);
    return false;
}

// A card that cannot be read returns NoCard before clearHeader, so the patient shown stays. Once a
// card is read, the header is cleared first, and a card holder id of 0 is warned about and also
// ends in NoCard.
MedTechScreen::CardOutcome MedTechScreen::readCardPatient()
{
    CardUser user;
    if (!ReadValidCard(QStringLiteral("1"), &user))
        return CardOutcome::NoCard;
    clearHeader();
    const double id = user.patientId.trimmed().toLongLong();
    if (id == 0) {
        ShowWarning(QStringLiteral("无效卡"));
        return CardOutcome::NoCard;
    }
    try {
        const MedTechPatient p = LookupPatientById(frmDB()->DBHis(), id);
        showPatient(p);
        // Kind "0" selects outpatient and "1" selects inpatient, and anything else selects no
        // kind. Both balances are listed, with the current one inpatient only for kind "1".
        setKindQuietly(p.kind == QLatin1String("0") ? 0 : p.kind == QLatin1String("1") ? 1 : -1);
        m_balance->addItem(QStringLiteral("门诊") + BalanceText(p.outpatientBalance));
        m_balance->addItem(QStringLiteral("住院") + BalanceText(p.inpatientBalance));
        m_balance->setCurrentIndex(p.kind == QLatin1String("1") ? 1 : 0);
    } catch (const db::DbError &e) {
        // A database failure is reported with its detail under the screen's title, and the header
        // stays cleared.
        ShowErrorDetail(windowTitle(), e.text());
        return CardOutcome::Failed;
    }
    return CardOutcome::Found;
}

void MedTechScreen::addDocumentList(QWidget *parent, std::span<const MedTechTitle> titles)
{
    QryXm = new MedTechListModel(this);
    DBGridXm = addDetailGrid(parent, "DBGridXm", QryXm, titles);
    for (const auto &t : titles)
        m_listFields << QString::fromLatin1(t.first);
    // Clicking the titles sorts on the server, the statement's values kept.
    m_listSelect = std::make_unique<BoundSelect>(frmDB()->DBHis(), [this](db::Query &q) {
        QryXm->load(q);
        return QryXm->rowCount();
    });
    DBGridXm->sortOnServer(m_listSelect.get());
}

TWardGrid *MedTechScreen::addDetailGrid(QWidget *parent, const char *name, MedTechListModel *model,
                                        std::span<const MedTechTitle> titles)
{
    auto *grid = new TWardGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    for (const auto &t : titles)
        model->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    grid->setSourceModel(model);
    return grid;
}

std::optional<QString> MedTechScreen::openDocumentList(const ListSql &list)
{
    // The statement and binds are set outside the try, so only clearing the sort and opening are
    // guarded. On failure the model is emptied, leaving no rows from an earlier list.
    m_listSelect->setQuery(list.sql, list.binds);
    try {
        DBGridXm->clearSort();
        m_listSelect->open();
    } catch (const db::DbError &e) {
        QryXm->clear();
        return e.text();
    }
    return std::nullopt;
}

void MedTechScreen::showTitledColumns(const char *except)
{
    // The list shows the columns named; the rest are read for the screen.
    const QString hidden = except ? QString::fromLatin1(except) : QString();
    for (int c = 0; c < QryXm->fieldCount(); ++c) {
        // Field names are upper-cased but the titles are not, so titles must be written in upper
        // case to match. `except` is compared to the upper-cased name as given. With fields XMMC00
        // and YJDJH0 and only XMMC00 titled, YJDJH0 is hidden.
        const QString field = QryXm->fieldName(c).toUpper();
        DBGridXm->setColumnHidden(c, !m_listFields.contains(field) || field == hidden);
    }
}

int MedTechScreen::documentRow(qint64 document) const
{
    // A linear scan that returns the first row whose YJDJH0 text, read as an integer, equals
    // `document`. Text that is not a number reads as 0.
    for (int r = 0; r < QryXm->rowCount(); ++r) {
        if (QryXm->textAt(r, QStringLiteral("YJDJH0")).toLongLong() == document)
            return r;
    }
    return -1;
}

bool MedTechScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Return and keypad Enter are both consumed, so the key goes no further once NumberEntered
        // has run.
        if (watched == EdtHm && EdtHm && enter) {
            RunGuarded([this] {
                if (allowed())
                    NumberEntered();
            });
            return true;
        }
        // Only where the screen listens to the kind box: the space bar opens
        // it, Enter goes on to the number.
        if (watched == CmbLb && CmbLb && key->key() == Qt::Key_Space) {
            CmbLb->showPopup();
            return true;
        }
        if (watched == CmbLb && CmbLb && enter) {
            EdtHm->setFocus();
            return true;
        }
    }
    // Other keys and events go to the base form.
    return TfrmOperateModel::eventFilter(watched, event);
}

} // namespace ward
