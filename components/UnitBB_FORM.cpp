/*
 * Implements the integrated report centre dialog. The database's report list, filtered by the
 * user's rights, becomes a tree of type nodes with report nodes under them. Choosing a report
 * loads its definition and places one label and input control per ordinary parameter in gbParams.
 * m_reportId, m_params and m_chosenNode are shared by every step, so LoadReport must run before
 * btnOKClick. btnOKClick validates the controls, reads their values, runs the optional
 * pre-processing procedure, binds every parameter into the report SQL, loads the main and title
 * data sets, and previews the rendered design.
 */
#include "components/UnitBB_FORM.h"

#include "app/DialogHook.h"
#include "app/ErrorReporting.h"
#include "app/Globals.h"
#include "app/MenuRights.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TextHelpers.h"
#include "app/TfrmDB.h"
#include "components/DateEdits.h"
#include "components/PageRenderer.h"
#include "components/ReportRunner.h"
#include "components/TCCAdvControls.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "database/Query.h"
#include "database/StoredProc.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ward {

namespace {

const QString kBBFormCaption = QStringLiteral("集成报表");
const QString kWrongValue = QStringLiteral("请输入正确的值!");

// All plain notices of this form share one caption and offer only OK.
void plainBox(const QString &text)
{
    messageBox(DialogRequest::Plain, QStringLiteral("病区护理系统"), text, QMessageBox::Ok, QMessageBox::Ok);
}

// ImgReport falls to the default branch, so report nodes show the file icon.
QIcon imageIcon(int image)
{
    QStyle *s = QApplication::style();
    switch (image) {
    case TFrmBB_FORM::ImgTypeClosed: return s->standardIcon(QStyle::SP_DirClosedIcon);
    case TFrmBB_FORM::ImgTypeOpen: return s->standardIcon(QStyle::SP_DirOpenIcon);
    case TFrmBB_FORM::ImgChosen: return s->standardIcon(QStyle::SP_DialogApplyButton);
    default: return s->standardIcon(QStyle::SP_FileIcon);
    }
}

// Null is tolerated because the expand and collapse signals pass their item straight through.
void setImage(QTreeWidgetItem *node, int image)
{
    if (!node)
        return;
    node->setData(0, TFrmBB_FORM::NodeImageRole, image);
    node->setIcon(0, imageIcon(image));
}

// BuildReportTree marks type nodes with id 0 in NodeIdRole, while report nodes carry their BBID00.
bool isTypeNode(const QTreeWidgetItem *node) { return node && node->data(0, TFrmBB_FORM::NodeIdRole).toInt() == 0; }

// The look-up SQL of a parameter, taken apart: its table (the text between
// FROM and WHERE, or the first word after FROM) and its condition.
struct LookupSql {
    QString table, filter;
};

// For example, "select a,b,c,d from dict where x=1" gives table "dict" and filter "x=1". "select a
// from dict order by a" has no WHERE, so it gives table "dict" and filter "order by a". With
// WHERE, the table is all text between FROM and WHERE, so "from t1, t2 where" gives "t1, t2". SQL
// without FROM gives both parts empty.
LookupSql splitLookupSql(const QString &sql)
{
    static const QRegularExpression from(QStringLiteral("\\bFROM\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    LookupSql out;
    const auto f = from.match(sql);
    if (!f.hasMatch())
        return out;
    const QString rest = sql.mid(f.capturedEnd());
    const auto w = where.match(rest);
    if (w.hasMatch()) {
        out.table = rest.left(w.capturedStart()).trimmed();
        out.filter = rest.mid(w.capturedEnd()).trimmed();
    } else {
        const QString t = rest.trimmed();
        const int blank = int(t.indexOf(QRegularExpression(QStringLiteral("\\s"))));
        out.table = blank < 0 ? t : t.left(blank);
        out.filter = blank < 0 ? QString() : t.mid(blank).trimmed();
    }
    return out;
}

// The SQL opened only to learn its columns: a condition that yields no row.
QString noRowsSql(const QString &sql)
{
    // For example, "select * from t where x=1" becomes "select * from t where 1=3 and  x=1". The
    // first WHERE found is the one changed.
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    const auto w = where.match(sql);
    if (w.hasMatch())
        return sql.left(w.capturedEnd()) + QStringLiteral(" 1=3 and ") + sql.mid(w.capturedEnd());
    // Without WHERE, " where 1=3 " goes right after the first occurrence of the table text. When
    // no table is found, the SQL is returned unchanged and may still yield rows.
    const LookupSql parts = splitLookupSql(sql);
    const int at = int(sql.indexOf(parts.table, 0));
    if (parts.table.isEmpty() || at < 0)
        return sql;
    return sql.left(at + parts.table.size()) + QStringLiteral(" where 1=3 ") + sql.mid(at + parts.table.size());
}

// Letters, digits, '_', '$' and '#' make up a marker name, and they also decide whether a ':'
// follows a name.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#'); }

} // namespace

// The dialog is non-modal, with the report tree on the left and the parameter box on the right.
// The parameter box takes all extra width.
TFrmBB_FORM::TFrmBB_FORM(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("FrmBB_FORM"));
    setWindowTitle(kBBFormCaption);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    tvReports = new QTreeWidget(splitter);
    tvReports->setObjectName(QStringLiteral("tvReports"));
    tvReports->header()->hide();
    // The tree's event filter handles Enter on a node and clears the parameter area on Up or Down.
    tvReports->installEventFilter(this);
    gbParams = new QGroupBox(splitter);
    gbParams->setObjectName(QStringLiteral("gbParams"));
    gbParams->setMinimumWidth(320);
    splitter->addWidget(tvReports);
    splitter->addWidget(gbParams);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    auto *bottom = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // OK stays disabled until a report node is chosen.
    btnOK->setEnabled(false);
    // Neither button becomes the default, so the event filter decides what Enter does in the
    // parameter controls.
    btnOK->setAutoDefault(false);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setAutoDefault(false);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnExit);
    layout->addLayout(bottom);
    resize(760, 520);

