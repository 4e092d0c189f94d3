#include "progressdisplay.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace orven::mainwindow {
namespace {

constexpr int ClearCode = 0;
constexpr int FlashChance = 101;   // a flash starts with probability 1 / 101 per report
constexpr int FlashReports = 5;    // and is painted over at the fifth report after it started
constexpr int FlashMinTotal = 20;  // short computations never flash
constexpr int FlashRightRoom = 5;  // nor does a band ending this close to the right edge
constexpr int BandRightMargin = 2; // the band's full length leaves two columns free

int defaultRandom(int n) {
    static std::minstd_rand engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, n - 1)(engine);
}

} // namespace

std::string ProgressText(int code) {
    switch (code) {
    case 10:
        return "  inverting matrix...";
    case 11:
        return "  constructing matrix...";
    case 12:
        return "  integrating...";
    default:
        return {};
    }
}

ProgressDisplay::ProgressDisplay(Random random)
    : m_random(random ? std::move(random) : Random(defaultRandom)) {}

bool ProgressDisplay::report(int code, int done, int total, int width) {
    if (code == ClearCode || (!ProgressText(code).empty() && total <= 0)) {
        bool wasShown = m_picture.shown;
        clear();
        return wasShown;
    }
    if (ProgressText(code).empty())
        return false;
    done = std::clamp(done, 0, total);
    const int length = std::max(0, width - ProgressPicture::BandStart - BandRightMargin);
    m_picture.shown = true;
    m_picture.code = code;
    m_picture.text = ProgressText(code);
    m_picture.percent = static_cast<int>(std::lround(100.0 * done / total));
    m_picture.bandEnd = ProgressPicture::BandStart +
                        static_cast<int>(std::lround(static_cast<double>(length) * done / total));
    advanceFlash(total, width);
    return true;
}

void ProgressDisplay::advanceFlash(int total, int width) {
    if (m_flashCount > 0) {
        if (++m_flashCount >= FlashReports) {
            m_flashCount = 0;
            m_picture.flash = false;
        }
        return;
    }
    if (m_picture.bandEnd < width - FlashRightRoom && total > FlashMinTotal &&
        m_random(FlashChance) == 0) {
        m_flashCount = 1;
        m_picture.flash = true;
        m_picture.flashStart = m_picture.bandEnd + 1;
    }
}

} // namespace orven::mainwindow
