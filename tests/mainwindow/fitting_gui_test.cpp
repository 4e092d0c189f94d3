// The fitting group of the main window driven through its controls: the formula and its
// parameters, a run of the minimiser with its live labels and its stop by a click, the
// constraints dialog, the refine box, the statistics dialog, over-long formulas, and the window
// keeping its spectra while a computation runs.
#include "commands.h"
#include "controlids.h"
#include "fitdialogs.h"
#include "fittingcommands.h"
#include "graphview.h"
#include "graphwindow.h"
#include "harness.h"
#include "longruns.h"
#include "mainwindow.h"
#include "mainwindow_fixture.h"
#include "removedialog.h"

#include "fitting/fitsettings.h"
#include "fitting/ui/constraindialog.h"
#include "fitting/ui/statisticsdialog.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
namespace id = orven::mainwindow::id;
using gui_test::control;
using orven::ConstraintKind;
using orven::fittingui::ConstrainDialog;

namespace {

// Two Gaussians for the white line and the rise of the mixture spectrum, with their starts in
// letter order (c, d, m, n, p, s).
const QString PeaksFormula = QStringLiteral("gau(E,m,p)*c+gau(E,n,s)*d");
// Put in, they give gau(E,8995,10)*20+gau(E,9150,100)*300. The order must stay that of the
// letters, because fitWith types the values in the order in which the arrow steps through the
// parameters.
const std::vector<QString> PeaksStarts = {"20", "300", "8995", "9150", "10", "100"};

// Works the window as a user would, by clicks and keys, and then looks at labels, message boxes
// and the spectrum's data. The click that starts a fit or opens a modal dialog returns only when
// that has ended, so whatever is to happen meanwhile is set up beforehand with everyTick or
// whenDialogOpens.
class FittingTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        openExample();
    }

    QWidget *widget(int id) { return control(window.get(), id); }
    QString text(int id) {
        QWidget *w = widget(id);
        if (auto *label = qobject_cast<QLabel *>(w))
            return label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            return button->text();
        // What is neither a label nor a button has to be a line edit, so `id` must name one of
        // these three kinds.
        return qobject_cast<QLineEdit *>(w)->text();
    }
    void clickId(int id) { gui_test::click(widget(id)); }
    void type(int id, const QString &typed) {
        auto *edit = control<QLineEdit>(window.get(), id);
        edit->setFocus();
        // With the old text selected, the first typed character replaces it.
        edit->selectAll();
        // Typing nothing would leave the selected text in place, so an empty value is entered by
        // deleting the selection.
        if (typed.isEmpty())
            edit->del();
        else
            gui_test::typeText(edit, typed);
    }
    // Looks up the current spectrum at each call, so after a change of spectrum or a project load
    // it gives the new one; a reference kept from before does not follow.
    orven::Spectrum &current() { return *app.CurrentSpectrum; }
    orven::FittingGroup &group() { return window->fitting().group(); }

    /// Fitting on, `formula` with "ok", then each start value typed and taken with the "next"
    /// arrow of the letters, the last one with "ok".
    void fitWith(const QString &formula, const std::vector<QString> &starts) {
        // A click toggles the box, so it is made only when fitting is off; otherwise a second call
        // would switch fitting off again.
        if (!control<QAbstractButton>(window.get(), id::Fitting)->isChecked())
            clickId(id::Fitting);
        type(id::FitFormula, formula);
        clickId(id::FitFormulaOk);
        // For "a*E+b" with {"0.0001", "2"}: 0.0001 is typed for a, the arrow goes to b, 2 is typed
        // and "ok" takes it. With fewer values than letters the rest stay unset: {"0.0001"} alone
        // ends with "ok" on a, and b has no value.
        for (size_t i = 0; i < starts.size(); ++i) {
            type(id::FitValue, starts[i]);
            // The point (3, 3) lies in the arrow at the top left corner of the scroll control,
            // which is a child widget of its own.
            if (i + 1 < starts.size())
                gui_test::click(widget(id::FitParameterScroll)->childAt(3, 3));
            else
                clickId(id::FitFormulaOk);
        }
    }

    /// Calls `tick` every 10 ms while the event loop runs (inside a run: while it polls) until
    /// it returns true. A modal dialog that opens meanwhile is a fault: it is closed.
    void everyTick(std::function<bool()> tick) {
        // The timer is on the heap because this function returns before the first tick; as a child
        // of the window it ends with the window at the latest.
        auto *timer = new QTimer(window.get());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, tick = std::move(tick)] {
            // Looked at before `tick`, because an open modal dialog would hold up the run and the
            // test would hang instead of failing.
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a dialog opened: " << modal->objectName().toStdString();
                modal->close();
            }
            if (tick()) {
                // The function running now belongs to the timer's connection, so the timer is
                // stopped here and deleted only later by the event loop.
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start(10);
    }
    /// Runs `act` on the first modal dialog once it is open.
    void whenDialogOpens(std::function<void(QWidget *)> act) {
        auto *timer = new QTimer(window.get());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
            // As long as no dialog is open the timer just goes on polling. It has to be started
            // before the click that opens the dialog, since that click does not return while the
            // dialog is up.
            if (QWidget *modal = QApplication::activeModalWidget()) {
                // Stopped before `act`, which may itself let the event loop run; another timeout
                // would then call `act` a second time on the same dialog.
                timer->stop();
                timer->deleteLater();
                act(modal);
            }
        });
        timer->start(10);
    }
    // The start button doubles as the stop button, and its caption tells whether a run is going.
    bool running() { return text(id::FitStart) == QStringLiteral("Stop"); }
    /// The iterations label 371 counts ("iter n (c)"); 0 before the first.
    int iterations() {
        // From "iter 12 (30)" the part between the first two spaces is taken, giving 12.
        const QString shown = text(id::FitIteration);
        return shown.startsWith(QStringLiteral("iter "))
                   ? shown.section(QLatin1Char(' '), 1, 1).toInt()
                   : 0;
    }
    /// The files at `paths` dragged onto the main window and dropped there.
    void drop(const QStringList &paths) {
        // May live on the stack, because sendEvent delivers both events before it returns.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
    }
    void setRefine(bool on) {
        // The box toggles on a click, so it is clicked only if it is not yet as wanted.
        if (control<QAbstractButton>(window.get(), id::FitRefine)->isChecked() != on)
            clickId(id::FitRefine);
    }
};

