// The drug dictionaries kept on the ward: contraindication groups and the
// usages a drug allows, driven by objectName on a small ward on both back
// ends; and what order and prescription entry read of them.
#include "app/ShellFixture.h"
#include "pharmacy/PrescriptionFixture.h"

#include "app/Globals.h"
#include "components/CheckedRowSet.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "database/Query.h"
#include "database/procedures/DrugContraindication.h"
#include "pharmacy/DrugDictionaryRules.h"
#include "pharmacy/PrescriptionScreens.h"
#include "pharmacy/UnitBQ_Ypyfgxdy.h"
#include "pharmacy/UnitBq_Ypjjzdwh.h"

#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace scriptest;
using namespace ward;
using db::ContraindicationResult;
using db::selectValue;

namespace {

// ---- Rules as tables ---------------------------------------------------------------------------

ContraGroupRow row(bool same, qint64 group, const QString &name, qint64 drug = 509, bool saved = true)
{
    // Sets the drug name only when a drug id is given, so `row(..., 0, ...)` gives a row with
    // neither id nor name. Such a row is the shape the renumbering drops (when unsaved) or refuses
    // (when saved).
    return {same, group, name, drug, drug ? QStringLiteral("药") : QString(), saved};
}

// Renders each row as "group/name", so a whole grid can be compared in one assertion. For example,
// group 10 named A0 becomes "10/A0".
QStringList numbered(const QList<ContraGroupRow> &rows)
{
    QStringList out;
    for (const ContraGroupRow &r : rows)
        out << QStringLiteral("%1/%2").arg(r.group).arg(r.name);
    return out;
}

// Each case runs `RenumberContraGroups` on a grid and compares the resulting numbers and names.
// For example, in the second case the third row has no mark, is unsaved and has group 0. With
// `tableMax` 9 it gets 9 + 1 = 10, and its name A turns into A0. The second and third rows then
// read "3/A" and "10/A0".
TEST(ContraGroupRenumbering, TheFourCasesOfTheGridGiveTheirNumbersAndNames)
{
    // `what` is streamed into each failure message to name the case. `tableMax` is the highest
    // group number already in the table, which the next new group counts up from.
    struct Case {
        const char *what;
        QList<ContraGroupRow> rows;
        qint64 tableMax;
        QStringList expected;
    };
    const QString A = QStringLiteral("A"), B = QStringLiteral("B");
    const QList<Case> cases = {
        {"a new row in the group above joins it", {row(false, 3, A), row(true, 3, A), row(true, 0, QString(), 509, false)}, 9,
         {"3/A", "3/A", "3/A"}},
        {"a new group named like the one above", {row(false, 3, A), row(true, 3, A), row(false, 0, A, 509, false)}, 9,
         {"3/A", "3/A", "10/A0"}},
        {"the mark cleared on the second of three", {row(false, 3, A), row(false, 3, A), row(true, 3, A)}, 9,
         {"3/A", "10/A0", "10/A0"}},
        {"the first of group 5 ticked joins group 4", {row(false, 4, B), row(true, 4, B), row(true, 5, A), row(true, 5, A)}, 9,
         {"4/B", "4/B", "4/B", "4/B"}},
        {"an empty table starts at 1", {row(false, 0, A, 509, false), row(true, 0, QString(), 505, false)}, 0,
         {"1/A", "1/A"}},
        {"a new row placed first gets the next number", {row(false, 0, B, 509, false), row(false, 3, A), row(true, 3, A)}, 9,
         {"10/B", "3/A", "3/A"}},
        {"an untouched group keeps its number past a gap", {row(false, 2, A), row(false, 7, B), row(true, 7, B)}, 9,
         {"2/A", "7/B", "7/B"}},
    };
    // Each case is taken by copy because `cases` is const and `RenumberContraGroups` rewrites the
    // rows it is given in place. The expected lists are checked against those rewritten rows.
    for (Case c : cases) {
        const ContraRenumbering r = RenumberContraGroups(c.rows, c.tableMax);
        // A `refused` of -1 means no row stopped the save. Otherwise it holds the index of the
        // offending row, as the next test shows with 1.
        EXPECT_EQ(r.refused, -1) << c.what;
        EXPECT_EQ(numbered(c.rows), c.expected) << c.what;
    }
}

// An unsaved row without a drug at index 1 is only reported in `dropped` and removed, which leaves
// two rows in group 3. A saved row whose drug is 0 instead sets `refused` to its index.
TEST(ContraGroupRenumbering, ANewRowWithoutDrugLeavesButASavedOneStopsTheSave)
{
    QList<ContraGroupRow> rows{row(false, 3, QStringLiteral("A")), row(true, 0, QString(), 0, false),
                               row(true, 3, QStringLiteral("A"))};
    ContraRenumbering r = RenumberContraGroups(rows, 9);
    EXPECT_EQ(r.dropped, QList<int>{1});
    EXPECT_EQ(numbered(rows), (QStringList{"3/A", "3/A"}));

    QList<ContraGroupRow> emptied{row(false, 3, QStringLiteral("A")), row(true, 3, QStringLiteral("A"), 0, true)};
    r = RenumberContraGroups(emptied, 9);
    EXPECT_EQ(r.refused, 1);
    // The size staying 2 shows the saved row was neither dropped nor removed when the save was
    // refused.
    EXPECT_EQ(emptied.size(), 2) << "nothing is renumbered when the save is refused";
}

TEST(ContraGroupRenumbering, MarksFollowTheGroupAbove)
{
    // A mark is true only when a row's group equals the group of the row just above it. The first
    // row is always false, and the last 3 is false even though group 3 appeared earlier, because
    // it follows a 5.
    EXPECT_EQ(DeriveSameGroupMarks({3, 3, 5, 5, 3}), (QList<bool>{false, true, false, true, false}));
    EXPECT_TRUE(DeriveSameGroupMarks({}).isEmpty());
}

// ---- Screens ------------------------------------------------------------------------------------

QStringList rowsOf(db::Connection &c, const QString &sql)
{
    // Joins the trimmed cells of each result row with '|', so a query's result compares as a list
    // of strings such as "1|降压与补液|505" whatever the padding of the values.
    db::Query q(c, sql);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString().trimmed();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

class DrugDictionaries : public shelltest::ShellTest {
protected:
    // Once the base has skipped the test, nothing is seeded. Otherwise the order is: seed the ward
    // and modules, create the nurse with the four rights the screens check, register the screens,
    // then show the main window as that nurse.
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped())
            return;
        seedWard(conn());
        seedModules();
        userWithRights(kNurse, QStringLiteral("77"),
                       {QStringLiteral("BQ_S_JJYPWH"), QStringLiteral("BQ_S_YPFWFX"), QStringLiteral("BQ_S_YPYFGXDY"),
                        QStringLiteral("BQ_Q_YPBMCX")});
        RegisterPrescriptionScreens();
        showMain(QString::number(kNurse));
        // The recorder is cleared after `showMain`, so boxes raised while the main window opened
        // do not count in the tests' message checks.
        recorder->boxes.clear();
        recorder->dialogs.clear();
        CurrentWardId = QString::number(kWard);
        // The screens read the ward id and user name from these globals, which are set after the
        // main window is shown.
        CurrentUserName = QStringLiteral("王护士");
    }
    template <class T>
    std::unique_ptr<T> open()
    {
        // Processes pending events after `show`, so whatever the form queues on showing has run
        // before the test reads its rows and buttons. The returned pointer owns the form for the
        // rest of the test.
        auto d = std::make_unique<T>();
        d->show();
        QApplication::processEvents();
        return d;
    }
    QStringList table(const QString &sql) { return rowsOf(conn(), sql); }
    // Stands in for choosing from the lookup. It sets the text and the `ResultValues` pair of name
    // and drug id, then emits `exited`, the signal the form reacts to. A failed `ASSERT` here
    // leaves only this helper.
    static void pick(TInputEditBDE *p, const QString &name, qint64 orderDrug)
    {
        ASSERT_TRUE(p->isVisible());
        p->setText(name);
        p->ResultValues = {name, QString::number(orderDrug)};
        emit p->exited();
    }
    static void cell(TWardGrid *g, int row, const QString &field)
    {
        // The source row is mapped to its view row and the field to its column before the current
        // cell is set, so the right cell is chosen even if the grid's view order differs from the
        // rows.
        g->setCurrentIndex(g->model()->index(g->viewRowOfSource(row), g->columnByField(field)));
    }
    void group(qint64 id, int number, const QString &name, qint64 orderDrug)
    {
        // Writes a group row straight into `BM_YPJJB0` and commits it, so a form opened afterwards
        // reads it as already saved.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YPJJB0 (ID0000, ZB0000, ZBMC00, YZYYP0) VALUES (:i, :z, :n, :d)"),
                    {{QStringLiteral("i"), id}, {QStringLiteral("z"), number}, {QStringLiteral("n"), name},
                     {QStringLiteral("d"), orderDrug}});
        conn().commit();
    }
};

