// The "Line Settings" dialog: its rules without widgets, then the dialog driven through its
// controls with the control module's buttons, as a user runs it from a curve's style button.
#include "linesettingsdialog.h"

#include "formloader.h"
#include "guiresources.h"
#include "harness.h"

#include "platform/modules.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

using namespace gui_test;
using graph::ColourComponent;
using graph::LineSettingsRules;
using graph::ScrollStep;

namespace {

// Checks the dialog's rules on a plain style first, then the same rules through real widgets. The
// rules object writes straight into the style it was given, whereas the dialog changes the
// caller's style on OK and leaves it alone on Cancel. The dialog tests queue their clicks before
// opening the dialog, because the call that opens it returns only once it is closed. Controls are
// found by number: 245, 247 and 249 scroll red, green and blue, 242 to 244 hold line style, width
// and width arrows, and 1 and 2 are OK and Cancel.
TEST(LineSettingsRules, ScrollActionsStepPageAndClampToTheComponentRange) {
    struct Case {
        int from;
        ScrollStep step;
        int thumb, expected;
    } cases[] = {
        {250, ScrollStep::PageRight, 0, 255}, {10, ScrollStep::PageLeft, 0, 0},
        {10, ScrollStep::PageRight, 0, 26},   {0, ScrollStep::StepLeft, 0, 0},
        {254, ScrollStep::StepRight, 0, 255}, {255, ScrollStep::StepRight, 0, 255},
        {100, ScrollStep::ToLeftEnd, 0, 0},   {100, ScrollStep::ToRightEnd, 0, 255},
        {100, ScrollStep::Thumb, 37, 37},
    };
    for (const Case &c : cases) {
        orven::LineSpec style;
        style.green = static_cast<uint8_t>(c.from);
        LineSettingsRules rules(style);
        EXPECT_EQ(rules.scroll(ColourComponent::Green, c.step, c.thumb), c.expected) << c.from;
        EXPECT_EQ(style.green, c.expected) << "the style changes while the dialog runs";
        EXPECT_EQ(style.red, 0);
    }
}

// Arrow steps parse the text, add or subtract one and clamp the result to 1 or more: "1" stepped
// down gives 0 and becomes 1, and "-7" stepped up gives -6 and becomes 1. Blanks around the number
// are accepted.
TEST(LineSettingsRules, ArrowsChangeAWidthThatIsAnIntegerAndKeepItAtLeastOne) {
    orven::LineSpec style;
    LineSettingsRules rules(style);
    EXPECT_EQ(rules.stepWidth("1", false), 1);
    EXPECT_EQ(rules.stepWidth(" 4 ", true), 5);
    EXPECT_EQ(rules.stepWidth("-7", true), 1);
    EXPECT_EQ(style.width, 1);
    // Text that is not wholly an integer yields a result that tests false, and the style keeps its
    // last good width.
    for (const char *text : {"", "abc", "3x", "2.5"}) {
        EXPECT_FALSE(rules.stepWidth(text, true)) << text;
        EXPECT_EQ(style.width, 1) << text;
    }
    // A width taken from text has no clamping: "0" and "wide" are ignored, so 12 survives both.
    rules.takeWidth("12");
    EXPECT_EQ(style.width, 12);
    rules.takeWidth("0");
    rules.takeWidth("wide");
    EXPECT_EQ(style.width, 12);
}

class LineSettingsDialogTest : public ::testing::Test {
protected:
    // A failed assertion here ends SetUp, and GoogleTest then skips the test body, so no test runs
    // with an empty loader.
    void SetUp() override {
        module = platform::Module::open("ctrlpack.so", ORVEN_BIN_DIR);
        ASSERT_TRUE(module) << "ctrlpack.so is not built in " << ORVEN_BIN_DIR;
        auto create = reinterpret_cast<FormLoader::Factory>(module->entry("CreateControl"));
        loader = std::make_unique<FormLoader>(std::vector<FormLoader::Factory>{create});
        resources.NormalFont = resources.BoldFont = QApplication::font();
        resources.BoldFont.setBold(true);
        resources.InFrameBrush = QBrush(QColor(192, 192, 192));
    }