TEST_F(FittingTest, OkShowsTheFirstLetterAndEvaluatesOnceEveryValueIsSet) {
    clickId(id::Fitting);
    ASSERT_TRUE(widget(id::FitFormula)->isEnabled());
    type(id::FitFormula, QStringLiteral("a*E+b"));
    clickId(id::FitFormulaOk);
    EXPECT_EQ(text(id::FitParameter), QStringLiteral("a"));
    // The focus is already in the value field, so the user can type the first value without a
    // click.
    EXPECT_EQ(window->focusWidget(), widget(id::FitValue));
    EXPECT_EQ(text(id::FitR), QString());

    // The typed value is taken for "a" although accepting the formula shows "a" anew.
    gui_test::typeText(widget(id::FitValue), QStringLiteral("0.0001"));
    clickId(id::FitFormulaOk);
    // E is the variable of the formula, not a parameter, so only a and b are listed.
    ASSERT_EQ(current().Params.FitParameters->size(), 2u);
    EXPECT_TRUE((*current().Params.FitParameters)[0].valueSet);
    EXPECT_DOUBLE_EQ((*current().Params.FitParameters)[0].value, 0.0001);
    EXPECT_EQ(text(id::FitParameter), QStringLiteral("a"));
    // The next "ok" goes on to the parameter without a value.
    clickId(id::FitFormulaOk);
    EXPECT_EQ(text(id::FitParameter), QStringLiteral("b"));
    EXPECT_EQ(window->focusWidget(), widget(id::FitValue));
    EXPECT_EQ(text(id::FitR), QString()) << "no evaluation while b has no value";
    EXPECT_FALSE(current().FitDone);

    // With b set no parameter lacks a value, and this "ok" is the first one that evaluates the
    // formula.
    type(id::FitValue, QStringLiteral("-0.5"));
    clickId(id::FitFormulaOk);
    EXPECT_TRUE((*current().Params.FitParameters)[1].valueSet);
    EXPECT_TRUE(current().FitDone);
    // R is shown with exactly seven decimals, in the form 0.0123456.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d{7}$")).match(text(id::FitR)).hasMatch())
        << text(id::FitR).toStdString();
    EXPECT_TRUE(widget(id::FitStart)->isEnabled());
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(FittingTest, AReferenceToASpectrumThatIsNotThereIsRefused) {
    fitWith(QStringLiteral("a*E+b"), {"0.0001"});
    // The "ok" inside fitWith has stored the value of a but still shows a; this second one goes on
    // to b.
    clickId(id::FitFormulaOk);
    ASSERT_EQ(text(id::FitParameter), QStringLiteral("b"));
    clickId(id::FitByFunction);
    EXPECT_EQ(text(id::FitValueLabel), QStringLiteral("E shift="));
    // The example has four spectra, so there is no number 9.
    type(id::FitFunctionSpectrum, QStringLiteral("9"));
    type(id::FitValue, QStringLiteral("1"));
    clickId(id::FitFormulaOk);
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"Reference to not existent spectrum"});
    EXPECT_EQ(messages.boxes[0].caption, "Error");
    // The refusal leaves the parameter untouched: neither the reference nor the shift of 1 is
    // taken over.
    EXPECT_EQ((*current().Params.FitParameters)[1].referencedSpectrum, 0);
    EXPECT_FALSE((*current().Params.FitParameters)[1].valueSet);
}