TEST_P(DrugDictionaries, AGroupKeptHereIsRefusedByTheContraindicationCheckOfEntry)
{
    // The form opens in state "SAVE" with an empty table, and the check reports no violation for
    // the drug list before any group exists.
    auto d = open<TfrmBq_Ypjjzdwh>();
    EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    EXPECT_FALSE(d->TBtnSave->isEnabled());
    ASSERT_EQ(d->Rows()->rowCount(), 0);
    EXPECT_FALSE(CheckDrugContraindication(conn(), QStringLiteral("1009,1005,")).violated());

    QTest::mouseClick(d->TBtnAdd, Qt::LeftButton);
    EXPECT_EQ(d->EditState(), QStringLiteral("ADD"));
    EXPECT_FALSE(d->TBtnDelete->isEnabled());
    d->Rows()->setValue(0, QStringLiteral("ZBMC00"), QStringLiteral("降压与补液"));
    cell(d->DBGridEhYpjj, 0, QStringLiteral("YPMC00"));
    // A key typed into the drug-name cell brings up `InpEdtYp`, which `pick` asserts is visible
    // before choosing.
    QTest::keyClick(d->DBGridEhYpjj, Qt::Key_X);
    pick(d->InpEdtYp, QStringLiteral("硝苯地平片"), 509);
    // The pick moves to a new row of the same group.
    ASSERT_EQ(d->Rows()->rowCount(), 2);
    EXPECT_EQ(d->Rows()->text(1, QStringLiteral("TZ0000")), QStringLiteral("Y"));
    cell(d->DBGridEhYpjj, 1, QStringLiteral("YPMC00"));
    QTest::keyClick(d->DBGridEhYpjj, Qt::Key_L);
    pick(d->InpEdtYp, QStringLiteral("氯化钠注射液"), 505);
    ASSERT_EQ(d->Rows()->rowCount(), 3);

    // The empty third row is dropped and the two drugs get group 1, because an empty table starts
    // numbering at 1.
    QTest::mouseClick(d->TBtnSave, Qt::LeftButton);
    EXPECT_EQ(d->EditState(), QStringLiteral("SAVE"));
    EXPECT_EQ(table(QStringLiteral("SELECT ZB0000, ZBMC00, YZYYP0 FROM BM_YPJJB0 ORDER BY YZYYP0")),
              (QStringList{"1|降压与补液|505", "1|降压与补液|509"}))
        << "the empty third row is left out";
    EXPECT_EQ(d->Rows()->rowCount(), 2);
    EXPECT_EQ(d->Rows()->text(1, QStringLiteral("TZ0000")), QStringLiteral("Y"));

    // Once the group is saved, the same drug list that passed before is reported as group 1, while
    // a list with another drug still passes.
    const ContraindicationResult r = CheckDrugContraindication(conn(), QStringLiteral("1009,1005,"));
    EXPECT_EQ(r.group, 1);
    EXPECT_FALSE(CheckDrugContraindication(conn(), QStringLiteral("1009,1030,")).violated());

    // Saving again without a change writes nothing twice.
    QTest::mouseClick(d->TBtnEdit, Qt::LeftButton);
    QTest::mouseClick(d->TBtnSave, Qt::LeftButton);
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_YPJJB0")).toInt(), 2);
}

