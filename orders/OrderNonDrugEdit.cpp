/*
 * Edits one saved non-drug order on PanelFYPYZXG. It builds the fields, loads the row from
 * VW_BQ_YJYZXG into the widgets and into EditNonDrugOrder, and fills the category and
 * execution-department lists. It checks the fields with CheckNonDrugOrderEdit and saves them
 * through ward::SaveNonDrugOrderEdit. EditNonDrugOrder keeps the loaded ids as fallbacks for any
 * look-up with no fresh choice. m_filling keeps the two combo slots quiet while a row is loaded.
 * eventFilter moves focus through the enabled fields of m_fieldOrder with Enter and the arrow
 * keys.
 */
#include "orders/OrderNonDrugEdit.h"

#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "components/EditWidths.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "database/Query.h"
#include "orders/OrderEditRules.h"
#include "orders/OrderEntryPage.h"
#include "orders/OrderExecDepartments.h"
#include "orders/OrderLookups.h"
#include "orders/OrderPendingOrders.h"
#include "orders/UnitBQ_YZLL.h"
#include "platform/Utf8.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace ward {

using platform::u;

TOrderNonDrugEdit::TOrderNonDrugEdit(TfrmBQ_YZLL &screen) : QObject(&screen), m_screen(screen)
{
    setObjectName(QStringLiteral("OrderNonDrugEdit"));
    QWidget *panel = screen.PanelFYPYZXG;
    auto label = [panel](const QString &text, const char *name) {
        auto *l = new QLabel(text, panel);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto edit = [panel](const char *name) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    EdCmbBoxYZLBFXG = new TExpandComboBox(panel);
    EdCmbBoxYZLBFXG->setObjectName(QStringLiteral("EdCmbBoxYZLBFXG"));
    MaskEditFXG = edit("MaskEditFXG");
    MaskEditFXG->setInputMask(QStringLiteral("0000.00.00 00:00"));
    FitEditToMask(MaskEditFXG);
    IEditKZYSFXG = MakeDoctorLookup(panel, "IEditKZYSFXG");
    IEditZLXMMCFXG = MakeItemLookup(panel, "IEditZLXMMCFXG");
    IEditZLXMMCFXG->setMinimumWidth(200);
    IEditPCFXG = MakeFrequencyLookup(panel, "IEditPCFXG");
    UMEditMCSLFXG = edit("UMEditMCSLFXG");
    // One point; at most 5 digits before it and 2 after it.
    UMEditMCSLFXG->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}(\\.\\d{0,2})?")), UMEditMCSLFXG));
    LabelMCSLFXG = label(u("次数量"), "LabelMCSLFXG");
    LabelDWFXG = label(QString(), "LabelDWFXG");
    UMEditTSFXG = edit("UMEditTSFXG");
    // Days take up to 4 digits and no point.
    UMEditTSFXG->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), UMEditTSFXG));
    LabelZQDWFXG = label(u("天"), "LabelZQDWFXG");
    EdCmbBoxCLLBFXG = new TExpandComboBox(panel);
    EdCmbBoxCLLBFXG->setObjectName(QStringLiteral("EdCmbBoxCLLBFXG"));
    // The non-drug edit uses handling kind list 4.
    TOrderEntryPage::FillHandlingKinds(EdCmbBoxCLLBFXG, 4);
    EditBZFXG = edit("EditBZFXG");
    EdCmbBoxZXKSFXG = new TExpandComboBox(panel);
    EdCmbBoxZXKSFXG->setObjectName(QStringLiteral("EdCmbBoxZXKSFXG"));
    EdCmbBoxZXKSFXG->setMinimumWidth(100);
    CmbBoxZDYJYZXG = new QComboBox(panel);
    CmbBoxZDYJYZXG->setObjectName(QStringLiteral("CmbBoxZDYJYZXG"));
    // Index 0 is the long term and index 1 the short term; the load and the save map CLBZ00 onto
    // these two indexes.
    CmbBoxZDYJYZXG->addItems({u("长期"), u("短期")});

    // The grid is appended to the panel's existing layout, which the static_cast takes to be a
    // QBoxLayout.
    auto *grid = new QGridLayout;
    int col = 0;
    auto put = [&](QWidget *caption, QWidget *field, QWidget *unit = nullptr) {
        grid->addWidget(caption, 0, col);
        grid->addWidget(field, 1, col++);
        if (unit)
            grid->addWidget(unit, 1, col++);
    };
    put(label(u("长/短"), "LabelZDFXG"), CmbBoxZDYJYZXG);
    put(label(u("类别"), "LabelYZLBFXG"), EdCmbBoxYZLBFXG);
    put(label(u("时间"), "LabelSJFXG"), MaskEditFXG);
    put(label(u("医师"), "LabelYSFXG"), IEditKZYSFXG);
    put(label(u("医嘱"), "LabelYZFXG"), IEditZLXMMCFXG);
    put(label(u("频次"), "LabelPCFXG"), IEditPCFXG);
    put(LabelMCSLFXG, UMEditMCSLFXG, LabelDWFXG);
    put(label(u("持续"), "LabelTSFXG"), UMEditTSFXG, LabelZQDWFXG);
    put(label(u("处理"), "LabelCLLBFXG"), EdCmbBoxCLLBFXG);
    put(label(u("执行科室"), "LabelZXKSFXG"), EdCmbBoxZXKSFXG);
    put(label(u("备注"), "LabelBZFXG"), EditBZFXG);
    grid->setColumnStretch(col, 1);
    static_cast<QBoxLayout *>(panel->layout())->addLayout(grid);
    static_cast<QBoxLayout *>(panel->layout())->addStretch();

    m_fieldOrder = {CmbBoxZDYJYZXG, EdCmbBoxYZLBFXG, MaskEditFXG, IEditKZYSFXG, IEditZLXMMCFXG, IEditPCFXG,
                    UMEditMCSLFXG, UMEditTSFXG, EdCmbBoxCLLBFXG, EdCmbBoxZXKSFXG, EditBZFXG};
    // Every listed field is filtered, so eventFilter can take its key presses.
    for (QWidget *w : std::as_const(m_fieldOrder))
        w->installEventFilter(this);
    connect(IEditZLXMMCFXG, &TInputEditBDE::exited, this, [this] { takeItem(); });
    connect(IEditPCFXG, &TInputEditBDE::exited, this, [this] { takeFrequency(); });
    // A category change narrows the item look-up unless the change comes from loading.
    connect(EdCmbBoxYZLBFXG, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            SetNonDrugItemFilter();
    });
    connect(CmbBoxZDYJYZXG, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            ApplyNonDrugEditTerm(index);
    });
}

