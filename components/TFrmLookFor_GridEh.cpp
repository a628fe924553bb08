/*
 * Runs the search-condition dialog for one grid column. The caller sets FromText, ToText,
 * TypeName, FieldName and Caption; showEvent calls FormShow, which picks the keyword page or the
 * range page and loads those values; BtnOkClick or BtnCancelClick then writes the result back into
 * FromText and ToText. Enter never reaches a default button: an event filter on the edits and
 * buttons moves the focus from field to field and finally runs BtnOkClick. Each give-up path (a
 * blank keyword, an empty range end, Cancel or Esc) leaves kGiveUpFlag in FromText.
 */
#include "components/TFrmLookFor_GridEh.h"

#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "components/TFieldList.h"
#include "components/WidgetHelpers.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

// True when the trimmed text parses fully as a 64-bit integer (integer set) or as a double: " 12 "
// passes, "12a" and "" fail.
bool readsAsNumber(const QString &t, bool integer)
{
    bool ok = false;
    if (integer)
        t.trimmed().toLongLong(&ok);
    else
        t.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

TFrmLookFor_GridEh::TFrmLookFor_GridEh(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLookFor_GridEh"));
    setWindowTitle(QStringLiteral("查询条件"));
    // No close box: the user leaves through OK or Cancel (Esc is Cancel).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    // Closing does not delete the dialog, so the caller can still read the exchange values after
    // exec returns.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_pages = new QStackedWidget(this);

    PnlString = new QWidget(m_pages);
    PnlString->setObjectName(QStringLiteral("PnlString"));
    Lblstring = new QLabel(PnlString);
    Lblstring->setObjectName(QStringLiteral("Lblstring"));
    EdtString = new QLineEdit(PnlString);
    EdtString->setObjectName(QStringLiteral("EdtString"));
    auto *ls = new QVBoxLayout(PnlString);
    ls->addWidget(Lblstring);
    ls->addWidget(EdtString);
    ls->addStretch();

    PnlNotString = new QWidget(m_pages);
    PnlNotString->setObjectName(QStringLiteral("PnlNotString"));
    LblNotString = new QLabel(QStringLiteral("请输入要查找的范围:"), PnlNotString);
    LblNotString->setObjectName(QStringLiteral("LblNotString"));
    EdtNotString1 = new QLineEdit(PnlNotString);
    EdtNotString1->setObjectName(QStringLiteral("EdtNotString1"));
    EdtNotString2 = new QLineEdit(PnlNotString);
    EdtNotString2->setObjectName(QStringLiteral("EdtNotString2"));
    DtPck1 = new QDateEdit(PnlNotString);
    DtPck1->setObjectName(QStringLiteral("DtPck1"));
    DtPck2 = new QDateEdit(PnlNotString);
    DtPck2->setObjectName(QStringLiteral("DtPck2"));
    for (QDateEdit *d : {DtPck1, DtPck2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
    }
    auto *grid = new QGridLayout(PnlNotString);
    grid->addWidget(LblNotString, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("自:"), PnlNotString), 1, 0);
    grid->addWidget(EdtNotString1, 1, 1);
    grid->addWidget(DtPck1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("止:"), PnlNotString), 2, 0);
    grid->addWidget(EdtNotString2, 2, 1);
    grid->addWidget(DtPck2, 2, 2);

    m_pages->addWidget(PnlString);
    m_pages->addWidget(PnlNotString);

    BtnOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Enter is handled below (it moves between the edits), never by a default button.
    for (QPushButton *b : {BtnOK, BtnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(BtnOK, &QPushButton::clicked, this, &TFrmLookFor_GridEh::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmLookFor_GridEh::BtnCancelClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(m_pages);
    main->addLayout(buttons);

    // The filter sees keys on these widgets before they do, so eventFilter can route Enter from
    // one field to the next.
    for (QWidget *w : std::initializer_list<QWidget *>{EdtString, EdtNotString1, EdtNotString2, DtPck1, DtPck2,
                                                       BtnOK, BtnCancel})
        w->installEventFilter(this);
    resize(340, 170);
}

void TFrmLookFor_GridEh::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on every show, so values set between two exec calls are loaded each time.
    FormShow();
}

void TFrmLookFor_GridEh::FormShow()
{
    // Caption is set by the caller after construction, so the labels can only be filled here.
    LblNotString->setText(QStringLiteral("请输入您要查找的  ") + Caption + QStringLiteral("  范围:"));
    Lblstring->setText(QStringLiteral("输入在\"") + Caption + QStringLiteral("\"字段中查找的关键字符:"));
    // Only the exact TypeName "string" uses the keyword page; every other type, numeric or not,
    // uses the range page.
    if (TypeName == QLatin1String("string")) {
        m_pages->setCurrentWidget(PnlString);
        EdtString->setText(FromText.trimmed());
        EdtString->selectAll();
        EdtString->setFocus();
        return;
    }
    m_pages->setCurrentWidget(PnlNotString);
    const bool isDate = TypeName == QLatin1String("date");
    EdtNotString1->setVisible(!isDate);
    EdtNotString2->setVisible(!isDate);
    DtPck1->setVisible(isDate);
    DtPck2->setVisible(isDate);
    if (isDate) {
        // Only the first 10 characters are parsed as yyyy-MM-dd, so a stored date-time value still
        // loads its date part. If either end fails to parse, both pickers fall back to the 30 days
        // ending at the date of serverNowFromOffset().
        const QDate from = QDate::fromString(FromText.left(10), QStringLiteral("yyyy-MM-dd"));
        const QDate to = QDate::fromString(ToText.left(10), QStringLiteral("yyyy-MM-dd"));
        const QDate today = serverNowFromOffset().date();
        if (from.isValid() && to.isValid()) {
            DtPck1->setDate(from);
            DtPck2->setDate(to);
        } else {
            DtPck1->setDate(today.addDays(-30));
            DtPck2->setDate(today);
        }
        DtPck1->setFocus();
    } else {
        EdtNotString1->setText(FromText);
        EdtNotString2->setText(ToText);
        EdtNotString1->setFocus();
        EdtNotString1->selectAll();
    }
}

void TFrmLookFor_GridEh::BtnOkClick()
{
    // A blank keyword gives up, but ToText still keeps the raw text that was typed.
    if (TypeName == QLatin1String("string")) {
        FromText = EdtString->text();
        ToText = FromText;
        if (FromText.trimmed().isEmpty())
            FromText = kGiveUpFlag;
        accept();
        return;
    }
    if (TypeName == QLatin1String("date")) {
        QDate a = DtPck1->date();
        QDate b = DtPck2->date();
        // A reversed range is swapped, so FromText always holds the earlier date.
        if (b < a)
            std::swap(a, b);
        FromText = a.toString(QStringLiteral("yyyy-MM-dd"));
        ToText = b.toString(QStringLiteral("yyyy-MM-dd"));
    } else {
        FromText = EdtNotString1->text().trimmed();
        ToText = EdtNotString2->text().trimmed();
    }
    // An empty end on the number page gives up instead of searching half a range; the dialog is
    // still accepted. Dates always produce text, so they never take this branch.
    if (FromText.isEmpty() || ToText.isEmpty()) {
        FromText = kGiveUpFlag;
        accept();
        return;
    }
    if (TypeName != QLatin1String("date")) {
        // Every number kind is checked, so that no range that cannot be
        // compared reaches the grid.
        const bool integer = TypeName == QLatin1String("int") || TypeName == QLatin1String("smallint")
                             || TypeName == QLatin1String("word") || TypeName == QLatin1String("Largeint");
        // On bad input the message names both values and the field, focus returns to the first
        // edit, and the dialog stays open.
        if (!readsAsNumber(FromText, integer) || !readsAsNumber(ToText, integer)) {
            ShowMsg(QStringLiteral("[") + FromText + QStringLiteral("]") + QStringLiteral(" 或 ")
                        + QStringLiteral("[") + ToText + QStringLiteral("]") + QStringLiteral("不符合 ")
                        + FieldName + QStringLiteral(" 数据类型！"),
                    3);
            EdtNotString1->setFocus();
            return;
        }
        // The values are compared as numbers, not as text: from "10" to "2" becomes from "2" to
        // "10", where a string compare would have kept the order.
        if (FromText.toDouble() > ToText.toDouble())
            std::swap(FromText, ToText);
    }
    accept();
}

void TFrmLookFor_GridEh::BtnCancelClick()
{
    // Escape and the Cancel button both come here, so every cancel leaves kGiveUpFlag for the
    // caller.
    FromText = kGiveUpFlag;
    reject();
}

void TFrmLookFor_GridEh::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        BtnCancelClick();
        return;
    }
    // Enter that no filter branch consumed ends up here and moves the focus to the next child.
    if (isEnterKey(event->key())) {
        // Enter moves on; it never closes the dialog by itself.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Routes Enter along these paths: keyword edit to OK; first edit to second edit to the OK button;
// first picker to second picker to the OK button; OK or Cancel to their handlers. Returning true
// keeps the key from the widget itself. Every other key and watched object goes on to QDialog.
bool TFrmLookFor_GridEh::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *e = static_cast<QKeyEvent *>(event);
    if (!isEnterKey(e->key()))
        return QDialog::eventFilter(watched, event);
    if (watched == EdtString) {
        BtnOkClick();
        return true;
    }
    if (watched == EdtNotString1) {
        EdtNotString2->setFocus();
        EdtNotString2->selectAll();
        return true;
    }
    if (watched == DtPck1) {
        DtPck2->setFocus();
        return true;
    }
    if (watched == EdtNotString2 || watched == DtPck2) {
        BtnOK->setFocus();
        return true;
    }
    if (watched == BtnOK) {
        BtnOkClick();
        return true;
    }
    if (watched == BtnCancel) {
        BtnCancelClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ward
