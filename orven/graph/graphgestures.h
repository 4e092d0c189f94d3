// The place of the mouse editing in the graph window: the gestures that edit the current
// spectrum (knots, region boundaries, the extra point, point deletion) get every mouse event
// first; what they leave starts the zoom band.
#pragma once

#include <QPoint>

class QMenu;
class QMouseEvent;
class QPainter;

class GraphGestures {
public:
    virtual ~GraphGestures() = default;

    /// A mouse event over the graph (positions in the view's pixels); true when the gesture
    /// took it.
    virtual bool mousePressed(QMouseEvent &) { return false; }
    virtual bool mouseMoved(QMouseEvent &) { return false; }
    virtual bool mouseReleased(QMouseEvent &) { return false; }
    /// The menu opened at `at` holds the gestures' items alone (no view commands).
    virtual bool ownsMenuAt(QPoint) { return false; }
    /// Adds the editing items to the pop-up menu opened at `at`, after "Maximize view" and
    /// "Extend Y by 25%"; each action's data is its command.
    virtual void addMenuItems(QMenu &, QPoint) {}
    /// A command of the pop-up menu or of the main window that is not one of the view's.
    virtual void command(int) {}
    /// Painted over the plot (below the zoom band).
    virtual void paintOverlay(QPainter &) {}
    /// A region of the base-line spline is being chosen: mu is drawn as dots.
    virtual bool choosingSplineRegion() const { return false; }
};
