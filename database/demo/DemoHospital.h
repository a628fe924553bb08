#pragma once
#include "database/Connection.h"

#include <QList>
#include <QString>

namespace db::demo {

// The demo's pharmacies (department numbers); the wards' drugs come from
// the inpatient one.
constexpr int kOutpatientPharmacy = 301;
constexpr int kInpatientPharmacy = 302;

struct DemoOptions {
    int wards = 3;            // 1..20
    int bedsPerWard = 12;     // 1..99
    int patientsPerWard = 8;  // at most bedsPerWard
    quint32 seed = 20261216;  // names, ages, sexes, amounts
    int firstWardPatients = 0; // patients of the first ward (1..99, beds added as needed); 0 = patientsPerWard
    int ordersPerPatient = 0;  // a year of generated orders for each in-ward patient of the first ward (fillDemoOrders)
};

// Fills the database with a small demo hospital: the system rows the login
// checks, departments (clinical departments, wards, pharmacies, a drug
// store), beds, staff with logins and groups, a few system parameters, the
// drug and item dictionaries (fillDemoDictionaries) and,
// in every ward, patients in the ward, in surgery, on leave and discharged
// but not settled, with accounts and deposits, and one newborn; the
// patients' orders (fillDemoOrders).
//
// Installs the schema first when needed and commits. Does nothing when the
// database already holds a hospital (a row of XT_YYXX00).
//
// The same options give the same rows on the same server date: names,
// numbers and amounts come from the seed only; dates count back from the
// server's date at generation, so that the demo always looks current
// (patients admitted days ago, deposits paid today). Password hashes are
// salted and differ from run to run.
void createDemoHospital(db::Connection &c, const DemoOptions &o = {});

// The hospital of the benchmarks: 20 wards; the first with 60 in-ward
// patients, each with a year of orders (300 rows of the order browse).
DemoOptions largeWard();

struct DemoLogin {
    QString badge, password, name, role, wardName;
};
// The logins of the demo hospital made with the default options.
QList<DemoLogin> demoLogins();

} // namespace db::demo