TEST_F(FittingTest, ArrowsStepTheValueAndThePercentButtonFlipsTheStepMode) {
    fitWith(QStringLiteral("a*E+b"), {"0.0001", "2"});
    ASSERT_EQ(text(id::FitParameter), QStringLiteral("b"));
    // Refers into the parameter list, so each check below sees the value the last click left
    // there.
    orven::FitParameter &b = (*current().Params.FitParameters)[1];
    // The step counts as a percentage at first, so 10 raises 2 by a tenth of itself; after the
    // "percent" button the same 10 is added as it stands.
    type(id::FitStep, QStringLiteral("10"));
    QWidget *arrows = widget(id::FitValueScroll);
    gui_test::click(arrows->childAt(3, 3)); // up: 2 × 1.1
    EXPECT_NEAR(b.value, 2.2, 1e-9);
    clickId(id::FitPercent);
    QApplication::processEvents();
    EXPECT_TRUE(b.absoluteStep);
    gui_test::click(arrows->childAt(3, 3)); // up: 2.2 + 10
    EXPECT_NEAR(b.value, 12.2, 1e-9);
    // The mode is kept in `absoluteStep`; the button itself does not stay pressed.
    EXPECT_FALSE(control<QAbstractButton>(window.get(), id::FitPercent)->isChecked());
}

