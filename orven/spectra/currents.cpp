/*
 * Removes or asks about rows whose currents cannot give a mu, then computes mu for the rows that
 * remain.
 */
#include "spectra/currents.h"

#include "spectra/numbers.h"

#include <cmath>

namespace orven {

std::string BadCurrentMessage(bool i0Bad, bool i1Bad, double energy) {
    std::string which = i0Bad && i1Bad ? "s i0 and i1 in" : i0Bad ? " i0 in" : " i1 ";
    return "zero or negative current" + which + "\nat the energy " + FixedText(energy, 3);
}

bool CheckCurrents(std::vector<MeasuredPoint> &points, int modeTF, ReaderHost &host) {
    bool transmission = modeTF == 1;
    size_t i = 0;
    while (i < points.size()) {
        const MeasuredPoint &p = points[i];
        // Written as a negation so that a NaN current counts as bad too.
        bool i0Bad = !(p.i0 > 0);
        bool i1Bad = transmission && !(p.i1 > 0);
        if (!i0Bad && !i1Bad) {
            ++i;
            continue;
        }
        if (i + 1 == points.size()) {
            points.pop_back();
            break;
        }
        WrongDataAnswer answer = host.askWrongData(BadCurrentMessage(i0Bad, i1Bad, p.energy));
        if (answer == WrongDataAnswer::SkipPoint) {
            // `i` stays as it is, because the next row has moved into this place.
            points.erase(points.begin() + static_cast<long>(i));
        } else if (answer == WrongDataAnswer::SetEndHere) {
            // Drops the bad row and all after it: with i = 5, rows 0 to 4 stay.
            points.resize(i);
            if (points.size() <= 1)
                return false;
            break;
        } else {
            return false;
        }
    }
    // Runs only after the walk, so the divisors here are above zero.
    for (MeasuredPoint &p : points)
        p.mu = transmission ? std::log(std::fabs(p.i0 / p.i1)) : p.i1 / p.i0;
    return true;
}

} // namespace orven
