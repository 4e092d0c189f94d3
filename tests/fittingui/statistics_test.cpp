// The statistics dialog driven through its controls on the example's mixture spectrum fitted by
// the default formula: the χ² test with its error choices, the table and its readout, "Copy
// deltas", the F-test hand-back and the settings kept across closing, and the dialog's bond to
// its spectrum.
#include "arrows.h"
#include "statistics_fixture.h"

#include "fitting/corrfile.h"
#include "fitting/regularized.h"
#include "fitting/stattexts.h"
#include "fitting/ui/statisticstable.h"
#include "spectra/numbers.h"

#include "platform/profile.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <sstream>

using namespace fittingui_test;
using namespace orven::fittingui;
using gui_test::control;

namespace {

// The dark pixels of the text drawn in `area` (logical pixels) of the table: black text, with
// the grey of its smoothed edges.
int darkIn(StatisticsTable *table, QRect area) {
    const QImage image = gui_test::grab(table);
    // The right and bottom of a QRect are its last pixels, hence the inclusive loops. A lightness
    // below 100 of 255 counts as dark, which leaves out the background and the palest edges of the
    // letters.
    int dark = 0;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            dark += gui_test::pixelAt(image, x, y).lightness() < 100;
    return dark;
}

// Settings the dialog reads when it is made.
void writeStatistics(const std::string &path,
                     std::initializer_list<std::pair<const char *, const char *>> keys) {
    // To be called before the dialog is opened; a dialog that already exists has read its
    // settings.
    for (const auto &[key, value] : keys)
        platform::WriteProfileString(path, "Statistics", key, value);
}

// Runs `steps` on the F-test dialog once it is shown.
void onFTest(std::function<void(QWidget &)> steps) {
    // Queue this before the click that opens the F-test, since that click does not return until
    // the F-test has closed. The steps therefore have to close it themselves, and they are copied
    // into the timer's function because the caller's argument is gone by then.
    QTimer::singleShot(0, [steps] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("dialog144") && w->isVisible()) {
                steps(*w);
                return;
            }
        ADD_FAILURE() << "the F-test dialog was not shown";
    });
}

TEST_F(StatisticsDialogTest, TheFittedDefaultFormulaShowsNuAsChi2AndFillsEveryDelta) {
    const DefaultFit &fit = FitDefaultFormula(*example);
    ASSERT_EQ(fit.outcome, orven::FitOutcome::Converged);
    openStatistics();
    EXPECT_EQ(dialog()->windowTitle(),
              QStringLiteral("Statistical evaluations (to redraw, press 'Statistics...' button)"));
    EXPECT_TRUE(checked(709)) << "errors unknown by default";
    const orven::SpectrumParams &p = example->spectrum().Params;
    // Both ends of the working range belong to it, hence the + 1. Six fitted parameters are taken
    // off for nu.
    const int points = p.WorkLast - p.WorkFirst + 1, nu = points - 6;
    EXPECT_EQ(text(717), QString::number(points));
    EXPECT_EQ(text(718), QStringLiteral("6"));
    EXPECT_EQ(text(719), QString::number(nu));
    // With unknown errors the error is estimated from the fit itself, as the sum of squares
    // divided by nu, and χ² then comes out as nu.
    EXPECT_EQ(text(720), QStringLiteral("%1.00000000").arg(nu));
    EXPECT_TRUE(enabled(724));
    EXPECT_TRUE(messages.boxes.empty()) << ::testing::PrintToString(messages.texts());

    // Every error column shows a number in black for each of the six parameters.
    auto *table = control<StatisticsTable>(dialog(), 700);
    ASSERT_NE(table, nullptr);
    // The layout is asked for again after each choice of error kind, so the cells searched are
    // those of the table as it is drawn now.
    for (int kind : {712, 721, 711}) {
        gui_test::click(control(dialog(), kind));
        const TableLayout l = table->layout();
        for (int k = 0; k < 6; ++k)
            EXPECT_GT(darkIn(table, l.errorCell(k)), 10) << "row " << k << " of kind " << kind;
    }
    // The drawn text shows only that something is there; the values behind it must be positive for
    // the three kinds alike.
    for (const orven::StatisticsEntry &e : dialog()->statistics().table().entries())
        for (orven::ErrorKind kind :
             {orven::ErrorKind::Independent, orven::ErrorKind::SupremeProjection,
              orven::ErrorKind::Integrated})
            EXPECT_GT(e.error(kind), 0) << e.name;
    // The regularization controls are those of the integrated errors.
    EXPECT_TRUE(control(dialog(), 735)->isVisible());
    gui_test::click(control(dialog(), 712));
    EXPECT_FALSE(control(dialog(), 735)->isVisible());
}

