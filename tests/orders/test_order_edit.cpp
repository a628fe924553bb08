// Editing a saved new order on the order screen: the checks of an edit, the
// save through the order procedures in one transaction, the look-ups that
// start empty for every order loaded, and the executing departments of a
// treatment item.
#include "DemoWardFixture.h"

#include "app/MessageBoxes.h"
#include "components/OrderGrids.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/TOrderGridModel.h"
#include "components/TQueryTableModel.h"
#include "components/TWardGrid.h"
#include "components/TfrmdisplayinputBDE.h"
#include "database/StoredProc.h"
#include "orders/OrderDrugEdit.h"
#include "orders/OrderEditRules.h"
#include "orders/OrderExecDepartments.h"
#include "orders/OrderNonDrugEdit.h"
#include "orders/UnitBQ_YZLL.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace ward;

namespace {

using ordertest::kFirstWard;
using ordertest::kNurse;

// Builds on OrderScreenTest, whose open, choose, bedWith, screen, conn, messages and recorder the
// tests use. The helpers find orders of the chosen patient in the database and put one of them
// into edit mode on the screen.
class OrderEdit : public ordertest::OrderScreenTest {
protected:
    // Searches the screen's loaded OrderRows in order for the id and returns its source row, or -1
    // when the order is not loaded; edit() asserts on that value.
    int rowOf(qint64 id) const
    {
        for (int r = 0; r < OrderRows.size(); ++r)
            if (qint64(OrderRows.at(r).YZID00) == id)
                return r;
        return -1;
    }
    QList<qint64> idsWhere(const QString &condition)
    {
        // The condition is pasted into the SQL text as it stands, so only fixed test conditions
        // should be passed. The ids come back in ascending order and without repeats, so value(0)
        // is the lowest.
        db::Query q(conn(), QStringLiteral("SELECT DISTINCT YZID00 FROM VW_BQ_YZLL00 WHERE ZYID00 = :z AND ") + condition
                                + QStringLiteral(" ORDER BY YZID00"));
        // CurrentPatient must already be the patient wanted, which is why firstOrderWith chooses
        // the bed first.
        q.bind(QStringLiteral("z"), qint64(screen->CurrentPatient()->ZYID00)).exec();
        QList<qint64> ids;
        while (q.next())
            ids << q.integer(QStringLiteral("YZID00"));
        return ids;
    }
    // The first order of `condition` of the first bed's patient who has
    // one, that patient chosen on the screen; 0 when there is none.
    qint64 firstOrderWith(const QString &condition)
    {
        // QList::value(0) gives 0 on an empty list, which is the "none" result the callers test
        // for.
        choose(bedWith(condition, 1));
        return idsWhere(condition).value(0);
    }
    // The first new drug order in edit, the main window active, and Space
    // pressed in its instruction field as the nurse presses it; null when
    // there is no such order or the window is not activated.
    TOrderDrugEdit *spaceInTheEditInstruction()
    {
        TfrmBQ_YZLL &s = open();
        // The condition selects new drug orders, the only ones this helper edits.
        const qint64 order = firstOrderWith(QStringLiteral("LB0000 = '0' AND YZZT00 = '0'"));
        if (order <= 0) {
            ADD_FAILURE() << "no new drug order";
            return nullptr;
        }
        edit(order);
        TOrderDrugEdit &e = *s.DrugEdit();
        main->activateWindow();
        // Keyboard input needs an active window. qWaitForWindowActive returns false on timeout,
        // and the helper then returns null after recording the failure.
        if (!QTest::qWaitForWindowActive(main.get())) {
            ADD_FAILURE() << "the main window is not active";
            return nullptr;
        }
        // The edit panel made on the first edit is shown by the message loop.
        QApplication::processEvents();
        // Focus is set by hand so that the key event reaches the instruction field and no other
        // widget.
        e.EditYFZFXG->setFocus();
        QTest::keyClick(e.EditYFZFXG, Qt::Key_Space);
        return &e;
    }
    void edit(qint64 id)
    {
        TWardGrid *g = screen->tsGridYZLL;
        // The grid may sort or filter, so the source row is mapped to its view row before it is
        // selected.
        const int row = rowOf(id);
        // An ASSERT here only returns from this helper; the calling test goes on, so callers that
        // depend on edit mode should check it themselves.
        ASSERT_GE(row, 0);
        // Selects the whole row through the Content column and makes it current, so the Edit
        // button acts on this order.
        g->selectionModel()->setCurrentIndex(g->model()->index(g->viewRowOfSource(row), OrderBrowseCol::Content),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        screen->TBtnEdit->click();
        ASSERT_EQ(screen->Mode(), int(ModeEdit));
    }
    // A doctor other than `other`, chosen in a look-up; returns the id.
    qint64 chooseDoctor(TInputEditBDE *lookup, qint64 other)
    {
        // Takes the lowest doctor id other than `other`. EXPECT_TRUE does not stop the test, so
        // when no such doctor exists the reads below run on an invalid row.
        db::Query q(conn(), QStringLiteral("SELECT ZWXM00, XKH000, PYSM00, WBSM00, YGBH00 FROM VW_BQ_YSBM00 "
                                           "WHERE YGBH00 <> :o ORDER BY YGBH00"));
        q.bind(QStringLiteral("o"), other).exec();
        EXPECT_TRUE(q.next());
        lookup->setText(q.text(QStringLiteral("ZWXM00")));
        // ResultValues is set by hand together with the text, its five entries in the order the
        // SELECT lists the columns.
        lookup->ResultValues = {q.text(QStringLiteral("ZWXM00")), q.text(QStringLiteral("XKH000")), q.text(QStringLiteral("PYSM00")),
                                q.text(QStringLiteral("WBSM00")), QString::number(q.integer(QStringLiteral("YGBH00")))};
        return q.integer(QStringLiteral("YGBH00"));
    }
    qint64 number(const QString &sql, qint64 id)
    {
        // A NULL result converts to 0.
        return db::selectValue(conn(), sql, {{QStringLiteral("id"), id}}).toLongLong();
    }
    // Server time at minute precision in mask form, so the edit's time check always sees today.
    QString nowMask() { return conn().serverNow().toString(QStringLiteral("yyyy.MM.dd HH:mm")); }
};

TEST_P(OrderEdit, TheChecksOfAnEditedDrugOrderInTheirOrder)
{
    // `far` is 31 days ahead, one day past what the time check allows.
    const QString now = conn().serverNow().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
    const QString far = conn().serverNow().addDays(31).toString(QStringLiteral("yyyy.MM.dd HH:mm"));
    using Line = DrugEditFields::Line;
    // A one-line western order that passes every check; longTerm only switches the order kind.
    auto western = [&](bool longTerm) {
        DrugEditFields f;
        f.time = now;
        f.doctor = QStringLiteral("王医生");
        f.longTerm = longTerm;
        f.frequency = QStringLiteral("bid");
        f.usage = QStringLiteral("口服");
        f.lines = {Line{QStringLiteral("阿莫西林"), QStringLiteral("0.5"), QStringLiteral("2"), QStringLiteral("正常")}};
        return f;
    };
    // A herbal order is short-term with doses and decoctions, and its line has no quantity, as the
    // third case shows.
    auto herbal = [&] {
        DrugEditFields f = western(false);
        f.herbal = true;
        f.doses = QStringLiteral("7");
        f.decoctions = QStringLiteral("7");
        f.lines[0].quantity.clear();
        return f;
    };
    // message is the refusal text expected, empty when the fields are accepted; row is the edit
    // line blamed, -1 for refusals of the header. The two time cases also clear the doctor, so
    // they prove that the time is checked before the doctor. The limits hold both ways: 99999
    // doses and 99 decoctions pass, 100000 and 100 are refused. A doctor of one blank counts as
    // empty, and a quantity of "abc" is refused like an empty one.
    const struct Case {
        const char *message;
        std::function<DrugEditFields()> make;
        int row = -1;
    } cases[] = {
        {"", [&] { return western(true); }},
        {"", [&] { return western(false); }},
        {"", [&] { return herbal(); }},
        {"时间输入有误,请重新输入", [&] { auto f = western(true); f.time = QStringLiteral("2026.02.30 10:00"); f.doctor.clear(); return f; }},
        {"时间不能超出范围,请重新输入", [&] { auto f = western(true); f.time = far; f.doctor.clear(); return f; }},
        {"医师不能为空", [&] { auto f = western(true); f.doctor = QStringLiteral(" "); return f; }},
        {"中药贴数不能为空", [&] { auto f = herbal(); f.doses.clear(); return f; }},
        {"中药贴数不能大于99999", [&] { auto f = herbal(); f.doses = QStringLiteral("100000"); return f; }},
        {"", [&] { auto f = herbal(); f.doses = QStringLiteral("99999"); return f; }},
        {"煎药次数不能为空", [&] { auto f = herbal(); f.decoctions.clear(); return f; }},
        {"煎药次数不能大于99", [&] { auto f = herbal(); f.decoctions = QStringLiteral("100"); return f; }},
        {"", [&] { auto f = herbal(); f.decoctions = QStringLiteral("99"); return f; }},
        {"频次不能为空", [&] { auto f = western(true); f.frequency.clear(); return f; }},
        {"用法不能为空", [&] { auto f = western(true); f.usage.clear(); return f; }},
        {"毒麻药品请输入病症", [&] { auto f = western(true); f.diseaseAsked = true; return f; }},
        {"医嘱名称不能为空", [&] { auto f = western(true); f.lines << Line{}; return f; }, 1},
        {"剂量必须大于0", [&] { auto f = herbal(); f.lines[0].dose = QStringLiteral("0"); return f; }, 0},
        {"剂量必须大于0", [&] { auto f = western(true); f.lines[0].dose.clear(); return f; }, 0},
        {"频次单位为小时的长期医嘱处理只能为嘱托", [&] { auto f = western(true); f.cycleUnit = QStringLiteral("小时"); return f; }, 0},
        {"", [&] { auto f = western(true); f.cycleUnit = QStringLiteral("小时"); f.lines[0].kind = QStringLiteral("嘱托"); return f; }},
        {"领药量必须为空", [&] { auto f = western(false); f.lines[0].kind = QStringLiteral("自备药"); f.lines[0].quantity = QStringLiteral("0"); return f; }, 0},
        {"", [&] { auto f = western(false); f.lines[0].kind = QStringLiteral("自备药"); f.lines[0].quantity.clear(); return f; }},
        {"领药量必须大于0", [&] { auto f = western(false); f.lines[0].quantity.clear(); return f; }, 0},
        {"领药量必须大于0", [&] { auto f = western(false); f.lines[0].quantity = QStringLiteral("abc"); return f; }, 0},
    };
    // make() builds a fresh set of fields for each case, so no change made by one case reaches the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const EditRefusal r = CheckDrugOrderEdit(c.make());
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // The blamed row is compared too, so an added blank line is reported as row 1 and not as
        // the header.
        EXPECT_EQ(r.row, c.row);
    }
}

TEST_P(OrderEdit, TheChecksOfAnEditedNonDrugOrder)
{
    // `ok` passes every check; each case below changes one field of a copy of it.
    NonDrugEditFields ok;
    ok.time = conn().serverNow().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
    ok.doctor = QStringLiteral("王医生");
    ok.item = QStringLiteral("换药");
    ok.shortTerm = true;
    ok.days = QStringLiteral("1");
    ok.departmentChosen = true;
    EXPECT_FALSE(CheckNonDrugOrderEdit(ok).refused());
    const struct {
        const char *message;
        std::function<void(NonDrugEditFields &)> change;
    } cases[] = {
        {"时间输入有误,请重新输入", [](NonDrugEditFields &f) { f.time = QStringLiteral("2026.01.01 25:00"); }},
        {"医师不能为空", [](NonDrugEditFields &f) { f.doctor.clear(); }},
        {"医嘱名称不能为空", [](NonDrugEditFields &f) { f.item.clear(); }},
        {"非药品医嘱持续不能为0", [](NonDrugEditFields &f) { f.days = QStringLiteral("0"); }},
        {"执行科室不能为空", [](NonDrugEditFields &f) { f.departmentChosen = false; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        NonDrugEditFields f = ok;
        c.change(f);
        // The cases keep the doctor and item filled, so each message proves the single check its
        // change breaks.
        EXPECT_EQ(CheckNonDrugOrderEdit(f).message, QString::fromUtf8(c.message));
    }
    NonDrugEditFields longTerm = ok;
    // Zero days is refused only for a short-term order; a long-term order with zero days must
    // still pass.
    longTerm.shortTerm = false;
    longTerm.days = QStringLiteral("0");
    EXPECT_FALSE(CheckNonDrugOrderEdit(longTerm).refused()) << "a long-term order has no days";
}

TEST_P(OrderEdit, HandlingKindsOfTheEditLines)
{
    auto names = [](const QList<std::pair<QString, QString>> &kinds) {
        QStringList n;
        for (const auto &k : kinds)
            n << k.first;
        return n;
    };
    // The first argument and the current kind decide the list: 8 kinds for 0 with true, only the
    // current kind when it is one of the two special kinds given with 1 or 2, and 6 otherwise.
    EXPECT_EQ(EditLineKinds(0, true, QString()).size(), 8);
    EXPECT_EQ(names(EditLineKinds(1, true, QStringLiteral("出院带药"))), QStringList{QStringLiteral("出院带药")});
    EXPECT_EQ(names(EditLineKinds(2, true, QStringLiteral("应急领药"))), QStringList{QStringLiteral("应急领药")});
    EXPECT_EQ(EditLineKinds(1, true, QStringLiteral("正常")).size(), 6);
    EXPECT_EQ(EditLineKinds(0, false, QString()).size(), 6);
}

TEST_P(OrderEdit, ARemovedAndAnAddedLineSaveADeleteTheHeaderAndAnInsertInOneTransaction)
{
    TfrmBQ_YZLL &s = open();
    const QString editable = QStringLiteral("LB0000 = '0' AND YZZT00 = '0'");
    const qint64 order = firstOrderWith(editable);
    ASSERT_GT(order, 0);
    QList<qint64> before;
    {
        // The saved line ids of the order, lowest first, to compare against what the delete
        // records.
        db::Query q(conn(), QStringLiteral("SELECT YZMXID FROM BQ_YPYZMX WHERE YZID00 = :id ORDER BY YZMXID"));
        q.bind(QStringLiteral("id"), order).exec();
        while (q.next())
            before << q.integer(QStringLiteral("YZMXID"));
    }
    ASSERT_GE(before.size(), 1);
    edit(order);
    TOrderDrugEdit &e = *s.DrugEdit();
    TOrderGridModel *m = orderGridModel(*s.tsGridYZXG);
    // The edit grid holds exactly one row per saved line.
    ASSERT_EQ(m->rowCount(), before.size());
    e.MaskEditYZXG->setText(nowMask());

    // A drug of the ward's pharmacy that the order does not hold yet.
    const QVariant drug = db::selectValue(
        conn(),
        QStringLiteral("SELECT MIN(s.YPNM00) FROM VW_BQ_YFYPSC s JOIN XT_YPFWFX r ON r.YFBMBH = s.YFBMBH AND r.SLBMBH = :w "
                       "AND r.MRBZ00 = 'Y' AND r.YPLBBH = s.LBBH00 WHERE s.LBBH00 = :lb AND s.YPNM00 NOT IN "
                       "(SELECT YPNM00 FROM BQ_YPYZMX WHERE YZID00 = :id)"),
        {{QStringLiteral("w"), kFirstWard}, {QStringLiteral("lb"), e.EditDrugCategory}, {QStringLiteral("id"), order}});
    // MIN gives NULL when every drug of the category in the ward's default pharmacy is already on
    // the order, and the test stops then.
    ASSERT_TRUE(drug.isValid() && !drug.isNull());

    // A single line may not go.
    if (m->rowCount() == 1) {
        // Runs only when the order has a single line; the delete is refused with this one message,
        // before any question is asked.
        clearMessages();
        s.TBtnDelete->click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("只有一条医嘱不能被删除！")});
    }
    // Add a line, take the drug, then remove the first saved line.
    s.TBtnAdd->click();
    // Add appends one empty line, and SetEditLineDrug below fills that current line.
    ASSERT_EQ(m->rowCount(), before.size() + 1);
    e.SetEditLineDrug(drug.toString(), QString());
    const int added = m->rowCount() - 1;
    m->setText(added, DrugEditCol::Dose, QStringLiteral("2"));
    // The quantity is cleared for a long-term order and set to 1 only when a short-term order left
    // it empty.
    if (!e.IsShortTerm())
        m->setText(added, DrugEditCol::Quantity, QString());
    else if (m->text(added, DrugEditCol::Quantity).isEmpty())
        m->setText(added, DrugEditCol::Quantity, QStringLiteral("1"));
    // Row 0 is the first saved line. The recorder answers Yes to the delete question, and the
    // line's id goes to DeletedEditLineIds instead of being removed at once.
    s.tsGridYZXG->setCurrentSourceRow(0);
    recorder->answer(QMessageBox::Yes);
    s.TBtnDelete->click();
    ASSERT_EQ(s.DeletedEditLineIds, QList<double>{double(before.first())});
    ASSERT_EQ(m->rowCount(), before.size());

    // The calls the save makes, in their order.
    QStringList calls;
    // The callback is called for each stored procedure of the save and records its name with its
    // P_MODE00 text.
    const DrugEditSave values = e.SaveValues();
    ASSERT_TRUE(SaveDrugOrderEdit(frmDB()->DBHis(), values, CurrentUserName, [&](db::StoredProc &p) {
        calls << p.name() + QLatin1Char(':') + p.paramText(QStringLiteral("P_MODE00"));
    })) << messages().join(u'|').toStdString();
    // The expected calls: the removed line first with mode 0, the header with mode 1, mode 1 for
    // each line but the last, mode 0 for the added last line, and finally SP_BQ_YPFJFY, whose
    // P_MODE00 text is empty.
    QStringList expected{QStringLiteral("SP_BQ_YPMXQT:0"), QStringLiteral("SP_BQ_YPYZ00:1")};
    for (int i = 0; i < values.lines.size() - 1; ++i)
        expected << QStringLiteral("SP_BQ_YPYZMX:1");
    expected << QStringLiteral("SP_BQ_YPYZMX:0") << QStringLiteral("SP_BQ_YPFJFY:");
    EXPECT_EQ(calls, expected);

    // What the grid held is what the order holds now, seen by another connection.
    db::Query q(conn(), QStringLiteral("SELECT YPNM00, MCSL00 FROM BQ_YPYZMX WHERE YZID00 = :id ORDER BY YZMXID"));
    // Read through the test's own connection, so the rows are seen only if the save committed.
    q.bind(QStringLiteral("id"), order).exec();
    QStringList stored;
    while (q.next())
        stored << QString::number(q.integer(QStringLiteral("YPNM00"))) + QLatin1Char('/') + QString::number(q.number(QStringLiteral("MCSL00")));
    QStringList edited;
    for (const t_YPYZRecord &l : values.lines)
        edited << QString::number(qint64(l.YPNM00)) + QLatin1Char('/') + QString::number(l.MCSL00);
    // Rows by YZMXID must match the saved lines in their order, the added line last.
    EXPECT_EQ(stored, edited);
    // The removed line's row is gone from the table.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM BQ_YPYZMX WHERE YZMXID = :id"), before.first()), 0);
}

// A failure of the edit's save that is no database error still rolls the
// shared transaction back: nothing half saved waits for another commit.
TEST_P(OrderEdit, AFailureOtherThanADatabaseErrorRollsTheEditSaveBack)
{
    TfrmBQ_YZLL &s = open();
    const QString editable = QStringLiteral("LB0000 = '0' AND YZZT00 = '0'");
    const qint64 order = firstOrderWith(editable);
    ASSERT_GT(order, 0);
    edit(order);
    TOrderDrugEdit &e = *s.DrugEdit();
    // Reads the header row cell by cell, then rolls back the test connection to end whatever
    // transaction its read opened.
    const auto stored = [&] {
        db::Query q(conn(), QStringLiteral("SELECT * FROM BQ_YPYZ00 WHERE YZID00 = :id"));
        q.bind(QStringLiteral("id"), order).exec();
        QStringList cells;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
        conn().rollback();
        return cells;
    };
    const QStringList before = stored();
    DrugEditSave values = e.SaveValues();
    // The remark is changed so that a header update that leaked through would make the row differ
    // from `before`.
    values.remark = QStringLiteral("改过的备注");
    // The callback throws on the first SP_BQ_YPYZMX call, after the header procedure has run. The
    // exception must come out of SaveDrugOrderEdit, the DBHis connection must have left its
    // transaction, and the header must be as before.
    EXPECT_THROW(SaveDrugOrderEdit(frmDB()->DBHis(), values, CurrentUserName,
                                   [](db::StoredProc &p) {
                                       if (p.name() == QLatin1String("SP_BQ_YPYZMX"))
                                           throw std::runtime_error("line failed");
                                   }),
                 std::runtime_error);
    EXPECT_FALSE(frmDB()->DBHis().inTransaction());
    EXPECT_EQ(stored(), before);
}

// A drug no pharmacy keeps, picked on an edit line: refused with a message,
// the line keeps what it had.
TEST_P(OrderEdit, ADrugWithoutAStockRowOnAnEditLineIsRefusedAloud)
{
    TfrmBQ_YZLL &s = open();
    const QString editable = QStringLiteral("LB0000 = '0' AND YZZT00 = '0'");
    const qint64 order = firstOrderWith(editable);
    ASSERT_GT(order, 0);
    edit(order);
    TOrderDrugEdit &e = *s.DrugEdit();
    TOrderGridModel *m = orderGridModel(*s.tsGridYZXG);
    s.tsGridYZXG->setCurrentSourceRow(0);
    const QString drugBefore = m->text(0, DrugEditCol::Drug);
    const double idBefore = EditDrugOrder.Lines.at(0).YPNM00;
    // Confirms first that no pharmacy row exists for drug 1024, so the refusal can only come from
    // the missing stock row.
    ASSERT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM VW_BQ_YFYPSC WHERE YPNM00 = :id"), 1024), 0);
    clearMessages();
    e.SetEditLineDrug(QStringLiteral("1024"), QStringLiteral("氯化钾缓释片"));
    // The message names the drug by the name passed to SetEditLineDrug.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("氯化钾缓释片在本病区的药房没有库存记录，不能录入！")});
    EXPECT_EQ(m->text(0, DrugEditCol::Drug), drugBefore);
    // Neither the grid text nor the loaded line's drug id changes when the choice is refused.
    EXPECT_EQ(EditDrugOrder.Lines.at(0).YPNM00, idBefore);
}

// The instruction of an edited drug order has its look-up too: Space opens
// it over the field, Enter takes the choice and moves on.
TEST_P(OrderEdit, SpaceInTheEditInstructionOpensItsLookUpAndEnterMovesOn)
{
    TOrderDrugEdit *panel = spaceInTheEditInstruction();
    // The helper returns null after recording why, and the test stops here then.
    ASSERT_NE(panel, nullptr);
    TOrderDrugEdit &e = *panel;
    // Space hides the plain field and shows the look-up in its place.
    EXPECT_TRUE(e.IEditYFZFXG1->isVisible());
    EXPECT_FALSE(e.EditYFZFXG->isVisible());
    // Chooses the instruction whose id is 1 in the look-up, as the nurse would.
    ordertest::ChooseRow(e.IEditYFZFXG1,
                         ordertest::LookupRow(conn(), QStringLiteral("SELECT YFSMMC, PYSM00, WBSM00, YFSMID FROM BM_YPYFSM "
                                                                     "WHERE YFSMID = :k"),
                                              1));
    QTest::keyClick(e.IEditYFZFXG1, Qt::Key_Return);
    EXPECT_FALSE(e.IEditYFZFXG1->isVisible());
    EXPECT_TRUE(e.EditYFZFXG->isVisible());
    // Enter writes the chosen instruction's name back into the plain field and shows it again.
    EXPECT_EQ(e.EditYFZFXG->text(), QStringLiteral("饭前服"));
    // Focus must move to the first enabled field of the three in this order, or stay on the
    // instruction field when none is enabled.
    QWidget *next = e.EditYFZFXG;
    for (QWidget *w : std::initializer_list<QWidget *>{e.UMEditTSXG, e.SEditZYTSZXG, e.IEditBZXG})
        if (w->isEnabled()) {
            next = w;
            break;
        }
    EXPECT_EQ(QApplication::focusWidget(), next);
}

// Space in the instruction field opens the look-up's list at once, so that
// the nurse picks from it without a second key.
TEST_P(OrderEdit, SpaceInTheEditInstructionOpensTheLookUpsList)
{
    TOrderDrugEdit *panel = spaceInTheEditInstruction();
    ASSERT_NE(panel, nullptr);
    TOrderDrugEdit &e = *panel;
    ASSERT_TRUE(e.IEditYFZFXG1->isVisible());
    // The list may open only after a pass of the message loop, so the wait polls for up to ten
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.IEditYFZFXG1->popup()->isVisible(); }, 10000));
    EXPECT_GT(e.IEditYFZFXG1->popup()->rows()->rowCount(), 0);
    // Closed here so the popup does not stay open for the tests that follow.
    e.IEditYFZFXG1->popup()->hide();
}

