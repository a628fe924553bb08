/*
 * Shows the sub-items of one medical-technology document in a grid, read from YJ_YWMX00 in ID0000
 * order. setDocument records the document; the next FormActivate, also run from FormShow, loads it
 * and clears the record, so later activations keep the list on screen.
 */
#include "clinical/UnitYJ_Ywmx.h"

#include "app/ErrorReporting.h"
#include "app/TfrmDB.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "database/DbError.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ward {

TfrmYJ_Ywmx::TfrmYJ_Ywmx(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(QStringLiteral("frmYJ_Ywmx"));
    setWindowTitle(QStringLiteral("申请项目明细项"));
    resize(520, 320);
    DBGridMx = new TWardGrid(this);
    DBGridMx->setObjectName(QStringLiteral("DBGridMx"));
    DBGridMx->setSelectionBehavior(QAbstractItemView::SelectRows);
    QryMx = new TQueryTableModel(this);
    QryMx->setColumnTitle(QStringLiteral("XMMC00"), QStringLiteral("子项目名称"));
    QryMx->setColumnTitle(QStringLiteral("JGDW00"), QStringLiteral("结果单位"));
    QryMx->setColumnTitle(QStringLiteral("CKZ000"), QStringLiteral("参考值"));
    QryMx->setColumnTitle(QStringLiteral("BZ0000"), QStringLiteral("备注"));
    DBGridMx->setSourceModel(QryMx);
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(DBGridMx, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnExit);
    root->addLayout(buttons);
    // The exit button closes the dialog as rejected.
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmYJ_Ywmx::FormShow()
{
    TfrmRootModel::FormShow();
    // The list is loaded when the form is first shown as well as on activation.
    FormActivate();
}

void TfrmYJ_Ywmx::FormActivate()
{
    TfrmRootModel::FormActivate();
    // A document of 0 means nothing is waiting to be loaded.
    if (m_document == 0)
        return;
    try {
        QryMx->loadSql(frmDB()->DBHis(),
                       QStringLiteral("SELECT XMMC00, JGDW00, CKZ000, BZ0000 FROM YJ_YWMX00 WHERE YJDJH0 = :d ORDER BY ID0000"),
                       {{QStringLiteral("d"), m_document}});
    } catch (const db::DbError &e) {
        ShowErrorDetail(windowTitle(), e.text());
    }
    // The record is cleared even when the load failed, so a failed load is not retried on the next
    // activation.
    m_document = 0;
}

} // namespace ward
