// Names and texts are bytes in files and directories; the dialogs show them as text. Bytes are
// shown as UTF-8 when they are valid UTF-8 and as Latin-1 otherwise, and a text taken back
// keeps the bytes it was shown from when it was not changed.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace spectra_ui {

/// The text that shows `bytes`.
QString DisplayText(std::string_view bytes);

/// The bytes of `text`: `shown` when `text` is what DisplayText(shown) gives, else its UTF-8.
std::string BytesOfText(const QString &text, std::string_view shown = {});

} // namespace spectra_ui
