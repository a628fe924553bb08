/*
 * Lists the drug allergy records of the patients whose current ward is the login ward, for the
 * selected patient details. The constructor builds three criterion fields, a grid and a toolbar.
 * Query button, Refresh button and Enter in the admission-number field all lead to Query. Query
 * rebuilds its SQL on each call from the trimmed texts of the fields, so an empty field places no
 * limit.
 */
#include "queries/UnitBQ_Gmjlcx.h"

#include "app/CommandGuard.h"
#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/Startup.h"
#include "components/TWardGrid.h"
#include "queries/QueryScreenKit.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {

// One right string serves both the toolbar and the check before a query started with Enter.
const QString kGmjlcxRight = QStringLiteral("BQ_Q_BRGMJL");

} // namespace

TfrmBQ_Gmjlcx::TfrmBQ_Gmjlcx(QWidget *parent) : TfrmOperateModel(parent)
{
    setWindowTitle(QStringLiteral("病人过敏记录查询"));
    resize(820, 520);
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtZYH = edit("edtZYH");
    edtCH = edit("edtCH");
    edtXm = edit("edtXm");
    // Only the admission-number field is watched, so Enter in the bed or name field does not start
    // a query.
    edtZYH->installEventFilter(this);

    m_rows = new WardQueryGrid(this, QStringLiteral("DBGridEhPCWH"));
    m_rows->setColumns({{QStringLiteral("XM0000"), QStringLiteral("姓名"), 60},
                        {QStringLiteral("RYCWH0"), QStringLiteral("床号"), 40},
                        {QStringLiteral("ZYH000"), QStringLiteral("住院号"), 70},
                        {QStringLiteral("XB0000"), QStringLiteral("性别"), 30},
                        {QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 140},
                        {QStringLiteral("JGMS00"), QStringLiteral("结果"), 120},
                        {QStringLiteral("BGRXM0"), QStringLiteral("报告人"), 60},
                        {QStringLiteral("BMMC00"), QStringLiteral("报告科室"), 80},
                        {QStringLiteral("JLRQ00"), QStringLiteral("报告日期"), 70}});

    m_tools = new WardQueryToolBar(this, kGmjlcxRight);
    TBtnQuery = m_tools->addButton("TBtnQuery", QStringLiteral("查询(&Q)"), [this] { Query(); });
    TBtnRefresh = m_tools->addButton("TBtnRefresh", QStringLiteral("刷新(&R)"), [this] { Query(); });
    TBtnPrint = m_tools->addButton("TBtnPrint", QStringLiteral("打印(&P)"),
                                   [this] { m_rows->print(QStringLiteral("病人过敏记录查询")); });
    TBtnExit = m_tools->addExit();
    TBtnHelp = m_tools->addHelp(QStringLiteral("查询病人过敏记录"));
    m_tools->addNavigator([this] { return m_rows->grid(); });
    m_tools->addStretch();

    auto *criteria = new QFormLayout;
    criteria->addRow(QStringLiteral("住院号："), edtZYH);
    criteria->addRow(QStringLiteral("床号："), edtCH);
    criteria->addRow(QStringLiteral("姓   名："), edtXm);
    auto *root = new QVBoxLayout(this);
    root->addWidget(m_tools);
    root->addLayout(criteria);
    root->addWidget(m_rows->grid(), 1);
}

TfrmBQ_Gmjlcx::~TfrmBQ_Gmjlcx() = default;

// Enter in the admission-number field runs Query inside RunGuarded, and only when the command
// right is granted. The key is consumed (true) even when the right is refused, so it does not
// reach the dialog. Every other key and object goes to the base filter.
bool TfrmBQ_Gmjlcx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtZYH && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] {
                if (CommandAllowed(kGmjlcxRight))
                    Query();
            });
            return true;
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

// The ward number is always bound; each non-empty criterion adds one more equality test on the
// patient table.
void TfrmBQ_Gmjlcx::Query()
{
    // The patients in hospital on the login ward; each criterion typed
    // narrows them, bound.
    QString sql = QStringLiteral("SELECT B.XM0000, B.RYCWH0, B.ZYH000, B.XB0000, Z.YPMC00, Z.JGMS00, Z.BGRXM0, "
                                 "M.BMMC00, Z.JLRQ00 "
                                 "FROM VW_BQ_BRGMJL Z JOIN ZY_BRXXB0 B ON Z.BRID00 = B.BRID00 "
                                 "LEFT JOIN BM_BMBM00 M ON Z.BGKSBH = M.BMBH00 "
                                 "WHERE B.DQBQ00 = :BQH000 AND SUBSTR(B.BRZT00, 1, 1) = '2'");
    QVariantMap binds{{QStringLiteral("BQH000"), CurrentWardNumber()}};
    // Skips a field whose trimmed text is empty; otherwise appends " AND B.<column> = :<name>" and
    // binds the trimmed text. For example, a bed field holding " 12 " adds " AND B.RYCWH0 =
    // :rycwh0" bound to "12". Only the bound value comes from the user; the column and name are
    // fixed literals.
    const auto criterion = [&](QLineEdit *edit, const char *column, const char *name) {
        const QString t = edit->text().trimmed();
        if (t.isEmpty())
            return;
        sql += QStringLiteral(" AND B.%1 = :%2").arg(QLatin1String(column), QLatin1String(name));
        binds.insert(QLatin1String(name), t);
    };
    criterion(edtZYH, "ZYH000", "zyh000");
    criterion(edtCH, "RYCWH0", "rycwh0");
    criterion(edtXm, "XM0000", "xm0000");
    // Records are sorted by record date, then by admission number.
    sql += QStringLiteral(" ORDER BY Z.JLRQ00, B.ZYH000");
    m_rows->open(sql, binds);
}

} // namespace ward
