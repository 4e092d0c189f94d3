/*
 * Turns data ranges and step settings into an axis layout, tick positions and label texts.
 * PlanAxes first settles the steps and tick origins, then estimates the label width in characters
 * and pixels, and gives the plot what remains of the area. A Mapping over a plot rectangle then
 * lets YTicks and XTicks place the ticks, and YLabel and XLabel write their texts. Label and
 * margin code both judge the size of numbers through E, so the two must change together. No state
 * is kept between calls; an automatic step is only flagged for storing, not written back here.
 */
#include "scale.h"

#include "axisdraw/numtext.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace axisdraw {
namespace {

// Indexed directly by the code. Entry 0 only fills the slot, since MinorIntervals answers 0 for
// code 0 before it looks here.
constexpr std::array<int, 5> MinorTable = {1, 2, 4, 5, 10};

/// GETMANTISSA and GETEPOWER read back the text of this width (15 significant digits).
constexpr int ReadBackWidth = 23;

/// Tick counters are 16-bit, so no tick loop runs past this.
constexpr int LastTick = std::numeric_limits<int16_t>::max();

/// double → float32; values beyond its range become infinities instead of undefined ones.
float ToFloat(double value) {
    if (value > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

/// E(v): the decimal exponent of a value, as the labels and margins use it.
int E(double value) {
    return DecimalExponent(ToFloat(value));
}

int16_t ToEdge(long value) {
    return static_cast<int16_t>(std::clamp<long>(value, std::numeric_limits<int16_t>::min(),
                                                 std::numeric_limits<int16_t>::max()));
}

/// A pixel coordinate: held within ±screen, an undefined one (NaN) off the screen at −screen.
int16_t ToPixel(double value, int screen) {
    // Limiting the screen size first makes the casts below fit 16 bits. The tests must come before
    // lround, whose result is unspecified for NaN, infinities and values too large for long.
    screen = std::clamp(screen, 0, static_cast<int>(std::numeric_limits<int16_t>::max()));
    if (std::isnan(value) || value < -screen)
        return static_cast<int16_t>(-screen);
    if (value > screen)
        return static_cast<int16_t>(screen);
    return static_cast<int16_t>(std::lround(value));
}

/// The scientific label of both axes: "0" for zero and for values far below the step
/// (rounding noise such as 1.3e−17 on a 0.1 axis).
std::string ScientificLabel(double value, double step) {
    int es = E(step);
    int ev = E(value);
    if (value == 0 || es >= ev + 2)
        return "0";
    // The width grows with the distance between value and step, so that neighbouring ticks stay
    // distinct: 1200 on a step of 200 gets 3 − 2 + 9 = 10.
    return FormatCompact(value, ev - es + 9);
}

/// Fixed-point labels are written only for values of this size; larger ones are scientific.
bool FitsFixed(double value) {
    // NaN fails both comparisons and so takes the scientific path. The bound also keeps the
    // integer conversion in IntegerText defined.
    return value > -2e9 && value < 2e9;
}

std::string IntegerText(double value) {
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

} // namespace

int MinorIntervals(int code) {
    if (code <= 0 || code >= static_cast<int>(MinorTable.size()))
        return 0;
    return MinorTable[code];
}

float Mantissa(float value) {
    std::string text = FormatScientific(value, ReadBackWidth);
    std::size_t e = text.find('E');
    if (e == std::string::npos)
        return 0;
    // from_chars does not skip blanks, so the padding is stepped over here. The search cannot
    // fail, because an E has already been found.
    std::size_t first = text.find_first_not_of(' ');
    double mantissa = 0;
    auto [end, error] = std::from_chars(text.data() + first, text.data() + e, mantissa);
    if (error != std::errc() || end != text.data() + e)
        return 0;
    return static_cast<float>(mantissa);
}

int16_t DecimalExponent(float value) {
    std::string text = FormatScientific(value, ReadBackWidth);
    std::size_t e = text.find('E');
    // At least one character must follow the E, or reading the sign below would run past the
    // digits.
    if (e == std::string::npos || e + 2 > text.size())
        return 0;
    const char *p = text.data() + e + 1;
    const char *last = text.data() + text.size();
    bool negative = *p == '-';
    // from_chars accepts no plus sign, so either sign is skipped and a minus is applied at the
    // end.
    if (*p == '+' || *p == '-')
        ++p;
    int exponent = 0;
    auto [end, error] = std::from_chars(p, last, exponent);
    if (error != std::errc() || end != last)
        return 0;
    return static_cast<int16_t>(negative ? -exponent : exponent);
}

double PowerOfTen(int p) {
    return std::exp(p * std::log(10.0));
}

// Aims at five steps and rounds a fifth of the range to 1, 2, 5 or 10 times its power of ten. For
// 0 to 37 the fifth is 7.4, below 7.5, and the step is 5; for 0 to 40 it is 8 and the step becomes
// 10. A reversed range has a negative mantissa, which takes the first branch, so the step is still
// positive.
double NiceStep(double lower, double upper) {
    float s = ToFloat((upper - lower) / 5);
    float m = Mantissa(s);
    int p = DecimalExponent(s);
    if (m < 1.5f)
        return PowerOfTen(p);
    if (m < 4)
        return 2 * PowerOfTen(p);
    if (m < 7.5f)
        return 5 * PowerOfTen(p);
    return PowerOfTen(p + 1);
}

double TickOrigin(double lower, double step) {
    double ratio = lower / step;
    if (ratio == std::round(ratio))
        return lower;
    // Truncation puts a positive origin below the range and a negative one inside it: with step
    // 0.2, 0.7 gives 0.6 and −0.7 gives −0.6. The tick loops skip positions that fall before the
    // plot.
    return step * std::trunc(ratio);
}

AxisStep ResolveStep(float setting, double lower, double upper) {
    if (setting < 0)
        return {std::fabs(static_cast<double>(setting)), true, false};
    double step = NiceStep(lower, upper);
    if (setting == 0)
        return {step, false, false};
    return {step, true, true};
}

int LabelChars(Side side, double step, double origin, double lower, double upper, bool fixed) {
    const int es = E(step);
    const bool right = side == Side::Right;
    int chars;
    if (fixed) {
        if (es < 0) {
            int eo = E(origin);
            // Counts the integer digits, the point and −es decimals. With step 0.05 (es = −2) an
            // origin of 0.1 gives 4 characters, as in 0.10, and 12.5 gives 1 + 2 + 2 = 5, as in
            // 12.50.
            chars = eo < 0 ? 2 - es : eo - es + 2;
            if (right && origin < 0)
                ++chars;
        } else {
            // The bound larger in size sets the digit count: 0 to 150 has exponent 2, hence 3
            // characters. A negative origin adds one for the minus sign.
            chars = (std::fabs(lower) >= std::fabs(upper) ? E(lower) : E(upper)) + 1;
            if (origin < 0)
                ++chars;
        }
    } else {
        // Measures a real label text instead of counting digits. If the origin's exponent is 0,
        // the tick one step further on is measured in its place.
        int eo = E(origin);
        std::string text = eo != 0 ? FormatCompact(origin, eo - es + 9)
                                   : FormatCompact(origin + step, E(origin + step) - es + 8);
        chars = static_cast<int>(text.size()) - (right ? 1 : 0);
    }
    // Labels of values below 1 on an integer axis would give a negative estimate; the margin
    // never reaches outside the area it is taken from.
    return std::max(chars, 0);
}

int LabelPixels(const FontInfo &font, int chars) {
    return static_cast<int>(std::lround((font.averageCharWidth + font.weight / 400.0) * chars));
}

std::string YLabel(double value, double step, bool fixed) {
    if (!fixed || !FitsFixed(value))
        return ScientificLabel(value, step);
    int es = E(step);
    return es < 0 ? FormatFixed(value, -es) : IntegerText(value);
}

XLabelText XLabel(double value, double step, bool fixed) {
    XLabelText label;
    if (!fixed || !FitsFixed(value)) {
        label.text = ScientificLabel(value, step);
        label.shown = label.text.size();
        return label;
    }
    const int es = E(step);
    const int ev = E(value);
    int chars;
    // For step 0.2 and value 0.4 the text is 0.40 and chars is 2 + 1 = 3, which leaves 0.4.
    if (es < 0) {
        // One decimal more than the step needs is printed and then cut off: 0.250 shows 0.25.
        chars = ev < 0 ? 2 - es : ev - es + 2;
        label.text = FormatFixed(value, 1 - es);
    } else {
        // An integer below 1 in size (rounding noise near 0) still shows its one digit.
        chars = std::max(ev + 1, 1);
        label.text = IntegerText(value);
        if (static_cast<int>(label.text.size()) < chars)
            label.text.insert(0, chars - label.text.size(), ' ');
    }
    // The counts above leave out the sign, so without this a negative label would lose its last
    // digit.
    if (label.text.find('-') != std::string::npos)
        ++chars;
    label.shown = std::min<std::size_t>(std::max(chars, 0), label.text.size());
    return label;
}

Point16 Mapping::toClient(double x, double y) const {
    // The usable span is two pixels less than the rectangle: edges 10 and 112 put xmin at 11 and
    // xmax at 111. Pixel y grows downwards, so py is subtracted from the bottom. An empty data
    // range yields NaN or an infinity, which ToPixel turns into a screen limit.
    double px = (plot.left + 1) + (x - xmin) / (xmax - xmin) * (plot.right - plot.left - 2);
    double py = (plot.bottom - 1) - (y - ymin) / (ymax - ymin) * (plot.bottom - plot.top - 2);
    return {ToPixel(px, screen), ToPixel(py, screen)};
}

void Mapping::toData(int px, int py, double &x, double &y) const {
    x = xmin +
        static_cast<double>(px - plot.left - 1) * (xmax - xmin) / (plot.right - plot.left - 2);
    y = ymin +
        static_cast<double>(plot.bottom - 1 - py) * (ymax - ymin) / (plot.bottom - plot.top - 2);
}

std::vector<Tick> YTicks(const Mapping &map, double origin, double step, int firstK) {
    std::vector<Tick> ticks;
    for (int k = firstK; k <= LastTick; ++k) {
        // Multiplying instead of adding step by step keeps rounding errors from building up along
        // the axis.
        double value = origin + k * step;
        // One step of slack keeps a last tick that rounding has pushed just past ymax; the pixel
        // tests below decide whether it is drawn.
        if (value > map.ymax + step)
            break;
        int y = map.toClient(map.xmin, value).y;
        if (y > map.plot.bottom)
            continue;
        // Pixels fall as values rise, so once a tick is above the plot the later ones are too.
        if (y < map.plot.top)
            break;
        ticks.push_back({value, y});
    }
    return ticks;
}

std::vector<Tick> XTicks(const Mapping &map, double origin, double step, int firstK) {
    std::vector<Tick> ticks;
    for (int k = firstK; k <= LastTick; ++k) {
        double value = origin + k * step;
        if (value > map.xmax + step)
            break;
        int x = map.toClient(value, map.ymin).x;
        // The origin may lie below xmin, so early ticks can fall left of the plot; later ones may
        // still be inside.
        if (x < map.plot.left)
            continue;
        if (x > map.plot.right)
            break;
        ticks.push_back({value, x});
    }
    return ticks;
}

AxesPlan PlanAxes(const AxesRequest &request, Rect16 area) {
    const int flags = request.flags & 0xFF;
    const bool rightAxis = (flags & 1) != 0;
    const bool leftLabelled = (flags & 2) != 0;

    AxesPlan plan;
    AxisStep x = ResolveStep(request.xStep, request.xmin, request.xmax);
    AxisStep y = ResolveStep(request.yStep, request.lymin, request.lymax);
    plan.x = {x.ticks, x.step, TickOrigin(request.xmin, x.step)};
    plan.left = {y.ticks && leftLabelled, y.step, TickOrigin(request.lymin, y.step)};
    if (rightAxis) {
        // The right axis takes only the tick switch from yStep. Its step is computed from its own
        // range, even when the left one is fixed.
        double step = NiceStep(request.rymin, request.rymax);
        plan.right = {y.ticks, step, TickOrigin(request.rymin, step)};
    }
    plan.storeX = x.store;
    plan.storeY = y.store;

    // Margins are summed in long and narrowed by ToEdge at the end, so large fonts saturate
    // instead of wrapping. A left label of 3 characters at average width 7 and weight 400 takes (7
    // + 1)·3 + 2 = 26 pixels.
    long left = area.left, right = area.right;
    if (plan.left.ticks) {
        int chars = LabelChars(Side::Left, plan.left.step, plan.left.origin, request.lymin,
                               request.lymax, request.yFixed);
        left += LabelPixels(request.yFont, chars) + 2;
    } else {
        left += 3;
    }
    if (plan.right.ticks) {
        int chars = LabelChars(Side::Right, plan.right.step, plan.right.origin, request.rymin,
                               request.rymax, request.yFixed);
        right -= LabelPixels(request.yFont, chars) + 4;
    } else {
        right -= 3;
    }
    plan.plot.left = ToEdge(left);
    plan.plot.right = ToEdge(right);
    plan.plot.bottom = ToEdge(area.bottom - (x.ticks ? request.xFont.height + 1L : 2L));
    plan.plot.top = ToEdge(area.top + 2L);
    return plan;
}

} // namespace axisdraw
