// Points of a reading that cannot be a spectrum: energies outside 1 eV … 1 MeV, and mu that is
// not a finite number, are refused with the first such row named.
#include "spectra/pointcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orven;

TEST(PointCheck, TheFirstUnsoundRowIsNamed) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<MeasuredPoint> points;
        const char *text;
    };
    // The bounds themselves are sound: the second case holds 1 and 1e6 eV and expects no text.
    // Rows are counted from 1, and in the case with inf at 8980 eV and nan at 8981 eV the text
    // names row 2, the earlier one. The sign of a nan is kept in the text, as the last case shows
    // with -nan.
    const Case cases[] = {
        {{{8979, 0.1}, {8980, 0.2}}, nullptr},
        {{{1, 0.1}, {1e6, 0.2}}, nullptr},
        {{{8979, 0.1}, {1e308, 0.2}},
         "Wrong data file format: the energy 1e+308 eV of row 2 in energy order lies outside "
         "1 eV to 1 MeV"},
        {{{-1e308, 0.1}, {8979, 0.2}},
         "Wrong data file format: the energy -1e+308 eV of row 1 in energy order lies outside "
         "1 eV to 1 MeV"},
        {{{0.5, 0.1}},
         "Wrong data file format: the energy 0.5 eV of row 1 in energy order lies "
         "outside 1 eV to 1 MeV"},
        {{{std::nan(""), 0.1}},
         "Wrong data file format: the energy nan eV of row 1 in energy "
         "order lies outside 1 eV to 1 MeV"},
        {{{8979, 0.1}, {8980, inf}, {8981, std::nan("")}},
         "Wrong data file format: mu is inf at 8980 eV (row 2 in energy order)"},
        {{{8979, -std::nan("")}},
         "Wrong data file format: mu is -nan at 8979 eV (row 1 in energy "
         "order)"},
    };
    for (const Case &c : cases) {
        const std::optional<std::string> text = UnsoundPointText(c.points);
        // Both sides turn their empty value into the word sound, so one comparison serves accepted
        // and refused readings.
        EXPECT_EQ(text.value_or("sound"), c.text ? c.text : "sound");
    }
}
