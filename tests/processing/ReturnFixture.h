/*
 * Seeds the return fixture on top of patienttest::seedWard and reads back every table the return
 * and refund code may change. seedReturns inserts wards, orders, requisition lines, extra fees,
 * fee bills, a request and fee items, then commits once at the end. Each date is the server's
 * today, so code that picks rows by the current day finds them. wayBack reads the tables in a
 * fixed order with fixed sort keys, so two of its snapshots can be compared line by line.
 */
#pragma once
// The way back on the small ward of the patient-flow tests (ward 201, stay
// 1 "张一" in bed 01, nurse 7): drugs sent to the pharmacy and extra fees
// charged with them, and a posted fee bill whose lines may be refunded.
//
// Requisition lines are numbered from 1001 and extra fees from 1001 (line
// 1 is 1001), clear of what the sequences give the procedures.
// Batch 5001 for stay 1: order 1 with line 1 (charged, 2 × 1.50) and line 2
// (dispensed, 1 × 10.00); order 2 with line 3 (only applied for, 3 × 0.50)
// and line 4 (charged, sent back by the pharmacy with a query). Batch 5002:
// order 1 again, line 5 (charged). Batch 5003 belongs to stay 8 of ward
// 202 (line 6). Extra fees of batch 5001: fee 1 of order 1 (2 × 3.00), fee
// 2 of order 2 (1 × 0.50) and the batch's own fee 3 (order 0, 1 × 2.00);
// fee 4 of order 1 in batch 5002. All charged on bill 8001.
//
// Bill 9001 of stay 1: lines 101 (一级护理 1 × 20.00), 102 (吸氧 2 × 3.50)
// and 103 (床位费, already reversed '+', reversed by line 104 of bill
// 9002, whose total is negative). Bill 9003 is the charge of a
// medical-technology request; bill 9004 belongs to stay 8 of ward 202.
#include "database/Query.h"
#include "patients/PatientFixture.h"

#include <QDateTime>

