/*
 * Runs the graph window around its plot view. An event filter brings the view's mouse events here,
 * where the editing gestures are asked first and the zoom band gets what they leave. Menu picks go
 * through one command switch, which changes limits or settings, or passes unknown ids to the
 * gestures. What is drawn is assembled anew from the window's state and handed to the view before
 * each redraw asked for here. Position and legend choice are kept in the settings file.
 */
#include "graphwindow.h"

#include "bandoutline.h"
#include "fullview.h"
#include "graphplacement.h"
#include "graphview.h"
#include "guiresources.h"
#include "picturecommands.h"
#include "readout.h"

#include "platform/profile.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace og = orven::graph;

namespace {

constexpr int GroupCursor = 313, ZoomCursor = 312;
constexpr int AxisFontPixels = 10;
constexpr size_t MaxFaceNameLength = 30;
const char *const DefaultFaceName = "MS Sans Serif";

// Without a cursor of its own for the id, the widget falls back to the one it inherits.
void setCursorOf(QWidget &w, const GuiResources &resources, int id) {
    if (const QCursor *cursor = resources.cursor(id))
        w.setCursor(*cursor);
    else
        w.unsetCursor();
}

// The platform's default GUI font stands in for the face of the original platform.
QFont axisFont(std::string face) {
    // The name is cut to 30 bytes before it is compared, and the default name leaves the
    // application's font family in place.
    face.resize(std::min(face.size(), MaxFaceNameLength));
    QFont font = QApplication::font();
    if (QString::fromStdString(face).compare(QLatin1String(DefaultFaceName), Qt::CaseInsensitive) !=
        0)
        font.setFamily(QString::fromStdString(face));
    font.setPixelSize(AxisFontPixels);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

int zoomCommandOf(og::ZoomAxes axes) {
    switch (axes) {
    case og::ZoomAxes::Left:
        return MIRLOTGraph::ZoomLeftAxis;
    case og::ZoomAxes::Right:
        return MIRLOTGraph::ZoomRightAxis;
    default:
        return MIRLOTGraph::ZoomBothAxes;
    }
}

} // namespace

MIRLOTGraph::MIRLOTGraph(QWidget *owner, std::string settingsPath, const GuiResources &resources)
    : QWidget(owner, Qt::Window), m_settingsPath(std::move(settingsPath)), m_resources(resources) {
    // Closing the window destroys it, and the destructor then stores its position.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("graph"));
    setWindowTitle(QStringLiteral("mu(E)"));
    m_view = new GraphView(this);
    m_view->setAppearance(appearanceFromSettings(resources));
    // Without tracking, moves arrive only while a button is held, and the readout in the title
    // would not follow the free mouse.
    m_view->setMouseTracking(true);
    m_view->installEventFilter(this);
    m_view->setOverlay([this](QPainter &painter) { paintOverlay(painter); });
    setCursorOf(*m_view, resources, GroupCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_legend = platform::ReadProfileInt(m_settingsPath, "Graph", "Legend", 0) != 0;
    placeBeside(owner);
}

MIRLOTGraph::~MIRLOTGraph() {
    // pos() includes the window frame, as move() does in placeBeside, so the stored position does
    // not drift by the frame's width from one session to the next.
    platform::WriteProfileString(m_settingsPath, "Positions", "Graph",
                                 og::graphPositionText({pos().x(), pos().y(), width(), height()}));
}

og::PlotAppearance MIRLOTGraph::appearanceFromSettings(const GuiResources &resources) const {
    og::PlotAppearance appearance;
    // The settings are read at each call, so a saved or copied picture follows their present
    // values, while the view keeps the appearance it was given at construction.
    appearance.axisFont = axisFont(
        platform::ReadProfileString(m_settingsPath, "Axes Fonts", "FaceName", DefaultFaceName));
    appearance.labelColour =
        static_cast<uint32_t>(platform::ReadProfileInt(m_settingsPath, "Axes Fonts", "Color", 0));
    appearance.inFrame = resources.InFrameBrush;
    appearance.outFrame = resources.OutFrameBrush;
    return appearance;
}

// The window's size is its client area's, so that the text read back makes the same window.
void MIRLOTGraph::placeBeside(const QWidget *owner) {
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize();
    const QRect main = owner ? owner->frameGeometry() : QRect();
    // The edges are formed by adding the size, because QRect::right() lies one pixel inside: x 100
    // and width 700 give 800, not 799.
    const og::ScreenEdges edges{main.x(), main.y(), main.x() + main.width(),
                                main.y() + main.height()};
    const std::string text = platform::ReadProfileString(
        m_settingsPath, "Positions", "Graph", og::defaultGraphPosition(edges, area.width()));
    const og::WindowBox box = og::parseGraphPosition(text, edges, area.width(), area.height());
    move(box.x, box.y);
    resize(box.width, box.height);
}

const og::PlotLimits &MIRLOTGraph::limits() const {
    return m_view->limits();
}

void MIRLOTGraph::setGestures(std::unique_ptr<GraphGestures> gestures) {
    m_gestures = std::move(gestures);
}

// Works without gestures too; the spline region mode is then off.
og::PlotContent MIRLOTGraph::content() const {
    og::PlotContent c;
    c.spectra = m_spectra.list;
    c.current = m_spectra.current;
    c.onlyCurrent = m_spectra.onlyCurrent;
    c.rows.principalComponents = m_spectra.principalComponents;
    c.rows.splineRegionMode = m_gestures && m_gestures->choosingSplineRegion();
    c.legend = m_legend;
    return c;
}

og::PlotScene MIRLOTGraph::scene() const {
    return {content(), limits(), appearanceFromSettings(m_resources)};
}

// The full view is set for the first spectra alone. Later calls keep the user's zoom and give the
// view its new content without asking for a repaint, which is left to the caller.
void MIRLOTGraph::showSpectra(const Spectra &spectra) {
    m_spectra = spectra;
    m_view->setContent(content());
    // Spectra that were all let go (a project is loaded in their place) are followed by new
    // ones, which are shown whole as the first ones were.
    if (!spectra.current)
        m_limitsSet = false;
    // The limits must be in the view before the repaint. The view's present ones are passed as the
    // previous values, which an axis without finite data keeps.
    if (!m_limitsSet && spectra.current) {
        const og::PlotContent c = content();
        m_view->setLimits(og::fullViewLimits(*c.current, c.others(), m_view->limits()));
        m_limitsSet = true;
        repaintAll();
    }
}

bool MIRLOTGraph::flashWanted() const {
    // The flash picks the current spectrum out among several, so it is left out when there is one
    // spectrum or only the current one is drawn.
    return !m_spectra.onlyCurrent && m_spectra.list && m_spectra.list->count() > 1 && !m_noFlash;
}

void MIRLOTGraph::repaintAll() {
    m_view->setContent(content());
    m_view->redraw(flashWanted());
    // The suppression holds for one repaint; the next one may flash again.
    m_noFlash = false;
}

void MIRLOTGraph::setLimitsAndRepaint(const og::PlotLimits &limits) {
    m_view->setLimits(limits);
    repaintAll();
}

void MIRLOTGraph::command(int id) {
    const og::PlotContent c = content();
    switch (id) {
    case RedrawCurrent:
        // The whole picture is rendered again, so that the current spectrum's previous curves
        // do not stay behind.
        repaintAll();
        break;
    case MaximizeView:
        // fullViewLimits takes a reference to the current spectrum, so without one the command
        // does nothing.
        if (c.current)
            setLimitsAndRepaint(og::fullViewLimits(*c.current, c.others(), limits()));
        break;
    // The three zoom commands just record which Y axes the next band will act on. The picture does
    // not change, so nothing is repainted.
    case ZoomLeftAxis:
        m_zoomAxes = og::ZoomAxes::Left;
        break;
    case ZoomRightAxis:
        m_zoomAxes = og::ZoomAxes::Right;
        break;
    case ZoomBothAxes:
        m_zoomAxes = og::ZoomAxes::Both;
        break;
    case ExtendY:
        // The right limits grow only when the content calls for a right axis.
        setLimitsAndRepaint(og::extendedY(limits(), og::needsRightAxis(c)));
        break;
    case ToggleLegend:
        setLegendShown(!m_legend);
        break;
    case SavePicture:
        // The picture is made from a fresh scene at the view's size, not copied from the screen,
        // so a flash or a zoom band does not get into it.
        og::savePicture(this, m_settingsPath, scene(), m_view->size());
        break;
    case CopyPicture:
        og::copyPicture(scene(), m_view->size(), m_view->devicePixelRatio());
        break;
    default:
        if (m_gestures)
            m_gestures->command(id);
        break;
    }
}

// Stored at once rather than on closing. The redraw does not flash, since no spectrum has changed.
void MIRLOTGraph::setLegendShown(bool shown) {
    m_legend = shown;
    platform::WriteProfileString(m_settingsPath, "Graph", "Legend", shown ? "1" : "0");
    m_view->setContent(content());
    m_view->redraw(false);
}

// Returning true keeps an event from the view. The three mouse handlers do so on each of their
// paths, so the view never handles a press, move or release itself.
bool MIRLOTGraph::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_view)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return mousePressed(static_cast<QMouseEvent &>(*event));
    case QEvent::MouseMove:
        return mouseMoved(static_cast<QMouseEvent &>(*event));
    case QEvent::MouseButtonRelease:
        return mouseReleased(static_cast<QMouseEvent &>(*event));
    case QEvent::ContextMenu: {
        // The mouse opens the menu on the release of its right button; the keyboard here.
        auto &menu = static_cast<QContextMenuEvent &>(*event);
        if (menu.reason() != QContextMenuEvent::Mouse)
            showMenu(menu.pos());
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// A press claimed by the gestures starts no band. Otherwise a band needs a mapped frame, since its
// corners could not be turned into limits without one, and a second press does not replace a band
// under way.
bool MIRLOTGraph::mousePressed(QMouseEvent &event) {
    if (m_gestures && m_gestures->mousePressed(event))
        return true;
    if (event.button() == Qt::LeftButton && !m_band && m_view->frame().mapped)
        startBand(event.position().toPoint());
    return true;
}

bool MIRLOTGraph::mouseMoved(QMouseEvent &event) {
    const QPoint at = event.position().toPoint();
    // Comes before the gestures are asked, so that the title follows the mouse during their drags
    // as well.
    showReadout(at);
    if (m_gestures && m_gestures->mouseMoved(event))
        return true;
    if (m_band) {
        // The corner is held inside the plot, so a band dragged past the edge ends at the edge. An
        // update is enough here, as the band is part of the overlay and the picture stays valid.
        m_band->corner = og::heldInPlot(m_view->frame().plot, at.x(), at.y());
        m_view->update();
    }
    return true;
}

// The order for the right button matters: the gestures' drag and the band end first, because the
// menu runs its own event loop and would otherwise open over an unfinished drag.
bool MIRLOTGraph::mouseReleased(QMouseEvent &event) {
    if (event.button() == Qt::RightButton) {
        // A drag of the gestures ends as its release would before the menu shows.
        if (m_gestures)
            m_gestures->mouseReleased(event);
        cancelBand();
        showMenu(event.position().toPoint());
        return true;
    }
    // While a band is open its release goes to it alone; the gestures declined the press that
    // started it.
    if (event.button() == Qt::LeftButton && m_band) {
        endBand();
        return true;
    }
    if (m_gestures)
        m_gestures->mouseReleased(event);
    return true;
}

void MIRLOTGraph::showReadout(QPoint at) {
    const og::PlotFrame &frame = m_view->frame();
    // Without a mapped frame there is no data under the mouse, and the title stays as it was.
    if (!frame.mapped)
        return;
    const QPointF left = frame.dataAt(at, orven::AxisSide::Left);
    // Left empty when the picture has no right axis, so the title can do without that value.
    std::optional<double> right;
    if (frame.rightAxis)
        right = frame.dataAt(at, orven::AxisSide::Right).y();
    setWindowTitle(QString::fromStdString(og::readoutTitle(left.x(), left.y(), right)));
}

void MIRLOTGraph::startBand(QPoint at) {
    const Point16 anchor = og::heldInPlot(m_view->frame().plot, at.x(), at.y());
    // Both corners begin at the same point, so a click without a move leaves a band of no extent.
    m_band = BandDrag{anchor, anchor};
    setCursorOf(*m_view, m_resources, ZoomCursor);
    m_view->update();
}

void MIRLOTGraph::cancelBand() {
    if (!m_band)
        return;
    m_band.reset();
    setCursorOf(*m_view, m_resources, GroupCursor);
    m_view->update();
}

// Must be called with a band open, as its corners are read unchecked.
void MIRLOTGraph::endBand() {
    // The band is copied out first because cancelBand clears the drag. Cancelling before the test
    // restores the cursor even when the band does not zoom.
    const og::Band band = og::bandBetween(m_band->anchor, m_band->corner);
    cancelBand();
    if (!og::bandZooms(band))
        return;
    const og::PlotFrame &frame = m_view->frame();
    // The limits come from the rendered frame, the one the band was drawn on, so the zoomed part
    // is what the user outlined.
    setLimitsAndRepaint(
        og::zoomedLimits(frame.limits, frame.plot, band, frame.rightAxis, m_zoomAxes));
}

// The gestures paint first, so the zoom band lies above their marks.
void MIRLOTGraph::paintOverlay(QPainter &painter) const {
    if (m_gestures)
        m_gestures->paintOverlay(painter);
    if (!m_band)
        return;
    og::paintBandOutline(painter, og::bandBetween(m_band->anchor, m_band->corner));
}

void MIRLOTGraph::showMenu(QPoint at) {
    QMenu menu(this);
    // Over a knot the menu holds the knot's own item alone.
    if (m_gestures && m_gestures->ownsMenuAt(at)) {
        m_gestures->addMenuItems(menu, at);
        runMenu(menu, at);
        return;
    }
    // Stores the command id in the action, where runMenu finds it after the pick.
    auto item = [&menu](const QString &text, int id) {
        QAction *action = menu.addAction(text);
        action->setData(id);
        return action;
    };
    item(QStringLiteral("Maximize view"), MaximizeView);
    // The 25% is the sum of both ends, 12.5% each: 0 to 8 becomes -1 to 9.
    item(QStringLiteral("Extend Y by 25%"), ExtendY);
    if (m_gestures)
        m_gestures->addMenuItems(menu, at);
    // The choice between the axes has no meaning without a right axis, so its items appear only
    // when the picture shown has one.
    if (m_view->frame().rightAxis) {
        menu.addSeparator();
        // An action group is exclusive by default, which makes the three items a one-of-three
        // choice. The menu is its parent and deletes it on leaving showMenu.
        auto *group = new QActionGroup(&menu);
        const std::pair<const char *, int> zooms[] = {{"Zoom Left Y-Axis", ZoomLeftAxis},
                                                      {"Zoom Right Y-Axis", ZoomRightAxis},
                                                      {"Zoom Both Y-Axes", ZoomBothAxes}};
        const int chosen = zoomCommandOf(m_zoomAxes);
        for (auto [text, id] : zooms) {
            QAction *action = item(QString::fromLatin1(text), id);
            action->setCheckable(true);
            action->setChecked(id == chosen);
            group->addAction(action);
        }
    }
    menu.addSeparator();
    QAction *legend = item(QStringLiteral("Show legend"), ToggleLegend);
    legend->setCheckable(true);
    legend->setChecked(m_legend);
    menu.addSeparator();
    item(QStringLiteral("Save picture…"), SavePicture);
    item(QStringLiteral("Copy picture"), CopyPicture);
    runMenu(menu, at);
}

// Waits until the menu closes. Dismissing it gives no action, and then no command runs.
void MIRLOTGraph::runMenu(QMenu &menu, QPoint at) {
    // The menu opens a little up and left of the mouse, its first item under it; Qt keeps it on
    // the screen near an edge.
    if (QAction *picked = menu.exec(m_view->mapToGlobal(at) - QPoint(20, 5)))
        command(picked->data().toInt());
}
