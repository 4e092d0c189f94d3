// The main window driven through its controls: the example project shown, the groups enabled
// by the kind of spectrum, recalculations from the controls, the empty state, the progress
// display in field 530 and the "Wrong data" question.
#include "controlids.h"
#include "formloader.h"
#include "graphwindow.h"
#include "harness.h"
#include "mainwindow.h"
#include "mainwindow_fixture.h"
#include "qtplatform.h"
#include "specialcontrols.h"

#include "processing/recalculate.h"

#include "platform/profile.h"
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
namespace id = orven::mainwindow::id;
using gui_test::control;

namespace {

class MainWindowTest : public MainWindowFixture {
protected:
    /// Spectrum `number` through the number field and the "up" arrow.
    void select(int number) {
        // The field gets the number below the wanted one and a click near the top left corner of
        // the arrows steps up to it. For spectrum 4 it types 3, and for spectrum 1 it types 0.
        auto *field = control<QLineEdit>(window.get(), id::SpectrumNumber);
        field->selectAll();
        gui_test::typeText(field, QString::number(number - 1));
        QWidget *arrows = control(window.get(), id::SpectrumScroll);
        gui_test::click(arrows->childAt(3, 3));
    }
    QString text(int id) {
        // Some of the fields are labels and some are edit lines. The cast gives null for anything
        // but a label, and the control is then taken as an edit line.
        if (auto *label = qobject_cast<QLabel *>(control(window.get(), id)))
            return label->text();
        return control<QLineEdit>(window.get(), id)->text();
    }
    bool enabled(int id) { return control(window.get(), id)->isEnabled(); }
    bool checked(int id) { return control<QAbstractButton>(window.get(), id)->isChecked(); }
};

TEST_F(MainWindowTest, TheExampleProjectShowsItsLastSpectrumOfFour) {
    openExample();
    EXPECT_EQ(text(id::SpectrumNumber), QStringLiteral("4"));
    EXPECT_EQ(text(id::SpectrumCount), QStringLiteral(" of 4"));
    EXPECT_TRUE(text(id::HeaderLine).startsWith(QStringLiteral("cu_mixture_synthetic_mu.dat    ")));
    ASSERT_NE(window->graphWindow(), nullptr);
    EXPECT_TRUE(window->graphWindow()->isVisible());
}

TEST_F(MainWindowTest, TheWindowKeepsItsSize) {
    openExample();
    const QSize size = window->size();
    // The minimum and maximum sizes are equal, so Qt holds the window at that size whatever is
    // asked for.
    window->resize(size.width() / 2, size.height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

// Both directions are checked on one window, because groups disabled for spectrum 3 have to come
// back when the ordinary spectrum 4 is selected after it.
TEST_F(MainWindowTest, ASpecialSpectrumDisablesItsProcessingGroupsAndAnOrdinaryOneEnablesThem) {
    const auto &processing = orven::mainwindow::test::SpecialSpectrumControls;
    openExample();
    select(3);
    ASSERT_TRUE(app.CurrentSpectrum->IsSpecial);
    EXPECT_EQ(text(id::HeaderLine), QStringLiteral("difference between spectra 2 and 1"));
    for (int id : processing)
        EXPECT_FALSE(enabled(id)) << id;
    select(4);
    ASSERT_FALSE(app.CurrentSpectrum->IsSpecial);
    for (int id : processing)
        EXPECT_TRUE(enabled(id)) << id;
}

TEST_F(MainWindowTest, ASpectrumReadAsEMuCannotShowCurrents) {
    openExample();
    // Position 3 is spectrum 4, which is already current. The flag is set behind the window's
    // back, and selecting 1 and then 4 makes the window load the parameters again and correct
    // them.
    app.Spectra.at(3).Params.vis_i0 = true;
    select(1);
    EXPECT_TRUE(enabled(id::ShowI0) && enabled(id::ShowI1));
    select(4);
    for (int id : {id::ShowI0, id::ShowI1}) {
        EXPECT_FALSE(checked(id)) << id;
        EXPECT_FALSE(enabled(id)) << id;
    }
    // The parameter itself has to be cleared too, not only the box that shows it.
    EXPECT_FALSE(app.CurrentSpectrum->Params.vis_i0);
}

TEST_F(MainWindowTest, CalibrationByAMissingReferenceCurveBecomesByTheMuDerivative) {
    openExample();
    // Method 2 is the one by the derivative of the reference curve. Spectrum 4 has no such curve,
    // so on being selected it must fall back to 1, the mu derivative, in the parameters as well as
    // in the buttons.
    app.Spectra.at(3).Params.WhereEnergy = 2;
    select(4);
    EXPECT_TRUE(checked(id::MethodMuDer));
    EXPECT_FALSE(checked(id::MethodRefDer));
    EXPECT_FALSE(enabled(id::MethodRefDer));
    EXPECT_EQ(app.CurrentSpectrum->Params.WhereEnergy, 1);
}

TEST_F(MainWindowTest, LettersInTheGridStepCancelTheApply) {
    openExample();
    gui_test::click(control(window.get(), id::NewGrid));
    ASSERT_TRUE(app.CurrentSpectrum->Params.Transf2NewGrid);
    // Switching the new grid on is accepted at once, but no request follows until the grid has a
    // usable first node.
    EXPECT_TRUE(recalculations.empty()) << "the first node 0 is no grid";
    auto *first = control<QLineEdit>(window.get(), id::GridFirst);
    auto *step = control<QLineEdit>(window.get(), id::GridStep);
    ASSERT_TRUE(first->isEnabled() && step->isEnabled());
    first->selectAll();
    gui_test::typeText(first, QStringLiteral("8800"));
    step->selectAll();
    gui_test::typeText(step, QStringLiteral("abc"));
    gui_test::click(control(window.get(), id::Apply));
    // A step that is no number stops the whole Apply and leaves the typed text for the user to
    // mend.
    EXPECT_TRUE(recalculations.empty());
    EXPECT_EQ(step->text(), QStringLiteral("abc"));

    step->selectAll();
    gui_test::typeText(step, QStringLiteral("0.5"));
    gui_test::click(control(window.get(), id::Apply));
    ASSERT_EQ(recalculations.size(), 1u);
    EXPECT_EQ(recalculations[0], (Recalculation{orven::StageFull, orven::RedrawFull}));
    EXPECT_EQ(app.CurrentSpectrum->Params.dENew, 0.5);
    // The 8800 typed before the refused Apply stayed in its field and is taken now together with
    // the corrected step.
    EXPECT_EQ(app.CurrentSpectrum->Params.EMinGrid, 8800);
}

TEST_F(MainWindowTest, NormalizingToUnityRecalculatesOnceAndChangesThePicture) {
    openExample();
    GraphWindow *graph = window->graphWindow();
    ASSERT_NE(graph, nullptr);
    // The picture has to be taken before the click, since the same window is redrawn by it.
    const QImage before = gui_test::grab(graph);
    ASSERT_TRUE(checked(id::Normalize));
    gui_test::click(control(window.get(), id::Normalize));
    EXPECT_EQ(recalculations,
              std::vector<Recalculation>({{orven::StageNormalization, orven::RedrawAll}}));
    // The box was ticked, so the click switches normalizing off, which the parameter shows by a
    // negative value.
    EXPECT_LT(app.CurrentSpectrum->Params.Normalize, 0);
    EXPECT_NE(gui_test::grab(graph), before);
}

TEST_F(MainWindowTest, RemovingEverySpectrumLeavesOnlyAddAndProject) {
    openExample();
    app.Spectra.clear();
    // The list was emptied directly and not by the Remove command, so the presenter has to be told
    // before the window can follow.
    window->presenter().afterRemoval();
    QApplication::processEvents();
    std::vector<int> usable;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Controls made from the forms are named "id" with their number. Other widgets get 0 here
        // and fall out of the range tested next.
        const int id =
            w->objectName().startsWith(QLatin1String("id")) ? w->objectName().mid(2).toInt() : 0;
        if (id >= 1 && id <= 1010 && w->isEnabled())
            usable.push_back(id);
    }
    // findChildren follows the tree of widgets, not the numbers, so the list is sorted before it
    // is compared.
    std::sort(usable.begin(), usable.end());
    EXPECT_EQ(usable, (std::vector<int>{id::Add, id::ProjectMenu}));
    EXPECT_EQ(window->graphWindow(), nullptr);
    // A null pointer in the main window would not prove that the graph window has gone from the
    // screen, so the top-level widgets are searched too.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && dynamic_cast<GraphWindow *>(w)) << "a graph window is shown";
    EXPECT_EQ(text(id::SpectrumNumber), QString());
    EXPECT_EQ(text(id::SpectrumCount), QString());
}

TEST_F(MainWindowTest, EnterInTheResponseFormulaAcceptsItWithoutRecalculating) {
    openExample();
    gui_test::click(control(window.get(), id::Deconvolution));
    auto *formula = control<QLineEdit>(window.get(), id::ResponseFormula);
    ASSERT_TRUE(formula->isEnabled());
    formula->setFocus();
    formula->selectAll();
    gui_test::typeText(formula, QStringLiteral("gau(E,0,3)"));
    gui_test::keyPress(formula, Qt::Key_Return);
    // Enter stores the formula in the parameters and the settings, but the calculation waits.
    EXPECT_TRUE(recalculations.empty());
    EXPECT_EQ(app.CurrentSpectrum->Params.responseFormula.text, "gau(E,0,3)");
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Spectrum", "response formula", ""),
              "gau(E,0,3)");
    EXPECT_TRUE(messages.boxes.empty());
}

// Field 530 with the progress display over it, and what it shows without.
class ProgressTest : public MainWindowTest {
protected:
    QWidget *field() { return control(window.get(), id::DeconvolutionField); }
    void report(int code, int done, int total) {
        // The report is addressed to the main window, which has to bring it to the field itself.
        platform::ReportProgress(platform::qt::HandleOf(window.get()), code, done, total);
    }
    // The columns of the field in which some pixel differs from `plain` (the field alone).
    std::vector<int> changedColumns(const QImage &plain) {
        // The columns come out in rising order and each at most once, as the inner loop stops at
        // the first pixel that differs. Hence back() is the right end of what was drawn.
        const QImage now = gui_test::grab(field());
        std::vector<int> columns;
        for (int x = 0; x < field()->width(); ++x)
            for (int y = 0; y < field()->height(); ++y)
                if (gui_test::pixelAt(now, x, y) != gui_test::pixelAt(plain, x, y)) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }
    int bandEnd(int done, int total) {
        // The band starts at column 100 and at full length ends 2 short of the field's width. For
        // a width of 302, 5 of 10 steps give 100 + 200 * 5 / 10 = 200, and all of them 300.
        return 100 + static_cast<int>(std::lround((field()->width() - 102.0) * done / total));
    }
};

TEST_F(ProgressTest, TheTextAndTheBandEndWhereTheStepsDoneSay) {
    const QImage plain = gui_test::grab(field());
    report(10, 5, 10);
    const QImage shown = gui_test::grab(field());
    int text = 0; // grey pixels of the text at the left
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < field()->height(); ++y) {
            const QColor c = gui_test::pixelAt(shown, x, y);
            // Counts pixels whose three colours are equal and darker than 200, which leaves out a
            // light background and coloured drawing.
            text += c.red() == c.green() && c.green() == c.blue() && c.red() < 200;
        }
    EXPECT_GT(text, 20) << "the grey text at the left";
    std::vector<int> columns = changedColumns(plain);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.back(), bandEnd(5, 10));
    // The right end alone would not show a gap, so each column of the band must have changed.
    for (int x = 100; x <= bandEnd(5, 10); ++x)
        EXPECT_TRUE(std::find(columns.begin(), columns.end(), x) != columns.end()) << x;

    // 25 steps of 10 are drawn as 10 of 10, so the band never runs past the field.
    report(10, 25, 10);
    EXPECT_EQ(changedColumns(plain).back(), bandEnd(10, 10)) << "steps beyond the total";
}

