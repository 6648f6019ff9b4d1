// RAR 2.9 archives written from the format for tests: a marker, a main header (solid or not),
// a file header and the data of each member stored as it is, and the end-of-archive header.
// Each header's CRC is the low 16 bits of the CRC-32 of the header from its type on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/Files.h"

namespace pelmora::testing_support {

inline std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

struct RarMember {
    std::string name;
    std::string data;
    std::uint32_t unixMode = 0100644;  // the attributes of a member made on Unix
    bool encrypted = false;
    std::int64_t declaredSize = -1;  // the unpacked size the header declares; -1 for the data's
};

class RarWriter {
  public:
    explicit RarWriter(bool solid = true) : solid_(solid) {}

    RarWriter& Add(RarMember member) {
        members_.push_back(std::move(member));
        return *this;
    }
    RarWriter& Add(std::string name, std::string data) {
        return Add(RarMember{std::move(name), std::move(data)});
    }

    std::string Bytes() const {
        constexpr std::uint16_t kLongBlock = 0x8000, kSolidMember = 0x0010, kEncrypted = 0x0004;
        constexpr std::uint16_t kSolidArchive = 0x0008;
        std::string out("Rar!\x1a\x07\x00", 7);
        out += Header(0x73, solid_ ? kSolidArchive : 0, std::string(6, '\0'));
        for (std::size_t at = 0; at < members_.size(); ++at) {
            const RarMember& member = members_[at];
            std::uint16_t flags = kLongBlock;
            flags |= solid_ && at > 0 ? kSolidMember : 0;
            flags |= member.encrypted ? kEncrypted : 0;
            const auto unpacked = member.declaredSize >= 0
                                      ? static_cast<std::uint32_t>(member.declaredSize)
                                      : static_cast<std::uint32_t>(member.data.size());
            std::string body =
                LittleEndianBytes(member.data.size(), 4) + LittleEndianBytes(unpacked, 4);
            body += '\x03';  // made on Unix
            body += LittleEndianBytes(Crc32(member.data), 4) + LittleEndianBytes(0x5A210000, 4);
            body += '\x1d';  // needs RAR 2.9 to unpack
            body += '\x30';  // stored
            body += LittleEndianBytes(member.name.size(), 2) +
                    LittleEndianBytes(member.unixMode, 4) + member.name;
            out += Header(0x74, flags, body) + member.data;
        }
        return out + Header(0x7B, 0x4000, "");
    }

  private:
    static std::string Header(std::uint8_t type, std::uint16_t flags, const std::string& body) {
        const std::string header = std::string(1, static_cast<char>(type)) +
                                   LittleEndianBytes(flags, 2) +
                                   LittleEndianBytes(7 + body.size(), 2) + body;
        return LittleEndianBytes(Crc32(header) & 0xFFFF, 2) + header;
    }

    bool solid_;
    std::vector<RarMember> members_;
};

}  // namespace pelmora::testing_support
