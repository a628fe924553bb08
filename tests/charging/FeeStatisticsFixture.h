/*
 * Seeds a hospital whose fee picture is known, in two steps. seedHospital writes departments,
 * staff, patients, stays, the invoice and accounting item dictionaries, bills with their fee
 * lines, settlements with payments, and diagnoses. seedMedTech adds two treatment items and
 * medical-technology records that refer by number to wards 201 and 202 and departments 101, 102
 * and 301, which seedHospital creates. Each function commits once at its end. The constants repeat
 * the ward, department and staff ids used in the inserts.
 */
#pragma once
// A small hospital whose fee statistics are known by hand: wards 201
// (内科病区, department 101) and 202 (外科病区, department 102); four stays
// of January 2026 and February with fee lines on four invoice items (one of
// them out of use) and three accounting items; two settled insured stays
// with their insurance payments; a handful of medical-technology records.
//
// January, ward 201 by the ward the patient is in (stays 1, 2, 4):
//   stay 1 (Z001, in ward, doctor 21): 01 53.43, 05 28.00, 06 0.30  = 81.73
//   stay 2 (Z002, discharged 0120, doctor 21, insured):
//                           01 37.02 (ordered by ward 202), 05 28.00, 06 0.40,
//                           09 15.00 (item out of use)            = 80.42
//   stay 4 (Z004, doctor 22): 06 +10.00 and its reversal -10.00   =  0.00
//   total 01 90.45, 05 56.00, 06 0.70, 09 15.00 = 162.15
// Stay 3 (Z003, ward 202, discharged 0125, doctor 22): 05 30.00, 01 5.55.
// February: stay 4 05 28.00 on 0202.
// Settlements: 501 (stay 2, bills 1003 and 1004 = 80.42; personal account
// 20.00, pooled fund 50.00), 502 (stay 3, bill 1005 = 35.55; pooled 25.55).
#include "database/Query.h"

#include <QString>