    // Exceptions from a handler are passed to HandleLoopException, so none leaves the Qt event
    // loop.
    connect(tvReports, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        try {
            ChooseNode(node);
        } catch (...) {
            HandleLoopException(std::current_exception());
        }
    });
    // Expanding or collapsing only changes the type node's icon; it does not choose it.
    connect(tvReports, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *n) { setImage(n, ImgTypeOpen); });
    connect(tvReports, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *n) { setImage(n, ImgTypeClosed); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        try {
            btnOKClick();
        } catch (...) {
            HandleLoopException(std::current_exception());
        }
    });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
}

TFrmBB_FORM::~TFrmBB_FORM() = default;

// The tree is built on the first show only; later shows keep the tree and the current choice.
void TFrmBB_FORM::FormShow()
{
    TfrmRootModel::FormShow();
    if (!m_treeBuilt)
        BuildReportTree();
}

// Resetting the choice first means no stale node pointer survives tvReports->clear().
void TFrmBB_FORM::BuildReportTree()
{
    m_treeBuilt = true;
    tvReports->clear();
    m_chosenNode = nullptr;
    m_reportId = 0;
    // A report's module code must equal the prefix joined with its id; for report 12, that is
    // TRIM(MKDM00) = "0@12". UserRightCondition() is appended after the last AND, so it must be a
    // complete condition.
    db::Query q(frmDB()->DBHis(),
                QStringLiteral("SELECT B.MBLX00, C.MBMC00, B.BBID00, B.BBNAME FROM XT_XTMK00 A, BB_FR3BB0 B, BB_MBLX00 C "
                               "WHERE A.XTDM00 = :BBXTDM AND TRIM(A.MKDM00) = :BBPFX || TRIM(CAST(B.BBID00 AS VARCHAR(20))) "
                               "AND B.ZT0000 = '0' AND B.MBLX00 = C.MBLX00 AND ")
                    + UserRightCondition() + QStringLiteral(" ORDER BY C.MBBH00, B.BBBH00"));
    q.bind(QStringLiteral("BBXTDM"), QStringLiteral("0"));
    q.bind(QStringLiteral("BBPFX"), QStringLiteral("0@"));
    BindUserRight(q, QStringLiteral("0"), CurrentUserId);
    q.exec();
    // Rows arrive ordered by type, so a new type node starts whenever MBLX00 changes. For example,
    // types 3, 3, 5 give two type nodes. A first type of 0 never differs from previousType, so its
    // reports stay at top level.
    qint64 previousType = 0;
    QTreeWidgetItem *typeNode = nullptr;
    while (q.next()) {
        const qint64 type = q.integer(QStringLiteral("MBLX00"));
        if (type != previousType) {
            typeNode = new QTreeWidgetItem(tvReports, {q.text(QStringLiteral("MBMC00")).trimmed()});
            typeNode->setData(0, NodeIdRole, 0);
            setImage(typeNode, ImgTypeClosed);
            previousType = type;
        }
        auto *report = typeNode ? new QTreeWidgetItem(typeNode, {q.text(QStringLiteral("BBNAME")).trimmed()})
                                : new QTreeWidgetItem(tvReports, {q.text(QStringLiteral("BBNAME")).trimmed()});
        report->setData(0, NodeIdRole, q.integer(QStringLiteral("BBID00")));
        setImage(report, ImgReport);
    }
}

