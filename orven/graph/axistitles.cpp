#include "axistitles.h"

#include <algorithm>
#include <cmath>

namespace orven::graph {
namespace {

// Labels beyond this are printed in scientific form by the axis module.
constexpr double LargestFixedLabel = 2e9;
constexpr int ScientificLabelChars = 16;
constexpr int AutomaticStepsPerRange = 5;

struct Kind {
    bool (*shows)(const SpectrumParams &);
    const char *name;
};

const Kind LeftKinds[] = {
    {[](const SpectrumParams &p) { return p.vis_mu; }, "μ"},
    {[](const SpectrumParams &p) { return p.vis_i1; }, "i1"},
    {[](const SpectrumParams &p) { return p.vis_ref; }, "ref"},
    {[](const SpectrumParams &p) { return p.vis_preedge && !p.vis_preedge_subtr; }, "pre-edge"},
};

const Kind RightKinds[] = {
    {[](const SpectrumParams &p) { return p.vis_i0; }, "i0"},
    {[](const SpectrumParams &p) { return p.vis_muDer; }, "μ′"},
    {[](const SpectrumParams &p) { return p.vis_muDer2; }, "μ″"},
    {[](const SpectrumParams &p) { return p.vis_derref; }, "ref′"},
    {[](const SpectrumParams &p) { return p.muCorr > 0 && p.vis_corr && p.CorrectionCurve; },
     "f(E)"},
};

template <size_t N>
std::string titleOf(const Kind (&kinds)[N], const std::vector<const Spectrum *> &shown) {
    std::string title;
    for (const Kind &kind : kinds)
        if (std::any_of(shown.begin(), shown.end(),
                        [&](const Spectrum *s) { return s && kind.shows(s->Params); }))
            title += (title.empty() ? "" : ", ") + std::string(kind.name);
    return title;
}

int digitsOf(double v) {
    return v < 10 ? 1 : static_cast<int>(std::floor(std::log10(v))) + 1;
}

} // namespace

AxisTitles axisTitlesOf(const std::vector<const Spectrum *> &shown, bool rightAxis) {
    AxisTitles titles;
    titles.left = titleOf(LeftKinds, shown);
    if (rightAxis)
        titles.right = titleOf(RightKinds, shown);
    return titles;
}

int xLabelChars(double xmin, double xmax) {
    const double largest = std::max(std::abs(xmin), std::abs(xmax));
    const double range = xmax - xmin;
    if (!std::isfinite(largest) || !std::isfinite(range) || range <= 0 ||
        largest >= LargestFixedLabel)
        return ScientificLabelChars;
    // The automatic step is at least a power of ten of a fifth of the range; a step below 1
    // prints one decimal more than its exponent asks for. One character more than the widest
    // label covers a label that rounds up to a further digit.
    const int stepPower = static_cast<int>(std::floor(std::log10(range / AutomaticStepsPerRange)));
    const int decimals = stepPower < 0 ? 1 - stepPower : 0;
    const int sign = xmin < 0 ? 1 : 0;
    return sign + digitsOf(largest) + (decimals > 0 ? decimals + 1 : 0) + 1;
}

} // namespace orven::graph
