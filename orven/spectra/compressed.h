// Files that may be gzip-compressed: their bytes as they were before compression.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orven {

/// The largest text a compressed file may unpack to; a larger one is refused rather than
/// filling the memory.
constexpr size_t LargestUnpackedText = size_t{256} << 20;

/// True when the bytes begin as a gzip stream does.
bool IsGzip(std::string_view bytes);

/// The bytes of a gzip stream unpacked (several members one after another included), or
/// nothing when the stream is damaged, cut short or unpacks to more than `limit` bytes.
std::optional<std::string> Gunzip(std::string_view bytes, size_t limit = LargestUnpackedText);

/// The bytes unpacked when they are a gzip stream, else as they are; nothing when a stream is
/// damaged or too large (see Gunzip).
std::optional<std::string> Unpacked(std::string bytes, size_t limit = LargestUnpackedText);

} // namespace orven
