/*
 * Turns the commands of the principal-component group into changes of the analysis settings or the
 * chosen components, each followed by one shared step that analyses and redraws. onCommand is the
 * entry; an item picked in the popup menu goes back through it, so it takes the same path as a
 * directly sent item command. The settings and the menu's state belong to the presenter, and this
 * class keeps nothing between commands.
 */
#include "pcacommands.h"

#include "commands.h"
#include "componentsmenu.h"
#include "controlids.h"
#include "grouprefresh.h"

#include "pca/analysis.h"
#include "processing/recalculate.h"

namespace orven::mainwindow {
namespace {

// The view shows the busy cursor while the analysis runs.
class Busy {
public:
    explicit Busy(MainView &view) : m_view(view) { m_view.setBusy(true); }
    ~Busy() { m_view.setBusy(false); }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    MainView &m_view;
};

} // namespace

bool PcaCommands::onCommand(int id, int code) {
    // Items are tested before the notification code, so an item toggles whatever `code` is.
    if (ComponentsMenu::isItem(id)) {
        m_p.componentsMenu().toggle(id);
        analyseAndRedraw();
        return true;
    }
    if (id != id::PCA && id != id::PCASetOk && id != id::PCAHelp && id != id::PCAComponents)
        return false;
    // Other notifications of these controls count as handled, though nothing is done.
    if (code != gui::Clicked)
        return true;
    switch (id) {
    case id::PCA:
        switchAnalysis();
        break;
    case id::PCASetOk:
        analyseAndRedraw();
        break;
    case id::PCAHelp:
        ShowBaseListHelp(m_p.view().handle());
        break;
    default:
        chooseComponent();
        break;
    }
    return true;
}

void PcaCommands::switchAnalysis() {
    // The flag is read from the check box, not flipped, so the box must already hold its new state
    // here.
    m_p.pca().isPCA = m_p.view().isChecked(id::PCA) ? 1 : 0;
    RefreshPCA(m_p.view(), m_p.pca().on());
    analyseAndRedraw();
}

void PcaCommands::chooseComponent() {
    const std::vector<MenuItem> items = m_p.componentsMenu().items();
    // A result of 0 runs nothing.
    if (int command = m_p.view().popUpMenu(id::PCAComponents, items))
        onCommand(command, gui::Clicked);
}

void PcaCommands::analyseAndRedraw() {
    MainView &view = m_p.view();
    const std::string text = view.text(id::PCASet);
    // Nothing is analysed while the group is off or names no spectrum; the picture still follows
    // the switch.
    if (m_p.pca().on() && !text.empty()) {
        // The block ends before the recalculation, so the busy state is lifted by then, also when
        // the analysis throws.
        Busy busy(view);
        PCASettings settings = m_p.pca();
        AppState &app = m_p.app();
        // Spectrum numbers count from 1 and this argument from 0: current spectrum 3 is passed as
        // 2.
        const PCAResult result = RunPCA(settings, text, m_p.componentsMenu().kept(), app.Spectra,
                                        m_p.currentNumber() - 1, view.handle());
        m_p.showPrincipalComponents(settings, result);
    }
    m_p.recalculateCurrent(false, StageDisplay, RedrawAll);
}

} // namespace orven::mainwindow
