/*
 * Builds the setting of a statistics dialog test and gives the tests their hands and eyes: opening
 * the dialog, typing into its edits and reading its controls by number. SetUp works in a fixed
 * order, from settings and start-up through form loader and example to the window holder, and
 * TearDown takes the dialog down before what it was built on. The minimiser's result is shared by
 * the whole test program, while each test gets an example of its own. The file choosers answer
 * from members of the fixture, so a test sets a path before it clicks.
 */
#include "statistics_fixture.h"

#include "qtplatform.h"

#include <QApplication>
#include <QTest>

#include <filesystem>

namespace fs = std::filesystem;
using namespace orven::fittingui;

namespace fittingui_test {

const DefaultFit &FitDefaultFormula(FittedExample &example) {
    // Lives as long as the program, so the returned reference stays valid from test to test.
    static std::optional<DefaultFit> done;
    if (!done) {
        const std::optional<orven::FitOutcome> outcome = example.fit(DefaultFormula, DefaultStarts);
        EXPECT_TRUE(outcome) << "the default formula could not be fitted";
        // A failed run is stored too, as EvaluationFailed, so it is reported here once and the
        // returned outcome tells later tests.
        DefaultFit fit{outcome.value_or(orven::FitOutcome::EvaluationFailed), {}};
        for (const orven::FitParameter &p : *example.spectrum().Params.FitParameters)
            fit.fitted.push_back({p.name, p.value, p.step, p.absoluteStep});
        done = fit;
        return *done;
    }
    // A new example knows nothing of the earlier fit and has to be given one. The result returned
    // is still that of the first run.
    EXPECT_TRUE(example.fit(DefaultFormula, done->fitted).has_value());
    return *done;
}

void StatisticsDialogTest::SetUp() {
    scratch.holdSettingsOf(app);
    fs::copy_file(fs::path(ORVEN_SOURCE_DIR) / "defaults/formats.ini", scratch.file("formats.ini"));
    app.ProgramDirectory = std::string(ORVEN_BIN_DIR) + "/";
    ASSERT_TRUE(orven::StartUpWithPaths(app));
    // A static initialiser runs once, so the sinks are installed a single time however many tests
    // follow.
    static const bool sinks = (platform::qt::InstallQtSinks(), true);
    (void)sinks;
    loader = std::make_unique<FormLoader>(ControlFactories(app.libraries));
    resources = MakeGuiResources(app);
    example = std::make_unique<FittedExample>(
        app, (fs::path(ORVEN_SOURCE_DIR) / "examples/example.orp").string(), MixtureSpectrum);
    ASSERT_TRUE(example->loaded());
    StatisticsFiles files;
    files.chooseSaveFile = [this](QWidget *, const std::string &key, std::string &path) {
        // The key is recorded even if the path is empty and the choice counts as cancelled.
        saveKeys.push_back(key);
        path = savePath;
        return !path.empty();
    };
    files.chooseErrorsFile = [this](QWidget *, std::string &path) {
        path = errorsPath;
        return !path.empty();
    };
    statistics = std::make_unique<StatisticsWindow>(
        StatisticsContext{*loader, resources, app.SettingsPath, app.Spectra,
                          example->group().workspace(), example->group().constraints(), files},
        nullptr);
}

void StatisticsDialogTest::TearDown() {
    statistics.reset();
    // A dialog given to deleteLater goes when this event is delivered. It is sent here, while the
    // example and the loader still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    example.reset();
    loader.reset();
}

StatisticsDialog &StatisticsDialogTest::openStatistics() {
    StatisticsDialog &d = statistics->open(example->spectrum());
    // Lets the events posted by opening be handled before a test looks at the controls.
    QApplication::processEvents();
    return d;
}

StatisticsDialog *StatisticsDialogTest::dialog() {
    StatisticsDialog *d = statistics->dialog();
    // ADD_FAILURE does not end the test, so the caller still receives the null pointer.
    if (!d)
        ADD_FAILURE() << "the statistics dialog is not open";
    return d;
}

QString StatisticsDialogTest::text(int id) {
    // qobject_cast of a null pointer is null, so a control that is not found reads as empty text,
    // just like an empty one.
    QWidget *w = gui_test::findControl(dialog(), id);
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    return {};
}

bool StatisticsDialogTest::enabled(int id) {
    QWidget *w = gui_test::findControl(dialog(), id);
    return w && w->isEnabled();
}

bool StatisticsDialogTest::checked(int id) {
    auto *b = gui_test::control<QAbstractButton>(dialog(), id);
    return b && b->isChecked();
}

void StatisticsDialogTest::type(int id, const QString &text) {
    auto *edit = gui_test::control<QLineEdit>(dialog(), id);
    if (!edit)
        return;
    edit->setFocus();
    // With the old text selected, the first key typed replaces it. Typing also sends the signals
    // of a user's edit, which setText would not.
    edit->selectAll();
    gui_test::typeText(edit, text);
}

} // namespace fittingui_test