// Labels and controls are the group box's direct children. After this, control() finds none of
// them, while m_params still lists the old parameters until the next load.
void TFrmBB_FORM::clearParamArea()
{
    for (QWidget *w : gbParams->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
}

void TFrmBB_FORM::ChooseNode(QTreeWidgetItem *node)
{
    // Only a loaded report's icon is reset; a type node keeps its own open or closed icon.
    if (m_chosenNode && m_reportId != 0)
        setImage(m_chosenNode, ImgReport);
    clearParamArea();
    m_chosenNode = node;
    if (!node)
        return;
    if (isTypeNode(node)) {
        setImage(node, node->isExpanded() ? ImgTypeOpen : ImgTypeClosed);
        btnOK->setEnabled(false);
        m_reportId = 0;
        return;
    }
    // OK is enabled before the load. If the report is gone, m_reportId stays 0, and btnOKClick
    // still returns at once.
    btnOK->setEnabled(true);
    LoadReport(node->data(0, NodeIdRole).toInt());
    setImage(node, ImgChosen);
}

bool TFrmBB_FORM::LoadReport(int reportId)
{
    // Cleared before the query, so a missing report leaves no report loaded.
    m_params.clear();
    m_reportId = 0;
    m_procedure.clear();
    db::Connection &c = frmDB()->DBHis();
    db::Query r(c, QStringLiteral("SELECT SQLLX0, YCLPRO, BBDATA, BBNAME FROM BB_FR3BB0 WHERE BBID00 = :id"));
    r.bind(QStringLiteral("id"), reportId).exec();
    if (!r.next()) {
        plainBox(QStringLiteral("自定义报表不存在!"));
        return false;
    }
    m_reportId = reportId;
    m_sqlKind = int(r.integer(QStringLiteral("SQLLX0")));
    m_preProcedure = r.text(QStringLiteral("YCLPRO")).trimmed();
    m_design = r.value(QStringLiteral("BBDATA")).toByteArray();
    gbParams->setTitle(r.text(QStringLiteral("BBNAME")).trimmed());
    // The report row holds the SQL kind, the pre-processing procedure, the stored design and the
    // caption.
    r.finish();

    db::Query p(c, QStringLiteral("SELECT XH0000, CSMC00, CSWBMC, CSBJLX, CSZLX0, CSZSQL, SFXTCS, NAME00 FROM BB_CSMX00 "
                                  "WHERE BBID00 = :id ORDER BY WBXH00, XH0000"));
    p.bind(QStringLiteral("id"), reportId).exec();
    struct Row {
        TReportParam param;
        QString caption, name;
    };
    QList<Row> rows;
    while (p.next()) {
        TReportParam sp;
        sp.XH0000 = int(p.integer(QStringLiteral("XH0000")));
        sp.CSMC00 = p.text(QStringLiteral("CSMC00")).trimmed();
        sp.CSBJLX = int(p.integer(QStringLiteral("CSBJLX")));
        sp.CSZLX0 = int(p.integer(QStringLiteral("CSZLX0")));
        sp.CSZSQL = p.text(QStringLiteral("CSZSQL")).trimmed();
        sp.SFXTCS = p.text(QStringLiteral("SFXTCS")).trimmed();
        if (sp.SFXTCS.isEmpty())
            sp.SFXTCS = QStringLiteral("0");
        rows.append({sp, p.text(QStringLiteral("CSWBMC")), p.text(QStringLiteral("NAME00")).trimmed()});
    }
    // The parameter query is finished before any control is built, because list and look-up
    // controls run SQL of their own.
    p.finish();
    // Rows sit 30 pixels apart from y 30. The label is at x 50 and the control at x 125, five
    // pixels higher. For example, the third visible parameter has top 90 and its control starts at
    // y 85.
    int top = 30;
    QWidget *first = nullptr;
    for (Row &row : rows) {
        TReportParam &sp = row.param;
        // System and pre-processing parameters get no label or control, and they take no row. They
        // are still kept in m_params for binding and the title data.
        if (sp.SFXTCS != QLatin1String("0")) {
            m_params.append(sp);
            continue;
        }
        auto *label = new QLabel(CopyGbk(row.caption, 1, 10, true), gbParams);
        label->setFont(QFont(QStringLiteral("宋体"), 9));
        label->move(50, top);
        label->show();
        // With SQL kind 1, the last visible parameter's NAME00 wins; btnOKClick names it in its
        // error.
        if (m_sqlKind == 1)
            m_procedure = row.name;
        bool lookupFailed = false;
        // A kind createControl does not handle leaves ControlName empty, so the parameter is
        // skipped by validation and reading.
        QWidget *w = createControl(sp, top, &lookupFailed);
        if (w) {
            sp.ControlName = w->objectName();
            if (!first)
                first = w;
        }
        m_params.append(sp);
        top += 30;
    }
    if (first)
        first->setFocus();
    return true;
}

QWidget *TFrmBB_FORM::createControl(const TReportParam &p, int top, bool *lookupFailed)
{
    QWidget *w = nullptr;
    switch (p.CSBJLX) {
    case 1:
    case 2:
        w = new TCCAdvEdit(gbParams);
        break;
    // The date control starts at the server's date, not the workstation's.
    case 3: {
        auto *d = new QDateEdit(gbParams);
        d->setDisplayFormat(kShownDateFormat);
        d->setCalendarPopup(true);
        d->setDate(GetServerDateTime().date());
        w = d;
        break;
    }
    case 4: {
        auto *combo = new TExpandComboBox(gbParams);
        QStringList items, values;
        TQueryTableModel list;
        QString error;
        // Column 0 gives the stored values and column 1 the shown texts. A failed or one-column
        // list still yields an empty combo. An error is shown only when loadReportSql gave its
        // text.
        if (loadReportSql(p.CSZSQL, {}, list, &error) != ReportSqlResult::Loaded) {
            if (!error.isEmpty())
                HandleDBError(kBBFormCaption, error, p.CSZSQL);
        } else if (list.fieldCount() >= 2) {
            for (int r = 0; r < list.rowCount(); ++r) {
                values << list.text(r, 0);
                items << list.text(r, 1);
            }
        }
        combo->setItemsAndValues(items, values);
        combo->setCurrentIndex(-1);
        w = combo;
        break;
    }
    case 5: {
        auto *edit = new TInputEditBDE(gbParams);
        edit->setFrame(false);
        // The stored SQL is opened, like every stored text, on the report
        // connection; the edit's own look-ups are built by the edit.
        QStringList fields;
        TQueryTableModel probe;
        // The probe opens the no-row form of the SQL only to learn its field names.
        if (loadReportSql(noRowsSql(p.CSZSQL), {}, probe, nullptr) == ReportSqlResult::Loaded) {
            for (int i = 0; i < probe.fieldCount(); ++i)
                fields << probe.fieldName(i);
        }
        const LookupSql parts = splitLookupSql(p.CSZSQL);
        // The first four fields must be the name, code, pinyin and wubi fields. With fewer than
        // four, or no table, the edit is still placed but left without look-up settings.
        if (fields.size() < 4 || parts.table.isEmpty()) {
            *lookupFailed = true;
            messageBox(DialogRequest::Plain, QStringLiteral("辅助框编辑"), QStringLiteral("无效的SQL语句：") + p.CSZSQL,
                       QMessageBox::Ok, QMessageBox::Ok);
        } else {
            TQueryOption &o = edit->QueryOption();
            o.TableName = parts.table;
            o.FilterStr = parts.filter;
            const QStringList captions{QStringLiteral("名称"), QStringLiteral("编码"), QStringLiteral("拼音"),
                                       QStringLiteral("五笔")};
            QList<std::tuple<QString, QString, int, bool>> list;
            for (int i = 0; i < fields.size(); ++i)
                list.append({fields.at(i), i < 4 ? captions.at(i) : fields.at(i), 50, true});
            o.setFields(list);
            o.InputFieldMC = fields.at(0);
            o.InputFieldBM = fields.at(1);
            o.InputFieldPYM = fields.at(2);
            o.InputFieldWBM = fields.at(3);
        }
        // The check is deferred one event-loop pass so that focusWidget() already shows where
        // focus went. A chosen row, moving to Exit or the tree, or staying in the edit is
        // accepted.
        connect(edit, &TInputEditBDE::exited, this, [this, edit] {
            // Leaving without a chosen row, except for "退出" or the tree.
            QTimer::singleShot(0, this, [this, edit] {
                QWidget *to = QApplication::focusWidget();
                if (!edit || edit->ResultValues.size() >= 4 || to == btnExit || to == tvReports || to == edit)
                    return;
                plainBox(kWrongValue);
                edit->setFocus();
            });
        });
        w = edit;
        break;
    }
    default:
        return nullptr;
    }
    // The object name is the only link from a parameter to its control; XH0000 7 gives "param7",
    // which control() searches for.
    w->setObjectName(QStringLiteral("param%1").arg(p.XH0000));
    w->setProperty("Tag", p.XH0000);
    w->setGeometry(125, top - 5, 161, 22);
    w->setFont(QFont(QStringLiteral("宋体"), 9));
    // This filter is how Enter in a control moves focus to the next parameter.
    w->installEventFilter(this);
    w->show();
    return w;
}

QWidget *TFrmBB_FORM::control(const TReportParam &p) const
{
    if (p.ControlName.isEmpty())
        return nullptr;
    return gbParams->findChild<QWidget *>(p.ControlName, Qt::FindDirectChildrenOnly);
}

// The next entry of m_params is taken in load order. When that entry has no control, or the
// current one is last, focus goes to OK.
void TFrmBB_FORM::focusNextParam(QWidget *from)
{
    for (int i = 0; i < m_params.size(); ++i) {
        if (control(m_params.at(i)) != from)
            continue;
        QWidget *next = i + 1 < m_params.size() ? control(m_params.at(i + 1)) : nullptr;
        (next ? next : static_cast<QWidget *>(btnOK))->setFocus();
        return;
    }
}

bool TFrmBB_FORM::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on a node is consumed. It toggles a type node's expansion and then chooses the
        // node, just as a click does.
        if (watched == tvReports) {
            if (enter && tvReports->currentItem()) {
                QTreeWidgetItem *node = tvReports->currentItem();
                if (isTypeNode(node))
                    node->setExpanded(!node->isExpanded());
                ChooseNode(node);
                return true;
            }
            // Arrow keys only drop the shown parameters and the chosen icon. The key is not
            // consumed, so the tree still moves its current item.
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                if (m_chosenNode && m_reportId != 0)
                    setImage(m_chosenNode, ImgReport);
                clearParamArea();
            }
            return false;
        }
        // Enter is handled only in the group box's direct children, which are the parameter
        // controls.
        if (enter && qobject_cast<QWidget *>(watched) && static_cast<QWidget *>(watched)->parentWidget() == gbParams) {
            // A look-up edit takes its own Enter first (its look-up).
            if (qobject_cast<TInputEditBDE *>(watched))
                QTimer::singleShot(0, this, [this, w = QPointer<QWidget>(static_cast<QWidget *>(watched))] {
                    // The QPointer guards against the control being deleted (a new choice clears
                    // the area) before the deferred step runs.
                    if (w)
                        focusNextParam(w);
                });
            else {
                // Consumed, so no other handler acts on Enter.
                focusNextParam(static_cast<QWidget *>(watched));
                return true;
            }
        }
    }
    return TfrmRootModel::eventFilter(watched, event);
}