namespace feestats {

// BM_BQKS00 links kDept to ward 201 and kOtherDept to ward 202.
constexpr int kWard = 201, kOtherWard = 202, kDept = 101, kOtherDept = 102;
// kDoctor belongs to department 101 and kOtherDoctor to 102. kCashier is the JZY000 of both
// settlements.
constexpr int kNurse = 7, kDoctor = 21, kOtherDoctor = 22, kCashier = 31;

inline void seedHospital(db::Connection &c)
{
    using db::execSql;
    // The wards have BMXZ00 '9', departments 101 and 102 have '0', and department 301 has '1'.
    // Department 301 is the YJKSBH of the CT records in seedMedTech.
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, PYSM00) VALUES "
                              "(201, '内科病区', '0201', '9', 1, 'NKBQ'), (202, '外科病区', '0202', '9', 1, 'WKBQ'), "
                              "(101, '内科', '0101', '0', 1, 'NK'), (102, '外科', '0102', '0', 1, 'WK'), "
                              "(301, '放射科', '0301', '1', 1, 'FSK')"));
    // Each ward maps to one department: 201 to 101, and 202 to 102.
    execSql(c, QStringLiteral("INSERT INTO BM_BQKS00 (BQH000, KSH000) VALUES (201, 101), (202, 102)"));
    execSql(c, QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, BMBH00, PYSM00) VALUES "
                              "(7, 'HS007', '王护士', '1', 201, 'WHS'), (21, 'YS021', '张医生', '1', 101, 'ZYS'), "
                              "(22, 'YS022', '刘医生', '1', 102, 'LYS'), (31, 'SF031', '赵收费', '1', 301, 'ZSF')"));
    execSql(c, QStringLiteral("INSERT INTO BM_BRFBB0 (FBBH00, FBMC00) VALUES ('1', '自费'), ('3', '医保')"));
    execSql(c, QStringLiteral("INSERT INTO IC_YBBRLB (YBLB00, YBMC00, BRLBJC) VALUES ('0', '自费', '自费'), "
                              "('1', '城镇职工医疗保险', '职工'), ('2', '新农合', '农合')"));
    // Patients 102 and 103 carry insurance categories '1' and '2' with card numbers. Patients 101
    // and 104 have category '0' and no card.
    execSql(c, QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, YBLB00, MRN000, YBKH00) VALUES "
                              "(101, '张一', '男', '0', 'M101', NULL), (102, '钱二', '女', '1', 'M102', 'YB102'), "
                              "(103, '孙三', '男', '2', 'M103', 'YB103'), (104, '李四', '男', '0', 'M104', NULL)"));
    // Stays 1 and 4 have BRZT00 '20' and no CYRQ00. Stays 2 and 3 have '3' with a discharge date,
    // and only these two have a YBZYH0 other than '0'. Stay 4 lies in ward 201 under doctor 22,
    // who belongs to department 102.
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, BRZT00, DQBQ00, DQKS00, RYCWH0, "
                   "RYRQ00, RYSJ00, CYRQ00, FBBH00, YBZYH0, ZYYS00, ZZYS00) VALUES "
                   "(1, 101, 'Z001', '张一', '男', '20', 201, 101, '01', '20260101', '08:00:00', NULL, '1', '0', 21, 21), "
                   "(2, 102, 'Z002', '钱二', '女', '3', 201, 101, '02', '20260105', '09:00:00', '20260120', '3', 'YBZ2', "
                   "21, 21), "
                   "(3, 103, 'Z003', '孙三', '男', '3', 202, 102, '01', '20260110', '10:00:00', '20260125', '3', 'YBZ3', "
                   "22, 22), "
                   "(4, 104, 'Z004', '李四', '男', '20', 201, 101, '03', '20260115', '08:00:00', NULL, '1', '0', 22, 22)"));
    // SYBZ00 is 0 for items 01 and 05, NULL for 06 and 1 for 09. The opening comment counts only
    // 09 as out of use, so a NULL here has to count as in use for 06's 0.70 to appear in the
    // total.
    execSql(c, QStringLiteral("INSERT INTO BM_FPXM00 (FPXMID, XMMC00, BH0000, SYBZ00) VALUES (1, '西药费', '01', 0), "
                              "(5, '护理费', '05', 0), (6, '治疗费', '06', NULL), (9, '旧检查费', '09', 1)"));
    execSql(c, QStringLiteral("INSERT INTO BM_HSXMLB (YJHSBH, HSXMMC) VALUES ('1', '药品收入'), ('2', '医疗收入')"));
    // The three accounting items fall into two YJHSBH groups: 西药 goes to '1', and 护理 and 治疗 go to
    // '2'.
    execSql(c, QStringLiteral("INSERT INTO BM_PARAMS (ID0000, XLH000, XMMC00, YJHSBH) VALUES (1, '01', '西药', '1'), "
                              "(2, '02', '护理', '2'), (3, '03', '治疗', '2')"));
    // Each charge item names an invoice item by ZYFPID and an accounting item by HSXMID. 3001 maps
    // to 01 and 1, 2001 to 05 and 2, and 2011 to 06 and 3. 2099 maps to the out-of-use 09 and has
    // no accounting item.
    execSql(c, QStringLiteral(
                   "INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BH0000, FLAG00, SFJE00, DW0000, ZYFPID, HSXMID) VALUES "
                   "(3001, '西药甲', '9001', '1', 10, '盒', 1, 1), (2001, '一级护理费', '0101', '1', 28, '日', 5, 2), "
                   "(2011, '吸氧费', '0401', '1', 3, '小时', 6, 3), (2099, '旧检查', '0901', '1', 15, '次', 9, NULL)"));
    // Drug category '0' gives 3001 as its SFDM00.
    execSql(c, QStringLiteral("INSERT INTO BM_YPLB00 (LBBH00, LBMC00, SFDM00) VALUES ('0', '西药', 3001)"));

    // Bills (the booking date is the bill's) and their lines.
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRID00, ZYH000, XM0000, HJJE00, CZRQ00, CZSJ00, CZY000, "
                   "JZDH00) VALUES "
                   "(1001, 1, 101, 'Z001', '张一', 48.10, '20260110', '08:00:00', 7, 0), "
                   "(1002, 1, 101, 'Z001', '张一', 33.63, '20260111', '09:30:00', 7, 0), "
                   "(1003, 2, 102, 'Z002', '钱二', 43.40, '20260112', '10:00:00', 7, 501), "
                   "(1004, 2, 102, 'Z002', '钱二', 37.02, '20260115', '23:00:00', 7, 501), "
                   "(1005, 3, 103, 'Z003', '孙三', 35.55, '20260112', '11:00:00', 7, 502), "
                   "(1006, 4, 104, 'Z004', '李四', 28.00, '20260202', '08:00:00', 7, 0), "
                   "(1007, 4, 104, 'Z004', '李四', 0, '20260120', '12:00:00', 7, 0)"));
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_FYMX00 (MXID00, DJH000, ZYID00, XMBH00, XMMC00, XMGG00, XMDJ00, XMSL00, HJJE00, "
                   "CXBZ00, KDBQ00, ZXKS00, CZRQ00, CZSJ00, CZY000) VALUES "
                   "(1, 1001, 1, 3001, '西药甲', '10mg', 10.05, 2, 20.10, 'Z', 201, 101, '20260110', '08:00:00', 7), "
                   "(2, 1001, 1, 2001, '一级护理费', NULL, 28, 1, 28.00, 'Z', 201, 101, '20260110', '08:00:00', 7), "
                   "(3, 1002, 1, 2011, '吸氧费', NULL, 0.10, 3, 0.30, 'Z', 201, 101, '20260111', '09:30:00', 7), "
                   "(4, 1002, 1, 3001, '西药甲', '10mg', 33.33, 1, 33.33, 'Z', 201, 101, '20260111', '09:30:00', 7), "
                   "(5, 1003, 2, 2001, '一级护理费', NULL, 28, 1, 28.00, 'Z', 201, 101, '20260112', '10:00:00', 7), "
                   "(6, 1003, 2, 2011, '吸氧费', NULL, 0.20, 2, 0.40, 'Z', 201, 101, '20260112', '10:00:00', 7), "
                   "(7, 1003, 2, 2099, '旧检查', NULL, 15, 1, 15.00, 'Z', 201, 102, '20260112', '10:00:00', 7), "
                   "(8, 1004, 2, 3001, '西药甲', '10mg', 12.34, 3, 37.02, 'Z', 202, 102, '20260115', '23:00:00', 7), "
                   "(9, 1005, 3, 2001, '一级护理费', NULL, 30, 1, 30.00, 'Z', 202, 102, '20260112', '11:00:00', 7), "
                   "(10, 1005, 3, 3001, '西药甲', '10mg', 5.55, 1, 5.55, 'Z', 202, 102, '20260112', '11:00:00', 7), "
                   "(11, 1006, 4, 2001, '一级护理费', NULL, 28, 1, 28.00, 'Z', 201, 101, '20260202', '08:00:00', 7), "
                   "(12, 1007, 4, 2011, '吸氧费', NULL, 10, 1, 10.00, '+', 201, 101, '20260120', '12:00:00', 7), "
                   "(13, 1007, 4, 2011, '吸氧费', NULL, 10, -1, -10.00, '-', 201, 101, '20260120', '12:00:00', 7)"));

    // These JZDH00 values match bills 1003 and 1004 (501) and bill 1005 (502). Bills with JZDH00 0
    // belong to no settlement.
    execSql(c, QStringLiteral("INSERT INTO ZY_JZB000 (JZDH00, ZYID00, BRID00, JZY000, JZRQ00, JZSJ00, YBDJH0) VALUES "
                              "(501, 2, 102, 31, '20260120', '10:00:00', 'DJ2'), "
                              "(502, 3, 103, 31, '20260125', '09:00:00', 'DJ3')"));
    // Settlement 501 has 20.00 under ZFFS00 '3' and 50.00 under '4', the personal account and the
    // pooled fund of the opening comment. It also has a 100.00 payment under '1', dated 20260105.
    // Settlement 502 has only 25.55 under '4'.
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_BRJFB0 (JFID00, BRID00, ZYID00, JFLBID, JFJE00, ZFFS00, JFRQ00, JFSJ00, JZDH00) VALUES "
                   "(1, 102, 2, 2, 20.00, '3', '20260120', '10:00:00', 501), "
                   "(2, 102, 2, 2, 50.00, '4', '20260120', '10:00:00', 501), "
                   "(3, 102, 2, 2, 100.00, '1', '20260105', '09:00:00', 501), "
                   "(4, 103, 3, 2, 25.55, '4', '20260125', '09:00:00', 502)"));
    // Stay 2 has two diagnoses of ZDLB00 '3' and one of '2'.
    execSql(c, QStringLiteral("INSERT INTO BQ_BRZDXX (ID0000, BRID00, ZYID00, ZDLB00, ZDMC00) VALUES "
                              "(1, 102, 2, '3', '肺炎'), (2, 102, 2, '3', '高血压'), (3, 102, 2, '2', '发热')"));
    c.commit();
}

