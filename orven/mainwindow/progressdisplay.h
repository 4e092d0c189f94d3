// The progress display of long computations in field 530: the state that each report leaves
// (text, the length of the wavy band, the flash beside its end). Painting the state is the
// field's business.
#pragma once

#include <functional>
#include <string>

namespace orven::mainwindow {

/// What the field shows of a computation. Columns count from the field's left edge.
struct ProgressPicture {
    bool shown = false; ///< false: the field shows its own content
    int code = 0;       ///< 10, 11 or 12
    std::string text;
    static constexpr int BandStart = 100;
    int bandEnd = BandStart; ///< the band's last column
    int percent = 0;         ///< of the steps done
    bool flash = false;      ///< five dark-red columns from flashStart
    int flashStart = 0;
    static constexpr int FlashWidth = 5;
    bool operator==(const ProgressPicture &) const = default;
};

/// The text of a progress code, empty for a code that shows nothing.
std::string ProgressText(int code);

class ProgressDisplay {
public:
    /// `random(n)` gives a number 0 … n − 1; it decides when a flash starts.
    using Random = std::function<int(int)>;
    explicit ProgressDisplay(Random random = {});

    /// A report of `done` steps of `total` with `code` for a field `width` pixels wide. Codes
    /// other than 10, 11 and 12 change nothing, except code 0, which clears the field as a total
    /// of 0 does. Steps beyond the total count as the total. True when the field must be
    /// repainted.
    bool report(int code, int done, int total, int width);
    /// The field shows its own content again.
    void clear() {
        m_picture = ProgressPicture{};
        m_flashCount = 0;
    }

    const ProgressPicture &picture() const { return m_picture; }

private:
    void advanceFlash(int total, int width);

    Random m_random;
    ProgressPicture m_picture;
    int m_flashCount = 0; ///< reports since the flash started, 0 while none runs
};

} // namespace orven::mainwindow
