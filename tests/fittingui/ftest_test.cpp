// The F-test dialog driven through its controls with the control module's arrows: how it opens
// from the statistics, the level stepping of its arrows, the χ² of a second fit typed in, and
// that only "Close" hands the χ² level back.
#include "arrows.h"
#include "fitting/ui/ftestdialog.h"

#include "formloader.h"
#include "guiresources.h"
#include "harness.h"

#include "platform/modules.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace gui_test;
using orven::fittingui::FTestDialog;

namespace {

// Opens the dialog on controls made by the control module and works it by control number, with
// clicks and keys. The helpers are static where they need only the dialog, so that the timer
// callback of the last test can use them without the fixture.
class FTestDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = platform::Module::open("ctrlpack.so", ORVEN_BIN_DIR);
        ASSERT_TRUE(module) << "ctrlpack.so is not built in " << ORVEN_BIN_DIR;
        // The factory is a function inside the loaded module, so the module has to stay loaded as
        // long as the loader may call it.
        auto create = reinterpret_cast<FormLoader::Factory>(module->entry("CreateControl"));
        loader = std::make_unique<FormLoader>(std::vector<FormLoader::Factory>{create});
        resources.NormalFont = resources.LabelFont = resources.SymbolFont = QApplication::font();
    }

    std::unique_ptr<FTestDialog> open(double level, double chi2, int nu) {
        auto d = std::make_unique<FTestDialog>(*loader, resources, nullptr, level, chi2, nu);
        d->show();
        // Lets the pending show and layout events run first, because the arrow clicks are aimed by
        // the size of the control.
        QApplication::processEvents();
        return d;
    }
    static QString text(QWidget *d, int id) {
        // Some numbers belong to edits and some to labels; whatever is not an edit is read as a
        // label.
        if (auto *edit = qobject_cast<QLineEdit *>(findControl(d, id)))
            return edit->text();
        return control<QLabel>(d, id)->text();
    }
    static void arrow(QWidget *d, int id, bool up) {
        fittingui_test::ClickArrow(control(d, id), up);
    }
    static void type(QWidget *d, int id, const QString &t) {
        auto *edit = control<QLineEdit>(d, id);
        edit->setFocus();
        // With the old text selected, the first key replaces it. The rest arrive key by key, so
        // the dialog also sees each unfinished text on the way.
        edit->selectAll();
        typeText(edit, t);
    }

    // Declared before the loader and therefore destroyed after it, which keeps the factory's code
    // in place for the loader's whole life.
    std::unique_ptr<platform::Module> module;
    std::unique_ptr<FormLoader> loader;
    GuiResources resources;
};

TEST_F(FTestDialogTest, NuOfOneOpensWithNu1TwoAndNu2One) {
    auto d = open(0.632, 1.5, 1);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("F-test"));
    EXPECT_EQ(text(d.get(), 701), QStringLiteral("1"));
    EXPECT_EQ(text(d.get(), 57), QStringLiteral("1"));
    // The second fit must have fewer degrees of freedom than the first, and at least one. Taking
    // ν₂ = ν − 1 would give 0 here, so the pair becomes 2 and 1, while the fields for the χ² level
    // keep ν = 1.
    EXPECT_EQ(text(d.get(), 706), QStringLiteral("2"));
    EXPECT_EQ(text(d.get(), 708), QStringLiteral("1"));
    EXPECT_EQ(text(d.get(), 71), QStringLiteral("1, 1"));
    EXPECT_EQ(text(d.get(), 703), QStringLiteral("0.632"));
    EXPECT_EQ(text(d.get(), 70), QStringLiteral("0.632"));
    EXPECT_EQ(text(d.get(), 710), QStringLiteral("1.50000000"));
    EXPECT_EQ(text(d.get(), 705), QString::fromStdString(d->test().criticalChi2Text()));
    EXPECT_FALSE(control(d.get(), 2)->isVisible()) << "Cancel is reached with Escape only";
}