TEST_F(StatisticsDialogTest, UnknownErrorsAreRefusedWhileNuIsBelowOne) {
    FitDefaultFormula(*example);
    // Six points for six parameters: nothing is left to estimate the errors from.
    orven::SpectrumParams &p = example->spectrum().Params;
    // Both ends count, so + 5 makes six points and nu = 6 - 6 = 0.
    p.WorkLast = static_cast<int16_t>(p.WorkFirst + 5);
    // Known errors have to be chosen in the settings beforehand, for the dialog would not accept
    // the other choice with this nu.
    writeStatistics(app.SettingsPath, {{"KnownError", "1"}, {"ErrorEqual", "0.01"}});
    openStatistics();
    EXPECT_EQ(text(719), QStringLiteral("0"));
    EXPECT_EQ(control<QLabel>(dialog(), 719)->palette().color(QPalette::WindowText),
              QColor(220, 0, 0));
    ASSERT_TRUE(checked(708));
    // Drops whatever opening the dialog may have reported, so that the count below is that of the
    // refused click.
    messages.boxes.clear();
    gui_test::click(control(dialog(), 709));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Must be known since nu<0");
    EXPECT_EQ(messages.boxes[0].caption, "Error");
    // The refusal puts the buttons back as well as the setting, so that what is shown and what is
    // used agree.
    EXPECT_TRUE(checked(708));
    EXPECT_FALSE(checked(709));
    EXPECT_TRUE(dialog()->statistics().settings().errorsKnown);
}

TEST_F(StatisticsDialogTest, Chi2IsGreenWithinTheCriticalValueAndRedBeyondIt) {
    FitDefaultFormula(*example);
    writeStatistics(app.SettingsPath, {{"KnownError", "1"}, {"ErrorsType", "1"}});
    struct Case {
        const char *sigma;
        QColor colour;
    } cases[] = {{"1", QColor(0, 150, 0)}, {"1e-4", QColor(212, 0, 0)}};
    // χ² goes with 1/σ², so going from an error of 1 to 1e-4 multiplies it by 1e8. That carries it
    // from well within the critical value to far beyond it.
    for (const Case &c : cases) {
        // Opens the dialog in the first turn; in the second it is already open.
        openStatistics();
        type(715, QString::fromLatin1(c.sigma));
        openStatistics(); // "Statistics..." again evaluates with the new error
        EXPECT_EQ(control<QLabel>(dialog(), 720)->palette().color(QPalette::WindowText), c.colour)
            << c.sigma << ": χ² " << text(720).toStdString();
    }
    // Unknown errors: the plain colour.
    gui_test::click(control(dialog(), 709));
    openStatistics();
    EXPECT_EQ(control<QLabel>(dialog(), 720)->palette().color(QPalette::WindowText),
              dialog()->palette().color(QPalette::WindowText));
}

TEST_F(StatisticsDialogTest, TheReadoutNamesTheCellUnderTheMouseAndOnlyCellsThatExist) {
    FitDefaultFormula(*example);
    openStatistics();
    auto *table = control<StatisticsTable>(dialog(), 700);
    ASSERT_NE(table, nullptr);
    const orven::CurvatureTable &t = dialog()->statistics().table();
    const TableLayout l = table->layout();
    // Column 2, row 5: the readout names the two parameters whose correlation the cell holds.
    gui_test::moveMouse(table, l.matrixCell({2, 5}).center());
    EXPECT_EQ(text(706), QStringLiteral("p_d="));
    EXPECT_EQ(text(705), QString::fromStdString(orven::CorrelationText(t.cell(2, 5))));
    EXPECT_EQ(table->hovered(), (MatrixCell{2, 5}));
    // The outline is drawn around the cell.
    const QRect outline = l.outline({2, 5});
    EXPECT_EQ(gui_test::pixelAt(gui_test::grab(table), outline.left(), outline.center().y()),
              QColor(0, 200, 0));
    // Below the last parameter there is no cell: nothing is read out.
    gui_test::moveMouse(table, l.matrixCell({2, 7}).center());
    EXPECT_EQ(text(706), QString());
    EXPECT_EQ(text(705), QString());
    EXPECT_FALSE(table->hovered());
    // On the diagonal a parameter meets itself and the correlation is exactly 1.
    gui_test::moveMouse(table, l.matrixCell({3, 3}).center());
    EXPECT_EQ(text(706), QStringLiteral("m_m="));
    EXPECT_EQ(text(705), QStringLiteral("1.000"));
    gui_test::moveMouse(table, l.nameCell(1).center());
    EXPECT_EQ(text(706), QString());
}