QString TFrmBB_FORM::SystemValue(const QString &name)
{
    // Names are trimmed and compared in lower case, so " UserDepId " gives CurrentWardId.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("username"))
        return CurrentUserName;
    if (n == QLatin1String("usercode"))
        return CurrentBadgeNo;
    if (n == QLatin1String("userid"))
        return CurrentUserId;
    if (n == QLatin1String("yymc0000"))
        return HospitalName;
    if (n == QLatin1String("userdep"))
        return CurrentWardName;
    if (n == QLatin1String("userdepid"))
        return CurrentWardId;
    return QString();
}

bool TFrmBB_FORM::checkControls()
{
    // Focus on Exit means the user is leaving, so nothing is checked and nothing runs.
    if (btnExit->hasFocus())
        return false;
    for (const TReportParam &p : m_params) {
        QWidget *w = control(p);
        if (!w)
            continue;
        bool wrong = false;
        // The look-up edit is tested first, so it is judged by its chosen row rather than by its
        // text. Date controls are never wrong.
        if (auto *e = qobject_cast<TInputEditBDE *>(w))
            wrong = e->ResultValues.size() < 4;
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            wrong = e->text().trimmed().isEmpty();
        else if (auto *c = qobject_cast<TExpandComboBox *>(w))
            wrong = c->currentText().trimmed().isEmpty();
        // Only the first wrong control is reported and focused.
        if (wrong) {
            plainBox(kWrongValue);
            w->setFocus();
            return false;
        }
    }
    return true;
}

