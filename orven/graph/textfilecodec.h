// The bytes of a text file as the editor shows them, and back. A file is decoded as UTF-8 when
// it is valid UTF-8 and as Latin-1 otherwise; its line ends (CR LF, LF or CR) become '\n' and
// the form of the file is remembered, so that encoding the unchanged text gives the file's
// bytes again and an edited text differs from the file only where it was edited.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

struct TextFileForm {
    enum class Encoding { Utf8, Latin1 };
    Encoding encoding = Encoding::Utf8;
    /// The file began with the UTF-8 byte-order mark.
    bool byteOrderMark = false;
    /// The first line end of the file; LF when it has none.
    std::string lineEnd = "\n";
    /// The last line of the file ends with a line end.
    bool finalLineEnd = false;
};

struct DecodedTextFile {
    /// The lines of the file separated by '\n', without a line end after the last line.
    QString text;
    TextFileForm form;
};

DecodedTextFile decodeTextFile(std::string_view bytes);

/// The bytes of `text` ('\n' between lines) in `form`; none when the form's encoding cannot
/// hold a character of the text (a Latin-1 file and a character above U+00FF).
std::optional<std::string> encodeTextFile(const QString &text, const TextFileForm &form);
