// The result report screen driven as a nurse uses it: the list, the
// working list of descriptions with its templates, the save checks in
// order, the skin test, the diagnosis code, the card checks, and the one
// transaction of a save.
#include "clinical/MedTechScreenFixture.h"

#include "clinical/MedTechListModel.h"
#include "clinical/UnitYJ_Jgbg.h"
#include "components/TInputEditBDE.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace result_report_screen_tests {

using namespace medtechtest;
using namespace ward;

namespace {

class ResultReportScreen : public MedTechScreenTest {
protected:
    void SetUp() override
    {
        MedTechScreenTest::SetUp();
        if (IsSkipped())
            return;
        db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '3', ZXSL00 = 1 WHERE YJDJH0 = 1002"));
        conn().commit();
    }
    TfrmYJ_Jgbg &openOn(const QString &kind, const QString &number)
    {
        auto &w = open<TfrmYJ_Jgbg>(QStringLiteral("frmYJ_JGBG"));
        w.DtpFrom->setDate(QDate(2026, 1, 5));
        w.DtpTo->setDate(QDate(2026, 1, 5));
        w.CmbLb->setCurrentText(kind);
        w.EdtHm->setText(number);
        w.EdtHm->setFocus();
        QTest::keyClick(w.EdtHm, Qt::Key_Return);
        return w;
    }
    QStringList docs(TfrmYJ_Jgbg &w) { return column(w.DBGridXm, QStringLiteral("YJDJH0")); }
    QString descriptions()
    {
        return rows(conn(), QStringLiteral("SELECT COALESCE(JGMS00, '-') FROM YJ_YWBGMX WHERE YJDJH0 = 1002 ORDER BY ID0000"))
            .join(QLatin1Char(','));
    }
    QStringList infos() const
    {
        QStringList t;
        for (const auto &b : recorder->boxes)
            t << b.text;
        return t;
    }
};

TEST_P(ResultReportScreen, ListAndTheWorkingListOfDescriptions)
{
    auto &w = openOn(QStringLiteral("住院"), QStringLiteral("100001"));
    EXPECT_EQ(w.EdtXm->text(), QStringLiteral("张一"));
    EXPECT_EQ(docs(w), (QStringList{"1002", "1011"}));
    EXPECT_FALSE(w.SkinTest());
    EXPECT_EQ(w.QryBg->rowCount(), 2);
    // The templates of the first sub-item: a blank line and those in use.
    EXPECT_FALSE(w.CmbMb->isHidden());
    EXPECT_EQ(w.CmbMb->count(), 3);
    EXPECT_EQ(w.CmbMb->itemText(1), QStringLiteral("正常范围"));

    // A template chosen fills the description; it is kept when the cursor
    // moves to another sub-item and back.
    w.CmbMb->setCurrentIndex(2);
    emit w.CmbMb->activated(2);
    EXPECT_EQ(w.MemZxmms->toPlainText(), QStringLiteral("偏高"));
    w.DBGridBg->setCurrentSourceRow(1);
    EXPECT_TRUE(w.CmbMb->isHidden());
    EXPECT_TRUE(w.MemZxmms->toPlainText().isEmpty());
    w.MemZxmms->setPlainText(QStringLiteral("4.8"));
    w.DBGridBg->setCurrentSourceRow(0);
    EXPECT_EQ(w.MemZxmms->toPlainText(), QStringLiteral("偏高"));
    ASSERT_EQ(w.WorkingList.size(), 2);
    EXPECT_EQ(w.WorkingList[1].JGMS00, QStringLiteral("4.8"));

    // "未报告" keeps only what is not reported yet.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '4' WHERE YJDJH0 = 1011"));
    conn().commit();
    w.TBtnWbg->click();
    EXPECT_EQ(docs(w), QStringList{"1002"});
}

TEST_P(ResultReportScreen, SaveChecksInOrderThenWritesEverythingTogether)
{
    auto &w = openOn(QStringLiteral("住院"), QStringLiteral("100001"));
    w.TBtnSave->click();
    w.DiagnosisChosen({QStringLiteral("肺炎"), QStringLiteral("J18.900")});
    w.TBtnSave->click();
    w.MemJglr->setPlainText(QStringLiteral("血象偏高"));
    w.DBGridBg->setCurrentSourceRow(1);
    w.MemZxmms->setPlainText(QStringLiteral("4.8"));
    w.TBtnSave->click();
    EXPECT_EQ(infos(), (QStringList{"请输入诊断名称！", "请输入结果录入", "请输入子项目结果描述"}));
    // The cursor went to the sub-item without a description, and nothing
    // was written.
    EXPECT_EQ(w.DBGridBg->currentSourceRow(), 0);
    EXPECT_EQ(descriptions(), QStringLiteral("-,-"));
    EXPECT_EQ(docState(conn(), 1002), QStringLiteral("3|1|5001"));

    recorder->boxes.clear();
    w.MemZxmms->setPlainText(QStringLiteral("偏高"));
    w.TBtnSave->click();
    EXPECT_EQ(infos(), QStringList{"保存完毕!"});
    EXPECT_EQ(descriptions(), QStringLiteral("偏高,4.8"));
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT XMZT00, ZDID00, ZDMC00, JGLR00, BGYSXM FROM YJ_YW0000 WHERE YJDJH0 = 1002")),
              QStringLiteral("4|J18.900|肺炎|血象偏高|王护士"));
    EXPECT_FALSE(conn().inTransaction());
    // Back on the document saved.
    EXPECT_EQ(w.QryXm->textAt(w.DBGridXm->currentSourceRow(), QStringLiteral("YJDJH0")), QStringLiteral("1002"));
}

