/*
 * Stores a payload between an eight-byte mark and an eight-byte hash, and gives it back only when
 * size, mark and hash all fit. writeCacheFile builds the whole image in memory, writes it to a
 * temporary file and renames that into place. readCacheFile gives no value on a failed check,
 * without saying which one.
 */
#include "engine/platform/CacheFile.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace engine {

namespace {
constexpr size_t kMarkBytes = 8;
constexpr size_t kHashBytes = 8;
// No cache file holds more than this.
constexpr size_t kLargestPayload = size_t{1} << 30;
} // namespace

// Words are read in the machine's byte order, so the result can differ between machines of
// different endianness. For 20 bytes the first loop takes two words and the second the last four
// bytes.
uint64_t contentHash(std::span<const unsigned char> bytes, uint64_t seed) {
    // Each eight bytes mixed in by a multiply and a shift.
    constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
    uint64_t h = seed ^ 0x51ED27A3C6B1F48Dull;
    const unsigned char* p = bytes.data();
    const size_t n = bytes.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * k;
        // A multiply carries changes only towards higher bits; the shift brings them back down.
        h ^= h >> 29;
    }
    for (; i < n; ++i) {
        h = (h ^ p[i]) * k;
        h ^= h >> 29;
    }
    return (h ^ n) * k;
}

uint64_t contentHash(std::string_view text, uint64_t seed) {
    return contentHash(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()), seed);
}

std::optional<std::vector<unsigned char>> readCacheFile(const std::filesystem::path& file,
                                                        std::string_view mark, size_t largest) {
    if (mark.size() != kMarkBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    // Checked before allocating. With largest 100, sizes from 16 to 116 pass; a failed tellg gives
    // -1 and is refused too.
    if (size < static_cast<std::streamoff>(kMarkBytes + kHashBytes) ||
        static_cast<size_t>(size) > largest + kMarkBytes + kHashBytes)
        return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    if (std::memcmp(bytes.data(), mark.data(), kMarkBytes) != 0) return std::nullopt;
    uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - kHashBytes, kHashBytes);
    // The hash covers the mark and payload but not itself, as in writeCacheFile.
    if (stored != contentHash(std::span(bytes.data(), bytes.size() - kHashBytes))) return std::nullopt;
    // Cannot wrap, since the size is at least 16. An empty payload returns an empty vector, not a
    // missing value.
    const size_t payload = bytes.size() - kMarkBytes - kHashBytes;
    std::vector<unsigned char> out(payload);
    if (payload > 0 && payload <= largest) std::memcpy(out.data(), bytes.data() + kMarkBytes, payload);
    return out;
}

bool writeCacheFile(const std::filesystem::path& file, std::string_view mark,
                    std::span<const unsigned char> payload) {
    if (mark.size() != kMarkBytes || payload.size() > kLargestPayload) return false;
    std::vector<unsigned char> bytes(kMarkBytes + payload.size() + kHashBytes);
    std::memcpy(bytes.data(), mark.data(), kMarkBytes);
    if (!payload.empty()) std::memcpy(bytes.data() + kMarkBytes, payload.data(), payload.size());
    const uint64_t hash = contentHash(std::span(bytes.data(), kMarkBytes + payload.size()));
    std::memcpy(bytes.data() + kMarkBytes + payload.size(), &hash, kHashBytes);

    std::error_code ec;
    // An error here is not checked: without the directory the stream below fails to open.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // The process id keeps processes from sharing a temporary file; the same directory keeps the
    // rename within one file system.
    const std::filesystem::path temp = file.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out so that a write error shows in the check below.
        out.flush();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The stream is closed by now. On POSIX the rename replaces an existing file in one step, so a
    // reader finds the old file or the new one, not half of one.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace engine