TEST_P(OrderEdit, AnOrderLoadedAfterAnotherKeepsNoneOfItsChoicesAndSavesWhatWasEdited)
{
    TfrmBQ_YZLL &s = open();
    const QString editable = QStringLiteral("LB0000 = '0' AND YZZT00 = '0'");
    const QString bed = bedWith(editable, 1);
    ASSERT_FALSE(bed.isEmpty());
    choose(bed);
    // A second new order: a copy of the first with another doctor.
    {
        const qint64 source = idsWhere(editable).value(0);
        const QDateTime now = conn().serverNow();
        db::StoredProc copy(conn(), QStringLiteral("SP_BQ_YPYZFZ"));
        copy.setParam(QStringLiteral("P_YZID00"), source)
            .setParam(QStringLiteral("P_QYRQ00"), now.toString(QStringLiteral("yyyyMMdd")))
            .setParam(QStringLiteral("P_QYSJ00"), QStringLiteral("08:00:00"))
            .setParam(QStringLiteral("P_PXSJ00"), QStringLiteral("08:00:01"))
            .setParam(QStringLiteral("P_LRRXM0"), QStringLiteral("护士乙"));
        copy.execProc();
        const qint64 other = db::selectValue(conn(), QStringLiteral("SELECT MAX(YGBH00) FROM VW_BQ_YSBM00")).toLongLong();
        db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET KZYS00 = :d WHERE YZID00 = (SELECT MAX(YZID00) FROM BQ_YPYZ00)"),
                    {{QStringLiteral("d"), other}});
        conn().commit();
        screen->TBtnRefresh->click();
        choose(bed);
    }
    const QList<qint64> orders = idsWhere(editable);
    ASSERT_GE(orders.size(), 2);
    // The second order's doctor is read back instead of assumed, so the first order can be given a
    // different one.
    const qint64 secondDoctor = number(QStringLiteral("SELECT KZYS00 FROM BQ_YPYZ00 WHERE YZID00 = :id"), orders[1]);

    edit(orders[0]);
    TOrderDrugEdit &e = *s.DrugEdit();
    // The first order gets a doctor and a diagnosis unlike the second's; TBtnYZLL then returns the
    // screen to browse.
    chooseDoctor(e.IEditYSXG, secondDoctor);
    e.IEditBZXG->ResultValues = {QStringLiteral("某病"), QStringLiteral("1"), QString(), QString(), QStringLiteral("1")};
    s.TBtnYZLL->click();
    ASSERT_EQ(s.Mode(), int(ModeBrowse));

    edit(orders[1]);
    // Every look-up must start empty for the newly loaded order, so nothing chosen for the first
    // order can be saved with the second.
    for (TInputEditBDE *l : {e.IEditYSXG, e.IEditPCXG, e.IEditYFXG, e.IEditBZXG})
        EXPECT_TRUE(l->ResultValues.isEmpty()) << l->objectName().toStdString();
    // The shown name is trimmed before the compare, because the stored name may carry padding.
    EXPECT_EQ(e.IEditYSXG->text(),
              db::selectValue(conn(), QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :id"),
                              {{QStringLiteral("id"), secondDoctor}})
                  .toString()
                  .trimmed());
    e.MaskEditYZXG->setText(nowMask());
    const QString instruction = QStringLiteral("饭后服");
    e.EditYFZFXG->setText(instruction);
    TOrderGridModel *m = orderGridModel(*s.tsGridYZXG);
    // Empty doses, and empty quantities of short-term western lines, are filled with 1, since the
    // checks refuse both when empty.
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->text(r, DrugEditCol::Dose).isEmpty())
            m->setText(r, DrugEditCol::Dose, QStringLiteral("1"));
        if (e.IsShortTerm() && !e.IsHerbal() && m->text(r, DrugEditCol::Quantity).isEmpty())
            m->setText(r, DrugEditCol::Quantity, QStringLiteral("1"));
    }
    m->setText(0, DrugEditCol::Dose, QStringLiteral("3.25"));
    clearMessages();
    s.TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(s.Mode(), int(ModeBrowse));
    EXPECT_EQ(number(QStringLiteral("SELECT KZYS00 FROM BQ_YPYZ00 WHERE YZID00 = :id"), orders[1]), secondDoctor)
        << "the doctor chosen for the first order does not go to the second";
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT YYZF00 FROM BQ_YPYZ00 WHERE YZID00 = :id"),
                              {{QStringLiteral("id"), orders[1]}})
                  .toString(),
              instruction);
    // The first line by YZMXID carries the 3.25 dose set on grid row 0.
    EXPECT_DOUBLE_EQ(db::selectValue(conn(), QStringLiteral("SELECT MCSL00 FROM BQ_YPYZMX WHERE YZID00 = :id ORDER BY YZMXID"),
                                     {{QStringLiteral("id"), orders[1]}})
                         .toDouble(),
                     3.25);
}

