/*
 * The "关于..." dialog. The constructor builds a column of captions with selectable value labels
 * beside it, plus a red warning line and the OK button. showEvent fills the values on every show
 * from the program's globals, the release constants and LoginIni, so they always reflect the state
 * at that moment. VersionText is static and can be called without a window.
 */
#include "app/TfrmAbout.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/LoginValues.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace ward {

namespace {
// The version serial of this release (the last serial the database may carry).
constexpr int kVersionSerial = kRefusedDatabaseSerial - 1;
} // namespace

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于..."));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    // Uses the style's desktop icon when the application has no window icon.
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_DesktopIcon)
                                                           : QApplication::windowIcon();
    picture->setPixmap(icon.pixmap(48, 48));

    auto *grid = new QGridLayout;
    int row = 0;
    // Each call puts the caption in column 0 and a selectable value label in column 1 of the next
    // row. It returns the value label, so the members hold only the values.
    auto addLine = [&](const char *caption, const char *name) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        auto *value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row++, 1);
        return value;
    };
    lblSystem = addLine("系统名称：", "lblSystem");
    lblVer = addLine("版 本 号：", "lblVer");
    lbHID = addLine("医院编号：", "lbHID");
    lbHName = addLine("医院名称：", "lbHName");
    lbServerName = addLine("服务器名称：", "lbServerName");
    lbInstance = addLine("数据库实例：", "lbInstance");
    Label5 = addLine("申请编号：", "Label5");
    Label8 = addLine("测试信息：", "Label8");
    Label10 = addLine("其他信息：", "Label10");

    // Label12 is drawn in red and holds the warning about the release kind.
    Label12 = new QLabel(this);
    Label12->setObjectName(QStringLiteral("Label12"));
    QPalette red = Label12->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label12->setPalette(red);
    auto *rights1 = new QLabel(QStringLiteral("本软件受著作权法保护。"), this);
    auto *rights2 = new QLabel(QStringLiteral("未经许可，不得复制或传播本软件的任何部分。"), this);

    OKButton = new QPushButton(QStringLiteral("确定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label12);
    layout->addWidget(rights1);
    layout->addWidget(rights2);
    layout->addLayout(buttons);
}

QString TfrmAbout::VersionText(const QString &databaseVersion)
{
    // The serial is always appended; the program's own version follows in brackets only when it
    // differs. With database "5.2" and program "5.3" the text is "5.2-<serial>(5.3)". The
    // comparison trims the database version, but the text shows it as given.
    QString text = databaseVersion + QLatin1Char('-') + QString::number(kVersionSerial);
    if (databaseVersion.trimmed() != kClientVersion)
        text += QLatin1Char('(') + kClientVersion + QLatin1Char(')');
    return text;
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lbHID->setText(HospitalId);
    lbHName->setText(HospitalName);
    lblSystem->setText(QStringLiteral("病区护理系统"));
    lblVer->setText(VersionText(DatabaseVersion));
    Label5->setText(kReleaseApplicationNo);
    Label8->setText(kReleaseTestInfo);
    Label10->setText(kReleaseDateTime);
    // csbb "Y" marks a test release and "Z" an uncontrolled one; any other value clears the line.
    if (LoginIni.csbb == QLatin1String("Y"))
        Label12->setText(QStringLiteral("测试版本，仅供测试！"));
    else if (LoginIni.csbb == QLatin1String("Z"))
        Label12->setText(QStringLiteral("非受控版本，尽快更新！"));
    else
        Label12->clear();
    lbServerName->setText(DbHostName);
    lbInstance->setText(DbInstanceName);
}

} // namespace ward
