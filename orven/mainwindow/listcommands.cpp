/*
 * Carries out the commands that add, replace, define and remove spectra, handle projects and
 * output files, and take dropped files. Button ids reach their method through onCommand; both
 * pop-up menus pass the chosen id to runMenuCommand, which onCommand also uses for menu ids sent
 * to it directly. Dialogs are asked through m_host, and changes go to the application's shared
 * Spectra list. The presenter then has to know the current spectrum before it shows, recalculates
 * and redraws it, and a file has to be read before its spectrum is recalculated.
 */
#include "listcommands.h"

#include "commandmenus.h"
#include "commands.h"
#include "controlids.h"

#include "fitting/group.h"
#include "lfn/paths.h"
#include "processing/recalculate.h"
#include "spectra/dropfiles.h"
#include "spectra/project.h"

#include "platform/messages.h"
#include "platform/profile.h"

namespace orven::mainwindow {
namespace {

// The type number that marks a file whose format was not recognised; spectraOfDroppedFile leaves
// such a file out.
constexpr int16_t UnknownType = 100;
constexpr const char *AboutText =
    "ORVEN\n\nProcessing of X-ray absorption near-edge spectra:\ncalibration, deconvolution, "
    "background, normalization,\nbase line, fitting and principal components.\n\nMade by the "
    "ORVEN developers.";

bool clicked(int code) {
    return code == gui::Clicked;
}

} // namespace

// The result tells whether the id belongs here, not whether something was done. A button of this
// class with another notification than a click still returns true, so the caller does not offer it
// to other handlers.
bool ListCommands::onCommand(int id, int code) {
    switch (id) {
    case id::Add:
        if (clicked(code))
            add();
        return true;
    case id::Replace:
        if (clicked(code))
            replace();
        return true;
    case id::AddSpecial:
        // Two notifications lead here: a click asks for a new special spectrum, and
        // RedefineSpecial, sent by replace(), asks to change the current one.
        if (clicked(code) || code == RedefineSpecial)
            addSpecial(code == RedefineSpecial);
        return true;
    case id::Remove:
        if (clicked(code))
            remove();
        return true;
    case id::ProjectMenu:
        if (clicked(code))
            projectMenu();
        return true;
    default:
        break;
    }
    // Menu entries carry out their command whatever the notification code is, because choosing an
    // entry is already the decision.
    if ((id >= id::MakeOutputFile && id <= id::About) ||
        (id >= id::FirstApplyToAll && id <= id::LastApplyToAll)) {
        runMenuCommand(id);
        return true;
    }
    return false;
}

void ListCommands::rightButtonReleased(int x, int y) {
    const ScreenPoint at = RightButtonMenuPoint(x, y);
    // A result of 0 means that no entry was chosen, so nothing is run.
    if (int command = m_p.view().popUpMenuAt(at.x, at.y, RightButtonMenu(count())))
        runMenuCommand(command);
}

// Add and Replace.

std::string ListCommands::loadStart() const {
    const AppState &a = m_p.app();
    std::string directory = a.ProgramDirectory;
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    // The stored value is the full path of the last file chosen or dropped. Until there is one,
    // the program directory with the pattern "*.*" is used; the slash added above keeps the two
    // from running together.
    return platform::ReadProfileString(a.SettingsPath, "Directories", "Load", directory + "*.*");
}

// The mode goes to two places: the settings file keeps it beyond this run, and the default
// spectrum makes it the mode that the next add() offers.
void ListCommands::rememberChoice(const ChosenFile &chosen) {
    const std::string &settings = app().SettingsPath;
    platform::WriteProfileString(settings, "Directories", "Load", chosen.path);
    platform::WriteProfileString(settings, "Spectrum", "ModeTF", std::to_string(chosen.modeTF));
    app().DefaultSpectrum->Params.ModeTF = chosen.modeTF;
}

void ListCommands::tooShort() {
    platform::MessageBox(m_p.view().handle(), TooShortText, "Error", platform::Icon::Exclamation);
}

void ListCommands::add() {
    if (m_host.dataDialogOpen())
        return;
    // New spectra start with the processing parameters of the one shown.
    if (!current().IsSpecial)
        AdoptAsDefaults(*app().DefaultSpectrum, current());
    // The type offered is that of the current spectrum, unless the list is empty or the current
    // one is special and so has no file type worth repeating; then CurrentsType is offered.
    const bool fromList = count() > 0 && !current().IsSpecial;
    // The count before the dialog is also the zero-based index of the first spectrum it appends:
    // with 3 spectra in the list, the new ones start at index 3, which is number 4.
    const int firstNew = count();
    std::optional<ChosenFile> chosen =
        m_host.addSpectra(loadStart(), fromList ? current().FileType : CurrentsType,
                          app().DefaultSpectrum->Params.ModeTF);
    // Even a cancelled dialog goes through afterRemoval(), which brings the window in line with
    // the list.
    if (!chosen) {
        m_p.afterRemoval();
        return;
    }
    rememberChoice(*chosen);
    m_p.leaveEmptyState();
    // After a failure readAdded() has already restored the list and refreshed the window, so
    // nothing more may be shown here.
    if (!readAdded(firstNew, *chosen))
        return;
    m_p.makeCurrent(count());
    m_p.showCurrentSpectrum();
    // The range fields are read by the recalculation: they show this spectrum's first.
    m_p.showParameters();
    m_p.recalculateCurrent(true, StageDerivatives, RedrawAll);
    m_p.showParameters();
}

// Each new spectrum is made current, read, checked and recalculated before the next one. The
// addition is all or nothing: one short spectrum takes back the whole batch, including those
// already recalculated.
bool ListCommands::readAdded(int firstNew, const ChosenFile &chosen) {
    // Kept because the loop moves the current number; after a failure the user returns to the
    // spectrum shown before.
    const int previous = m_p.currentNumber();
    for (int i = firstNew; i < count(); ++i) {
        Spectrum &s = app().Spectra.at(i);
        m_p.makeCurrent(i + 1);
        s.Params.ModeTF = chosen.modeTF;
        // The columns of a separate-column format are spectra of the type chosen.
        if (s.SeparateColumn == '0')
            s.FileType = AddedFileType(DetermineDataType(app(), s.FullPath, SpectrumTypes()).type,
                                       chosen.type);
        // The forced settings must be in place before the reading and the recalculation below,
        // since both work from the spectrum's parameters.
        if (s.FileType == FeffXmuType)
            ForceFeffSettings(s);
        ReadSpectrum(ReadContextOf(app(), m_host.readerHost()), s);
        // Removal runs from the end of the list down to firstNew, so the spectra that were there
        // before keep their positions.
        if (TooShort(s)) {
            tooShort();
            while (count() > firstNew)
                app().Spectra.remove(count() - 1);
            if (previous >= 1)
                m_p.makeCurrent(previous);
            m_p.afterRemoval();
            return false;
        }
        m_p.showCurrentSpectrum();
        m_p.markCorrectionChanged();
        // Nothing is drawn for the single spectra; add() redraws once after the last one.
        m_p.recalculate(s, false, StageFull, RedrawNone);
    }
    return true;
}

void ListCommands::replace() {
    if (m_host.dataDialogOpen() || count() == 0)
        return;
    // A special spectrum has no file to exchange, so Replace becomes a redefinition in place.
    if (current().IsSpecial) {
        onCommand(id::AddSpecial, RedefineSpecial);
        return;
    }
    std::optional<ChosenFile> chosen =
        m_host.replaceSpectrum(loadStart(), current().FileType, current().Params.ModeTF);
    if (!chosen)
        return;
    rememberChoice(*chosen);
    // The file is read into a spectrum of its own first: a reading that fails, or gives too
    // few points, leaves the current spectrum as it was.
    std::unique_ptr<Spectrum> fresh = ReadReplacement(app(), current(), chosen->path, chosen->type,
                                                      chosen->modeTF, m_host.readerHost());
    if (TooShort(*fresh)) {
        tooShort();
        return;
    }
    // The contents are moved into the existing object, so the spectrum keeps its place in the list
    // and references to it stay valid.
    current() = std::move(*fresh);
    // The correction curve belongs to the energies of the old file.
    m_p.markCorrectionChanged();
    m_p.showCurrentSpectrum();
    m_p.recalculateCurrent(false, StageFull, RedrawAll);
    m_p.showParameters();
}

// Add special and Remove.

void ListCommands::addSpecial(bool redefine) {
    // A request to redefine counts only while a special spectrum is current; otherwise the call
    // goes on as an ordinary addition.
    redefine = redefine && count() > 0 && current().IsSpecial;
    // The number the spectrum has, or will have once appended: with 4 spectra in the list a new
    // one is number 5. The choice of sources depends on it.
    const int self = redefine ? m_p.currentNumber() : count() + 1;
    const SpecialDefinition shown = redefine ? DefinitionOf(current()) : SpecialDefinition{};
    std::optional<SpecialDefinition> chosen =
        m_host.chooseSpecial(shown, SourcesFor(app().Spectra, self));
    // The dialog comes before any change, so cancelling leaves no half-defined spectrum in the
    // list.
    if (!chosen)
        return;
    if (!redefine) {
        app().Spectra.append(CreateSpectrum("special", SpectrumKind::Special,
                                            app().DefaultSpectrum.get(), "special"));
        m_p.makeCurrent(count());
    }
    DefineSpecial(current(), chosen->kind, chosen->overRange, static_cast<int16_t>(chosen->first),
                  static_cast<int16_t>(chosen->second));
    m_p.showCurrentSpectrum();
    m_p.recalculateCurrent(false, StageFull, RedrawFull);
    m_p.showParameters();
}

void ListCommands::remove() {
    if (count() == 0)
        return;
    std::optional<RemoveChoice> choice = m_host.chooseRemoval(count());
    if (!choice)
        return;
    // The current number is passed along because the choice "current" does not carry one itself.
    RemoveSpectra(app().Spectra, *choice, m_p.currentNumber());
    m_p.afterRemoval();
}

// The project menu and "Apply to all spectra".

void ListCommands::projectMenu() {
    if (int command = m_p.view().popUpMenu(id::ProjectMenu, ProjectMenu(count())))
        runMenuCommand(command);
}

void ListCommands::runMenuCommand(int command) {
    switch (command) {
    case id::MakeOutputFile:
        makeOutputFile();
        return;
    case id::LoadProject:
        loadProject();
        return;
    case id::SaveProject:
        saveProject();
        return;
    case id::About:
        about();
        return;
    default:
        if (command >= id::FirstApplyToAll && command <= id::LastApplyToAll)
            applyToAll(command);
    }
}

void ListCommands::makeOutputFile() {
    if (count() == 0)
        return;
    OutputOptions options;
    // The output source counts from zero while the presenter counts from one, hence the
    // subtraction. The dialog gets the address of the options and fills them in before the file is
    // written.
    const OutputSource source{app().Spectra, m_p.currentNumber() - 1, m_p.pca().on()};
    std::optional<std::string> path = m_host.chooseSaveFile("Output file", &options, &source);
    if (!path)
        return;
    const OutputResult written = WriteOutputFile(*path, source, options);
    if (!written.ok)
        platform::MessageBox(nullptr, written.message, "Error", platform::Icon::Exclamation);
}

void ListCommands::loadProject() {
    const std::string start =
        platform::ReadProfileString(app().SettingsPath, "Directories", "Project", "*.orp");
    if (std::optional<std::string> path = m_host.chooseProject(start))
        m_host.loadProject(*path);
}

void ListCommands::saveProject() {
    if (count() == 0)
        return;
    std::optional<std::string> path = m_host.chooseSaveFile("Project", nullptr, nullptr);
    if (!path)
        return;
    ProjectState state;
    state.onlyCurrentVisible = m_p.onlyCurrentVisible();
    state.pca = m_p.pca();
    SaveProject(*path, app().Spectra, state, m_p.view().handle());
}

void ListCommands::about() {
    platform::MessageBox(m_p.view().handle(), AboutText, "About ORVEN",
                         platform::Icon::Information);
}

// Needs at least two spectra, since with one there is no other to apply anything to. The command
// id doubles as the PropertyGroup value, so the two sets of numbers must stay equal.
void ListCommands::applyToAll(int command) {
    if (count() < 2)
        return;
    SpectrumList &spectra = app().Spectra;
    // Gives the presenter a way to evaluate the fit of a spectrum: a temporary fitting group with
    // a host of its own is pointed at that spectrum, evaluates once and is discarded.
    m_p.applyToAllSpectra(static_cast<PropertyGroup>(command), [&spectra](Spectrum &s) {
        FittingHost fitting;
        FittingGroup group(spectra, fitting);
        group.setSpectrum(&s);
        group.evaluateOnce();
    });
}

// Dropped files.

std::vector<std::unique_ptr<Spectrum>> ListCommands::spectraOfDroppedFile(const std::string &file) {
    const Window owner = m_host.readerHost().owner();
    const std::string path = LongForm(FullPathOf(file));
    const DataType t =
        RecogniseDataFile(app(), path, owner, FileNameOf(path),
                          [this](const std::string &p) { return m_host.defineFormat(p); });
    if (t.type == UnknownType)
        return {};
    return SpectraOfType(app(), file, t, owner);
}

void ListCommands::dropFiles(const std::vector<std::string> &files) {
    if (files.empty())
        return;
    // Only the first file's path is remembered, and this happens before it is known whether any
    // file can be loaded.
    platform::WriteProfileString(app().SettingsPath, "Directories", "Load",
                                 LongForm(FullPathOf(files.front())));
    bool loaded = false;
    for (const std::string &file : files)
        for (std::unique_ptr<Spectrum> &s : spectraOfDroppedFile(file)) {
            // The empty state is left just before the first spectrum arrives, so a drop without
            // usable files does not disturb it.
            if (!loaded)
                m_p.leaveEmptyState();
            loaded = true;
            // The reference is taken before the pointer is moved into the list. Afterwards s is
            // empty, while the spectrum itself, now owned by the list, is still reached through
            // added.
            Spectrum &added = *s;
            app().Spectra.append(std::move(s));
            app().CurrentSpectrum = &added;
            added.Params.ModeTF = app().DefaultSpectrum->Params.ModeTF;
            ReadSpectrum(ReadContextOf(app(), m_host.readerHost()), added);
            m_p.recalculate(added, false, StageFull, RedrawFull);
        }
    if (loaded)
        m_p.refreshAfterLoading();
}

} // namespace orven::mainwindow
