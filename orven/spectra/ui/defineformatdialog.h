// The "Define a format" dialog, offered for a data file that no format recognises: the file's
// last header lines and first rows under the labels of their columns, where the user picks the
// energy column and its unit, the signal (transmission, fluorescence or mu) with its columns and
// a reference. OK stores the format in formats.ini; the file is then read with it.
#pragma once

#include "spectra/ui/dialogcontext.h"

#include "dialogbase.h"
#include "spectra/dropfiles.h"
#include "spectra/formatdefinition.h"

#include <cstdint>
#include <optional>
#include <string>

class DefineFormatDialog : public DialogBase {
public:
    /// The dialog for the data file at `path`, the choice the file's labels suggest shown.
    DefineFormatDialog(const DialogContext &context, QWidget *owner, const std::string &path);

    /// False when the file holds no line of numbers to define a format by.
    bool hasPreview() const { return m_preview.has_value(); }
    /// After OK: the file type of the stored format, and the mode its spectra are read in.
    int16_t type() const { return m_type; }
    int16_t modeTF() const { return m_modeTF; }

protected:
    void onCommand(int id, int code) override;
    /// OK: the format is made of the choice and stored; its messages keep the dialog open.
    bool canClose() override;

private:
    void fillPreview();
    void fillColumnLists();
    void showChoice(const orven::ColumnChoice &choice);
    orven::ColumnChoice choice() const;
    /// The signal's own controls: i0 is not used for mu, and the second column is named for it.
    void showSignal();

    DialogContext m_context;
    std::optional<orven::DataFilePreview> m_preview;
    std::string m_name; ///< the name as the dialog first showed it, in bytes
    int16_t m_type = 0;
    int16_t m_modeTF = 1;
};

/// Lets the user define a format for the data file at `path` (the dialog owned by `owner`): the
/// format stored, or nothing after Cancel or for a file without a line of numbers (then said in
/// a message).
std::optional<orven::DefinedType> DefineFormatFor(const DialogContext &context, QWidget *owner,
                                                  const std::string &path);
