/*
 * Seeds a ward hospital, optionally a drug catalogue and drug requisition lines, and builds a
 * logged-in main window for tests of the ward query screens. seedWardHospital and seedDrugs insert
 * and then commit. addRequisition writes one line without committing and reads the stay's and
 * drug's columns from rows those two seeds must already have written. WardQueryTest::SetUp seeds
 * the hospital, grants the nurse the commands in wardQueryActions, registers the screens, shows
 * the main window and sets the session globals, which TearDown clears. messages, column, count and
 * ymd read results back for assertions.
 */
#pragma once
// A small hospital for the ward's query screens: wards 201 (内科病区, the
// login ward) and 202 (外科病区), the department 101 (内科) and the pharmacy
// 301 (西药房); nurse 7 logged in for ward 201 with the rights of every
// query command, doctor 21; beds 01, 02 and 10 on ward 201 and 31 on ward
// 202; the stays
//   1001 张三 (bed 01), 1002 李四 (bed 10), both lying on ward 201,
//   1003 王五, discharged from ward 201, and
//   1004 赵六, lying on ward 202;
// each screen's test adds the rows it reads.
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "queries/QueryScreenKit.h"
#include "queries/QueryScreens.h"
#include "components/TQueryTableModel.h"

#include <QApplication>
#include <QTest>

#include <stdexcept>

namespace wardquerytest {

// kPharmacy equals the 301 that seedDrugs and addRequisition write as literals, so changing the
// constant alone leaves them apart.
constexpr int kWard = 201, kOtherWard = 202, kDepartment = 101, kPharmacy = 301;
constexpr int kNurse = 7, kDoctor = 21;

inline void seedWardHospital(db::Connection &c)
{
    using db::execSql;
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, CZBZ00, PYSM00) VALUES "
                              "(201, '内科病区', '0201', '9', 1, '1', 'NKBQ'), (202, '外科病区', '0202', '9', 1, '1', 'WKBQ'), "
                              "(101, '内科', '0101', '0', 1, '1', 'NK'), (301, '西药房', '0301', '2', 1, '1', 'XYF')"));
    // Only ward 201 is linked to a department; ward 202 has no such row.
    execSql(c, QStringLiteral("INSERT INTO BM_BQKS00 (BQH000, KSH000) VALUES (201, 101)"));
    execSql(c, QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, BMBH00, PYSM00, YSLB00) VALUES "
                              "(7, 'HS007', '王护士', '1', 201, 'WHS', NULL), "
                              "(21, 'YS021', '张医生', '1', 101, 'ZYS', '2')"));
    execSql(c, QStringLiteral("INSERT INTO BM_CWDJ00 (CWDJ00, CWDJMC) VALUES (1, '普通病床')"));
    // Beds 01, 10 and 31 hold stays 1001, 1002 and 1004; bed 02 holds none, and no bed row names
    // stay 1003.
    execSql(c, QStringLiteral("INSERT INTO BM_CWK000 (CH0000, BQH000, KSH000, CWDJ00, FJH000, CWXZ00, ZRHS00, ZYYS00, "
                              "CWZT00, ZYID00) VALUES "
                              "('01', 201, 101, 1, '1', '0', 7, 21, '1', 1001), "
                              "('02', 201, 101, 1, '1', '1', 0, 0, '0', NULL), "
                              "('10', 201, 101, 1, '2', '0', 0, 21, '1', 1002), "
                              "('31', 202, 101, 1, '3', '0', 0, 0, '1', 1004)"));
    execSql(c, QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, BRXB00, CSRQ00, BRJTDZ) VALUES "
                              "(501, '张三', '男', '19800101', '北京路1号'), (502, '李四', '女', '19900615', '上海路2号'), "
                              "(503, '王五', '男', '19700310', NULL), (504, '赵六', '女', '20000101', '广州路4号')"));
    // RYCWH0 is the bed that addRequisition copies into each line's CH0000, so stay 1003 still
    // yields bed 02 there although bed 02 is empty.
    execSql(c, QStringLiteral(
                   "INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, CSRQ00, BRZT00, DQBQ00, DQKS00, "
                   "RYCWH0, RYRQ00, RYSJ00) VALUES "
                   "(1001, 501, 'Z1001', '张三', '男', '19800101', '20', 201, 101, '01', '20260301', '08:00:00'), "
                   "(1002, 502, 'Z1002', '李四', '女', '19900615', '20', 201, 101, '10', '20260305', '09:30:00'), "
                   "(1003, 503, 'Z1003', '王五', '男', '19700310', '3', 201, 101, '02', '20260201', '10:00:00'), "
                   "(1004, 504, 'Z1004', '赵六', '女', '20000101', '20', 202, 101, '31', '20260302', '11:00:00')"));
    c.commit();
}

