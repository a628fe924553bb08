// The ward's surgery applications: the checks of a save, the delete rules
// of the lines and of a whole application, and the doctor kept per
// application.
#include "clinical/RecordsFixture.h"

#include "clinical/UnitBQ_Sssq.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace surgery_application_screen_tests {

using namespace recordstest;
using ward::TfrmBQ_Sssq;

namespace {

// Seeds four surgery applications and three operation lines, then drives the application screen
// through its toolbar slots and grids. Only 501 and 502 share ward 201 and SSZT00 '0'; 503 is in
// ward 301 and 504 has SSZT00 '1', and the list test expects just two rows with 501 first.
// application() and lines() read the stored rows back through rowsOf as space-joined text, so a
// cleared column shows as an empty field between spaces, and lineOf maps an operation code to its
// row in the screen's line model or -1. Each test calls open() first, which runs the BQ_B_SSSQ
// action and keeps the screen pointer the helpers use.
class SurgeryApplications : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        if (IsSkipped())
            return;
        // 501 has doctor 8, a diagnosis and an appointment on 08.22 at 08:30 with YYBZ00 'Y'; 502
        // has doctor 7, JZBZ00 'Y' and no appointment.
        db::execSql(conn(), QStringLiteral(
                                "INSERT INTO SS_YW0000 (SSDH00, MZZYBZ, ZYHGHH, BRID00, ZYID00, SQBQ00, SQKS00, SQYS00, SQRQ00, "
                                "SQSJ00, SQZD00, SQBQSM, BZ0000, YYBZ00, YYSSRQ, YYSSSJ, JZBZ00, SSZT00) VALUES "
                                "(501, '1', '300001', 11, 1, 201, 101, 8, '20020819', '09:00:00', '腹股沟斜疝', '一般可', "
                                "'禁食', 'Y', '20020822', '08:30:00', 'N', '0'), "
                                "(502, '1', '300002', 12, 2, 201, 101, 7, '20020819', '11:00:00', '阑尾炎', NULL, NULL, "
                                "'N', NULL, NULL, 'Y', '0'), "
                                "(503, '1', '300003', 13, 3, 301, 101, 7, '20020819', '11:00:00', NULL, NULL, NULL, "
                                "'N', NULL, NULL, 'N', '0'), "
                                "(504, '1', '300001', 11, 1, 201, 101, 7, '20020818', '11:00:00', NULL, NULL, NULL, "
                                "'N', NULL, NULL, 'N', '1')"));
        // SFZSS0 '0' marks the main operation: 501 has one main and one secondary line, 502 a
        // single main line.
        db::execSql(conn(), QStringLiteral("INSERT INTO SS_YWMX00 (ID0000, SSDH00, SFZSS0, SSBH00, SSDJMC) VALUES "
                                           "(601, 501, '0', '53.0001', '二级'), (602, 501, '1', '86.0401', '一级'), "
                                           "(603, 502, '0', '47.0901', '二级')"));
        // Committed so the rows are visible to the screen's own queries.
        conn().commit();
    }
    TfrmBQ_Sssq &open()
    {
        screen = execute<TfrmBQ_Sssq>(QStringLiteral("BQ_B_SSSQ"));
        return *screen;
    }
    QString application(qint64 ssdh)
    {
        // A deleted application gives no row, and value(0) then returns an empty string, which the
        // delete test checks.
        return rowsOf(QStringLiteral("SELECT SQYS00, SQZD00, SQBQSM, BZ0000, YYBZ00, YYSSRQ, YYSSSJ, JZBZ00 FROM SS_YW0000 "
                                     "WHERE SSDH00 = :s"),
                      {{QStringLiteral("s"), ssdh}})
            .value(0);
    }
    QStringList lines(qint64 ssdh)
    {
        // Ordering by SFZSS0 puts the main line '0' first.
        return rowsOf(QStringLiteral("SELECT SFZSS0, SSBH00, SSDJMC FROM SS_YWMX00 WHERE SSDH00 = :s ORDER BY SFZSS0, SSBH00"),
                      {{QStringLiteral("s"), ssdh}});
    }
    int lineOf(const QString &code)
    {
        for (int r = 0; r < screen->Lines().rowCount(); ++r)
            if (screen->Lines().text(r, QStringLiteral("SSBH00")) == code)
                return r;
        return -1;
    }
    TfrmBQ_Sssq *screen = nullptr;
};

