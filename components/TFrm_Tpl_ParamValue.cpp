/*
 * Asks the user for a value for each template parameter and hands the values back. build places
 * one control per non-system parameter on PnlCtrl, chosen by the parameter's editType and laid out
 * top to bottom in columns, and fills the optional alternative-SQL box. readValues then reads each
 * control back by its class into the parameter's display and SQL values. m_controls links the two
 * calls: it holds one entry per parameter at the same index, nullptr where no control exists.
 * InputTemplateParams runs build, exec and readValues in that order.
 */
#include "components/TFrm_Tpl_ParamValue.h"

#include "app/DialogHook.h"
#include "components/TCCAdvControls.h"
#include "components/TExpandComboBox.h"
#include "components/TFormKey.h"
#include "components/TInputEditBDE.h"
#include "components/TplExpression.h"
#include "database/Query.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace ward {

namespace {

constexpr int kControlWidth = 140;
constexpr int kControlHeight = 21;

QLabel *paramLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSize(9);
    label->setFont(f);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// The caption left of a control, vertically centred on it.
void labelLeftOf(QWidget *control, const QString &text)
{
    QLabel *label = paramLabel(control->parentWidget(), text);
    label->adjustSize();
    // The label ends 4 pixels left of the control; with a 21-pixel control and a 15-pixel label it
    // sits 3 pixels below the control's top.
    label->move(control->x() - label->width() - 4, control->y() + (control->height() - label->height()) / 2);
    label->show();
}

} // namespace

TFrm_Tpl_ParamValue::TFrm_Tpl_ParamValue(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Tpl_ParamValue"));
    setWindowTitle(QStringLiteral("自定义参数"));
    // This size also fixes PnlCtrl's height in build: 316 − 4 − 41 = 271 pixels, and the column
    // breaks depend on that height.
    resize(467, 316);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    PnlCtrl = new QFrame(this);
    PnlCtrl->setObjectName(QStringLiteral("PnlCtrl"));
    PnlCtrl->setFrameStyle(QFrame::Panel | QFrame::Raised);
    layout->addWidget(PnlCtrl, 1);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(41);
    auto *bar = new QHBoxLayout(Panel2);
    EcmbOtherSQLs = new TExpandComboBox(Panel2);
    EcmbOtherSQLs->setObjectName(QStringLiteral("EcmbOtherSQLs"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    EcmbOtherSQLs->setFont(f);
    EcmbOtherSQLs->setFixedWidth(241);
    BtnOk = new QPushButton(QStringLiteral("确定(&O)"), Panel2);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), Panel2);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    bar->addWidget(EcmbOtherSQLs);
    bar->addStretch(1);
    bar->addWidget(BtnOk);
    bar->addWidget(BtnCancel);
    layout->addWidget(Panel2);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // With only moEnter set, Enter moves to the next control, but Up and Down do not move the
    // focus, so changing a combo box or date picker with them does not also leave it.
    FormKey1 = new TFormKey(this);
    FormKey1->setActive(true);
    FormKey1->setOptions(moEnter);
}

// Column 0 of each row becomes the item's id and column 1 its text, kept in step in ItemsId and
// the item list. A database error shows a warning with the SQL; rows read before the error stay in
// the box.
void TFrm_Tpl_ParamValue::fillFromSql(TCCAdvComboBox *box, const QString &sql)
{
    try {
        db::Query q(templateConnection());
        q.prepare(sql);
        q.exec();
        while (q.next()) {
            box->ItemsId << gridText(q.value(0));
            box->addItem(gridText(q.value(1)));
        }
    } catch (const db::DbError &) {
        messageBox(DialogRequest::Warning, QStringLiteral("下拉框编辑"), QStringLiteral("无效的SQL语句：") + sql,
                   QMessageBox::Ok, QMessageBox::Ok);
    }
}

