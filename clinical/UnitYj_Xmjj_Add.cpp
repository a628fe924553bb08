/*
 * A dialog that offers charge items in a multi-select grid and adds the chosen ones to one item's
 * pricing. loadOffer fills the grid from a query chosen by the caller, and setDocument names the
 * item. BtnOkClick calls the stored procedure SP_YJ_YWJJ_ADDSFXM once per chosen row, reports the
 * outcome and closes the dialog.
 */
#include "clinical/UnitYj_Xmjj_Add.h"

#include "app/ErrorReporting.h"
#include "app/MessageBoxes.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/WidgetHelpers.h"
#include "database/DbError.h"
#include "database/StoredProc.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ward {

TfrmYj_Xmjj_Add::TfrmYj_Xmjj_Add(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmYj_Xmjj_Add"));
    setWindowTitle(QStringLiteral("添加收费项目"));
    resize(760, 360);
    DBGridSfxm = new TWardGrid(this);
    DBGridSfxm->setObjectName(QStringLiteral("DBGridSfxm"));
    DBGridSfxm->setSelectionBehavior(QAbstractItemView::SelectRows);
    // In MultiSelection mode each click toggles one row, so several rows can be chosen without
    // modifier keys.
    DBGridSfxm->setSelectionMode(QAbstractItemView::MultiSelection);
    QrySfxm = new TQueryTableModel(this);
    const std::pair<const char *, const char *> titles[] = {
        {"XMMC00", "收费项目名称"}, {"DW0000", "单位"},     {"SFJE00", "计价金额"}, {"SFCS00", "收费次数"},
        {"BQSFBZ", "病区收费"},     {"FJFYBZ", "附加费用"}, {"GDBZ00", "固定标志"}, {"SFXX00", "收费下限"},
        {"SFSX00", "收费上限"},     {"QYRQ00", "启用日期"}, {"QYSJ00", "启用时间"}, {"TZRQ00", "停止日期"},
        {"TZSJ00", "停止时间"}};
    for (const auto &t : titles)
        QrySfxm->setColumnTitle(QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    // "是" for 'Y', "否" for anything else.
    for (const char *flag : {"BQSFBZ", "FJFYBZ", "GDBZ00"})
        QrySfxm->setKeyTexts(QString::fromLatin1(flag), {QStringLiteral("Y"), QStringLiteral("N"), QString()},
                             {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("否")});
    DBGridSfxm->setSourceModel(QrySfxm);
    auto *root = new QVBoxLayout(this);
    root->addWidget(DBGridSfxm, 1);
    addDialogButtons(this, root, &BtnOk, QStringLiteral("确定(&O)"), &BtnCancel, QStringLiteral("取消(&C)"));
    connect(BtnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnOkClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmYj_Xmjj_Add::loadOffer(db::Connection &c, const QString &sql, const QVariantMap &binds)
{
    QrySfxm->loadSql(c, sql, binds);
    // SFXMID is hidden but kept in the model, because BtnOkClick passes it to the procedure.
    DBGridSfxm->setColumnHidden(QrySfxm->fieldIndex(QStringLiteral("SFXMID")), true);
    if (QrySfxm->rowCount() > 0)
        DBGridSfxm->setCurrentIndex(DBGridSfxm->model()->index(0, QrySfxm->fieldIndex(QStringLiteral("XMMC00"))));
    DBGridSfxm->clearSelection();
}

int TfrmYj_Xmjj_Add::offerCount() const
{
    return QrySfxm->rowCount();
}

void TfrmYj_Xmjj_Add::BtnOkClick()
{
    QList<int> views;
    for (const QModelIndex &i : DBGridSfxm->selectionModel()->selectedRows())
        views << i.row();
    // Selected view rows are sorted, so the calls follow the grid's order and not the order of the
    // clicks.
    std::sort(views.begin(), views.end());
    if (views.isEmpty() && DBGridSfxm->currentIndex().isValid())
        views << DBGridSfxm->currentIndex().row();
    try {
        for (const int v : views) {
            // The view row is mapped to its source row before the model is read.
            const int r = DBGridSfxm->sourceRow(v);
            db::StoredProc p(frmDB()->DBHis(), QStringLiteral("SP_YJ_YWJJ_ADDSFXM"));
            p.setParam(QStringLiteral("PYJDJH0"), m_document);
            p.setParam(QStringLiteral("PSFXMID"), QrySfxm->value(r, QStringLiteral("SFXMID")));
            // The charge count is rounded to a whole number, for example 2.5 becomes 3.
            p.setParam(QStringLiteral("PSFCS00"), qRound64(QrySfxm->value(r, QStringLiteral("SFCS00")).toDouble()));
            p.setParam(QStringLiteral("PGDBZ00"), QrySfxm->text(r, QrySfxm->fieldIndex(QStringLiteral("GDBZ00"))).trimmed());
            p.setParam(QStringLiteral("PFJFYBZ"), QrySfxm->text(r, QrySfxm->fieldIndex(QStringLiteral("FJFYBZ"))).trimmed());
            p.execProc();
        }
        // A failing call ends the loop; the rows before it are already added, and the error is
        // shown instead of this message.
        ShowInfo(QStringLiteral("添加完毕"));
    } catch (const db::DbError &e) {
        ShowErrorDetail(windowTitle(), e.text());
    }
    // The dialog closes as accepted whether or not every call succeeded.
    accept();
}

} // namespace ward
