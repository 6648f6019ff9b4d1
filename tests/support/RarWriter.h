// RAR 1.5 to 4 archives written from the format for tests: a marker, a main header (solid or
// not, with an old-style comment if asked), a file header and the data of each member stored
// as it is, and the end-of-archive header. Each header's CRC is the low 16 bits of the CRC-32
// of the header from its type on; RAR 2.x's old blocks are written as RAR 2.x wrote them.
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

// A name in RAR's own Unicode encoding, after the name in the archive's code page and a NUL:
// the high byte 0, then each UTF-16 unit as a run copied from the code-page name where they
// agree, one byte where it is below 256, else two bytes; four commands to a flags byte.
inline std::string RarUnicodeField(const std::string& codePageName, const std::u16string& unicode) {
    std::string commands, flags;
    std::vector<std::pair<int, std::string>> steps;
    for (std::size_t at = 0; at < unicode.size();) {
        std::size_t run = 0;
        while (at + run < unicode.size() && at + run < codePageName.size() && run < 129 &&
               unicode[at + run] == static_cast<unsigned char>(codePageName[at + run])) {
            ++run;
        }
        if (run >= 2) {
            steps.push_back({3, std::string(1, static_cast<char>(run - 2))});
            at += run;
        } else if (unicode[at] < 256) {
            steps.push_back({0, std::string(1, static_cast<char>(unicode[at++]))});
        } else {
            steps.push_back({2, LittleEndianBytes(unicode[at++], 2)});
        }
    }
    std::string encoded(1, '\0');  // the high byte
    for (std::size_t at = 0; at < steps.size(); at += 4) {
        unsigned char byte = 0;
        std::string data;
        for (std::size_t i = 0; i < 4; ++i) {
            const int type = at + i < steps.size() ? steps[at + i].first : 0;
            byte = static_cast<unsigned char>(byte | (type << (6 - 2 * i)));
            data += at + i < steps.size() ? steps[at + i].second : std::string();
        }
        encoded += static_cast<char>(byte) + data;
    }
    return codePageName + std::string(1, '\0') + encoded;
}

struct RarMember {
    std::string name;
    std::string data;
    std::uint32_t unixMode = 0100644;  // the attributes of a member made on Unix
    bool encrypted = false;
    std::int64_t declaredSize = -1;  // the unpacked size the header declares; -1 for the data's
    std::string nameField = {};      // the header's name field when it is not `name` as it is
    bool unicodeFlag = false;
    std::uint8_t version = 29;   // the RAR version needed to unpack: 29 for 2.9, 15 for 1.5
    std::uint8_t method = 0x30;  // stored; 0x31-0x35 compressed
    bool splitAfter = false;     // continues in the next volume
    bool unixOwner = false;      // followed by RAR 2.x's Unix owner sub-block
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
    // RAR 2.x's archive comment, embedded in the main header, whose CRC covers only the main
    // header's own 13 bytes.
    RarWriter& Comment(std::string text) {
        comment_ = std::move(text);
        return *this;
    }
    // Leave out the end-of-archive header, as RAR 2.0 and earlier do.
    RarWriter& WithoutEnd() {
        end_ = false;
        return *this;
    }

    std::string Bytes() const {
        constexpr std::uint16_t kLongBlock = 0x8000, kSolidMember = 0x0010, kEncrypted = 0x0004;
        constexpr std::uint16_t kSolidArchive = 0x0008, kMainComment = 0x0002;
        std::string out("Rar!\x1a\x07\x00", 7);
        out += MainHeader(solid_ ? kSolidArchive : 0, kMainComment);
        for (std::size_t at = 0; at < members_.size(); ++at) {
            const RarMember& member = members_[at];
            std::uint16_t flags = kLongBlock;
            flags |= solid_ && at > 0 ? kSolidMember : 0;
            flags |= member.encrypted ? kEncrypted : 0;
            flags |= member.unicodeFlag ? 0x0200 : 0;
            flags |= member.splitAfter ? 0x0002 : 0;
            const std::string field = member.nameField.empty() ? member.name : member.nameField;
            const auto unpacked = member.declaredSize >= 0
                                      ? static_cast<std::uint32_t>(member.declaredSize)
                                      : static_cast<std::uint32_t>(member.data.size());
            std::string body =
                LittleEndianBytes(member.data.size(), 4) + LittleEndianBytes(unpacked, 4);
            body += '\x03';  // made on Unix
            body += LittleEndianBytes(Crc32(member.data), 4) + LittleEndianBytes(0x5A210000, 4);
            body += static_cast<char>(member.version);
            body += static_cast<char>(member.method);
            body +=
                LittleEndianBytes(field.size(), 2) + LittleEndianBytes(member.unixMode, 4) + field;
            out += Header(0x74, flags, body) + member.data;
            if (member.unixOwner) {
                out += UnixOwner("someone", "users");
            }
        }
        return end_ ? out + Header(0x7B, 0x4000, "") : out;
    }

  private:
    static std::string Header(std::uint8_t type, std::uint16_t flags, const std::string& body) {
        const std::string header = std::string(1, static_cast<char>(type)) +
                                   LittleEndianBytes(flags, 2) +
                                   LittleEndianBytes(7 + body.size(), 2) + body;
        return LittleEndianBytes(Crc32(header) & 0xFFFF, 2) + header;
    }

    // With a comment, the comment block follows the main header's 13 bytes inside it.
    std::string MainHeader(std::uint16_t flags, std::uint16_t commentFlag) const {
        if (comment_.empty()) {
            return Header(0x73, flags, std::string(6, '\0'));
        }
        const std::string commentBlock =
            Header(0x75, 0,
                   LittleEndianBytes(comment_.size(), 2) + '\x0f' + '\x30' +
                       LittleEndianBytes(Crc32(comment_) & 0xFFFF, 2) + comment_);
        flags |= commentFlag;
        const std::string own = std::string(1, '\x73') + LittleEndianBytes(flags, 2) +
                                LittleEndianBytes(13 + commentBlock.size(), 2) +
                                std::string(6, '\0');
        return LittleEndianBytes(Crc32(own) & 0xFFFF, 2) + own + commentBlock;
    }

    // RAR 2.x's Unix owner: an old sub-block that always declares the size of the data after
    // it, without the long-block flag, and holds the owner's and group's names there.
    static std::string UnixOwner(const std::string& owner, const std::string& group) {
        const std::string data =
            LittleEndianBytes(owner.size(), 2) + LittleEndianBytes(group.size(), 2) + owner + group;
        return Header(0x77, 0,
                      LittleEndianBytes(data.size(), 4) + LittleEndianBytes(0x0101, 2) + '\0') +
               data;
    }

    bool solid_;
    bool end_ = true;
    std::string comment_;
    std::vector<RarMember> members_;
};

}  // namespace pelmora::testing_support