namespace returntest {

using patienttest::kNurse;
using patienttest::kOtherWard;
using patienttest::kRetiredNurse;
using patienttest::kWard;
using patienttest::rows;

// Uses the server's clock, not the local one, so the dates seeded match those the code under test
// reads from the server.
inline QString today(db::Connection &c) { return c.serverNow().date().toString(QStringLiteral("yyyyMMdd")); }

// Needs a connection where seedWard can run; everything is inserted first and committed together
// at the end.
inline void seedReturns(db::Connection &c)
{
    using db::execSql;
    patienttest::seedWard(c);
    const QString d = today(c);
    execSql(c, QStringLiteral("UPDATE ZY_BRXXB0 SET MRN000 = 'B001' WHERE ZYID00 = 1"));
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00) VALUES (301, '中心药房', '3')"));
    // ZYE000 and YKZYE0 both start at 472.5, so a change to either by a refund shows in wayBack's
    // last query.
    execSql(c, QStringLiteral("INSERT INTO ZY_BRZHXX (BRID00, JFLBID, ZYID00, ZYE000, YKZYE0) VALUES (101, 2, 1, 472.5, 472.5)"));
    // Orders 1 to 3 are stay 1 on ward 201 and order 4 is stay 8 on ward 202; order 2 has CLBZ00
    // '1' and order 3 YZZT00 '1'. Each date placeholder has its own name, and all are bound to
    // today.
    execSql(c, QStringLiteral(
                   "INSERT INTO BQ_YPYZ00 (YZID00, ZYID00, BQH000, YPLBBH, CLBZ00, YZZT00, KZYS00, LRRQ00, LRSJ00, QYRQ00, "
                   "QYSJ00) VALUES (1, 1, 201, '0', '0', '2', 12, :d, '08:00:00', :d2, '08:00:00'), "
                   "(2, 1, 201, '0', '1', '2', 12, :d3, '08:00:00', :d4, '08:00:00'), "
                   "(3, 1, 201, '0', '0', '1', 12, :d5, '08:00:00', :d6, '08:00:00'), "
                   "(4, 8, 202, '0', '0', '2', 12, :d7, '08:00:00', :d8, '08:00:00')"),
            {{QStringLiteral("d"), d}, {QStringLiteral("d2"), d}, {QStringLiteral("d3"), d}, {QStringLiteral("d4"), d},
             {QStringLiteral("d5"), d}, {QStringLiteral("d6"), d}, {QStringLiteral("d7"), d}, {QStringLiteral("d8"), d}});
    const struct {
        int pc, batch, stay, order, ward;
        const char *number, *bed, *name, *drug, *state, *queried;
        double quantity, price;
    } lines[] = {
        {1, 5001, 1, 1, 201, "Z001", "01", "张一", "阿莫西林胶囊", "1", "0", 2, 1.5},
        {2, 5001, 1, 1, 201, "Z001", "01", "张一", "葡萄糖注射液", "2", "0", 1, 10},
        {3, 5001, 1, 2, 201, "Z001", "01", "张一", "维生素C片", "0", "0", 3, 0.5},
        {4, 5001, 1, 2, 201, "Z001", "01", "张一", "阿莫西林胶囊", "1", "1", 1, 1.5},
        {5, 5002, 1, 1, 201, "Z001", "01", "张一", "阿莫西林胶囊", "1", "0", 2, 1.5},
        {6, 5003, 8, 4, 202, "W008", "04", "冯八", "阿莫西林胶囊", "1", "0", 1, 1.5},
    };
    for (const auto &l : lines)
        execSql(c,
                QStringLiteral("INSERT INTO YF_YZYPSQ (YPQLPC, TQDJH0, ZYID00, YZID00, YZMXID, ZYH000, CH0000, BRXM00, DQKS00, "
                               "BQBMBH, YFBMBH, YPDLBH, YPNM00, YPMC00, YPGG00, YPZSL0, QLDW00, LSDJ00, CSL000, JLDW00, ZHL000, "
                               "CXBZ00, QLZT00, THBZ00, FYBZ00, SRRQ00, SRSJ00, CZY000) VALUES (:pc, :b, :z, :o, :mx, :h, :ch, "
                               ":xm, 101, :w, 301, '0', :yp, :mc, '0.25g', :sl, '粒', :dj, 1, 'g', 1, 'Z', :st, :th, '0', :d, "
                               "'10:00:00', 7)"),
                {{QStringLiteral("pc"), l.pc + 1000}, {QStringLiteral("b"), l.batch}, {QStringLiteral("z"), l.stay},
                 {QStringLiteral("o"), l.order}, {QStringLiteral("mx"), l.order * 10}, {QStringLiteral("h"), QString::fromUtf8(l.number)},
                 {QStringLiteral("ch"), QString::fromUtf8(l.bed)}, {QStringLiteral("xm"), QString::fromUtf8(l.name)},
                 {QStringLiteral("w"), l.ward}, {QStringLiteral("yp"), l.pc + 10}, {QStringLiteral("mc"), QString::fromUtf8(l.drug)},
                 {QStringLiteral("sl"), l.quantity}, {QStringLiteral("dj"), l.price}, {QStringLiteral("st"), QLatin1String(l.state)},
                 {QStringLiteral("th"), QLatin1String(l.queried)}, {QStringLiteral("d"), d}});
    // id plus 1000 becomes ID0000, so fees are 1001 to 1004; line is the MXID00 of the fee's line
    // on bill 8001, which ties the extra fee to the charge. Fee 1 comes to 2 × 3.00 = 6.00.
    const struct {
        int id, batch;
        const char *order, *name;
        double count, price;
        int line;
    } fees[] = {{1, 5001, "1", "静脉输液费", 2, 3, 201}, {2, 5001, "2", "口服给药费", 1, 0.5, 202},
                {3, 5001, "0", "药事服务费", 1, 2, 203}, {4, 5002, "1", "静脉输液费", 1, 3, 204}};
    // The bill's 11.5 is the sum of the four fees: 6.00 + 0.50 + 2.00 + 3.00.
    execSql(c, QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRID00, ZYH000, XM0000, HJJE00, ZFJE00, GFJE00, JZJE00, "
                              "CZRQ00, CZSJ00, CZY000) VALUES (8001, 1, 101, 'Z001', '张一', 11.5, 11.5, 0, 11.5, :d, "
                              "'10:00:00', 7)"),
            {{QStringLiteral("d"), d}});
    // Each fee gets a fee line on bill 8001 and an extra-fee row, and both carry the same MXID00.
    for (const auto &f : fees) {
        execSql(c, QStringLiteral("INSERT INTO ZY_FYMX00 (MXID00, DJH000, ZYID00, XMBH00, XMMC00, XMDW00, XMDJ00, XMSL00, HJJE00, "
                                  "ZFJE00, GFJE00, JZJE00, CXBZ00, KDBQ00, ZXKS00, CZRQ00, CZSJ00, CZY000) VALUES (:mx, 8001, "
                                  "1, 3000, :mc, '次', :dj, :sl, :je, :je2, 0, :je3, 'Z', 201, 101, :d, '10:00:00', 7)"),
                {{QStringLiteral("mx"), f.line}, {QStringLiteral("mc"), QString::fromUtf8(f.name)},
                 {QStringLiteral("dj"), f.price}, {QStringLiteral("sl"), f.count}, {QStringLiteral("je"), f.count * f.price},
                 {QStringLiteral("je2"), f.count * f.price}, {QStringLiteral("je3"), f.count * f.price},
                 {QStringLiteral("d"), d}});
        // The order number is written as text, and "0" marks the batch's own fee.
        execSql(c, QStringLiteral("INSERT INTO BQ_FJF000 (ID0000, ZYID00, YZID00, TQDJH0, BQH000, SFXMID, XMMC00, CS0000, DW0000, "
                                  "SFJE00, CXBZ00, XMLB00, SFDJH0, MXID00, ZXRQ00) VALUES (:id, 1, :o, :b, 201, 3000, :mc, "
                                  ":cs, '次', :dj, 'Z', '0', 8001, :mx, :d)"),
                {{QStringLiteral("id"), f.id + 1000}, {QStringLiteral("o"), QLatin1String(f.order)}, {QStringLiteral("b"), f.batch},
                 {QStringLiteral("mc"), QString::fromUtf8(f.name)}, {QStringLiteral("cs"), f.count},
                 {QStringLiteral("dj"), f.price}, {QStringLiteral("mx"), f.line}, {QStringLiteral("d"), d}});
    }

    // The ordinary fee bills.
    execSql(c, QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, BRID00, ZYH000, XM0000, HJJE00, ZFJE00, GFJE00, JZJE00, "
                              "CZRQ00, CZSJ00, CZY000, CXDJH0) VALUES "
                              "(9001, 1, 101, 'Z001', '张一', 57, 57, 0, 57, :d, '09:00:00', 7, NULL), "
                              "(9002, 1, 101, 'Z001', '张一', -30, -30, 0, -30, :d2, '09:30:00', 7, 9001), "
                              "(9003, 1, 101, 'Z001', '张一', 80, 80, 0, 80, :d3, '09:40:00', 7, NULL), "
                              "(9004, 8, 108, 'W008', '冯八', 20, 20, 0, 20, :d4, '09:50:00', 7, NULL)"),
            {{QStringLiteral("d"), d}, {QStringLiteral("d2"), d}, {QStringLiteral("d3"), d}, {QStringLiteral("d4"), d}});
    execSql(c, QStringLiteral("INSERT INTO ZY_FYMX00 (MXID00, DJH000, ZYID00, XMBH00, XMMC00, XMGG00, XMDW00, XMDJ00, XMSL00, "
                              "HJJE00, ZFJE00, GFJE00, JZJE00, JMJE00, CXBZ00, KDBQ00, ZXKS00, CZRQ00, CZSJ00, CZY000) VALUES "
                              "(101, 9001, 1, 2001, '一级护理', '', '日', 20, 1, 20, 20, 0, 20, 0, 'Z', 201, 101, :d, '09:00:00', 7), "
                              "(102, 9001, 1, 2002, '吸氧', '', '小时', 3.5, 2, 7, 7, 0, 7, 0, 'Z', 201, 101, :d2, '09:00:00', 7), "
                              "(103, 9001, 1, 2003, '床位费', '', '日', 30, 1, 30, 30, 0, 30, 0, '+', 201, 101, :d3, '09:00:00', 7), "
                              "(104, 9002, 1, 2003, '床位费', '', '日', 30, -1, -30, -30, 0, -30, 0, '-', 201, 101, :d4, '09:30:00', 7), "
                              "(105, 9003, 1, 2004, 'B超', '', '次', 80, 1, 80, 80, 0, 80, 0, 'Z', 201, 101, :d5, '09:40:00', 7), "
                              "(106, 9004, 8, 2001, '一级护理', '', '日', 20, 1, 20, 20, 0, 20, 0, 'Z', 202, 103, :d6, '09:50:00', 7)"),
            {{QStringLiteral("d"), d}, {QStringLiteral("d2"), d}, {QStringLiteral("d3"), d}, {QStringLiteral("d4"), d},
             {QStringLiteral("d5"), d}, {QStringLiteral("d6"), d}});
    // Request 50's SFDJH0 of 9003 ties it to the B超 bill, and its KDBQ00 is ward 201.
    execSql(c, QStringLiteral("INSERT INTO YJ_YW0000 (YJDJH0, ZYGHID, BRID00, ZYHGHH, MZZYBZ, XMZT00, KDBQ00, ZLXMID, SFDJH0, "
                              "KDRQ00) VALUES (50, 1, 101, 'Z001', '1', '2', 201, 104, 9003, :d)"),
            {{QStringLiteral("d"), d}});
    // Each item number used on the fee lines, 3000 for the extra fees included, gets an item row
    // with FLAG00 '1'.
    execSql(c, QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XMMC00, FLAG00) VALUES (2001, '一级护理', '1'), "
                              "(2002, '吸氧', '1'), (2003, '床位费', '1'), (2004, 'B超', '1'), (3000, '附加费', '1')"));
    // Moves stay 8 to ward 202, matching its requisition line and bill 9004.
    execSql(c, QStringLiteral("UPDATE ZY_BRXXB0 SET DQBQ00 = 202, BRZT00 = '20' WHERE ZYID00 = 8"));
    c.commit();
}