TEST_F(FittingTest, StartRunsWithLiveLabelsAndAClickStopsAtTheBestVertex) {
    setRefine(false);
    fitWith(PeaksFormula, PeaksStarts);
    ASSERT_TRUE(current().FitDone);
    // Taken before the run as the mark that the result has to beat.
    const double startR = text(id::FitR).toDouble();
    QString captionDuring, iterationDuring;
    bool flashed = false;
    // Set up before the click on "Start", which returns only once the run is over.
    everyTick([&] {
        // Asked before the early return below, so the first iterations are watched too; once true,
        // `flashed` stays true.
        if (GraphWindow *graph = window->graphWindow())
            flashed = flashed || graph->view().flashing();
        // A few iterations in, the first periodic redraw has been made.
        if (!running() || iterations() < 3)
            return false;
        captionDuring = text(id::FitStart);
        iterationDuring = text(id::FitIteration);
        // A click on a bare corner of the window is enough to stop the run.
        gui_test::click(window.get(), QPoint(5, 5));
        return true;
    });
    clickId(id::FitStart);
    EXPECT_EQ(captionDuring, QStringLiteral("Stop"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^iter \\d+ \\(\\d+\\)$"))
                    .match(iterationDuring)
                    .hasMatch())
        << iterationDuring.toStdString();
    EXPECT_EQ(text(id::FitStart), QStringLiteral("Start"));
    EXPECT_FALSE(flashed) << "the fit's redraws flash the spectrum";
    // The parameters keep what the run found, better than where it started, and R shown is
    // theirs.
    const QString shownR = text(id::FitR);
    // Evaluates anew with the parameters now stored. If the stop had left those of some other
    // vertex in place, R would come out different from the text read before.
    ASSERT_TRUE(group().evaluateOnce());
    EXPECT_EQ(text(id::FitR), shownR);
    EXPECT_LT(text(id::FitR).toDouble(), startR);
}

TEST_F(FittingTest, ANormalEndRingsTheBellUnlessTheSettingsSayNo) {
    setRefine(false);
    fitWith(QStringLiteral("a*E+b"), {"0.0001", "0.1"});
    int beeps = 0;
    // Counts the beeps instead of sounding them. The function refers to a local variable, so it is
    // taken out again before the test ends.
    platform::SetBeeper([&beeps] { ++beeps; });
    for (const char *bell : {"1", "0"}) {
        // Written while the window is open, so the second round passes only if the setting is read
        // again and not kept from the first.
        platform::WriteProfileString(app.SettingsPath, "Fitting", "Bell", bell);
        const int before = beeps;
        clickId(id::FitStart);
        EXPECT_EQ(text(id::FitStart), QStringLiteral("Start"));
        // Each round looks at its own beeps only: one with Bell=1, none with Bell=0.
        EXPECT_EQ(beeps - before, bell[0] == '1' ? 1 : 0) << "Bell=" << bell;
    }
    platform::SetBeeper({});
    EXPECT_TRUE(messages.boxes.empty()) << messages.texts().front();
}

TEST_F(FittingTest, RemoveADropAndClosingWaitForTheRunningFit) {
    setRefine(false);
    fitWith(PeaksFormula, PeaksStarts);
    int beeps = 0;
    platform::SetBeeper([&] { ++beeps; });
    bool visibleAfterClose = false;
    everyTick([&] {
        // Waits for the first iteration to be shown, so that the three requests meet a run that is
        // truly under way.
        if (!running() || !text(id::FitIteration).startsWith(QStringLiteral("iter ")))
            return false;
        // This command is only queued and arrives with a later poll, whereas the drop and the
        // close below act at once.
        window->presenter().view().postCommand(id::Remove, gui::Clicked);
        drop({QStringLiteral(ORVEN_SOURCE_DIR "/examples/cu_oxide_synthetic_mu.dat")});
        window->close();
        // Noted during the run, because afterwards the window does close and the check would come
        // too late.
        visibleAfterClose = window->isVisible();
        // The queued Remove comes with the next polls, and is to find the run still going.
        QTimer::singleShot(60, window.get(), [this] { gui_test::click(window.get(), {5, 5}); });
        return true;
    });
    clickId(id::FitStart);
    platform::SetBeeper({});
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(beeps, 1) << "the drop is refused with a beep";
    // Still the four spectra of the example: the command removed none and the drop added none.
    EXPECT_EQ(app.Spectra.count(), 4);
    EXPECT_EQ(text(id::FitStart), QStringLiteral("Start"));
    // Once the run has ended the window closes as it was asked to.
    for (int i = 0; i < 50 && window->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(app.Spectra.count(), 4);
}

TEST_F(FittingTest, AProjectLoadAskedForDuringARunWaitsForItsEnd) {
    setRefine(false);
    fitWith(PeaksFormula, PeaksStarts);
    int spectraWhenLoaded = -1;
    bool loadedDuringRun = false;
    everyTick([&] {
        if (!running() || !text(id::FitIteration).startsWith(QStringLiteral("iter ")))
            return false;
        orven::Spectrum *before = app.CurrentSpectrum;
        window->postLoadProject(std::string(ORVEN_SOURCE_DIR) + "/examples/example.orp");
        // After 60 ms a load that did not wait would have replaced the current spectrum. Only then
        // is the run stopped by a click. `before` is captured by value because it is local to the
        // tick, while the other variables outlive the run.
        QTimer::singleShot(60, window.get(), [&, before] {
            loadedDuringRun = app.CurrentSpectrum != before;
            gui_test::click(window.get(), {5, 5});
        });
        return true;
    });
    clickId(id::FitStart);
    EXPECT_FALSE(loadedDuringRun);
    for (int i = 0; i < 50 && spectraWhenLoaded < 0; ++i) {
        QTest::qWait(10);
        // The fitted spectrum had its parameters and fitting switched on, so one lacking either
        // must come from the loaded project. Until then `spectraWhenLoaded` keeps its -1, and the
        // loop ends after 500 ms at the latest.
        if (!current().Params.FitParameters || current().Params.Fitting == 0)
            spectraWhenLoaded = app.Spectra.count();
    }
    EXPECT_EQ(spectraWhenLoaded, 4) << "the project was loaded after the run";
}

TEST_F(FittingTest, ConstraintsTakeEveryLineAcrossABlankOne) {
    fitWith(QStringLiteral("a*E+b+c"), {"0.0001", "0.5", "0"});
    ASSERT_TRUE(widget(id::Constrain)->isEnabled());
    whenDialogOpens([](QWidget *dialog) {
        // In this dialog 511 is the text field, 1 the button that takes the constraints and 2 the
        // one that leaves without them.
        auto *edit = control<QPlainTextEdit>(dialog, 511);
        edit->setFocus();
        gui_test::typeText(edit, QStringLiteral("b<1"));
        gui_test::keyPress(edit, Qt::Key_Return);
        // The second Return makes the blank line; reading must not end there, or the constraint on
        // c would be lost.
        gui_test::keyPress(edit, Qt::Key_Return);
        gui_test::typeText(edit, QStringLiteral("c=1-a-b"));
        gui_test::click(control(dialog, 1));
    });
    clickId(id::Constrain);
    const orven::ConstraintSet &c = group().constraints();
    EXPECT_TRUE(c.active());
    EXPECT_EQ(c.kind('b'), ConstraintKind::Less);
    EXPECT_EQ(c.kind('c'), ConstraintKind::Equal);
    // Only the right side is kept as text; the letter and the sign are held as the key and the
    // kind.
    EXPECT_EQ(c.of('c').text, "1-a-b");
    EXPECT_TRUE(messages.boxes.empty());

    // The dialog opens on them; closing it keeps them whatever was typed.
    QString opened;
    whenDialogOpens([&opened](QWidget *dialog) {
        auto *edit = control<QPlainTextEdit>(dialog, 511);
        opened = edit->toPlainText();
        edit->setPlainText(QStringLiteral("a>5"));
        // Closed without button 1, so "a>5" must not be taken over.
        dialog->close();
    });
    clickId(id::Constrain);
    // The text is written anew from the stored constraints: the blank line is gone and each line
    // ends with a line break.
    EXPECT_EQ(opened, QStringLiteral("b<1\nc=1-a-b\n"));
    EXPECT_EQ(group().constraints(), c);
}

TEST_F(FittingTest, AWrongConstraintKeepsTheDialogOpen) {
    fitWith(QStringLiteral("a*E+b"), {"0.0001", "0.5"});
    int opened = 0;
    whenDialogOpens([&](QWidget *dialog) {
        ++opened;
        control<QPlainTextEdit>(dialog, 511)->setPlainText(QStringLiteral("a=((\nb>0"));
        // The first line cannot be read, so button 1 reports it and leaves the dialog open for a
        // correction.
        gui_test::click(control(dialog, 1));
        EXPECT_TRUE(dialog->isVisible());
        // Without this the dialog would stay up and the click on "Constrain" below would never
        // return.
        gui_test::click(control(dialog, 2));
    });
    clickId(id::Constrain);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Wrong formula format in \"a=\""});
    // The second line, b>0, is valid but is not taken either: one wrong line keeps back the whole
    // text.
    EXPECT_FALSE(group().constraints().active());
}