// The code saved is the one of the diagnosis shown: the document's own when
// it was not chosen again, none when a name was typed over it.
TEST_P(ResultReportScreen, TheDiagnosisCodeIsTheCurrentDocuments)
{
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET ZDID00 = 'I10.x00', ZDMC00 = '高血压' WHERE YJDJH0 = 1002"));
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YWBGMX SET JGMS00 = '正常' WHERE YJDJH0 = 1002"));
    conn().commit();
    auto &w = openOn(QStringLiteral("住院"), QStringLiteral("100001"));
    EXPECT_EQ(w.InpEdtZd->text(), QStringLiteral("高血压"));
    w.MemJglr->setPlainText(QStringLiteral("正常"));
    w.TBtnSave->click();
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT ZDID00, ZDMC00 FROM YJ_YW0000 WHERE YJDJH0 = 1002")),
              QStringLiteral("I10.x00|高血压"));

    // Chosen for another document, a code never follows to this one.
    w.DBGridXm->setCurrentSourceRow(1);
    w.DiagnosisChosen({QStringLiteral("肺炎"), QStringLiteral("J18.900")});
    w.DBGridXm->setCurrentSourceRow(0);
    w.InpEdtZd->setText(QStringLiteral("高血压待查"));
    w.TBtnSave->click();
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT COALESCE(ZDID00, '-'), ZDMC00 FROM YJ_YW0000 WHERE YJDJH0 = 1002")),
              QStringLiteral("-|高血压待查"));
}

TEST_P(ResultReportScreen, SkinTestResultFillsABlankDescription)
{
    auto &w = openOn(QStringLiteral("住院"), QStringLiteral("100001"));
    w.DBGridXm->setCurrentSourceRow(1);
    ASSERT_TRUE(w.SkinTest());
    EXPECT_EQ(w.PgcMain->currentWidget(), w.TsPs);
    EXPECT_EQ(w.EdtPsyp->text(), QStringLiteral("青霉素钠"));
    w.TBtnSave->click();
    EXPECT_EQ(infos(), QStringList{"请选择皮试结果是否正常"});

    recorder->boxes.clear();
    w.RbGm->click();
    EXPECT_FALSE(w.DBGridXm->isEnabled());
    w.EdtPsbz->setText(QStringLiteral("红肿"));
    w.TBtnSave->click();
    EXPECT_EQ(infos(), QStringList{"保存完毕!"});
    EXPECT_TRUE(w.DBGridXm->isEnabled());
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRID00, YPNM00, ZCBZ00, JGMS00, BZ0000 FROM YJ_BRGMJL")),
              QStringList{QStringLiteral("101|801|N|过敏|红肿")});
    EXPECT_EQ(docState(conn(), 1011), QStringLiteral("4|1|0"));

    // Shown again, the stored result comes back.
    w.DBGridXm->setCurrentSourceRow(0);
    w.DBGridXm->setCurrentSourceRow(1);
    EXPECT_TRUE(w.RbGm->isChecked());
    EXPECT_EQ(w.MemPsms->toPlainText(), QStringLiteral("过敏"));
}

// A failing report leaves nothing of the save behind: the descriptions and
// the diagnosis go with the procedure.
TEST_P(ResultReportScreen, AFailingReportWritesNothing)
{
    auto &w = openOn(QStringLiteral("住院"), QStringLiteral("100001"));
    w.DiagnosisChosen({QStringLiteral("肺炎"), QStringLiteral("J18.900")});
    w.MemJglr->setPlainText(QStringLiteral("血象偏高"));
    w.MemZxmms->setPlainText(QStringLiteral("偏高"));
    w.DBGridBg->setCurrentSourceRow(1);
    w.MemZxmms->setPlainText(QStringLiteral("4.8"));
    LoginBadgeNo = QStringLiteral("HS008"); // retired: the procedure refuses
    w.TBtnSave->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("不是在职职工"))) << messages().join('\n').toStdString();
    EXPECT_FALSE(recorder->sawText(QStringLiteral("保存完毕!")));
    EXPECT_EQ(descriptions(), QStringLiteral("-,-"));
    EXPECT_EQ(one(conn(), QStringLiteral("SELECT COALESCE(ZDMC00, '-') FROM YJ_YW0000 WHERE YJDJH0 = 1002")), QStringLiteral("-"));
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(ResultReportScreen, OutpatientCardHoldersAreRefused)
{
    auto &w = openOn(QStringLiteral("门诊"), QStringLiteral("200201"));
    EXPECT_TRUE(recorder->sawText(QStringLiteral("持卡门诊病人必须读卡！")));
    EXPECT_TRUE(w.EdtXm->text().isEmpty());
    EXPECT_TRUE(docs(w).isEmpty());

    // Listed without a patient, the card holder's row cannot be saved.
    db::execSql(conn(), QStringLiteral("UPDATE YJ_YW0000 SET XMZT00 = '3', JGBGBZ = 'Y' WHERE YJDJH0 = 1005"));
    conn().commit();
    recorder->boxes.clear();
    recorder->dialogs.clear();
    w.EdtHm->clear();
    w.TBtnRefresh->click();
    ASSERT_TRUE(selectRow(w.DBGridXm, QStringLiteral("YJDJH0"), QStringLiteral("1005")));
    w.DiagnosisChosen({QStringLiteral("肺炎"), QStringLiteral("J18.900")});
    w.MemJglr->setPlainText(QStringLiteral("正常"));
    w.TBtnSave->click();
    EXPECT_TRUE(recorder->sawText(QStringLiteral("持卡门诊病人必需读卡！")));
    EXPECT_EQ(docState(conn(), 1005), QStringLiteral("3|0|0"));
}

WARD_DB_TEST_SUITE(ResultReportScreen);

} // namespace

} // namespace result_report_screen_tests
