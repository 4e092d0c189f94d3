// The points a reader collects, and the check of their currents before mu is made from them.
#pragma once

#include "spectra/reader.h"

#include <vector>

namespace orven {

/// One point of a spectrum as read, in energy order.
struct MeasuredPoint {
    double energy = 0;
    double mu = 0;
    double i0 = 0, i1 = 0;
    double reference = 0;
};

/// The "Wrong data" message for a row whose currents are bad.
std::string BadCurrentMessage(bool i0Bad, bool i1Bad, double energy);

/// Walks the points: a row with i0 ≤ 0, or with i1 ≤ 0 in transmission (`modeTF` = 1), is
/// deleted silently when it is the last and otherwise put to the host's "Wrong data" question.
/// Then mu := ln|i0/i1| in transmission, i1/i0 otherwise. False when the spectrum is to be
/// skipped: the answer said so, or the end was set where at most one row is left.
bool CheckCurrents(std::vector<MeasuredPoint> &points, int modeTF, ReaderHost &host);

} // namespace orven
