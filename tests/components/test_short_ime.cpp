/*
 * Drives the TShortIme short-code pop-up through a small host screen backed by dictionary tables,
 * plus two tests of its pure geometry helpers. ShortImeScreen sends each printable key typed into
 * its edit to ShowShortIme and, when the pop-up exits with Accepted set, copies the chosen usage
 * name into the edit. The tests then type into the pop-up's own input box, read the query rows
 * through rows(), and find inner widgets by object name to check what is shown. The database tests
 * use the DictTest fixture and are registered with WARD_DB_TEST_SUITE, and each one builds a fresh
 * screen in SetUp.
 */
#include "ComponentTestSupport.h"

#include "components/TQueryTableModel.h"
#include "components/TShortIme.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>

using namespace ward;
using componenttest::DictTest;

namespace {

// A screen with an edit that opens the short-code pop-up on the character
// typed into it, as the duty-schedule screens do, and takes the usage name
// when the pop-up is left with a choice.
class ShortImeScreen : public QWidget {
public:
    // Two dictionary items are set up: item 0 for the usage table and item 1 for the care items;
    // tests pick one by setting table.
    explicit ShortImeScreen(db::Connection &c)
    {
        setObjectName(QStringLiteral("frmShortImeTest"));
        resize(600, 400);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtYF"));
        edit->setGeometry(20, 20, 150, 22);
        ime = new TShortIme(this);
        ime->setConnection(&c);
        TImeItem usage;
        usage.setSQL(QStringLiteral("SELECT YFID00, YPYFMC, PYSM00, WBSM00\nFROM BM_YPYF00\nWHERE 1=1"));
        // The false argument keeps 编号 out of the match menu's list of columns, as the menu test
        // shows.
        usage.addColumn(QStringLiteral("YFID00"), QStringLiteral("编号"), false);
        usage.addColumn(QStringLiteral("YPYFMC"), QStringLiteral("用法"));
        usage.addColumn(QStringLiteral("PYSM00"), QStringLiteral("拼音首码"));
        usage.addColumn(QStringLiteral("WBSM00"), QStringLiteral("五笔首码"));
        usage.setMatchField(QStringLiteral("PYSM00"));
        // The record label shows the first caption field in brackets before the second, for
        // example 【3】静脉注射.
        usage.CaptionFirst = QStringLiteral("YFID00");
        usage.CaptionSecond = QStringLiteral("YPYFMC");
        ime->Items.append(usage);
        TImeItem items;
        items.setSQL(QStringLiteral("SELECT ZLXMBH, ZLXMJC, PYSM00 FROM BM_ZLZD00 WHERE 1=1"));
        // FindImeItem finds this item as BM_ZLZD00, so the table name is matched without regard to
        // case.
        items.setTableName(QStringLiteral("bm_zlzd00"));
        items.addColumn(QStringLiteral("ZLXMBH"), QStringLiteral("编码"));
        items.addColumn(QStringLiteral("ZLXMJC"), QStringLiteral("名称"));
        items.addColumn(QStringLiteral("PYSM00"), QStringLiteral("拼音首码"));
        // Two match fields separated by a semicolon. The query is ordered by the first field, and
        // the match label lists both names joined by '|'.
        items.setMatchField(QStringLiteral("ZLXMBH;PYSM00"));
        ime->Items.append(items);
        edit->installEventFilter(this);
        // Counts every exit, but fills the edit only on accept. The lowercase field name still
        // finds YPYFMC.
        QObject::connect(ime, &TShortIme::exited, this, [this] {
            ++exits;
            if (ime->Accepted)
                edit->setText(ime->GetShortImeValue(QStringLiteral("ypyfmc")));
        });
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == edit && event->type() == QEvent::KeyPress) {
            auto *e = static_cast<QKeyEvent *>(event);
            // Enter is swallowed and counted, so the tests can see whether the pop-up passed an
            // Enter back to the screen.
            if (e->key() == Qt::Key_Return) {
                ++entersReceived;
                return true;
            }
            // The first printable key opens the pop-up instead of reaching the edit, so the edit
            // keeps its text. keyPreview is applied before the pop-up is shown, and the key
            // becomes the first character of the code.
            if (!e->text().isEmpty() && e->text().at(0).isPrint()) {
                ime->setKeyPreview(keyPreview);
                ime->Text = e->text();
                ime->ShowShortIme(QString(), table, edit, 0, 0, e->text().at(0));
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    QLineEdit *edit;
    TShortIme *ime;
    // Tests change this to choose which dictionary the next key opens.
    QString table = QStringLiteral("BM_YPYF00");
    bool keyPreview = false;
    int exits = 0;
    int entersReceived = 0;
};

class ShortIme : public DictTest {
protected:
    void SetUp() override
    {
        DictTest::SetUp();
        // A skipped suite has no connection, so no screen is built.
        if (IsSkipped())
            return;
        screen = std::make_unique<ShortImeScreen>(conn());
        ASSERT_TRUE(componenttest::showActive(*screen));
        // Key clicks go to the focused edit; after an accept, focus has to come back here.
        screen->edit->setFocus();
    }
    void TearDown() override
    {
        // The pop-up holds a pointer to conn(), so the screen is destroyed before
        // DictTest::TearDown runs.
        screen.reset();
        DictTest::TearDown();
    }
    QLineEdit *input() { return componenttest::findIn<QLineEdit>(screen->ime, "edtShortIme"); }
    // Collects the usage names of the current query rows, in the order shown.
    QStringList names()
    {
        QStringList out;
        TQueryTableModel *m = screen->ime->rows();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, QStringLiteral("YPYFMC")).toString();
        return out;
    }
    std::unique_ptr<ShortImeScreen> screen;
};

TEST_P(ShortIme, TypedCodeNarrowsAndEnterTakesTheRow)
{
    QTest::keyClick(screen->edit, 'j');
    ASSERT_TRUE(screen->ime->isVisible());
    EXPECT_EQ(input()->text(), QStringLiteral("j"));
    // 'j' alone matches three usages; adding 'm' narrows them to two, and Down selects the second
    // of those, whose id is 3.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("静脉滴注"), QStringLiteral("静脉注射"), QStringLiteral("肌肉注射")}));
    QTest::keyClick(input(), 'm');
    EXPECT_EQ(names(), (QStringList{QStringLiteral("静脉滴注"), QStringLiteral("静脉注射")}));
    QTest::keyClick(input(), Qt::Key_Down);
    EXPECT_EQ(componenttest::findIn<QLabel>(screen->ime, "pnlShortImeRecord")->text(),
              QStringLiteral("【3】静脉注射"));
    QTest::keyClick(input(), Qt::Key_Return);
    EXPECT_TRUE(screen->ime->Accepted);
    EXPECT_EQ(screen->exits, 1);
    EXPECT_EQ(screen->edit->text(), QStringLiteral("静脉注射"));
    EXPECT_FALSE(screen->ime->isVisible());
    EXPECT_TRUE(screen->edit->hasFocus());
    EXPECT_EQ(screen->ime->GetShortImeValue(QStringLiteral("YFID00")), QStringLiteral("3"));
    // Processing events lets any Enter that was passed back reach the screen before the count is
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(screen->entersReceived, 0) << "no Enter is passed on while the transfer is off";
}

TEST_P(ShortIme, EscapeCancelsTheChoice)
{
    screen->edit->setText(QStringLiteral("口服"));
    QTest::keyClick(screen->edit, 'j');
    QTest::keyClick(input(), Qt::Key_Escape);
    EXPECT_FALSE(screen->ime->Accepted);
    EXPECT_EQ(screen->exits, 1);
    // The first key was consumed and Escape leaves without accepting, so the earlier text stays.
    EXPECT_EQ(screen->edit->text(), QStringLiteral("口服"));
    EXPECT_FALSE(screen->ime->isVisible());
}

TEST_P(ShortIme, WithTheTransferOnTheScreenAlsoGetsAnEnter)
{
    // With key preview on, the Enter that accepts the choice is passed on to the screen as well,
    // and the transfer label says so.
    screen->keyPreview = true;
    QTest::keyClick(screen->edit, 'k');
    QTest::keyClick(input(), Qt::Key_Return);
    EXPECT_EQ(screen->edit->text(), QStringLiteral("口服"));
    QApplication::processEvents();
    EXPECT_EQ(screen->entersReceived, 1);
    EXPECT_EQ(componenttest::findIn<QLabel>(screen->ime, "pnlShortImeTransfer")->text(), QStringLiteral("【允许转移】"));
}

TEST_P(ShortIme, InSpaceModeOnlyABlankRunsTheQuery)
{
    // In space mode, only the first key and a blank run the query; the blank is not typed into the
    // code.
    screen->ime->setActiveMode(atSpace);
    QTest::keyClick(screen->edit, 'j');
    EXPECT_EQ(names().size(), 3);
    QTest::keyClick(input(), 'm');
    EXPECT_EQ(names().size(), 3) << "typing alone does not query";
    QTest::keyClick(input(), ' ');
    EXPECT_EQ(input()->text(), QStringLiteral("jm")) << "the blank is not inserted";
    EXPECT_EQ(names().size(), 2);
    EXPECT_TRUE(componenttest::findIn<QRadioButton>(screen->ime, "rbShortImeSpace")->isChecked());
    QTest::keyClick(input(), Qt::Key_Escape);
}

TEST_P(ShortIme, QuotesAndWildcardsTypedAreData)
{
    QTest::keyClick(screen->edit, 'j');
    // The quote key is ignored. '%' and '_' are matched literally rather than as LIKE wildcards,
    // so no code matches.
    QTest::keyClick(input(), '\'');
    EXPECT_EQ(input()->text(), QStringLiteral("j")) << "the quote key does nothing";
    QTest::keyClick(input(), '%');
    EXPECT_TRUE(names().isEmpty()) << "no code holds a percent sign";
    QTest::keyClick(input(), Qt::Key_Backspace);
    QTest::keyClick(input(), '_');
    EXPECT_TRUE(names().isEmpty());
    QTest::keyClick(input(), Qt::Key_Escape);
}

TEST_P(ShortIme, SeveralMatchFieldsAreSortedByTheFirstAndF4MovesOn)
{
    screen->table = QStringLiteral("BM_ZLZD00");
    QTest::keyClick(screen->edit, '0');
    // '0' opens the pop-up and "01" follows it, so the code is "001"; the rows come back sorted by
    // code.
    QTest::keyClicks(input(), "01");
    TQueryTableModel *m = screen->ime->rows();
    QStringList codes;
    for (int r = 0; r < m->rowCount(); ++r)
        codes << m->value(r, QStringLiteral("ZLXMBH")).toString();
    EXPECT_EQ(codes, (QStringList{"001", "001001", "001002", "001003"}));
    EXPECT_EQ(componenttest::findIn<QLabel>(screen->ime, "pnlShortImeMatch")->text(), QStringLiteral("【编码|拼音首码】"));
    EXPECT_TRUE(screen->ime->sqlText().contains(QStringLiteral("ORDER BY ZLXMBH")));
    // Pinyin initials match too.
    input()->clear();
    QTest::keyClicks(input(), "yj");
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->value(0, QStringLiteral("ZLXMJC")).toString(), QStringLiteral("一级护理"));
    // F4: the name column alone.
    QTest::keyClick(input(), Qt::Key_F4);
    EXPECT_EQ(screen->ime->currentMatchField(), QStringLiteral("ZLXMJC"));
    EXPECT_EQ(m->rowCount(), 0);
    QTest::keyClick(input(), Qt::Key_Escape);
}

TEST_P(ShortIme, ConfigurationFaultsAreShown)
{
    {
        // The guard collects the messages the pop-up reports, so each fault can be checked by its
        // text.
        componenttest::HookGuard hook;
        screen->table = QStringLiteral("BM_NOSUCH");
        QTest::keyClick(screen->edit, 'j');
        EXPECT_EQ(hook.messages, QStringList{QStringLiteral("找不到字典表:BM_NOSUCH")});
        EXPECT_FALSE(screen->ime->isVisible());
        // Table names are found without regard to case. An unknown name returns 0 and reports a
        // message.
        EXPECT_EQ(screen->ime->FindImeItem(QStringLiteral("bm_ypyf00")), 0);
        EXPECT_EQ(screen->ime->FindImeItem(QStringLiteral("BM_ZLZD00")), 1);
        EXPECT_EQ(screen->ime->FindImeItem(QStringLiteral("X")), 0);
        EXPECT_EQ(hook.messages.last(), QStringLiteral("没有找到字典表(X)！"));
    }
    {
        // A match field that is no column: the first column is used.
        componenttest::HookGuard hook;
        screen->ime->Items[0].setMatchField(QStringLiteral("NOSUCH"));
        screen->table = QStringLiteral("BM_YPYF00");
        // With the match field falling back to YFID00, '1' matches the five ids that begin with 1.
        QTest::keyClick(screen->edit, '1');
        EXPECT_EQ(hook.messages, QStringList{QStringLiteral("由于匹配的字段无效，因此系统自动取得字典表的第一字段。")});
        EXPECT_EQ(screen->ime->currentMatchField(), QStringLiteral("YFID00"));
        EXPECT_EQ(screen->ime->rows()->rowCount(), 5) << "ids 1, 10, 11, 12, 13";
        QTest::keyClick(input(), Qt::Key_Escape);
    }
    {
        componenttest::HookGuard hook;
        // A null sender is refused, and a message is reported.
        screen->ime->ShowShortIme(QString(), QStringLiteral("BM_YPYF00"), nullptr, 0, 0, QLatin1Char('a'));
        EXPECT_EQ(hook.messages, QStringList{QStringLiteral("请传入参数Sender")});
    }
}

// A press, a move and a release of the left button, `travel` apart, on a
// widget of the pop-up, as the user drags it.
void drag(QWidget *w, const QPoint &at, const QPoint &travel)
{
    // The press, move and release share one offset in widget and screen coordinates. The move
    // holds the left button down without pressing it again.
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent move(QEvent::MouseMove, local + travel, global + travel, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + travel, global + travel, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

TEST_P(ShortIme, DraggedByItsPanelsResizedByItsEdges)
{
    QTest::keyClick(screen->edit, 'j');
    TShortIme *ime = screen->ime;
    ASSERT_TRUE(ime->isVisible());
    // Dragging any of these three panels moves the whole pop-up by the same distance.
    for (const char *handle : {"pnlShortImeRecord", "lblShortImeActive", "pnlShortImeActivation"}) {
        SCOPED_TRACE(handle);
        const QPoint before = ime->pos();
        drag(componenttest::findIn<QWidget>(ime, handle), QPoint(2, 2), QPoint(30, 12));
        EXPECT_EQ(ime->pos(), before + QPoint(30, 12));
    }
    // The right edge widens it, the top-left corner moves and enlarges it.
    const QRect before = ime->geometry();
    // Grabs 3 px inside the right edge at half the height, which the edge tests count as the right
    // edge.
    drag(ime, QPoint(ime->width() - 3, ime->height() / 2), QPoint(40, 0));
    EXPECT_EQ(ime->geometry(), before.adjusted(0, 0, 40, 0));
    // The corner drag adds to the earlier widening, so both changes are measured from the same
    // starting geometry.
    drag(ime, QPoint(1, 1), QPoint(-10, -20));
    EXPECT_EQ(ime->geometry(), before.adjusted(-10, -20, 40, 0));
    QTest::keyClick(input(), Qt::Key_Escape);
}

TEST_P(ShortIme, InputBoxSitsOnTheSideNearerTheCell)
{
    QTest::keyClick(screen->edit, 'j');
    // For an edit near the left, the input box sits on the pop-up's left.
    EXPECT_TRUE(screen->ime->inputAtLeft());
    QTest::keyClick(input(), Qt::Key_Escape);
    // An edit at the right of the form: the pop-up ends at the edit's right
    // edge, so the input box goes to its right.
    screen->edit->setGeometry(500, 20, 90, 22);
    screen->edit->setFocus();
    QTest::keyClick(screen->edit, 'j');
    EXPECT_FALSE(screen->ime->inputAtLeft());
    EXPECT_GT(input()->mapTo(screen->ime, QPoint(0, 0)).x(), screen->ime->width() / 2);
    QTest::keyClick(input(), Qt::Key_Escape);
}

TEST_P(ShortIme, NumberStripAndStatusBarFollowTheirSwitches)
{
    TShortIme *ime = screen->ime;
    auto *strip = componenttest::findIn<QWidget>(ime, "pnlShortImeNumber");
    // The number strip stays hidden while ShowNumber is off.
    QTest::keyClick(screen->edit, 'j');
    EXPECT_FALSE(strip->isVisible());
    QTest::keyClick(input(), Qt::Key_Escape);

    // A separator under the grid; the status bar leaves the layout and sits
    // just below the control.
    ime->ShowNumber = true;
    ime->ShowBottom = false;
    screen->edit->setFocus();
    QTest::keyClick(screen->edit, 'j');
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->height(), 1);
    auto *match = componenttest::findIn<QWidget>(ime, "pnlShortImeMatch");
    EXPECT_EQ(match->parentWidget()->geometry().top(), ime->height());
    QTest::keyClick(input(), Qt::Key_Escape);
}

TEST_P(ShortIme, MatchFieldChoicesShowWheneverTheItemHasMatchFields)
{
    QTest::keyClick(screen->edit, 'j');
    QMenu menu;
    // The menu lists the columns with the current match field checked, then a separator, then the
    // item's match fields.
    screen->ime->fillMatchMenu(menu);
    QStringList entries;
    for (const QAction *a : menu.actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? "*" : ""));
    // One match field: still listed below the columns.
    EXPECT_EQ(entries, (QStringList{"用法", "拼音首码*", "五笔首码", "-", "拼音首码*"}));
    QTest::keyClick(input(), Qt::Key_Escape);
}

TEST_P(ShortIme, ActivatingAnItemOpensItsQueryAndDeactivatingClosesIt)
{
    TShortIme *ime = screen->ime;
    // Activating opens the item's query and fills the rows and the field names; deactivating
    // clears both rows and columns.
    ime->setItemActive(1, true);
    EXPECT_TRUE(ime->Items[1].Active);
    EXPECT_EQ(ime->rows()->columnCount(), 3);
    EXPECT_GT(ime->rows()->rowCount(), 0);
    EXPECT_EQ(ime->Items[1].fieldNames, (QStringList{"ZLXMBH", "ZLXMJC", "PYSM00"}));
    ime->setItemActive(1, false);
    EXPECT_FALSE(ime->Items[1].Active);
    EXPECT_EQ(ime->rows()->columnCount(), 0) << "the grid's columns are cleared";
    EXPECT_EQ(ime->rows()->rowCount(), 0);
}

WARD_DB_TEST_SUITE(ShortIme);

TEST(ShortImeEdges, CornersAndEdgesGrabToResize)
{
    // The bands differ by side: at the left and top, 2 px in grabs and 5 px does not, while 9 px
    // in from the right (x 256) and 8 px up from the bottom (y 167) still grab.
    const QSize size(265, 175);
    const struct {
        QPoint at;
        Qt::Edges edges;
    } cases[] = {
        {{2, 2}, Qt::TopEdge | Qt::LeftEdge},       {{258, 2}, Qt::TopEdge | Qt::RightEdge},
        {{258, 172}, Qt::BottomEdge | Qt::RightEdge}, {{2, 172}, Qt::BottomEdge | Qt::LeftEdge},
        {{2, 80}, Qt::LeftEdge},                      {{100, 2}, Qt::TopEdge},
        {{256, 80}, Qt::RightEdge},                   {{100, 167}, Qt::BottomEdge},
        {{100, 80}, Qt::Edges()},                     {{5, 5}, Qt::Edges()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TShortIme::resizeEdges(c.at, size), c.edges) << c.at.x() << "," << c.at.y();
}

TEST(ShortImePlacement, BesideTheCellAndInsideTheArea)
{
    const QSize control(265, 175);
    struct Case {
        const char *name;
        bool absolute;
        QSize area;
        QPoint cell;
        QSize sender;
        QPoint expected;
    };
    // Traced cases: below an edit, y = 100 + 22 = 122; near the bottom, 100 + 22 + 175 would pass
    // 600, so the pop-up goes above at 500 - 175 = 325, and for the grid cell at 450 - 175 = 275;
    // at the right edge it ends at the edit's right, 700 + 150 - 265 = 585.
    const Case cases[] = {
        {"below an edit with room", true, {800, 600}, {100, 100}, {150, 22}, {100, 122}},
        {"above an edit near the bottom", true, {800, 600}, {100, 500}, {150, 22}, {100, 325}},
        {"below a grid cell", true, {800, 600}, {100, 100}, {400, 300}, {100, 120}},
        {"above a grid cell near the bottom", true, {800, 600}, {100, 450}, {400, 300}, {100, 275}},
        {"near the right edge, from the cell leftwards", true, {800, 600}, {650, 100}, {150, 22}, {489, 122}},
        {"at the right edge, ending at the edit's right", true, {800, 600}, {700, 100}, {150, 22}, {585, 122}},
        {"right half of a narrow area", true, {400, 600}, {250, 100}, {150, 22}, {89, 122}},
        {"left half of a narrow area", false, {300, 600}, {100, 100}, {150, 22}, {35, 122}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TShortIme::placement(c.absolute, c.area, c.cell, control, c.sender), c.expected) << c.name;
}

} // namespace