TEST(LongRunsTest, WaitingActionsRunInOrderOnceEveryRunHasEnded) {
    bool mapRunning = false;
    // The function given here reports computations that hold no Scope, and it counts as busy while
    // it returns true.
    orven::mainwindow::LongRuns runs([&mapRunning] { return mapRunning; });
    std::vector<int> done;
    runs.whenIdle([&done] { done.push_back(1); });
    EXPECT_EQ(done, std::vector<int>{1}) << "nothing runs: at once";
    {
        // Counts as a run for as long as the object lives, so the run ends at the closing brace.
        const orven::mainwindow::LongRuns::Scope fit(runs);
        EXPECT_TRUE(runs.busy());
        runs.whenIdle([&done] { done.push_back(2); });
        runs.whenIdle([&done] { done.push_back(3); });
        // The event loop turns while the run is still going, which shows that the actions wait for
        // its end and not merely for the next event.
        QTest::qWait(80);
        EXPECT_EQ(done, std::vector<int>{1});
    }
    QTest::qWait(20);
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));

    mapRunning = true;
    runs.whenIdle([&done] { done.push_back(4); });
    // The flag changes without a notice to `runs`, which can find out only by asking again, so the
    // waits here are longer than the 20 ms after a Scope.
    QTest::qWait(120);
    EXPECT_EQ(done.size(), 3u) << "a map of the statistics dialog is still computed";
    mapRunning = false;
    QTest::qWait(120);
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ConstraintText, BlankLinesAreLeftOut) {
    // Each pair is the typed text and what is read from it. Lines may end in \r\n, \n or a lone \r
    // and are joined by \r\n, with none after the last. A line of spaces counts as blank, so
    // "b<1\n  \nc=1\n" gives two lines, and a text of line breaks alone gives an empty one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"b<1\r\n\r\nc=1-a-b\r\n", "b<1\r\nc=1-a-b"},
        {"b<1\n  \nc=1\n", "b<1\r\nc=1"},
        {"\r\n\r\n\r\n", ""},
        {"ab", "ab"},
        {"a>0\rb<2", "a>0\r\nb<2"},
    };
    for (const auto &[typed, read] : cases)
        EXPECT_EQ(ConstrainDialog::withoutBlankLines(typed), read) << typed;
}