// Three rows in group 3 plus one in group 9 give a highest number of 9. On load, row 1 is marked
// "Y" (same group as above) and row 3 is marked "N" (9 differs from 3), without counting as a
// change.
TEST_P(DrugDictionaries, ClearingTheMarkStartsANewGroupAboveTheTablesHighestNumber)
{
    group(1, 3, QStringLiteral("A"), 509);
    group(2, 3, QStringLiteral("A"), 505);
    group(3, 3, QStringLiteral("A"), 530);
    group(4, 9, QStringLiteral("Z"), 524);
    auto d = open<TfrmBq_Ypjjzdwh>();
    ASSERT_EQ(d->Rows()->rowCount(), 4);
    EXPECT_EQ(d->Rows()->text(1, QStringLiteral("TZ0000")), QStringLiteral("Y"));
    EXPECT_EQ(d->Rows()->text(3, QStringLiteral("TZ0000")), QStringLiteral("N"));
    EXPECT_FALSE(d->Rows()->hasChanges()) << "the derived marks are no change";

    QTest::mouseClick(d->TBtnEdit, Qt::LeftButton);
    // Clearing the mark on row 1 splits rows 1 and 2 (IDs 2 and 3) from ID 1. They become group 9
    // + 1 = 10 named A0, while ID 4 keeps 9.
    d->Rows()->setValue(1, QStringLiteral("TZ0000"), QStringLiteral("N"));
    QTest::mouseClick(d->TBtnSave, Qt::LeftButton);
    EXPECT_EQ(table(QStringLiteral("SELECT ID0000, ZB0000, ZBMC00 FROM BM_YPJJB0 ORDER BY ID0000")),
              (QStringList{"1|3|A", "2|10|A0", "3|10|A0", "4|9|Z"}));
    // After the split, the pair whose drugs are now in different groups reports group 0, while a
    // pair inside the new group reports 10.
    EXPECT_EQ(CheckDrugContraindication(conn(), QStringLiteral("1009,1005,")).group, 0);
    EXPECT_EQ(CheckDrugContraindication(conn(), QStringLiteral("1005,1030,")).group, 10);
}

