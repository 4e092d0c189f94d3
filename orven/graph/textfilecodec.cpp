/*
 * Converts the bytes of a file to text with '\n' between the lines, and back. Decoding records in
 * a TextFileForm what the text no longer shows, and encoding applies that form again: final line
 * end, encoding, byte-order mark, then line ends.
 */
#include "textfilecodec.h"

#include <QByteArray>

#include <algorithm>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Valid UTF-8 is exactly what comes back unchanged from decoding and encoding again: invalid
// sequences decode to U+FFFD.
bool isUtf8(std::string_view bytes) {
    QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QString::fromUtf8(raw).toUtf8() == raw;
}

std::string firstLineEnd(std::string_view bytes) {
    size_t at = bytes.find_first_of("\r\n");
    if (at == std::string_view::npos)
        return "\n";
    // The '\r' may be the last byte, so the bound is tested before the next byte is read.
    if (bytes[at] == '\r')
        return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? "\r\n" : "\r";
    return "\n";
}

} // namespace

DecodedTextFile decodeTextFile(std::string_view bytes) {
    DecodedTextFile file;
    TextFileForm &form = file.form;
    form.lineEnd = firstLineEnd(bytes);
    form.finalLineEnd = !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
    form.byteOrderMark = bytes.starts_with(ByteOrderMark);
    // The mark must go before isUtf8 looks at the bytes: fromUtf8 drops a leading mark, so the
    // round trip would differ and the file would be taken for Latin-1.
    std::string_view body = form.byteOrderMark ? bytes.substr(ByteOrderMark.size()) : bytes;
    form.encoding = isUtf8(body) ? TextFileForm::Encoding::Utf8 : TextFileForm::Encoding::Latin1;
    const auto size = static_cast<qsizetype>(body.size());
    file.text = form.encoding == TextFileForm::Encoding::Utf8
                    ? QString::fromUtf8(body.data(), size)
                    : QString::fromLatin1(body.data(), size);
    // CR LF goes first, or each pair would turn into two line ends.
    file.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    file.text.replace(u'\r', u'\n');
    // Every line end is now one character, so exactly one is removed: "a\r\n" became "a\n" and
    // ends as "a".
    if (form.finalLineEnd)
        file.text.chop(1);
    return file;
}

std::optional<std::string> encodeTextFile(const QString &text, const TextFileForm &form) {
    QString lines = text;
    if (form.finalLineEnd)
        lines += u'\n';
    QByteArray encoded;
    if (form.encoding == TextFileForm::Encoding::Latin1) {
        // toLatin1 may drop or replace what it cannot hold, so the whole text is refused instead.
        if (std::any_of(lines.cbegin(), lines.cend(), [](QChar c) { return c.unicode() > 0xFF; }))
            return std::nullopt;
        encoded = lines.toLatin1();
    } else {
        encoded = lines.toUtf8();
    }
    std::string bytes = form.byteOrderMark ? std::string(ByteOrderMark) : std::string();
    bytes.reserve(bytes.size() + static_cast<size_t>(encoded.size()));
    for (char c : encoded) {
        if (c == '\n')
            bytes += form.lineEnd;
        else
            bytes += c;
    }
    return bytes;
}