TEST_F(FittingTest, TheRefineBoxIsOnByDefaultAndKeptForTheNextStart) {
    auto *refine = control<QAbstractButton>(window.get(), id::FitRefine);
    ASSERT_NE(refine, nullptr);
    EXPECT_TRUE(refine->isChecked());
    EXPECT_TRUE(window->fitting().host().refineChosen());
    // Switching fitting off disables the box but does not clear it: it is still checked here.
    EXPECT_FALSE(refine->isEnabled()) << "fitting is off";
    clickId(id::Fitting);
    ASSERT_TRUE(refine->isEnabled());
    clickId(id::FitRefine);
    EXPECT_FALSE(window->fitting().host().refineChosen());
    // The choice is in the settings file right after the click and does not wait for the window to
    // close.
    EXPECT_FALSE(orven::RefineSetting(app.SettingsPath));

    // The old window goes first, so that two of them do not share `app`. The new one can know the
    // choice only from what was kept outside the window.
    window.reset();
    window = std::make_unique<MainWindow>(app, *loader);
    EXPECT_FALSE(control<QAbstractButton>(window.get(), id::FitRefine)->isChecked());
}

TEST_F(FittingTest, StatisticsFollowsTheSpectrumAndClosesWhenItIsRemoved) {
    fitWith(PeaksFormula, PeaksStarts);
    ASSERT_TRUE(widget(id::Statistics)->isEnabled());
    // Kept for comparing pointers only; it is not followed after the spectrum has been removed.
    orven::Spectrum *fitted = app.CurrentSpectrum;
    clickId(id::Statistics);
    orven::fittingui::StatisticsWindow *statistics = window->fitDialogs().statistics();
    ASSERT_NE(statistics->dialog(), nullptr);
    EXPECT_EQ(statistics->dialog()->spectrum(), fitted);
    // The click into the map also enables button 310, whose state is watched below.
    gui_test::click(control(statistics->dialog(), 725)); // the map area
    EXPECT_TRUE(control(statistics->dialog(), 310)->isEnabled());

    auto *number = control<QLineEdit>(window.get(), id::SpectrumNumber);
    number->selectAll();
    gui_test::typeText(number, QStringLiteral("2"));
    // Which spectrum this leads to does not matter, as long as it is not the fitted one.
    gui_test::click(widget(id::SpectrumScroll)->childAt(3, 3));
    ASSERT_NE(app.CurrentSpectrum, fitted);
    ASSERT_NE(statistics->dialog(), nullptr);
    // The dialog stays open while another spectrum is shown, but 310 is off until its own spectrum
    // is current.
    EXPECT_FALSE(control(statistics->dialog(), 310)->isEnabled());

    whenDialogOpens([](QWidget *dialog) {
        // Chooses a range and sets it from 4 to 4, so just one spectrum goes and three of the four
        // remain.
        control<QRadioButton>(dialog, 303)->setChecked(true);
        control<QLineEdit>(dialog, 304)->setText(QStringLiteral("4"));
        control<QLineEdit>(dialog, 305)->setText(QStringLiteral("4"));
        gui_test::click(control(dialog, 1));
    });
    clickId(id::Remove);
    EXPECT_EQ(app.Spectra.count(), 3);
    // The object behind `statistics` lives on in the main window; only its dialog is gone, so the
    // pointer may still be asked.
    EXPECT_EQ(statistics->dialog(), nullptr);
    QApplication::processEvents();
}

