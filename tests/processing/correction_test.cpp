/*
 * Checks the correction factor by which mu is multiplied, given by a formula or by a file of
 * energy and value pairs. The work has two steps: ComputeCorrectionCurve fills
 * Params.CorrectionCurve over the processed points, and ApplyCorrection multiplies mu and its
 * convolved copy by it. Both steps check muCorr themselves, so a curve left from earlier is not
 * applied while the correction is off. Failures keep earlier values instead of clearing them.
 */
#include "processing/correction.h"

#include "processing_fixture.h"
#include "spectra/formula.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace orven;
using namespace orven::testing;

namespace {

// Sets muCorr to 2, which selects the formula; the file tests change it to 1. Index i has the
// energy 8900 + i.
std::unique_ptr<Spectrum> correctedSpectrum(const std::string &formula) {
    auto s = MakeSpectrum(EvenEnergies(8900, 1, 201), [](double e) { return 1 + 1e-3 * e; });
    s->Params.muCorr = 2;
    EXPECT_TRUE(SetFormula(s->Params.correctionFormula, formula)) << formula;
    return s;
}

// The process id keeps test processes running at the same time from sharing a file. Binary mode
// writes the line ends exactly as given, and the temporary stream is closed at the end of its
// statement, so the file is complete on return. The caller removes it.
std::string writeFile(const std::string &name, const std::string &content) {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("orven_corr_" + std::to_string(::getpid()) + "_" + name))
                           .string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

} // namespace

class Correction : public ProcessingTest {};

TEST_F(Correction, FormulaOfOneLeavesMuUnchanged) {
    auto s = correctedSpectrum("1");
    Curve mu = *s->Mu;
    RecordingHost host;
    ComputeCorrectionCurve(*s, host);
    ASSERT_TRUE(s->Params.CorrectionCurve);
    ApplyCorrection(*s);
    EXPECT_EQ(*s->Mu, mu);
    EXPECT_EQ(host.repaints, 1) << "the graph is repainted after the curve is computed";
}

TEST_F(Correction, FormulaIsEvaluatedAtTheProcessedEnergies) {
    auto s = correctedSpectrum("2+E/1000");
    s->Params.WorkFirst = 10;
    s->Params.WorkLast = 190;
    s->ConvOfDeconvWork.emplace(*s->Mu);
    Curve mu = *s->Mu;
    RecordingHost host;
    ComputeCorrectionCurve(*s, host);
    const Curve &f = *s->Params.CorrectionCurve;
    EXPECT_EQ(f[5], 1) << "created filled with 1; only the processed points are computed";
    for (int i = 10; i <= 190; i += 30)
        EXPECT_NEAR(f[i], 2 + (*s->Energy)[i] / 1000, 1e-12) << i;
    ApplyCorrection(*s);
    // The indices 5 and 195 lie outside the processed range and 10 and 190 on its ends, so a range
    // that is off by one would show.
    for (int i : {5, 10, 100, 190, 195}) {
        double expected = i >= 10 && i <= 190 ? mu[i] * f[i] : mu[i];
        EXPECT_DOUBLE_EQ((*s->Mu)[i], expected) << i;
        EXPECT_DOUBLE_EQ((*s->ConvOfDeconvWork)[i], expected) << "the convolved copy alike";
    }
}

TEST_F(Correction, NotAppliedWhileSwitchedOffOrOfAnotherKind) {
    for (auto [muCorr, kind] : {std::pair<int16_t, uint8_t>{-2, 0}, {0, 0}, {2, 1}}) {
        auto s = correctedSpectrum("3");
        RecordingHost host;
        // The curve is put in place by hand, so a wrong application would triple mu instead of
        // failing for want of a curve.
        s->Params.CorrectionCurve.emplace().fill(3.0);
        s->Params.muCorr = muCorr;
        s->Params.TypeOfCorrection = kind;
        Curve mu = *s->Mu;
        ApplyCorrection(*s);
        EXPECT_EQ(*s->Mu, mu) << muCorr << " " << int(kind);
    }
    auto s = correctedSpectrum("3");
    s->Params.muCorr = -2;
    RecordingHost host;
    ComputeCorrectionCurve(*s, host);
    EXPECT_FALSE(s->Params.CorrectionCurve) << "nothing is computed while off";
}

