// The "Add spectra" and "Replace a spectrum" dialogs: a data file with its format (recognised
// when a file is clicked, or chosen from the list of built-in and user formats) and, for files
// with currents, transmission or fluorescence. OK checks two- and three-column files before
// it takes them; in add mode it appends the new spectra to the list, unread.
#pragma once

#include "spectra/ui/datafiledialog.h"

#include "spectra/dropfiles.h"

#include <cstdint>
#include <string>
#include <vector>

class SpectrumFileDialog : public DataFileDialog {
public:
    /// The dialog (resource 100, several files, in add mode; else 101, one file) on `path`,
    /// offering the types of `allowed`. On OK `path` holds the chosen file, `type` its type and
    /// `modeTF` the mode; in add mode the new spectra are appended to the application's list.
    SpectrumFileDialog(const DialogContext &context, QWidget *owner, bool addMode,
                       const orven::TypeSet &allowed, int16_t &type, int16_t &modeTF,
                       std::string &path);

    /// The type the format list shows.
    int16_t shownType() const { return m_shownType; }

protected:
    void onCommand(int id, int code) override;
    bool canClose() override;
    void fileClicked() override;

private:
    bool allows(int type) const;
    bool allowsUserFormats() const;
    /// Offers "Define a format" for the data file at `path`, which no format knows; true when the
    /// format was stored and is shown.
    bool defineFormat(const std::string &path);
    void fillFormatList();
    /// Selects the entry of `type` (the first, "unknown", when it is not listed) and takes its
    /// type.
    void showType(int16_t type);
    void updateModeButtons();
    void detectType();
    void chooseFormat(int entry);
    void editFormats();
    bool checkColumns(const std::string &path);
    void finish();

    const orven::TypeSet m_allowed;
    const bool m_addMode;
    int16_t &m_type;
    int16_t &m_modeTF;
    std::string &m_path;
    int16_t m_shownType;
    int16_t m_shownMode;
    std::vector<int16_t> m_entryTypes; ///< the type of each entry of the format list
};
