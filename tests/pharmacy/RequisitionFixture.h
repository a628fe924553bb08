#pragma once
// The loose prescription ward (PrescriptionFixture.h) with what the drug
// documents need besides: a central pharmacy 303 "中心药房", a drug store
// 401 "西药库" and another 402, and a drug priced 12.345 a box of 10 tablets
// (inpatient unit the tablet, outpatient unit a strip of 5) kept by 302,
// 303 and the drug store.
#include "pharmacy/PrescriptionFixture.h"

namespace reqtest {

using namespace scriptest;

constexpr int kCentral = 303, kStore = 401, kOtherStore = 402;
constexpr qint64 kBoxed = 1050;

inline void seedDocuments(db::Connection &c)
{
    using db::execSql;
    seedWard(c);
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, PYSM00) VALUES "
                              "(303, '中心药房', 'ZX', '2', 1, 'ZXYF'), (401, '西药库', 'XY', '6', 1, 'XYK'), "
                              "(402, '中药库', 'ZY', '6', 1, 'ZYK')"));
    execSql(c, QStringLiteral(
                   "INSERT INTO BM_YD0000 (YPNM00, YPMC00, YPGG00, YPBM00, PYSM00, WBSM00, YZYYP0, LBBH00, KCDW00, "
                   "ZYFYDW, MZFYDW, JLDW00, K2J000, Z2J000, M2J000, LSJ000, GJJ000, YXBZ00) VALUES "
                   "(1050, '阿莫西林胶囊', '0.25g*10粒', 'XY0050', 'AMXLJN', 'BAIG', 550, '0', '盒', '粒', '板', "
                   "'g', 10, 1, 5, 12.345, 10, 'Y')"));
    execSql(c, QStringLiteral("INSERT INTO YF_YPKCXX (YFBMBH, YPNM00, SJKCSL, YKKCSL, KCXX00, PDXH00) VALUES "
                              "(302, 1050, 100, 0, 0, '1'), (303, 1050, 100, 0, 0, '1'), (303, 1009, 1000, 0, 0, '1'), "
                              "(303, 1005, 1000, 0, 0, '1')"));
    execSql(c, QStringLiteral("INSERT INTO YK_YPKCXX (YKBMBH, YPNM00, SJKCSL) VALUES (401, 1050, 10000), "
                              "(401, 1009, 10000), (402, 1040, 100000)"));
    c.commit();
}

} // namespace reqtest
