// The controls of the main window that a special spectrum cannot use: its processing switches
// and the power buttons of the pre-edge background.
#pragma once

#include "controlids.h"

namespace orven::mainwindow::test {

inline constexpr int SpecialSpectrumControls[] = {id::Calibration,
                                                  id::Deconvolution,
                                                  id::Convolution,
                                                  id::NewGrid,
                                                  id::Correction,
                                                  id::Normalize,
                                                  485,
                                                  486,
                                                  487,
                                                  488,
                                                  489,
                                                  490,
                                                  491,
                                                  492};

} // namespace orven::mainwindow::test
