#include "app/ErrorReporting.h"
#include "components/ComponentHooks.h"
#include "app/Startup.h"
#include "app/Workstation.h"
#include "charging/ChargingScreens.h"
#include "clinical/ClinicalScreens.h"
#include "orders/OrderScreens.h"
#include "patients/PatientScreens.h"
#include "pharmacy/PrescriptionScreens.h"
#include "processing/ProcessingScreens.h"
#include "queries/QueryScreens.h"

namespace {

// The screens of the business libraries, which sit above the shell: each
// library registers its screen classes (ward::registerScreen) through its
// own registration function, called here before the main window opens.
void registerBusinessScreens()
{
    ward::RegisterOrderScreens();
    ward::RegisterProcessingScreens();
    ward::RegisterChargingScreens();
    ward::RegisterPatientScreens();
    ward::RegisterPrescriptionScreens();
    ward::RegisterClinicalScreens();
    ward::RegisterQueryScreens();
}

} // namespace

int main(int argc, char **argv)
{
    ward::WardApplication app(argc, argv);
    QString error;
    if (!ward::ParseCommandLine(QCoreApplication::arguments(), &error)) {
        ward::ShowErrorDetail(QStringLiteral("错误"), QStringLiteral("初始化失败！") + error, QString());
        return 1;
    }
    ward::InitSystem();
    ward::installComponentHooks();
    registerBusinessScreens();
    return ward::RunApplication();
}
