// Whole-file reads and writes for tests, and the binary junk they feed the settings reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pelmora::testing_support {

// A number as `count` little-endian bytes, as binary formats write their fields.
inline std::string LittleEndianBytes(std::uint64_t value, std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

inline std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Spit(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Bytes spread over all 256 values, NULs included, the same on every run.
inline std::string BinaryJunk(std::size_t size) {
    std::string junk(size, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i) {
        junk[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    return junk;
}

}  // namespace pelmora::testing_support
