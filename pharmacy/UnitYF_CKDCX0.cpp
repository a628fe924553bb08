/*
 * Lists the current ward's open outgoing documents of type '01' in a read-only grid and lets the
 * user filter them. The caller shows the dialog and, after it closes, reads the chosen row through
 * HasCurrentRow and the Current accessors. LoadList runs on every show. The accessors read the
 * model row behind the grid's current row, so hidden columns can be read too.
 */
#include "pharmacy/UnitYF_CKDCX0.h"

#include "app/Globals.h"
#include "app/LoginNumbers.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/TDbGridEhFilter.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "platform/Utf8.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ward {

namespace {
using platform::u;
}

TfrmYF_CKDCX0::TfrmYF_CKDCX0(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmYF_CKDCX0"));
    setWindowTitle(u("申领单查询"));
    setModal(true);
    auto *tools = new QHBoxLayout;
    TBtnQuery = addToolButton(this, tools, "TBtnQuery", u("查询(&Q)"));
    ToolButton1 = addToolButton(this, tools, "ToolButton1", u("刷新(&R)"));
    TBtnExit = addToolButton(this, tools, "TBtnExit", u("退出(&X)"));
    tools->addStretch();
    m_list = new TQueryTableModel(this);
    grdYPCKD = new TWardGrid(this);
    grdYPCKD->setObjectName(QStringLiteral("grdYPCKD"));
    grdYPCKD->setSourceModel(m_list);
    m_filter = new TDbGridEhFilter(this);
    m_filter->setDbGridEh(grdYPCKD);
    auto *root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(grdYPCKD, 1);
    resize(640, 420);
    // Query applies the grid filter under RunGuarded.
    connect(TBtnQuery, &QToolButton::clicked, this, [this] { RunGuarded([&] { m_filter->Filter(); }); });
    // Refresh only clears the filter and does not read the database again.
    connect(ToolButton1, &QToolButton::clicked, this, [this] { m_filter->ClearFilter(); });
    // Exit and a double-click both accept. The chosen row is not copied anywhere; the caller reads
    // it from the grid after the dialog returns.
    connect(TBtnExit, &QToolButton::clicked, this, &QDialog::accept);
    connect(grdYPCKD, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
}

void TfrmYF_CKDCX0::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RunGuarded([&] { LoadList(); });
}

void TfrmYF_CKDCX0::LoadList()
{
    m_list->loadSql(frmDB()->DBHis(),
                    QStringLiteral("SELECT h.CKDH00, d.BMMC00, y.ZWXM00, b.BMMC00 AS YFMC00, h.SRRQ00, h.CKLXBH, "
                                   "h.CKBMBH, h.YFBMBH, h.CZY000 FROM YF_YPCKD0 h "
                                   "LEFT JOIN VW_YF_YPCKFX d ON d.BMBH00 = h.CKBMBH "
                                   "LEFT JOIN BM_YGBM00 y ON y.YGBH00 = h.CZY000 "
                                   "LEFT JOIN BM_BMBM00 b ON b.BMBH00 = h.YFBMBH "
                                   "WHERE h.CKZT00 = '0' AND h.CKLXBH = '01' AND h.CKBMBH = :W ORDER BY h.CKDH00"),
                    {{QStringLiteral("W"), CurrentWardNumber()}});
    // Only the first five fields get titles and stay visible. The later fields (type, ward,
    // pharmacy number, operator) are hidden but stay in the model for currentValue.
    const QStringList titles{u("出库单号"), u("申领部门"), u("操作员"), u("药房名称"), u("录入日期")};
    for (int i = 0; i < m_list->fieldCount(); ++i) {
        if (i < titles.size())
            m_list->setColumnTitle(i, titles.at(i));
        grdYPCKD->setColumnHidden(i, i >= titles.size());
    }
    // The first row is made current, so an immediate close still hands over a document.
    if (m_list->rowCount() > 0)
        grdYPCKD->setCurrentSourceRow(0);
}

QVariant TfrmYF_CKDCX0::currentValue(const QString &field) const
{
    const int row = grdYPCKD->currentSourceRow();
    // A closed list or no current row gives an invalid QVariant. That makes HasCurrentRow false
    // and the other accessors return empty text or 0.
    if (!m_list->isOpen() || row < 0 || row >= m_list->rowCount())
        return QVariant();
    return m_list->value(row, field);
}

bool TfrmYF_CKDCX0::HasCurrentRow() const { return currentValue(QStringLiteral("CKDH00")).isValid(); }
QString TfrmYF_CKDCX0::CurrentNumber() const { return currentValue(QStringLiteral("CKDH00")).toString().trimmed(); }
qint64 TfrmYF_CKDCX0::CurrentPharmacy() const { return currentValue(QStringLiteral("YFBMBH")).toLongLong(); }
QString TfrmYF_CKDCX0::CurrentPharmacyName() const
{
    return currentValue(QStringLiteral("YFMC00")).toString().trimmed();
}

} // namespace ward