void TFrmBB_FORM::readControlValues()
{
    for (TReportParam &p : m_params) {
        if (p.SFXTCS != QLatin1String("0")) {
            // Kind "1" takes the system value named by CSZSQL. Kind "2" stays empty here;
            // btnOKClick fills it once the pre-processing result is known.
            p.Value = p.SFXTCS == QLatin1String("1") ? SystemValue(p.CSZSQL) : QString();
            p.ShownText = p.Value;
            continue;
        }
        QWidget *w = control(p);
        p.Value.clear();
        p.ShownText.clear();
        if (auto *e = qobject_cast<TInputEditBDE *>(w)) {
            // A look-up binds its second result value and shows its first; a missing entry gives
            // an empty string.
            p.Value = e->ResultValues.value(1);
            p.ShownText = e->ResultValues.value(0);
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            p.Value = p.ShownText = e->text();
        } else if (auto *c = qobject_cast<TExpandComboBox *>(w)) {
            p.Value = c->currentValue();
            p.ShownText = c->currentText();
        } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
            // A date is bound as yyyyMMdd text and shown as yyyy.MM.dd.
            p.Value = d->date().toString(QStringLiteral("yyyyMMdd"));
            p.ShownText = d->date().toString(QStringLiteral("yyyy.MM.dd"));
        }
    }
}