QWidget *TFrm_Tpl_ParamValue::makeControl(const TSqlParam &p, int index, QPoint &cursor)
{
    // The name carries the parameter's position in params, not its count among the shown controls,
    // so system parameters leave gaps in the numbering.
    const QString objectName = QStringLiteral("Param%1").arg(index);
    QWidget *control = nullptr;
    switch (p.editType) {
    case 0:
    case 1: {
        auto *edit = new TCCAdvEdit(PnlCtrl);
        // editType 1, or a type-0 edit whose valueType is 1, accepts floats; other type-0 edits
        // keep the edit's default type.
        if (p.editType == 1 || p.valueType == 1)
            edit->setEditType(TCCAdvEdit::etFloat);
        control = edit;
        break;
    }
    case 2:
    case 3: {
        auto *box = new TCCAdvComboBox(PnlCtrl);
        // Type 2 fills from the SQL in comboStr, and a blank text leaves the box empty. Type 3
        // takes its ids through SplitFirst on "||" and its texts from what remains in rest, each
        // list split on "|".
        if (p.editType == 2) {
            if (!p.comboStr.trimmed().isEmpty())
                fillFromSql(box, p.comboStr);
        } else {
            QString rest = p.comboStr;
            const QString ids = SplitFirst(rest, QStringLiteral("||"));
            box->ItemsId = ids.split(QLatin1Char('|'));
            box->addItems(rest.split(QLatin1Char('|')));
        }
        if (box->count() > 0) {
            // The drop-down shows every item without scrolling, and the first item starts
            // selected, so a combo reads back as unselected only when it has no items.
            box->setMaxVisibleItems(box->count());
            box->setCurrentIndex(0);
        }
        control = box;
        break;
    }
    case 4: {
        auto *date = new TCCAdvDatePicker(PnlCtrl);
        date->setDate(QDate::currentDate());
        control = date;
        break;
    }
    case 5: {
        auto *panel = new QWidget(PnlCtrl);
        // The panel starts 98 pixels left of the cursor, so its date and time controls at x = 98
        // line up with the single controls; its own label ends 4 pixels before them.
        panel->setGeometry(cursor.x() - 98, cursor.y(), 240, 57);
        auto *date = new TCCAdvDatePicker(panel);
        date->setObjectName(objectName + QStringLiteral("Date"));
        date->setGeometry(98, 0, kControlWidth, kControlHeight);
        date->setDate(QDate::currentDate());
        auto *time = new QTimeEdit(panel);
        time->setObjectName(objectName + QStringLiteral("Time"));
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        time->setGeometry(98, 21, kControlWidth, kControlHeight);
        time->setTime(QTime(0, 0));
        QLabel *label = paramLabel(panel, p.name);
        label->adjustSize();
        label->move(94 - label->width(), (kControlHeight - label->height()) / 2);
        panel->setObjectName(objectName);
        panel->show();
        // This two-row control moves the cursor down 72 pixels instead of 36. It starts a new
        // column 240 pixels to the right only when not even one more 21-pixel row would fit.
        cursor.ry() += 57 + 15;
        if (PnlCtrl->height() < cursor.y() + 21)
            cursor = QPoint(cursor.x() + 240, 15);
        return panel;
    }
    case 6: {
        auto *edit = new TInputEditBDE(PnlCtrl);
        edit->setDataBaseName(QStringLiteral("His_DB"));
        edit->setInputFieldIndex(svPYM);
        if (!p.comboStr.trimmed().isEmpty()) {
            try {
                db::Connection &c = templateConnection();
                edit->setConnection(&c);
                db::Query q(c);
                q.prepare(p.comboStr);
                q.exec();
                const QSqlRecord rec = q.record();
                QString rest = p.comboStr;
                // The table name is the first word after the first "from", found without regard to
                // case: "select mc, bm from t_drug where ..." gives "t_drug". Without "from", the
                // first word of the whole trimmed text is used.
                const int from = int(rest.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive));
                QString table = from < 0 ? rest.trimmed() : rest.mid(from + 4).trimmed();
                table = table.section(QLatin1Char(' '), 0, 0);
                TQueryOption &o = edit->QueryOption();
                o.TableName = table;
                const char *captions[] = {"名称", "编码", "拼音码", "五笔码"};
                QString *fields[] = {&o.InputFieldMC, &o.InputFieldBM, &o.InputFieldPYM, &o.InputFieldWBM};
                o.FieldNumber = rec.count();
                o.FieldList.clear();
                // Each column adds four entries to FieldList: its name; a caption (fixed captions
                // for the first four columns, the field name after that); a width of 180 for the
                // first column and 80 for the rest; and a flag that is "否" only for the fifth
                // column. The first four column names also become the lookup's MC, BM, PYM and WBM
                // fields.
                for (int i = 0; i < rec.count(); ++i) {
                    if (i < 4)
                        *fields[i] = rec.fieldName(i);
                    o.FieldList << rec.fieldName(i)
                                << (i < 4 ? QString::fromUtf8(captions[i]) : rec.fieldName(i))
                                << (i == 0 ? QStringLiteral("180") : QStringLiteral("80"))
                                << (i == 4 ? QStringLiteral("否") : QStringLiteral("是"));
                }
            } catch (const db::DbError &) {
                messageBox(DialogRequest::Warning, QStringLiteral("下拉框编辑"),
                           QStringLiteral("无效的SQL语句：") + p.comboStr, QMessageBox::Ok, QMessageBox::Ok);
            }
        }
        control = edit;
        break;
    }
    default:
        // An unknown editType gets no control, so readValues skips that parameter as it does a
        // system one.
        return nullptr;
    }
    control->setObjectName(objectName);
    control->setGeometry(cursor.x(), cursor.y(), kControlWidth, kControlHeight);
    control->show();
    labelLeftOf(control, p.name);
    // Each single control takes 36 pixels. With the 271-pixel panel the cursor goes 15, 51, ...,
    // 195, then 231; since 231 + 57 > 271, the next column starts at y = 15, so a column holds six
    // controls.
    cursor.ry() += 36;
    if (PnlCtrl->height() < cursor.y() + 57)
        cursor = QPoint(cursor.x() + 240, 15);
    return control;
}