TEST_P(SurgeryApplications, TheWardsOpenApplicationsAreShown)
{
    open();
    ASSERT_EQ(screen->Applications().rowCount(), 2);
    EXPECT_EQ(screen->Applications().value(0, QStringLiteral("SSMC00")).toString(), QStringLiteral("腹股沟疝修补术"));
    EXPECT_EQ(screen->Applications().value(0, QStringLiteral("SQYSXM")).toString(), QStringLiteral("李医生"));
    EXPECT_EQ(screen->CurrentApplication(), 501);
    EXPECT_EQ(screen->EdtXm->text(), QStringLiteral("张一"));
    EXPECT_EQ(screen->EdtKs->text(), QStringLiteral("内科"));
    EXPECT_EQ(screen->IEditSqys->text(), QStringLiteral("李医生"));
    EXPECT_EQ(screen->MEditSssj->text(), QStringLiteral("2002-08-22 08:30"));
    EXPECT_EQ(screen->IEditSqzd->text(), QStringLiteral("腹股沟斜疝"));
    EXPECT_FALSE(screen->ChkJz->isChecked());
    EXPECT_EQ(screen->Lines().rowCount(), 2);
    // The main line comes first and its SFZSS0 '0' is shown in column 0 as the main mark.
    EXPECT_EQ(screen->Lines().data(screen->Lines().index(0, 0)).toString(), QStringLiteral("主"));
    EXPECT_EQ(screen->LblMode->text(), QStringLiteral("浏览"));
    EXPECT_TRUE(screen->TBtnEdit->isEnabled());
    EXPECT_FALSE(screen->TBtnSave->isEnabled());

    screen->SelectApplication(1);
    EXPECT_EQ(screen->CurrentApplication(), 502);
    EXPECT_TRUE(screen->ChkJz->isChecked());
    // Without an appointment the masked editor holds only its separators, which are stripped
    // before the emptiness check.
    EXPECT_TRUE(screen->MEditSssj->text().trimmed().remove(QRegularExpression(QStringLiteral("[-: _]"))).isEmpty());
}

TEST_P(SurgeryApplications, TheSaveChecks)
{
    open();
    const QString before = application(501);
    const struct {
        const char *what;
        std::function<void(TfrmBQ_Sssq &)> change;
        const char *message;
    } cases[] = {
        {"no doctor", [](TfrmBQ_Sssq &s) { s.IEditSqys->clear(); }, "未指定申请医生，不能保存！"},
        {"the present minute", [](TfrmBQ_Sssq &s) { s.MEditSssj->setText(QStringLiteral("2002-08-20 10:00")); },
         "预约日期不能小于系统日期!"},
        {"a line without its operation",
         [](TfrmBQ_Sssq &s) {
             const int r = s.Lines().appendRow();
             s.Lines().setData(s.Lines().index(r, 0), QStringLiteral("副"), Qt::EditRole);
         },
         "手术名称未指定，不能保存！"},
        {"no main line",
         [](TfrmBQ_Sssq &s) { s.Lines().setData(s.Lines().index(0, 0), QStringLiteral("副"), Qt::EditRole); },
         "应至少安排一个主手术！"},
    };
    for (const auto &c : cases) {
        // Cancel then Edit starts each case from the stored application, so no change carries over
        // to the next.
        screen->TBtnCancelClick();
        screen->TBtnEditClick();
        ASSERT_TRUE(screen->IsEditing());
        c.change(*screen);
        // Cleared so shown() sees only the message of this save.
        recorder->boxes.clear();
        EXPECT_FALSE(screen->TBtnSaveClick()) << c.what;
        EXPECT_TRUE(shown(QString::fromUtf8(c.message))) << c.what;
        EXPECT_TRUE(screen->IsEditing()) << c.what;
        // A refused save writes nothing to the application row.
        EXPECT_EQ(application(501), before) << c.what;
    }
    EXPECT_EQ(lines(501).size(), 2);

    // A minute after the server's present is accepted; an empty line goes.
    screen->TBtnCancelClick();
    screen->TBtnEditClick();
    screen->MEditSssj->setText(QStringLiteral("2002-08-20 10:01"));
    // A blank line added before the save is dropped, so the stored lines stay two.
    screen->Lines().appendRow();
    screen->EdtBz->setText(QStringLiteral("  备皮 "));
    screen->ChkJz->setChecked(true);
    recorder->boxes.clear();
    ASSERT_TRUE(screen->TBtnSaveClick());
    EXPECT_TRUE(shown(QStringLiteral("项目修改成功！")));
    EXPECT_FALSE(screen->IsEditing());
    // The note is stored trimmed, and the appointment is split into date 20020820 and time
    // 10:01:00 with YYBZ00 'Y'.
    EXPECT_EQ(application(501), QStringLiteral("8 腹股沟斜疝 一般可 备皮 Y 20020820 10:01:00 Y"));
    EXPECT_EQ(lines(501).size(), 2);
    // No appointment: both stored parts go.
    screen->TBtnEditClick();
    screen->MEditSssj->clear();
    ASSERT_TRUE(screen->TBtnSaveClick());
    // A cleared appointment stores YYBZ00 'N' with empty date and time, hence the three spaces
    // before the last field.
    EXPECT_EQ(application(501), QStringLiteral("8 腹股沟斜疝 一般可 备皮 N   Y"));
}

