#pragma once
// "添加收费项目": the charge items that may be added to an item's pricing;
// the ones chosen are added by the server, one call each.
#include <QDialog>

class QPushButton;

namespace db {
class Connection;
}

namespace ward {

class TQueryTableModel;
class TWardGrid;

class TfrmYj_Xmjj_Add : public QDialog {
    Q_OBJECT
public:
    explicit TfrmYj_Xmjj_Add(QWidget *parent = nullptr);

    // The item whose pricing the charge items go to.
    void setDocument(qint64 document) { m_document = document; }
    // Reads the offer; throws db::DbError.
    void loadOffer(db::Connection &c, const QString &sql, const QVariantMap &binds);
    int offerCount() const;

    TWardGrid *DBGridSfxm = nullptr;
    TQueryTableModel *QrySfxm = nullptr;
    QPushButton *BtnOk = nullptr, *BtnCancel = nullptr;

    // "确定(&O)": the chosen rows (the current one when none is chosen), in
    // the grid's order, each added by its own call.
    void BtnOkClick();

private:
    qint64 m_document = 0;
};

} // namespace ward
