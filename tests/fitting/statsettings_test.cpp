// The [Statistics] section: defaults, the written forms and reading them back.
#include "fitting/statsettings.h"

#include <gtest/gtest.h>

namespace orven {
namespace {

// An empty profile holds no [Statistics] section, so each value below comes from the reader
// itself. The position is optional and stays unset, while the errors file has the text "none" as
// its default.
TEST(StatisticsSettings, AMissingSectionGivesTheDefaults) {
    const StatisticsSettings s = ReadStatisticsSettings(platform::Profile{});
    EXPECT_FALSE(s.position);
    EXPECT_EQ(s.view, 0);
    EXPECT_EQ(s.significanceLevel, 0.632);
    EXPECT_EQ(s.regularizer, 0);
    EXPECT_EQ(s.errorKind, ErrorKind::Integrated);
    EXPECT_FALSE(s.errorsKnown);
    EXPECT_FALSE(s.mostProbable);
    EXPECT_EQ(s.errorSource, ErrorSource::Equal);
    EXPECT_EQ(s.errorsFile, "none");
    EXPECT_EQ(s.equalError, 1e-3);
    EXPECT_EQ(s.errorMethod, ErrorMethod::Differences);
}

TEST(StatisticsSettings, AreWrittenInTheirFormsAndReadBack) {
    StatisticsSettings s;
    s.position = std::make_pair(120, -4);
    s.view = 1;
    s.significanceLevel = 0.95;
    s.regularizer = 1234.5678;
    s.errorKind = ErrorKind::SupremeProjection;
    s.errorsKnown = true;
    s.mostProbable = true;
    s.errorSource = ErrorSource::File;
    s.errorsFile = "/data/errors.dat";
    s.equalError = 2.5e-4;
    s.errorMethod = ErrorMethod::Jacobian;
    platform::Profile profile;
    WriteStatisticsSettings(profile, s);
    // The whole text is compared, so key order, number formats and CRLF line ends are all fixed
    // here. The level is written with four decimals, the regularizer in exponent form with four
    // and the equal error with three, so 1234.5678 becomes 1.2346e+3. The enums are stored as
    // numbers: SupremeProjection is 1, File is 0 and Jacobian is 1.
    EXPECT_EQ(profile.serialize(), "[Statistics]\r\n"
                                   "Pos=120 -4\r\n"
                                   "View=1\r\n"
                                   "Significance level=0.9500\r\n"
                                   "regularizer=1.2346e+3\r\n"
                                   "WhatDelta=1\r\n"
                                   "KnownError=1\r\n"
                                   "MostProbable=1\r\n"
                                   "ErrorsType=0\r\n"
                                   "ErrorsFile=/data/errors.dat\r\n"
                                   "ErrorEqual=2.500e-4\r\n"
                                   "ErrorMethod=1\r\n");
    // Values return only as exactly as they were written: the regularizer was rounded to five
    // significant digits, so 1234.5678 comes back as 1234.6.
    const StatisticsSettings back = ReadStatisticsSettings(profile);
    EXPECT_EQ(back.position, s.position);
    EXPECT_EQ(back.significanceLevel, 0.95);
    EXPECT_EQ(back.regularizer, 1234.6);
    EXPECT_EQ(back.errorKind, ErrorKind::SupremeProjection);
    EXPECT_TRUE(back.errorsKnown);
    EXPECT_TRUE(back.mostProbable);
    EXPECT_EQ(back.errorSource, ErrorSource::File);
    EXPECT_EQ(back.errorsFile, "/data/errors.dat");
    EXPECT_EQ(back.equalError, 2.5e-4);
    EXPECT_EQ(back.errorMethod, ErrorMethod::Jacobian);
}

TEST(StatisticsSettings, NoFileIsNotWrittenAndBadValuesFallBack) {
    // Each line breaks its value in another way: words where numbers belong, enum numbers outside
    // the known ones, and an empty number. Each such key falls back to its own default and does
    // not spoil the rest of the section.
    platform::Profile profile = platform::Profile::parse("[Statistics]\r\n"
                                                         "Pos=none\r\n"
                                                         "Significance level=high\r\n"
                                                         "WhatDelta=7\r\n"
                                                         "ErrorsType=5\r\n"
                                                         "ErrorEqual=\r\n"
                                                         "ErrorMethod=2\r\n");
    const StatisticsSettings s = ReadStatisticsSettings(profile);
    EXPECT_FALSE(s.position);
    EXPECT_EQ(s.significanceLevel, 0.632);
    EXPECT_EQ(s.errorKind, ErrorKind::Integrated);
    EXPECT_EQ(s.errorSource, ErrorSource::Equal);
    EXPECT_EQ(s.equalError, 1e-3);
    EXPECT_EQ(s.errorMethod, ErrorMethod::Differences);
    // Writing the defaults over the same profile replaces the bad ErrorsType=5 with 1, the number
    // of Equal. The default file name "none" leaves no ErrorsFile key at all.
    WriteStatisticsSettings(profile, StatisticsSettings{});
    EXPECT_FALSE(profile.value("Statistics", "ErrorsFile"));
    EXPECT_EQ(profile.value("Statistics", "ErrorsType"), "1");
}

} // namespace
} // namespace orven
