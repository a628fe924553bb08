#pragma once
// A small ward for the clinical-record screens, with the server's clock on
// 2002.08.20 10:00.
//
// Ward 201 (department 101 内科); user 7 (王医生, a doctor of category 1)
// holds the rights of the diagnoses, surgery, delivery, responsible-doctor
// and surgery-application screens. Doctor 8 李医生 (category 2) and nurse 9.
// Stays:
//   1 "300001" 张一 男, bed 01 on ward 201: diagnoses 1001 (main '3',
//     J18.900 肺炎, 2002.08.18 09:00) and 1002 (other '4', I10.x00,
//     2002.08.19 10:30, outcome 2 好转); operation 2001 (47.0901 阑尾切除术,
//     硬膜外麻醉, 20020819)
//   2 "300002" 李二 女, bed 02 on ward 201: babies 1 "李二之女" and 2
//     "李二之子" (twins, 2002.08.18 10:20)
//   3 "300003" 赵三 女, on ward 301
//   4 "300004" 孙四 男, on ward 301, then stay 5 with the same number on
//     ward 201 (bed 05)
#include "app/ShellFixture.h"

#include "app/Globals.h"
#include "clinical/ClinicalScreens.h"
#include "components/EditRowSet.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/Query.h"

#include <QApplication>
#include <QDateTime>
#include <QTest>

namespace recordstest {

constexpr int kWard = 201, kDoctor = 7;

inline void seedRecordsWard(db::Connection &c)
{
    using db::execSql;
    execSql(c, QStringLiteral("INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00) VALUES "
                              "(201, '内科病区', '9', 1), (301, '外科病区', '9', 1), (101, '内科', '0', 1)"));
    execSql(c, QStringLiteral("INSERT INTO BM_YSLB00 (YSLB00, YSLBMC) VALUES ('1', '住院医师'), ('2', '主治医师')"));
    execSql(c, QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, BMBH00, PYSM00, YSLB00) VALUES "
                              "(7, 'YS007', '王医生', '1', 101, 'WYS', '1'), (8, 'YS008', '李医生', '1', 101, 'LYS', '2'), "
                              "(9, 'HS009', '赵护士', '1', 201, 'ZHS', NULL)"));
    execSql(c, QStringLiteral("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, CSRQ00, BRZT00, DQBQ00, "
                              "DQKS00, RYCWH0, RYRQ00, FBBH00) VALUES "
                              "(1, 11, '300001', '张一', '男', '19600305', '20', 201, 101, '01', '20020810', '1'), "
                              "(2, 12, '300002', '李二', '女', '19760101', '20', 201, 101, '02', '20020815', '1'), "
                              "(3, 13, '300003', '赵三', '女', '19800101', '20', 301, 101, '31', '20020801', '1'), "
                              "(4, 14, '300004', '孙四', '男', '19700101', '3', 301, 101, '32', '20020601', '1'), "
                              "(5, 14, '300004', '孙四', '男', '19700101', '20', 201, 101, '05', '20020812', '1')"));
    execSql(c, QStringLiteral("INSERT INTO XT_ZDLB00 (DM0000, MC0000) VALUES ('2', '入院诊断'), ('3', '出院诊断'), "
                              "('4', '其他诊断')"));
    execSql(c, QStringLiteral("INSERT INTO XT_ZLXG00 (DM0000, MC0000) VALUES ('1', '治愈'), ('2', '好转')"));
    execSql(c, QStringLiteral("INSERT INTO XT_SFYZ00 (DM0000, MC0000) VALUES ('0', '否'), ('1', '是')"));
    execSql(c, QStringLiteral("INSERT INTO XT_ICD900 (ICD900, JBMC00, PYSM00, WBSM00) VALUES "
                              "('J18.900', '肺炎', 'FY', 'EO'), ('I10.x00', '原发性高血压', 'YFXGXY', 'DNNYTG'), "
                              "('K35.901', '急性阑尾炎', 'JXLWY', 'QNBGO')"));
    execSql(c, QStringLiteral("INSERT INTO BQ_BRZDXX (ID0000, BRID00, ZYID00, ZDLB00, ZDM000, ZDMC00, ZDRQ00, ZDSJ00, "
                              "SFYZ00, ZLXG00, LRR000) VALUES "
                              "(1001, 11, 1, '3', 'J18.900', '肺炎', '20020818', '09:00:00', '0', '1', 8), "
                              "(1002, 11, 1, '4', 'I10.x00', '原发性高血压', '20020819', '10:30:00', '0', '2', 8)"));
    execSql(c, QStringLiteral("INSERT INTO BM_SSZD00 (SSBH00, SSMC00, PYSM00, WBSM00, CM3000, SSDJMC) VALUES "
                              "('47.0901', '阑尾切除术', 'LWQCS', 'BQAB', '47.09', '二级'), "
                              "('53.0001', '腹股沟疝修补术', 'FGGSXBS', 'EEEU', '53.00', '二级'), "
                              "('86.0401', '皮肤脓肿切开引流术', 'PFNZQKYLS', 'HEEE', '86.04', '一级')"));
    execSql(c, QStringLiteral("INSERT INTO BM_MZZD00 (MZBH00, MZMC00, PYSM00, WBSM00) VALUES "
                              "('01', '全身麻醉', 'QSMZ', 'WTYR'), ('02', '硬膜外麻醉', 'YMWMZ', 'DEQY')"));
    execSql(c, QStringLiteral("INSERT INTO BQ_SSMZXX (ID0000, BRID00, ZYID00, SSBH00, SSMC00, MZBH00, MZMC00, SSRQ00, "
                              "YGBH00) VALUES (2001, 11, 1, '47.0901', '阑尾切除术', '02', '硬膜外麻醉', '20020819', 8)"));
    execSql(c, QStringLiteral("INSERT INTO XT_TS0000 (DM0000, MC0000) VALUES ('1', '单胎'), ('2', '双胎')"));
    execSql(c, QStringLiteral("INSERT INTO XT_FMFS00 (DM0000, MC0000) VALUES ('1', '顺产'), ('2', '剖宫产')"));
    execSql(c, QStringLiteral("INSERT INTO XT_XB0000 (DM0000, MC0000) VALUES ('1', '男'), ('2', '女')"));
    execSql(c, QStringLiteral("INSERT INTO BQ_JSXX00 (BRID00, ZYID00, JSXH00, YEXM00, YECSRQ, YECSSJ, TS0000, FMFS00) "
                              "VALUES (12, 2, 1, '李二之女', '20020818', '10:20:00', '2', '顺产'), "
                              "(12, 2, 2, '李二之子', '20020818', '10:34:00', '2', '顺产')"));
}