TEST_P(DrugDictionaries, ASavedRowWhoseDrugWasEmptiedIsNotDeletedSilently)
{
    group(1, 3, QStringLiteral("A"), 509);
    group(2, 3, QStringLiteral("A"), 505);
    auto d = open<TfrmBq_Ypjjzdwh>();
    QTest::mouseClick(d->TBtnEdit, Qt::LeftButton);
    // Emptying the drug of a saved row must refuse the save. The box names the second row, "第2行",
    // for index 1, the form stays in "EDIT", and both rows stay in the table.
    d->Rows()->setValue(1, QStringLiteral("YPMC00"), QVariant());
    QTest::mouseClick(d->TBtnSave, Qt::LeftButton);
    ASSERT_FALSE(recorder->boxes.empty());
    EXPECT_TRUE(recorder->boxes.back().text.contains(QStringLiteral("第2行")));
    EXPECT_EQ(d->EditState(), QStringLiteral("EDIT"));
    EXPECT_EQ(selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_YPJJB0")).toInt(), 2);

    // Cancel brings the rows back as read; a direct delete removes one row only.
    QTest::mouseClick(d->TBtnCancel, Qt::LeftButton);
    EXPECT_EQ(d->Rows()->text(1, QStringLiteral("YPMC00")), QStringLiteral("氯化钠注射液"));
    EXPECT_TRUE(d->TBtnDelete->isEnabled());
    cell(d->DBGridEhYpjj, 0, QStringLiteral("YPMC00"));
    // The answer is queued before the click because the confirmation box is raised during the
    // click itself. Only the row under the current cell, ID 1, is removed.
    recorder->answer(QMessageBox::Yes);
    QTest::mouseClick(d->TBtnDelete, Qt::LeftButton);
    EXPECT_EQ(recorder->boxes.back().text, QStringLiteral("删除成功!"));
    EXPECT_EQ(table(QStringLiteral("SELECT ID0000, ZB0000 FROM BM_YPJJB0")), QStringList{"2|3"});
    EXPECT_EQ(d->Rows()->rowCount(), 1);
}

// ---- Usage relations -----------------------------------------------------------------------------

class UsageRelations : public DrugDictionaries {
protected:
    void SetUp() override
    {
        DrugDictionaries::SetUp();
        if (IsSkipped())
            return;
        // Category 2 gets a name and category 3 is added, so three categories exist. Forms and
        // usage classes are then seeded under them.
        db::execSql(conn(), QStringLiteral("UPDATE BM_YPLB00 SET LBMC00 = '中草药' WHERE LBBH00 = '2'"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YPLB00 (LBBH00, LBMC00) VALUES ('3', '材料')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YPJX00 (JXBH00, JXMC00, LBBH00) VALUES ('01', '片剂', '0'), "
                                           "('03', '注射剂', '0'), ('21', '饮片', '2'), ('31', '敷料', '3')"));
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YPYL00 (YLBH00, YLMC00, LBBH00) VALUES ('0002', '心血管', '0'), "
                                           "('2001', '补益药', '2')"));
        // Derives each drug's form and class. Category 2 drugs get form 21 and class 2001; other
        // drugs with unit 片 get form 01, all the rest 03. Class 0002 goes only to 1009, and every
        // other drug gets NULL.
        db::execSql(conn(), QStringLiteral("UPDATE BM_YD0000 SET JXBH00 = CASE WHEN LBBH00 = '2' THEN '21' WHEN ZYFYDW = "
                                           "'片' THEN '01' ELSE '03' END, YLBH00 = CASE WHEN LBBH00 = '2' THEN '2001' "
                                           "WHEN YPNM00 = 1009 THEN '0002' ELSE NULL END"));
        // Drug 509 starts with usage id '1' linked, which the usage test expects to show as 口服.
        db::execSql(conn(), QStringLiteral("INSERT INTO BM_YPYFGX (YZYYP0, YFID00) VALUES (509, '1')"));
        conn().commit();
    }
    static QStringList texts(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        // Sorted, so list contents compare regardless of the order the form fills them.
        out.sort();
        return out;
    }
    // Walks from the first top-level item, matching each step against the first-column text of the
    // children. A missing step yields null for the rest of the path, and with duplicate names the
    // last match wins because the loop does not stop.
    static QTreeWidgetItem *node(QTreeWidget *t, const QStringList &path)
    {
        QTreeWidgetItem *n = t->topLevelItem(0);
        for (const QString &step : path) {
            QTreeWidgetItem *next = nullptr;
            for (int i = 0; n && i < n->childCount(); ++i)
                if (n->child(i)->text(0) == step)
                    next = n->child(i);
            n = next;
        }
        return n;
    }
};