TEST_F(Correction, FirstEvaluationFailureShowsItsMessageAndEndsTheStep) {
    // On this grid the denominator is zero at index 100 alone. The points after it could be
    // computed, so their value of 1 shows that the evaluation stops at the first failure.
    auto s = correctedSpectrum("1/(E-9000)");
    // Has to exist before the computation, since it collects the messages shown during it.
    MessageRecorder messages;
    RecordingHost host;
    ComputeCorrectionCurve(*s, host);
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"Cannot calculate formula"});
    EXPECT_EQ(messages.requests[0].caption, "Error");
    EXPECT_EQ(messages.requests[0].icon, platform::Icon::Exclamation);
    const Curve &f = *s->Params.CorrectionCurve;
    EXPECT_DOUBLE_EQ(f[99], 1.0 / (8999 - 9000)) << "points before the failure are computed";
    EXPECT_EQ(f[100], 1) << "the failing point and the rest keep their values";
    EXPECT_EQ(f[150], 1);
}

TEST_F(Correction, CurveFromAFileIsInterpolatedAtTheProcessedEnergies) {
    // f = 0.5 + E/10000 given at uneven energies, out of order, with a title, a repeated energy,
    // commas and CR LF line ends; a natural spline through a straight line is that line.
    std::string path = writeFile("linear.dat", "E f\r\n"
                                               "8950, 1.395\r\n"
                                               "8850\t1.385\r\n"
                                               "9000 1.4\r\n"
                                               "9000 7\r\n"
                                               "9137.5,,1.41375\r\n"
                                               "garbage line\r\n"
                                               "9200 1.42 extra\r\n");
    // The file covers 8850 to 9200, so the energies 8900 to 9100 are interpolated and none is
    // extrapolated. Of the two values at 9000 the first, 1.4, counts; using 7 would bend the
    // spline visibly.
    auto s = correctedSpectrum("1");
    s->Params.muCorr = 1;
    SetCorrectionFile(s->Params, path);
    RecordingHost host;
    ComputeCorrectionCurve(*s, host);
    const Curve &f = *s->Params.CorrectionCurve;
    for (int i = 0; i <= 200; i += 20)
        EXPECT_NEAR(f[i], 0.5 + (*s->Energy)[i] / 10000, 1e-12) << i;
    EXPECT_EQ(f[201], 1);
    std::filesystem::remove(path);
}

TEST_F(Correction, PairsOfAFile) {
    std::string path = writeFile("pairs.dat", "2 20\n1 10\n1 11\nx 5\n3\n4 40 1\n");
    // The result is flat, energy then value, in ascending energy. 1 11 is dropped as a repeat of
    // energy 1, x 5 and 3 have no two leading numbers, and the third number of 4 40 1 is ignored.
    EXPECT_EQ(ReadCorrectionPairs(path), (std::vector<double>{1, 10, 2, 20, 4, 40}));
    std::filesystem::remove(path);
    EXPECT_TRUE(ReadCorrectionPairs("/nonexistent/corr.dat").empty());
}

TEST_F(Correction, MissingFileKeepsThePreviousCurve) {
    auto s = correctedSpectrum("1");
    s->Params.muCorr = 1;
    // The curve of 2 differs from the 1 that a newly created curve holds, so the test can tell
    // keeping from resetting.
    s->Params.CorrectionCurve.emplace().fill(2.0);
    SetCorrectionFile(s->Params, "/nonexistent/corr.dat");
    RecordingHost host;
    ComputeCorrectionCurve(*s, host);
    EXPECT_EQ((*s->Params.CorrectionCurve)[50], 2.0);
    // An empty path removes the stored file name, after which none is reported.
    SetCorrectionFile(s->Params, "");
    EXPECT_FALSE(CorrectionFile(s->Params));
}
