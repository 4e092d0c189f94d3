// What the principal-component tests share: bound modules, recorded messages and a list of
// smooth, linearly independent synthetic spectra on one grid.
#pragma once

#include "../processing/processing_fixture.h"

#include "pca/analysis.h"

#include <cmath>

namespace orven::testing {

/// Spectrum j of a family of edges with different positions, widths and wiggles.
inline double FamilyMu(int j, double e) {
    const double x = (e - 8980 - 4.0 * j) / (2.0 + j);
    return std::atan(x) / M_PI + 0.5 + 0.05 * std::sin(e / (5.0 + j)) + 0.01 * j;
}

class PCATest : public ProcessingTest {
protected:
    /// Appends a spectrum with mu = f over 301 points 8900 … 9200 eV, working range 20 … 280.
    Spectrum &add(const std::function<double(double)> &f) {
        auto s = MakeSpectrum(EvenEnergies(8900, 1, 301), f);
        s->Params.WorkFirst = 20;
        s->Params.WorkLast = 280;
        spectra.append(std::move(s));
        return spectra.at(spectra.count() - 1);
    }
    void addFamily(int count) {
        for (int j = 0; j < count; ++j)
            add([j](double e) { return FamilyMu(j, e); });
    }
    PCAResult run(const std::string &text, int current = -1) {
        return RunPCA(settings, text, kept, spectra, current, owner);
    }
    static const Curve &mu(const Spectrum &s) { return *s.Mu; }

    SpectrumList spectra;
    PCASettings settings{1, "all"};
    KeptComponents kept;
    MessageRecorder messages;
    Window owner = reinterpret_cast<Window>(0x5eed);
};

} // namespace orven::testing
