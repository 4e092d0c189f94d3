/*
 * Checks the move of a measured spectrum onto evenly spaced energies. Node i lies at EMinGrid + i
 * · dENew; NewGrid interpolates Mu at the nodes, replaces Energy by them and resets WorkFirst and
 * WorkLast to the nodes that cover the data. The index range has to be set beforehand, by
 * IndexRange or by MakeSpectrum. The host is told either the number of nodes or that the grid was
 * switched off.
 */
#include "processing/grid.h"

#include "processing_fixture.h"

using namespace orven;
using namespace orven::testing;

namespace {

// Measured on uneven energies 8990.3 … about 9080; mu a straight line, which the spline keeps.
double line(double e) {
    return 0.5 + 0.002 * (e - 9000);
}

// The steps grow from 0.502 to 0.974 eV and the last energy is 9078.122, so node and point indices
// cannot be mistaken for each other.
std::unique_ptr<Spectrum> unevenSpectrum() {
    std::vector<double> e;
    for (int i = 0; i < 120; ++i)
        e.push_back(8990.3 + 0.5 * i + 0.002 * i * i);
    auto s = MakeSpectrum(e, line);
    s->Params.Transf2NewGrid = true;
    s->Params.EMinGrid = 8980;
    s->Params.dENew = 0.5;
    return s;
}

} // namespace

class Grid : public ProcessingTest {};

TEST_F(Grid, AutomaticLimitsProcessTheNodesCoveringTheMeasuredEnergies) {
    auto s = unevenSpectrum();
    IndexRange(*s);
    double lastMeasured = (*s->EnergyRaw)[119];
    RecordingHost host;
    NewGrid(*s, host);
    const Curve &nodes = *s->Energy;
    EXPECT_EQ(nodes[0], 8980);
    EXPECT_EQ(nodes[4000], 8980 + 4000 * 0.5);
    // Here node 21 (8990.5) is the first and node 197 (9078.5) the last, 177 in all. The last one
    // lies 0.378 eV past the data, so its value is extrapolated.
    int first = s->Params.WorkFirst, last = s->Params.WorkLast;
    EXPECT_GE(nodes[first], 8990.3);
    EXPECT_LT(nodes[first - 1], 8990.3) << "the first node at or above the first energy";
    EXPECT_GE(nodes[last], lastMeasured);
    EXPECT_LT(nodes[last - 1], lastMeasured) << "the first node at or above the last energy";
    EXPECT_EQ(host.gridNodes,
              std::vector<std::string>{std::to_string(last - first + 1) + " new grid nodes"});
    for (int i = first; i <= last; ++i)
        EXPECT_NEAR((*s->Mu)[i], line(nodes[i]), 1e-9) << nodes[i];
    EXPECT_TRUE(s->Params.Transf2NewGrid);
}

TEST_F(Grid, NodeZeroIsNeverProcessedAndTheLimitsBoundTheNodes) {
    auto s = unevenSpectrum();
    s->Params.EMinGrid = 9000;
    s->Params.EMaxAuto = false;
    s->Params.EMax = 9020.2;
    IndexRange(*s);
    RecordingHost host;
    NewGrid(*s, host);
    // Node 0 at 9000 would already lie inside the data, yet processing starts one node later.
    EXPECT_EQ(s->Params.WorkFirst, 1) << "the first energy lies below node 0";
    EXPECT_EQ((*s->Energy)[s->Params.WorkLast], 9020.5) << "the first node at or beyond E max";
}

TEST_F(Grid, GridMissingTheDataSwitchesItselfOff) {
    // 9080 and 9500 start above the last energy, 9078.122, and the third grid ends at 1004. In
    // each case Energy and Mu must come through unchanged.
    for (double first : {9080.0, 9500.0, 1000.0}) {
        auto s = unevenSpectrum();
        s->Params.EMinGrid = first;
        s->Params.dENew = first == 1000.0 ? 0.001 : 0.5; // 1000 + 4 eV stays below the data
        Curve energy = *s->Energy, mu = *s->Mu;
        RecordingHost host;
        NewGrid(*s, host);
        EXPECT_FALSE(s->Params.Transf2NewGrid) << first;
        EXPECT_EQ(host.gridSwitchedOff, 1);
        EXPECT_EQ(*s->Energy, energy);
        EXPECT_EQ(*s->Mu, mu);
    }
}

// An invalid grid differs from one that misses the data: the flag stays on and the host hears
// nothing.
TEST_F(Grid, InvalidOrSwitchedOffGridIsIgnored) {
    for (auto [first, step, on] : {std::tuple{0.5, 0.5, true}, std::tuple{8980.0, 0.0001, true},
                                   std::tuple{8980.0, 0.5, false}}) {
        auto s = unevenSpectrum();
        s->Params.EMinGrid = first;
        s->Params.dENew = step;
        s->Params.Transf2NewGrid = on;
        Curve energy = *s->Energy;
        RecordingHost host;
        NewGrid(*s, host);
        EXPECT_EQ(*s->Energy, energy) << first << " " << step;
        EXPECT_EQ(s->Params.Transf2NewGrid, on);
        EXPECT_EQ(host.gridSwitchedOff, 0);
    }
    SpectrumParams p;
    p.EMinGrid = 1.5;
    p.dENew = 0.00011;
    EXPECT_TRUE(GridValid(p));
}

TEST_F(Grid, ConvolvedCopyIsMovedOntoTheNodesToo) {
    auto s = unevenSpectrum();
    IndexRange(*s);
    s->ConvOfDeconvMu.emplace(ZeroCurve());
    s->ConvOfDeconvWork.emplace(ZeroCurve());
    // Twice the line, so that values taken from Mu by mistake would show: at 9000 eV the copy must
    // give 1.0 where Mu gives 0.5.
    for (int i = 0; i < 120; ++i)
        (*s->ConvOfDeconvWork)[i] = 2 * line((*s->EnergyRaw)[i]);
    RecordingHost host;
    NewGrid(*s, host);
    for (int i = s->Params.WorkFirst; i <= s->Params.WorkLast; i += 7)
        EXPECT_NEAR((*s->ConvOfDeconvWork)[i], 2 * line((*s->Energy)[i]), 1e-9);
}
