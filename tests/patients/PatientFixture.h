#pragma once
// A small ward for the patient-flow tests: ward 201 serving departments 101
// (内科) and 102 (心内科), ward 202 serving 103. Staff: an active nurse (7), a
// retired one (8), a resident doctor (11), an attending (12), a director
// (13) and a retired doctor (14). Beds of ward 201: 01 occupied by stay 1,
// 02 empty with its resident, attending, director and nurse, 03 empty
// without staff; bed 04 of ward 202 is empty. Waiting for ward 201: stay 5
// (W005, insured, registered for bed 02, 2000.00 in his account), stay 6
// (W006, self-paying, no bed; an older stay 3 of the same number was on
// department 102), stay 9 (W009, transferred in from ward 202, former bed
// 04); stay 8 (W008) waits for ward 202. Two diseases and three nursing
// items (two levels and oxygen).
#include "database/Query.h"
#include "database/StoredProc.h"
#include "support/QueryText.h"

namespace patienttest {

constexpr int kWard = 201, kOtherWard = 202;
constexpr int kNurse = 7, kRetiredNurse = 8, kResident = 11, kAttending = 12, kDirector = 13, kRetiredDoctor = 14;
constexpr int kFirstLevel = 101, kSecondLevel = 102, kOxygen = 104;

inline void seedWard(db::Connection &c)
{
    using db::execSql;
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (201, '内科病区', '9'), "
                              "(202, '外科病区', '9'), (101, '内科', '0'), (102, '心内科', '0'), (103, '外科', '0')"));
    execSql(c, QStringLiteral("INSERT INTO BM_BQKS00 (BQH000, KSH000) VALUES (201, 101), (201, 102), (202, 103)"));
    execSql(c, QStringLiteral(
                   "INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, BMBH00, YSLB00, CFJB00, PYSM00) VALUES "
                   "(7, 'HS007', '王护士', '1', 201, NULL, 0, 'WHS'), (8, 'HS008', '李护士', '0', 201, NULL, 0, 'LHS'), "
                   "(11, 'YS011', '赵住院', '1', 101, '1', 0, 'ZZY'), (12, 'YS012', '钱主治', '1', 101, '2', 2, 'QZZ'), "
                   "(13, 'YS013', '孙主任', '1', 101, '3', 3, 'SZR'), (14, 'YS014', '周退休', '0', 101, '2', 2, 'ZTX')"));
    execSql(c, QStringLiteral("INSERT INTO BM_BRFBB0 (FBBH00, FBMC00) VALUES ('1', '自费'), ('3', '医保')"));
    execSql(c, QStringLiteral("INSERT INTO BM_CWDJ00 (CWDJ00, CWDJMC) VALUES (1, '普通床位')"));
    execSql(c, QStringLiteral(
                   "INSERT INTO BM_CWK000 (CH0000, BQH000, KSH000, CWDJ00, FJH000, CWXZ00, ZRHS00, ZYYS00, ZZYS00, "
                   "ZRYS00, CWZT00, CWYJ00, ZYID00) VALUES "
                   "('01', 201, 101, 1, '101', '1', 7, 11, 12, 0, '1', 0, 1), "
                   "('02', 201, 101, 1, '101', '1', 7, 11, 12, 13, '0', 500, NULL), "
                   "('03', 201, 101, 1, '102', '0', 0, 0, 0, 0, '0', 0, NULL), "
                   "('04', 202, 103, 1, '201', '0', 0, 0, 0, 0, '0', 0, NULL)"));
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, BRZT00, DQBQ00, DQKS00, RYCWH0, "
                   "RYRQ00, RYSJ00, FBBH00, RYSQK0, RYZD00) VALUES "
                   "(1, 101, 'Z001', '张一', '男', '20', 201, 101, '01', '20260101', '08:00:00', '1', '一般', NULL), "
                   "(3, 106, 'W006', '吴六', '女', '4', 201, 102, NULL, '20250101', '08:00:00', '1', '一般', NULL), "
                   "(5, 105, 'W005', '郑五', '男', '1', 201, 101, '02', '20260102', '09:30:00', '3', '急', 'J18.900'), "
                   "(6, 106, 'W006', '吴六', '女', '1', 201, 101, NULL, '20260102', '10:00:00', '1', '一般', NULL), "
                   "(8, 108, 'W008', '冯八', '男', '1', 202, 103, NULL, '20260102', '11:00:00', '1', '一般', NULL), "
                   "(9, 109, 'W009', '陈九', '女', '1', 201, 101, '04', '20251230', '12:00:00', '1', '危', NULL)"));
    execSql(c, QStringLiteral("INSERT INTO BQ_BRLDXX (BQH000, ZYID00, CH0000, QSRQ00, QSZT00, JSRQ00, JSZT00) VALUES "
                              "(202, 9, '04', '20251230', '新入', '20260102', '转出')"));
    execSql(c, QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0) VALUES "
                              "(105, 2, 5, 2000, 2000), (106, 2, 6, 300, 300)"));
    execSql(c, QStringLiteral("INSERT INTO XT_ICD900 (ICD900, JBMC00, PYSM00, WBSM00) VALUES "
                              "('J18.900', '肺炎', 'FY', 'EO'), ('I10.x00', '高血压', 'GXY', 'YIW')"));
    execSql(c, QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00) VALUES "
                              "(1, '001', '护理', '0'), (101, '001001', '一级护理', '1'), "
                              "(102, '001002', '二级护理', '1'), (104, '004001', '吸氧', '1')"));
    c.commit();
}

} // namespace patienttest

#include <QStringList>

namespace patienttest {

using testsupport::rows;

// A procedure called with its named parameters, as the screens call it.
using Params = std::initializer_list<std::pair<const char *, QVariant>>;

inline void call(db::Connection &c, const char *name, Params params)
{
    db::StoredProc p(c, QLatin1String(name));
    for (const auto &[key, value] : params)
        p.setParam(QLatin1String(key), value);
    p.execProc();
}

// What an admission changes: the waiting stays, the ward's beds and the
// movement records.
inline QStringList admissionState(db::Connection &c)
{
    return rows(c, QStringLiteral("SELECT ZYID00, BRZT00, RYCWH0, DQKS00, ZYYS00, ZZYS00, ZRYS00, HLJBID, RYZD00 "
                                  "FROM ZY_BRXXB0 ORDER BY ZYID00"))
           + rows(c, QStringLiteral("SELECT CH0000, CWZT00, ZYID00 FROM BM_CWK000 ORDER BY CH0000"))
           + rows(c, QStringLiteral("SELECT BQH000, ZYID00, CH0000, QSZT00, JSZT00 FROM BQ_BRLDXX ORDER BY ZYID00, QSRQ00"));
}

} // namespace patienttest