    /// Runs the dialog on `style`, doing `steps` once it is shown.
    bool run(orven::LineSpec &style, std::function<void(DialogBase &)> steps) {
        // The zero timer fires inside the dialog's own event loop. The steps must end by clicking
        // OK or Cancel, otherwise the call below does not return.
        QTimer::singleShot(0, [steps] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<DialogBase *>(w); d && d->isVisible()) {
                    steps(*d);
                    return;
                }
            ADD_FAILURE() << "no dialog was shown";
        });
        return EditLineStyle(*loader, resources, nullptr, style);
    }

    // The loader keeps a function pointer taken from the module. Members are destroyed in reverse
    // order, so the loader must stay declared after the module.
    std::unique_ptr<platform::Module> module;
    std::unique_ptr<FormLoader> loader;
    GuiResources resources;
};

TEST_F(LineSettingsDialogTest, ShowsTheStyleAndCancelLeavesItAlone) {
    // The fields are red, green, blue, line style and width.
    orven::LineSpec style{10, 20, 30, 0, 2};
    const orven::LineSpec before = style;
    bool ok = run(style, [](DialogBase &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Line Settings"));
        EXPECT_EQ(d.control<QComboBox>(242)->currentText(), QStringLiteral("Solid"));
        EXPECT_EQ(d.control<QLineEdit>(243)->text(), QStringLiteral("2"));
        EXPECT_EQ(d.control<QScrollBar>(247)->value(), 20);
        EXPECT_EQ(d.control<QLabel>(250)->text(), QStringLiteral("30"));
        // One page is 16, so red goes from 10 to 26. The number and the sample's text colour
        // follow at once, though the caller's style must still be unchanged after Cancel.
        d.control<QScrollBar>(245)->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(d.control<QLabel>(246)->text(), QStringLiteral("26"));
        EXPECT_EQ(d.control<QLabel>(251)->palette().color(QPalette::WindowText),
                  QColor(26, 20, 30));
        click(d.control<QAbstractButton>(2));
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(style, before);
}

TEST_F(LineSettingsDialogTest, OkTakesColourStyleAndWidthAndRebuildsTheCaption) {
    orven::LineSpec style{255, 0, 0, 0, 1};
    QPushButton styleButton(
        QString::fromStdString(orven::CaptionForm(style, orven::AxisSide::Right)));
    // The timer is set by hand because this test enters through EditCurveStyle, which also
    // rewrites the button's caption, and not through run.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DialogBase *>(w); d && d->isVisible()) {
                d->control<QScrollBar>(249)->triggerAction(QAbstractSlider::SliderToMaximum);
                // Red starts at 255, so one step down gives the 254 expected below.
                d->control<QScrollBar>(245)->triggerAction(QAbstractSlider::SliderSingleStepSub);
                QComboBox *box = d->control<QComboBox>(242);
                box->setFocus();
                keyPress(box, Qt::Key_Down);
                QWidget *arrows = d->control(244);
                // The arrows are one widget, so the height of the click selects the direction:
                // near the top is up, near the bottom is down.
                click(arrows, QPoint(arrows->width() / 2, 2));                    // up: 2
                click(arrows, QPoint(arrows->width() / 2, 2));                    // up: 3
                click(arrows, QPoint(arrows->width() / 2, arrows->height() - 3)); // down: 2
                EXPECT_EQ(d->control<QLineEdit>(243)->text(), QStringLiteral("2"));
                click(d->control<QAbstractButton>(1));
            }
    });
    EXPECT_TRUE(EditCurveStyle(*loader, resources, styleButton, style, orven::AxisSide::Right));
    EXPECT_EQ(style, (orven::LineSpec{254, 0, 255, 1, 2}));
    EXPECT_EQ(styleButton.text(), QStringLiteral("line=254,0,255;1;2;r"));
}

TEST_F(LineSettingsDialogTest, AWidthTypedIntoTheEditCountsOnOk) {
    orven::LineSpec style;
    EXPECT_TRUE(run(style, [](DialogBase &d) {
        QLineEdit *width = d.control<QLineEdit>(243);
        // With the old text selected, the typed digit replaces the width instead of being added to
        // it.
        width->selectAll();
        typeText(width, QStringLiteral("7"));
        click(d.control<QAbstractButton>(1));
    }));
    EXPECT_EQ(style.width, 7);
}

} // namespace
