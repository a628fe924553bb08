// The descriptive order item dialog, opened from the main window's command
// on the demo hospital: codes proposed from the name, the item saved by the
// server procedure (which commits it), and found again by its initials.
#include "DemoWardFixture.h"

#include "components/TExpandComboBox.h"
#include "components/TInputEditBDE.h"
#include "app/ServerTime.h"
#include "database/StoredProc.h"
#include "orders/UnitBQ_AddYzxm.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ward;

namespace {

class AddOrderItem : public ordertest::DemoWardTest {
protected:
    void SetUp() override
    {
        DemoWardTest::SetUp();
        if (IsSkipped())
            return;
        registered << QStringLiteral("TFrmBQ_AddYzxm");
        showMain(QStringLiteral("0"));
    }

    // Opens the dialog through its menu command and runs `steps` in it.
    void withDialog(const std::function<void(TFrmBQ_AddYzxm &)> &steps)
    {
        bool shown = false;
        recorder->driveDialog = [&](QDialog &d) {
            auto *dialog = qobject_cast<TFrmBQ_AddYzxm *>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            shown = true;
            steps(*dialog);
            return int(QDialog::Rejected);
        };
        action(QStringLiteral("BQ_S_TJMSYZ"))->trigger();
        recorder->driveDialog = nullptr;
        ASSERT_TRUE(shown);
    }

    static void typeName(TFrmBQ_AddYzxm &d, const QString &name)
    {
        d.EdtZlxmjc->setText(name);
        emit d.EdtZlxmjc->editingFinished();
    }

    QVariantList itemRow(const QString &name)
    {
        // Read on a second connection: only committed work is there.
        auto other = database().connect(QStringLiteral("other"));
        db::Query q(*other, QStringLiteral("SELECT ZLXMBH, LBBZ00, LBBH00, PYSM00, WBSM00, BZ0000, QYRQ00, SFYXSQ "
                                           "FROM BM_ZLZD00 WHERE ZLXMJC = :mc"));
        q.bind(QStringLiteral("mc"), name).exec();
        QVariantList row;
        if (q.next()) {
            for (int i = 0; i < 8; ++i)
                row << q.value(i);
        }
        return row;
    }
};

TEST_P(AddOrderItem, ProposesTheCodesSavesAndIsFoundByItsInitials)
{
    withDialog([&](TFrmBQ_AddYzxm &d) {
        // The demo dictionary has one descriptive group: it is chosen.
        ASSERT_EQ(d.ECmbBoxLBBZ->count(), 1);
        EXPECT_EQ(d.ECmbBoxLBBZ->currentText(), QStringLiteral("描述"));
        EXPECT_EQ(d.DTPckQyrq->date(), GetServerDateTime().date());

        typeName(d, QStringLiteral("重症监护 24小时"));
        EXPECT_EQ(d.EdtPYM->text(), QStringLiteral("ZZJH24XS"));
        EXPECT_EQ(d.EdtWbm->text(), QStringLiteral("TUJR24IJ"));
        d.Edtbz->setText(QStringLiteral("入ICU后"));
        QTest::mouseClick(d.BtnConfirm, Qt::LeftButton);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("增加成功！")});
        // Ready for the next item.
        EXPECT_TRUE(d.EdtZlxmjc->text().isEmpty());
        EXPECT_TRUE(d.EdtPYM->text().isEmpty());
        EXPECT_TRUE(d.Edtbz->text().isEmpty());
    });
    const QVariantList row = itemRow(QStringLiteral("重症监护 24小时"));
    ASSERT_EQ(row.size(), 8);
    EXPECT_EQ(row.at(0).toString(), QStringLiteral("009004")); // after 009001..009003
    EXPECT_EQ(row.at(1).toString(), QStringLiteral("1"));
    EXPECT_EQ(row.at(2).toInt(), 9);
    EXPECT_EQ(row.at(3).toString(), QStringLiteral("ZZJH24XS"));
    EXPECT_EQ(row.at(4).toString(), QStringLiteral("TUJR24IJ"));
    EXPECT_EQ(row.at(5).toString(), QStringLiteral("入ICU后"));
    EXPECT_EQ(row.at(6).toString(), GetServerDateTime().date().toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(row.at(7).toString(), QStringLiteral("Y"));

    // A nurse finds it in an order entry's look-up edit by its initials.
    QWidget form;
    TInputEditBDE *edit = CreateLookupEdit(&form, "IEditZlxm", QStringLiteral("BM_ZLZD00"),
                                           {{"ZLXMJC", "名称", 160, true}, {"ZLXMBH", "编码", 60, true},
                                            {"PYSM00", "拼音", 60, false}, {"WBSM00", "五笔", 60, false}},
                                           QStringLiteral("PYSM00"), QStringLiteral("WBSM00"), QStringLiteral("ZLXMBH"));
    edit->setEnterBh(true); // Enter takes the one row the typed code finds
    edit->setInputFieldIndex(svPYM);
    ASSERT_TRUE(edit->LookupExact(QStringLiteral("zzjh")));
    EXPECT_EQ(edit->ResultValues.value(0), QStringLiteral("重症监护 24小时"));
    edit->setInputFieldIndex(svWBM);
    ASSERT_TRUE(edit->LookupExact(QStringLiteral("tujr")));
    EXPECT_EQ(edit->ResultValues.value(1), QStringLiteral("009004"));
}

