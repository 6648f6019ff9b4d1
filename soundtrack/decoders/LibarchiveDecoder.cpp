// 7z, zip, RAR 5 and RAR 4 with libarchive, read forward as a stream. libarchive converts
// names to the locale's character set and drops those it cannot convert, so it works in a
// UTF-8 locale of this thread's own, whatever the program's locale is.
#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

#include "soundtrack/ArchiveDecoder.h"

namespace pelmora {
namespace {

// While one lives, this thread works in the C.UTF-8 locale, which every Debian system has.
class Utf8Locale {
  public:
    Utf8Locale() {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        if (utf8 != locale_t{}) {
            previous_ = uselocale(utf8);
        }
    }
    ~Utf8Locale() {
        if (previous_ != locale_t{}) {
            uselocale(previous_);
        }
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

  private:
    locale_t previous_{};
};

std::string Reason(archive* archive) {
    const char* reason = archive_error_string(archive);
    return reason != nullptr ? reason : "damaged or cut short";
}

class LibarchiveDecoder : public ArchiveDecoder {
  public:
    explicit LibarchiveDecoder(archive* opened) : archive_(opened) {}
    ~LibarchiveDecoder() override { archive_read_free(archive_); }
    LibarchiveDecoder(const LibarchiveDecoder&) = delete;
    LibarchiveDecoder& operator=(const LibarchiveDecoder&) = delete;

    bool Next(ArchiveMember& member, std::string& problem) override {
        const Utf8Locale utf8;
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(archive_, &entry);
        if (result == ARCHIVE_EOF) {
            return false;
        }
        if (result < ARCHIVE_WARN) {
            problem = Reason(archive_);
            return false;
        }
        // The name in UTF-8; where the archive's bytes are no name in any character set it
        // knows, they as they are, for the loader to read as a code page.
        const char* utf8Name = archive_entry_pathname_utf8(entry);
        const char* name = utf8Name != nullptr ? utf8Name : archive_entry_pathname(entry);
        member.name = name != nullptr ? name : "";
        member.size =
            archive_entry_size_is_set(entry) != 0
                ? static_cast<std::uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0))
                : 0;
        member.offset = 0;
        member.regular = archive_entry_filetype(entry) == AE_IFREG &&
                         archive_entry_hardlink(entry) == nullptr &&
                         archive_entry_symlink(entry) == nullptr;
        member.encrypted = archive_entry_is_encrypted(entry) != 0;
        return true;
    }

    bool JumpTo(std::uint64_t) override { return false; }

    std::string ReadData(const std::function<bool(std::string_view)>& sink) override {
        const Utf8Locale utf8;
        std::string buffer(kDecodedChunk, '\0');
        for (;;) {
            const la_ssize_t got = archive_read_data(archive_, buffer.data(), buffer.size());
            if (got < 0) {
                return Reason(archive_);
            }
            if (got == 0 || !sink(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
                return {};
            }
        }
    }

  private:
    archive* archive_;
};

// 7z, zip, RAR 5 and RAR 4 with libarchive; nothing, with why, when libarchive cannot open
// it.
std::unique_ptr<ArchiveDecoder> OpenWithLibarchive(const std::string& path, std::string& problem) {
    const Utf8Locale utf8;
    archive* opened = archive_read_new();
    archive_read_support_format_7zip(opened);
    archive_read_support_format_zip(opened);
    archive_read_support_format_rar5(opened);
    archive_read_support_format_rar(opened);
    if (archive_read_open_filename(opened, path.c_str(), kDecodedChunk) != ARCHIVE_OK) {
        problem = Reason(opened);
        archive_read_free(opened);
        return nullptr;
    }
    return std::make_unique<LibarchiveDecoder>(opened);
}

}  // namespace
}  // namespace pelmora

// The module's one export, which the program finds by its name (kOpenDecoderSymbol).
extern "C" __attribute__((visibility("default"))) pelmora::ArchiveDecoder*
pelmora_open_archive_decoder(const char* path, pelmora::ArchiveLibrary, std::string* problem) {
    static_assert(
        std::is_same_v<decltype(&pelmora_open_archive_decoder), pelmora::OpenDecoderFunction>);
    return pelmora::OpenWithLibarchive(path, *problem).release();
}
