// The harness itself: message boxes of both kinds are recorded and answered, controls are found
// by identifier, and grabs count pixels in logical coordinates.
#include "harness.h"

#include "platform/messages.h"

#include <gtest/gtest-spi.h>

#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

using namespace gui_test;

TEST(Harness, PlatformBoxesAreRecordedAndAnsweredInTurn) {
    MessageRecorder recorder;
    recorder.answerNext(platform::Answer::No);
    EXPECT_EQ(platform::MessageBox(nullptr, "first", "Title", platform::Icon::Question,
                                   platform::Buttons::YesNo),
              platform::Answer::No);
    // The one queued answer is used up, so this box gets the default, which is Yes for these
    // buttons.
    EXPECT_EQ(platform::MessageBox(nullptr, "second", "Title", platform::Icon::Question,
                                   platform::Buttons::YesNo),
              platform::Answer::Yes);
    EXPECT_EQ(recorder.texts(), (std::vector<std::string>{"first", "second"}));
}

TEST(Harness, QtsOwnBoxIsRecordedAndClosed) {
    MessageRecorder recorder;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Caption"), QStringLiteral("shown"));
    // Blocks until the recorder's timer rejects the box; without a recorder the test would hang
    // here.
    box.exec();
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"shown"});
}

TEST(Harness, ControlsAreFoundByIdentifierAndClicked) {
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("OK"), &window);
    button->setObjectName(QStringLiteral("id1"));
    window.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    click(control<QPushButton>(&window, 1));
    EXPECT_EQ(clicks, 1);
    // The macro catches the failure that findControl reports, so the test passes only if that
    // failure occurs and contains this text.
    EXPECT_NONFATAL_FAILURE(findControl(&window, 2), "no control 2");
}

TEST(Harness, PixelsAreCountedInLogicalCoordinatesAtAnyRatio) {
    QImage image(20, 20, QImage::Format_RGB32);
    // At ratio 2 the 20 device pixels on each side are 10 logical ones.
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter(&image).fillRect(QRect(2, 3, 4, 1), Qt::red); // logical pixels
    // Four logical pixels in one row, each 2 by 2 device pixels, make 16.
    EXPECT_EQ(countPixels(image, Qt::red), 4 * 1 * 4);
    // The area ends after logical column 3 and the red starts at column 2, so two columns count: 8
    // device pixels.
    EXPECT_EQ(countPixels(image, Qt::red, QRect(0, 0, 4, 10)), 2 * 1 * 4);
    EXPECT_EQ(pixelAt(image, 2, 3), QColor(Qt::red));
    // Red covers columns 2 to 5, so 6 is the first white one.
    EXPECT_EQ(pixelAt(image, 6, 3), QColor(Qt::white));
}