bool TOrderNonDrugEdit::LoadNonDrugOrderForEdit(const QString &lineId)
{
    db::Connection &c = frmDB()->DBHis();
    db::Query q(c, QStringLiteral("SELECT * FROM VW_BQ_YJYZXG WHERE YZMXID = :id"));
    // A line id that is not a number binds as 0.
    q.bind(QStringLiteral("id"), lineId.toLongLong()).exec();
    if (!q.next())
        return false;
    // Set before the combos are filled so their slots do not run; the term is applied directly
    // below instead.
    m_filling = true;
    // Nothing chosen while another order was edited counts for this one.
    for (TInputEditBDE *l : {IEditKZYSFXG, IEditZLXMMCFXG, IEditPCFXG})
        ClearLookup(l);
    EditNonDrugLineId = q.number(QStringLiteral("YZMXID"));
    EditNonDrugOrder = {};
    t_FYPXXRecord &o = EditNonDrugOrder;
    o.ZYID00 = q.number(QStringLiteral("ZYID00"));
    o.ZLXMID = q.number(QStringLiteral("ZLXMID"));
    o.ZXKS00 = int(q.integer(QStringLiteral("ZXKS00")));
    o.KZYS00 = int(q.integer(QStringLiteral("KZYS00")));
    o.PXSJ00 = q.text(QStringLiteral("PXSJ00")).trimmed();
    o.PCID00 = int(q.integer(QStringLiteral("PCID00")));
    o.ZQDW00 = q.text(QStringLiteral("ZQDW00")).trimmed();
    o.MCSL00 = q.number(QStringLiteral("MCSL00"));
    o.CLBZ00 = q.text(QStringLiteral("CLBZ00")).trimmed();
    o.YZLB00 = int(q.integer(QStringLiteral("YZLB00")));
    // Any CLBZ00 other than "0", empty included, loads as the short term.
    CmbBoxZDYJYZXG->setCurrentIndex(o.CLBZ00 != QLatin1String("0") ? 1 : 0);
    ApplyNonDrugEditTerm(CmbBoxZDYJYZXG->currentIndex());

    IEditKZYSFXG->setText(q.text(QStringLiteral("KZYSXM")).trimmed());
    IEditZLXMMCFXG->setText(q.text(QStringLiteral("ZLXMJC")).trimmed());
    const QString frequency = q.text(QStringLiteral("PCMC00")).trimmed();
    IEditPCFXG->setText(frequency);
    // The caption reads "次数量" when the order has a frequency and "  数量" when it has none.
    LabelMCSLFXG->setText(frequency.isEmpty() ? u("  数量") : u("次数量"));
    UMEditMCSLFXG->setText(ShortNumberText(o.MCSL00));
    LabelDWFXG->setText(q.text(QStringLiteral("DW0000")).trimmed());
    UMEditTSFXG->setText(QString::number(q.integer(QStringLiteral("TS0000"))));
    LabelZQDWFXG->setText(q.text(QStringLiteral("TSDW00")).trimmed());
    MaskEditFXG->setText(YmdHmsToMask(q.text(QStringLiteral("QYRQ00")), q.text(QStringLiteral("QYSJ00"))));
    const QString kind = q.text(QStringLiteral("YZCLLB")).trimmed();
    // A kind that is not in the list selects the first kind.
    EdCmbBoxCLLBFXG->setCurrentIndex(std::max(0, EdCmbBoxCLLBFXG->findText(kind)));
    EditBZFXG->setText(q.text(QStringLiteral("BZ0000")));

    // "全部" with value "0" comes first, so index 0 means every category; SetNonDrugItemFilter
    // passes an empty category for it.
    QStringList items{u("全部")}, values{QStringLiteral("0")};
    db::Query cat(c, QStringLiteral("SELECT LBMC00, LBBH00 FROM BM_ZLXMLB WHERE YXBZ00 = 'Y' ORDER BY LBBH00"));
    cat.exec();
    while (cat.next()) {
        items << cat.text(QStringLiteral("LBMC00")).trimmed();
        values << IdText(cat.number(QStringLiteral("LBBH00")));
    }
    EdCmbBoxYZLBFXG->setItemsAndValues(items, values);
    // A category that is not listed falls back to index 0, every category.
    EdCmbBoxYZLBFXG->setCurrentIndex(std::max(0, int(values.indexOf(QString::number(o.YZLB00)))));
    m_filling = false;
    // The filter is applied once here, after m_filling is cleared, instead of on each combo change
    // during the fill.
    SetNonDrugItemFilter();
    FillExecDepartments(o.ZLXMID);
    // The saved department is selected only after the list for the loaded item has been filled.
    EdCmbBoxZXKSFXG->setCurrentValue(QString::number(o.ZXKS00));
    CmbBoxZDYJYZXG->setFocus();
    return true;
}

