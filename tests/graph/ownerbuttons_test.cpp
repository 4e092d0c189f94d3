// The owner-drawn buttons of the main window: the power toggles of the pre-edge polynomial, the
// "%" button, the knot legend and the rich-text labels, each as it looks, acts and reads to a
// screen reader.
#include "grouplabels.h"
#include "harness.h"
#include "knotlegend.h"
#include "knotmarker.h"
#include "percentbutton.h"
#include "powerbutton.h"

#include "spectra/spectrum.h"

#include <QAccessible>
#include <QVBoxLayout>

#include <memory>

using namespace orven;
using namespace orven::graph;

namespace {

// Checks each widget by three means: the pixels it paints, its state after clicks and what its
// accessible interface reports. The pixel checks count exact colours, so text is drawn without
// antialiasing and pure red, green and black stand for set flags, marker fills and edges. The
// power buttons share one flag array that they toggle themselves, and they need a refresh when it
// is changed from outside. The percent button instead leaves the meaning of a click to its window.
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor Black(0, 0, 0);

/// A font drawn without antialiasing, so that text shows in its exact colour.
QFont plainFont() {
    // Antialiasing would mix the text colour with the background, and the exact counts could then
    // find no pixel of it.
    QFont font;
    font.setPixelSize(14);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The colour group is passed in because the tests look for both the normal and the disabled text
// colour, whatever the style makes them.
QColor textColour(const QWidget &w, QPalette::ColorGroup group) {
    return w.palette().color(group, QPalette::WindowText);
}

/// A sunken face has a black top edge (but for its last pixel, where the highlight turns) and
/// a black left edge; a raised face has the highlight there.
bool looksSunken(QWidget *w) {
    // The top row must have exactly width - 1 black pixels and the left column all of them, so a
    // 40 by 24 button needs 39 and 24.
    QImage image = gui_test::grab(w);
    return gui_test::countPixels(image, Black, QRect(0, 0, w->width(), 1)) == w->width() - 1 &&
           gui_test::countPixels(image, Black, QRect(0, 0, 1, w->height())) == w->height();
}

QString accessibleName(QWidget *w) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    // A widget without an accessible interface gives an empty name, so a comparison fails instead
    // of crashing.
    return a ? a->text(QAccessible::Name) : QString();
}

QAccessible::Role accessibleRole(QWidget *w) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a ? a->role() : QAccessible::NoRole;
}

/// The eight power buttons in a window, as the main window holds them.
class PowerButtons : public ::testing::Test {
protected:
    void SetUp() override {
        // The layout and the buttons are children of the window, which deletes them.
        auto *layout = new QVBoxLayout(&window);
        for (int power = PowerButton::LowestPower; power <= PowerButton::HighestPower; ++power) {
            auto *b = new PowerButton(power, &window);
            b->setFont(plainFont());
            b->resize(40, 24);
            // All the buttons point at the same array, so a test can change a flag directly or
            // through a click and see the same value.
            b->setBackgroundFlags(&flags);
            QObject::connect(b, &PowerButton::recalculationRequested, b,
                             [this] { ++recalculations; });
            layout->addWidget(b);
        }
    }
    // The numbers run from 485 for power -5 to 492 for power 2, so the flag index is the number
    // less 485 and the power is the number less 490.
    PowerButton *button(int id) { return gui_test::control<PowerButton>(&window, id); }

    QWidget window;
    PowerButton::BackgroundFlags flags{};
    int recalculations = 0;
};

} // namespace

TEST_F(PowerButtons, SunkenWithRedTextExactlyWhenTheFlagIsSet) {
    // the flags of powers −5, −1 and 2 set, and one beyond the eight buttons
    for (size_t k : {0u, 4u, 7u, 9u})
        flags[k] = true;
    for (int id = 485; id <= 492; ++id) {
        PowerButton *b = button(id);
        ASSERT_TRUE(b);
        // The test wrote to the array directly, so the button has to read its flag again before it
        // is examined.
        b->refresh();
        const bool on = flags[static_cast<size_t>(id - 485)];
        SCOPED_TRACE(id);
        EXPECT_EQ(b->text(), QString::number(id - 490));
        EXPECT_EQ(b->power(), id - 490);
        EXPECT_EQ(looksSunken(b), on);
        QImage image = gui_test::grab(b);
        EXPECT_EQ(gui_test::countPixels(image, Red) > 0, on);
        // Two pixels are cut from each side so that the edges, which may share the text colour,
        // are not counted as text.
        const QRect inside = b->rect().adjusted(2, 2, -2, -2);
        // Red replaces the normal text colour, so exactly one of the two appears.
        EXPECT_EQ(gui_test::countPixels(image, textColour(*b, QPalette::Active), inside) > 0, !on);
        EXPECT_EQ(accessibleRole(b), QAccessible::CheckBox);
        EXPECT_EQ(accessibleName(b),
                  QStringLiteral("power %1, %2").arg(id - 490).arg(on ? "on" : "off"));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->state().checkable);
        // The checked state is tested apart from the name, as a screen reader may use either.
        EXPECT_EQ(bool(a->state().checked), on);
    }
}