QString TFrmBB_FORM::BindMarkers(const QString &sql, const QList<std::pair<QString, QVariant>> &values,
                                 QVariantMap *binds)
{
    QString out;
    int n = 0;
    const int len = int(sql.size());
    QChar quote;
    // The SQL is scanned one character at a time. Text in single or double quotes is copied
    // untouched up to the matching quote.
    for (int i = 0; i < len; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        // "::" is a cast, and a marker follows no name character.
        if (c != QLatin1Char(':') || (i + 1 < len && sql.at(i + 1) == QLatin1Char(':'))
            || (i > 0 && (sql.at(i - 1) == QLatin1Char(':') || isIdentChar(sql.at(i - 1))))) {
            out += c;
            continue;
        }
        // For example, "a=:DEPT or b=:dept or c='x:dept'" with a value named dept gives "a=:BBP1
        // or b=:BBP2 or c='x:dept'", and binds both BBP1 and BBP2 to that value. Unknown markers
        // stay as written.
        int end = i + 1;
        while (end < len && isIdentChar(sql.at(end)))
            ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        const auto found = std::find_if(values.cbegin(), values.cend(), [&name](const auto &v) {
            return v.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (name.isEmpty() || found == values.cend()) {
            out += c;
            continue;
        }
        const QString placeholder = QStringLiteral("BBP%1").arg(++n);
        out += QLatin1Char(':') + placeholder;
        binds->insert(placeholder, found->second);
        // Resumes after the name, so the name's characters are not copied again.
        i = end - 1;
    }
    return out;
}

bool TFrmBB_FORM::runPreProcessing(QVariant *result)
{
    db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT CSMC00, CSLX00, OUTBZ0, CSZ000 FROM BB_YCLPCS WHERE BBID00 = :id "
                                                 "ORDER BY XH0000"));
    q.bind(QStringLiteral("id"), m_reportId).exec();
    struct PreParam {
        QString name, type, dir, value;
    };
    QList<PreParam> pre;
    while (q.next())
        pre.append({q.text(QStringLiteral("CSMC00")).trimmed(), q.text(QStringLiteral("CSLX00")).trimmed().toUpper(),
                    q.text(QStringLiteral("OUTBZ0")).trimmed().toUpper(), q.text(QStringLiteral("CSZ000")).trimmed()});
    q.finish();
    db::StoredProc proc(frmDB()->DBHis(), m_preProcedure);
    QString outName;
    // A non-IN row gets no value. Its name becomes the output read after the call, and when
    // several exist, the last one wins.
    for (const PreParam &pp : pre) {
        if (pp.dir != QLatin1String("IN")) {
            outName = pp.name;
            continue;
        }
        QString value = pp.value;
        // A value containing ':' takes the value of the parameter whose ":"+CSMC00 equals it,
        // ignoring case; for example ":DEPT" takes parameter DEPT. With no match it is empty.
        if (pp.value.contains(QLatin1Char(':'))) {
            value.clear();
            for (const TReportParam &p : m_params) {
                if ((QLatin1Char(':') + p.CSMC00).compare(pp.value, Qt::CaseInsensitive) == 0)
                    value = p.Value;
            }
        }
        if (pp.type == QLatin1String("NUMBER"))
            proc.setParam(pp.name, value.trimmed().isEmpty() ? QVariant() : QVariant(value.toDouble()));
        else
            proc.setParam(pp.name, value);
    }
    try {
        proc.execProc();
    } catch (const db::DbError &e) {
        // The report would be run on data the procedure did not prepare.
        ShowErrorDetail(QStringLiteral("预处理过程执行失败"), StripOraPrefixes(e.text()).trimmed(), e.text());
        return false;
    }
    // Without an output row, *result keeps its caller's value.
    if (!outName.isEmpty())
        *result = proc.param(outName);
    return true;
}