TEST_F(StatisticsDialogTest, CopyDeltasPutsOneLineOfTabSeparatedErrorsOnTheClipboard) {
    const std::optional<orven::FitOutcome> outcome =
        example->fit("gau(E,m,p)*c", {{'c', 30, 5}, {'m', 8997, 1, true}, {'p', 10, 5}});
    ASSERT_TRUE(outcome);
    openStatistics();
    // Emptied first, so that text left by something else cannot pass for the copy.
    QApplication::clipboard()->clear();
    auto *table = control<StatisticsTable>(dialog(), 700);
    ASSERT_NE(table, nullptr);
    QTest::mouseClick(table, Qt::RightButton, Qt::NoModifier, table->rect().center());
    // The menu is open without holding up the mouse click that opened it, so it can be found and
    // clicked from here.
    QMenu *menu = table->findChild<QMenu *>();
    ASSERT_TRUE(menu && menu->isVisible()) << "a right click opens the table's menu";
    ASSERT_EQ(menu->actions().size(), 1);
    QAction *copy = menu->actions().front();
    EXPECT_EQ(copy->text(), QStringLiteral("Copy deltas"));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(copy).center());

    const QString copied = QApplication::clipboard()->text();
    ASSERT_TRUE(copied.endsWith(QStringLiteral("\r\n"))) << copied.toStdString();
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), 1);
    // The closing CR LF is cut off first, otherwise it would stay on the last entry.
    const QStringList entries = copied.chopped(2).split(QLatin1Char('\t'));
    ASSERT_EQ(entries.size(), 3) << copied.toStdString();
    const orven::CurvatureTable &t = dialog()->statistics().table();
    // Table entries count from 1 and the copied ones from 0. They must come in the order of the
    // table.
    for (int row = 1; row <= 3; ++row) {
        const orven::StatisticsEntry &e = t.entry(row);
        // 0xB1 is the plus-minus sign, which stands between the value and its error.
        const QStringList parts = entries[row - 1].split(QChar(0xB1));
        ASSERT_EQ(parts.size(), 2) << entries[row - 1].toStdString();
        EXPECT_EQ(parts[0],
                  QString::fromStdString(e.name + "=" + orven::ScientificText(e.value, 13)));
        EXPECT_TRUE(orven::ParseReal(parts[1].toStdString())) << parts[1].toStdString();
        EXPECT_GT(e.error(orven::ErrorKind::Integrated), 0) << e.name;
    }
}

TEST_F(StatisticsDialogTest, ViewAndLevelAreKeptWhenTheDialogClosesAndReopens) {
    FitDefaultFormula(*example);
    openStatistics();
    gui_test::click(control(dialog(), 704));
    // The numbers belong to the F-test here: its 704 is a pair of arrows, while in the statistics
    // dialog 704 is the button of the full view.
    onFTest([](QWidget &f) {
        ClickArrow(control(&f, 704), true);
        gui_test::click(control(&f, 1));
    });
    gui_test::click(control(dialog(), 724));
    // The level changed in the F-test is handed back when it is accepted with button 1.
    EXPECT_NEAR(dialog()->statistics().settings().significanceLevel, 0.642, 1e-6);
    dialog()->close();
    QApplication::processEvents();
    EXPECT_EQ(statistics->dialog(), nullptr);
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Statistics", "View", ""), "1");
    // The file keeps four decimals, 0.6420, while the edit shows the same level as 0.642.
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Statistics", "Significance level", ""),
              "0.6420");

    openStatistics();
    EXPECT_TRUE(checked(704));
    EXPECT_EQ(control<StatisticsTable>(dialog(), 700)->view(), TableView::Full);
    QString shownLevel;
    // The steps fill shownLevel while the click below is still running, so it can be read once
    // that returns. Escape leaves the F-test without accepting anything.
    onFTest([&shownLevel](QWidget &f) {
        shownLevel = control<QLineEdit>(&f, 703)->text();
        gui_test::keyPress(&f, Qt::Key_Escape);
    });
    gui_test::click(control(dialog(), 724));
    EXPECT_EQ(shownLevel, QStringLiteral("0.642"));
}

