// SPC files written from the format for tests: the header, an ID666 tag in its text or its
// binary form, and an extended (xid6) chunk after the sound memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/Files.h"

namespace pelmora::testing_support {

class SpcFileBuilder {
  public:
    // A file with a header and a tag, and 64 KiB of sound memory and registers after it.
    SpcFileBuilder() : bytes_(0x10200, '\0') {
        Put(0, "SNES-SPC700 Sound File Data v0.30");
        bytes_[0x21] = bytes_[0x22] = bytes_[0x23] = 26;
    }

    SpcFileBuilder& NoTag() {
        bytes_[0x23] = 27;
        return *this;
    }
    SpcFileBuilder& Title(std::string_view text) { return Put(0x2E, text); }
    SpcFileBuilder& Game(std::string_view text) { return Put(0x4E, text); }
    SpcFileBuilder& Dumper(std::string_view text) { return Put(0x6E, text); }

    // The text form: length in seconds and fade in milliseconds as ASCII digits.
    SpcFileBuilder& TextLength(std::string_view seconds, std::string_view fadeMs) {
        return Put(0xA9, seconds).Put(0xAC, fadeMs);
    }
    SpcFileBuilder& TextArtist(std::string_view text) { return Put(0xB1, text); }

    // The binary form: a 24-bit length in seconds, a 32-bit fade in milliseconds.
    SpcFileBuilder& BinaryLength(std::uint32_t seconds, std::uint32_t fadeMs) {
        return PutNumber(0xA9, seconds, 3).PutNumber(0xAC, fadeMs, 4);
    }
    SpcFileBuilder& BinaryArtist(std::string_view text) { return Put(0xB0, text); }

    // Extended items, each id, type, a 16-bit length or value, and data padded to 4 bytes.
    SpcFileBuilder& ExtendedText(std::uint8_t id, std::string_view text) {
        std::string data(text);
        data += '\0';
        return Item(id, 1, static_cast<std::uint16_t>(data.size()), data);
    }
    SpcFileBuilder& ExtendedNumber(std::uint8_t id, std::uint32_t value) {
        return Item(id, 4, 4, LittleEndianBytes(value, 4));
    }
    SpcFileBuilder& ExtendedValue(std::uint8_t id, std::uint16_t value) {
        return Item(id, 0, value, {});
    }
    // The chunk's declared size; by default the size of the items.
    SpcFileBuilder& DeclaredSize(std::uint32_t size) {
        declaredSize_ = size;
        return *this;
    }

    std::string Header() const { return bytes_.substr(0, 0x100); }
    std::string Extended() const {
        if (items_.empty() && !declaredSize_) {
            return {};
        }
        return "xid6" +
               LittleEndianBytes(declaredSize_.value_or(static_cast<std::uint32_t>(items_.size())),
                                 4) +
               items_;
    }
    std::string Bytes() const { return bytes_ + Extended(); }

  private:
    SpcFileBuilder& Put(std::size_t at, std::string_view text) {
        bytes_.replace(at, text.size(), text);
        return *this;
    }
    SpcFileBuilder& PutNumber(std::size_t at, std::uint32_t value, std::size_t count) {
        return Put(at, LittleEndianBytes(value, count));
    }
    SpcFileBuilder& Item(std::uint8_t id, std::uint8_t type, std::uint16_t size,
                         const std::string& data) {
        items_ += static_cast<char>(id);
        items_ += static_cast<char>(type);
        items_ += LittleEndianBytes(size, 2);
        items_ += data + std::string((4 - data.size() % 4) % 4, '\0');
        return *this;
    }

    std::string bytes_;
    std::string items_;
    std::optional<std::uint32_t> declaredSize_;
};

}  // namespace pelmora::testing_support
