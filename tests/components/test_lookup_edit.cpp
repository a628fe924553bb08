/*
 * Tests TInputEditBDE, an edit that looks rows up in BM_YD0000 through a TfrmdisplayinputBDE
 * pop-up, on a DictTest database. SetUp builds a form holding the edit and then a plain QLineEdit.
 * It sets which table columns the code, name, pinyin and wubi modes search, and adds an active
 * TFormKey so an Enter handed on moves focus to the next widget. Tests type with QTest, then read
 * the pop-up's input box, its rows model and the last LIKE pattern, plus the edit's ResultValues
 * and text. LookupKeys checks LookupStartChar alone on synthesized key events.
 */
#include "ComponentTestSupport.h"

#include "components/TFormKey.h"
#include "components/TInputEditBDE.h"
#include "components/TQueryTableModel.h"
#include "components/TfrmdisplayinputBDE.h"
#include "database/Query.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ward;
using componenttest::DictTest;

namespace {

class LookupEdit : public DictTest {
protected:
    void SetUp() override
    {
        DictTest::SetUp();
        if (IsSkipped())
            return;
        // Resets the shared look-up state, so an earlier test's choices do not carry over.
        lookupState() = TLookupState{};
        // The form owns the edit and the next field, so resetting it in TearDown deletes both.
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("frmLookupTest"));
        edit = new TInputEditBDE(form.get());
        edit->setObjectName(QStringLiteral("IEditYPMC"));
        next = new QLineEdit(form.get());
        next->setObjectName(QStringLiteral("edtNext"));
        auto *l = new QVBoxLayout(form.get());
        l->addWidget(edit);
        l->addWidget(next);
        edit->setConnection(&conn());
        TQueryOption &o = edit->QueryOption();
        o.TableName = QStringLiteral("BM_YD0000");
        // Six fields in this order fix the order of ResultValues. For the glucose row that is
        // 葡萄糖注射液, 5% 250ml, XY0004, PTTZSY, AAOITI, 1004.
        o.setFields({{"YPMC00", "药品名称", 160, true},
                     {"YPGG00", "规格", 80, true},
                     {"YPBM00", "编码", 60, false},
                     {"PYSM00", "拼音", 60, false},
                     {"WBSM00", "五笔", 60, false},
                     {"YPNM00", "内码", 0, false}});
        o.InputFieldBM = QStringLiteral("YPBM00");
        o.InputFieldMC = QStringLiteral("YPMC00");
        o.InputFieldPYM = QStringLiteral("PYSM00");
        o.InputFieldWBM = QStringLiteral("WBSM00");
        // Pinyin mode: typed letters are matched against PYSM00, and the pop-up's field button
        // reads 拼音.
        edit->setInputFieldIndex(svPYM);
        // The screen moves on with Enter, as the entry screens do.
        formKey = new TFormKey(form.get());
        formKey->setActive(true);
        // Keys reach only a widget in the active window, so the form must really be shown and
        // active.
        ASSERT_TRUE(componenttest::showActive(*form));
        edit->setFocus();
    }
    void TearDown() override
    {
        // The edit was given conn(), so the form goes before the base teardown.
        form.reset();
        DictTest::TearDown();
    }

    TfrmdisplayinputBDE *popup() { return edit->popup(); }
    // The pop-up's own text box, named EditInput, where typing continues once it is open.
    QLineEdit *popupInput() { return componenttest::findIn<QLineEdit>(popup(), "EditInput"); }

    // Types the first letter into the edit: the pop-up opens with it.
    void openWith(char first)
    {
        // The first letter goes to the edit; processing events lets the pop-up show with that
        // letter in its box.
        QTest::keyClick(edit, first);
        QApplication::processEvents();
        ASSERT_TRUE(popup()->isVisible());
    }