TEST_F(StatisticsDialogTest, WithNuOneTheFTestOpensWithNu1TwoAndNu2One) {
    FitDefaultFormula(*example);
    orven::SpectrumParams &p = example->spectrum().Params;
    // + 6 makes seven points, and six parameters leave nu = 1.
    p.WorkLast = static_cast<int16_t>(p.WorkFirst + 6);
    openStatistics();
    ASSERT_EQ(text(719), QStringLiteral("1"));
    QString nu1, nu2;
    onFTest([&](QWidget &f) {
        nu1 = control<QLineEdit>(&f, 706)->text();
        nu2 = control<QLineEdit>(&f, 708)->text();
        gui_test::keyPress(&f, Qt::Key_Escape);
    });
    gui_test::click(control(dialog(), 724));
    // These are not read from the statistics dialog as they stand: nu is 1 there, yet nu1 opens as
    // 2.
    EXPECT_EQ(nu1, QStringLiteral("2"));
    EXPECT_EQ(nu2, QStringLiteral("1"));
}

TEST_F(StatisticsDialogTest, AfterASwitchOfSpectrumTheResultsStayButCannotBeActedOn) {
    FitDefaultFormula(*example);
    openStatistics();
    gui_test::click(control(dialog(), 725));
    // Checked first, so that the controls found disabled below are known to have been enabled by
    // the fit.
    ASSERT_TRUE(enabled(310));
    ASSERT_TRUE(enabled(724));
    ASSERT_TRUE(enabled(735));
    const QString chi2 = text(720);
    // Tells the holder that the main window shows another spectrum. The dialog lets go of the fit
    // but keeps its table and χ².
    statistics->spectrumChanged();
    EXPECT_FALSE(enabled(310));
    EXPECT_FALSE(enabled(724));
    EXPECT_FALSE(enabled(735));
    EXPECT_EQ(text(720), chi2);
    EXPECT_EQ(dialog()->statistics().table().count(), 6);
    EXPECT_FALSE(dialog()->attached());
    // "Statistics..." takes the dialog back to the fit.
    openStatistics();
    EXPECT_TRUE(enabled(310));
    EXPECT_TRUE(enabled(724));
    EXPECT_TRUE(enabled(735));
}

TEST_F(StatisticsDialogTest, TheDialogClosesWhenItsSpectrumIsRemovedOrAProjectLoaded) {
    FitDefaultFormula(*example);
    openStatistics();
    // A QPointer turns null when its object is destroyed, which shows the deletion itself and not
    // just that the holder has forgotten the dialog.
    QPointer<StatisticsDialog> d = dialog();
    // Another spectrum goes: the dialog stays, apart from its fit.
    statistics->spectrumRemoved(&app.Spectra.at(0));
    ASSERT_NE(statistics->dialog(), nullptr);
    EXPECT_FALSE(d->attached());
    // The holder is told before the spectrum is taken out of the list, so the dialog is let go
    // while its spectrum still exists.
    statistics->spectrumRemoved(&example->spectrum());
    EXPECT_EQ(statistics->dialog(), nullptr);
    app.Spectra.remove(app.Spectra.indexOf(&example->spectrum()));
    // The holder has already forgotten the dialog, but the object stays until its deferred delete
    // is delivered.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    // The fit of what is left forms no χ² for a dialog that has gone.
    orven::FittingGroup &group = example->group();
    group.setSpectrum(&app.Spectra.at(0));
    group.fittingToggled(true);
    // A formula of a single parameter is enough for one evaluation; its value is marked as set
    // just below.
    ASSERT_TRUE(group.acceptFormula("a"));
    (*app.Spectra.at(0).Params.FitParameters)[0].valueSet = true;
    EXPECT_TRUE(group.evaluateOnce());
    // χ² stays at zero because the evaluation found no dialog to form it for.
    EXPECT_EQ(group.workspace().chi2(0), 0);
}

