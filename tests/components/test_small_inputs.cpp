/*
 * Tests small input controls by driving real widgets with simulated keys and mouse clicks. The
 * controls are a combo box that pairs each shown item with a code, a masked line edit that filters
 * typed characters by kind and pops up a calendar for dates, and a form-wide key mover that turns
 * Enter and the arrows into focus moves. Tests that depend on focus first show their form active
 * through the support helper, then type or click and check the text, focus and values. The
 * key-mover fixture builds a fresh form of three edits and a list before each of its tests.
 */
#include "ComponentTestSupport.h"

#include "components/TExpandComboBox.h"
#include "components/TFormKey.h"
#include "components/TUserMaskEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

using namespace ward;

namespace {

TEST(ExpandComboBox, TheChosenItemGivesItsCode)
{
    QWidget form;
    auto *combo = new TExpandComboBox(&form);
    // The two lists run in parallel: item i shows the first list's text and answers with the
    // second list's code, so the leading empty pair gives an item with no code.
    combo->setItemsAndValues({QString(), QStringLiteral("药品医嘱"), QStringLiteral("非药医嘱")},
                             {QString(), QStringLiteral("0"), QStringLiteral("1")});
    ASSERT_TRUE(componenttest::showActive(form));
    combo->setFocus();
    // Starting on index 0, the empty item, two Down presses land on index 2, whose code is "1".
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->currentValue(), QStringLiteral("1"));
    EXPECT_TRUE(combo->setCurrentValue(QStringLiteral("0")));
    EXPECT_EQ(combo->currentText(), QStringLiteral("药品医嘱"));
    // Index -1 selects no item, so there is no code and currentValue comes back empty.
    combo->setItemIndex(-1);
    EXPECT_TRUE(combo->currentValue().isEmpty());
}

TEST(UserMaskEdit, AdmitsOnlyTheCharactersOfItsKinds)
{
    // Each case types `typed` into a fresh edit and expects `text`, and `name` labels the case
    // that fails.
    struct Case {
        const char *name;
        TUserMaskValues mask;
        int maxLength;
        QString typed;
        QString text;
    };
    // Worked case: "-1.5" under uvMinusInt drops only the dot and leaves "-15". Cases with a
    // maxLength of 0 expect no length cut at all.
    const Case cases[] = {
        {"whole numbers", uvInt, 0, "12-.a3", "123"},
        {"signed decimals in any order", uvMinusFloat, 0, "-1.-2a.", "-1.-2."},
        {"signed whole numbers", uvMinusInt, 0, "-1.5", "-15"},
        {"decimals", uvFloat, 0, "-1.5", "1.5"},
        {"letters", uvLetter, 0, "aB1-", "aB"},
        {"lower-case letters", uvLowerLetter, 0, "AbC9", "abc"},
        {"upper-case letters", uvUperLetter, 0, "abC9", "ABC"},
        {"numbers and letters", TUserMaskValues(uvInt) | uvUperLetter, 0, "zy12-", "ZY12"},
        {"at most MaxLength characters", uvInt, 8, "123456789", "12345678"},
        {"no kinds: a plain edit", TUserMaskValues(), 0, "a-1,", "a-1,"},
        {"dates keep their separators", uvDate, 0, "2024x0305", "2024-03-05"},
    };
    for (const Case &c : cases) {
        // A new edit for each case, so no mask, text or length carries over from the previous
        // case.
        TUserMaskEdit edit;
        edit.setUserMaskType(c.mask);
        edit.setMaxLength(c.maxLength);
        edit.show();
        edit.setFocus();
        // Typing starts from the front of an empty edit, so the expected text is exactly the
        // admitted characters in order.
        edit.home(false);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text().toStdString(), c.text.toStdString()) << c.name;
    }
}