inline const QStringList kRights = {QStringLiteral("BQ_B_BRJBZD"), QStringLiteral("BQ_B_SSMZXX"),
                                    QStringLiteral("BQ_L_CSYEDJ"), QStringLiteral("BQ_G_FZYSLS"),
                                    QStringLiteral("BQ_B_SSSQ")};

class RecordsTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedRecordsWard(conn());
        conn().commit();
        seedModules();
        userWithRights(kDoctor, QStringLiteral("77"), kRights);
        ward::RegisterClinicalScreens();
        serverAt(QDateTime(QDate(2002, 8, 20), QTime(10, 0)));
        showMain(QString::number(kDoctor));
        recorder->boxes.clear();
        recorder->dialogs.clear();
        ward::CurrentWardId = QString::number(kWard);
        ward::CurrentWardName = QStringLiteral("内科病区");
        ward::CurrentPatientZYH.clear();
    }
    void TearDown() override
    {
        ward::CurrentPatientZYH.clear();
        ward::CurrentWardId.clear();
        ShellTest::TearDown();
    }
    // The screen of class Screen that this menu command opens, run as the
    // menu runs it; null, and a failure, when none opens.
    template <class Screen>
    Screen *execute(const QString &actionName)
    {
        main->ActionExecute(action(actionName));
        QApplication::processEvents();
        Screen *found = nullptr;
        for (QWidget *w : childWindows())
            if (auto *s = qobject_cast<Screen *>(w))
                found = s;
        EXPECT_NE(found, nullptr);
        return found;
    }
    // The look-up of `field` in a row of the screen's grid (the current row
    // when `viewRow` is -1), opened by a key as the user opens it; null when
    // none shows.
    template <class Screen>
    static ward::TInputEditBDE *lookUpByKey(Screen &s, int viewRow, const QString &field, Qt::Key key)
    {
        ward::TWardGrid *g = s.DBGridEh1;
        g->setFocus();
        g->setCurrentIndex(g->model()->index(viewRow < 0 ? g->currentIndex().row() : viewRow, s.Rows().columnOfField(field)));
        QTest::keyClick(g, key);
        ward::TInputEditBDE *e = s.LookupOf(field);
        return e && e->isVisible() ? e : nullptr;
    }
    // Leaves a look-up on a chosen row, as the user's choice does.
    static void choose(ward::TInputEditBDE &e, const QStringList &values)
    {
        e.setText(values.first());
        e.ResultValues = values;
        emit e.exited();
    }
    // The rows of a select as "a b c" texts, one per row.
    QStringList rowsOf(const QString &sql, const QVariantMap &binds = {})
    {
        db::Query q(conn(), sql);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString().trimmed();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
    // Every text a box or the error dialog showed.
    bool shown(const QString &text) const { return messages().contains(text); }
    // Types into a cell as the grid's editor does.
    static void type(ward::EditRowSet &rows, int row, const QString &field, const QString &text)
    {
        rows.setData(rows.index(row, rows.columnOfField(field)), text, Qt::EditRole);
    }
};

} // namespace recordstest
