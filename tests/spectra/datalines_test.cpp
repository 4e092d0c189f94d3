// The numbers of a data line: the tokens that SplitLineToTabs leaves between its TABs.
#include "spectra/datalines.h"
#include "spectra/reader.h"

#include "dataread/decimal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace orven;

// The numbers as the row parser defines them: SplitLineToTabs, then TAB-separated tokens.
LineNumbers ThroughTabs(std::string_view line, size_t limit) {
    LineNumbers result;
    std::string tabbed = SplitLineToTabs(line);
    size_t i = 0;
    for (;;) {
        i = tabbed.find_first_not_of('\t', i);
        if (i == std::string::npos)
            break;
        // Tested before parsing, so what follows the limit is never looked at: 1 2 3 x with limit
        // 2 gives 1 and 2 and sets moreTokens, although x is no number.
        if (result.values.size() == limit) {
            result.moreTokens = true;
            break;
        }
        // find gives npos for the last token, which min turns into the end of the line.
        size_t end = std::min(tabbed.find('\t', i), tabbed.size());
        double value = 0;
        if (!dataread::ParseDecimal(std::string_view(tabbed).substr(i, end - i), value)) {
            // One token that is no number makes the whole line Text, and the values before it are
            // dropped.
            result.kind = LineNumbers::Text;
            result.values.clear();
            return result;
        }
        result.values.push_back(value);
        i = end;
    }
    result.kind = result.values.empty() ? LineNumbers::Blank : LineNumbers::Numbers;
    return result;
}

LineNumbers Read(std::string_view line, size_t limit) {
    LineNumbers numbers;
    ReadLineNumbers(line, limit, numbers);
    return numbers;
}

TEST(LineNumbers, Examples) {
    LineNumbers n = Read("8979.5, 0.25\t\t1e-3  ", 255);
    EXPECT_EQ(n.kind, LineNumbers::Numbers);
    EXPECT_EQ(n.values, (std::vector<double>{8979.5, 0.25, 1e-3}));
    EXPECT_FALSE(n.moreTokens);
    EXPECT_EQ(Read(" ,\t ", 255).kind, LineNumbers::Blank);
    EXPECT_EQ(Read("E mu", 255).kind, LineNumbers::Text);
    LineNumbers cut = Read("1 2 3 x", 2);
    EXPECT_EQ(cut.values, (std::vector<double>{1, 2}));
    EXPECT_TRUE(cut.moreTokens) << "the tokens after the limit are not read";
}

TEST(LineNumbers, AreTheTokensBetweenTheTabsOfSplitLineToTabs) {
    // The fixed seed makes a failing line come up again in the next run.
    std::mt19937 random(5);
    // One object for all lines, as the reader keeps it: nothing of a line may remain.
    LineNumbers got;
    // Separators stand twice, so runs of them and short tokens are frequent; the single x turns
    // some lines into Text.
    static const char characters[] = "0123456789.-e,,  \t\tx";
    for (int i = 0; i < 50000; ++i) {
        std::string line;
        for (int n = static_cast<int>(random() % 40); n > 0; --n)
            line += characters[random() % (sizeof characters - 1)];
        // A line has at most 39 characters, so 255 is never reached, while 1 to 5 can cut it
        // short.
        size_t limit = random() % 4 == 0 ? 255 : 1 + random() % 5;
        ReadLineNumbers(line, limit, got);
        LineNumbers expected = ThroughTabs(line, limit);
        ASSERT_EQ(got.kind, expected.kind) << "'" << line << "'";
        ASSERT_EQ(got.values, expected.values) << "'" << line << "'";
        ASSERT_EQ(got.moreTokens, expected.moreTokens) << "'" << line << "'";
    }
}

} // namespace