TEST_F(PowerButtons, DisabledButtonsShowGreyText) {
    // One button is set and one is not: disabling takes the red from the text of the set one but
    // leaves its face sunken.
    flags[0] = true;
    for (int id : {485, 486}) {
        PowerButton *b = button(id);
        b->refresh();
        b->setEnabled(false);
        QImage image = gui_test::grab(b);
        SCOPED_TRACE(id);
        EXPECT_EQ(gui_test::countPixels(image, Red), 0);
        EXPECT_GT(gui_test::countPixels(image, textColour(*b, QPalette::Disabled)), 0);
        EXPECT_EQ(looksSunken(b), id == 485);
    }
}

TEST_F(PowerButtons, AClickTogglesTheFlagAndRecalculatesOnce) {
    PowerButton *minus3 = button(487);
    gui_test::click(minus3);
    EXPECT_TRUE(flags[2]);
    EXPECT_EQ(recalculations, 1);
    EXPECT_TRUE(looksSunken(minus3));
    EXPECT_EQ(accessibleName(minus3), QStringLiteral("power -3, on"));
    // Every flag is checked, so a click that touched a neighbour would fail here.
    for (size_t k = 0; k < flags.size(); ++k)
        EXPECT_EQ(flags[k], k == 2) << k;

    gui_test::click(minus3);
    EXPECT_FALSE(flags[2]);
    EXPECT_EQ(recalculations, 2);
    EXPECT_FALSE(looksSunken(minus3));

    // the flag changed elsewhere (another spectrum became current) and then a click
    flags[2] = true;
    // After the refresh the button knows the flag is on, so the click must switch it off. A toggle
    // based on the old state would leave it on.
    minus3->refresh();
    gui_test::click(minus3);
    EXPECT_FALSE(flags[2]);
    EXPECT_EQ(recalculations, 3);
}

TEST_F(PowerButtons, WithoutFlagsAClickChangesNothing) {
    PowerButton *b = button(490);
    // Without an array there is nothing to toggle, so the click must neither recalculate nor leave
    // the button checked.
    b->setBackgroundFlags(nullptr);
    gui_test::click(b);
    EXPECT_EQ(recalculations, 0);
    EXPECT_FALSE(b->isChecked());
    EXPECT_FALSE(looksSunken(b));
}

TEST(PercentButton, SunkenWhileTheStepIsRelativeOrWhilePressed) {
    PercentButton b;
    b.resize(30, 24);
    EXPECT_EQ(b.objectName(), QStringLiteral("id376"));
    EXPECT_EQ(b.text(), QStringLiteral("%"));
    EXPECT_FALSE(looksSunken(&b));
    EXPECT_EQ(accessibleName(&b), QStringLiteral("step in percent, off"));

    // The press alone sinks the face, before any state has changed.
    gui_test::press(&b);
    EXPECT_TRUE(looksSunken(&b));
    gui_test::release(&b);
    // what a click means for the parameter is the window's to decide
    EXPECT_FALSE(b.relativeStep());
    EXPECT_FALSE(looksSunken(&b));

    // Now the state itself sinks the face, with no mouse button held.
    b.setRelativeStep(true);
    EXPECT_TRUE(looksSunken(&b));
    // The name carries the state too, so it must change together with the face.
    EXPECT_EQ(accessibleName(&b), QStringLiteral("step in percent, on"));
    EXPECT_EQ(accessibleRole(&b), QAccessible::CheckBox);
    // Set as any button's state is, as the main window's view sets it.
    b.setChecked(false);
    EXPECT_EQ(accessibleName(&b), QStringLiteral("step in percent, off"));
}

