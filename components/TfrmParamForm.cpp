/*
 * Lets the user pick a report that has parameters, builds one label and one editor per parameter,
 * and opens the report window with the values entered. The report list is filled and the asked
 * report chosen once, at the first show. ChooseReport reads the report's parameter rows and places
 * the widgets on Panel1 by absolute geometry. It also seeds the global ReportParams, either from
 * the caller's saved entries or from empty ones. Editor values reach ReportParams through the
 * widget's "tag" property (slot + 100) when editing ends, when a combo changes, on Return, and all
 * together in Confirm. Confirm checks dates and numbers before calling ShowReportForm, and the
 * dialog stays open.
 */
#include "components/TfrmParamForm.h"

#include "components/ReportRunner.h"
#include "components/TQueryTableModel.h"

#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/TfrmDB.h"
#include "database/Query.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace ward {

namespace {

// Dynamic property that holds a widget's parameter slot with an offset: editors carry slot + 100
// and labels slot + 200. storeValue and Confirm subtract 100 to get the slot back.
const char *kTagProperty = "tag";

// The editor kind is the text before the first "_" of its name.
QString editorKind(const QWidget *editor)
{
    // For example "DATETIME_3" gives "DATETIME"; a name without "_" is returned whole.
    return editor->objectName().section(QLatin1Char('_'), 0, 0);
}

// Only line edits and combo boxes give text; any other widget gives an empty string.
QString editorText(const QWidget *editor)
{
    if (auto *e = qobject_cast<const QLineEdit *>(editor))
        return e->text().trimmed();
    if (auto *c = qobject_cast<const QComboBox *>(editor))
        return c->currentText().trimmed();
    return QString();
}

} // namespace

