// The XDI header: its first line, its fields, the end of its fields and of the header itself.
#include "dataread/xdi_header.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

using namespace dataread;

namespace {

// Feeds the reader line by line as a file loader would. The line that `line()` refuses is the
// first one past the header, so it is handed out through firstDataLine; if no line is refused,
// that string keeps its old value.
XdiHeader read(const std::string &text, std::string *firstDataLine = nullptr) {
    XdiHeaderReader reader;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!reader.line(line)) {
            if (firstDataLine)
                *firstDataLine = line;
            break;
        }
    return reader.header();
}

// The blank after # is optional, but the # itself and the capitals of XDI are required.
TEST(XdiHeader, TheFirstLineNamesTheFormat) {
    EXPECT_TRUE(IsXdiFirstLine("# XDI/1.0 GSE/1.0"));
    EXPECT_TRUE(IsXdiFirstLine("#XDI/1.1  Epics StepScan File / 2.0"));
    EXPECT_FALSE(IsXdiFirstLine("# xdi/1.0"));
    EXPECT_FALSE(IsXdiFirstLine("XDI/1.0"));
    EXPECT_FALSE(IsXdiFirstLine("# Column.1: energy eV"));
}

// The columns stay in the order of their lines, not of their numbers: Column.3 comes second in the
// text and so lies at index 1. Field names match without regard to case, as element.edge shows.
TEST(XdiHeader, FieldsAreReadUntilTheCommentBlock) {
    std::string data;
    XdiHeader h = read("# XDI/1.0\n"
                       "# Column.1: energy eV\n"
                       "# Column.3: itrans # behind the sample\n"
                       "# Column.2: i0 counts || 13BMD:scaler1_calc2.VAL\n"
                       "# Element.symbol:  Cu\n"
                       "# element.edge: K\n"
                       "# Mono.d_spacing: 3.1356369 \xc3\x85\n"
                       "# ///\n"
                       "# Column.4: mutrans\n"
                       "#----\n"
                       "#  energy i0 itrans\n"
                       "\n"
                       "  8979.0 100 50\n"
                       "  8980.0 100 40\n",
                       &data);
    ASSERT_EQ(h.columns.size(), 3u) << "fields in the comment block are comments";
    EXPECT_EQ(h.columns[0].number, 1);
    EXPECT_EQ(h.columns[0].name, "energy");
    EXPECT_EQ(h.columns[0].units, "eV");
    EXPECT_EQ(h.columns[1].name, "itrans");
    EXPECT_EQ(h.columns[1].units, "") << "a trailing comment is no unit";
    // The units end before the || and the text after it.
    EXPECT_EQ(h.columns[2].units, "counts");
    EXPECT_EQ(h.element, "Cu");
    EXPECT_EQ(h.edge, "K");
    ASSERT_TRUE(h.dSpacing);
    EXPECT_DOUBLE_EQ(*h.dSpacing, 3.1356369);
    // Counts each line before the data, the blank one and those of the comment block included: 8
    // up to "# ///", then 4 more.
    EXPECT_EQ(h.lines, 12);
    EXPECT_EQ(data, "  8979.0 100 50");
}

// Position n-1 of the result belongs to Column.n, whatever the order of the fields: Column.3 is
// read first here and still ends up at index 2.
TEST(XdiHeader, ColumnsAreNamedByTheirNumbers) {
    XdiHeader h = read("# XDI/1.0\n# Column.3: i0\n# Column.1: angle deg\n"
                       "# Mono.d_spacing: 3.13551\n# Column.2: itrans\n1 2 3\n");
    std::vector<ColumnName> names = XdiColumnNames(h);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].quantity, Quantity::Angle);
    EXPECT_EQ(names[1].quantity, Quantity::Transmission);
    EXPECT_EQ(names[2].quantity, Quantity::I0);
    // Without a d-spacing an angle gives no energy.
    EXPECT_EQ(XdiColumnNames(read("# XDI/1.0\n# Column.1: angle deg\n1\n"))[0].quantity,
              Quantity::Other);
    // A number named twice is not certain.
    EXPECT_EQ(
        XdiColumnNames(read("# XDI/1.0\n# Column.1: energy\n# Column.1: i0\n1\n"))[0].quantity,
        Quantity::Other);
}

TEST(XdiHeader, AnAngleGivesTheBraggEnergy) {
    // Cu K: 8979 eV on Si(111) lies at about 12.72 degrees.
    const double d = 3.13551;
    // Bragg's law solved for the angle: 12398.42 / (2 * 3.13551 * 8979) is about 0.2202, whose
    // arcsine is 12.72 degrees. EnergyOfAngle must undo this step, so the tolerance only leaves
    // room for rounding.
    const double theta = std::asin(12398.419843320026 / (2 * d * 8979)) * 180 / M_PI;
    EXPECT_NEAR(EnergyOfAngle(theta, d), 8979, 1e-9);
    EXPECT_NEAR(theta, 12.72, 0.01);
}

} // namespace