void TOrderNonDrugEdit::ApplyNonDrugEditTerm(int index)
{
    // Days can only be entered for the short term; the long term shows the field with the button
    // colour as its background.
    UMEditTSFXG->setEnabled(index == 1);
    QPalette p = UMEditTSFXG->palette();
    p.setColor(QPalette::Base, index == 1 ? QColor(Qt::white) : p.color(QPalette::Button));
    UMEditTSFXG->setPalette(p);
}

void TOrderNonDrugEdit::StepTerm()
{
    // Steps through the terms and wraps around: 0 becomes 1 and 1 becomes 0.
    CmbBoxZDYJYZXG->setCurrentIndex((CmbBoxZDYJYZXG->currentIndex() + 1) % CmbBoxZDYJYZXG->count());
}

void TOrderNonDrugEdit::SetNonDrugItemFilter()
{
    // The item shown stays; only what the look-up offers changes.
    SetItemLookupSource(IEditZLXMMCFXG, m_screen.CurrentPatient(),
                        EdCmbBoxYZLBFXG->currentIndex() <= 0 ? QString() : EdCmbBoxYZLBFXG->currentValue(), false);
}

void TOrderNonDrugEdit::FillExecDepartments(double itemId)
{
    ExecDepartments d;
    if (const t_BRXXRecord *p = m_screen.CurrentPatient())
        d = LoadExecDepartments(frmDB()->DBHis(), itemId, CurrentWardId, p->ZYID00, p->DQKS00);
    EdCmbBoxZXKSFXG->setItemsAndValues(d.names, d.ids);
    EdCmbBoxZXKSFXG->setCurrentIndex(d.chosen);
}

void TOrderNonDrugEdit::takeItem()
{
    if (!HasChoice(IEditZLXMMCFXG))
        return;
    // Takes the unit from value 4 and the item id from value 5 of the chosen item, and reloads the
    // departments for that item.
    LabelDWFXG->setText(ChosenValue(IEditZLXMMCFXG, 4));
    FillExecDepartments(ChosenValue(IEditZLXMMCFXG, 5).toDouble());
}

void TOrderNonDrugEdit::takeFrequency()
{
    if (!HasChoice(IEditPCFXG))
        return;
    // The chosen frequency's id and period unit replace the loaded ones in EditNonDrugOrder.
    EditNonDrugOrder.PCID00 = ChosenValue(IEditPCFXG, 2).toInt();
    EditNonDrugOrder.ZQDW00 = ChosenValue(IEditPCFXG, 5);
}

void TOrderNonDrugEdit::FocusFirstField() { CmbBoxZDYJYZXG->setFocus(); }