TEST_F(StatisticsDialogTest, LoadingAProjectClosesTheDialog) {
    FitDefaultFormula(*example);
    openStatistics();
    // Watches the object itself, since the holder stops naming it before it is destroyed.
    QPointer<StatisticsDialog> d = dialog();
    statistics->projectLoaded();
    EXPECT_EQ(statistics->dialog(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
}

TEST_F(StatisticsDialogTest, ARunningFitShowsTheChi2OfItsBestVertex) {
    FitDefaultFormula(*example);
    openStatistics();
    const QString fitted = text(720);
    std::vector<double> shown;
    // Called while the fit runs. It passes the progress on as the main window would and notes the
    // χ² then shown, or -1 if that is no number.
    example->onStatisticsRefresh([this, &shown] {
        statistics->fitProgressed();
        shown.push_back(orven::ParseReal(text(720).toStdString()).value_or(-1));
    });
    // Away from the minimum and back.
    for (orven::FitParameter &p : *example->spectrum().Params.FitParameters)
        if (p.name == 'c')
            p.value *= 1.2;
    // Returns when the fit has ended, so the values shown on the way are all there afterwards.
    ASSERT_TRUE(example->group().startButton());
    ASSERT_GE(shown.size(), 2u);
    const double nu = orven::ParseReal(text(719).toStdString()).value_or(0);
    EXPECT_GT(shown.front(), nu) << "the run starts away from the fitted χ²";
    EXPECT_LT(shown.back(), shown.front());
    // The errors were estimated from the fitted formula, where χ² equals nu, so a run that finds
    // the same minimum must come back to nu, here within 1 %.
    EXPECT_NEAR(shown.back(), nu, 0.01 * nu) << "and ends near it again";
    EXPECT_NE(fitted, QString());
}

} // namespace

namespace {

TEST_F(StatisticsDialogTest, AnErrorsFileIsReadForTheSpectrumAndAMissingOneIsRefused) {
    FitDefaultFormula(*example);
    openStatistics();
    // The chooser answers with this path, so the file is written before the button is clicked. It
    // has a heading line and three energies with their errors.
    errorsPath =
        scratch.write("errors.dat", "energy error\r\n8800 0.01\r\n9050 0.02\r\n9300 0.03\r\n");
    gui_test::click(control(dialog(), 713));
    EXPECT_TRUE(checked(713));
    EXPECT_EQ(text(722), QStringLiteral("errors.dat"));
    const orven::SpectrumParams &p = example->spectrum().Params;
    // The errors are indexed like the points of the spectrum, so the first point of the working
    // range is looked up by its own number and not by 0.
    EXPECT_NEAR(dialog()->statistics().pointErrors()[p.WorkFirst], 0.01, 1e-3);
    EXPECT_TRUE(messages.boxes.empty()) << ::testing::PrintToString(messages.texts());

    // A path to a file that was not written: the choice itself succeeds and the reading fails.
    errorsPath = scratch.file("missing.dat");
    gui_test::click(control(dialog(), 723));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Cannot find file \"" + errorsPath + "\"");
    EXPECT_EQ(messages.boxes[0].caption, "Error");
    EXPECT_TRUE(checked(714)) << "back to one error for all points";
    // The fallback is also kept in the settings, so a dialog opened later does not start with the
    // file that could not be read.
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Statistics", "ErrorsType", ""), "1");
}

TEST_F(StatisticsDialogTest, ATypedAprioriSizeGoesToItsParameter) {
    FitDefaultFormula(*example);
    openStatistics();
    auto *sizes = control<QComboBox>(dialog(), 735);
    ASSERT_EQ(sizes->count(), 6);
    // Before anything is typed, the entry shows the parameter's name and the default size.
    EXPECT_EQ(sizes->itemText(2), QStringLiteral("m: 2.00e+20"));
    sizes->setFocus();
    gui_test::keyPress(sizes, Qt::Key_Down);
    gui_test::keyPress(sizes, Qt::Key_Down);
    const QString chosen = sizes->currentText();
    ASSERT_EQ(chosen.size() > 0 ? chosen[0] : QChar(), QLatin1Char('d'));
    sizes->lineEdit()->selectAll();
    // The whole entry is typed, name included. The sign is dropped: -250 is stored as 250 for d,
    // and the other parameters keep the default.
    gui_test::typeText(sizes->lineEdit(), QStringLiteral("d: -250"));
    for (const orven::FitParameter &p : *example->spectrum().Params.FitParameters)
        EXPECT_EQ(p.aprioriSize, p.name == 'd' ? 250 : orven::DefaultAprioriSize) << p.name;
    // After a switch of spectrum the sizes cannot be typed.
    statistics->spectrumChanged();
    EXPECT_FALSE(sizes->isEnabled());
}

TEST_F(StatisticsDialogTest, TheCorrelationMatrixIsSavedOrTheFailureShown) {
    FitDefaultFormula(*example);
    openStatistics();
    savePath = scratch.file("corr.dat");
    gui_test::click(control(dialog(), 727));
    EXPECT_EQ(saveKeys, std::vector<std::string>{"correlation matrix"});
    std::ifstream in(savePath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Compared byte for byte with the text formed from the table, line ends included, which is why
    // the file is read in binary mode.
    EXPECT_EQ(bytes.str(), orven::CorrelationFileText(dialog()->statistics().table()));
    EXPECT_TRUE(messages.boxes.empty());
    // The same button again, now with a folder that does not exist; the message must begin with
    // the path that failed.
    savePath = scratch.file("no such folder/corr.dat");
    gui_test::click(control(dialog(), 727));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text.rfind("Cannot write the file " + savePath, 0), 0u);
    EXPECT_EQ(messages.boxes[0].caption, "Error");
}

} // namespace
