#include "app/BaseForms.h"
#include "app/WardParameters.h"
#include "components/ComponentHooks.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace ward;

TEST(ComponentHooks, UserInputSettingsReachTheLookupEditsOfAForm)
{
    installComponentHooks();
    QWidget form;
    auto *edit = new TInputEditBDE(&form);
    UserParamFZSRF0 = QStringLiteral("拼音码");
    UserParamIPTDRT = QStringLiteral("N");
    UserParamRTNRUM = QStringLiteral("12");
    TfrmRootModel::ApplyInputSettings(&form);
    EXPECT_EQ(edit->InputFieldIndex(), svPYM);
    EXPECT_EQ(edit->PPFX(), pvQHPP);
    EXPECT_EQ(edit->QueryOption().RecordNumber, 12);

    // A row count that is not a number: the settings stop after the direction.
    UserParamFZSRF0 = QStringLiteral("名称");
    UserParamIPTDRT = QStringLiteral("Y");
    UserParamRTNRUM = QStringLiteral("many");
    TfrmRootModel::ApplyInputSettings(&form);
    EXPECT_EQ(edit->InputFieldIndex(), svMC);
    EXPECT_EQ(edit->PPFX(), pvXHPP);
    EXPECT_EQ(edit->QueryOption().RecordNumber, 12);
    UserParamFZSRF0.clear();
    UserParamIPTDRT.clear();
    UserParamRTNRUM.clear();
    // The grids' print hook stays out of the tests that follow in this program.
    TWardGrid::setDefaultPrintHandler({});
}

TEST(ComponentHooks, AnEditWithoutAChosenRowLosesItsText)
{
    installComponentHooks();
    QWidget form;
    auto *typed = new TInputEditBDE(&form);
    typed->setText(QStringLiteral("阿莫"));
    auto *chosen = new TInputEditBDE(&form);
    chosen->setText(QStringLiteral("阿莫西林"));
    chosen->ResultValues = QStringList{QStringLiteral("阿莫西林"), QStringLiteral("1001")};
    auto *stopped = new TInputEditBDE(&form);
    stopped->setText(QStringLiteral("头孢"));

    UserParamRTNRUM = QStringLiteral("12");
    TfrmRootModel::ApplyInputSettings(&form);
    EXPECT_TRUE(typed->text().isEmpty());
    EXPECT_EQ(chosen->text(), QStringLiteral("阿莫西林"));

    // A row count that is no number stops the settings before this step.
    stopped->setText(QStringLiteral("头孢"));
    UserParamRTNRUM = QStringLiteral("many");
    TfrmRootModel::ApplyInputSettings(&form);
    EXPECT_EQ(stopped->text(), QStringLiteral("头孢"));
    UserParamRTNRUM.clear();
}
