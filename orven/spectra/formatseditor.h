// The formats dialog without its widgets: the 50 positions of formats.ini, the listed formats
// with the one shown, and what New, Up, Down, choosing another format and OK do to them. The
// dialog hands in the fields its controls hold; nothing is written before OK.
#pragma once

#include "spectra/formatfields.h"
#include "spectra/reader.h"

#include "platform/profile.h"

#include <array>
#include <string>
#include <vector>

namespace orven {

/// The positions of formats.ini: keys Format1 … Format50 of [Formats].
constexpr int UserFormatPositions = 50;
constexpr const char *FormatsSection = "Formats";

/// "Format" followed by the 1-based position.
std::string FormatKey(int position);

/// What an action did: whether it went through, and the messages to show in order.
struct FormatsOutcome {
    bool ok = false;
    std::vector<FormatMessage> messages;
};

class FormatsEditor {
public:
    /// The formats of `formats` (a missing key reads "none"); the listed ones run from
    /// position 1 up to the first empty position, and when there is none position 1 receives
    /// the example format. The format shown is user format `type` − 111 when it is listed,
    /// otherwise the last one.
    FormatsEditor(const platform::Profile &formats, int type);

    /// The number of listed formats; positions 0 … count() − 1 (0-based here).
    int count() const { return m_count; }
    int shown() const { return m_shown; }
    /// The name the list shows for a listed position.
    std::string name(int position) const { return FormatNameOf(m_positions[position]); }
    /// The string at a position (0 … 49), "none" when empty.
    const std::string &position(int position) const { return m_positions[position]; }

    /// The fields of the shown format; nothing when it cannot be read ("Cannot read user
    /// format").
    std::optional<FormatFields> shownFields() const {
        return ReadFormatFields(m_positions[m_shown]);
    }

    /// Collects `fields` into the shown position; a failure leaves "none" there.
    FormatsOutcome collect(const FormatFields &fields);
    /// Collects the shown format, then adds the template at the end and shows it. When the
    /// shown format cannot be collected, "Cannot save format  'name '" follows its messages and
    /// the shown format stays.
    FormatsOutcome addNew(const FormatFields &fields);
    /// Collects the shown format, then shows listed position `position`. On failure as addNew.
    FormatsOutcome choose(int position, const FormatFields &fields);

    bool canMoveUp() const { return m_shown > 0; }
    bool canMoveDown() const { return m_shown < m_count - 1; }
    /// The shown format changes place with the one before or after it and stays shown.
    void moveUp();
    void moveDown();

    /// OK: collects the shown format; when that works, every position that holds a format
    /// (not "none", not the template) is written into `formats` under its key. Empty positions
    /// are not written, so whatever the file held there stays.
    FormatsOutcome accept(const FormatFields &fields, platform::Profile &formats);

private:
    FormatsOutcome collectOrRefuse(const FormatFields &fields);
    void swapShownWith(int other);

    std::array<std::string, UserFormatPositions> m_positions;
    int m_count = 0;
    int m_shown = 0;
};

} // namespace orven