TEST(KnotLegend, DrawsAGluedAndAFreeMarkerForTheBaseLineWidth) {
    // Odd and even widths are both used, because the centres come from integer halves: width 1
    // gives side 5 and half 2, width 4 gives side 8 and half 4.
    for (int width : {1, 2, 4}) {
        KnotLegend legend;
        legend.setFont(plainFont());
        legend.setBaseLineWidth(width);
        legend.resize(legend.sizeHint());
        QImage image = gui_test::grab(&legend);
        SCOPED_TRACE(width);
        const int side = width + 4;
        // For width 2 the side is 6, so the glued marker is centred at (4, 8) and the free one at
        // (4, 20). The distance of 12 rows is the same for each width.
        EXPECT_EQ(legend.gluedCentre(), QPoint(side / 2 + 1, side / 2 + 5));
        EXPECT_EQ(legend.freeCentre(), QPoint(side / 2 + 1, side / 2 + 17));
        const QRect red = squareAt(legend.gluedCentre(), width + 2);
        const QRect green = squareAt(legend.freeCentre(), width + 2);
        EXPECT_EQ(gui_test::countPixels(image, Red), red.width() * red.height());
        // The count in the whole picture and the count inside the square are both the full area,
        // so the square is completely filled and no red lies outside it.
        EXPECT_EQ(gui_test::countPixels(image, Red, red), red.width() * red.height());
        EXPECT_EQ(gui_test::countPixels(image, Green, green), green.width() * green.height());
        // a black rim of one pixel around each
        const QRect rim = squareAt(legend.gluedCentre(), width + 4);
        // The outer square holds the red one, so taking off the red area leaves just the rim.
        EXPECT_EQ(gui_test::countPixels(image, Black, rim),
                  rim.width() * rim.height() - red.width() * red.height());
        // the texts beside the markers
        const int textLeft = 2 * (side / 2 + 1) + 4;
        // The search starts right of the markers, at 2 * (3 + 1) + 4 = 12 for width 2, so the
        // marker rims cannot pass for text.
        EXPECT_GT(
            gui_test::countPixels(image, textColour(legend, QPalette::Active),
                                  QRect(textLeft, 0, legend.width() - textLeft, legend.height())),
            0);
    }
    KnotLegend disabled;
    disabled.setEnabled(false);
    disabled.resize(disabled.sizeHint());
    QImage image = gui_test::grab(&disabled);
    // A disabled legend draws neither marker in its colour.
    EXPECT_EQ(gui_test::countPixels(image, Red) + gui_test::countPixels(image, Green), 0);
    EXPECT_EQ(disabled.objectName(), QStringLiteral("id275"));
    EXPECT_EQ(accessibleRole(&disabled), QAccessible::StaticText);
    EXPECT_TRUE(accessibleName(&disabled).contains(QStringLiteral("glued")));
}

TEST(RichLabels, PreedgeBackgroundReadsWithTheGreekLetter) {
    PreedgeBackgroundLabel label;
    // All the label's fonts are set to the plain one, as a single antialiased part could upset the
    // colour counts.
    label.setFonts({plainFont(), plainFont(), plainFont()});
    label.resize(label.sizeHint());
    EXPECT_EQ(label.objectName(), QStringLiteral("id540"));
    EXPECT_EQ(accessibleRole(&label), QAccessible::StaticText);
    EXPECT_EQ(accessibleName(&label), QStringLiteral("pre-edge background μb: polynomial"));
    QImage image = gui_test::grab(&label);
    EXPECT_GT(gui_test::countPixels(image, textColour(label, QPalette::Active)), 0);
    label.setEnabled(false);
    image = gui_test::grab(&label);
    // No pixel of the normal colour may remain, so every part of the text has to turn gray, not
    // just some.
    EXPECT_EQ(gui_test::countPixels(image, textColour(label, QPalette::Active)), 0);
    EXPECT_GT(gui_test::countPixels(image, textColour(label, QPalette::Disabled)), 0);
}

TEST(RichLabels, DeconvolutionStatisticsInCompactScientificForm) {
    auto s = CreateSpectrum("t.dat", SpectrumKind::Full, nullptr, "/data/t.dat");
    s->LogEvidence = -123.456L;
    s->ResidualRatio = 0.5L;
    s->LogDetG = 10.0L;
    DeconvolutionStatsLabel label;
    label.setFonts({plainFont(), plainFont(), plainFont()});
    EXPECT_EQ(label.objectName(), QStringLiteral("id530"));

    // With the flag at 0 the label paints no text even though all three values are set.
    s->HasConvOfDeconv = 0;
    label.showStatistics(s.get());
    // The size is fixed by hand, so the empty picture cannot be explained by a label without any
    // area.
    label.resize(400, 24);
    EXPECT_EQ(gui_test::countPixels(gui_test::grab(&label), textColour(label, QPalette::Active)),
              0);

    // The same values now appear with three significant digits and an exponent without padding:
    // -123.456 reads as -1.23e+2 and 10 as 1.00e+1.
    s->HasConvOfDeconv = 1;
    label.showStatistics(s.get());
    EXPECT_EQ(accessibleName(&label),
              QStringLiteral("ln p(α|d) = -1.23e+2, R = 5.00e-1, lg det(g) = 1.00e+1"));
    EXPECT_GT(label.sizeHint().width(), 150);
    EXPECT_GT(gui_test::countPixels(gui_test::grab(&label), textColour(label, QPalette::Active)),
              0);

    // A null spectrum is allowed and clears the text shown just before.
    label.showStatistics(nullptr);
    EXPECT_EQ(gui_test::countPixels(gui_test::grab(&label), textColour(label, QPalette::Active)),
              0);
}
