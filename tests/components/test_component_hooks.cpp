#include "app/BaseForms.h"
#include "app/WardParameters.h"
#include "components/ComponentHooks.h"
#include "components/TInputEditBDE.h"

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
}
