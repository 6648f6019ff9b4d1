// RAR 1.5 to 4 with libunarr, which reads solid archives whole: it decodes a solid archive on
// from its start as far as a member asked for needs; and zip, whose Deflate64 libarchive
// does not read.
#include <unarr.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

#include "core/Descriptors.h"
#include "soundtrack/ArchiveDecoder.h"

namespace pelmora {
namespace {

// libunarr writes its own notes on what it meets ("Invalid header checksum", and the like) to
// standard error; the loader tells what matters in its own one line, so they are dropped
// while libunarr works.
using Quiet = StandardErrorRedirect;
constexpr auto kQuiet = StandardErrorRedirect::Kind::Dropped;

class UnarrDecoder : public ArchiveDecoder {
  public:
    UnarrDecoder(ar_stream* stream, ar_archive* archive) : stream_(stream), archive_(archive) {}
    ~UnarrDecoder() override {
        ar_close_archive(archive_);
        ar_close(stream_);
    }
    UnarrDecoder(const UnarrDecoder&) = delete;
    UnarrDecoder& operator=(const UnarrDecoder&) = delete;

    bool Next(ArchiveMember& member, std::string& problem) override {
        const Quiet quiet(kQuiet);
        if (!ar_parse_entry(archive_)) {
            // At the end of the file the listing may still have ended early: the caller's
            // walk of the headers tells.
            problem = ar_at_eof(archive_) ? "" : "damaged or cut short";
            return false;
        }
        const char* name = ar_entry_get_name(archive_);
        member = {name != nullptr ? name : "", ar_entry_get_size(archive_),
                  static_cast<std::uint64_t>(ar_entry_get_offset(archive_)), true, false};
        return true;
    }

    bool JumpTo(std::uint64_t offset) override {
        const Quiet quiet(kQuiet);
        return ar_parse_entry_at(archive_, static_cast<off64_t>(offset));
    }

    std::string ReadData(const std::function<bool(std::string_view)>& sink) override {
        std::string buffer(kDecodedChunk, '\0');
        for (std::size_t left = ar_entry_get_size(archive_); left > 0;) {
            const std::size_t count = std::min(left, kDecodedChunk);
            bool decoded = false;
            {
                const Quiet quiet(kQuiet);
                decoded = ar_entry_uncompress(archive_, buffer.data(), count);
            }
            if (!decoded) {
                return "its data is damaged";
            }
            if (!sink(std::string_view(buffer.data(), count))) {
                return {};
            }
            left -= count;
        }
        return {};
    }

  private:
    ar_stream* stream_;
    ar_archive* archive_;
};

// RAR 1.5 to 4, or zip, with libunarr; nothing, with why, when libunarr cannot open it so.
std::unique_ptr<ArchiveDecoder> OpenWithUnarr(const std::string& path, bool zip,
                                              std::string& problem) {
    ar_stream* stream = ar_open_file(path.c_str());
    ar_archive* archive = nullptr;
    if (stream != nullptr) {
        const Quiet quiet(kQuiet);
        archive = zip ? ar_open_zip_archive(stream, false) : ar_open_rar_archive(stream);
    }
    if (archive == nullptr) {
        if (stream != nullptr) {
            ar_close(stream);
        }
        problem = zip ? "not a zip archive that can be read"
                      : "not a RAR archive that can be read (damaged, or its names encrypted)";
        return nullptr;
    }
    return std::make_unique<UnarrDecoder>(stream, archive);
}

}  // namespace
}  // namespace pelmora

// The module's one export, which the program finds by its name (kOpenDecoderSymbol).
extern "C" __attribute__((visibility("default"))) pelmora::ArchiveDecoder*
pelmora_open_archive_decoder(const char* path, pelmora::ArchiveLibrary library,
                             std::string* problem) {
    static_assert(
        std::is_same_v<decltype(&pelmora_open_archive_decoder), pelmora::OpenDecoderFunction>);
    return pelmora::OpenWithUnarr(path, library == pelmora::ArchiveLibrary::UnarrZip, *problem)
        .release();
}
