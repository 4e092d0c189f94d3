// The [Spectrum] section of the settings file: the parameters of the default spectrum.
#pragma once

#include "spectra/keyio.h"
#include "spectra/spectrum.h"

#include "platform/profile.h"

namespace orven {

/// The main window's own values kept in [Spectrum].
struct WindowDefaults {
    int fitRepaint = 50;
    bool onlyCurrentVisible = false;
};

/// Fills `p` from [Spectrum] of `settings`: missing keys give their defaults, bad numbers their
/// fallbacks; formula texts are compiled. Values out of their key's range take the key's default
/// and are noted in `report` when given. Returns the main window's values read there.
WindowDefaults ReadDefaults(const platform::Profile &settings, SpectrumParams &p,
                            RangeReport *report = nullptr);

/// Stores the default spectrum's parameters in [Spectrum], in the order the program writes
/// them, and the main window's fit_repaint.
void WriteDefaults(platform::Profile &settings, const SpectrumParams &p, int fitRepaint);

} // namespace orven
