// Small spectra for the graph's tests and the axis module they draw with.
#pragma once

#include "spectra/spectrum.h"

#include <functional>
#include <memory>

namespace graph_test {

/// Binds the axis module beside the tests once; false when it cannot be bound.
bool bindAxisModule();

/// A spectrum of `count` points at energies 0, 1, … with mu = f(E), only mu shown, drawn in
/// `style`; its work range is every point.
std::unique_ptr<orven::Spectrum> makeSpectrum(int count, const std::function<double(double)> &f,
                                              orven::LineSpec style = {255, 0, 0, 0, 1});

/// A curve of the spectrum's size filled from f(E) at its energies (for the other curves).
orven::Curve curveOf(const orven::Spectrum &s, const std::function<double(double)> &f);

/// The device-pixel ratio the test program runs at (QT_SCALE_FACTOR).
double expectedRatio();

} // namespace graph_test
