#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace ward {

// "关于...": the system, its version against the database's, the hospital,
// the database server and the release's identification.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QLabel *lblSystem = nullptr;
    QLabel *lblVer = nullptr;
    QLabel *lbHID = nullptr;
    QLabel *lbHName = nullptr;
    QLabel *lbServerName = nullptr;
    QLabel *lbInstance = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label12 = nullptr;
    QPushButton *OKButton = nullptr;

    // The version line: the database's version, "-" and the version serial,
    // with this program's version in brackets when the two differ.
    static QString VersionText(const QString &databaseVersion);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace ward
