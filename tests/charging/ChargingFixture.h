/*
 * Seeds the charging tests' ward into a connection and adds single charge items to it. seedWard
 * writes wards, nurses, the account categories, the priced items, the insured share, the stays and
 * their accounts, then commits once. addItem copies name, unit, price and GJBM00 from the
 * BM_YYSFXM rows that seedWard inserts, so seedWard has to run first. The constants repeat the ids
 * used in those inserts. ymd formats a date as the yyyyMMdd text the date columns hold.
 */
#pragma once
// A small ward for the charging tests: ward 201 with an uninsured patient
// (bed 01, account 1000.00), an insured patient (bed 02, account 50.00), a
// discharged one, and a patient of ward 202; an active and a retired nurse;
// the account categories; a few charge items (main items, a surcharge and
// two materials); the insured patients' share of the first-level nursing.
#include "database/Query.h"

#include <QDate>

namespace chargetest {

// kRetired is the nurse inserted with CZBZ00 '0'; kNurse has '1'.
constexpr int kWard = 201, kOtherWard = 202;
constexpr int kNurse = 7, kRetired = 8;
// These are ZYID00 values of ZY_BRXXB0. Stay 3 sits in ward 202, and stay 4 has BRZT00 '3' and no
// bed. Stay 2 has FBBH00 '3' and YBZXLB '1'.
constexpr int kPlain = 1, kInsured = 2, kOtherWardStay = 3, kDischarged = 4;
// These are SFXMID values of BM_YYSFXM. kSurcharge has JSXM00 '1', kTube and kOtherMaterial have
// '2', and the other three have '0'.
constexpr int kNursing = 2001, kBed = 2017, kOxygen = 2011, kSurcharge = 2101, kTube = 2102, kOtherMaterial = 2103;

inline void seedWard(db::Connection &c)
{
    using db::execSql;
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (201, '内科病区', '9'), "
                              "(202, '外科病区', '9')"));
    execSql(c, QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, BMBH00) VALUES "
                              "(7, 'HS007', '王护士', '1', 201), (8, 'HS008', '李护士', '0', 201)"));
    execSql(c, QStringLiteral("INSERT INTO IC_YBBRLB (YBLB00, YBMC00, BRLBJC) VALUES ('0', '自费', '自费'), "
                              "('1', '城镇职工医疗保险', '职工')"));
    execSql(c, QStringLiteral("INSERT INTO BM_BRFBB0 (FBBH00, FBMC00) VALUES ('1', '自费'), ('3', '医保')"));
    execSql(c, QStringLiteral("INSERT INTO BM_BRJFLB (JFLBID, JFLBMC, SFMZ00, SYBZ00, SFYX00) VALUES "
                              "(2, '预交金帐户', 'N', 1, 'Y'), (3, '代办帐户', 'N', 2, 'Y')"));
    execSql(c, QStringLiteral(
                   "INSERT INTO BM_YYSFXM (SFXMID, XMMC00, BH0000, FLAG00, SFJE00, DW0000, PYSM00, WBSM00, GJBM00, "
                   "JSXM00, LSCL00, BMGZID, GG0000) VALUES "
                   "(2001, '一级护理费', '0101', '1', 28, '日', 'YJHLF', 'GXRGX', '110000001', '0', 'CL0101', 1, NULL), "
                   "(2017, '床位费', '0501', '1', 30, '日', 'CWF', 'YWX', '110200001', '0', '0', 1, NULL), "
                   "(2011, '吸氧费', '0401', '1', 3, '小时', 'XYF', 'KRX', '310603001', '0', 'CL0101,CL0102', 1, NULL), "
                   "(2101, '夜间护理加收', '0104', '1', 5, '日', 'YJHLJS', 'YUREL', '1100000', '1', '0', 1, NULL), "
                   "(2102, '一次性吸氧管', '0407', '1', 4.5, '根', 'YCXXYG', 'GUQKRT', 'CL010101', '2', '0', 1, '成人'), "
                   "(2103, '一次性引流袋', '0409', '1', 7, '个', 'YCXYLD', 'GUQXIW', 'CD990101', '2', '0', 1, NULL)"));
    // This ratio row matches only stay 2, the one with YBZXLB '1', and only item 2001 (kNursing),
    // with ZFBL00 0.2.
    execSql(c, QStringLiteral("INSERT INTO BM_YBSFBL (YBZXLB, SFXMID, ZFBL00, YBLBMC) VALUES ('1', 2001, 0.2, '甲类')"));
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, BRZT00, DQBQ00, RYCWH0, RYRQ00, "
                   "FBBH00, YBZXLB, YBBRLB) VALUES "
                   "(1, 101, 'Z001', '张一', '男', '20', 201, '01', '20260101', '1', '0', '0'), "
                   "(2, 102, 'Z002', '钱二', '女', '22', 201, '02', '20260101', '3', '1', '1'), "
                   "(3, 103, 'Z003', '孙三', '男', '20', 202, '01', '20260101', '1', '0', '0'), "
                   "(4, 104, 'Z004', '李四', '男', '3', 201, NULL, '20260101', '1', '0', '0')"));
    // Accounts exist for patients 101, 102 and 103, all of category 2. Patient 104, the discharged
    // stay, has none.
    execSql(c, QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0) VALUES "
                              "(101, 2, 1, 1000, 1000), (102, 2, 2, 50, 50), (103, 2, 3, 1000, 1000)"));
    c.commit();
}

// A charge item of a stay; returns its id. Empty texts are NULL.
inline qint64 addItem(db::Connection &c, int stay, int item, const QString &term, const QString &start,
                      const QString &posted = {}, const QString &stopped = {}, double count = 1,
                      const QString &kind = QStringLiteral("0"))
{
    // INSERT ... SELECT takes the item's columns from BM_YYSFXM, so an item id that is not seeded
    // inserts nothing. The caller's texts fill XMLB00 (kind), CLBZ00 (term), QSRQ00, GZRQ00 and
    // TZRQ00.
    db::execSql(c,
                QStringLiteral("INSERT INTO BQ_JZXM00 (ZYID00, XMLB00, CLBZ00, SFXMID, XMMC00, CS0000, DW0000, "
                               "SFJE00, QSRQ00, GZRQ00, TZRQ00, LRRXM0, GJBM00) SELECT :z, :k, :t, SFXMID, XMMC00, "
                               ":n, DW0000, SFJE00, :s, :p, :x, '王护士', GJBM00 FROM BM_YYSFXM WHERE SFXMID = :i"),
                {{QStringLiteral("z"), stay},
                 {QStringLiteral("k"), kind},
                 {QStringLiteral("t"), term},
                 {QStringLiteral("n"), count},
                 {QStringLiteral("s"), start},
                 {QStringLiteral("p"), posted},
                 {QStringLiteral("x"), stopped},
                 {QStringLiteral("i"), item}});
    // The new row's id is read back as the table's largest ID0000, which relies on ids rising with
    // each insert.
    const qint64 id = db::selectValue(c, QStringLiteral("SELECT MAX(ID0000) FROM BQ_JZXM00")).toLongLong();
    c.commit();
    return id;
}

// For example, 5 January 2026 gives "20260105", the form that QSRQ00 and the other date columns
// use.
inline QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

} // namespace chargetest
