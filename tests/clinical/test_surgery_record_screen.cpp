// The surgery and anaesthesia record: operations chosen from the
// dictionary stamp the server's date; code and method are required, and a
// row without a date takes the one above.
#include "clinical/RecordsFixture.h"

#include "clinical/UnitBQ_SsMzXx.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace surgery_record_screen_tests {

using namespace recordstest;
using ward::TfrmBQ_SsMzXx;

namespace {

class SurgeryRecord : public RecordsTest {
protected:
    TfrmBQ_SsMzXx &open()
    {
        ward::CurrentPatientZYH = QStringLiteral("300001");
        screen = execute<TfrmBQ_SsMzXx>(QStringLiteral("BQ_B_SSMZXX"));
        return *screen;
    }
    // Types a letter into the cell of `field` and picks `values` from the
    // look-up it opens.
    void pick(const QString &field, const QStringList &values)
    {
        ward::TInputEditBDE *e = lookUpByKey(*screen, -1, field, Qt::Key_A);
        ASSERT_TRUE(e) << field.toStdString();
        EXPECT_EQ(e->text(), QStringLiteral("a"));
        choose(*e, values);
    }
    QStringList stored()
    {
        return rowsOf(QStringLiteral("SELECT SSBH00, SSMC00, MZBH00, MZMC00, SSRQ00, YGBH00 FROM BQ_SSMZXX WHERE ZYID00 = 1 "
                                     "ORDER BY SSRQ00, SSBH00"));
    }
    TfrmBQ_SsMzXx *screen = nullptr;
};

TEST_P(SurgeryRecord, AnOperationFromTheDictionaryAndOneTypedByHand)
{
    open();
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("病人手术麻醉信息"));
    EXPECT_EQ(screen->Mode(), QStringLiteral("Edit"));
    ASSERT_EQ(screen->Rows().rowCount(), 1);
    // The stored date shows as stored.
    EXPECT_EQ(screen->Rows().text(0, QStringLiteral("SSRQ00")), QStringLiteral("20020819"));
    EXPECT_TRUE(screen->Rows().isFieldReadOnly(QStringLiteral("SSMC00")));

    screen->TBtnCancelClick();
    screen->TBtnAddClick();
    const int r = screen->Rows().rowCount() - 1;
    screen->DBGridEh1->setCurrentSourceRow(r);
    pick(QStringLiteral("SSBH00"), {QStringLiteral("53.0001"), QStringLiteral("腹股沟疝修补术")});
    EXPECT_EQ(screen->Rows().text(r, QStringLiteral("SSRQ00")), QStringLiteral("2002.08.20"));
    // The method typed by hand has no code.
    type(screen->Rows(), r, QStringLiteral("MZMC00"), QStringLiteral("局部浸润"));
    ASSERT_TRUE(screen->TBtnSaveClick());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("47.0901 阑尾切除术 02 硬膜外麻醉 20020819 8"),
                                    QStringLiteral("53.0001 腹股沟疝修补术  局部浸润 20020820 7")}));

    // Choosing a method stamps today's date on a row that had one; a code
    // typed by hand keeps a blank name.
    screen->TBtnAddClick();
    const int typed = screen->Rows().rowCount() - 1;
    type(screen->Rows(), typed, QStringLiteral("SSBH00"), QStringLiteral("99.9999"));
    type(screen->Rows(), typed, QStringLiteral("MZMC00"), QStringLiteral("全麻"));
    for (int r = 0; r < screen->Rows().rowCount(); ++r)
        if (screen->Rows().text(r, QStringLiteral("SSBH00")) == QLatin1String("47.0901"))
            screen->DBGridEh1->setCurrentSourceRow(r);
    pick(QStringLiteral("MZMC00"), {QStringLiteral("全身麻醉"), QStringLiteral("01")});
    ASSERT_TRUE(screen->TBtnSaveClick());
    const QStringList rows = stored();
    EXPECT_EQ(rows.value(0), QStringLiteral("47.0901 阑尾切除术 01 全身麻醉 20020820 8"));
    // The typed row carries the date of the row above it.
    EXPECT_EQ(rows.value(2), QStringLiteral("99.9999   全麻 20020820 7"));
    EXPECT_EQ(rows.size(), 3);
}

TEST_P(SurgeryRecord, CodeMethodAndDateAreChecked)
{
    open();
    const struct {
        const char *field, *text, *message;
    } cases[] = {{"SSBH00", "", "手术编号不能为空"},
                 {"MZMC00", "", "麻醉方式不能为空"},
                 {"SSRQ00", "2002.02.30", "手术日期输入有误"},
                 {"SSRQ00", "", "手术日期输入有误"}};
    for (const auto &c : cases) {
        screen->TBtnCancelClick();
        screen->TBtnEditClick();
        type(screen->Rows(), 0, QLatin1String(c.field), QString::fromUtf8(c.text));
        recorder->boxes.clear();
        EXPECT_FALSE(screen->TBtnSaveClick()) << c.message;
        EXPECT_TRUE(shown(QString::fromUtf8(c.message))) << c.message;
        EXPECT_EQ(screen->Rows().fieldOfColumn(screen->DBGridEh1->currentIndex().column()), QLatin1String(c.field));
    }
    EXPECT_EQ(stored(), QStringList{QStringLiteral("47.0901 阑尾切除术 02 硬膜外麻醉 20020819 8")});
}

TEST_P(SurgeryRecord, AnyRowIsDeletedWhileBrowsing)
{
    open();
    screen->TBtnCancelClick();
    screen->DBGridEh1->setCurrentSourceRow(0);
    recorder->answer(QMessageBox::Yes);
    screen->TBtnDeleteClick();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(screen->Rows().rowCount(), 0);
    screen->TBtnDeleteClick();
    EXPECT_TRUE(shown(QStringLiteral("无记录可删除！")));
}

WARD_DB_TEST_SUITE(SurgeryRecord);

} // namespace

} // namespace surgery_record_screen_tests