// What a return or a refund may change: the requisition lines, the extra
// fees, the refund requests, the fee lines and the account.
inline QStringList wayBack(db::Connection &c)
{
    // YJ_YWJJ00 gets no rows from the seed, so any row there in a snapshot was written by the code
    // under test.
    return rows(c, QStringLiteral("SELECT YPQLPC, TQDJH0, YZID00, CXBZ00, QLZT00, YPZSL0, CXPCID FROM YF_YZYPSQ "
                                  "ORDER BY YPQLPC"))
           + rows(c, QStringLiteral("SELECT ID0000, YZID00, CXBZ00, CS0000, SFJE00, CXID00 FROM BQ_FJF000 ORDER BY ID0000"))
           + rows(c, QStringLiteral("SELECT YJDJH0, CXDJH0, XMZT00, SFDJH0, ZJE000 FROM YJ_YW0000 ORDER BY YJDJH0"))
           + rows(c, QStringLiteral("SELECT YJDJH0, MXID00, CXBZ00, JJJE00 FROM YJ_YWJJ00 ORDER BY YJDJH0, MXID00"))
           + rows(c, QStringLiteral("SELECT MXID00, CXBZ00, HJJE00 FROM ZY_FYMX00 ORDER BY MXID00"))
           + rows(c, QStringLiteral("SELECT BRID00, ZYE000, YKZYE0 FROM ZY_BRZHXX ORDER BY BRID00, JFLBID"));
}

} // namespace returntest
