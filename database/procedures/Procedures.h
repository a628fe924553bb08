#pragma once
#include <QString>

namespace db {
// Registers every stored procedure of the substitute database; called once,
// before the first procedure is looked up.
void registerAllProcedures();

// A procedure that only reads: it opens no transaction of its own.
void markReadOnlyProcedure(const QString &name);

// One per area.
void registerBqProcedures();
void registerXtProcedures();
void registerOrderProcedures();
void registerChargeProcedures();
void registerEntryProcedures();
void registerPatientProcedures();
void registerSkinTestProcedures();
void registerPrescriptionProcedures();
void registerExtractionProcedures();
void registerExecutionProcedures();
void registerReturnProcedures();
void registerRefundProcedures();
void registerDictionaryProcedures();
void registerReportCentreProcedures();
void registerDischargeProcedures();
void registerMedTechProcedures();
void registerDocumentProcedures();
void registerDutyProcedures();
void registerBedProcedures();
void registerBedDictionaryProcedures();
void registerRoutingProcedures();
void registerFeeStatisticsProcedures();
void registerCommonItemProcedures();
void registerMedTechPricingProcedures();
void registerDrugDictionaryProcedures();
void registerStatisticsProcedures();
} // namespace db