TEST_P(OrderEdit, AFailingSaveRollsTheWholeEditBackAndTheEditStays)
{
    TfrmBQ_YZLL &s = open();
    const QString editable = QStringLiteral("LB0000 = '0' AND YZZT00 = '0'");
    const qint64 order = firstOrderWith(editable);
    edit(order);
    TOrderDrugEdit &e = *s.DrugEdit();
    e.MaskEditYZXG->setText(nowMask());
    e.EditYFZFXG->setText(QStringLiteral("不该保存"));
    TOrderGridModel *m = orderGridModel(*s.tsGridYZXG);
    for (int r = 0; r < m->rowCount(); ++r) {
        m->setText(r, DrugEditCol::Dose, QStringLiteral("1"));
        if (e.IsShortTerm() && !e.IsHerbal())
            m->setText(r, DrugEditCol::Quantity, QStringLiteral("1"));
    }
    // Another workstation checks the order meanwhile: the header update is refused.
    db::execSql(conn(), QStringLiteral("UPDATE BQ_YPYZ00 SET YZZT00 = '1' WHERE YZID00 = :id"), {{QStringLiteral("id"), order}});
    // Committed so the change reaches the database before the screen saves; the header procedure
    // then refuses the order.
    conn().commit();
    clearMessages();
    s.TBtnSave->click();
    // Exactly one dialog is shown, with the caption of a failed drug-order procedure, and the
    // screen stays in edit mode.
    ASSERT_EQ(recorder->dialogs.size(), 1u);
    EXPECT_EQ(recorder->dialogs.front().caption, QStringLiteral("调用药品医嘱存储过程出错"));
    EXPECT_EQ(s.Mode(), int(ModeEdit));
    // The screen's connection is rolled back through ExecSQLText before reading. COALESCE makes a
    // NULL instruction compare as an empty text.
    ExecSQLText(QStringLiteral("RollBack"));
    EXPECT_NE(db::selectValue(conn(), QStringLiteral("SELECT COALESCE(YYZF00, '') FROM BQ_YPYZ00 WHERE YZID00 = :id"),
                              {{QStringLiteral("id"), order}})
                  .toString(),
              QStringLiteral("不该保存"));
}