// Measured spectra: each fitted to convergence through "Start", then "Statistics..." evaluates
// the fit of the spectrum shown, with unknown errors and every error column filled.
TEST_F(FittingTest, MeasuredSpectraAreFittedAndEvaluatedOneAfterTheOther) {
    const QString xas = QStringLiteral(ORVEN_SHARED_DATA "/xas/");
    const QStringList files = {xas + "Fe2O3_rt_01.xdi", xas + "cu_metal_rt.xdi"};
    // These measurements lie outside the source tree, so the test is skipped where they are
    // missing.
    for (const QString &file : files)
        if (!fs::exists(file.toStdString()))
            GTEST_SKIP() << "shared data not found: " << file.toStdString();
    drop(files);
    // The two files are added behind the four spectra of the example, as numbers 5 and 6 in the
    // order of `files`.
    ASSERT_EQ(app.Spectra.count(), 6);
    setRefine(true);
    // A line through the middle of each spectrum's range, so that its two parameters are
    // nearly independent and the runs short.
    const QStringList lines = {QStringLiteral("a+b*(E-7500)"), QStringLiteral("a+b*(E-9450)")};
    for (int number : {5, 6}) {
        window->presenter().selectSpectrum(number);
        // Number 5 takes the first line and number 6 the second, each written around a point
        // within its own energy range.
        fitWith(lines[number - 5], {"0.5", "0.001"});
        // Normalized to unity a straight line keeps only its slope over its height: a and b
        // would not be told apart.
        if (control<QAbstractButton>(window.get(), id::FitNormalize)->isChecked())
            clickId(id::FitNormalize);
        // Nobody clicks here, so the call returns when the minimiser ends by itself.
        clickId(id::FitStart);
        EXPECT_EQ(text(id::FitStart), QStringLiteral("Start"));
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d+\\.\\d{7}$")).match(text(id::FitR)).hasMatch())
            << text(id::FitR).toStdString();
        clickId(id::Statistics);
        orven::fittingui::StatisticsDialog *dialog = window->fitDialogs().statistics()->dialog();
        ASSERT_NE(dialog, nullptr);
        // In the second round the dialog has to belong to spectrum 6, not still to the one
        // evaluated before.
        EXPECT_EQ(dialog->spectrum(), app.CurrentSpectrum);
        const orven::SpectrumParams &p = current().Params;
        // The degrees of freedom: the points of the working range, both ends included, less the
        // two parameters a and b. A range from 10 to 109 has 100 points and gives 98.
        const int nu = p.WorkLast - p.WorkFirst + 1 - 2;
        EXPECT_EQ(control<QLabel>(dialog, 719)->text(), QString::number(nu)) << number;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{8}$"))
                        .match(control<QLabel>(dialog, 720)->text())
                        .hasMatch())
            << control<QLabel>(dialog, 720)->text().toStdString();
        // An error of 0 would mean that the column was not filled for this parameter.
        for (const orven::StatisticsEntry &e : dialog->statistics().table().entries())
            EXPECT_GT(e.error(orven::ErrorKind::Independent), 0) << e.name << " of " << number;
    }
    EXPECT_TRUE(messages.boxes.empty()) << ::testing::PrintToString(messages.texts());
}