    void insertDrug(int id, const QString &name, const QString &py, const QString &code)
    {
        // The same initials serve as both pinyin and wubi code, and the id fills both YPNM00 and
        // YZYYP0; the remaining columns get fixed values.
        db::execSql(conn(),
                    QStringLiteral("INSERT INTO BM_YD0000 (YPNM00, YPMC00, YPBM00, PYSM00, WBSM00, YZYYP0, LBBH00, "
                                   "K2J000, Z2J000, M2J000) VALUES (:id, :mc, :bm, :py, :py, :id, '0', 1, 1, 1)"),
                    {{"id", id}, {"mc", name}, {"bm", code}, {"py", py}});
    }

    std::unique_ptr<QWidget> form;
    TInputEditBDE *edit = nullptr;
    QLineEdit *next = nullptr;
    TFormKey *formKey = nullptr;
};

// A screen holds many look-up edits and most are never typed in: the
// pop-up window is made by the first look-up, and once.
TEST_P(LookupEdit, ThePopupWindowIsMadeByTheFirstLookUpOnly)
{
    // Counts the pop-ups among all top-level windows, wherever they were made.
    auto popups = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<TfrmdisplayinputBDE *>(w) != nullptr;
        return n;
    };
    EXPECT_EQ(popups(), 0);
    openWith('p');
    EXPECT_EQ(popups(), 1);
    QTest::keyClick(popupInput(), Qt::Key_Escape);
    edit->setFocus();
    openWith('p');
    // The second look-up reuses the hidden pop-up rather than making another.
    EXPECT_EQ(popups(), 1);
}

TEST_P(LookupEdit, TypedInitialsNarrowThePopupAndEnterTakesTheOneRow)
{
    openWith('p');
    // The typed letter moves into the pop-up, and the edit stays empty until a row is taken.
    EXPECT_EQ(popupInput()->text(), QStringLiteral("p"));
    EXPECT_TRUE(edit->text().isEmpty());
    QTest::keyClicks(popupInput(), "TT");
    // Typed capitals are searched in lower case, with a trailing % because the default direction
    // matches from the start.
    EXPECT_EQ(popup()->lastPattern(), QStringLiteral("ptt%"));
    ASSERT_EQ(popup()->rows()->rowCount(), 1);

    // Return takes the only row, closes the pop-up and fills ResultValues in field order.
    QTest::keyClick(popupInput(), Qt::Key_Return);
    EXPECT_FALSE(popup()->isVisible());
    const QStringList expected{QStringLiteral("葡萄糖注射液"), QStringLiteral("5% 250ml"), QStringLiteral("XY0004"),
                               QStringLiteral("PTTZSY"),       QStringLiteral("AAOITI"),   QStringLiteral("1004")};
    EXPECT_EQ(edit->ResultValues, expected);
    EXPECT_EQ(edit->text(), QStringLiteral("葡萄糖注射液"));
    // The pop-up hands an Enter to the edit: the screen moves on.
    QApplication::processEvents();
    EXPECT_TRUE(next->hasFocus());
}