TEST_P(OrderEdit, ANonDrugOrderIsEditedAndSaved)
{
    TfrmBQ_YZLL &s = open();
    const QString editable = QStringLiteral("LB0000 = '1' AND YZZT00 = '0'");
    const qint64 order = firstOrderWith(editable);
    ASSERT_GT(order, 0);
    edit(order);
    TOrderNonDrugEdit &e = *s.NonDrugEdit();
    // Editing a non-drug order shows its own panel and title, with the item name and an executing
    // department already filled.
    EXPECT_TRUE(s.PanelFYPYZXG->isVisible());
    EXPECT_EQ(s.LabelZT->text(), QStringLiteral("非药品医嘱修改"));
    EXPECT_FALSE(e.IEditZLXMMCFXG->text().isEmpty());
    EXPECT_GE(e.EdCmbBoxZXKSFXG->currentIndex(), 0);
    e.MaskEditFXG->setText(nowMask());
    e.CmbBoxZDYJYZXG->setCurrentIndex(1);
    // Zero days on this order is refused with one message, and the later save in the same edit
    // still works.
    e.UMEditTSFXG->setText(QStringLiteral("0"));
    clearMessages();
    s.TBtnSave->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("非药品医嘱持续不能为0")});
    e.UMEditTSFXG->setText(QStringLiteral("3"));
    e.UMEditMCSLFXG->setText(QStringLiteral("2"));
    e.EditBZFXG->setText(QStringLiteral("床旁"));
    clearMessages();
    s.TBtnSave->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(s.Mode(), int(ModeBrowse));
    // The non-drug row is found by YZMXID equal to the order id taken from the view. Choice 1 of
    // the combo box is stored as CLBZ00 "1".
    db::Query q(conn(), QStringLiteral("SELECT CLBZ00, TS0000, MCSL00, BZ0000 FROM BQ_YJYZ00 WHERE YZMXID = :id"));
    q.bind(QStringLiteral("id"), order).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("CLBZ00")), QStringLiteral("1"));
    EXPECT_EQ(q.integer(QStringLiteral("TS0000")), 3);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("MCSL00")), 2.0);
    EXPECT_EQ(q.text(QStringLiteral("BZ0000")), QStringLiteral("床旁"));
}

