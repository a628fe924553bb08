// The transfer screen and the ward patient browser as a nurse uses them on
// the demo ward, both back ends: a patient transferred to another ward
// through the whole run (the stay on the new ward, the old bed free, a
// movement record, gone from the old ward's browser); the settled-bills
// rule; the target dialog; the browser's items, context, day figures and
// drag-and-drop bed change.
#include "FlowFixture.h"

#include "app/Globals.h"
#include "app/TfrmMain.h"
#include "app/WardParameters.h"
#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "components/WardPatientChooser.h"
#include "components/WidgetHelpers.h"
#include "database/SqlFunctions.h"
#include "database/StatementCache.h"
#include "patients/UnitBQ_Brll.h"
#include "patients/UnitBQ_Brzq.h"
#include "patients/UnitBQ_zqys.h"
#include "support/Keyboard.h"

#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace transfer_browser_screens_tests {

using namespace ward;
using namespace flowtest;

namespace {

constexpr int kOtherWard = 202;

class TransferScreen : public FlowTest {
protected:
    TfrmBQ_Brzq &open() { return *(screen = &openScreen<TfrmBQ_Brzq>("frmBQ_BRZQ")); }
    void choose(qint64 stay)
    {
        screen->EdtCh->setText(bedOf(stay));
        QTest::keyClick(screen->EdtCh, Qt::Key_Return);
        ASSERT_EQ(qint64(screen->StayId()), stay);
    }
    TfrmBQ_Brzq *screen = nullptr;
};

TEST_P(TransferScreen, APatientIsTransferredAfterTheCleanUpAndLeavesTheWardAndItsBrowser)
{
    stockAndMoney();
    ParamBQ_ZQSFBXJS = QStringLiteral("N");
    const qint64 stay = stays().first();
    const QString bed = bedOf(stay);
    const QString today = conn().serverNow().date().toString(QStringLiteral("yyyyMMdd"));
    const auto outToday = [&] {
        return value(QStringLiteral("SELECT COUNT(DISTINCT ZYID00) FROM BQ_BRLDXX WHERE BQH000 = :w AND JSZT00 = '转出' "
                                    "AND JSRQ00 = :d"),
                     {{QStringLiteral("w"), kWard}, {QStringLiteral("d"), today}});
    };
    const qint64 outBefore = outToday();
    TfrmBQ_Brzq &s = open();
    choose(stay);
    QString target;
    drive = [&](QDialog &d) -> int {
        if (auto *z = qobject_cast<TfrmBQ_zqys *>(&d)) {
            // The other wards only, the first with its first department,
            // the attending doctor preset.
            EXPECT_EQ(z->ECmbBq->findText(CurrentWardName), -1);
            z->ECmbBq->setCurrentValue(QString::number(kOtherWard));
            target = z->ECmbKs->currentValue();
            EXPECT_EQ(z->InpEdtZkys->ResultValues.value(4), stayRow(stay, "ZZYS00"));
        }
        return confirmEverything(d);
    };
    clearMessages();
    s.TBtnZq->click();
    EXPECT_TRUE(said("病人转区成功！")) << saidAll().toStdString();
    ASSERT_FALSE(target.isEmpty());
    EXPECT_EQ(stayRow(stay, "BRZT00, DQBQ00, DQKS00, COALESCE(RYCWH0, '-')"),
              QStringLiteral("1|%1|%2|-").arg(kOtherWard).arg(target));
    EXPECT_EQ(bedState(bed), QStringLiteral("0|0"));
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BQH000, JSZT00, JSRQ00 FROM BQ_BRLDXX WHERE ZYID00 = :z AND JSZT00 IS NOT NULL"),
                   {{QStringLiteral("z"), stay}}),
              QStringList{QStringLiteral("%1|转出|%2").arg(kWard).arg(today)});
    EXPECT_EQ(rows(conn(), QStringLiteral("SELECT BRLB00 FROM VW_BQ_DDSZBR WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}}),
              QStringList{QStringLiteral("转入病人")});
    // The screen reloaded without him.
    for (int r = 0; r < s.Patients()->count(); ++r)
        EXPECT_NE(s.Patients()->model()->value(r, QStringLiteral("ZYID00")).toLongLong(), stay);

    // The old ward's browser: his bed is free, he is nowhere, and the day
    // figures count him transferred out.
    auto &b = openScreen<TfrmBQ_Brll>("frmBQ_BRLL");
    b.RefreshBrowser();
    for (int r = 0; r < b.ItemCount(); ++r) {
        EXPECT_NE(b.Value(r, 13).toLongLong(), stay);
        if (b.Value(r, 0) == bed)
            EXPECT_EQ(b.Caption(r), bed);
    }
    EXPECT_EQ(b.DayFigures()[5], outBefore + 1);
    EXPECT_EQ(outToday(), outBefore + 1);
}

TEST_P(TransferScreen, APausedNonDrugOrderRefusesTheTransferByName)
{
    ParamBQ_ZQSFBXJS = QStringLiteral("N");
    const qint64 stay = stays().first();
    finishWith(stay);
    const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
    const qint64 paused = value(QStringLiteral("SELECT MIN(YZMXID) FROM BQ_YJYZ00 WHERE ZYID00 = :z"), z);
    ASSERT_GT(paused, 0);
    db::execSql(conn(), QStringLiteral("UPDATE BQ_YJYZ00 SET YZZT00 = '5' WHERE YZMXID = :o"), {{QStringLiteral("o"), paused}});
    conn().commit();
    const QString item = db::selectValue(conn(), QStringLiteral("SELECT ZLXMJC FROM BQ_YJYZ00 WHERE YZMXID = :o"),
                                         {{QStringLiteral("o"), paused}})
                             .toString()
                             .trimmed();
    TfrmBQ_Brzq &s = open();
    choose(stay);
    drive = [&](QDialog &d) -> int {
        if (auto *t = qobject_cast<TfrmBQ_zqys *>(&d))
            t->ECmbBq->setCurrentValue(QString::number(kOtherWard));
        return confirmEverything(d);
    };
    clearMessages();
    QTest::mouseClick(s.TBtnZq, Qt::LeftButton);
    EXPECT_FALSE(said("病人转区成功！"));
    EXPECT_TRUE(saidAll().contains(QStringLiteral("病人还有未停止的非药医嘱（") + item)) << saidAll().toStdString();
    EXPECT_EQ(stayRow(stay, "BRZT00, DQBQ00"), QStringLiteral("20|%1").arg(kWard));
}

TEST_P(TransferScreen, UnsettledBillsStopTheRunBeforeAnyQuestionWhenTheHospitalRequiresIt)
{
    const qint64 stay = stays().first();
    db::execSql(conn(), QStringLiteral("INSERT INTO ZY_BRFY00 (DJH000, ZYID00, HJJE00, JZDH00) VALUES (99000001, :z, 10, 0)"),
                {{QStringLiteral("z"), stay}});
    conn().commit();
    TfrmBQ_Brzq &s = open();
    choose(stay);
    ParamBQ_ZQSFBXJS = QStringLiteral("Y");
    clearMessages();
    s.TBtnZq->click();
    ASSERT_FALSE(recorder->boxes.empty());
    EXPECT_EQ(recorder->boxes.front().text, QStringLiteral("该病人还有未结算的费用，请结算完在办理转区！"));
    EXPECT_EQ(recorder->boxes.size(), 1u) << saidAll().toStdString();
    EXPECT_EQ(stayRow(stay, "BRZT00, DQBQ00"), QStringLiteral("20|%1").arg(kWard));
    // With 'N' the bills are not counted: the question comes.
    ParamBQ_ZQSFBXJS = QStringLiteral("N");
    no.insert(QStringLiteral("转区确认"), QMessageBox::No);
    clearMessages();
    s.TBtnZq->click();
    ASSERT_FALSE(recorder->boxes.empty());
    EXPECT_EQ(recorder->boxes.front().caption, QStringLiteral("转区确认"));
    EXPECT_EQ(recorder->boxes.front().text,
              QStringLiteral("您确定要对\"%1床病人 %2\"进行转区治疗！").arg(bedOf(stay), stayRow(stay, "XM0000")));
}

TEST_P(TransferScreen, TheTargetDialogWarnsAndItsCloseBoxTransfersNothing)
{
    TfrmBQ_zqys d(main.get());
    d.PresetDoctor(0, QString());
    d.show();
    QApplication::processEvents();
    EXPECT_GT(d.ECmbBq->count(), 0);
    EXPECT_GT(d.ECmbKs->count(), 0);
    clearMessages();
    d.BtnOk->click();
    EXPECT_TRUE(said("医生不能为空！")) << saidAll().toStdString();
    EXPECT_TRUE(d.isVisible());
    d.ECmbKs->setCurrentIndex(-1);
    clearMessages();
    d.BtnOk->click();
    EXPECT_TRUE(said("科室不能为空！")) << saidAll().toStdString();
    d.close();

    // Closed by its close box with the attending doctor preset: no target.
    drive = [](QDialog &dialog) {
        dialog.close();
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(TfrmBQ_zqys::Ask(stayRow(stays().first(), "ZZYS00").toLongLong(), QStringLiteral("某医生"), main.get()));
}

class WardBrowser : public FlowTest {
protected:
    TfrmBQ_Brll &open() { return *(browser = &openScreen<TfrmBQ_Brll>("frmBQ_BRLL")); }
    int rowOfBed(const QString &bed) const
    {
        for (int r = 0; r < browser->ItemCount(); ++r)
            if (browser->Value(r, 0) == bed)
                return r;
        return -1;
    }
    TfrmBQ_Brll *browser = nullptr;
};

TEST_P(WardBrowser, ShowsEveryBedWithItsCaptionPictureAndTheDayFigures)
{
    const qint64 stay = stays().first();
    const QString extra = emptyBeds().first();
    db::execSql(conn(), QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '2', ZYID00 = :z WHERE CH0000 = :b"),
                {{QStringLiteral("z"), stay}, {QStringLiteral("b"), extra}});
    db::execSql(conn(), QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '4' WHERE CH0000 = :b"),
                {{QStringLiteral("b"), emptyBeds().last()}});
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET HLJBID = NULL WHERE ZYID00 = :z"), {{QStringLiteral("z"), stay}});
    conn().commit();
    TfrmBQ_Brll &b = open();
    EXPECT_EQ(b.ItemCount(), value(QStringLiteral("SELECT COUNT(*) FROM BM_CWK000 WHERE BQH000 = :w AND CWZT00 <> '4'"),
                                   {{QStringLiteral("w"), kWard}}));
    EXPECT_EQ(b.Items()->columnCount(), 21);
    EXPECT_EQ(b.Items()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("病人"));
    // The patient shows on his own bed and his extra bed, with the picture
    // of a stay without nursing level.
    const int own = rowOfBed(bedOf(stay)), held = rowOfBed(extra);
    ASSERT_GE(own, 0);
    ASSERT_GE(held, 0);
    for (int r : {own, held}) {
        EXPECT_EQ(b.Value(r, 2), stayRow(stay, "XM0000"));
        EXPECT_EQ(b.Picture(r), 13);
        EXPECT_EQ(b.Caption(r), BedItemCaption(b.Value(r, 0), b.Value(r, 1), b.Value(r, 2), b.Value(r, 18), QString()));
    }
    const QString free = emptyBeds().first();
    EXPECT_EQ(b.Caption(rowOfBed(free)), free);
    EXPECT_EQ(b.Picture(rowOfBed(free)), 0);
    // The day figures in the main window's hint panel.
    EXPECT_EQ(main->SBarPanel(3)->text(), DayFiguresText(b.DayFigures()));
    EXPECT_EQ(b.DayFigures()[0],
              value(QStringLiteral("SELECT COUNT(*) FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 IN ('20', '22', '23')"),
                    {{QStringLiteral("w"), kWard}}));
}

// Birth dates come from the admissions office unchecked: one that is no
// calendar day (a 30 February, a month 13, the year 0000, a date after a
// blank) leaves that patient's age empty, and every bed of the ward shows.
TEST_P(WardBrowser, ABirthDateThatIsNoDayLeavesOnlyThatAgeEmpty)
{
    const QList<qint64> in = stays();
    ASSERT_GE(in.size(), 5);
    const QStringList births = {QStringLiteral("19800230"), QStringLiteral("19801301"), QStringLiteral("00000101"),
                                QStringLiteral(" 1980023"), QStringLiteral("19800101")};
    for (int i = 0; i < births.size(); ++i)
        db::execSql(conn(),
                    QStringLiteral("UPDATE BM_BRXXB0 SET CSRQ00 = :d WHERE BRID00 = "
                                   "(SELECT BRID00 FROM ZY_BRXXB0 WHERE ZYID00 = :z)"),
                    {{QStringLiteral("d"), births.at(i)}, {QStringLiteral("z"), in.at(i)}});
    conn().commit();
    TfrmBQ_Brll &b = open();
    EXPECT_EQ(saidAll(), QString());
    EXPECT_EQ(b.ItemCount(), value(QStringLiteral("SELECT COUNT(*) FROM BM_CWK000 WHERE BQH000 = :w AND CWZT00 <> '4'"),
                                   {{QStringLiteral("w"), kWard}}));
    for (int i = 0; i < births.size(); ++i) {
        SCOPED_TRACE(births.at(i).toStdString());
        const int row = rowOfBed(bedOf(in.at(i)));
        ASSERT_GE(row, 0);
        EXPECT_EQ(b.Value(row, 2), stayRow(in.at(i), "XM0000"));
        // The last one is a day: its age as the ward sees it today.
        EXPECT_EQ(b.Value(row, 8), i < 4 ? QString() : db::ageText(births.at(i), QDate::currentDate()));
    }
    EXPECT_TRUE(b.Value(rowOfBed(bedOf(in.at(4))), 8).endsWith(QStringLiteral("岁")));
}

// The timer's refresh over the same beds takes each change into the items
// it already shows: a new name, a nursing level removed, a bed taken as an
// extra bed; nothing stays selected.
TEST_P(WardBrowser, ARefreshOverTheSameBedsShowsEveryChange)
{
    const qint64 stay = stays().first();
    const QString extra = emptyBeds().first();
    TfrmBQ_Brll &b = open();
    const int items = b.ItemCount();
    const int own = rowOfBed(bedOf(stay)), held = rowOfBed(extra);
    ASSERT_GE(own, 0);
    ASSERT_GE(held, 0);
    ASSERT_EQ(b.Caption(held), extra);
    b.SelectRow(own);
    db::execSql(conn(), QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '2', ZYID00 = :z WHERE CH0000 = :b"),
                {{QStringLiteral("z"), stay}, {QStringLiteral("b"), extra}});
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET HLJBID = NULL, XM0000 = '改名测试' WHERE ZYID00 = :z"),
                {{QStringLiteral("z"), stay}});
    conn().commit();
    b.RefreshBrowser();
    EXPECT_EQ(b.ItemCount(), items);
    EXPECT_EQ(b.SelectedRow(), -1);
    for (int r : {own, held}) {
        EXPECT_EQ(b.Value(r, 2), QStringLiteral("改名测试"));
        EXPECT_EQ(b.Value(r, 13).toLongLong(), stay);
        EXPECT_EQ(b.Picture(r), 13);
        EXPECT_EQ(b.Caption(r), BedItemCaption(b.Value(r, 0), b.Value(r, 1), QStringLiteral("改名测试"), b.Value(r, 18),
                                               QString()));
    }
}

// The details view, chosen from the pop-up menu, lists every bed in the
// first thirteen columns at their design width, and keeps them so over a
// refresh that changes a bed and over one that makes the items anew.
TEST_P(WardBrowser, TheDetailsViewShowsTheFirstThirteenColumnsOfEveryBed)
{
    const qint64 stay = stays().first();
    TfrmBQ_Brll &b = open();
    QAction *details = nullptr;
    for (QAction *a : b.BuildPopupMenu()->actions())
        if (a->menu())
            for (QAction *v : a->menu()->actions())
                if (v->text() == QStringLiteral("详细信息"))
                    details = v;
    ASSERT_NE(details, nullptr);
    details->trigger();
    auto *view = qobject_cast<QTreeView *>(b.Views->currentWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("TvBr"));
    const auto expectColumns = [&] {
        EXPECT_EQ(view->model()->rowCount(), b.ItemCount());
        for (int c = 0; c < 21; ++c) {
            EXPECT_EQ(view->isColumnHidden(c), c >= 13) << c;
            if (c < 13)
                EXPECT_EQ(view->columnWidth(c), DesignColumnWidth(*view, 80)) << c;
        }
    };
    expectColumns();
    const int own = rowOfBed(bedOf(stay));
    ASSERT_GE(own, 0);
    db::execSql(conn(), QStringLiteral("UPDATE ZY_BRXXB0 SET XM0000 = '详细测试' WHERE ZYID00 = :z"),
                {{QStringLiteral("z"), stay}});
    conn().commit();
    b.RefreshBrowser();
    expectColumns();
    EXPECT_EQ(view->model()->index(own, 3).data().toString(), QStringLiteral("详细测试"));
    // A bed taken out of use: the items are made anew.
    db::execSql(conn(), QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '4' WHERE CH0000 = :b"),
                {{QStringLiteral("b"), emptyBeds().last()}});
    conn().commit();
    const int items = b.ItemCount();
    b.RefreshBrowser();
    EXPECT_EQ(b.ItemCount(), items - 1);
    expectColumns();
}

TEST_P(WardBrowser, PickingAnItemSetsTheWardContextAndTheStatusLine)
{
    const qint64 stay = stays().first();
    TfrmBQ_Brll &b = open();
    b.SelectRow(rowOfBed(bedOf(stay)));
    EXPECT_EQ(CurrentPatientZYID, QString::number(stay));
    EXPECT_EQ(CurrentPatientZYH, stayRow(stay, "ZYH000"));
    EXPECT_EQ(CurrentPatientBed, bedOf(stay));
    EXPECT_TRUE(b.LblPatient->text().startsWith(QStringLiteral("姓名:") + stayRow(stay, "XM0000") + QStringLiteral("; ")))
        << b.LblPatient->text().toStdString();
    EXPECT_TRUE(b.LblPatient->text().contains(QStringLiteral("元; 入院日期:"))) << b.LblPatient->text().toStdString();
    const QString free = emptyBeds().first();
    b.SelectRow(rowOfBed(free));
    EXPECT_EQ(CurrentPatientBed, free);
    EXPECT_TRUE(CurrentPatientZYH.isEmpty());
    EXPECT_EQ(CurrentPatientZYID, QStringLiteral("0"));
    EXPECT_EQ(b.LblPatient->text(), QStringLiteral("空床"));
    b.SelectRow(-1);
    EXPECT_TRUE(CurrentPatientBed.isEmpty());
    EXPECT_TRUE(b.LblPatient->text().isEmpty());
    // The pop-up offers the nine commands as the rights allow.
    QMenu *menu = b.BuildPopupMenu();
    QStringList names;
    for (QAction *a : menu->actions())
        if (!a->objectName().isEmpty())
            names << a->objectName();
    EXPECT_EQ(names.mid(0, 9), TfrmBQ_Brll::MenuActions());
}

TEST_P(WardBrowser, ADropMovesThePatientToAFreeBedAndNothingElse)
{
    const QList<qint64> inWard = stays();
    ASSERT_GE(inWard.size(), 2);
    const qint64 stay = inWard.first();
    const QString from = bedOf(stay);
    const QString free = emptyBeds().first();
    TfrmBQ_Brll &b = open();
    b.SelectRow(rowOfBed(from));
    clearMessages();
    b.ItemDropped(rowOfBed(from)); // on itself
    b.ItemDropped(-1);             // on an empty spot
    EXPECT_TRUE(messages().isEmpty()) << saidAll().toStdString();
    EXPECT_EQ(bedOf(stay), from);
    // No in the question changes nothing.
    no.insert(QStringLiteral("换床确认"), QMessageBox::No);
    b.ItemDropped(rowOfBed(free));
    EXPECT_EQ(bedOf(stay), from);
    no.clear();
    // An occupied bed is refused by the procedure; nothing moves.
    const QString other = bedOf(inWard.at(1));
    clearMessages();
    b.ItemDropped(rowOfBed(other));
    EXPECT_EQ(bedOf(stay), from);
    EXPECT_EQ(bedOf(inWard.at(1)), other);
    EXPECT_FALSE(said("病人换床成功"));
    // A free bed: moved, doctors kept, the browser refreshed.
    const QString doctors = stayRow(stay, "COALESCE(ZZYS00, 0), COALESCE(ZRYS00, 0), COALESCE(SXYS00, ZYYS00, 0)");
    b.SelectRow(rowOfBed(from));
    clearMessages();
    b.ItemDropped(rowOfBed(free));
    EXPECT_TRUE(said("病人换床成功")) << saidAll().toStdString();
    EXPECT_EQ(bedOf(stay), free);
    EXPECT_EQ(bedState(from), QStringLiteral("0|0"));
    EXPECT_EQ(stayRow(stay, "COALESCE(ZZYS00, 0), COALESCE(ZRYS00, 0), COALESCE(SXYS00, ZYYS00, 0)"), doctors);
    EXPECT_EQ(b.Value(rowOfBed(free), 13).toLongLong(), stay);
    EXPECT_EQ(b.SelectedRow(), -1);
}

// A patient dragged with the mouse onto a free bed moves there. The list
// view starts a real drag of its item; the drop is delivered with the drag's
// own data to the main window, which hands it on to the widget under the
// point that takes drops, as the platform's drag does.
TEST_P(WardBrowser, APatientDraggedWithTheMouseOntoAFreeBedMovesThere)
{
    const qint64 stay = stays().first();
    const QString from = bedOf(stay);
    const QString free = emptyBeds().first();
    main->resize(1600, 1200);
    TfrmBQ_Brll &b = open();
    b.parentWidget()->showMaximized();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QApplication::processEvents();
    QListView *view = b.LvBr;
    const QRect source = view->visualRect(b.Items()->index(rowOfBed(from), 0));
    const QRect target = view->visualRect(b.Items()->index(rowOfBed(free), 0));
    ASSERT_TRUE(view->viewport()->rect().contains(source.center()));
    ASSERT_TRUE(view->viewport()->rect().contains(target.center()));

    // Pressed on the patient and moved: the view starts its drag.
    const QPoint at = source.center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseMove(view->viewport(), at + QPoint(2, 0));
    QTest::mouseMove(view->viewport(), at + QPoint(3 * QApplication::startDragDistance(), 0));
    QDrag *drag = view->findChild<QDrag *>();
    ASSERT_NE(drag, nullptr) << "the view started no drag";
    QMimeData data;
    for (const QString &format : drag->mimeData()->formats())
        data.setData(format, drag->mimeData()->data(format));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at + QPoint(3 * QApplication::startDragDistance(), 0));

    // Carried over the free bed and dropped, through the main window.
    QWindow *window = main->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint start = view->viewport()->mapTo(main.get(), at);
    const QPoint end = view->viewport()->mapTo(main.get(), target.center());
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(start, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(end, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    EXPECT_TRUE(move.isAccepted());
    clearMessages();
    QDropEvent drop(QPointF(end), actions, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(testsupport::waitUntil([this] { return said("病人换床成功"); })) << saidAll().toStdString();
    EXPECT_EQ(bedOf(stay), free);
    EXPECT_EQ(bedState(from), QStringLiteral("0|0"));
}

TEST_P(WardBrowser, OpeningReadsTheBedsAndTheDayFiguresOnce)
{
    // The browser as the first window of the frame, as after the login.
    main->CloseAllChildWindows();
    QApplication::processEvents();
    QStringList reads;
    db::setQueryObserver([&](const QString &sql, const auto &, bool write) {
        if (!write)
            reads << sql;
    });
    TfrmBQ_Brll &b = open();
    QApplication::processEvents();
    db::setQueryObserver({});
    EXPECT_GT(b.ItemCount(), 0);
    EXPECT_EQ(reads.filter(BrowserBedListSql()).size() + reads.filter(BrowserDayFiguresSql()).size(), 2)
        << reads.join(QLatin1Char('\n')).toStdString();
}

TEST_P(WardBrowser, LeavingTheWindowStopsTheTimerAndComingBackRefreshesAtOnce)
{
    TfrmBQ_Brll &b = open();
    EXPECT_TRUE(b.Timer1->isActive());
    EXPECT_EQ(b.Timer1->interval(), 120000);
    b.FormDeactivate();
    EXPECT_FALSE(b.Timer1->isActive());
    // Meanwhile another workstation takes an empty bed for a patient.
    const QString bed = emptyBeds().first();
    const qint64 stay = stays().first();
    db::execSql(conn(), QStringLiteral("UPDATE BM_CWK000 SET CWZT00 = '2', ZYID00 = :z WHERE CH0000 = :b"),
                {{QStringLiteral("z"), stay}, {QStringLiteral("b"), bed}});
    conn().commit();
    QTest::qWait(1100);
    b.FormActivate();
    EXPECT_TRUE(b.Timer1->isActive());
    EXPECT_EQ(b.Value(rowOfBed(bed), 13).toLongLong(), stay);
}

WARD_DB_TEST_SUITE(TransferScreen);
WARD_DB_TEST_SUITE(WardBrowser);

} // namespace

} // namespace transfer_browser_screens_tests