// Drugs: 1 阿莫西林胶囊 [0.25g] (西药, 抗生素, 胶囊), 2 板蓝根颗粒 without a
// strength (成药, 清热药, 颗粒), 3 人血白蛋白 [10g] (西药, valuable);
// kept by pharmacy 301; drug 2 no longer counted (停用).
inline void seedDrugs(db::Connection &c)
{
    using db::execSql;
    execSql(c, QStringLiteral("INSERT INTO BM_YPLB00 (LBBH00, LBMC00) VALUES ('0', '西药'), ('1', '成药'), ('2', '草药')"));
    execSql(c, QStringLiteral("INSERT INTO BM_YPYL00 (YLBH00, YLMC00, LBBH00) VALUES ('01', '抗生素', '0'), "
                              "('02', '血液制品', '0'), ('11', '清热药', '1')"));
    execSql(c, QStringLiteral("INSERT INTO BM_YPJX00 (JXBH00, JXMC00, LBBH00) VALUES ('01', '胶囊', '0'), "
                              "('02', '注射液', '0'), ('11', '颗粒', '1')"));
    // Drug 2 has a NULL YPGG00, which addRequisition copies into a line's strength unchanged.
    execSql(c, QStringLiteral(
                   "INSERT INTO BM_YD0000 (YPNM00, YPMC00, YPGG00, YZYYP0, LBBH00, YLBH00, JXBH00, KCDW00, ZYFYDW, JLDW00, "
                   "K2J000, Z2J000, M2J000, LSJ000, MZDJ00, DPDJ00, SJDJ00) VALUES "
                   "(1, '阿莫西林胶囊', '0.25g', 1, '0', '01', '01', '盒', '粒', 'g', 24, 3, 1, 24, 0, 0, 0), "
                   "(2, '板蓝根颗粒', NULL, 2, '1', '11', '11', '箱', '袋', 'g', 10, 1, 1, 50, 0, 0, 0), "
                   "(3, '人血白蛋白', '10g', 3, '0', '02', '02', '瓶', '瓶', 'g', 1, 1, 1, 400, 0, 1, 0)"));
    // Each of the three drugs has one stock row, all at pharmacy 301.
    execSql(c, QStringLiteral("INSERT INTO YF_YPKCXX (YFBMBH, YPNM00, SJKCSL, YKKCSL, KCXX00, GZDJ00, PDXH00) VALUES "
                              "(301, 1, 10, 3, 6, 0, '1'), (301, 2, 20, 0, 0, 0, '0'), (301, 3, 5, 1, 2, 1, '2')"));
    c.commit();
}

// An order drug requisition line of a stay on a ward.
struct Requisition {
    // id and stay have no default, so each Requisition must set them. id becomes YPQLPC, and id
    // plus 7000 becomes YZID00: id 5 gives 7005.
    qint64 id;
    qint64 stay;
    int ward = kWard;
    qint64 drug = 1;
    double quantity = 1;
    double price = 1;
    // state and kind are bound through QLatin1String, unlike the UTF-8 fields below, so they must
    // hold Latin-1 text.
    const char *state = "0";
    const char *kind = "0"; // HZBZ00
    const char *entry = "20260301";
    // A null pointer binds NULL. dispensed also decides the dispense time and the dispenser, and
    // collected decides the collection time.
    const char *charged = nullptr, *dispensed = nullptr, *collected = nullptr;
    const char *batch = nullptr;
    // 0 is written as NULL.
    int collector = 0;
};

