// The mouse editing of the current spectrum in the graph window: translates the window's mouse
// events, menu and commands into the editing rules and carries out their effects (cursor, mouse
// position, repaint, beep). The rules themselves are in editingrules.h.
#pragma once

#include "editingrules.h"
#include "graphgestures.h"

class MIRLOTGraph;
class QCursor;
struct GuiResources;

class GraphEditing : public GraphGestures {
public:
    /// `graph`, `host` and `resources` must outlive the editing.
    GraphEditing(MIRLOTGraph &graph, orven::graph::EditingHost &host,
                 const GuiResources &resources);

    bool mousePressed(QMouseEvent &event) override;
    bool mouseMoved(QMouseEvent &event) override;
    bool mouseReleased(QMouseEvent &event) override;
    bool ownsMenuAt(QPoint at) override;
    void addMenuItems(QMenu &menu, QPoint at) override;
    void command(int id) override;
    void paintOverlay(QPainter &painter) override;
    bool choosingSplineRegion() const override { return m_rules.choosingSplineRegion(); }

    const orven::graph::EditingRules &rules() const { return m_rules; }

private:
    orven::graph::PlotGeometry geometry() const;
    void apply(const orven::graph::EditingEffects &effects);
    void setCursor(int id);

    MIRLOTGraph &m_graph;
    const GuiResources &m_resources;
    orven::graph::EditingRules m_rules;
};

/// The cursor standing for group cursor `id`: the cursor module's when it gave one, else a Qt
/// cursor shape of the same meaning.
QCursor editingCursor(const GuiResources &resources, int id);
