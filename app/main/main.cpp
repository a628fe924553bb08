#include "app/ErrorReporting.h"
#include "app/Startup.h"
#include "app/Workstation.h"

int main(int argc, char **argv)
{
    ward::WardApplication app(argc, argv);
    QString error;
    if (!ward::ParseCommandLine(QCoreApplication::arguments(), &error)) {
        ward::ShowErrorDetail(QStringLiteral("错误"), QStringLiteral("初始化失败！") + error, QString());
        return 1;
    }
    ward::InitSystem();
    return ward::RunApplication();
}