inline void addRequisition(db::Connection &c, const Requisition &r)
{
    // A default-constructed QVariant, bound wherever a column is to stay NULL.
    const QVariant none;
    auto text = [&](const char *t) { return t ? QVariant(QString::fromUtf8(t)) : none; };
    // INSERT … SELECT joins the stay with the drug. When either id matches no row, the select
    // yields nothing and no line is inserted. Without a commit, the line stays in the connection's
    // open transaction. Pharmacy, route and entry time are fixed in the text.
    db::execSql(c,
                QStringLiteral("INSERT INTO YF_YZYPSQ (YPQLPC, TQDJH0, ZYID00, YZID00, ZYH000, CH0000, BRXM00, BQBMBH, "
                               "YFBMBH, YPDLBH, YPNM00, YPMC00, YPGG00, YPZSL0, QLDW00, LSDJ00, YPYFMC, QLZT00, HZBZ00, "
                               "SRRQ00, SRSJ00, JZRQ00, FYRQ00, FYSJ00, FYR000, CKDH00, LYR000, LYRQ00, LYSJ00) "
                               "SELECT :id, 900, b.ZYID00, :yzid, b.ZYH000, b.RYCWH0, b.XM0000, :ward, 301, d.LBBH00, "
                               "d.YPNM00, d.YPMC00, d.YPGG00, :qty, d.ZYFYDW, :price, '口服', :state, :kind, :entry, "
                               "'09:00:00', :charged, :dispensed, :dtime, :fyr, :batch, :collector, :collected, :ctime "
                               "FROM ZY_BRXXB0 b, BM_YD0000 d WHERE b.ZYID00 = :stay AND d.YPNM00 = :drug"),
                {{QStringLiteral("id"), r.id},
                 {QStringLiteral("yzid"), 7000 + r.id},
                 {QStringLiteral("ward"), r.ward},
                 {QStringLiteral("qty"), r.quantity},
                 {QStringLiteral("price"), r.price},
                 {QStringLiteral("state"), QLatin1String(r.state)},
                 {QStringLiteral("kind"), QLatin1String(r.kind)},
                 {QStringLiteral("entry"), QLatin1String(r.entry)},
                 {QStringLiteral("charged"), text(r.charged)},
                 {QStringLiteral("dispensed"), text(r.dispensed)},
                 {QStringLiteral("dtime"), r.dispensed ? QVariant(QStringLiteral("10:00:00")) : none},
                 {QStringLiteral("fyr"), r.dispensed ? QVariant(kNurse) : none},
                 {QStringLiteral("batch"), text(r.batch)},
                 {QStringLiteral("collector"), r.collector ? QVariant(r.collector) : none},
                 {QStringLiteral("collected"), text(r.collected)},
                 {QStringLiteral("ctime"), r.collected ? QVariant(QStringLiteral("11:00:00")) : none},
                 {QStringLiteral("stay"), r.stay},
                 {QStringLiteral("drug"), r.drug}});
}

inline const QStringList &wardQueryActions()
{
    // Built once, like allActions in the duty fixture. SetUp grants these commands to the
    // logged-in nurse.
    static const QStringList a = {QStringLiteral("BQ_Q_BRCFCX"), QStringLiteral("BQ_Q_BQLYCX"),
                                  QStringLiteral("BQ_Q_HCBR"),   QStringLiteral("BQ_Q_YPKCCX"),
                                  QStringLiteral("BQ_Q_BRGMJL"), QStringLiteral("BQ_Q_BRLDTJ"),
                                  QStringLiteral("BQ_Q_BRJBTJ"), QStringLiteral("BQ_Q_CWCX"),
                                  QStringLiteral("BQ_Q_YYXMCX")};
    return a;
}

class WardQueryTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // After a skip, the seeds and the window are left out.
        if (IsSkipped())
            return;
        seedWardHospital(conn());
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"), wardQueryActions());
        ward::RegisterQueryScreens();
        showMain(QString::number(kNurse));
        // Clears login-time boxes, so messages holds only what the test's own steps raise.
        clearMessages();
        ward::CurrentWardId = QString::number(kWard);
        ward::CurrentWardName = QStringLiteral("内科病区");
        ward::CurrentUserName = QStringLiteral("王护士");
        ward::HospitalShortName = QStringLiteral("第一医院");
        // Starts each test with no current patient left over from an earlier one.
        ward::CurrentPatientZYH.clear();
        ward::ServerTimeOffset = 0;
        // The server's date is read once per test; a test that runs past midnight keeps the
        // earlier date.
        today = module.DBHis().serverNow().date();
    }
    void TearDown() override
    {
        ward::CurrentWardId.clear();
        ward::CurrentWardName.clear();
        // Clears the same globals SetUp set, then leaves the rest to the shell's teardown.
        ward::CurrentPatientZYH.clear();
        ShellTest::TearDown();
    }

    QStringList messages() const
    {
        QStringList m;
        // The texts of the boxes the recorder captured, in the order they were recorded.
        for (const auto &b : recorder->boxes)
            m << b.text;
        return m;
    }
    // The texts of one field down a query grid, in the order shown.
    static QStringList column(const ward::WardQueryGrid &g, const QString &field)
    {
        QStringList out;
        for (int v = 0; v < g.grid()->visibleRowCount(); ++v)
            out << g.text(g.grid()->sourceRow(v), field);
        return out;
    }
    // A NULL or non-numeric result converts to 0.
    int count(const QString &sql) { return db::selectValue(conn(), sql).toInt(); }
    // Eight digits of year, month and day, zero-padded, the form of the text date columns the
    // seeds write, such as RYRQ00 and SRRQ00.
    static QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

    QDate today;
};

} // namespace wardquerytest