TEST_P(SurgeryApplications, AnOperationAddedFromTheLookUpAndTheDoctorKeptPerApplication)
{
    open();
    // Application 502 is selected before editing, so its doctor 7 must survive the save instead of
    // 501's doctor 8.
    screen->SelectApplication(1);
    screen->TBtnEditClick();
    ward::TWardGrid *g = screen->DBGridMx;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 1));
    // Enter on the last line appends a new row and moves the current index to it.
    screen->LinesEnter();
    ASSERT_EQ(screen->Lines().rowCount(), 2);
    EXPECT_EQ(g->currentIndex().row(), 1);
    screen->Lines().setData(screen->Lines().index(1, 0), QStringLiteral("副"), Qt::EditRole);
    g->setCurrentIndex(g->model()->index(1, 1));
    // A typed letter opens the look-up editor seeded with that letter.
    QTest::keyClick(g, Qt::Key_P);
    ASSERT_TRUE(screen->IEditSsmc->isVisible());
    EXPECT_EQ(screen->IEditSsmc->text(), QStringLiteral("p"));
    screen->IEditSsmc->setText(QStringLiteral("皮肤脓肿切开引流术"));
    // Of these values the stored line keeps 86.0401 as SSBH00 and the grade as SSDJMC, as the
    // expected lines below show.
    screen->IEditSsmc->ResultValues = {QStringLiteral("皮肤脓肿切开引流术"), QStringLiteral("PFNZQKYLS"),
                                       QStringLiteral("HEEE"), QStringLiteral("86.04"), QStringLiteral("86.0401"),
                                       QStringLiteral("一级")};
    // The exited signal applies the chosen values to the line and hides the editor.
    emit screen->IEditSsmc->exited();
    EXPECT_FALSE(screen->IEditSsmc->isVisible());
    ASSERT_TRUE(screen->TBtnSaveClick());
    EXPECT_EQ(lines(502), (QStringList{QStringLiteral("0 47.0901 二级"), QStringLiteral("1 86.0401 一级")}));
    // Application 502's own doctor stays, though 501 was shown first.
    EXPECT_TRUE(application(502).startsWith(QStringLiteral("7 阑尾炎")));
}

TEST_P(SurgeryApplications, CancelShowsTheStoredLinesAgain)
{
    open();
    screen->TBtnEditClick();
    screen->Lines().setData(screen->Lines().index(lineOf(QStringLiteral("86.0401")), 0), QStringLiteral("主"),
                            Qt::EditRole);
    // Both changes exist only in the model; Cancel reloads the stored lines.
    screen->Lines().deleteRow(lineOf(QStringLiteral("53.0001")));
    screen->TBtnCancelClick();
    EXPECT_FALSE(screen->IsEditing());
    ASSERT_EQ(screen->Lines().rowCount(), 2);
    EXPECT_EQ(screen->Lines().text(lineOf(QStringLiteral("86.0401")), QStringLiteral("SFZSS0")), QStringLiteral("1"));
}

TEST_P(SurgeryApplications, TheDeleteRules)
{
    open();
    // The only main operation stays.
    screen->DBGridMx->setFocus();
    screen->DBGridMx->setCurrentSourceRow(lineOf(QStringLiteral("53.0001")));
    screen->TBtnDeleteClick();
    // The only main line is refused with a message, and nothing is deleted.
    EXPECT_TRUE(shown(QStringLiteral("只有一个主手术，不能删除！")));
    EXPECT_EQ(lines(501).size(), 2);
    // A secondary one goes after the question.
    screen->DBGridMx->setCurrentSourceRow(lineOf(QStringLiteral("86.0401")));
    // The answer is queued before the click; the question's text is checked afterwards.
    recorder->answer(QMessageBox::Yes);
    screen->TBtnDeleteClick();
    ASSERT_FALSE(recorder->boxes.empty());
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("真的要删除该手术吗?"));
    EXPECT_EQ(lines(501), QStringList{QStringLiteral("0 53.0001 二级")});
    EXPECT_EQ(screen->Lines().rowCount(), 1);
    // A single line is never deleted.
    screen->DBGridMx->setCurrentSourceRow(0);
    recorder->boxes.clear();
    screen->TBtnDeleteClick();
    EXPECT_EQ(lines(501).size(), 1);

    // From the list: the whole application.
    screen->DBGridSq->setFocus();
    recorder->answer(QMessageBox::Yes);
    screen->TBtnDeleteClick();
    EXPECT_TRUE(application(501).isEmpty());
    EXPECT_TRUE(lines(501).isEmpty());
    EXPECT_EQ(screen->Applications().rowCount(), 1);
    // After deletion the next open application, 502, becomes current.
    EXPECT_EQ(screen->CurrentApplication(), 502);
}

WARD_DB_TEST_SUITE(SurgeryApplications);

} // namespace

} // namespace surgery_application_screen_tests
