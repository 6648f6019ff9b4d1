// The module's one export, which the program finds by its name (kOpenDecoderSymbol).
#include <type_traits>

#include "soundtrack/decoders/Decoders.h"

// Precondition: problem must not be null, since it is dereferenced to receive the reason when
// opening fails.
extern "C" __attribute__((visibility("default"))) pelmora::ArchiveDecoder*
pelmora_open_archive_decoder(const char* path, pelmora::ArchiveLibrary library,
                             std::string* problem) {
    // A signature that drifts from OpenDecoderFunction fails the build here.
    static_assert(
        std::is_same_v<decltype(&pelmora_open_archive_decoder), pelmora::OpenDecoderFunction>);
    using pelmora::ArchiveLibrary;
    // Any library other than Libarchive goes to libunarr, in zip mode only for UnarrZip.
    std::unique_ptr<pelmora::ArchiveDecoder> decoder =
        library == ArchiveLibrary::Libarchive
            ? pelmora::OpenWithLibarchive(path, *problem)
            : pelmora::OpenWithUnarr(path, library == ArchiveLibrary::UnarrZip, *problem);
    // The caller takes ownership; nullptr when opening failed.
    return decoder.release();
}