TEST(UserMaskEdit, AFullEditTakesOnlyBackspaceAndEnterTypesNothing)
{
    QWidget form;
    auto *edit = new TUserMaskEdit(&form);
    edit->setUserMaskType(uvInt);
    edit->setMaxLength(4);
    int returns = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [&returns] { ++returns; });
    ASSERT_TRUE(componenttest::showActive(form));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("1234"));
    // Typing over a selection would make the text longer than allowed.
    edit->setSelection(1, 2);
    QTest::keyClick(edit, Qt::Key_9);
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    // Backspace is still taken at full length: from the end it removes the last digit, turning
    // "1234" into "123".
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    // Enter is no admitted character: the edit does nothing with it and the
    // key goes on to the form.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(returns, 0);
    // The event is sent directly so that its accepted flag can be read afterwards. An event left
    // unaccepted is what lets the key go on to the parent form.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(edit, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST(UserMaskEdit, KindsAddedLaterReplaceTheirOpposites)
{
    TUserMaskEdit edit;
    edit.setUserMaskType(uvDate);
    EXPECT_FALSE(edit.inputMask().isEmpty());
    // The edit held uvDate before, so the newly added uvInt wins, and the date's input mask is
    // cleared with it.
    edit.setUserMaskType(TUserMaskValues(uvDate) | uvInt);
    EXPECT_EQ(edit.UserMaskType(), TUserMaskValues(uvInt));
    EXPECT_TRUE(edit.inputMask().isEmpty());
    // The same two flags, but now uvInt was already held, so the newly added uvDate replaces it:
    // what counts is which kind is new, not the order in the expression.
    edit.setUserMaskType(TUserMaskValues(uvInt) | uvDate);
    EXPECT_EQ(edit.UserMaskType(), TUserMaskValues(uvDate));
    edit.setUserMaskType(uvLetter);
    edit.setUserMaskType(TUserMaskValues(uvLetter) | uvUperLetter);
    EXPECT_EQ(edit.UserMaskType(), TUserMaskValues(uvUperLetter));
    // uvLowerLetter is new and replaces the held uvUperLetter, while uvInt has no opposite here
    // and stays.
    edit.setUserMaskType(TUserMaskValues(uvUperLetter) | uvLowerLetter | uvInt);
    EXPECT_EQ(edit.UserMaskType(), TUserMaskValues(uvLowerLetter) | uvInt);
}

TEST(UserMaskEdit, ADoubleClickOnADateOpensTheCalendar)
{
    QWidget form;
    auto *edit = new TUserMaskEdit(&form);
    edit->setUserMaskType(uvDate);
    ASSERT_TRUE(componenttest::showActive(form));
    // The calendar is preset so the test can tell whether opening it from an empty edit changes
    // its date.
    edit->calendar()->setSelectedDate(QDate(2020, 1, 1));
    QTest::mouseDClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->calendar()->isVisible());
    EXPECT_EQ(edit->calendar()->selectedDate(), QDate(2020, 1, 1)) << "an empty edit keeps the calendar's own date";
    edit->calendar()->setSelectedDate(QDate(2024, 3, 5));
    // Return goes to the calendar's inner table view, found by its Qt object name, because that
    // view is what reacts to the key and chooses the date.
    QTest::keyClick(edit->calendar()->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview")),
                    Qt::Key_Return);
    EXPECT_FALSE(edit->calendar()->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("2024-03-05"));
    // An edit holding a date opens the calendar on it.
    edit->setText(QStringLiteral("2023-12-31"));
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(edit->calendar()->selectedDate(), QDate(2023, 12, 31));
    // Escape closes the popup so it does not stay open past the test.
    QTest::keyClick(edit->calendar(), Qt::Key_Escape);
}

class FormKeyTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto *l = new QVBoxLayout(&form);
        for (int i = 0; i < 3; ++i) {
            edits[i] = new QLineEdit(&form);
            edits[i]->setObjectName(QStringLiteral("edt%1").arg(i));
            l->addWidget(edits[i]);
        }
        list = new QListWidget(&form);
        list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        l->addWidget(list);
        // The key mover starts inactive, as the first check of the next test shows, and is created
        // only after the controls it will move between.
        key = new TFormKey(&form);
        ASSERT_TRUE(componenttest::showActive(form));
        edits[0]->setFocus();
    }
    QWidget form;
    QLineEdit *edits[3] = {};
    QListWidget *list = nullptr;
    TFormKey *key = nullptr;
};

