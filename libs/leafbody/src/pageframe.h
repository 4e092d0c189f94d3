// The look of a notebook page: a black frame with a raised relief inside, broken by a gap under
// the current tab so that the tab and its page read as one surface.
#pragma once

#include <QRect>
#include <QSize>

#include <optional>

class QPainter;
class QPalette;

namespace leafbody {

/// Draws the frame of a page of `size` in the palette's button colours; `active` adds the
/// inner relief line. `currentTab` is the current tab's rectangle in page coordinates; without
/// one the frame is closed.
void drawPageFrame(QPainter &p, QSize size, const QPalette &palette, bool active,
                   std::optional<QRect> currentTab);

} // namespace leafbody
