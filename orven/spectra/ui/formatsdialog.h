// The "Formats for XAFS data files" dialog: the user formats of formats.ini one at a time, with
// New, Up and Down; OK writes them, Cancel writes nothing. The rules live in FormatsEditor;
// the dialog shows its formats and hands it the fields its controls hold.
#pragma once

#include "spectra/ui/dialogcontext.h"

#include "dialogbase.h"
#include "spectra/formatseditor.h"

#include <QString>

class FormatsDialog : public DialogBase {
public:
    /// The formats of the application's formats file, showing user format `type` − 111 (the
    /// last one when `type` is not a listed user format).
    FormatsDialog(const DialogContext &context, QWidget *owner, int type);

protected:
    void onCommand(int id, int code) override;
    /// OK: the shown format is collected and the formats file written.
    bool canClose() override;

private:
    /// The fields the controls hold (the name as typed into the combo box).
    orven::FormatFields fields() const;
    void showFormat();
    void clearFormat();
    void listNames();
    void updateMoveButtons();
    /// Shows the messages; true when the outcome went through.
    bool report(const orven::FormatsOutcome &outcome);
    void chooseFormat(int position);
    void headerEdited(int edit);
    void headerClicked(int radio);

    DialogContext m_context;
    orven::FormatsEditor m_editor;
    /// The shown format as its controls were filled: the bytes behind their texts, and the
    /// energy unit, which no control shows.
    orven::FormatFields m_shown;
    QString m_name;         ///< the shown format's name as typed into the combo box
    bool m_showing = false; ///< the controls are being filled, not edited by the user
};
