/*
 * Runs the dialogs behind the file and list commands, each modal over the main window, and turns
 * their outcome into an optional value. A cancelled dialog comes back as an empty optional, so the
 * caller can stop without telling the dialogs apart. Adding and replacing spectra share one helper
 * and differ only in its mode flag. The host keeps references to the window and the reader, which
 * must therefore outlive it.
 */
#include "windowfilehost.h"

#include "addspecialdialog.h"
#include "removedialog.h"

#include "spectra/dropfiles.h"
#include "spectra/ui/choosesavefile.h"
#include "spectra/ui/defineformatdialog.h"
#include "spectra/ui/openprojectdialog.h"
#include "spectra/ui/spectrumfiledialog.h"

namespace orven::mainwindow {

bool WindowFileHost::dataDialogOpen() {
    // Reports whether a data dialog exists at present, without opening one.
    return FileDialog::openDataDialog() != nullptr;
}

std::optional<ChosenFile> WindowFileHost::spectrumDialog(bool addMode, const std::string &start,
                                                         int16_t type, int16_t modeTF) {
    // The start values seed this object, its fields are handed to the dialog, and the same object
    // is returned on acceptance; nothing is read back from the dialog itself. It is declared first
    // so that it outlives the dialog.
    ChosenFile chosen{start, type, modeTF};
    SpectrumFileDialog dialog(m_context, &m_window, addMode, SpectrumTypes(), chosen.type,
                              chosen.modeTF, chosen.path);
    // Whatever the fields hold by then, any result but Accepted discards them.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

std::optional<ChosenFile> WindowFileHost::addSpectra(const std::string &start, int16_t type,
                                                     int16_t modeTF) {
    return spectrumDialog(true, start, type, modeTF);
}

std::optional<ChosenFile> WindowFileHost::replaceSpectrum(const std::string &start, int16_t type,
                                                          int16_t modeTF) {
    return spectrumDialog(false, start, type, modeTF);
}

std::optional<RemoveChoice> WindowFileHost::chooseRemoval(int count) {
    RemoveDialog dialog(m_context.loader, m_context.resources, &m_window, count);
    return dialog.choose();
}

std::optional<SpecialDefinition> WindowFileHost::chooseSpecial(const SpecialDefinition &shown,
                                                               const SpecialSources &sources) {
    AddSpecialDialog dialog(m_context.loader, m_context.resources, &m_window, shown, sources);
    return dialog.choose();
}

std::optional<std::string> WindowFileHost::chooseProject(const std::string &start) {
    OpenProjectDialog dialog(m_context, &m_window, start);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenPath();
}

std::optional<std::string> WindowFileHost::chooseSaveFile(const std::string &key,
                                                          OutputOptions *options,
                                                          const OutputSource *source) {
    std::string path;
    // The output choice needs both pointers; if either is null, the plain save dialog is shown
    // instead.
    if (options && source) {
        // Built from the caller's objects and needed only during the call below.
        const OutputChoice choice{*options, *source};
        if (!ChooseSaveFile(m_context, &m_window, key, path, &choice))
            return std::nullopt;
    } else if (!ChooseSaveFile(m_context, &m_window, key, path)) {
        return std::nullopt;
    }
    return path;
}

std::optional<DefinedType> WindowFileHost::defineFormat(const std::string &path) {
    return DefineFormatFor(m_context, &m_window, path);
}

} // namespace orven::mainwindow
