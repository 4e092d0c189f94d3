/*
 * Checks how the table of absorption edge energies is read into list entries and how a chosen
 * entry is cut back to its number. ReadReferenceEnergies turns a row into one entry per edge, made
 * of a five-character element field, the edge name and the energy as written. EnergyOfEntry goes
 * the other way, and ReferenceEnergiesPath places the table beside the settings file. Apart from
 * the shipped table, the input is written to temporary files that the tests remove themselves.
 */
#include "processing/energies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace orven;

namespace {

// The process id in the name keeps test programs running at the same time apart. Binary mode
// leaves "\r\n" and control bytes as given, and the temporary stream closes at the end of its
// statement, so the file is complete before it is read.
std::string writeFile(const std::string &name, const std::string &content) {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("orven_energies_" + std::to_string(::getpid()) + "_" + name))
                           .string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

bool contains(const std::vector<std::string> &entries, const std::string &entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

} // namespace

TEST(ReferenceEnergies, ShippedListCoversEveryElementWithItsEdges) {
    std::vector<std::string> entries =
        ReadReferenceEnergies(ORVEN_SOURCE_DIR "/defaults/Energies.txt");
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "H     K 13.6");
    EXPECT_TRUE(contains(entries, "Cu    K 8978.9"));
    EXPECT_TRUE(contains(entries, "Cu    L3 931.1"));
    EXPECT_TRUE(contains(entries, "Fe    K 7112.0"));
    // The prefix is U padded to five characters plus the separating blank; rfind from position 0
    // matches only at the start of an entry.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string &e) { return e.rfind("U     ", 0) == 0; }),
              12)
        << "uranium has all twelve edges K … N3";
    EXPECT_TRUE(contains(entries, "U     N3 1043.0"));
}

TEST(ReferenceEnergies, LayoutOfTheFile) {
    // The first two lines give no entries. In the Zn row the five-character field swallows the tab
    // and "96", which leaves 59.0 as the K energy. A comma with blanks and tabs around it
    // separates once, and "junk" uses up L1, so 720.1 becomes L2.
    std::string path = writeFile("layout.txt", "title\r\n"
                                               "heads\r\n"
                                               "Cu    8978.9  1096.1\r\n"
                                               "Zn\t9659.0,1196.2 , \t1044.0\r\n"
                                               "X\r\n"
                                               "\r\n"
                                               "Fe   \t 7112 junk 720.1\r\n"
                                               "Ab   1 2 3 4 5 6 7 8 9 10 11 12 13 14\n");
    std::vector<std::string> entries = ReadReferenceEnergies(path);
    std::vector<std::string> expected = {"Cu    K 8978.9",   "Cu    L1 1096.1",  "Zn\t96 K 59.0",
                                         "Zn\t96 L1 1196.2", "Zn\t96 L2 1044.0", "Fe    K 7112",
                                         "Fe    L2 720.1"};
    for (int k = 0; k < 12; ++k)
        expected.push_back(std::string("Ab    ") +
                           std::array<const char *, 12>{"K", "L1", "L2", "L3", "M1", "M2", "M3",
                                                        "M4", "M5", "N1", "N2", "N3"}[k] +
                           " " + std::to_string(k + 1));
    EXPECT_EQ(entries, expected)
        << "the element field is always five characters; a bad token keeps its edge's place; "
           "tokens past N3 are ignored";
    std::filesystem::remove(path);
}

TEST(ReferenceEnergies, MissingOrBinaryFileGivesNoEntries) {
    EXPECT_TRUE(ReadReferenceEnergies("/nonexistent/Energies.txt").empty());
    const char bytes[] = "a\nb\n\x01\x02\xff\xfe\x00\x13 \x80\x81 more \xff\xfe\xfd\xfc\xfb";
    // The length is passed explicitly because the bytes contain a zero, at which a plain C string
    // would end; the -1 drops the literal's own terminator.
    std::string binary(bytes, sizeof bytes - 1);
    std::string path = writeFile("binary.txt", binary);
    EXPECT_TRUE(ReadReferenceEnergies(path).empty());
    std::filesystem::remove(path);
}

TEST(ReferenceEnergies, FileBesideTheSettings) {
    EXPECT_EQ(ReferenceEnergiesPath("/opt/orven/orven.ini"), "/opt/orven/Energies.txt");
}

TEST(ReferenceEnergies, ChosenEntryIsCutToItsEnergy) {
    EXPECT_EQ(EnergyOfEntry("Cu    K 8978.9"), "8978.9");
    EXPECT_EQ(EnergyOfEntry("  U     N3 1043.0"), "1043.0");
    // A text without element and edge gives an empty string, not the number itself.
    EXPECT_EQ(EnergyOfEntry("8979"), "");
}
