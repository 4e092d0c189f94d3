/*
 * Holds the choices behind the χ² map area and decides what each change of them throws away. New
 * parameters on the axes drop both maps with their correlations, a new pixel count takes away only
 * their readiness, and a new level or mode clears only what was marked or drawn. Before a
 * computation, prepare sizes the cells from the counts granted earlier.
 */
#include "fitting/ui/maprules.h"

#include "fitting/levels.h"
#include "spectra/numbers.h"

#include <algorithm>

namespace orven::fittingui {

void MapRules::setEntryCount(int count) {
    m_entries = count;
    if (count < 2)
        return;
    m_x.index = std::clamp(m_x.index, 0, count - 1);
    // The x axis is settled first, so on a clash it is y that gives way: with 3 entries and both
    // indices at 4, x becomes 2 and y, clamped to 2 as well, is moved on by ChooseAxis.
    m_y.index = ChooseAxis(std::clamp(m_y.index, 0, count - 1), m_x.index, count);
}

int MapRules::chooseAxis(MapAxis axis, int chosen) {
    Axis &a = axisOf(axis);
    const Axis &other = axisOf(axis == MapAxis::X ? MapAxis::Y : MapAxis::X);
    a.index = ChooseAxis(chosen, other.index, m_entries);
    forgetMaps();
    return a.index;
}

std::optional<PixelGrant> MapRules::typePixels(MapAxis axis, std::string_view text, int room) {
    // Done before the text is parsed, so an unreadable text or a refused count also leaves both
    // maps not ready, while the axis keeps its old count and offset.
    for (MapMode mode : {MapMode::Decomposed, MapMode::Exact})
        m_map.layer(mode).ready = false;
    const std::optional<long> requested = ParseInteger(text);
    if (!requested)
        return std::nullopt;
    const std::optional<PixelGrant> grant = GrantPixels(*requested, room);
    if (!grant)
        return std::nullopt;
    Axis &a = axisOf(axis);
    a.pixels = grant->count;
    a.limit = grant->offsetLimit;
    a.offset = std::clamp(a.offset, 0, a.limit);
    return grant;
}

bool MapRules::stepView(MapAxis axis, int notification) {
    if (notification != 1 && notification != 2)
        return false;
    Axis &a = axisOf(axis);
    // Right and down are the first arrow of the horizontal and the second of the vertical pair.
    const bool forward = (axis == MapAxis::X) == (notification == 1);
    // The last step may be shorter than ViewStep: with a limit of 25, offset 20 goes to 25, and
    // the next press forward returns false.
    const int moved = std::clamp(a.offset + (forward ? ViewStep : -ViewStep), 0, a.limit);
    if (moved == a.offset)
        return false;
    a.offset = moved;
    return true;
}

std::optional<double> MapRules::stepLevel(std::string_view text, bool up) {
    const std::optional<double> level = SteppedLevel(text, up);
    if (!level)
        return std::nullopt;
    m_level = *level;
    m_map.clearMarks();
    m_map.clearDrawn();
    return level;
}

void MapRules::chooseMode(MapMode mode) {
    m_mode = mode;
    m_map.clearDrawn();
}

std::optional<double> MapRules::findRegion() {
    return m_map.findRegion(m_mode, m_level);
}

void MapRules::prepare(const MapRanges &ranges) {
    m_map.allocate(m_x.pixels, m_y.pixels);
    m_map.ranges = ranges;
}

void MapRules::forgetMaps() {
    for (MapMode mode : {MapMode::Decomposed, MapMode::Exact}) {
        m_map.layer(mode).ready = false;
        m_map.layer(mode).correlation.reset();
    }
    m_map.clearMarks();
    m_map.clearDrawn();
}

} // namespace orven::fittingui
