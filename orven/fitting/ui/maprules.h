// The χ² map area of the statistics dialog apart from its widgets: the two parameters on the
// axes, the pixel counts granted against the room in the dialog, the view offsets of the
// readout, the confidence level of the marked region and the mode shown, with the map of both
// modes. Which flags each change clears is decided here.
#pragma once

#include "fitting/chi2map.h"

#include <optional>
#include <string_view>

namespace orven::fittingui {

enum class MapAxis { X, Y };

constexpr int DefaultMapPixels = 100;
/// The view arrows move the readout by this many pixels.
constexpr int ViewStep = 10;

class MapRules {
public:
    Chi2Map &map() { return m_map; }
    const Chi2Map &map() const { return m_map; }

    int index(MapAxis axis) const { return axis == MapAxis::X ? m_x.index : m_y.index; }
    /// The pixels granted on an axis, and how far the view arrows may move it.
    int pixels(MapAxis axis) const { return axisOf(axis).pixels; }
    int offset(MapAxis axis) const { return axisOf(axis).offset; }
    int offsetLimit(MapAxis axis) const { return axisOf(axis).limit; }
    double level() const { return m_level; }
    MapMode mode() const { return m_mode; }
    /// The map of the mode shown has been computed for the present settings.
    bool ready() const { return m_map.layer(m_mode).ready; }

    /// The entries to choose from changed: the axes are kept on entries that exist and apart.
    void setEntryCount(int count);
    /// `chosen` was picked for `axis` among the entries: the other axis's parameter moves this
    /// axis on to the next one. Both maps become not ready and lose their marks. Returns the
    /// entry the axis shows.
    int chooseAxis(MapAxis axis, int chosen);
    /// The pixel edit of `axis` now reads `text`, with `room` pixels in the dialog: both maps
    /// become not ready whatever the text; a count of at least 2 is granted up to the room (the
    /// rest becomes the view's offset limit). Nothing for a text that is not such a count.
    std::optional<PixelGrant> typePixels(MapAxis axis, std::string_view text, int room);
    /// The view arrows of `axis` (notification 1 or 2); true when the offset changed.
    bool stepView(MapAxis axis, int notification);
    /// The level arrows from the text of the level edit: the new level, the region marks and
    /// the drawing flags cleared. Nothing when the text is not a number.
    std::optional<double> stepLevel(std::string_view text, bool up);
    /// The mode radios: the drawing flags are cleared.
    void chooseMode(MapMode mode);
    /// Marks the region of the mode shown for the level; its relative density, nothing when
    /// that map is not ready.
    std::optional<double> findRegion();
    /// Before a computation: the cells for the granted counts (made anew only when they
    /// changed) and the ranges.
    void prepare(const MapRanges &ranges);

private:
    struct Axis {
        int index = 0;
        int pixels = DefaultMapPixels;
        int offset = 0;
        int limit = 0;
    };
    Axis &axisOf(MapAxis axis) { return axis == MapAxis::X ? m_x : m_y; }
    const Axis &axisOf(MapAxis axis) const { return axis == MapAxis::X ? m_x : m_y; }
    void forgetMaps();

    Chi2Map m_map;
    Axis m_x, m_y{1};
    int m_entries = 0;
    double m_level = DefaultConfidenceLevel;
    MapMode m_mode = MapMode::Decomposed;
};

} // namespace orven::fittingui