TEST_P(LookupEdit, ManyRowsArePickedWithTheArrowsOrCtrlAndTheRowNumber)
{
    openWith('y');
    QTest::keyClick(popupInput(), 's');
    // 盐酸氨溴索注射液 (YSAXSZSY) and 叶酸片 (YSP), sorted by the initials.
    ASSERT_EQ(popup()->rows()->rowCount(), 2);
    EXPECT_EQ(popup()->rows()->text(0, 0), QStringLiteral("盐酸氨溴索注射液"));
    // Down moves from the first sorted row to the second; index 5 of ResultValues is the last
    // field, YPNM00.
    QTest::keyClick(popupInput(), Qt::Key_Down);
    QTest::keyClick(popupInput(), Qt::Key_Return);
    EXPECT_EQ(edit->ResultValues.value(0), QStringLiteral("叶酸片"));
    EXPECT_EQ(edit->ResultValues.value(5), QStringLiteral("1020"));

    // Ctrl and a number beyond the list does nothing; within it, takes that row.
    QApplication::processEvents();
    edit->setFocus(Qt::TabFocusReason); // selects the chosen name: typing replaces it
    openWith('y');
    QTest::keyClick(popupInput(), 's');
    // Only two rows, numbered from 0: Ctrl+3 is ignored and the pop-up stays open, while Ctrl+0
    // takes the first row.
    QTest::keyClick(popupInput(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(popup()->isVisible());
    QTest::keyClick(popupInput(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(edit->ResultValues.value(0), QStringLiteral("盐酸氨溴索注射液"));
}

TEST_P(LookupEdit, EnterOnAnEmptyListTakesAnEmptyRow)
{
    openWith('q');
    QTest::keyClicks(popupInput(), "zz");
    EXPECT_EQ(popup()->rows()->rowCount(), 0);
    QTest::keyClick(popupInput(), Qt::Key_Return);
    // Return on no rows still fills one empty value per field, six in all, and empties the edit.
    EXPECT_EQ(edit->ResultValues, QStringList(6, QString()));
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_P(LookupEdit, EscapeBringsThePreviousChoiceBack)
{
    openWith('p');
    QTest::keyClicks(popupInput(), "tt");
    QTest::keyClick(popupInput(), Qt::Key_Return);
    QApplication::processEvents();
    edit->setFocus(Qt::TabFocusReason);
    openWith('a');
    // Typing a new letter empties the edit, but Escape restores the earlier name and all its
    // values.
    EXPECT_TRUE(edit->text().isEmpty());
    QTest::keyClick(popupInput(), Qt::Key_Escape);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("葡萄糖注射液"));
    EXPECT_EQ(edit->ResultValues.value(2), QStringLiteral("XY0004"));
}

TEST_P(LookupEdit, EnterLooksTheCodeUpAndTakesAUniqueRowAtOnce)
{
    edit->setEnterBh(true);
    edit->setInputFieldIndex(svBM);
    // In this mode with the code field, typed keys stay in the edit and no pop-up opens.
    QTest::keyClicks(edit, "xy0004");
    EXPECT_EQ(edit->text(), QStringLiteral("xy0004"));
    EXPECT_FALSE(popup()->isVisible());
    // Return runs an exact look-up; "xy0004" finds the single code XY0004, takes it and passes the
    // Enter on.
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("葡萄糖注射液"));
    EXPECT_EQ(edit->ResultValues.value(2), QStringLiteral("XY0004"));
    EXPECT_TRUE(next->hasFocus()) << "the Enter reaches the screen";
}

TEST_P(LookupEdit, EnterOnSeveralRowsIsHeldBackAndOpensThePopupWithTheCode)
{
    edit->setEnterBh(true);
    edit->setInputFieldIndex(svBM);
    QTest::keyClicks(edit, "xy000");
    // "xy000" matches nine codes, so the Enter is held back and the pop-up opens with the code
    // already typed.
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(next->hasFocus());
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(popupInput()->text(), QStringLiteral("xy000"));
    EXPECT_EQ(popup()->rows()->rowCount(), 9);
    // Escape closes the pop-up, leaving the edit in a known state.
    QTest::keyClick(popupInput(), Qt::Key_Escape);
}

TEST_P(LookupEdit, EnterOnNoRowEmptiesTheValues)
{
    edit->setEnterBh(true);
    edit->setInputFieldIndex(svBM);
    edit->ResultValues = QStringList{QStringLiteral("old")};
    // No match returns false and clears the previous values.
    EXPECT_FALSE(edit->LookupExact(QStringLiteral("nothing")));
    EXPECT_TRUE(edit->ResultValues.isEmpty());
}

TEST_P(LookupEdit, TypedWildcardsAndQuotesStayData)
{
    insertDrug(9001, QStringLiteral("50%葡萄糖"), QStringLiteral("50%PTT"), QStringLiteral("T9001"));
    insertDrug(9002, QStringLiteral("50X葡萄糖"), QStringLiteral("50XPTT"), QStringLiteral("T9002"));
    insertDrug(9003, QStringLiteral("D'Arcy滴剂"), QStringLiteral("DARCY"), QStringLiteral("T9003"));
    conn().commit();
    edit->setEnterBh(true);

    // "%" is a character of the code, not "anything".
    EXPECT_TRUE(edit->LookupExact(QStringLiteral("50%")));
    EXPECT_EQ(edit->ResultValues.value(0), QStringLiteral("50%葡萄糖"));
    // "_" likewise: no code holds one.
    EXPECT_FALSE(edit->LookupExact(QStringLiteral("50_")));
    EXPECT_TRUE(edit->ResultValues.isEmpty());

    // A quote typed into the pop-up's box is searched for as it is.
    edit->setEnterBh(false);
    edit->setInputFieldIndex(svMC);
    edit->clear();
    openWith('d');
    // The quote goes into the search value as typed, so only D'Arcy滴剂 matches.
    QTest::keyClicks(popupInput(), "'arcy");
    ASSERT_EQ(popup()->rows()->rowCount(), 1);
    EXPECT_EQ(popup()->rows()->text(0, 0), QStringLiteral("D'Arcy滴剂"));
    QTest::keyClick(popupInput(), Qt::Key_Escape);

    // The dictionary is unharmed.
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_YD0000")).toInt(), 37);
}

TEST_P(LookupEdit, BackspaceEmptiesAndOnlyAsciiCodesAreTyped)
{
    edit->setEnterBh(true);
    edit->ResultValues = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::keyClicks(edit, "ab");
    // Only the presses: a release after a typed letter would open the pop-up.
    QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QStringLiteral("阿"), Qt::NoModifier);
    QTest::keyPress(edit, '\'');
    QTest::keyPress(edit, ',');
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    // One Backspace empties the whole code and the chosen values.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(edit->ResultValues.isEmpty());
}

TEST_P(LookupEdit, ActingAsAPlainEditLooksNothingUp)
{
    edit->setActAsEdit(true);
    // As a plain edit, the comma is kept and Backspace removes one character, with no look-up.
    QTest::keyClicks(edit, "a,b");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), QStringLiteral("a,"));
    EXPECT_FALSE(popup()->isVisible());
}

