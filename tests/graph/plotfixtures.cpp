/*
 * Builds spectra whose values follow from a caller's function, so a test can compute the expected
 * value of every point, and supplies the axis module and pixel ratio that drawing tests need.
 */
#include "plotfixtures.h"

#include "shell/libraries.h"

#include <QString>

namespace graph_test {

bool bindAxisModule() {
    static orven::Libraries libs;
    // Both statics are set up on the first call; later calls return that first result, a failed
    // bind included.
    static bool bound = libs.bind(ORVEN_BIN_DIR, {"axisdraw"});
    return bound;
}

std::unique_ptr<orven::Spectrum> makeSpectrum(int count, const std::function<double(double)> &f,
                                              orven::LineSpec style) {
    auto s = orven::CreateSpectrum("t.dat", orven::SpectrumKind::Full, nullptr, "/data/t.dat");
    // This is the index of the last point, not a count: five points give 4 and a work range of 0
    // to 4.
    s->LastIndex = static_cast<int16_t>(count - 1);
    for (int i = 0; i < count; ++i) {
        (*s->Energy)[static_cast<size_t>(i)] = i;
        (*s->Mu)[static_cast<size_t>(i)] = f(i);
    }
    s->Params = orven::SpectrumParams{};
    s->Params.WorkFirst = 0;
    s->Params.WorkLast = static_cast<int16_t>(count - 1);
    s->Params.vis_mu = true;
    s->Params.style(orven::Style::Mu) = style;
    return s;
}

orven::Curve curveOf(const orven::Spectrum &s, const std::function<double(double)> &f) {
    orven::Curve c = orven::ZeroCurve();
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = f((*s.Energy)[i]);
    return c;
}

double expectedRatio() {
    bool ok = false;
    double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

} // namespace graph_test
