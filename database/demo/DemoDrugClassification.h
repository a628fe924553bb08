#pragma once
// The demo hospital's dosage forms, pharmacology classes and drug aliases,
// after its drug dictionary.
namespace db {
class Connection;
namespace demo {
void fillDemoDrugClassification(Connection &c);
}
} // namespace db
