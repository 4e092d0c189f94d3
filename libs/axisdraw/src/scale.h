// The arithmetic of plot axes: steps, tick origins and positions, label texts, label margins
// and the mapping between data and pixel coordinates. Nothing here paints, so all of it is
// tested without a window; AXES only draws what these functions decide.
#pragma once

#include "axisdraw.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace axisdraw {

/// Minor intervals per major step of a minor-division code (1 → 2, 2 → 4, 3 → 5, 4 → 10);
/// 0 for code 0 and for codes outside the table, which draw no minor ticks.
int MinorIntervals(int code);

/// The decimal significand of `value` from its 15-digit scientific text (0 when unreadable).
float Mantissa(float value);
/// The decimal exponent of the same text (0 when unreadable).
int16_t DecimalExponent(float value);

/// 10^p, computed as e^(p·ln 10).
double PowerOfTen(int p);
/// The automatic major step (1, 2 or 5 times a power of ten) for the range lower … upper.
double NiceStep(double lower, double upper);
/// The first tick: `lower` itself when it is a whole multiple of `step`, else the multiple
/// nearest to it towards zero.
double TickOrigin(double lower, double step);

/// The major step of one axis as its setting asks for it.
struct AxisStep {
    double step = 0;
    bool ticks = false; ///< ticks and labels are drawn
    bool store = false; ///< the automatic step is written back into the setting
};
/// `setting` > 0: automatic and stored; 0: automatic without ticks; < 0: fixed at |setting|.
/// A NaN setting is treated as automatic and stored, which replaces it.
AxisStep ResolveStep(float setting, double lower, double upper);

enum class Side { Left, Right };

/// The estimated width in characters of the labels of a Y axis (never negative).
int LabelChars(Side side, double step, double origin, double lower, double upper, bool fixed);

/// What AXES needs to know of a label font.
struct FontInfo {
    int averageCharWidth = 0;
    int weight = 400;
    int height = 0;
};
/// The pixels of `chars` label characters: round((average width + weight/400)·chars).
int LabelPixels(const FontInfo &font, int chars);

/// The label of a Y tick at `value` on an axis with major step `step`.
std::string YLabel(double value, double step, bool fixed);

/// The label of an X tick: the text and how many of its first characters are drawn.
struct XLabelText {
    std::string text;
    std::size_t shown = 0;
};
XLabelText XLabel(double value, double step, bool fixed);

/// Data ↔ pixel mapping inside a plot rectangle.
struct Mapping {
    Rect16 plot{};
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    int screen = 32767; ///< pixel positions are held within ±screen

    /// The pixel of (x, y); the data minimum lies one pixel inside the left (bottom) edge.
    Point16 toClient(double x, double y) const;
    /// The data coordinates of a pixel; the exact inverse of toClient without clamping.
    void toData(int px, int py, double &x, double &y) const;
};

/// One tick: its data value and its pixel (y for a Y axis, x for the X axis).
struct Tick {
    double value;
    int pixel;
};
/// The ticks origin + k·step, k = firstK, firstK + 1, … of a Y axis, bottom to top, that lie
/// within the plot rectangle's height.
std::vector<Tick> YTicks(const Mapping &map, double origin, double step, int firstK);
/// The same for the X axis, left to right.
std::vector<Tick> XTicks(const Mapping &map, double origin, double step, int firstK);

/// The input of AXES that decides its layout.
struct AxesRequest {
    int flags = 0; ///< bit 0: right Y axis present; bit 1: left Y axis labelled
    float xStep = 1, yStep = 1;
    bool yFixed = true;
    double xmin = 0, xmax = 1, lymin = 0, lymax = 1, rymin = 0, rymax = 1;
    FontInfo xFont, yFont;
};

struct AxisPlan {
    bool ticks = false;
    double step = 0;
    double origin = 0;
};

/// The layout AXES draws: the shrunk plot rectangle and each axis's step and origin.
struct AxesPlan {
    Rect16 plot{};
    AxisPlan x, left, right;
    bool storeX = false, storeY = false; ///< write the automatic X / left-Y step back
};
AxesPlan PlanAxes(const AxesRequest &request, Rect16 area);

} // namespace axisdraw
