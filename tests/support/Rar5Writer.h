// RAR 5 archives written from the format for tests (no free tool writes them): the
// signature, a main header (solid or a volume if asked), a file header and the stored data of
// each member, and the end-of-archive header. Every header's CRC-32 covers its size field and
// its fields; numbers are RAR 5's variable-length integers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/RarWriter.h"

namespace pelmora::testing_support {

struct Rar5Member {
    std::string name;
    std::string data;
    bool encrypted = false;         // an encryption record (the data stays as it is)
    std::uint64_t redirection = 0;  // 1 Unix symlink, 4 hard link, 5 file copy
    std::string target = {};        // what a redirection refers to
    bool splitAfter = false;        // continues in the next volume
    std::uint64_t algorithm = 0;    // the compression algorithm's version: 1 is RAR 7's
};

class Rar5Writer {
  public:
    explicit Rar5Writer(bool solid = false) : solid_(solid) {}

    Rar5Writer& Add(Rar5Member member) {
        members_.push_back(std::move(member));
        return *this;
    }
    Rar5Writer& Add(std::string name, std::string data) {
        return Add(Rar5Member{std::move(name), std::move(data)});
    }
    Rar5Writer& WithoutEnd() {
        end_ = false;
        return *this;
    }
    // Headers that are encrypted: an archive encryption header after the signature.
    Rar5Writer& EncryptedHeaders() {
        encryptedHeaders_ = true;
        return *this;
    }

    static std::string Number(std::uint64_t value) {
        std::string bytes;
        do {
            const auto low = static_cast<char>(value & 0x7F);
            value >>= 7;
            bytes += static_cast<char>(low | (value != 0 ? 0x80 : 0));
        } while (value != 0);
        return bytes;
    }

    std::string Bytes() const {
        std::string out("Rar!\x1a\x07\x01\x00", 8);
        if (encryptedHeaders_) {
            out +=
                Block(4, 0, Number(0) + Number(0) + std::string(1, '\x0f') + std::string(16, 'S'),
                      "", nullptr);
        }
        out += Block(1, 0, Number(solid_ ? 0x0004 : 0), "", nullptr);
        for (const Rar5Member& member : members_) {
            std::string extra;
            if (member.encrypted) {
                extra += Record(0x01, Number(0) + Number(0) + std::string(1, '\x0f') +
                                          std::string(16, 'S') + std::string(16, 'I'));
            }
            if (member.redirection != 0) {
                extra += Record(0x05, Number(member.redirection) + Number(0) +
                                          Number(member.target.size()) + member.target);
            }
            const bool holdsData = member.redirection == 0;
            std::string fields = Number(holdsData ? 0x0004 : 0);  // a data CRC
            fields += Number(holdsData ? member.data.size() : 0);
            fields += Number(member.redirection == 1 ? 0120777 : 0100644);
            if (holdsData) {
                fields += LittleEndianBytes(Crc32(member.data), 4);
            }
            fields += Number(member.algorithm);  // stored: method 0
            fields += Number(1);                 // made on Unix
            fields += Number(member.name.size()) + member.name;
            out += Block(2, member.splitAfter ? 0x0010 : 0, fields, extra,
                         holdsData ? &member.data : nullptr);
        }
        return end_ ? out + Block(5, 0, Number(0), "", nullptr) : out;
    }

  private:
    static std::string Record(std::uint64_t type, const std::string& data) {
        const std::string inner = Number(type) + data;
        return Number(inner.size()) + inner;
    }

    // A block: CRC-32, size, type, flags, the extra area's and the data's sizes where there
    // are such, the fields, the extra area; then the data.
    static std::string Block(std::uint64_t type, std::uint64_t flags, const std::string& fields,
                             const std::string& extra, const std::string* data) {
        flags |= extra.empty() ? 0 : 0x0001;
        flags |= data != nullptr ? 0x0002 : 0;
        std::string header = Number(type) + Number(flags);
        if (!extra.empty()) {
            header += Number(extra.size());
        }
        if (data != nullptr) {
            header += Number(data->size());
        }
        header += fields + extra;
        const std::string sized = Number(header.size()) + header;
        return LittleEndianBytes(Crc32(sized), 4) + sized + (data != nullptr ? *data : "");
    }

    bool solid_;
    bool end_ = true;
    bool encryptedHeaders_ = false;
    std::vector<Rar5Member> members_;
};

}  // namespace pelmora::testing_support
