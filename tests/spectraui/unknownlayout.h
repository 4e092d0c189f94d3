// Data files of a layout that no reader and no format of the program knows, made from a file of
// the shared data: tipb.305 (Ti K edge in transmission, columns energy, i0, i1 and a dead
// reference channel) with its columns named by labels that name nothing the readers know.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rules_test {

/// The label line of the files: "#     mono_x          ch_a         ch_b        ch_c".
extern const char *const UnknownLabelLine;

/// Writes the file `name` into `dir` and returns its path; empty when the shared data are
/// missing. The second variant is another file of the same layout: another first comment line,
/// and its first ten rows left out.
std::string WriteUnknownLayout(const std::filesystem::path &dir, const std::string &name,
                               bool secondVariant = false);

/// The rows of tipb.305 as numbers (energy, i0, i1, reference), for comparing with readings.
struct TipbRow {
    double energy, i0, i1, reference;
};
std::vector<TipbRow> TipbRows();

} // namespace rules_test