void TFrmBB_FORM::buildTitleData()
{
    // One row is built: each parameter's shown text under its own name, then five operator and
    // hospital columns. A ward id that is not numeric becomes null.
    QStringList fields;
    std::vector<QVariant> row;
    for (const TReportParam &p : m_params) {
        fields << p.CSMC00;
        row.push_back(p.ShownText);
    }
    fields << QStringLiteral("操作员姓名") << QStringLiteral("操作员胸卡号") << QStringLiteral("医院名称")
           << QStringLiteral("操作员部门") << QStringLiteral("操作员部门ID");
    row.push_back(CurrentUserName);
    row.push_back(CurrentBadgeNo);
    row.push_back(HospitalName);
    row.push_back(CurrentWardName);
    bool ok = false;
    const qint64 ward = CurrentWardId.toLongLong(&ok);
    row.push_back(ok ? QVariant(ward) : QVariant());
    m_title.setRows(fields, {row});
}

bool TFrmBB_FORM::btnOKClick()
{
    if (m_reportId == 0)
        return false;
    if (!checkControls())
        return false;
    readControlValues();
    // A nonzero SQL kind opens the report connection only to tell the user that such reports
    // cannot run here. Either branch returns false.
    if (m_sqlKind != 0) {
        // Reports whose rows come from a stored procedure of the report
        // connection: the procedures of this database return no rows.
        if (!OpenReportConnection()) {
            plainBox(QStringLiteral("ADO连接不成功"));
            return false;
        }
        ShowErrorDetail(QStringLiteral("sql语句出错"),
                        QStringLiteral("报表的数据来源是存储过程%1，本系统的报表只能由查询语句取数").arg(m_procedure));
        return false;
    }
    QString sql;
    {
        db::Query q(frmDB()->DBHis(), QStringLiteral("SELECT SQL000 FROM BB_SQL000 WHERE BBID00 = :id ORDER BY XH0000"));
        q.bind(QStringLiteral("id"), m_reportId).exec();
        while (q.next())
            sql += q.text(QStringLiteral("SQL000")) + QStringLiteral("  ");
    }
    // Pre-processing first: its result is one of the values bound.
    QVariant preResult;
    if (!m_preProcedure.isEmpty() && !runPreProcessing(&preResult))
        return false;
    QList<std::pair<QString, QVariant>> values;
    for (TReportParam &p : m_params) {
        QVariant v = p.Value;
        // Kind "2" parameters take the procedure's result. Without a pre-processing procedure,
        // preResult stays null and they bind an empty string.
        if (p.SFXTCS == QLatin1String("2")) {
            p.Value = preResult.isNull() ? QString() : preResult.toString();
            p.ShownText = p.Value;
            v = p.Value;
        }
        if (p.CSZLX0 == 2)
            v = p.Value.trimmed().isEmpty() ? QVariant() : QVariant(p.Value.toDouble());
        values.append({p.CSMC00, v});
    }
    QVariantMap binds;
    const QString bound = BindMarkers(sql, values, &binds);
    // The binds are kept even when loading fails, so lastBinds() shows what the failed run used.
    m_lastBinds = binds;
    QString error;
    switch (loadReportSql(bound, binds, m_main, &error)) {
    case ReportSqlResult::Loaded:
        break;
    // No message is shown here when there is no connection.
    case ReportSqlResult::NoConnection:
        return false;
    case ReportSqlResult::NotOneSelect:
    case ReportSqlResult::Failed:
        ShowErrorDetail(QStringLiteral("sql语句出错"), sql, error);
        return false;
    }
    buildTitleData();
    ReportDesign design;
    if (!ReportDesign::parse(m_design, &design, &error)) {
        ShowErrorDetail(kBBFormCaption, error);
        return false;
    }
    // The design finds the main rows and the parameter title row under these data set names.
    const ReportDesign::DataSets data{{kMainDataSet, &m_main}, {kParamDataSet, &m_title}};
    m_lastDocument = design.render(data);
    m_lastSheet = design.exportSheet(data);
    previewDocument(m_lastDocument, m_lastSheet, this);
    return true;
}

} // namespace ward