TEST_P(AddOrderItem, CodesAreLookedUpOnceAndMayBeChangedOrEmptied)
{
    // A second group (nursing orders): with several groups the second is chosen.
    db::execSql(conn(), QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, LBBH00) "
                                       "VALUES (6, '006', '护理组', '0', 6)"));
    conn().commit();
    withDialog([&](TFrmBQ_AddYzxm &d) {
        ASSERT_EQ(d.ECmbBoxLBBZ->count(), 2);
        EXPECT_EQ(d.ECmbBoxLBBZ->currentValue(), QStringLiteral("009"));
        d.ECmbBoxLBBZ->setCurrentIndex(0);

        typeName(d, QStringLiteral("  翻身拍背 "));
        EXPECT_EQ(d.EdtPYM->text(), QStringLiteral("FSPB"));
        // The user's own code stays when the name is left again unchanged.
        d.EdtPYM->setText(QStringLiteral("FS"));
        typeName(d, QStringLiteral("翻身拍背"));
        EXPECT_EQ(d.EdtPYM->text(), QStringLiteral("FS"));
        d.EdtWbm->clear();
        QTest::mouseClick(d.BtnConfirm, Qt::LeftButton);
    });
    const QVariantList row = itemRow(QStringLiteral("翻身拍背"));
    ASSERT_EQ(row.size(), 8);
    EXPECT_EQ(row.at(0).toString(), QStringLiteral("006001"));
    EXPECT_EQ(row.at(3).toString(), QStringLiteral("FS"));
    EXPECT_TRUE(row.at(4).isNull()); // an emptied code is sent as null
}

TEST_P(AddOrderItem, MissingEntriesAndRefusalsKeepWhatWasTyped)
{
    withDialog([&](TFrmBQ_AddYzxm &d) {
        QTest::mouseClick(d.BtnConfirm, Qt::LeftButton);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("项目类别、项目简称不能为空！")});
        clearMessages();

        // A name the dictionary holds already: the server refuses it.
        typeName(d, QStringLiteral("病重"));
        EXPECT_EQ(d.EdtPYM->text(), QStringLiteral("BZ"));
        QTest::mouseClick(d.BtnConfirm, Qt::LeftButton);
        ASSERT_EQ(recorder->dialogs.size(), 1u);
        EXPECT_EQ(recorder->dialogs.front().caption, QStringLiteral("添加医嘱字典"));
        EXPECT_TRUE(recorder->dialogs.front().message.contains(QStringLiteral("已存在"))) 
            << recorder->dialogs.front().message.toStdString();
        EXPECT_EQ(d.EdtZlxmjc->text(), QStringLiteral("病重"));
        EXPECT_EQ(d.EdtPYM->text(), QStringLiteral("BZ"));
    });
    EXPECT_EQ(db::selectValue(conn(), QStringLiteral("SELECT COUNT(*) FROM BM_ZLZD00 WHERE ZLXMJC = :mc"),
                              {{QStringLiteral("mc"), QStringLiteral("病重")}})
                  .toInt(),
              1);
}

TEST_P(AddOrderItem, ANameTypedAgainInALaterShowingGetsItsCodes)
{
    // The first showing looks the name up and is left without saving.
    withDialog([&](TFrmBQ_AddYzxm &d) {
        typeName(d, QStringLiteral("翻身拍背"));
        EXPECT_EQ(d.EdtPYM->text(), QStringLiteral("FSPB"));
    });
    // The same name in the next showing is proposed its codes again and is
    // saved with them, so that it is found by its initials.
    withDialog([&](TFrmBQ_AddYzxm &d) {
        EXPECT_TRUE(d.EdtPYM->text().isEmpty());
        typeName(d, QStringLiteral("翻身拍背"));
        EXPECT_EQ(d.EdtPYM->text(), QStringLiteral("FSPB"));
        EXPECT_EQ(d.EdtWbm->text(), QStringLiteral("TTRU"));
        QTest::mouseClick(d.BtnConfirm, Qt::LeftButton);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("增加成功！")});
        clearMessages();
        // After a save the entries are empty, and the name typed again is looked up again.
        typeName(d, QStringLiteral("翻身拍背"));
        EXPECT_EQ(d.EdtPYM->text(), QStringLiteral("FSPB"));
    });
    const QVariantList row = itemRow(QStringLiteral("翻身拍背"));
    ASSERT_EQ(row.size(), 8);
    EXPECT_EQ(row.at(3).toString(), QStringLiteral("FSPB"));
    EXPECT_EQ(row.at(4).toString(), QStringLiteral("TTRU"));
}

WARD_DB_TEST_SUITE(AddOrderItem);

} // namespace