// Each formula field with its "ok": a text of more than 255 bytes is refused, not cut.
TEST_F(FittingTest, OverLongFormulasAreRefusedInEveryField) {
    // 129 characters, 256 bytes as they are kept.
    const QString tooLong = QStringLiteral("a") + QString(127, QChar(0xE9)) + QStringLiteral("b");
    const std::vector<std::pair<int, int>> fields = {{id::FitFormula, id::FitFormulaOk},
                                                     {id::FitResponse, id::FitResponseOk},
                                                     {id::CorrectionFormula, id::CorrectionOk},
                                                     {id::ResponseFormula, id::ResponseOk}};
    for (const auto &[field, ok] : fields) {
        // Emptied for each field, so the comparison below sees only the message of this round.
        messages.boxes.clear();
        const std::string before = text(field).toStdString();
        control<QLineEdit>(window.get(), field)->setText(tooLong);
        // Fitting is not switched on in this test, and Qt ignores clicks on disabled buttons; the
        // posted command does not go through the button. It is queued, so the events have to be
        // processed before the checks.
        window->presenter().view().postCommand(ok, gui::Clicked);
        QApplication::processEvents();
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"Length of formula must be <256 characters"})
            << "field " << field;
        const orven::SpectrumParams &p = current().Params;
        // All four formulas are looked at after each field. The long text begins with "a", so this
        // also catches one that was cut to fit or that landed in a different formula.
        for (const std::string *kept : {&p.fittingFormula.text, &p.fitResponseFormula.text,
                                        &p.correctionFormula.text, &p.responseFormula.text})
            EXPECT_NE(kept->substr(0, 1), "a") << "field " << field << " took " << *kept;
    }
}

} // namespace
