#pragma once
// The coded dictionaries of a small hospital, for the screens that show
// them as trees: ward 201, nurse 7 holding the given rights.
//
// Charge items (BM_YYSFXM, coding rule 1: two characters a level):
//   01 护理费 (category) / 0101 一级护理费 / 0102 专项护理 (category) /
//   010201 口腔护理 / 02 检查费 (category) / 0201 心电图 / 0301 化验 (its
//   category 03 is missing)
// Treatment items (BM_ZLZD00, three characters a level), all in force since
// 20200101 unless said:
//   001 护理 (id 1, category) / 001001 一级护理 (101) / 001002 专项 (102,
//   category) / 001002001 口腔护理 (103) / 002 检查 (2, category) /
//   002001 心电图 (201) / 002002 旧检查 (202, stopped 20200601) /
//   002003 新检查 (203, in force from 20990101) / 00201 短码 (204, two
//   characters below 002) / 002004 未启用 (205, no in-force date)
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "components/CodeTree.h"
#include "database/Query.h"

#include <QApplication>
#include <QTreeWidget>
#include <stdexcept>

namespace commonitems {

constexpr int kWard = 201, kNurse = 7;

inline void seedDictionaries(db::Connection &c)
{
    using db::execSql;
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00) VALUES (201, '内科病区', '9', 1)"));
    execSql(c, QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, BMBH00) VALUES "
                              "(7, 'HS007', '王护士', '1', 201)"));
    execSql(c, QStringLiteral("INSERT INTO BM_YYSFXM (SFXMID, XH0000, XMMC00, BH0000, FLAG00, SFJE00, DW0000, BMGZID) VALUES "
                              "(1, 1, '护理费', '01', '0', 0, NULL, 1), (11, 2, '一级护理费', '0101', '1', 28, '日', 1), "
                              "(12, 3, '专项护理', '0102', '0', 0, NULL, 1), (121, 4, '口腔护理', '010201', '1', 5, '次', 1), "
                              "(2, 5, '检查费', '02', '0', 0, NULL, 1), (21, 6, '心电图', '0201', '1', 25, '次', 1), "
                              "(31, 7, '化验', '0301', '1', 20, '次', 1)"));
    execSql(c, QStringLiteral("INSERT INTO BM_SFBMGZ (BMGZID, BJBMCD, XJBMCD, MWGZ00) VALUES (1, 2, 2, 0), (1, 4, 2, 0)"));
    execSql(c, QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, QYRQ00, TZRQ00) VALUES "
                              "(1, '001', '护理', '0', '20200101', NULL), (101, '001001', '一级护理', '1', '20200101', NULL), "
                              "(102, '001002', '专项', '0', '20200101', NULL), "
                              "(103, '001002001', '口腔护理', '1', '20200101', NULL), "
                              "(2, '002', '检查', '0', '20200101', NULL), (201, '002001', '心电图', '1', '20200101', NULL), "
                              "(202, '002002', '旧检查', '1', '20200101', '20200601'), "
                              "(203, '002003', '新检查', '1', '20990101', NULL), (204, '00201', '短码', '1', '20200101', NULL), "
                              "(205, '002004', '未启用', '1', NULL, NULL)"));
    c.commit();
}

// The codes of a tree, each indented by its depth.
inline QStringList shape(const QTreeWidget *tree)
{
    QStringList out;
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *n, int depth) {
        out << QString(depth * 2, QLatin1Char(' ')) + ward::NodeCode(n);
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

class CommonItemsTest : public shelltest::ShellTest {
protected:
    void setUpScreens(const QStringList &rights, const std::function<void()> &registerScreens)
    {
        seedDictionaries(conn());
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"), rights);
        registerScreens();
        showMain(QString::number(kNurse));
        recorder->boxes.clear();
        recorder->dialogs.clear();
        ward::CurrentWardId = QString::number(kWard);
        ward::CurrentWardName = QStringLiteral("内科病区");
    }
    QStringList listed(const QString &table, const QString &column)
    {
        QStringList out;
        db::Query q(conn(), QStringLiteral("SELECT %1 FROM %2 WHERE KSBH00 = 201 ORDER BY %1").arg(column, table));
        q.exec();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &b : recorder->boxes)
            out << b.text;
        for (const auto &d : recorder->dialogs)
            out << d.message;
        return out;
    }
};

} // namespace commonitems
