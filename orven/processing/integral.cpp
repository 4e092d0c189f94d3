#include "processing/integral.h"

#include "processing/span.h"
#include "spectra/numbers.h"

namespace orven {
namespace {

// The first shown curve of mu, mu' and mu'' and its label; nothing when none is shown.
const Curve *shownCurve(const Spectrum &s, ProcessingHost &host) {
    const SpectrumParams &p = s.Params;
    struct Choice {
        bool shown;
        const Curve *curve;
        const char *label;
    };
    for (const Choice &c : {Choice{p.vis_mu, s.Mu.get(), "integrate mu between"},
                            Choice{p.vis_muDer, s.MuDer.get(), "integrate mu' between"},
                            Choice{p.vis_muDer2, s.MuDer2.get(), "integrate mu'' between"}}) {
        if (c.shown) {
            host.setIntegralLabel(c.label);
            return c.curve;
        }
    }
    return nullptr;
}

} // namespace

void RangeIntegral(Spectrum &s, ProcessingHost &host) {
    host.setIntegralResult("");
    const Curve *y = shownCurve(s, host);
    if (!y || !s.Energy)
        return;
    auto [lowerText, upperText] = host.integralLimitTexts();
    std::optional<double> a = ParseReal(lowerText), b = ParseReal(upperText);
    const Curve &e = *s.Energy;
    IndexSpan work = Span(s.Params.WorkFirst, s.Params.WorkLast);
    if (!a || !b || !(*a < *b) || !(*a < e[work.last]) || !(*b > e[work.first]))
        return;
    int k1 = work.first;
    while (k1 < work.last && e[k1] < *a)
        ++k1;
    int k2 = k1;
    while (k2 < work.last && e[k2] < *b)
        ++k2;
    // The last point below b; the last processed point itself when it lies below b.
    if (e[k2] >= *b)
        --k2;
    double integral = 0;
    for (int i = k1 + 1; i <= k2; ++i)
        integral += ((*y)[i] + (*y)[i - 1]) * (e[i] - e[i - 1]);
    host.setIntegralResult(FixedText(integral / 2, 5));
}

} // namespace orven
