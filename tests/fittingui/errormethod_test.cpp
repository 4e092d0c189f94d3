// The error method of the statistics dialog: the radios "second differences" and "Jacobian" choose
// how the next evaluation measures the curvature, the label beside them says where the errors
// came from, and the choice is kept in [Statistics] ErrorMethod.
#include "statistics_fixture.h"

#include "platform/profile.h"

#include <QApplication>
#include <QLabel>

using namespace fittingui_test;
using gui_test::control;

TEST_F(StatisticsDialogTest, TheErrorMethodRadiosChooseTheCurvatureAndAreKept) {
    FitDefaultFormula(*example);
    openStatistics();
    EXPECT_TRUE(checked(740)) << "the second differences by default";
    EXPECT_FALSE(checked(741));
    EXPECT_EQ(dialog()->statistics().table().method(), orven::ErrorMethod::Differences);
    EXPECT_TRUE(text(742).startsWith("errors from the second differences"))
        << text(742).toStdString();

    gui_test::click(control(dialog(), 741));
    EXPECT_TRUE(checked(741));
    EXPECT_EQ(dialog()->statistics().settings().errorMethod, orven::ErrorMethod::Jacobian);
    openStatistics(); // "Statistics..." again evaluates with the new choice
    EXPECT_EQ(dialog()->statistics().table().method(), orven::ErrorMethod::Jacobian);
    EXPECT_EQ(text(742), "errors from the Jacobian");
    for (int k = 1; k <= dialog()->statistics().table().count(); ++k)
        EXPECT_GT(dialog()->statistics().table().entry(k).deltaIntegrated, 0) << k;
    EXPECT_TRUE(messages.boxes.empty()) << messages.texts().front();

    dialog()->close();
    QApplication::processEvents();
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Statistics", "ErrorMethod", ""), "1");
    openStatistics();
    EXPECT_TRUE(checked(741)) << "read back when the dialog is made again";
}