TEST_F(ProgressTest, ScreenReadersReadTheProgressAsAProgressBar) {
    report(11, 1, 4);
    // The overlay is looked up by its object name after a report, when the display is in place. 1
    // step of 4 gives the 25 % in its accessible name.
    auto *overlay = field()->findChild<QWidget *>(QStringLiteral("progress"));
    ASSERT_NE(overlay, nullptr);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(overlay);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("constructing matrix... 25 %"));
}

TEST_F(ProgressTest, ATotalOfZeroClearsTheFieldAndUnknownCodesDrawNothing) {
    const QImage plain = gui_test::grab(field());
    report(13, 5, 10);
    EXPECT_TRUE(changedColumns(plain).empty()) << "code 13";
    report(11, 5, 10);
    ASSERT_FALSE(changedColumns(plain).empty());
    // The display on the field came from code 11, yet a total of 0 under code 10 clears it.
    report(10, 5, 0);
    EXPECT_TRUE(changedColumns(plain).empty()) << "cleared";
}

TEST_F(MainWindowTest, AStyleButtonEditsItsCurveStyleAndShowsIt) {
    openExample();
    const orven::LineSpec before = app.CurrentSpectrum->Params.style(orven::Style::Mu);
    ASSERT_TRUE(enabled(id::MuStyle));
    // The click on the style button doesn't return until its dialog is closed, so the dialog's
    // handling is queued beforehand and runs inside the dialog's own event loop. A failed ASSERT
    // in here leaves only the lambda, not the test.
    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QWidget *widthArrows = control(dialog, 244);
        // One click on the upper arrow raises the width by 1, which the check after the dialog
        // relies on.
        gui_test::click(widthArrows->childAt(3, 3));
        gui_test::click(control(dialog, 1));
    });
    gui_test::click(control(window.get(), id::MuStyle));
    const orven::LineSpec after = app.CurrentSpectrum->Params.style(orven::Style::Mu);
    EXPECT_EQ(after.width, before.width + 1);
    EXPECT_EQ(control<QAbstractButton>(window.get(), id::MuStyle)->text().toStdString(),
              orven::CaptionForm(after, orven::AxisSide::Left));
}

