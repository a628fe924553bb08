#pragma once
// A small ward for the loose prescription tests: ward 201 with its
// inpatient pharmacy 302 (and an outpatient pharmacy 301 for the
// categories' second choice), two patients in bed (bed 01 self-paying with
// 1000.00 on account, bed 02 insured with 5.00), a patient of ward 202; a
// nurse, a doctor with low levels (9) and one with high levels (10); the
// three drug categories with their charge items; western drugs (one
// narcotic, one without a stock row in 302), a herbal drug; frequencies,
// usages (one that may not be grouped), a skin test and a disease.
#include "database/Query.h"
#include "pharmacy/PrescriptionRules.h"

namespace scriptest {

constexpr int kWard = 201, kOtherWard = 202, kPharmacy = 302, kOutPharmacy = 301;
constexpr int kNurse = 7, kDoctorLow = 11, kDoctorHigh = 12;
constexpr int kPlain = 1, kInsured = 2, kOtherWardStay = 3;
// Drugs: tablets of 10 mg (box of 100 tablets, 9.60 a box), an injection
// (2.80 a bottle), a narcotic of level 10, one no pharmacy keeps, a herb.
constexpr qint64 kTablet = 1009, kInjection = 1005, kNarcotic = 1030, kNoStock = 1024, kHerb = 1040;

// The header of a prescription of the ward's pharmacy for one of the
// ward's stays; the insured stay carries its insurance kind.
inline ward::ScripHeader scripHeader(int stay, qint64 doctor, const QString &category)
{
    ward::ScripHeader h;
    h.patient.ZYID00 = stay;
    h.patient.YBZXLB = stay == kInsured ? QStringLiteral("1") : QStringLiteral("0");
    h.patient.YBBRLB = stay == kInsured ? QStringLiteral("1") : QString();
    h.pharmacy = QString::number(kPharmacy);
    h.doctor = QString::number(doctor);
    h.category = category;
    return h;
}
// A line of a prescription: the drug, its dose, quantity, unit and the
// dose a unit holds.
inline ward::ScripLine scripLine(qint64 drug, const char *name, const char *dose, const QString &quantity,
                                 const char *unit, const char *factor)
{
    ward::ScripLine l;
    l.drug = drug;
    l.name = QString::fromUtf8(name);
    l.dose = QString::fromUtf8(dose);
    l.quantity = quantity;
    l.unitName = QString::fromUtf8(unit);
    l.factor = QString::fromUtf8(factor);
    return l;
}

inline void seedWard(db::Connection &c)
{
    using db::execSql;
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (201, '内科病区', '9'), "
                              "(202, '外科病区', '9'), (101, '内科', '0'), (301, '门诊药房', '2'), (302, '住院药房', '3')"));
    execSql(c, QStringLiteral("INSERT INTO BM_YSLB00 (YSLB00, YSLBMC) VALUES ('2', '主治医师')"));
    execSql(c, QStringLiteral(
                   "INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, BMBH00, PYSM00, YSLB00, CFJB00, MZDJ00, "
                   "DPDJ00, SJDJ00) VALUES (7, 'HS007', '王护士', '1', 201, 'WHS', NULL, 0, 0, 0, 0), "
                   "(11, 'YS011', '李医生', '1', 101, 'LYS', '2', 9, 9, 9, 9), "
                   "(12, 'YS012', '赵医生', '1', 101, 'ZYS', '2', 10, 10, 10, 10)"));
    execSql(c, QStringLiteral("INSERT INTO IC_YBBRLB (YBLB00, YBMC00, BRLBJC) VALUES ('0', '自费', '自费'), "
                              "('1', '城镇职工医疗保险', '职工')"));
    execSql(c, QStringLiteral("INSERT INTO BM_BRFBB0 (FBBH00, FBMC00) VALUES ('1', '自费'), ('3', '医保')"));
    execSql(c, QStringLiteral("INSERT INTO BM_BRJFLB (JFLBID, JFLBMC, SFMZ00, SYBZ00, SFYX00) VALUES "
                              "(2, '预交金帐户', 'N', 1, 'Y')"));
    execSql(c, QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BH0000, FLAG00, SFJE00, DW0000) VALUES "
                              "(2901, '西药费', '090', '1', 0, '元'), (2902, '成药费', '091', '1', 0, '元'), "
                              "(2903, '草药费', '092', '1', 0, '元')"));
    execSql(c, QStringLiteral("INSERT INTO BM_YPLB00 (LBBH00, LBMC00, SFDM00) VALUES ('0', '西药', 2901), "
                              "('1', '成药', 2902), ('2', '草药', 2903)"));
    execSql(c, QStringLiteral("INSERT INTO XT_YPFWFX (SLBMBH, YPLBBH, YFBMBH, MRBZ00) VALUES (201, '0', 301, 'N'), "
                              "(201, '0', 302, 'Y'), (201, '1', 302, 'Y'), (201, '2', 302, 'Y')"));
    execSql(c, QStringLiteral(
                   "INSERT INTO BM_YD0000 (YPNM00, YPMC00, YPGG00, YPBM00, PYSM00, WBSM00, YZYYP0, LBBH00, KCDW00, "
                   "ZYFYDW, MZFYDW, JLDW00, K2J000, Z2J000, M2J000, LSJ000, GJJ000, SFPSYY, QZFS00, DMBZ00, CFJB00, "
                   "MZDJ00, DPDJ00, SJDJ00, YXBZ00) VALUES "
                   "(1009, '硝苯地平片', '10mg*100片', 'XY0009', 'XBDPP', 'DAFGT', 509, '0', '瓶', '片', '瓶', 'mg', "
                   "1000, 10, 1000, 9.6, 8.16, 'N', '1', '0', 0, 0, 0, 0, 'Y'), "
                   "(1005, '氯化钠注射液', '0.9% 100ml', 'XY0005', 'LHNZSY', 'RWQITI', 505, '0', '瓶', '瓶', '瓶', "
                   "'ml', 100, 100, 100, 2.8, 2.38, 'Y', '2', '0', 0, 0, 0, 0, 'Y'), "
                   "(1030, '盐酸哌替啶注射液', '50mg:1ml', 'XY0030', 'YSPTDZSY', 'FSKGXITI', 530, '0', '支', '支', "
                   "'支', 'mg', 50, 50, 50, 1.5, 1.2, 'N', '2', '1', 10, 10, 0, 0, 'Y'), "
                   "(1024, '氯化钾缓释片', '0.5g*24片', 'XY0024', 'LHJHSP', 'RWQRT', 524, '0', '盒', '片', '盒', "
                   "'g', 12, 0.5, 12, 6, 5.1, 'N', '1', '0', 0, 0, 0, 0, 'Y'), "
                   "(1040, '当归', '片', 'CY0040', 'DG', 'IJ', 540, '2', 'kg', 'g', 'g', 'g', 1000, 1, 1, 60, 50, "
                   "'N', '3', '0', 0, 0, 0, 0, 'Y')"));
    execSql(c, QStringLiteral("INSERT INTO YF_YPKCXX (YFBMBH, YPNM00, SJKCSL, YKKCSL, KCXX00, PDXH00) VALUES "
                              "(302, 1009, 1000, 0, 50, '1'), (302, 1005, 1000, 0, 100, '1'), "
                              "(302, 1030, 500, 0, 50, '1'), (302, 1040, 5000, 0, 100, '1'), "
                              "(301, 1009, 1000, 0, 50, '1')"));
    execSql(c, QStringLiteral("INSERT INTO BM_YBYPML (YBZXLB, YBBRLB, YPNM00, YBLBMC, ZFBL00) VALUES "
                              "('1', '1', 1009, '乙类', 0.1)"));
    execSql(c, QStringLiteral("INSERT INTO BM_PC0000 (PCID00, PCMC00, PYSM00, ZQCD00, ZQDW00, ZQCS00, SM0000, YXBZ00) "
                              "VALUES (1, 'TID', 'TID', 1, '天', 3, '每日三次', 'Y'), "
                              "(2, 'QD', 'QD', 1, '天', 1, '每日一次', 'Y')"));
    execSql(c, QStringLiteral("INSERT INTO BM_YPYF00 (YFID00, YPYFMC, PYSM00, YXTZBZ, YPYFBZ) VALUES "
                              "('1', '口服', 'KF', '0', 1), ('2', '静滴', 'JD', '0', 1), ('7', '皮下注射', 'PXZS', '1', 1), "
                              "('10', '水煎服', 'SJF', '0', 2), ('11', '先煎', 'XJ', '0', 3)"));
    execSql(c, QStringLiteral("INSERT INTO BM_YPYFSM (YFSMID, YFSMMC, PYSM00) VALUES (1, '饭后服', 'FHF')"));
    execSql(c, QStringLiteral("INSERT INTO BM_PS0000 (PSID00, PSMC00, PSDM00, PYSM00) VALUES ('1', '青霉素皮试', 'QMS', 'QMS')"));
    execSql(c, QStringLiteral("INSERT INTO BM_DMZD00 (BZID00, BZMC00, BZBH00, PYSM00) VALUES (1, '癌痛', 'C01', 'AT')"));
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, BRZT00, DQBQ00, DQKS00, RYCWH0, "
                   "RYRQ00, FBBH00, YBZXLB, YBBRLB) VALUES "
                   "(1, 101, 'Z001', '张一', '男', '20', 201, 101, '01', '20260101', '1', '0', NULL), "
                   "(2, 102, 'Z002', '钱二', '女', '22', 201, 101, '02', '20260101', '3', '1', '1'), "
                   "(3, 103, 'Z003', '孙三', '男', '20', 202, 101, '01', '20260101', '1', '0', NULL)"));
    execSql(c, QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0) VALUES "
                              "(101, 2, 1, 1000, 1000), (102, 2, 2, 5, 5), (103, 2, 3, 1000, 1000)"));
    c.commit();
}

} // namespace scriptest
