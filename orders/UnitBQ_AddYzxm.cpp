/*
 * Builds the dialog that adds an item to the treatment dictionary BM_ZLZD00 through the procedure
 * SP_YJ_ZLXMADD, with its group chosen from a combo that FormCreate fills. Leaving the name field
 * calls SP_YK_GETPYWB to fill the two code edits, at most once per distinct name. Saving checks
 * group and name, passes every field to the add procedure and then clears the entries for the next
 * item while keeping group and date. Enter walks the fields in a fixed order and Space opens the
 * group list, both handled in eventFilter.
 */
#include "orders/UnitBQ_AddYzxm.h"

#include "app/ErrorReporting.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/DateEdits.h"
#include "components/TExpandComboBox.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// The dictionary keeps at most 20 characters of each search code.
constexpr int kCodeLength = 20;

} // namespace

// The constructor ends by calling FormCreate, so the database is read as soon as the dialog is
// built, not when it is shown.
TFrmBQ_AddYzxm::TFrmBQ_AddYzxm(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmBQ_AddYzxm"));
    setWindowTitle(QStringLiteral("添加医嘱字典"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    ECmbBoxLBBZ = new TExpandComboBox(this);
    ECmbBoxLBBZ->setObjectName(QStringLiteral("ECmbBoxLBBZ"));
    form->addRow(QStringLiteral("项目类别："), ECmbBoxLBBZ);
    // Each edit gets the dialog as its event filter, which is how Enter moves from one edit to the
    // next.
    const auto edit = [this, form](const char *name, const char *caption) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        form->addRow(QString::fromUtf8(caption), e);
        e->installEventFilter(this);
        return e;
    };
    EdtZlxmjc = edit("EdtZlxmjc", "医嘱名称：");
    // The lengths cap what can be typed: 60 for the name, kCodeLength (20) for each code, 100 for
    // the note.
    EdtZlxmjc->setMaxLength(60);
    EdtPYM = edit("EdtPYM", "拼 音 码：");
    EdtPYM->setMaxLength(kCodeLength);
    EdtWbm = edit("EdtWbm", "五 笔 码：");
    EdtWbm->setMaxLength(kCodeLength);
    Edtbz = edit("Edtbz", "项目备注：");
    Edtbz->setMaxLength(100);
    DTPckQyrq = new QDateEdit(this);
    DTPckQyrq->setObjectName(QStringLiteral("DTPckQyrq"));
    // The date takes the same display format as the program's other date edits.
    DTPckQyrq->setDisplayFormat(kShownDateFormat);
    DTPckQyrq->setCalendarPopup(true);
    DTPckQyrq->installEventFilter(this);
    form->addRow(QStringLiteral("启用日期："), DTPckQyrq);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    BtnConfirm = new QPushButton(QStringLiteral("保存(&S)"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnCancel = new QPushButton(QStringLiteral("退出(&E)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Neither button is auto-default, so Enter in an edit never clicks Save or Exit behind the
    // user's back; eventFilter moves focus instead.
    BtnConfirm->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    ECmbBoxLBBZ->installEventFilter(this);
    // The edits' own focus-out runs before the button's click.
    connect(EdtZlxmjc, &QLineEdit::editingFinished, this, [this] {
        // Any exception from the look-up is handed to HandleLoopException rather than escaping the
        // slot.
        try {
            EdtZlxmjcExit();
        } catch (...) {
            HandleLoopException(std::current_exception());
        }
    });
    connect(BtnConfirm, &QPushButton::clicked, this, [this] {
        try {
            BtnConfirmClick();
        } catch (...) {
            HandleLoopException(std::current_exception());
        }
    });
    // Exit only rejects; nothing typed is saved.
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// Group combo and date are left alone, so the next item keeps the group and date of the one just
// saved.
void TFrmBQ_AddYzxm::clearEntries()
{
    EdtZlxmjc->clear();
    EdtPYM->clear();
    EdtWbm->clear();
    Edtbz->clear();
    m_lastLookedUpName.clear();
}

void TFrmBQ_AddYzxm::FormCreate()
{
    clearEntries();
    QStringList items, values;
    // The two group numbers are bound by name below; only rows with LBBZ00 '0' and ZLXMID above 1
    // are offered, ordered by ZLXMBH.
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT ZLXMJC, ZLXMBH FROM BM_ZLZD00 WHERE LBBH00 IN (:hl, :ms) "
                                                 "AND LBBZ00 = '0' AND ZLXMID > 1 ORDER BY ZLXMBH"));
    // The shown names go in as items and ZLXMBH as values, so currentValue gives the group number
    // passed to the add procedure.
    q.bindAll({{QStringLiteral("hl"), 9}, {QStringLiteral("ms"), 6}}).exec();
    while (q.next()) {
        items << q.text(QStringLiteral("ZLXMJC")).trimmed();
        values << q.text(QStringLiteral("ZLXMBH")).trimmed();
    }
    ECmbBoxLBBZ->setItemsAndValues(items, values);
    // With two or more groups the second is preselected, with one the first, with none nothing,
    // which BtnConfirmClick then refuses.
    ECmbBoxLBBZ->setCurrentIndex(items.size() > 1 ? 1 : (items.isEmpty() ? -1 : 0));
    // The start date begins at the server's date, not the workstation's.
    DTPckQyrq->setDate(GetServerDateTime().date());
}

void TFrmBQ_AddYzxm::EdtZlxmjcExit()
{
    const QString name = EdtZlxmjc->text().trimmed();
    // The check uses the trimmed text, so "abc " and "abc" count as the same name and make no
    // second call.
    if (name == m_lastLookedUpName)
        return;
    // The name is remembered before the call, so a name whose look-up failed is not looked up
    // again until it changes.
    m_lastLookedUpName = name;
    db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_YK_GETPYWB"));
    p.setParam(QStringLiteral("P_HZ"), name);
    try {
        p.execProc();
    } catch (const db::DbError &e) {
        // The message shows the error with its ORA prefixes stripped, and the raw text goes along
        // as the detail.
        ShowErrorDetail(windowTitle(), StripOraPrefixes(e.text()).trimmed(), e.text());
        return;
    }
    // Both codes are overwritten, replacing anything the user typed for the previous name.
    EdtPYM->setText(p.paramText(QStringLiteral("P_PY")).trimmed());
    EdtWbm->setText(p.paramText(QStringLiteral("P_WB")).trimmed());
}

void TFrmBQ_AddYzxm::BtnConfirmClick()
{
    const QString group = ECmbBoxLBBZ->currentValue().trimmed();
    const QString name = EdtZlxmjc->text().trimmed();
    // A missing group or a missing name gives the same warning, and focus goes to the combo in
    // either case.
    if (ECmbBoxLBBZ->currentIndex() < 0 || group.isEmpty() || name.isEmpty()) {
        ShowWarning(QStringLiteral("项目类别、项目简称不能为空！"));
        ECmbBoxLBBZ->setFocus();
        return;
    }
    db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_YJ_ZLXMADD"));
    p.setParam(QStringLiteral("sjxmbh"), group);
    // lbbz00 "1" and lbbh00 9 are fixed for every item this dialog adds, whatever group is chosen.
    p.setParam(QStringLiteral("lbbz00"), QStringLiteral("1"));
    p.setParam(QStringLiteral("lbbh00"), 9);
    p.setParam(QStringLiteral("zlxmjc"), name);
    // An empty QVariant sends a null for each parameter the dialog has no field for.
    p.setParam(QStringLiteral("Dw0000"), QVariant());
    p.setParam(QStringLiteral("Wbm000"), EdtWbm->text().trimmed());
    p.setParam(QStringLiteral("Pym000"), EdtPYM->text().trimmed());
    p.setParam(QStringLiteral("ckz000"), QVariant());
    p.setParam(QStringLiteral("jgdw00"), QVariant());
    p.setParam(QStringLiteral("bz0000"), Edtbz->text().trimmed());
    p.setParam(QStringLiteral("xxms00"), QVariant());
    // The start date goes to the procedure as an eight-digit yyyyMMdd string.
    p.setParam(QStringLiteral("Qyrq00"), DTPckQyrq->date().toString(QStringLiteral("yyyyMMdd")));
    p.setParam(QStringLiteral("Gdxmbz"), QStringLiteral("N"));
    p.setParam(QStringLiteral("Fbzxbz"), QStringLiteral("N"));
    p.setParam(QStringLiteral("Sfyxsq"), QStringLiteral("Y"));
    p.setParam(QStringLiteral("PZxks00"), QVariant());
    try {
        // The procedure commits its own work; the dialog issues no commit.
        p.execProc();
    } catch (const db::DbError &e) {
        // On failure the entries stay as typed so the user can correct them and save again.
        ShowErrorDetail(windowTitle(), StripOraPrefixes(e.text()).trimmed(), e.text());
        return;
    }
    ShowInfo(QStringLiteral("增加成功！"));
    // Only a successful save clears the entries, so several items can be added in one showing.
    clearEntries();
    ECmbBoxLBBZ->setFocus();
}

bool TFrmBQ_AddYzxm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmRootModel::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // On the combo only Enter and Space are taken; any other key returns false so the combo
    // handles it itself.
    if (watched == ECmbBoxLBBZ) {
        if (enter) {
            EdtZlxmjc->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Space) {
            ECmbBoxLBBZ->showPopup();
            return true;
        }
        return false;
    }
    if (enter) {
        // Enter on the date edit moves to Save but does not press it; the loop never matches Save,
        // the last entry.
        QWidget *const order[] = {EdtZlxmjc, EdtPYM, EdtWbm, Edtbz, DTPckQyrq, BtnConfirm};
        for (size_t i = 0; i + 1 < std::size(order); ++i) {
            if (watched == order[i]) {
                order[i + 1]->setFocus();
                return true;
            }
        }
    }
    // Keys other than Enter on the edits fall through to the widget without the base filter being
    // asked.
    return false;
}

} // namespace ward