// m_callerParams copies ReportParams as the caller left them, before ChooseReport overwrites the
// global array.
TfrmParamForm::TfrmParamForm(const QString &reportName, QWidget *parent)
    : QDialog(parent), m_askedName(reportName), m_callerParams(ReportParams)
{
    setObjectName(QStringLiteral("frmParamForm"));
    // With no report name the window gets a generic caption.
    setWindowTitle(reportName.isEmpty() ? QStringLiteral("请输入报表参数") : reportName);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Panel1 has no layout. ChooseReport positions every label and editor on it by hand, in design
    // pixels scaled through px.
    Panel1->setFixedWidth(px(265));
    layout->addWidget(Panel1);
    cmbReportName = new QComboBox(Panel1);
    cmbReportName->setObjectName(QStringLiteral("cmbReportName"));
    QFont bold = cmbReportName->font();
    bold.setBold(true);
    cmbReportName->setFont(bold);
    cmbReportName->setGeometry(px(8), px(6), px(247), cmbReportName->sizeHint().height());
    auto *buttons = new QVBoxLayout;
    btnYes = new QPushButton(QStringLiteral("确定(&Q)"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    buttons->addWidget(btnYes);
    buttons->addWidget(btnExit);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Confirm's result is not used here; a failed check has already reported itself and set the
    // focus.
    connect(btnYes, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // activated is emitted only when the user picks an item, so the setCurrentIndex calls in
    // fillReportList and ChooseReport do not re-enter ChooseReport.
    connect(cmbReportName, &QComboBox::activated, this,
            [this](int i) { ChooseReport(cmbReportName->itemText(i)); });
    // The starting size is for zero parameters: formHeight(0) = 420 design pixels.
    setFixedSize(px(362), px(formHeight(0)));
}

// Scales design pixels by the font height over 12, never below 1. For example, an 18-pixel font
// gives a factor of 1.5, so px(265) = lround(397.5) = 398.
int TfrmParamForm::px(int pixels) const
{
    // Sizes were laid out for a 9-point font 12 pixels high.
    return int(std::lround(pixels * std::max(1.0, fontMetrics().height() / 12.0)));
}

// The factor is picked by parameter count, and a count of 0 or above 10 uses 6. For example, 3
// parameters give (1.5 + 1) * 60 = 150 and 0 parameters give 420. The result is in design pixels,
// so callers pass it through px.
int TfrmParamForm::formHeight(int params)
{
    static const double factors[] = {6, 0.8, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5};
    const double x = params >= 1 && params <= 10 ? factors[params] : 6;
    return int(std::trunc((x + 1) * 60));
}

// showEvent runs on every show; the flag keeps the list fill and the first choice to the first
// show only.
void TfrmParamForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_firstShown)
        return;
    m_firstShown = true;
    // The list is filled first so that ChooseReport's findText can select the asked name.
    fillReportList();
    if (!m_askedName.isEmpty())
        ChooseReport(m_askedName);
}

void TfrmParamForm::fillReportList()
{
    cmbReportName->clear();
    // Only reports with at least one row in XT_BBCS00 are listed. The LEFT JOIN keeps reports with
    // no XT_XTMK00 row, so the IS NULL branch can match them.
    QString sql = QStringLiteral(
        "SELECT DISTINCT m.BBMC00 FROM XT_BBMC00 m LEFT JOIN XT_XTMK00 k ON k.BBXH00 = m.BBXH00 "
        "WHERE EXISTS (SELECT 1 FROM XT_BBCS00 c WHERE c.BBXH00 = m.BBXH00) AND (k.XTDM00 = :XTDM00");
    // The nurses' system also lists the reports that belong to no system.
    sql += SystemCode == QLatin1String("6") ? QStringLiteral(" OR k.XTDM00 IS NULL)") : QStringLiteral(")");
    sql += QStringLiteral(" ORDER BY m.BBMC00");
    db::Query q(frmDB()->DBHis(), sql);
    q.bind(QStringLiteral(":XTDM00"), SystemCode);
    q.exec();
    QStringList names;
    while (q.next())
        names.append(q.text(QStringLiteral("BBMC00")).trimmed());
    // If the query did not return the asked name, it is put first anyway; ChooseReport then
    // reports it if no definition exists.
    if (!m_askedName.isEmpty() && !names.contains(m_askedName.trimmed()))
        names.prepend(m_askedName.trimmed());
    cmbReportName->addItems(names);
    // Nothing is selected until ChooseReport sets the current index.
    cmbReportName->setCurrentIndex(-1);
}

// Removes the previous report's labels and editors, keeping only the report combo, and resets the
// editor list, the first editor and the count.
void TfrmParamForm::clearEditors()
{
    for (QObject *child : Panel1->children()) {
        if (child != cmbReportName && child->isWidgetType())
            delete child;
    }
    m_editors.clear();
    m_firstEditor = nullptr;
    m_count = 0;
}

bool TfrmParamForm::ChooseReport(const QString &name)
{
    // The widgets are cleared first, so a report without a definition leaves an empty panel.
    clearEditors();
    ReportInfo.TemplatePath.clear();
    ReportInfo.ReportName = name.trimmed();
    const int index = cmbReportName->findText(ReportInfo.ReportName);
    if (index >= 0)
        cmbReportName->setCurrentIndex(index);
    ReportDefinition def;
    // With no definition the error is shown, the dialog is rejected and the function returns
    // false.
    if (!readReportDefinition(ReportInfo.ReportName, &def)) {
        ShowError(QStringLiteral("无此报表！请退出！"));
        reject();
        return false;
    }
    // The caller's condition and entries belong to the report it asked
    // for; nothing of a report chosen before stays behind.
    const bool asked = ReportInfo.ReportName == m_askedName.trimmed();
    // Any other report starts from default-constructed entries in every slot.
    ReportParams = asked ? m_callerParams : std::array<TParamType, kReportParamCount>{};
    // The caller's WhereClause is appended only to the SQL of the report it asked for.
    ReportInfo.ReportSql = def.sql + (asked ? QLatin1Char(' ') + ReportInfo.WhereClause : QString());
    QString error;
    // A failed cache file is only reported; the editors are still built.
    ReportInfo.TemplatePath = cacheTemplateFile(def.templateBytes, def.templateName, def.id, &error);
    if (ReportInfo.TemplatePath.isEmpty())
        ShowErrorDetail(QStringLiteral("出错"), QStringLiteral("创建模板文件时出错。"), error);
    ReportInfo.FirstDataRow = def.firstDataRow;
    ReportInfo.FirstDataCol = def.firstDataCol;
    ReportInfo.TitleRow = def.titleRow;
    ReportInfo.ColumnCount = def.columnCount;

    struct Param {
        int no;
        QString name, kind, list, sql, field, defaultValue;
    };
    QList<Param> params;
    // Parameter rows come in BBCSXH order, which is also the ReportParams slot and the order of
    // m_editors.
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT * FROM XT_BBCS00 WHERE BBXH00 = :BBXH00 ORDER BY BBCSXH"));
    q.bind(QStringLiteral(":BBXH00"), def.id);
    q.exec();
    while (q.next()) {
        params.append({int(q.integer(QStringLiteral("BBCSXH"))), q.text(QStringLiteral("CSMC00")),
                       q.text(QStringLiteral("CSLX00")), q.text(QStringLiteral("SFGL00")),
                       q.text(QStringLiteral("SJLY00")), q.text(QStringLiteral("XSZDDM")),
                       q.text(QStringLiteral("MRZ000"))});
    }
    // Parameter numbers are slots 0 to 20; a number outside has no editor.
    params.removeIf([](const Param &p) { return p.no < 0 || p.no >= kReportParamCount; });
    // m_count counts only the rows that kept a valid slot.
    m_count = int(params.size());
    for (const Param &p : params) {
        ReportParams[size_t(p.no)].ParamName = p.name;
        ReportParams[size_t(p.no)].ParamKind = p.kind;
    }
    setFixedSize(px(362), px(formHeight(m_count)));

    const int k = std::max(2, m_count);
    // This is the vertical step between rows. k is at least 2, so 0 or 1 parameter never divides
    // by zero. For example, 3 parameters: (150 - 60) / 2 = 45, so rows sit at 36, 81 and 126
    // design pixels.
    const int step = int(std::trunc((formHeight(m_count) - 60) / double(k - 1)));
    int line = 36;
    for (const Param &p : params) {
        // SFGL00 = "1" forces a combo box whatever CSLX00 says; otherwise the kind is CSLX00 in
        // upper case.
        const QString kind = p.list == QLatin1String("1") ? QStringLiteral("COMBOBOX") : p.kind.trimmed().toUpper();
        auto *label = new QLabel(p.name, Panel1);
        label->setObjectName(QStringLiteral("_Lalel%1").arg(p.no));
        label->setProperty(kTagProperty, p.no + 200);
        label->move(px(8), px(line));
        label->show();
        QWidget *editor = nullptr;
        QString initial;
        if (kind == QLatin1String("COMBOBOX")) {
            auto *combo = new QComboBox(Panel1);
            combo->setObjectName(QStringLiteral("COMBOBOX_%1").arg(p.no));
            TQueryTableModel rows;
            // The combo's items are one column, named by XSZDDM, of the parameter's own SQL run
            // with no binds. A missing column or a failed run leaves the list empty.
            if (runReportSql(p.sql, {}, rows)) {
                const int col = rows.fieldIndex(p.field);
                for (int r = 0; col >= 0 && r < rows.rowCount(); ++r)
                    combo->addItem(rows.text(r, col));
            }
            const int at = combo->findText(p.defaultValue);
            // The default value is selected when it is listed; otherwise the first item, or no
            // item when the list is empty.
            combo->setCurrentIndex(at >= 0 ? at : (combo->count() > 0 ? 0 : -1));
            // The signal is connected after the initial index is set, so the setup itself stores
            // nothing.
            connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { storeValue(combo); });
            initial = combo->currentText();
            editor = combo;
        } else {
            auto *edit = new QLineEdit(Panel1);
            const bool date = kind == QLatin1String("DATETIME");
            // Any kind other than DATETIME or NUMBER gets the name "CHAR"; editorKind reads this
            // prefix back in storeValue.
            const QString name = date || kind == QLatin1String("NUMBER") ? kind : QStringLiteral("CHAR");
            edit->setObjectName(QStringLiteral("%1_%2").arg(name).arg(p.no));
            // Date editors start at the server's date, not at the parameter's default value.
            edit->setText(date ? GetServerDateText(QStringLiteral("YYYY.MM.DD")) : p.defaultValue);
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { storeValue(edit); });
            // The initial value is normalized the same way storeValue does it, so ReportParams
            // holds a value even if the user never edits it.
            initial = date ? NormalizeDateText(QStringLiteral("YYYY.MM.DD"), edit->text()) : edit->text();
            editor = edit;
        }
        editor->setProperty(kTagProperty, p.no + 100);
        editor->setGeometry(px(90), px(line - 3), px(155), editor->sizeHint().height());
        // eventFilter turns Return in this editor into store-and-next-field.
        editor->installEventFilter(this);
        editor->show();
        ReportParams[size_t(p.no)].ParamEditor = editor;
        ReportParams[size_t(p.no)].ParamValue = initial;
        m_editors.append(editor);
        // Only parameter number 1 gets the initial focus; if no parameter has that number, no
        // editor is focused.
        if (p.no == 1)
            m_firstEditor = editor;
        line += step;
    }
    if (m_firstEditor)
        m_firstEditor->setFocus();
    // A report with no parameters goes straight to Confirm and opens the report window at once.
    if (m_count == 0)
        Confirm();
    return true;
}