// The medical-technology records of the non-drug item statistics (January
// 2026): ward 201 ordered CT at 200.00 (three, in two records), at 180.00
// (one) and once with quantity 0; records requested, refund-pending, void
// and outpatient ones that do not count; ward 201's department executed
// dressings ordered by ward 202 and by department 102 without a ward.
inline void seedMedTech(db::Connection &c)
{
    using db::execSql;
    // Item 501 is the CT and item 502 the dressing, both counted in 次.
    execSql(c, QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, DW0000) VALUES "
                              "(501, '001001', '胸部CT', '1', '次'), (502, '001002', '换药', '1', '次')"));
    // Records 1 and 2 give three CT at 200.00 (200 + 400), record 3 gives one at 180.00, and
    // record 4 has quantity 0. Records 5 to 8 carry the other XMZT00 values, and record 9 has
    // MZZYBZ '0'. Record 12 is dated March, outside January. Records 10 and 11 are dressings
    // executed by department 101: one ordered by ward 202, and one with no ordering ward.
    execSql(c, QStringLiteral(
                   "INSERT INTO YJ_YW0000 (YJDJH0, MZZYBZ, XMZT00, KDBQ00, KDKSBH, YJKSBH, ZLXMID, SL0000, ZJE000, "
                   "KDRQ00) VALUES "
                   "(1, '1', '2', 201, 101, 301, 501, 1, 200, '20260110'), "
                   "(2, '1', '3', 201, 101, 301, 501, 2, 400, '20260111'), "
                   "(3, '1', '4', 201, 101, 301, 501, 1, 180, '20260112'), "
                   "(4, '1', '2', 201, 101, 301, 501, 0, 0, '20260112'), "
                   "(5, '1', '0', 201, 101, 301, 501, 1, 200, '20260112'), "
                   "(6, '1', '1', 201, 101, 301, 501, 1, 200, '20260112'), "
                   "(7, '1', '5', 201, 101, 301, 501, 1, 200, '20260112'), "
                   "(8, '1', '6', 201, 101, 301, 501, 1, 200, '20260112'), "
                   "(9, '0', '3', 201, 101, 301, 501, 1, 200, '20260112'), "
                   "(10, '1', '3', 202, 102, 101, 502, 1, 12, '20260113'), "
                   "(11, '1', '3', NULL, 102, 101, 502, 2, 24, '20260114'), "
                   "(12, '1', '3', 201, 101, 301, 501, 1, 200, '20260301')"));
    c.commit();
}

} // namespace feestats