TEST_F(FTestDialogTest, LevelArrowsStepFinerNearOne) {
    // The step is 0.01 below 0.99, 0.001 from there and 0.0001 from 0.999, and 0.9999 is the top.
    // On a boundary the direction decides: 0.99 goes up by 0.001 but down by 0.01. Zero is the
    // bottom and is written "0.".
    struct Case {
        const char *from;
        bool up;
        const char *to;
    } cases[] = {
        {"0.985", true, "0.995"},   {"0.99", true, "0.991"}, {"0.999", true, "0.9991"},
        {"0.9999", true, "0.9999"}, {"0.99", false, "0.98"}, {"0.999", false, "0.998"},
        {"0", false, "0."},         {"0.5", true, "0.51"},
    };
    auto d = open(0.632, 20, 20);
    // Both levels follow the same rules, so each case is run on the χ² level (703, shown again in
    // 56) and on the F level (712, shown again in 70).
    for (const Case &c : cases) {
        type(d.get(), 703, QString::fromLatin1(c.from));
        arrow(d.get(), 704, c.up);
        EXPECT_EQ(text(d.get(), 703), QLatin1String(c.to)) << c.from;
        EXPECT_EQ(text(d.get(), 56), QLatin1String(c.to)) << c.from;
        type(d.get(), 712, QString::fromLatin1(c.from));
        arrow(d.get(), 713, c.up);
        EXPECT_EQ(text(d.get(), 712), QLatin1String(c.to)) << c.from;
        EXPECT_EQ(text(d.get(), 70), QLatin1String(c.to)) << c.from;
    }
    // The critical χ² follows its level, the threshold of the second fit the F level.
    type(d.get(), 703, QStringLiteral("0.7"));
    const QString before = text(d.get(), 705), threshold = text(d.get(), 711);
    arrow(d.get(), 704, true);
    EXPECT_NE(text(d.get(), 705), before);
    arrow(d.get(), 713, true);
    EXPECT_NE(text(d.get(), 711), threshold);
    // An unreadable level leaves everything as it was.
    type(d.get(), 703, QStringLiteral("level"));
    // The edit keeps the unreadable word, while label 56 still shows 0.71, the result of the last
    // good step up from 0.7.
    arrow(d.get(), 704, true);
    EXPECT_EQ(text(d.get(), 703), QStringLiteral("level"));
    EXPECT_EQ(text(d.get(), 56), QStringLiteral("0.71"));
}

TEST_F(FTestDialogTest, ASecondChiSquareCountsOnlyBetweenZeroAndTheFirst) {
    auto d = open(0.632, 3, 20);
    ASSERT_EQ(text(d.get(), 706), QStringLiteral("20"));
    ASSERT_EQ(text(d.get(), 708), QStringLiteral("19"));
    const QString f = text(d.get(), 714), level = text(d.get(), 712);
    // Each text is taken as it is typed: every step of these is ignored.
    for (const char *ignored : {"0", "-1", "3", "45", "x", "0.0"}) {
        type(d.get(), 711, QString::fromLatin1(ignored));
        EXPECT_EQ(text(d.get(), 714), f) << ignored;
        EXPECT_EQ(text(d.get(), 712), level) << ignored;
    }
    // F = (χ²₁/χ²₂ − 1)·ν₂/(ν₁ − ν₂) = (3/2 − 1)·19/1.
    type(d.get(), 711, QStringLiteral("2"));
    EXPECT_EQ(text(d.get(), 714), QStringLiteral("9.500"));
    // The level is worked out again from the new F, and label 70 follows the edit.
    EXPECT_NE(text(d.get(), 712), level);
    EXPECT_EQ(text(d.get(), 70), text(d.get(), 712));
}

TEST_F(FTestDialogTest, EscapeKeepsTheLevelAndCloseHandsItBack) {
    auto runWith = [this](bool close) {
        // Queued before the call below, because RunFTest returns only after the dialog has ended;
        // the timer fires while it is open and works it from inside.
        QTimer::singleShot(0, [close] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<FTestDialog *>(w); d && d->isVisible()) {
                    // The level is stepped up in both runs, so the run with Escape really has a
                    // change to discard.
                    arrow(d, 704, true);
                    if (close)
                        click(control(d, 1));
                    else
                        keyPress(d, Qt::Key_Escape);
                    return;
                }
            // Reached only when no visible F-test dialog was found among the top-level widgets.
            ADD_FAILURE() << "the F-test dialog was not shown";
        });
        return orven::fittingui::RunFTest(*loader, resources, nullptr, 0.632, 12, 10);
    };
    EXPECT_FALSE(runWith(false).has_value());
    const std::optional<double> closed = runWith(true);
    ASSERT_TRUE(closed.has_value());
    // One step of 0.01 up from 0.632; compared with a tolerance because the level is a
    // floating-point number.
    EXPECT_NEAR(*closed, 0.642, 1e-6);
}

} // namespace
