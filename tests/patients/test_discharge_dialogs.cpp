// The dialogs of the end of a stay: the date, the approving doctor and the
// discharge summary, each answered through the dialog hook.
#include "app/ShellFixture.h"
#include "patients/PatientFixture.h"

#include "app/DialogHook.h"
#include "app/Globals.h"
#include "components/TInputEditBDE.h"
#include "patients/UnitBQ_Cyys.h"
#include "patients/UnitBQ_Jzrq.h"
#include "patients/UnitBQ_Jzrqsj.h"
#include "patients/Unit_cyxj.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace discharge_dialogs_tests {

using namespace patienttest;
using namespace ward;

namespace {

// Fixture for the discharge dialogs: seeds the patient ward on the shell fixture's connection,
// makes it the current ward and clears the current stay, so that each test sets its own patient.
class DischargeDialogs : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
        // CurrentWardId is a global string; kWard is stored as decimal text.
        CurrentWardId = QString::number(kWard);
        CurrentPatientZYID.clear();
    }
    // Drives the next dialog of type D with `body`.
    template <class D>
    void drive(std::function<void(D &)> body)
    {
        // The hook is called for every dialog that is shown; only a dialog of type D gets body,
        // any other is passed over, and Rejected is returned in either case; body is captured by
        // value so it outlives drive's own call.
        recorder->driveDialog = [body](QDialog &shown) {
            if (auto *d = qobject_cast<D *>(&shown))
                body(*d);
            return int(QDialog::Rejected);
        };
    }
    // What a run of questions shows and answers through the dialog one
    // screen keeps, checked against the same run with a new dialog for
    // each question (asked with no owner).
    QStringList keptAsNew(const std::function<QStringList(QWidget *)> &askAll)
    {
        QWidget screen;
        const QStringList kept = askAll(&screen);
        const QStringList fresh = askAll(nullptr);
        // Compared as joined std::string so that a mismatch prints both runs whole, one question
        // per line.
        EXPECT_EQ(kept.join(QLatin1Char('\n')).toStdString(), fresh.join(QLatin1Char('\n')).toStdString());
        return kept;
    }
    QString summary(int stay)
    {
        // A NULL CYXJ00 comes back as an empty string, which the summary test compares against for
        // stays other than 1.
        return db::selectValue(conn(), QStringLiteral("SELECT CYXJ00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                               {{QStringLiteral("z"), stay}})
            .toString();
    }
};

TEST_P(DischargeDialogs, TheApprovingDoctorIsGivenOnlyByConfirm)
{
    const struct Case {
        const char *what;
        bool preset;
        std::function<void(TfrmBQ_Cyys &)> act;
        qint64 doctor; // 0: cancelled
        // Number of message boxes expected; each one must be the empty-doctor warning checked at
        // the end of the loop.
        int warnings;
    } cases[] = {
        {"preset shown by Escape in the pop-up, 确定", true,
         [](TfrmBQ_Cyys &d) {
             // Typing the preset doctor's name back matches the preset, so 确定 returns the preset's
             // id without any pick from the dictionary.
             d.InpEdtCyys->setText(QStringLiteral("钱主治"));
             d.BtnOk->click();
         },
         kAttending, 0},
        {"another doctor picked, 确定", true,
         [](TfrmBQ_Cyys &d) {
             // Five result values, as a pick from the dictionary gives them; the fifth holds the
             // doctor's id as text, and that id (kDirector) is what Ask returns.
             d.InpEdtCyys->ResultValues = {QStringLiteral("孙主任"), QStringLiteral("YS013"), QStringLiteral("SZR"),
                                           QString(), QString::number(kDirector)};
             d.InpEdtCyys->setText(QStringLiteral("孙主任"));
             d.BtnOk->click();
         },
         kDirector, 0},
        {"untouched field, 确定 then the close box", true,
         [](TfrmBQ_Cyys &d) {
             d.BtnOk->click(); // the field is empty: warned, still open
             EXPECT_TRUE(d.isVisible());
             // Closing after the warning cancels, so Ask gives no value and the row expects 0.
             d.close();
         },
         0, 1},
        {"Backspace in a filled field, 确定 then 取消", true,
         [](TfrmBQ_Cyys &d) {
             d.InpEdtCyys->setText(QStringLiteral("钱主治"));
             QTest::keyClick(d.InpEdtCyys, Qt::Key_Backspace);
             // Backspace in a filled field clears the chosen doctor, so the following 确定 warns
             // once and 取消 then cancels.
             EXPECT_TRUE(d.Doctor().isEmpty());
             d.BtnOk->click();
             d.BtnCancel->click();
         },
         0, 1},
        {"preset shown, 取消", true,
         [](TfrmBQ_Cyys &d) {
             d.InpEdtCyys->setText(QStringLiteral("钱主治"));
             d.BtnCancel->click();
         },
         0, 0},
        {"preset shown, Escape", true,
         [](TfrmBQ_Cyys &d) {
             d.InpEdtCyys->setText(QStringLiteral("钱主治"));
             QTest::keyClick(&d, Qt::Key_Escape);
         },
         0, 0},
        {"preset shown, the close box", true,
         [](TfrmBQ_Cyys &d) {
             d.InpEdtCyys->setText(QStringLiteral("钱主治"));
             d.close();
         },
         0, 0},
        {"nobody preset, 确定", false, [](TfrmBQ_Cyys &d) { d.BtnOk->click(), d.close(); }, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorder->boxes.clear();
        drive<TfrmBQ_Cyys>([&](TfrmBQ_Cyys &d) {
            // Every question opens with the caption that was passed and an empty field, whatever
            // the preset is.
            EXPECT_EQ(d.windowTitle(), QStringLiteral("请输入同意病人挂床的医生"));
            EXPECT_TRUE(d.InpEdtCyys->text().isEmpty());
            c.act(d);
        });
        // The preset is kAttending or 0, always with the name 钱主治; a cancelled question yields an
        // empty optional, which value_or turns into 0 for the comparison.
        const std::optional<qint64> doctor = TfrmBQ_Cyys::Ask(c.preset ? kAttending : 0, QStringLiteral("钱主治"),
                                                              QStringLiteral("请输入同意病人挂床的医生"));
        recorder->driveDialog = nullptr;
        EXPECT_EQ(doctor.value_or(0), c.doctor);
        EXPECT_EQ(int(recorder->boxes.size()), c.warnings);
        for (const auto &b : recorder->boxes)
            EXPECT_EQ(b.text, QStringLiteral("医生不能为空！"));
    }
}

// A screen asks for the approving doctor through one dialog that it keeps:
// every question shows what a new dialog shows (its own caption and
// preset, an empty field), whatever the last one was left with (another
// doctor picked, a name typed, resized, closed).
TEST_P(DischargeDialogs, ADoctorDialogKeptByItsScreenShowsEachQuestionAsANewOneDoes)
{
    const struct Use {
        qint64 preset;
        QString caption;
        std::function<void(TfrmBQ_Cyys &)> act;
    } uses[] = {
        {kAttending, QString(),
         [](TfrmBQ_Cyys &d) {
             // The first use picks another doctor and resizes the dialog, so the later uses show
             // whether a kept dialog carries over either of them.
             d.InpEdtCyys->ResultValues = {QStringLiteral("孙主任"), QStringLiteral("YS013"), QStringLiteral("SZR"),
                                           QString(), QString::number(kDirector)};
             d.InpEdtCyys->setText(QStringLiteral("孙主任"));
             d.resize(d.width() + 150, d.height() + 90);
             d.InpEdtCyys->setFocus();
             d.BtnOk->click();
         }},
        {kAttending, QStringLiteral("请输入同意病人挂床的医生"),
         [](TfrmBQ_Cyys &d) {
             // A partial name followed by the close box cancels the second question.
             d.InpEdtCyys->setText(QStringLiteral("钱"));
             d.close();
         }},
        {0, QString(), [](TfrmBQ_Cyys &d) { d.BtnOk->click(), d.close(); }},
        {kAttending, QString(),
         [](TfrmBQ_Cyys &d) {
             d.InpEdtCyys->setText(QStringLiteral("钱主治"));
             d.BtnOk->click();
         }},
    };
    // For each use this records what the dialog shows before acting (caption, field text, Doctor()
    // joined with '/', focus widget name, width x height) and then the answer, so the four uses
    // give eight entries.
    auto askAll = [&](QWidget *parent) {
        QStringList seen;
        for (const Use &u : uses) {
            drive<TfrmBQ_Cyys>([&](TfrmBQ_Cyys &d) {
                seen << QStringLiteral("%1|%2|%3|%4|%5x%6")
                            .arg(d.windowTitle(), d.InpEdtCyys->text(), d.Doctor().join(QLatin1Char('/')))
                            .arg(d.focusWidget() ? d.focusWidget()->objectName() : QStringLiteral("-"))
                            .arg(d.width())
                            .arg(d.height());
                u.act(d);
            });
            const std::optional<qint64> doctor = TfrmBQ_Cyys::Ask(u.preset, QStringLiteral("钱主治"), u.caption, parent);
            seen << (doctor ? QString::number(*doctor) : QStringLiteral("cancelled"));
        }
        recorder->driveDialog = nullptr;
        return seen;
    };
    const QStringList kept = keptAsNew(askAll);
    ASSERT_EQ(kept.size(), 8);
    // kept[2] is the second question as shown: its own caption, an empty field, and Doctor()
    // listing the preset's name, three empty entries and its id.
    EXPECT_TRUE(kept[2].startsWith(QStringLiteral("请输入同意病人挂床的医生||钱主治////%1|").arg(kAttending)))
        << kept[2].toStdString();
    // The third question passes no caption and preset 0: the dialog shows 请输入同意病人出院的医生 with an
    // empty field and an empty Doctor().
    EXPECT_TRUE(kept[4].startsWith(QStringLiteral("请输入同意病人出院的医生|||"))) << kept[4].toStdString();
    EXPECT_EQ(kept[1], QString::number(kDirector));
    // The second answer is the close box; the third is 确定 on an empty field (warned) followed by
    // close, so both are cancelled.
    EXPECT_EQ(kept[3].toStdString(), "cancelled");
    EXPECT_EQ(kept[5].toStdString(), "cancelled");
    // The last answer is the preset attending, unaffected by the director picked in the first use.
    EXPECT_EQ(kept[7], QString::number(kAttending));
}

TEST_P(DischargeDialogs, TheDateDialogConfirmsOnlyWithConfirm)
{
    const QDate preset(2026, 3, 4);
    const struct Case {
        const char *what;
        std::function<void(TfrmBQ_Jzrq &)> act;
        bool confirmed;
    } cases[] = {
        {"确定", [](TfrmBQ_Jzrq &d) { d.DtPckDate->setDate(QDate(2026, 3, 5)), d.BtnOk->click(); }, true},
        {"取消", [](TfrmBQ_Jzrq &d) { d.BtnCancel->click(); }, false},
        {"Escape", [](TfrmBQ_Jzrq &d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"the close box", [](TfrmBQ_Jzrq &d) { d.close(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        drive<TfrmBQ_Jzrq>([&](TfrmBQ_Jzrq &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("日期对话框"));
            EXPECT_EQ(d.LblInfoTip->text(), QStringLiteral("提取截至日期的药品医嘱"));
            // No prompt was passed, so the date prompt label stays hidden.
            EXPECT_FALSE(d.LblRqTip->isVisible());
            EXPECT_EQ(d.DtPckDate->date(), preset);
            // Confirmed() is false as the dialog opens and becomes true only through 确定, as the
            // cases below check.
            EXPECT_FALSE(d.Confirmed());
            c.act(d);
        });
        // Ask returns a date only when the dialog was confirmed; 取消, Escape and the close box all
        // give an empty optional.
        const std::optional<QDate> date = TfrmBQ_Jzrq::Ask(QStringLiteral("提取截至日期的药品医嘱"), preset);
        recorder->driveDialog = nullptr;
        EXPECT_EQ(date.has_value(), c.confirmed);
        // Only the 确定 case sets a date, 2026-03-05, so that is the one date to expect.
        if (date)
            EXPECT_EQ(*date, QDate(2026, 3, 5));
    }
    // Made without a preset, the picker holds the server's today.
    TfrmBQ_Jzrq fresh;
    EXPECT_EQ(fresh.DtPckDate->date(), serverNowFromOffset().date());
    EXPECT_EQ(fresh.LblRqTip->text(), QStringLiteral("请输入日期："));
}

// A screen asks all its dates through one dialog that it keeps between
// questions: every question shows what a new dialog shows, whatever the
// last one was left with (another date typed, resized, focus moved,
// confirmed), and only its own 确定 confirms it.
TEST_P(DischargeDialogs, ADateDialogKeptByItsScreenShowsEachQuestionAsANewOneDoes)
{
    const struct Use {
        QString info;
        QDate preset;
        QString prompt;
        std::function<void(TfrmBQ_Jzrq &)> act;
    } uses[] = {
        {QStringLiteral("有未按时提取的药品医嘱3条"), QDate(2026, 3, 4), QString(),
         [](TfrmBQ_Jzrq &d) {
             // Section, date, size, position and focus are all changed before confirming; the next
             // question must show none of this.
             d.DtPckDate->setCurrentSectionIndex(2);
             d.DtPckDate->setDate(QDate(2026, 1, 9));
             d.resize(d.width() + 200, d.height() + 120);
             d.move(d.x() + 40, d.y() + 30);
             d.BtnOk->setFocus();
             d.BtnOk->click();
         }},
        {QStringLiteral("有未按时过账的床位记账项目1条，是否要过账到指定日期并自动停止？"), QDate(2026, 3, 3),
         QStringLiteral("请输入日期："), [](TfrmBQ_Jzrq &d) { d.close(); }},
        {QStringLiteral("有未按时执行的非药医嘱2条"), QDate(), QString(), [](TfrmBQ_Jzrq &d) { d.BtnOk->click(); }},
    };
    // What each question shows, and its answer.
    auto askAll = [&](QWidget *parent) {
        // Nine fields per question: info text, prompt text, prompt visibility, date text, current
        // section, focus name, width x height and Confirmed(); then the answer, six entries in all
        // for three uses.
        QStringList seen;
        for (const Use &u : uses) {
            drive<TfrmBQ_Jzrq>([&](TfrmBQ_Jzrq &d) {
                seen << QStringLiteral("%1|%2|%3|%4|%5|%6|%7x%8|%9")
                            .arg(d.LblInfoTip->text(), d.LblRqTip->text())
                            .arg(d.LblRqTip->isVisible())
                            .arg(d.DtPckDate->text())
                            .arg(d.DtPckDate->currentSectionIndex())
                            .arg(d.focusWidget() ? d.focusWidget()->objectName() : QStringLiteral("-"))
                            .arg(d.width())
                            .arg(d.height())
                            .arg(d.Confirmed());
                u.act(d);
            });
            const std::optional<QDate> date = TfrmBQ_Jzrq::Ask(u.info, u.preset, u.prompt, parent);
            seen << (date ? date->toString(Qt::ISODate) : QStringLiteral("cancelled"));
        }
        recorder->driveDialog = nullptr;
        return seen;
    };
    const QStringList kept = keptAsNew(askAll);
    ASSERT_EQ(kept.size(), 6);
    // The second question shows its own info and prompt, visibility printed by arg(bool) as 1, and
    // its preset in the program's yyyy.MM.dd form, not the date typed before.
    EXPECT_TRUE(kept[2].startsWith(QStringLiteral("有未按时过账的床位记账项目1条，是否要过账到指定日期并自动停止？|请输入日期："
                                                  "|1|2026.03.03|")))
        << kept[2].toStdString();
    // The first answer is the date typed in, written in ISO form.
    EXPECT_EQ(kept[1].toStdString(), "2026-01-09");
    EXPECT_EQ(kept[3].toStdString(), "cancelled");
    // The third use passes an invalid QDate, so the picker falls back to the server's today, and
    // 确定 returns that date.
    EXPECT_EQ(kept[5], serverNowFromOffset().date().toString(Qt::ISODate));
}

// The date dialogs show a date the way the whole program does.
TEST_P(DischargeDialogs, TheDateDialogsShowTheProgramsDateFormat)
{
    // Both date dialogs must print 2026-03-05 as 2026.03.05.
    TfrmBQ_Jzrq date;
    date.DtPckDate->setDate(QDate(2026, 3, 5));
    EXPECT_EQ(date.DtPckDate->text(), QStringLiteral("2026.03.05"));
    TfrmBQ_Jzrqsj dateTime;
    dateTime.DtPckDate->setDate(QDate(2026, 3, 5));
    EXPECT_EQ(dateTime.DtPckDate->text(), QStringLiteral("2026.03.05"));
}

TEST_P(DischargeDialogs, TheSummaryIsStoredAsTypedAndOnlyARealSaveSaysSo)
{
    // Stay 1 starts from a committed old summary so that the first case's dialog shows a stored
    // text that differs from what is typed.
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET CYXJ00 = '旧小结' WHERE ZYID00 = 1"));
    conn().commit();
    // The text holds a line break, both colon forms and single and double quotes, and it must be
    // stored exactly as typed.
    const QString typed = QStringLiteral("诊断: 肺炎\n医嘱：'注意休息' \"复查\"");
    const struct Case {
        const char *what;
        const char *stay;
        QString text;
        bool cancel;
        QString stored;  // stay 1's summary afterwards
        // The messages the case must leave, in order; empty when the dialog says nothing.
        QStringList said;
    } cases[] = {
        {"quote and colon", "1", typed, false, typed, {QStringLiteral("病人出院小结维护完毕！")}},
        {"blanks only", "1", QStringLiteral("   \n "), false, typed, {}},
        {"放弃", "1", QStringLiteral("不保存"), true, typed, {}},
        {"no patient", "0", QStringLiteral("无人"), false, typed, {QStringLiteral("修改病人出院小结出错！")}},
        {"unknown stay", "77", QStringLiteral("无人"), false, typed, {QStringLiteral("修改病人出院小结出错！")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorder->boxes.clear();
        // CurrentPatientZYID is the global stay the summary dialog loads and saves.
        CurrentPatientZYID = QLatin1String(c.stay);
        drive<Tfrm_cyxj>([&](Tfrm_cyxj &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("病人出院小结"));
            // The stored summary of the patient is shown.
            EXPECT_EQ(d.MemoCyxj->toPlainText(), QLatin1String(c.stay) == QLatin1String("1")
                                                     ? summary(1)
                                                     : QString());
            d.MemoCyxj->setPlainText(c.text);
            (c.cancel ? d.BtnCancel : d.BtnOk)->click();
        });
        Tfrm_cyxj dialog;
        execDialog(dialog);
        recorder->driveDialog = nullptr;
        EXPECT_EQ(summary(1), c.stored);
        EXPECT_EQ(messages(), c.said);
        // Whether a case saved, did nothing or failed, no transaction may stay open on the
        // module's connection afterwards.
        EXPECT_FALSE(module.DBHis().inTransaction());
    }
    // At the end only stay 1 has a summary, so none of the failing cases wrote a row.
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT COUNT(*) FROM ZY_BRXXB0 WHERE CYXJ00 IS NOT NULL")),
              QStringList{QStringLiteral("1")});
}

// The server refuses the summary: the message carries the server's words.
TEST_P(DischargeDialogs, ARefusedSummaryShowsTheServersError)
{
    // A trigger on each back end aborts any update of CYXJ00 with the same text: SQLite through
    // RAISE(ABORT), PostgreSQL through a plpgsql function that raises an exception.
    if (GetParam() == db::Backend::SQLite) {
        conn().execRaw(QStringLiteral("CREATE TRIGGER TR_CYXJ_REFUSE BEFORE UPDATE OF CYXJ00 ON ZY_BRXXB0 "
                                      "BEGIN SELECT RAISE(ABORT, 'summary locked by records office'); END"));
    } else {
        conn().execRaw(QStringLiteral("CREATE FUNCTION ward_refuse_summary() RETURNS trigger AS "
                                      "'BEGIN RAISE EXCEPTION ''summary locked by records office''; END' "
                                      "LANGUAGE plpgsql"));
        conn().execRaw(QStringLiteral("CREATE TRIGGER TR_CYXJ_REFUSE BEFORE UPDATE OF CYXJ00 ON ZY_BRXXB0 "
                                      "FOR EACH ROW EXECUTE FUNCTION ward_refuse_summary()"));
    }
    // Committed so that the trigger is in place before the dialog saves.
    conn().commit();
    CurrentPatientZYID = QStringLiteral("1");
    recorder->boxes.clear();
    recorder->dialogs.clear();
    drive<Tfrm_cyxj>([&](Tfrm_cyxj &d) {
        d.MemoCyxj->setPlainText(QStringLiteral("新的小结"));
        d.BtnOk->click();
    });
    Tfrm_cyxj dialog;
    execDialog(dialog);
    recorder->driveDialog = nullptr;
    bool told = false;
    // The error dialogs are recorded with message and details; the one expected carries the
    // screen's error message and, in its details, the text the trigger raised.
    for (const auto &d : recorder->dialogs)
        told = told || (d.message == QStringLiteral("修改病人出院小结出错！")
                        && d.details.contains(QStringLiteral("summary locked by records office")));
    EXPECT_TRUE(told);
    // The failed save must leave no transaction open behind it.
    EXPECT_FALSE(module.DBHis().inTransaction());
}

WARD_DB_TEST_SUITE(DischargeDialogs);

} // namespace

} // namespace discharge_dialogs_tests