// Each button must give its own answer, and closing with Escape must count as skipping the
// spectrum, the same as button 2.
TEST_F(MainWindowTest, TheWrongDataQuestionGivesTheAnswerOfItsButton) {
    struct Case {
        int button; // 0: closed with Escape
        orven::WrongDataAnswer answer;
    } cases[] = {{1, orven::WrongDataAnswer::SkipPoint},
                 {2, orven::WrongDataAnswer::SkipSpectrum},
                 {3, orven::WrongDataAnswer::SetEndHere},
                 {0, orven::WrongDataAnswer::SkipSpectrum}};
    for (const Case &c : cases) {
        QString shownText;
        // Queued before the question is asked, since askWrongData waits for the answer. The text
        // is copied out here because it can only be read while the dialog is up.
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            shownText = control<QLabel>(dialog, 50)->text();
            // The dialog has a fourth button, which must stay hidden for this question.
            EXPECT_FALSE(control(dialog, 4)->isVisible());
            if (c.button)
                gui_test::click(control(dialog, c.button));
            else
                gui_test::keyPress(dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(
            window->readerHost().askWrongData("zero or negative current\nat the energy 1.000"),
            c.answer)
            << c.button;
        EXPECT_EQ(shownText, QStringLiteral("zero or negative current\nat the energy 1.000"));
    }
    EXPECT_TRUE(messages.boxes.empty());
}

} // namespace
