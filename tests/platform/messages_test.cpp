/*
 * Replaces the hooks for message boxes, progress reports and stop requests with lambdas that
 * record what reaches them. Each test keeps the hook it replaces and puts it back at its end,
 * because the lambdas refer to locals of the test. A message box reaches the responder even
 * without an owner window, while progress and stop requests pass only with a window handle.
 */
#include "platform/messages.h"
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Messages, ResponderSeesEveryBoxAndAnswers) {
    std::vector<platform::MessageRequest> seen;
    auto previous = platform::SetMessageResponder([&](const platform::MessageRequest &r) {
        seen.push_back(r);
        return platform::Answer::No;
    });
    EXPECT_EQ(platform::MessageBox(nullptr, "text", "Error", platform::Icon::Exclamation,
                                   platform::Buttons::YesNo),
              platform::Answer::No);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "text");
    EXPECT_EQ(seen[0].caption, "Error");
    EXPECT_EQ(seen[0].icon, platform::Icon::Exclamation);
    platform::SetMessageResponder(previous);
}

TEST(Messages, HeadlessDefaultAnswersWithTheFirstButton) {
    // An empty responder selects the built-in behaviour, which prints caption and text to standard
    // error. The capture lets the test check that output.
    auto previous = platform::SetMessageResponder({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::MessageBox(nullptr, "Wrong data", "Error", platform::Icon::Question,
                                   platform::Buttons::YesNoCancel),
              platform::Answer::Yes);
    EXPECT_EQ(platform::MessageBox(nullptr, "x", "y", platform::Icon::None,
                                   platform::Buttons::RetryCancel),
              platform::Answer::Retry);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error: Wrong data"), std::string::npos);
    platform::SetMessageResponder(previous);
}

TEST(Progress, NothingIsSentOrPolledWithoutAWindow) {
    int reports = 0, polls = 0;
    auto oldSink = platform::SetProgressSink([&](Window, int, int, int) { ++reports; });
    auto oldPoller = platform::SetStopPoller([&](Window) {
        ++polls;
        return true;
    });
    platform::ReportProgress(nullptr, 10, 1, 2);
    EXPECT_FALSE(platform::StopRequested(nullptr));
    EXPECT_EQ(reports + polls, 0);
    // A made-up handle is enough, since the lambdas ignore it and only its being non-null matters.
    Window w = reinterpret_cast<Window>(0x1);
    platform::ReportProgress(w, 10, 1, 2);
    EXPECT_TRUE(platform::StopRequested(w));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(polls, 1);
    platform::SetProgressSink(oldSink);
    platform::SetStopPoller(oldPoller);
}
