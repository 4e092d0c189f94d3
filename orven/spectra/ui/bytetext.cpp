/*
 * Turns file-name bytes into display text and back, so that a name left unedited returns its exact
 * bytes.
 */
#include "spectra/ui/bytetext.h"

#include <QStringDecoder>

namespace spectra_ui {

QString DisplayText(std::string_view bytes) {
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string BytesOfText(const QString &text, std::string_view shown) {
    // A lone byte E9 is shown as "é"; unedited it returns as E9, where toStdString would give C3
    // A9.
    if (text == DisplayText(shown))
        return std::string(shown);
    return text.toStdString();
}

} // namespace spectra_ui
