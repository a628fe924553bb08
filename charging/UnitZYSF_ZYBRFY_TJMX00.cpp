/*
 * Shows the fee lines behind one cell of the fee statistics, in a read-only header row, a grid and
 * a footer. The constructor builds the widgets and binds the grid to a query model. Load builds
 * one SQL text, joining the fee-line view to the charge items and then to either the accounting
 * items or the invoice items. It appends the caller's condition to that text, loads the lines,
 * titles the columns, fills the summary field and sets the footer. FooterText then sums over
 * whatever rows were loaded.
 */
#include "charging/UnitZYSF_ZYBRFY_TJMX00.h"

#include "app/TfrmDB.h"
#include "charging/FeeReportSupport.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

TfrmZYSF_ZYBRFY_TJMX00::TfrmZYSF_ZYBRFY_TJMX00(QWidget *parent) : TfrmChildModel(parent)
{
    setObjectName(QStringLiteral("frmZYSF_ZYBRFY_TJMX00"));
    setWindowTitle(QStringLiteral("病人汇总费用详细信息"));
    resize(760, 460);
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    edZYH000 = edit("edZYH000");
    edXM0000 = edit("edXM0000");
    edCWH000 = edit("edCWH000");
    edHZFY00 = edit("edHZFY00");
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("住院号"), this));
    bar->addWidget(edZYH000);
    bar->addWidget(new QLabel(QStringLiteral("姓名"), this));
    bar->addWidget(edXM0000);
    bar->addWidget(new QLabel(QStringLiteral("床号"), this));
    bar->addWidget(edCWH000);
    bar->addWidget(new QLabel(QStringLiteral("汇总费用"), this));
    bar->addWidget(edHZFY00);
    bar->addStretch();
    bar->addWidget(BtnExit);

    m_lines = new TQueryTableModel(this);
    DBGridEh1 = new TWardGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSourceModel(m_lines);
    lblFooter = new QLabel(this);
    lblFooter->setObjectName(QStringLiteral("lblFooter"));
    auto *root = new QVBoxLayout(this);
    root->addLayout(bar);
    root->addWidget(DBGridEh1, 1);
    root->addWidget(lblFooter);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

TfrmZYSF_ZYBRFY_TJMX00::~TfrmZYSF_ZYBRFY_TJMX00() = default;

void TfrmZYSF_ZYBRFY_TJMX00::Load(qint64 stay, const QString &code, bool accounting, const QString &condition,
                                  const QVariantMap &binds)
{
    // Both joins filter on the same :code bind, so one bind map works for either mode: accounting
    // matches HSXMID against BM_PARAMS.XLH000, and otherwise ZYFPID is matched against
    // BM_FPXM00.BH0000.
    const QString item = accounting
        ? QStringLiteral("JOIN BM_PARAMS P ON P.ID0000 = S.HSXMID AND P.XLH000 = :code")
        : QStringLiteral("JOIN BM_FPXM00 P ON P.FPXMID = S.ZYFPID AND P.BH0000 = :code");
    // The condition is pasted directly after ":lvZYID00" with no separator, so it must be empty or
    // begin with its own space and connector, such as " AND ...".
    const QString sql =
        QStringLiteral("SELECT A.DJH000, A.XMMC00, A.XMGG00, A.XMSL00, A.XMDJ00, A.HJJE00, A.CZRQ00, A.CZSJ00, "
                       "P.XMMC00 AS FPXM00 FROM VW_ZY_BRFYMX A JOIN BM_YYSFXM S ON S.SFXMID = A.SFXMID %1 "
                       "WHERE A.ZYID00 = :lvZYID00%2 ORDER BY A.CZRQ00, A.CZSJ00, A.DJH000")
            .arg(item, condition);
    // The stay and code are inserted after the caller's binds, so they replace any caller bind of
    // the same name.
    QVariantMap all = binds;
    all.insert(QStringLiteral("lvZYID00"), stay);
    all.insert(QStringLiteral("code"), code);
    m_lines->loadSql(frmDB()->DBHis(), sql, all);
    // Only the first eight columns get titles; the ninth, FPXM00, stays untitled and is hidden
    // just below.
    const QStringList titles = {QStringLiteral("单据号"), QStringLiteral("项目名称"), QStringLiteral("规格"),
                                QStringLiteral("数量"),   QStringLiteral("单价"),     QStringLiteral("金额"),
                                QStringLiteral("操作日期"), QStringLiteral("操作时间")};
    for (int i = 0; i < titles.size(); ++i)
        m_lines->setColumnTitle(i, titles.at(i));
    hideField(DBGridEh1, QStringLiteral("FPXM00"));
    // When no lines are found, the field is cleared rather than left with an older text.
    edHZFY00->setText(m_lines->rowCount() > 0 ? m_lines->text(0, m_lines->fieldIndex(QStringLiteral("FPXM00")))
                                              : QString());
    lblFooter->setText(FooterText());
}

QString TfrmZYSF_ZYBRFY_TJMX00::FooterText() const
{
    // Amounts are summed as whole cents, each line rounded first, so three lines of 0.10 give
    // exactly 30 cents and print as 0.30 with no floating drift.
    qint64 cents = 0;
    double quantity = 0;
    const int q = m_lines->fieldIndex(QStringLiteral("XMSL00")), a = m_lines->fieldIndex(QStringLiteral("HJJE00"));
    for (int r = 0; r < m_lines->rowCount(); ++r) {
        quantity += m_lines->value(r, q).toDouble();
        cents += qRound64(m_lines->value(r, a).toDouble() * 100);
    }
    // The quantity is cut to four decimals before gridText, so 0.1 + 0.2 (0.30000000000000004) is
    // passed on as 0.3.
    return QStringLiteral("次数: %1    合计:  数量 %2    金额 %3")
        .arg(m_lines->rowCount())
        .arg(gridText(QString::number(quantity, 'f', 4).toDouble()))
        .arg(feeMoneyText(QString::number(double(cents) / 100, 'f', 2)));
}

} // namespace ward