void TFrm_Tpl_ParamValue::build(const QList<TSqlParamList> &params, const TplDataSet &sqlList)
{
    // The panel's height decides where a new column of controls begins.
    PnlCtrl->resize(width() - 4, height() - 4 - Panel2->height());
    QPoint cursor(100, 15);
    m_controls.clear();
    for (int i = 0; i < params.size(); ++i) {
        const TSqlParam &p = params.at(i).param;
        // A nullptr is still appended for system names, which keeps m_controls aligned with params
        // by index.
        m_controls << (IsSystemParamName(p.name) ? nullptr : makeControl(p, i, cursor));
    }
    EcmbOtherSQLs->clear();
    QStringList items, values;
    const TQueryTableModel &rows = sqlList.model();
    for (int r = 0; r < rows.rowCount(); ++r) {
        // The blank first entry is added only once, before the first row. With no rows the lists
        // stay empty and the box is hidden; with rows, index 0 means no alternative.
        if (items.isEmpty()) {
            items << QString();
            values << QString();
        }
        items << gridText(rows.value(r, QStringLiteral("F_NAMECN")));
        values << gridText(rows.value(r, QStringLiteral("F_SQL")));
    }
    EcmbOtherSQLs->setItemsAndValues(items, values);
    EcmbOtherSQLs->setVisible(!items.isEmpty());
}

void TFrm_Tpl_ParamValue::readValues(QList<TSqlParamList> &params, QString &alternativeSql) const
{
    for (int i = 0; i < params.size(); ++i) {
        TSqlParam &p = params[i].param;
        QWidget *w = m_controls.value(i);
        if (!w)
            continue;
        QString display, sql;
        // Each control is recognised by its class. The last branch catches the type-5 panel, a
        // plain widget, through its date and time children.
        if (auto *edit = qobject_cast<TCCAdvEdit *>(w)) {
            display = sql = edit->text();
        } else if (auto *box = qobject_cast<TCCAdvComboBox *>(w)) {
            if (box->currentIndex() >= 0) {
                display = box->currentText();
                sql = box->currentId();
            }
        } else if (auto *date = qobject_cast<TCCAdvDatePicker *>(w)) {
            display = date->date().toString(QStringLiteral("yyyy年MM月dd日"));
            sql = date->date().toString(QStringLiteral("yyyyMMdd"));
        } else if (auto *look = qobject_cast<TInputEditBDE *>(w)) {
            // A lookup with no chosen result sends "0" with an empty display text.
            if (look->ResultValues.isEmpty()) {
                sql = QStringLiteral("0");
            } else {
                display = look->ResultValues.value(0);
                sql = look->ResultValues.value(1);
            }
        } else {
            auto *date = w->findChild<TCCAdvDatePicker *>();
            auto *time = w->findChild<QTimeEdit *>();
            if (date && time) {
                const QString t = time->time().toString(QStringLiteral("HH:mm:ss"));
                display = date->date().toString(QStringLiteral("yyyy年MM月dd日")) + QLatin1Char(' ') + t;
                // The SQL value is the 8-digit date followed directly by HH:mm:ss, with no
                // separator; the display puts a space between the two.
                sql = date->date().toString(QStringLiteral("yyyyMMdd")) + t;
            }
        }
        p.displayValue = display;
        // Bound, never pasted: the value goes in without quotes.
        p.sqlValue = sql;
    }
    alternativeSql.clear();
    // Index 0 is the blank entry, so only a real choice yields alternative SQL; a hidden box (no
    // rows) yields none.
    if (!EcmbOtherSQLs->isHidden() && EcmbOtherSQLs->currentIndex() > 0)
        alternativeSql = EcmbOtherSQLs->Values().value(EcmbOtherSQLs->currentIndex());
}

bool InputTemplateParams(const QString &templateName, QList<TSqlParamList> &params, QString &alternativeSql,
                         const TplDataSet &sqlList)
{
    TFrm_Tpl_ParamValue dialog;
    dialog.setWindowTitle(templateName + QStringLiteral("_参数"));
    dialog.build(params, sqlList);
    // params is written only after OK; cancel returns before readValues, so nothing changes.
    if (execDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.readValues(params, alternativeSql);
    return true;
}

} // namespace ward
