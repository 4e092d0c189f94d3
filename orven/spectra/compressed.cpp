/*
 * Recognises gzip data by its first bytes and inflates it in memory chunk by chunk, giving up as
 * soon as the text outgrows the limit.
 */
#include "spectra/compressed.h"

#include <cstdint>
#include <zlib.h>

namespace orven {

bool IsGzip(std::string_view bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b && bytes[2] == 8;
}

std::optional<std::string> Gunzip(std::string_view bytes, size_t limit) {
    z_stream stream{};
    // 16 + the largest window: a gzip header and trailer around the deflate data.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    std::string text;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    char chunk[64 * 1024];
    // avail_in holds 32 bits, so a longer input would be cut by the cast above; it is refused
    // instead.
    bool ok = bytes.size() <= UINT32_MAX;
    while (ok) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        int status = inflate(&stream, Z_NO_FLUSH);
        text.append(chunk, sizeof chunk - stream.avail_out);
        // Checked after each chunk, so the text passes the limit by at most 64 KiB before the loop
        // stops.
        if (text.size() > limit) {
            ok = false;
        } else if (status == Z_STREAM_END) {
            // Another member may follow; what follows must be one.
            if (stream.avail_in == 0)
                break;
            // The reset keeps next_in and avail_in, so the next turn starts at the following
            // member.
            ok = inflateReset(&stream) == Z_OK;
        } else if (status != Z_OK || (stream.avail_in == 0 && stream.avail_out != 0)) {
            ok = false; // damaged, or cut short
        }
    }
    inflateEnd(&stream);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<std::string> Unpacked(std::string bytes, size_t limit) {
    // Plain bytes are returned whatever their size; the limit applies to unpacking only.
    if (!IsGzip(bytes))
        return bytes;
    return Gunzip(bytes, limit);
}

} // namespace orven