TEST_P(LookupEdit, CtrlMAndCtrlPSwitchInputCodeAndMatchDirection)
{
    openWith('a');
    auto *fieldButton = componenttest::findIn<QToolButton>(popup(), "TlBtnInputField");
    auto *ppfxButton = componenttest::findIn<QToolButton>(popup(), "TlBtnPPFX");
    EXPECT_EQ(fieldButton->text(), QStringLiteral("拼音"));
    EXPECT_EQ(ppfxButton->text(), QStringLiteral("向后"));
    // Ctrl+M steps the search field from pinyin to wubi, then to all fields at once.
    QTest::keyClick(popupInput(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(edit->InputFieldIndex(), svWBM);
    QTest::keyClick(popupInput(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(edit->InputFieldIndex(), svALL);
    EXPECT_EQ(fieldButton->text(), QStringLiteral("所有"));
    // Code, pinyin and wubi at once: "aa" is the wubi of 葡萄糖 (AAOITI) and of
    // three herbs (AA).
    QTest::keyClick(popupInput(), 'a');
    EXPECT_EQ(popup()->rows()->rowCount(), 4);
    // Ctrl+P switches to matching anywhere, giving %aa%; pressing it again puts % between every
    // typed letter.
    QTest::keyClick(popupInput(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(edit->PPFX(), pvQHPP);
    EXPECT_EQ(ppfxButton->text(), QStringLiteral("前后"));
    EXPECT_EQ(popup()->lastPattern(), QStringLiteral("%aa%"));
    QTest::keyClick(popupInput(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(popup()->lastPattern(), QStringLiteral("%a%a%"));
    QTest::keyClick(popupInput(), Qt::Key_Escape);
}

TEST_P(LookupEdit, FilterValuesAreBoundParameters)
{
    TQueryOption &o = edit->QueryOption();
    // The filter value is supplied through FilterParams and bound as a parameter, not written into
    // the filter text.
    o.FilterStr = QStringLiteral("LBBH00 = :LBBH00");
    o.FilterParams.insert(QStringLiteral("LBBH00"), QStringLiteral("2"));
    edit->setInputFieldIndex(svPYM);
    openWith('d');
    // Only the herbs 党参 (DC) and 当归 (DG), not 地塞米松 or 地西泮 (western).
    ASSERT_EQ(popup()->rows()->rowCount(), 2);
    EXPECT_EQ(popup()->rows()->text(0, 0), QStringLiteral("党参"));
    EXPECT_EQ(popup()->rows()->text(1, 0), QStringLiteral("当归"));
    QTest::keyClick(popupInput(), Qt::Key_Escape);
}

TEST_P(LookupEdit, PopupColumnsFollowTheOptions)
{
    // This system setting, set to Y, is what makes the first column bold.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0) VALUES ('XT_SRFSLXSCT', 'Y')"));
    conn().commit();
    TQueryOption &o = edit->QueryOption();
    o.setFields({{"YPMC00", "药品名称", 160, true},
                 {"YPBM00", "编码", 60, true},
                 {"PYSM00", "拼音", 60, true},
                 {"WBSM00", "五笔", 60, true},
                 {"YPNM00", "内码", 40, false}});
    o.ShowAllFields = true;
    o.DisplayMemo = true;
    o.MemoFieldName = QStringLiteral("YPSYSM");
    openWith('p');
    QTest::keyClicks(popupInput(), "tt");
    auto *grid = componenttest::findIn<QTableView>(popup(), "DbGridEhInputHint");
    QList<bool> hidden;
    for (int c = 0; c < popup()->rows()->columnCount(); ++c)
        hidden << grid->isColumnHidden(c);
    // Of the code columns only the one matched shows; the memo column is not a grid column.
    EXPECT_EQ(hidden, (QList<bool>{false, true, false, true, true, true}));
    EXPECT_EQ(popup()->rows()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("药品名称"));
    EXPECT_TRUE(popup()->rows()->index(0, 0).data(Qt::FontRole).value<QFont>().bold())
        << "XT_SRFSLXSCT = Y shows the first column bold";
    auto *memo = componenttest::findIn<QPlainTextEdit>(popup(), "DBMemo1");
    EXPECT_TRUE(memo->isVisible());
    EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("葡萄糖注射液")));
    // StTxtResult shows the current row's name.
    EXPECT_EQ(componenttest::findIn<QLabel>(popup(), "StTxtResult")->text(), QStringLiteral("葡萄糖注射液"));
    QTest::keyClick(popupInput(), Qt::Key_Return);
    // Five fields plus the memo give six values, the memo last.
    EXPECT_EQ(edit->ResultValues.size(), 6) << "the memo value comes last";
    EXPECT_TRUE(edit->ResultValues.last().startsWith(QStringLiteral("葡萄糖注射液")));
}

TEST_P(LookupEdit, ThePopupOpensAboveAnEditAtTheBottomOfTheScreen)
{
    const QRect screen = edit->screen()->geometry();
    openWith('a');
    const QRect below = popup()->geometry();
    // At first the pop-up opens below the edit, within 2 pixels.
    EXPECT_GE(below.top(), edit->mapToGlobal(QPoint(0, edit->height())).y() - 2);
    QTest::keyClick(popupInput(), Qt::Key_Escape);
    QApplication::processEvents();

    // Puts the form in the screen's bottom-right corner, leaving no room below the edit.
    form->move(screen.right() - form->width() + 1, screen.bottom() - form->height() + 1);
    QApplication::processEvents();
    edit->setFocus(Qt::TabFocusReason);
    openWith('a');
    const QRect g = popup()->geometry();
    EXPECT_LE(g.bottom(), edit->mapToGlobal(QPoint(0, 0)).y()) << "above the edit";
    EXPECT_LE(g.right(), screen.right()) << "inside the screen";
    QTest::keyClick(popupInput(), Qt::Key_Escape);
}

// Capitals typed with Shift, as a keyboard sends them (Shift pressed, the
// letter pressed and released, Shift released), and the keys of a fast
// typist that come before the pop-up shows: the code arrives whole.
TEST_P(LookupEdit, CapitalsAndKeysTypedBeforeThePopupShowsArriveWhole)
{
    struct Case {
        const char *typed;
        bool settleBetweenKeys;
    };
    for (const Case &c : {Case{"PTT", true}, Case{"ptt", false}, Case{"PTT", false}, Case{"pTt", true}}) {
        SCOPED_TRACE(std::string(c.typed) + (c.settleBetweenKeys ? "" : " (fast)"));
        edit->setFocus();
        for (const char *k = c.typed; *k; ++k) {
            const Qt::KeyboardModifiers m = QChar(QLatin1Char(*k)).isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
            // Focus moves from the edit to the pop-up's box after the first key, so the target is
            // looked up again for every key.
            QWidget *target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyPress(target, *k, m);
            // The release goes to whatever has focus by then, which may no longer be the widget
            // that got the press.
            QTest::keyRelease(QApplication::focusWidget(), *k, m);
            if (c.settleBetweenKeys)
                QApplication::processEvents();
        }
        QApplication::processEvents();
        ASSERT_TRUE(popup()->isVisible());
        // Compared in lower case, since capitals may be kept as typed.
        EXPECT_EQ(popupInput()->text().toLower(), QStringLiteral("ptt"));
        EXPECT_EQ(popup()->rows()->rowCount(), 1);
        QTest::keyClick(popupInput(), Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_FALSE(popup()->isVisible());
    }
}

// The one rule by which a key starts a look-up anywhere in the program.
TEST(LookupKeys, ALetterWithOrWithoutShiftADigitOrABlankStartsALookUp)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString starts; // empty: starts nothing
    };
    const Case cases[] = {
        {Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), QStringLiteral("x")},
        {Qt::Key_X, Qt::ShiftModifier, QStringLiteral("X"), QStringLiteral("X")},
        {Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), QStringLiteral("7")},
        {Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"), QStringLiteral("7")},
        {Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), QStringLiteral(" ")},
        {Qt::Key_Ampersand, Qt::ShiftModifier, QStringLiteral("&"), QString()},
        {Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "), QString()},
        {Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"), QString()},
        {Qt::Key_X, Qt::AltModifier, QStringLiteral("x"), QString()},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QString()},
        {Qt::Key_unknown, Qt::NoModifier, QStringLiteral("阿"), QString()},
        {Qt::Key_Period, Qt::NoModifier, QStringLiteral("."), QString()},
    };
    for (const Case &c : cases) {
        // LookupStartChar returns the character that starts a look-up, or nothing. A letter, digit
        // or plain space starts one, even from the keypad or with Shift on a letter. Shift+Space,
        // Ctrl, Alt, Return, punctuation and non-ASCII text start none.
        const QKeyEvent e(QEvent::KeyPress, c.key, c.modifiers, c.text);
        const std::optional<QChar> typed = LookupStartChar(&e);
        EXPECT_EQ(typed ? QString(*typed) : QString(), c.starts) << c.text.toStdString() << " " << int(c.modifiers);
    }
}

WARD_DB_TEST_SUITE(LookupEdit);

} // namespace
