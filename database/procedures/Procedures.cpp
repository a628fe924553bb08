/*
 * Registers every area's stored procedures by calling each area's registration function in turn.
 */
#include "database/procedures/Procedures.h"

namespace db {

// The calls run one after another with nothing between them, so an area's registration function
// runs here only if its call is added to this list.
void registerAllProcedures()
{
    registerXtProcedures();
    registerBqProcedures();
    registerOrderProcedures();
    registerChargeProcedures();
    registerEntryProcedures();
    registerPatientProcedures();
    registerSkinTestProcedures();
    registerPrescriptionProcedures();
    registerExtractionProcedures();
    registerExecutionProcedures();
    registerReturnProcedures();
    registerRefundProcedures();
    registerDictionaryProcedures();
    registerReportCentreProcedures();
    registerDischargeProcedures();
    registerMedTechProcedures();
    registerDocumentProcedures();
    registerDutyProcedures();
    registerBedProcedures();
    registerBedDictionaryProcedures();
    registerRoutingProcedures();
    registerFeeStatisticsProcedures();
    registerCommonItemProcedures();
    registerMedTechPricingProcedures();
    registerDrugDictionaryProcedures();
    registerStatisticsProcedures();
}

} // namespace db