TEST_F(FormKeyTest, EnterAndTheArrowsMoveTheFocus)
{
    // While inactive, Return leaves the focus where it is.
    QTest::keyClick(edits[0], Qt::Key_Return);
    EXPECT_TRUE(edits[0]->hasFocus()) << "inactive: the keys only reach the form";
    key->setActive(true);
    QTest::keyClick(edits[0], Qt::Key_Return);
    EXPECT_TRUE(edits[1]->hasFocus());
    QTest::keyClick(edits[1], Qt::Key_Down);
    EXPECT_TRUE(edits[2]->hasFocus());
    QTest::keyClick(edits[2], Qt::Key_Up);
    EXPECT_TRUE(edits[1]->hasFocus());
    // Keypad Enter moves like Return: from edits[1] to edits[2], and the following Return moves on
    // to the list.
    QTest::keyClick(edits[1], Qt::Key_Enter);
    QTest::keyClick(edits[2], Qt::Key_Return);
    EXPECT_TRUE(list->hasFocus());
    // The form sees the keys of every control first, a list's too; the key
    // then reaches the list as well.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_TRUE(edits[2]->hasFocus());
    EXPECT_EQ(list->currentRow(), 0);
    list->setFocus();
    // Down both moves the focus out of the list and reaches the list itself, so its row goes from
    // 0 to 1.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_FALSE(list->hasFocus());
    EXPECT_EQ(list->currentRow(), 1);
}

TEST_F(FormKeyTest, ControlsThatKeepTheirKeysAreStillPreviewed)
{
    // An edit that takes Enter itself (a look-up edit choosing a row) never
    // passes it on to the form; the preview sees it all the same.
    class KeepsEnter : public QLineEdit {
    public:
        using QLineEdit::QLineEdit;
        int enters = 0;

    protected:
        // Return is consumed here and never passed to the parent, so only the form's preview of
        // keys can act on it.
        void keyPressEvent(QKeyEvent *e) override
        {
            if (e->key() == Qt::Key_Return) {
                ++enters;
                e->accept();
                return;
            }
            QLineEdit::keyPressEvent(e);
        }
    };
    auto *keeper = new KeepsEnter(&form);
    form.layout()->addWidget(keeper);
    QWidget other; // keys of another window are not this form's
    auto *outside = new QLineEdit(&other);
    key->setActive(true);
    keeper->setFocus();
    QTest::keyClick(keeper, Qt::Key_Return);
    EXPECT_EQ(keeper->enters, 1) << "the key reached the control as well";
    // The focus still moved on even though the control kept the key to itself.
    EXPECT_FALSE(keeper->hasFocus());
    QWidget *before = QApplication::focusWidget();
    QTest::keyClick(outside, Qt::Key_Return);
    // Return in another window must leave this form's focus untouched.
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(FormKeyTest, EnterOnlyLeavesTheArrowsToTheControls)
{
    key->setActive(true);
    // With only moEnter set, the arrows stay with the controls while Return still moves the focus.
    key->setOptions(moEnter);
    QTest::keyClick(edits[0], Qt::Key_Down);
    EXPECT_TRUE(edits[0]->hasFocus());
    QTest::keyClick(edits[0], Qt::Key_Return);
    EXPECT_TRUE(edits[1]->hasFocus());
}

TEST_F(FormKeyTest, OnlyOnePerForm)
{
    // A second TFormKey on a form that already has one throws std::logic_error from its
    // constructor.
    try {
        TFormKey second(&form);
        FAIL() << "a second key mover was accepted";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "TFormKey can have only one instance per form");
    }
    // Once the first key mover is deleted, the form accepts a new one, and the fixture's pointer
    // is updated to it.
    delete key;
    EXPECT_NO_THROW(key = new TFormKey(&form));
}

} // namespace
