/*
 * Runs the χ² map area of a dialog: command() receives what the user does, m_rules holds the
 * resulting choices and the map, and the controls are refreshed from there. computeRanges fills
 * the range edits and enables Start; start() reads them back, prepares the map and calls
 * compute(), which returns only when the map is complete or stopped. finish() then marks the
 * region and shows the results. Commands can arrive while compute() is still on the stack, which
 * is why m_running and m_stop exist.
 */
#include "fitting/ui/mappanel.h"

#include "fitting/chi2rule.h"
#include "fitting/levels.h"
#include "fitting/mapfile.h"
#include "fitting/ui/formcontrols.h"
#include "fitting/ui/mapview.h"
#include "fitting/ui/waitcursor.h"
#include "spectra/numbers.h"

#include "commands.h"
#include "dialogbase.h"
#include "qtplatform.h"

#include "platform/progress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include <array>

namespace orven::fittingui {
namespace {

enum Control {
    XCombo = 301,
    XMin = 302,
    XMax = 303,
    XPixels = 304,
    YCombo = 305,
    YMin = 306,
    YMax = 307,
    YPixels = 308,
    StartButton = 310,
    SaveButton = 311,
    Ellipticity = 312,
    Readout = 313,
    Map = 320,
    Exact = 324,
    Decomposed = 325,
    MapCorrelation = 421,
    Level = 422,
    LevelArrows = 423,
    XView = 431,
    YView = 432,
    MappingButton = 725,
};

constexpr int RangeWidth = 14;
const QColor OddEllipticity(220, 0, 0);

} // namespace

// The dialog is the QObject parent and deletes the panel. Context and statistics are kept by
// reference, so both must outlive it.
MapPanel::MapPanel(DialogBase &dialog, const StatisticsContext &context,
                   const Statistics &statistics)
    : QObject(&dialog), m_dialog(dialog), m_context(context), m_statistics(statistics) {
    m_area = dialog.findChild<QWidget *>(QStringLiteral("mapArea"));
    m_results = dialog.findChild<QWidget *>(QStringLiteral("mapResults"));
    m_room = dialog.findChild<QWidget *>(QStringLiteral("mapRoom"));
    // Without a "mapRoom" in the form m_view stays null; methods that use the view check it, or
    // run only after start() has done so.
    if (m_room) {
        m_view = new MapView(m_room);
        m_view->setObjectName(QStringLiteral("id%1").arg(Map));
        m_view->move(0, 0);
        m_view->setPixels(m_rules.pixels(MapAxis::X), m_rules.pixels(MapAxis::Y));
        connect(m_view, &MapView::pointed, this, &MapPanel::showReadout);
        connect(m_view, &MapView::left, this, [this] { setText(Readout, {}); });
    }
    if (m_area)
        m_area->hide();
    showResults(false);
    // The view arrows stay hidden until typePixels gets a grant that asks for them.
    for (int id : {XView, YView})
        if (QWidget *arrows = dialog.control(id))
            arrows->hide();
    // Neither button has anything to work on yet: computeRanges enables Start once there are
    // ranges, showRegion enables Save once a region is found.
    setEnabled(StartButton, false);
    setEnabled(SaveButton, false);
    if (auto *decomposed = dialog.control<QAbstractButton>(Decomposed))
        decomposed->setChecked(m_rules.mode() == MapMode::Decomposed);
    if (auto *exact = dialog.control<QAbstractButton>(Exact))
        exact->setChecked(m_rules.mode() == MapMode::Exact);
}

void MapPanel::setText(int id, const QString &text) {
    if (auto *label = m_dialog.control<QLabel>(id))
        label->setText(text);
    else if (auto *edit = m_dialog.control<QLineEdit>(id))
        edit->setText(text);
}

void MapPanel::setEnabled(int id, bool enabled) {
    if (QWidget *w = m_dialog.control(id))
        w->setEnabled(enabled);
}

// Losing the spectrum disables Start at once, but attaching one does not enable it: that is left
// to computeRanges, which also knows whether there are ranges.
void MapPanel::setSpectrum(Spectrum *s, bool attached) {
    m_spectrum = s;
    m_attached = attached;
    if (!attached)
        setEnabled(StartButton, false);
}

// Returns true for every control of the area, even when the code leads to no action, so the caller
// can tell "handled" from "not mine".
bool MapPanel::command(int id, int code) {
    switch (id) {
    case MappingButton:
        toggleArea();
        return true;
    case XCombo:
    case YCombo:
        if (code == gui::SelectionChanged)
            chooseAxis(id == XCombo ? MapAxis::X : MapAxis::Y, id);
        return true;
    case XPixels:
    case YPixels:
        if (code == gui::EditChanged)
            typePixels(id == XPixels ? MapAxis::X : MapAxis::Y, id);
        return true;
    case StartButton:
        // While a map is computed this click arrives from inside start(), so it may only set the
        // flag and return; compute() sees it before its next column.
        if (m_running)
            requestStop();
        else
            start();
        return true;
    case SaveButton:
        saveMap();
        return true;
    case Exact:
    case Decomposed:
        chooseMode(id == Exact ? MapMode::Exact : MapMode::Decomposed);
        return true;
    case LevelArrows:
        // 1 is up and 2 is down, as with the other arrows.
        if (code == 1 || code == 2)
            stepLevel(code == 1);
        return true;
    case XView:
    case YView:
        if (m_rules.stepView(id == XView ? MapAxis::X : MapAxis::Y, code) && m_view)
            m_view->update();
        return true;
    case XMin:
    case XMax:
    case YMin:
    case YMax:
    case Level:
    case Map:
        // Read when they are used.
        return true;
    default:
        return false;
    }
}

void MapPanel::toggleArea() {
    if (!m_area)
        return;
    // Flipped first, because the button's text, the refill and the visibility below all go by the
    // new value.
    m_shown = !m_shown;
    if (auto *button = m_dialog.control<QAbstractButton>(MappingButton))
        button->setText(m_shown ? QStringLiteral("Hide Map") : QStringLiteral("Mapping..."));
    // Opening brings everything up to date, since entriesChanged leaves the ranges alone while the
    // area is closed.
    if (m_shown) {
        if (m_view)
            m_view->setPixels(m_rules.pixels(MapAxis::X), m_rules.pixels(MapAxis::Y));
        setText(Level, QString::fromStdString(LevelText(m_rules.level())));
        setText(XPixels, QString::number(m_rules.pixels(MapAxis::X)));
        setText(YPixels, QString::number(m_rules.pixels(MapAxis::Y)));
        fillAxes();
        computeRanges();
    }
    m_area->setVisible(m_shown);
    // The dialog takes its new height at once, not at the next pass of the event loop.
    for (QWidget *w : {m_area->parentWidget(), static_cast<QWidget *>(&m_dialog)})
        if (QLayout *layout = w ? w->layout() : nullptr) {
            // The inner layout goes first, so that the dialog's layout, next in the list, already
            // reckons with its new size.
            layout->invalidate();
            layout->activate();
        }
}

void MapPanel::fillAxes() {
    const CurvatureTable &table = m_statistics.table();
    for (MapAxis axis : {MapAxis::X, MapAxis::Y}) {
        auto *combo = m_dialog.control<QComboBox>(axis == MapAxis::X ? XCombo : YCombo);
        if (!combo)
            continue;
        combo->clear();
        // Every entry is added in table order, so a position in the list is also the entry's index
        // in the table; chooseAxis relies on that. Leaving entries out or sorting them would
        // select the wrong parameters.
        for (const StatisticsEntry &e : table.entries())
            combo->addItem(QString::fromStdString(e.name));
        combo->setCurrentIndex(m_rules.index(axis));
    }
}

void MapPanel::entriesChanged() {
    // The rules learn the new count before fillAxes and computeRanges ask them for indices into
    // the new table.
    m_rules.setEntryCount(m_statistics.table().count());
    fillAxes();
    if (m_shown)
        computeRanges();
}

void MapPanel::computeRanges() {
    // Both buttons go off before the ranges are tried, so a pair of parameters without ranges
    // leaves them off and the old texts in place.
    setEnabled(StartButton, false);
    setEnabled(SaveButton, false);
    const std::optional<MapRanges> ranges = ComputeMapRanges(
        m_statistics.table(), m_rules.index(MapAxis::X), m_rules.index(MapAxis::Y));
    if (!ranges)
        return;
    // Kept for start(), which reads the four ranges from the edits but takes the ellipticity from
    // here.
    m_ellipticity = ranges->ellipticity;
    setText(Ellipticity, QString::fromStdString(EllipticityText(ranges->ellipticity)));
    SetTextColour(m_dialog.control(Ellipticity),
                  EllipticityIsOdd(ranges->ellipticity) ? OddEllipticity : QColor(Qt::black));
    const std::array<std::pair<int, double>, 4> edits = {
        {{XMin, ranges->xmin}, {XMax, ranges->xmax}, {YMin, ranges->ymin}, {YMax, ranges->ymax}}};
    // start() parses these texts again, so the map covers what the edits say, including the user's
    // changes and the rounding of the text, rather than these exact values.
    for (const auto &[id, value] : edits)
        setText(id, QString::fromStdString(ScientificText(value, RangeWidth)));
    setEnabled(StartButton, m_attached);
}

void MapPanel::chooseAxis(MapAxis axis, int comboId) {
    auto *combo = m_dialog.control<QComboBox>(comboId);
    if (!combo)
        return;
    // The rules have the last word: the index they return goes back into the list. If it is the
    // one just chosen, setCurrentIndex changes nothing and emits no change signal.
    combo->setCurrentIndex(m_rules.chooseAxis(axis, combo->currentIndex()));
    computeRanges();
    // The coefficient shown belonged to the previous pair of parameters.
    setText(MapCorrelation, {});
    if (m_view)
        m_view->showMap(m_rules.map(), m_rules.mode());
}

// A room 402 pixels wide leaves 400 for the map; without a room the answer is 0.
int MapPanel::room(MapAxis axis) const {
    if (!m_room)
        return 0;
    // The map's frame takes a pixel on each side.
    return (axis == MapAxis::X ? m_room->width() : m_room->height()) - 2;
}

void MapPanel::typePixels(MapAxis axis, int editId) {
    auto *edit = m_dialog.control<QLineEdit>(editId);
    if (!edit)
        return;
    const std::optional<PixelGrant> grant =
        m_rules.typePixels(axis, edit->text().toStdString(), room(axis));
    // Done before the grant is looked at, so a text the rules refuse also takes the results and
    // Save away.
    showResults(false);
    setEnabled(SaveButton, false);
    if (!grant)
        return;
    if (QWidget *arrows = m_dialog.control(axis == MapAxis::X ? XView : YView))
        arrows->setVisible(grant->arrows);
    if (m_view)
        m_view->setPixels(m_rules.pixels(MapAxis::X), m_rules.pixels(MapAxis::Y));
}

void MapPanel::start() {
    std::array<double, 4> r{};
    const std::array<int, 4> ids = {XMin, XMax, YMin, YMax};
    // All four edits must hold a number before anything is changed: a missing edit or a text that
    // does not parse ends the start with the previous map and the button untouched.
    for (size_t k = 0; k < ids.size(); ++k) {
        auto *edit = m_dialog.control<QLineEdit>(ids[k]);
        const std::optional<double> value =
            edit ? ParseReal(edit->text().toStdString()) : std::nullopt;
        if (!value)
            return;
        r[k] = *value;
    }
    if (!m_view || !m_spectrum)
        return;
    // r follows the order of ids (X from, X to, Y from, Y to), so the two lists must be changed
    // together.
    m_rules.prepare({r[0], r[1], r[2], r[3], m_ellipticity});
    m_view->setPixels(m_rules.pixels(MapAxis::X), m_rules.pixels(MapAxis::Y));
    if (auto *button = m_dialog.control<QAbstractButton>(StartButton))
        button->setText(QStringLiteral("Stop"));
    m_running = true;
    // Cleared for each run; a request left over from earlier would otherwise end this one at its
    // first column.
    m_stop = false;
    bool ready = false;
    {
        // The block ends the wait cursor's life with the computation, before the button and the
        // results are updated.
        WaitCursor wait;
        ready = compute();
    }
    m_running = false;
    if (auto *button = m_dialog.control<QAbstractButton>(StartButton))
        button->setText(QStringLiteral("Start"));
    if (ready)
        finish();
    else
        m_view->showMap(m_rules.map(), m_rules.mode());
}

bool MapPanel::compute() {
    // The callbacks use m_view without a check, which holds because start() is the only caller and
    // has made sure of it.
    MapObserver observer;
    observer.paintPixel = [this](int column, int row, int shade) {
        m_view->paintComputed(column, row, shade);
    };
    // Before each column: the columns so far are shown, and a click on the dialog (its "Stop"
    // among them) or Escape ends the computation.
    observer.stopRequested = [this] {
        m_view->update();
        // m_stop is read after the call, so a request that comes in while StopRequested runs still
        // counts for this column.
        return platform::StopRequested(platform::qt::HandleOf(&m_dialog)) || m_stop;
    };
    const MapInput input = MapInputOf(m_statistics.table(), m_rules.index(MapAxis::X),
                                      m_rules.index(MapAxis::Y), m_statistics.fitted().scaled);
    // The decomposed map needs only the input taken from the table; the spectrum and the workspace
    // are left alone.
    if (m_rules.mode() == MapMode::Decomposed)
        return m_rules.map().computeDecomposed(input, observer);
    // The exact map evaluates the fit at every pixel around the fitted point of the spectrum.
    FitWorkspace &w = m_context.workspace;
    // The workspace is the context's own, not a copy: after an exact map it stays rebuilt on this
    // spectrum, with the χ² function of the statistics' current rule.
    w.rebuild(*m_spectrum, m_context.spectra, platform::qt::HandleOf(&m_dialog));
    w.setChi2Function(Chi2FunctionOf(m_statistics.chi2Rule()));
    return m_rules.map().computeExact(input, w, m_context.constraints, m_statistics.fitted().scale,
                                      observer);
}

void MapPanel::finish() {
    // The region is looked for before the map is shown, because the picture includes the border of
    // the marked cells.
    showRegion();
    m_view->showMap(m_rules.map(), m_rules.mode());
    showResults(true);
    setText(MapCorrelation, QString::fromStdString(MapCorrelationText(
                                m_rules.map().layer(m_rules.mode()).correlation)));
}

void MapPanel::showRegion() {
    // Without a level the readout and the Save button stay as they are.
    const std::optional<double> level = m_rules.findRegion();
    if (!level)
        return;
    setText(Readout, QString::fromStdString(RegionLevelText(*level)));
    setEnabled(SaveButton, true);
}

void MapPanel::showResults(bool shown) {
    if (m_results)
        m_results->setVisible(shown);
}

void MapPanel::chooseMode(MapMode mode) {
    m_rules.chooseMode(mode);
    // The map has a layer for each mode, so going back to a finished one brings its coefficient
    // and region back without computing again. For a mode not computed yet the coefficient is
    // cleared and Save goes off.
    if (m_rules.ready()) {
        setText(MapCorrelation,
                QString::fromStdString(MapCorrelationText(m_rules.map().layer(mode).correlation)));
        showRegion();
    } else {
        setText(MapCorrelation, {});
        setEnabled(SaveButton, false);
    }
    if (m_view)
        m_view->showMap(m_rules.map(), mode);
}

void MapPanel::stepLevel(bool up) {
    auto *edit = m_dialog.control<QLineEdit>(Level);
    // The text in the edit goes along with the step, as typing a level is not acted on by itself.
    // When the rules refuse, edit, region and picture stay unchanged.
    if (!edit || !m_rules.stepLevel(edit->text().toStdString(), up))
        return;
    edit->setText(QString::fromStdString(LevelText(m_rules.level())));
    // A level can be stepped before there is a map; it is then only stored, and finish() uses it
    // later.
    if (m_rules.ready())
        showRegion();
    if (m_view)
        m_view->showMap(m_rules.map(), m_rules.mode());
}

void MapPanel::showReadout(int p, int q) {
    // The mouse position counts within the view, so the shift of the visible part is added first:
    // 10 with an offset of 100 asks for 110.
    std::string text = MapReadoutText(m_rules.map(), m_rules.mode(), p + m_rules.offset(MapAxis::X),
                                      q + m_rules.offset(MapAxis::Y));
    // The readout breaks its line with LF CR; a label breaks it with the LF alone.
    std::erase(text, '\r');
    setText(Readout, QString::fromStdString(text));
}

void MapPanel::saveMap() {
    std::string path;
    // An unset file chooser counts like a cancelled one: nothing is written and nothing is
    // reported.
    if (!m_context.files.chooseSaveFile || !m_context.files.chooseSaveFile(&m_dialog, "map", path))
        return;
    const SavedFile saved = WriteMapFile(path, m_rules.map(), m_rules.mode());
    // Success is silent; only a failed write brings up a message, with the text the writer
    // returned.
    if (!saved.ok)
        m_dialog.message(saved.message, "Error", platform::Icon::Exclamation);
}

} // namespace orven::fittingui