bool TOrderNonDrugEdit::ValidateNonDrugOrderEdit()
{
    NonDrugEditFields f;
    f.time = MaskEditFXG->text();
    f.doctor = IEditKZYSFXG->text();
    f.item = IEditZLXMMCFXG->text();
    f.shortTerm = CmbBoxZDYJYZXG->currentIndex() == 1;
    f.days = UMEditTSFXG->text();
    // A department counts as chosen only with a valid index and a non-empty name.
    f.departmentChosen = EdCmbBoxZXKSFXG->currentIndex() >= 0 && !EdCmbBoxZXKSFXG->currentText().isEmpty();
    const EditRefusal refusal = CheckNonDrugOrderEdit(f);
    if (!refusal.refused())
        return true;
    ShowWarning(refusal.message);
    // refusal.field is looked up as an object name in the panel, and that field takes the focus.
    if (auto *w = m_screen.PanelFYPYZXG->findChild<QWidget *>(refusal.field))
        w->setFocus();
    return false;
}

NonDrugEditSave TOrderNonDrugEdit::SaveValues() const
{
    const t_FYPXXRecord &o = EditNonDrugOrder;
    const bool shortTerm = CmbBoxZDYJYZXG->currentIndex() == 1;
    NonDrugEditSave s;
    s.lineId = EditNonDrugLineId;
    s.stayId = o.ZYID00;
    // An index of -1 is saved as term "0".
    s.term = QString::number(std::max(0, CmbBoxZDYJYZXG->currentIndex()));
    s.sortTime = o.PXSJ00;
    // Without a fresh choice, the item and doctor keep the ids loaded with the order.
    s.item = HasChoice(IEditZLXMMCFXG) ? ChosenValue(IEditZLXMMCFXG, 5).toDouble() : o.ZLXMID;
    s.department = EdCmbBoxZXKSFXG->currentValue().toInt();
    s.doctor = HasChoice(IEditKZYSFXG) ? ChosenValue(IEditKZYSFXG, 4).toInt() : o.KZYS00;
    s.startDate = MaskDateToYmd(MaskEditFXG->text());
    s.startTime = MaskTimeToHms(MaskEditFXG->text());
    const QString days = UMEditTSFXG->text().trimmed();
    // Empty days save as 1 for the short term and 0 for the long term.
    s.days = days.isEmpty() ? (shortTerm ? 1 : 0) : days.toInt();
    // An empty frequency text saves as 0. Otherwise the chosen frequency's id is used, or the
    // loaded one when nothing new was chosen.
    s.frequency = IEditPCFXG->text().trimmed().isEmpty() ? 0 : HasChoice(IEditPCFXG) ? ChosenValue(IEditPCFXG, 2).toInt() : o.PCID00;
    // An empty or partial quantity such as "." converts to 0.
    s.quantity = UMEditMCSLFXG->text().toDouble();
    s.fetchMode = EdCmbBoxCLLBFXG->currentValue();
    s.kind = EdCmbBoxCLLBFXG->currentText();
    s.remark = EditBZFXG->text();
    return s;
}

bool TOrderNonDrugEdit::SaveNonDrugOrderEdit()
{
    return ward::SaveNonDrugOrderEdit(frmDB()->DBHis(), SaveValues(), CurrentUserName);
}

bool TOrderNonDrugEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int field = m_fieldOrder.indexOf(static_cast<QWidget *>(watched));
    if (field < 0)
        return QObject::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int key = ke->key();
    // Keys with any modifier pass on to the field untouched.
    if (ke->modifiers() != Qt::NoModifier)
        return false;
    const bool list = qobject_cast<QComboBox *>(watched) != nullptr;
    // On a combo, Space opens its list and the key is consumed.
    if (list && key == Qt::Key_Space) {
        static_cast<QComboBox *>(watched)->showPopup();
        return true;
    }
    // Return and Enter move forward everywhere. On combos, Right moves forward and Left moves
    // back; on other fields, Down and Up do, so combos keep Up and Down for their items.
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || (list ? key == Qt::Key_Right : key == Qt::Key_Down);
    const bool back = list ? key == Qt::Key_Left : key == Qt::Key_Up;
    if (!forward && !back)
        return false;
    const int step = forward ? 1 : -1;
    // Disabled fields are skipped. For example, Down on the quantity field with the days field
    // disabled lands on the handling kind. At either end of the list nothing takes the focus, but
    // the key is still consumed.
    for (int i = field + step; i >= 0 && i < m_fieldOrder.size(); i += step) {
        if (m_fieldOrder.at(i)->isEnabled()) {
            m_fieldOrder.at(i)->setFocus();
            break;
        }
    }
    return true;
}

} // namespace ward