TEST_P(UsageRelations, TheTreeHasEachFormUnderItsOwnCategoryAndTheTwinHoldsTheCodes)
{
    auto d = open<TfrmBQ_Ypyfgxdy>();
    QTreeWidgetItem *root = d->TrVwYp->topLevelItem(0);
    // Only three categories sit under the root, so the form seeded for category 3 must not appear
    // anywhere in the tree.
    ASSERT_EQ(root->childCount(), 3) << "the first three categories by code";
    EXPECT_EQ(root->child(2)->text(0), QStringLiteral("中草药"));
    // `CodeOf` gives the code kept beside each node: "All" for the root, "jxfl" for a form group
    // and the form code, here 01, for a form.
    EXPECT_EQ(d->CodeOf(root), QStringLiteral("All"));
    QTreeWidgetItem *tablets = node(d->TrVwYp, {QStringLiteral("西药"), QStringLiteral("剂型分类"), QStringLiteral("片剂")});
    ASSERT_TRUE(tablets);
    EXPECT_EQ(d->CodeOf(tablets), QStringLiteral("01"));
    EXPECT_EQ(d->CodeOf(tablets->parent()), QStringLiteral("jxfl"));
    // The form of the unlisted category is under none of the three.
    EXPECT_FALSE(d->TrVwYp->findItems(QStringLiteral("敷料"), Qt::MatchExactly | Qt::MatchRecursive).size());
    // Only the herbal form 21 is under 中草药, and 成药 has no forms.
    EXPECT_EQ(node(d->TrVwYp, {QStringLiteral("中草药"), QStringLiteral("剂型分类")})->childCount(), 1);
    EXPECT_EQ(node(d->TrVwYp, {QStringLiteral("成药"), QStringLiteral("剂型分类")})->childCount(), 0);
}

