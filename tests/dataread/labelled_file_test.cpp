// Files named by label lines: the blocks of data found in them (SPEC scans among them), the
// numbers of a data line, and energies told to be in keV by their values.
#include "dataread/energy_scale.h"
#include "dataread/labelled_file.h"
#include "dataread/line_numbers.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace dataread;

namespace {

// Feeds the finder line by line, as it expects, and then collects the blocks. The header count is
// read before finish() is called; a caller that does not need it passes nothing.
std::vector<DataBlock> blocksOf(const std::string &text, long *fileHeader = nullptr) {
    BlockFinder finder;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        finder.line(line);
    if (fileHeader)
        *fileHeader = finder.fileHeaderLines();
    return finder.finish();
}

// A line with anything but numbers counts as 0, not as the numbers before the text: "8979 x" gives
// 0, not 1.
TEST(NumbersOnLine, CountsTheNumbersOfADataLine) {
    EXPECT_EQ(NumbersOnLine("8979 1.5e3,\t-2"), 3u);
    EXPECT_EQ(NumbersOnLine("  "), 0u);
    EXPECT_EQ(NumbersOnLine("8979 x"), 0u);
    EXPECT_EQ(NumbersOnLine("# 1 2"), 0u);
}

TEST(Blocks, APlainFileIsOneBlockNamedByItsLastHeaderLine) {
    auto blocks = blocksOf("Beamline 7\n----\n\nenergy\tI0\tIt\n8979 100 50\n8980 100 40\n");
    ASSERT_EQ(blocks.size(), 1u);
    const DataBlock &b = blocks[0];
    EXPECT_EQ(b.scan, 0);
    EXPECT_EQ(b.firstDataLine, 5);
    EXPECT_EQ(b.columns, 3u);
    EXPECT_EQ(b.labelLine, "energy\tI0\tIt");
    EXPECT_TRUE(b.certain());
    EXPECT_EQ(b.map.energy, 0);
    EXPECT_EQ(b.map.i0, 1);
    EXPECT_EQ(b.map.transmission, 2);
}

TEST(Blocks, ASpecFileHasOneBlockPerScan) {
    long fileHeader = 0;
    auto blocks = blocksOf("#F scans.spec\n#E 1\n\n"
                           "#S 1  ascan energy\n#N 3\n#L Energy  I0  I1\n8.979 100 50\n"
                           "8.980 100 40\n\n"
                           "#S 2  ascan energy\n#L Energy  Two Theta  Seconds\n#C a comment\n"
                           "8.979 1 2\n"
                           "#S 17  ascan energy\n#L E  mon  fl1  fl2\n8.979 100 5 6\n",
                           &fileHeader);
    EXPECT_EQ(fileHeader, 3);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].scan, 1);
    EXPECT_EQ(blocks[0].firstLine, 4);
    EXPECT_EQ(blocks[0].firstDataLine, 7);
    EXPECT_EQ(blocks[0].endLine, 10);
    EXPECT_TRUE(blocks[0].certain());
    EXPECT_EQ(blocks[1].labelLine, "#L Energy  Two Theta  Seconds") << "the #L line, not #C";
    EXPECT_FALSE(blocks[1].certain()) << "no current is named";
    EXPECT_EQ(blocks[2].scan, 17);
    EXPECT_TRUE(blocks[2].certain());
    EXPECT_EQ(blocks[2].map.fluorescence, (std::vector<int>{2, 3}));
}

// A step of 0.0005 would be 0.5 meV if the values were eV, far too fine for a scan, but is 0.5 eV
// if they are keV. A single value of 250 is enough to rule keV out.
TEST(EnergyScale, KeVIsToldByValuesBelow200WithStepsBelow10meV) {
    EXPECT_TRUE(EnergiesInKeV(std::vector<double>{11.5, 11.5005, 11.501}));
    EXPECT_TRUE(EnergiesInKeV(std::vector<double>{11.501, 11.5, 11.5005})) << "in any order";
    EXPECT_FALSE(EnergiesInKeV(std::vector<double>{11.5})) << "one point tells nothing";
    EXPECT_FALSE(EnergiesInKeV(std::vector<double>{8979, 8979.5}));
    // A soft X-ray spectrum in eV: below 200, but with steps of 0.05 eV.
    EXPECT_FALSE(EnergiesInKeV(std::vector<double>{150, 150.05, 150.1}));
    EXPECT_FALSE(EnergiesInKeV(std::vector<double>{2.0, 2.05, 2.1})) << "wave numbers";
    EXPECT_FALSE(EnergiesInKeV(std::vector<double>{11.5, 11.5005, 250}));
}

} // namespace
