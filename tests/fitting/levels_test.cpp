// Level stepping of the probability edits and their texts.
#include "fitting/levels.h"

#include <gtest/gtest.h>

namespace orven {
namespace {

struct Step {
    const char *text;
    bool up;
    const char *result;
};

// The step is 0.01 below 0.99, 0.001 up to 0.999 and 0.0001 beyond. On a boundary the direction
// decides: 0.99 goes up to 0.991 but down to 0.98. Results are held between 0 and 0.9999, so 1e30
// stepped down still gives 0.9999.
TEST(SteppedLevel, StepsFinerNearOne) {
    const Step table[] = {
        {"0.985", true, "0.995"},    {"0.99", true, "0.991"},   {"0.999", true, "0.9991"},
        {"0.9999", true, "0.9999"},  {"0.99", false, "0.98"},   {"0.999", false, "0.998"},
        {"0.9995", false, "0.9994"}, {"0.0", false, "0."},      {"0.632", true, "0.642"},
        {"0.632", false, "0.622"},   {"1e30", false, "0.9999"}, {"-7", true, "0."},
    };
    for (const Step &s : table) {
        const std::optional<double> level = SteppedLevel(s.text, s.up);
        ASSERT_TRUE(level) << s.text;
        EXPECT_EQ(LevelText(*level), s.result) << s.text << (s.up ? " up" : " down");
    }
}

TEST(SteppedLevel, LeavesAnUnreadableTextAlone) {
    EXPECT_FALSE(SteppedLevel("", true));
    EXPECT_FALSE(SteppedLevel("0.5x", false));
}

// The text is rounded to four decimals before zeros are dropped, so 0.39349 becomes 0.3935.
TEST(LevelText, DropsTrailingZeros) {
    EXPECT_EQ(LevelText(0.632), "0.632");
    EXPECT_EQ(LevelText(0.9), "0.9");
    EXPECT_EQ(LevelText(0.39349), "0.3935");
}

} // namespace
} // namespace orven