TEST_P(UsageRelations, HerbalAndWesternDrugsOfferTheirOwnUsagesAndAddingTwiceIsRefused)
{
    auto d = open<TfrmBQ_Ypyfgxdy>();
    QTreeWidgetItem *tablets = node(d->TrVwYp, {QStringLiteral("西药"), QStringLiteral("剂型分类"), QStringLiteral("片剂")});
    // The form node is selected before the drug is looked for, so its drug children are present
    // when the loop below searches them.
    d->TrVwYp->setCurrentItem(tablets);
    ASSERT_GE(tablets->childCount(), 1);
    QTreeWidgetItem *nifedipine = nullptr;
    for (int i = 0; i < tablets->childCount(); ++i)
        if (tablets->child(i)->text(0) == QStringLiteral("硝苯地平片"))
            nifedipine = tablets->child(i);
    ASSERT_TRUE(nifedipine);
    d->TrVwYp->setCurrentItem(nifedipine);
    // The current code of a drug node is "Y" followed by its drug id, here 509.
    EXPECT_EQ(d->CurrentCode(), QStringLiteral("Y509"));
    EXPECT_EQ(d->InpEdtYd->text(), QStringLiteral("硝苯地平片"));
    EXPECT_EQ(texts(d->LstVwAllYf), (QStringList{QStringLiteral("口服"), QStringLiteral("皮下注射"), QStringLiteral("静滴")}));
    EXPECT_EQ(texts(d->LstVwYxyf), QStringList{QStringLiteral("口服")});

    // 口服 again with 静滴: one refusal, 静滴 added.
    for (const QString &u : {QStringLiteral("口服"), QStringLiteral("静滴")})
        d->LstVwAllYf->findItems(u, Qt::MatchExactly).first()->setSelected(true);
    recorder->boxes.clear();
    recorder->dialogs.clear();
    // With 口服 already linked, adding both gives exactly one refusal box. 静滴 is still stored, as
    // usage id '2'.
    QTest::mouseClick(d->BtnAdd, Qt::LeftButton);
    EXPECT_EQ(messages().count(QStringLiteral("一个药品只能定义一个用法，不能重复！")), 1);
    EXPECT_EQ(table(QStringLiteral("SELECT YFID00 FROM BM_YPYFGX WHERE YZYYP0 = 509 ORDER BY YFID00")),
              (QStringList{"1", "2"}));
    EXPECT_EQ(texts(d->LstVwYxyf), (QStringList{QStringLiteral("口服"), QStringLiteral("静滴")}));

    // A herb lists the herbal usages; back on a western drug the western ones.
    QTreeWidgetItem *pieces = node(d->TrVwYp, {QStringLiteral("中草药"), QStringLiteral("剂型分类"), QStringLiteral("饮片")});
    // Selecting the herbal form first loads its one drug, whose usage list holds only 水煎服. Going
    // back to 509 restores the three western usages.
    d->TrVwYp->setCurrentItem(pieces);
    ASSERT_EQ(pieces->childCount(), 1);
    d->TrVwYp->setCurrentItem(pieces->child(0));
    EXPECT_EQ(texts(d->LstVwAllYf), QStringList{QStringLiteral("水煎服")});
    d->TrVwYp->setCurrentItem(nifedipine);
    EXPECT_EQ(texts(d->LstVwAllYf).size(), 3);

    // Removing: the chosen usage goes, and order entry no longer offers it.
    d->LstVwYxyf->findItems(QStringLiteral("口服"), Qt::MatchExactly).first()->setSelected(true);
    // The delete asks for confirmation, answered Yes in advance. Only the selected usage row, id
    // '1', is removed.
    recorder->answer(QMessageBox::Yes);
    QTest::mouseClick(d->BtnDelete, Qt::LeftButton);
    EXPECT_EQ(table(QStringLiteral("SELECT YFID00 FROM BM_YPYFGX WHERE YZYYP0 = 509")), QStringList{"2"});
    EXPECT_EQ(texts(d->LstVwYxyf), QStringList{QStringLiteral("静滴")});
}

TEST_P(UsageRelations, FindingADrugNeedsItsNodeLoaded)
{
    auto d = open<TfrmBQ_Ypyfgxdy>();
    d->InpEdtYd->setText(QStringLiteral("当归"));
    // The drug id is the sixth result value, here 540. Before `CheckBox1` is clicked, the same
    // query reports the drug as not found.
    d->InpEdtYd->ResultValues = {QStringLiteral("当归"), QString(), QString(), QString(), QString(), QStringLiteral("540")};
    recorder->boxes.clear();
    QTest::mouseClick(d->BtnQuery, Qt::LeftButton);
    EXPECT_TRUE(messages().contains(QStringLiteral("没找到该药品！")));

    d->CheckBox1->click();
    d->InpEdtYd->setText(QStringLiteral("当归"));
    d->InpEdtYd->ResultValues = {QStringLiteral("当归"), QString(), QString(), QString(), QString(), QStringLiteral("540")};
    recorder->boxes.clear();
    QTest::mouseClick(d->BtnQuery, Qt::LeftButton);
    // After `CheckBox1` is clicked, the query raises no box and selects Y540, a herb offering only
    // 水煎服.
    EXPECT_TRUE(recorder->boxes.empty());
    EXPECT_EQ(d->CurrentCode(), QStringLiteral("Y540"));
    EXPECT_EQ(texts(d->LstVwAllYf), QStringList{QStringLiteral("水煎服")});
}

WARD_DB_TEST_SUITE(DrugDictionaries);
WARD_DB_TEST_SUITE(UsageRelations);

} // namespace