// A widget without the tag property reads 0, which gives -100 and is ignored.
void TfrmParamForm::storeValue(QWidget *editor)
{
    const int no = editor->property(kTagProperty).toInt() - 100;
    if (no < 0 || no >= kReportParamCount)
        return;
    QString value = editorText(editor);
    if (editorKind(editor) == QLatin1String("DATETIME"))
        value = NormalizeDateText(QStringLiteral("YYYY.MM.DD"), value); // empty when the date does not exist
    ReportParams[size_t(no)].ParamValue = value;
}

void TfrmParamForm::storeAll()
{
    for (QWidget *e : std::as_const(m_editors))
        storeValue(e);
}

// All editors are read again first, so an edit whose editing has not finished still counts. The
// checks run in parameter order; the first failure focuses its editor and opens nothing. The kind
// comes from ParamKind, so a combo box whose parameter kind is DATETIME is still date-checked.
bool TfrmParamForm::Confirm()
{
    storeAll();
    for (QWidget *e : std::as_const(m_editors)) {
        // The slot is the editor's tag minus 100, the same mapping storeValue uses.
        const TParamType &p = ReportParams[size_t(e->property(kTagProperty).toInt() - 100)];
        const QString kind = p.ParamKind.trimmed().toUpper();
        if (kind == QLatin1String("DATETIME") && !IsValidDateText(p.ParamValue)) {
            ShowErrorDetail(QStringLiteral("提示"), p.ParamName + QStringLiteral("输入有误(非法日期)！"),
                            QStringLiteral("日期输入有误(非法日期)！"));
            e->setFocus();
            return false;
        }
        if (kind == QLatin1String("NUMBER") && !IsDigitsOnly(p.ParamValue)) {
            ShowErrorDetail(QStringLiteral("提示"), p.ParamName + QStringLiteral("输入非法数字！"),
                            QStringLiteral("非法数字！"));
            e->setFocus();
            return false;
        }
    }
    // The dialog is not closed after the report window, so another run can follow.
    ShowReportForm(false);
    return true;
}

// Return or Enter in an editor stores that editor's value and moves the focus on. Consuming the
// key means it reaches neither the editor nor the dialog.
bool TfrmParamForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto *w = qobject_cast<QWidget *>(watched))
                storeValue(w);
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ward
