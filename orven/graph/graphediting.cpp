/*
 * Connects the editing rules to the graph window. Each mouse event, menu request or command is
 * handed to the rules, with the geometry of the picture on the screen where a position matters.
 * The effects they return are then carried out in one place. The boolean results tell the window
 * whether the event is used up or may still serve the zoom band. The state of a drag lives in the
 * rules, not here.
 */
#include "graphediting.h"

#include "bandoutline.h"
#include "graphview.h"
#include "graphwindow.h"
#include "guiresources.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace og = orven::graph;

namespace {

// Coordinates are narrowed to 16 bits, the form the rules take, so they must lie within -32768 to
// 32767.
Point16 point16(QPoint p) {
    return {static_cast<int16_t>(p.x()), static_cast<int16_t>(p.y())};
}

Qt::CursorShape shapeOf(int id) {
    switch (id) {
    case og::ZoomCursor:
    case og::DefaultCursor:
        return Qt::CrossCursor;
    case og::KnotCursor:
        return Qt::SizeAllCursor;
    case og::BoundaryCursor:
        return Qt::SizeHorCursor;
    case og::ReferenceCursor:
        return Qt::UpArrowCursor;
    case og::DeleteCursor:
        return Qt::ForbiddenCursor;
    case og::OverPointCursor:
        return Qt::PointingHandCursor;
    case og::RegionCursor:
        return Qt::SplitHCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

QCursor editingCursor(const GuiResources &resources, int id) {
    if (const QCursor *own = resources.cursor(id))
        return *own;
    return QCursor(shapeOf(id));
}

GraphEditing::GraphEditing(MIRLOTGraph &graph, og::EditingHost &host, const GuiResources &resources)
    : m_graph(graph), m_resources(resources), m_rules(host) {}

og::PlotGeometry GraphEditing::geometry() const {
    const og::PlotFrame &frame = m_graph.view().frame();
    // Taken from the frame last rendered, not from limits set since, so that a mouse position is
    // read against the picture the user sees.
    return {frame.plot, frame.limits, frame.mapped};
}

void GraphEditing::setCursor(int id) {
    GraphView &view = m_graph.view();
    const QCursor wanted = editingCursor(m_resources, id);
    // A cursor is set only when it differs from the one shown.
    const QCursor shown = view.cursor();
    // All bitmap cursors report the same shape, so two different ones cannot be told apart here
    // and a bitmap is set every time.
    if (shown.shape() != wanted.shape() || wanted.shape() == Qt::BitmapCursor)
        view.setCursor(wanted);
}

void GraphEditing::apply(const og::EditingEffects &effects) {
    GraphView &view = m_graph.view();
    // Zero means that the cursor stays as it is.
    if (effects.cursor)
        setCursor(effects.cursor);
    if (effects.moveMouseTo)
        QCursor::setPos(view.mapToGlobal(QPoint(effects.moveMouseTo->x, effects.moveMouseTo->y)));
    if (effects.moveMouseToCentre)
        QCursor::setPos(view.mapToGlobal(view.rect().center()));
    if (effects.beep)
        QApplication::beep();
    if (effects.repaint) {
        // An edit redraws the current state, without the flash of a new picture.
        m_graph.suppressNextFlash();
        // The flash is decided while repaintAll runs, so it has to be suppressed before this call.
        // The redraw paints the overlay as well, which is why an overlay change needs its own
        // update only without a repaint.
        m_graph.repaintAll();
    } else if (effects.overlayChanged) {
        view.update();
    }
}

bool GraphEditing::mousePressed(QMouseEvent &event) {
    // Other buttons are left to the window; the right one opens the menu when it is released.
    if (event.button() != Qt::LeftButton)
        return false;
    const og::EditingEffects effects =
        m_rules.press(geometry(), point16(event.position().toPoint()));
    apply(effects);
    return effects.claimed;
}

bool GraphEditing::mouseMoved(QMouseEvent &event) {
    const Point16 at = point16(event.position().toPoint());
    // A drag claims every move. A hover does not, so the window can go on to stretch its zoom
    // band.
    if (m_rules.dragging()) {
        apply(m_rules.move(geometry(), at));
        return true;
    }
    // The zoom band keeps its own cursor.
    if (!m_graph.zooming())
        apply(m_rules.hover(geometry(), at));
    return false;
}

// A right click during a drag ends it as the left button's release would, before the menu.
bool GraphEditing::mouseReleased(QMouseEvent &event) {
    if (!m_rules.dragging())
        return false;
    apply(m_rules.release(geometry(), point16(event.position().toPoint())));
    return true;
}

bool GraphEditing::ownsMenuAt(QPoint at) {
    return m_rules.menu(geometry(), point16(at)).alone;
}

void GraphEditing::addMenuItems(QMenu &menu, QPoint at) {
    // The rules are asked afresh for the point, as in ownsMenuAt, so both answers follow the same
    // state.
    for (const og::EditingMenuItem &item : m_rules.menu(geometry(), point16(at)).items) {
        QAction *action = menu.addAction(QString::fromStdString(item.text));
        // The window reads this number back from the picked action, and ids that are not its own
        // return through command().
        action->setData(item.command);
        action->setEnabled(item.enabled);
        action->setCheckable(item.checkable);
        action->setChecked(item.checked);
    }
}

void GraphEditing::command(int id) {
    apply(m_rules.command(id));
}

void GraphEditing::paintOverlay(QPainter &painter) {
    if (const std::optional<og::Band> band = m_rules.regionBand())
        og::paintBandOutline(painter, *band);
}
