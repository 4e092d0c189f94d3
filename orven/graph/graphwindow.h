// The graph window (window class MIRLOTGraph): a sizable top-level window of its own, owned by
// the main window, that shows the spectra's curves over an energy axis with a left and an
// optional right Y axis. It opens where [Positions] Graph says (beside the main window when it
// says nothing) and writes its place back when it is destroyed. It zooms by a rubber band, shows
// the data under the mouse in its title, and obeys the view commands of its pop-up menu and of
// the main window. It is deleted when the user closes it.
#pragma once

#include "graphgestures.h"
#include "plotexport.h"
#include "plotpicture.h"
#include "zoomband.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class GraphView;
class QMenu;
struct GuiResources;

class MIRLOTGraph : public QWidget {
    Q_OBJECT
public:
    enum Command {
        RedrawCurrent = 1003, ///< the current spectrum's curves changed
        MaximizeView = 1004,
        ZoomLeftAxis = 1017,
        ZoomRightAxis = 1018,
        ZoomBothAxes = 1019,
        ExtendY = 1020,
        ToggleLegend = 1040, ///< "Show legend" of the pop-up menu
        SavePicture = 1041,  ///< "Save picture…": the plot as shown to a PNG or SVG file
        CopyPicture = 1042,  ///< "Copy picture": the plot as shown to the clipboard
    };

    /// The settings file holds the window's place, the axis font and the legend switch;
    /// `resources` gives the plot's brushes and the cursors and must outlive the window.
    MIRLOTGraph(QWidget *owner, std::string settingsPath, const GuiResources &resources);
    ~MIRLOTGraph() override;

    struct Spectra {
        const orven::SpectrumList *list = nullptr;
        const orven::Spectrum *current = nullptr;
        bool onlyCurrent = false;         ///< "hide all other spectra"
        bool principalComponents = false; ///< the principal-component curve is in use
    };
    /// What to draw from now on (nothing is redrawn yet). The first spectra shown, and the
    /// first after none were, set the limits to the full view and are drawn.
    void showSpectra(const Spectra &spectra);
    /// A view command (1003, 1004, 1017 … 1020, 1040 … 1042); any other goes to the gestures.
    void command(int id);
    /// Renders the whole picture again.
    void repaintAll();
    /// The next repaint does not flash the current spectrum.
    void suppressNextFlash() { m_noFlash = true; }

    const orven::graph::PlotLimits &limits() const;
    orven::graph::ZoomAxes zoomAxes() const { return m_zoomAxes; }
    bool legendShown() const { return m_legend; }
    /// Switches the legend and keeps the choice in the settings file.
    void setLegendShown(bool shown);
    bool zooming() const { return m_band.has_value(); }

    GraphView &view() { return *m_view; }
    void setGestures(std::unique_ptr<GraphGestures> gestures);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct BandDrag {
        Point16 anchor, corner;
    };

    void placeBeside(const QWidget *owner);
    orven::graph::PlotAppearance appearanceFromSettings(const GuiResources &resources) const;
    orven::graph::PlotContent content() const;
    /// What a picture of the plot as shown is made from.
    orven::graph::PlotScene scene() const;
    bool flashWanted() const;
    void setLimitsAndRepaint(const orven::graph::PlotLimits &limits);

    bool mousePressed(QMouseEvent &event);
    bool mouseMoved(QMouseEvent &event);
    bool mouseReleased(QMouseEvent &event);
    void showReadout(QPoint at);
    void startBand(QPoint at);
    void endBand();
    void cancelBand();
    void paintOverlay(QPainter &painter) const;
    void showMenu(QPoint at);
    /// Opens `menu` at `at` and carries out the command chosen.
    void runMenu(QMenu &menu, QPoint at);

    std::string m_settingsPath;
    const GuiResources &m_resources;
    GraphView *m_view;
    Spectra m_spectra;
    bool m_limitsSet = false;
    bool m_noFlash = false;
    bool m_legend = false;
    orven::graph::ZoomAxes m_zoomAxes = orven::graph::ZoomAxes::Both;
    std::optional<BandDrag> m_band;
    std::unique_ptr<GraphGestures> m_gestures;
};

/// The graph window as the rest of the program names it.
using GraphWindow = MIRLOTGraph;
