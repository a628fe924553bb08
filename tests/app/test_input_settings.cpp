// The user's input settings dialog on a real database.
#include "support/DataModuleTest.h"
#include "support/DialogRecorder.h"

#include "app/Globals.h"
#include "app/ShellCommands.h"
#include "app/TfrmBQ_SysParams.h"
#include "app/WardParameters.h"
#include "database/Query.h"
#include "platform/InputMethods.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// Fixture for the input settings dialog. On top of the data-module setup, it writes input-method
// description files into a temporary folder, points the platform's input-method search at that
// folder, and sets the current user and that user's four settings as globals before each test.
class InputSettings : public testsupport::DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // A skipped base setup leaves nothing to prepare.
        if (IsSkipped())
            return;
        ASSERT_TRUE(imeDir.isValid());
        // One XML file with two engines and one configuration with a zh_CN name; the tests expect
        // the engines' long names and that localised name in the method list.
        writeFile(QStringLiteral("pinyin.xml"),
                  "<component><engines><engine><name>pinyin</name><longname>智能拼音</longname></engine>"
                  "<engine><longname>五笔字型</longname></engine></engines></component>");
        writeFile(QStringLiteral("wbx.conf"), "[InputMethod]\nName=Wubi\nName[zh_CN]=王码五笔型\n");
        platform::setInputMethodFolders({imeDir.path()});
        CurrentUserId = QStringLiteral("1012");
        // The four settings the dialog starts from: the input method, the code kind, "Y" for the
        // match direction and the row count "10".
        UserParamHZSRF0 = QStringLiteral("智能拼音");
        UserParamFZSRF0 = QStringLiteral("拼音码");
        UserParamIPTDRT = QStringLiteral("Y");
        UserParamRTNRUM = QStringLiteral("10");
        recorder = std::make_unique<testsupport::DialogRecorder>();
    }
    void TearDown() override
    {
        // The recorder goes first; the folders and the user are cleared because they are
        // process-wide and would leak into the next test.
        recorder.reset();
        platform::setInputMethodFolders({});
        CurrentUserId.clear();
        DataModuleTest::TearDown();
    }
    void writeFile(const QString &name, const char *text)
    {
        QFile f(imeDir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Reads user 1012's stored values in the order globals() uses. A missing row yields an invalid
    // value whose toString() is empty, so QStringList(4, QString()) means nothing was stored.
    QStringList stored()
    {
        QStringList values;
        for (const char *key : {"HZSRF0", "FZSRF0", "IPTDRT", "RTNRUM"})
            values << db::selectValue(conn(), QStringLiteral("SELECT VALUE0 FROM XT_YHCS00 WHERE YGBH00 = 1012 AND NAME00 = :n"),
                                      {{QStringLiteral("n"), QLatin1String(key)}})
                          .toString();
        return values;
    }
    QStringList globals() const { return {UserParamHZSRF0, UserParamFZSRF0, UserParamIPTDRT, UserParamRTNRUM}; }

    // Opens the dialog; `drive` acts as the user.
    void open(const std::function<void(TfrmBQ_SysParams &)> &drive)
    {
        // The hook runs while ShowSysParams holds the dialog modal. Only the settings dialog,
        // found by its object name, is driven; every other dialog is closed at once. stillOpen
        // records whether the dialog hid itself while being driven, that is, whether the confirm
        // went through.
        recorder->driveDialog = [&](QDialog &d) {
            if (d.objectName() != QLatin1String("frmBQ_SysParams"))
                return int(QDialog::Rejected); // the error dialog
            auto &dialog = static_cast<TfrmBQ_SysParams &>(d);
            drive(dialog);
            stillOpen = dialog.isVisible();
            return int(QDialog::Rejected);
        };
        ShowSysParams();
    }
    // A real mouse click, so the button's handlers run as they would for a user.
    static void confirm(TfrmBQ_SysParams &d) { QTest::mouseClick(d.BtnConfirm, Qt::LeftButton); }

    QTemporaryDir imeDir;
    std::unique_ptr<testsupport::DialogRecorder> recorder;
    bool stillOpen = false;
};

// The dialog shows the user's settings; "前后模糊匹配" is stored as "N" and
// shown again when the dialog is reopened.
TEST_P(InputSettings, ShowsAndSavesTheSettings)
{
    QStringList methods;
    open([&](TfrmBQ_SysParams &d) {
        for (int i = 0; i < d.edInputMethod->count(); ++i)
            methods << d.edInputMethod->itemText(i);
        EXPECT_EQ(d.edInputMethod->currentText(), QStringLiteral("智能拼音"));
        EXPECT_EQ(d.edInputMethodType->currentText(), QStringLiteral("拼音码"));
        EXPECT_EQ(d.edPPFX00->currentText(), QStringLiteral("向后模糊匹配"));
        EXPECT_EQ(d.edJLS000->text(), QStringLiteral("10"));
        // New values: another method, the five-stroke code kind, the second direction (stored as
        // "N"), and a count that is not a number.
        d.edInputMethod->setCurrentText(QStringLiteral("王码五笔型"));
        d.edInputMethodType->setCurrentText(QStringLiteral("五笔码"));
        d.edPPFX00->setCurrentIndex(1);
        d.edJLS000->setText(QStringLiteral("2O")); // not a number: stored as typed
        confirm(d);
    });
    // The desktop's own method comes first, then the XML engines' long names in file order, then
    // the configuration's zh_CN name.
    EXPECT_EQ(methods, (QStringList{platform::DesktopInputMethodName(), QStringLiteral("智能拼音"),
                                    QStringLiteral("五笔字型"), QStringLiteral("王码五笔型")}));
    EXPECT_FALSE(stillOpen);
    EXPECT_TRUE(recorder->boxes.empty());
    const QStringList expected{QStringLiteral("王码五笔型"), QStringLiteral("五笔码"), QStringLiteral("N"),
                               QStringLiteral("2O")};
    EXPECT_EQ(globals(), expected);
    EXPECT_EQ(stored(), expected);
    // A successful save leaves no transaction open on the working connection.
    EXPECT_FALSE(frmDB()->DBHis().inTransaction());

    // The next load reads what was saved; reopening shows the direction.
    UserParamIPTDRT.clear();
    // LoadWardParameters refills the cleared global from the stored rows.
    LoadWardParameters();
    EXPECT_EQ(globals(), expected);
    open([](TfrmBQ_SysParams &d) { EXPECT_EQ(d.edPPFX00->currentText(), QStringLiteral("前后模糊匹配")); });
}

// The arrows step from the count shown: the stored one when the dialog
// opens, the typed one after typing.
TEST_P(InputSettings, TheArrowsStepFromTheCountShown)
{
    // A stored count other than "10" shows that the first arrow press starts from it: 50 becomes
    // 51.
    UserParamRTNRUM = QStringLiteral("50");
    open([&](TfrmBQ_SysParams &d) {
        EXPECT_EQ(d.edJLS000->text(), QStringLiteral("50"));
        d.UpDown1->setFocus();
        QTest::keyClick(d.UpDown1, Qt::Key_Up);
        EXPECT_EQ(d.edJLS000->text(), QStringLiteral("51"));
        d.edJLS000->selectAll();
        QTest::keyClicks(d.edJLS000, QStringLiteral("30"));
        // After typing 30 over the selection, Down steps from the typed text to 29, not from 50 or
        // 51.
        QTest::keyClick(d.UpDown1, Qt::Key_Down);
        EXPECT_EQ(d.edJLS000->text(), QStringLiteral("29"));
    });
}

TEST_P(InputSettings, InvalidInputIsRefusedWithTheFieldFocused)
{
    // Each case fills the three combo boxes and confirms. It expects one message box with that
    // caption and text, and the focus on the named field.
    struct Case {
        const char *name;
        QString method, type, direction;
        QString caption, message;
        const char *focus;
    };
    const Case cases[] = {
        {"no input method", QString(), QStringLiteral("编码"), QStringLiteral("向后模糊匹配"), QStringLiteral("系统提示"),
         QStringLiteral("请输入汉字输入法的内容!"), "edInputMethod"},
        {"no code kind", QStringLiteral("智能拼音"), QString(), QStringLiteral("向后模糊匹配"), QStringLiteral("系统提示"),
         QStringLiteral("请输入辅助输入法的查询方式!"), "edInputMethodType"},
        {"method not installed", QStringLiteral("全拼"), QStringLiteral("编码"), QStringLiteral("向后模糊匹配"),
         QStringLiteral("提示"), QStringLiteral("请所选择的汉字输入法不是有效的输入法,请重新输入!"), "edInputMethod"},
        {"unknown code kind", QStringLiteral("智能拼音"), QStringLiteral("简码"), QStringLiteral("向后模糊匹配"),
         QStringLiteral("提示"), QStringLiteral("请所选择的辅助输入法的查询方式不是有效的方式,请重新输入!"),
         "edInputMethodType"},
        {"no direction", QStringLiteral("智能拼音"), QStringLiteral("编码"), QStringLiteral("  "),
         QStringLiteral("系统提示"), QStringLiteral("请输入匹配方向!"), "edPPFX00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->boxes.clear();
        QString focused;
        open([&](TfrmBQ_SysParams &d) {
            // The dialog is made active so focus changes take effect in the test; processEvents
            // lets the refused confirm's focus change land before it is read.
            QApplication::setActiveWindow(&d);
            d.edInputMethod->setCurrentText(c.method);
            d.edInputMethodType->setCurrentText(c.type);
            d.edPPFX00->setCurrentText(c.direction);
            confirm(d);
            QApplication::processEvents();
            // An editable combo box hands focus to its unnamed inner line edit, so the parent's
            // name is taken instead.
            if (QWidget *f = d.focusWidget())
                focused = f->objectName().isEmpty() && f->parentWidget() ? f->parentWidget()->objectName()
                                                                            : f->objectName();
        });
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(recorder->boxes.size(), 1u);
        EXPECT_EQ(recorder->boxes[0].caption, c.caption);
        EXPECT_EQ(recorder->boxes[0].text, c.message);
        EXPECT_EQ(focused, QLatin1String(c.focus));
        // A refused confirm neither changes the globals nor stores anything.
        EXPECT_EQ(UserParamHZSRF0, QStringLiteral("智能拼音"));
        EXPECT_EQ(stored(), QStringList(4, QString()));
    }
}

// A failing save shows the procedure's error, keeps the dialog open, and the
// screens keep the settings that are stored; Cancel changes nothing.
TEST_P(InputSettings, FailedSaveAndCancelKeepThePreviousValues)
{
    // Taken before the failed attempt; neither the failure nor Cancel may change these.
    const QStringList before = globals();
    CurrentUserId.clear(); // the procedure refuses a call without a user
    open([](TfrmBQ_SysParams &d) {
        d.edInputMethodType->setCurrentText(QStringLiteral("名称"));
        confirm(d);
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(recorder->dialogs.size(), 2u); // the settings dialog, then the error
    EXPECT_EQ(recorder->dialogs[1].caption, QStringLiteral("调用用户参数存储过程出错"));
    EXPECT_EQ(globals(), before);

    // With a user set again, Cancel closes the dialog without saving the changed code kind.
    CurrentUserId = QStringLiteral("1012");
    open([](TfrmBQ_SysParams &d) {
        d.edInputMethodType->setCurrentText(QStringLiteral("名称"));
        QTest::mouseClick(d.BtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(globals(), before);
    EXPECT_EQ(stored(), QStringList(4, QString()));
}

// Instantiates the suite over the database backends.
WARD_DB_TEST_SUITE(InputSettings);

} // namespace