TEST_P(OrderEdit, ExecutingDepartmentsOfATreatmentItem)
{
    // The lowest treatment item, and the first patient of the first ward whose BRZT00 starts with
    // 2.
    const qint64 item = db::selectValue(conn(), QStringLiteral("SELECT MIN(ZLXMID) FROM BM_ZLZD00")).toLongLong();
    db::Query p(conn(), QStringLiteral("SELECT ZYID00, DQKS00 FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 LIKE '2%' ORDER BY ZYID00"));
    p.bind(QStringLiteral("w"), kFirstWard).exec();
    ASSERT_TRUE(p.next());
    const double stay = p.number(QStringLiteral("ZYID00"));
    const int own = int(p.integer(QStringLiteral("DQKS00")));
    QList<qint64> departments;
    {
        db::Query d(conn(), QStringLiteral("SELECT BMBH00 FROM BM_BMBM00 WHERE BMBH00 <> :w AND BMBH00 <> :o ORDER BY BMBH00"));
        d.bind(QStringLiteral("w"), kFirstWard).bind(QStringLiteral("o"), own).exec();
        // Takes the first two departments that are neither the ward nor the patient's own, so they
        // cannot be mistaken for either result.
        while (d.next() && departments.size() < 2)
            departments << d.integer(QStringLiteral("BMBH00"));
    }
    ASSERT_EQ(departments.size(), 2);
    const QString ward = QString::number(kFirstWard);
    // Each load reads the item's current tables again, so the steps below change the rules one at
    // a time and look at the result.
    auto load = [&] { return LoadExecDepartments(conn(), double(item), ward, stay, own); };
    // With DLBQZX 'N' the item is not tied to the patient's department, which leaves the other
    // rules to decide.
    db::execSql(conn(), QStringLiteral("UPDATE BM_ZLZD00 SET DLBQZX = 'N' WHERE ZLXMID = :i"), {{QStringLiteral("i"), item}});

    // Nothing named anywhere: the patient's own department.
    ExecDepartments d = load();
    EXPECT_EQ(d.ids, QStringList{QString::number(own)});
    // With no department named anywhere, the patient's own department is the single entry and is
    // chosen.
    EXPECT_EQ(d.chosen, 0);

    // Departments that carry the item out at all, the ward itself left out.
    for (qint64 k : {departments[0], qint64(kFirstWard)})
        db::execSql(conn(), QStringLiteral("INSERT INTO XT_KSZXXM (ZLXMID, ZXKSBH) VALUES (:i, :k)"),
                    {{QStringLiteral("i"), item}, {QStringLiteral("k"), k}});
    d = load();
    // Departments named in XT_KSZXXM are offered, but the ward's own entry is left out.
    EXPECT_EQ(d.ids, QStringList{QString::number(departments[0])});

    // The ward's routing comes first and alone.
    db::execSql(conn(), QStringLiteral("INSERT INTO XT_XMFWFX (ZLXMID, SQXMKS, JSXMKS) VALUES (:i, :w, :k)"),
                {{QStringLiteral("i"), item}, {QStringLiteral("w"), kFirstWard}, {QStringLiteral("k"), departments[1]}});
    d = load();
    // A routing row for this ward replaces the whole list with its one department.
    EXPECT_EQ(d.ids, QStringList{QString::number(departments[1])});
    EXPECT_EQ(d.names.size(), 1);

    // An item always carried out by the patient's department.
    db::execSql(conn(), QStringLiteral("UPDATE BM_ZLZD00 SET DLBQZX = 'Y' WHERE ZLXMID = :i"), {{QStringLiteral("i"), item}});
    d = load();
    // DLBQZX 'Y' overrides the routing and the department list alike.
    EXPECT_EQ(d.ids, QStringList{QString::number(own)});
    // Nothing was committed, so the rollback removes every row and flag this test added.
    conn().rollback();
}

// Instantiates the parameterized OrderEdit cases; the TEST_P bodies above do not run without it.
WARD_DB_TEST_SUITE(OrderEdit);

} // namespace
