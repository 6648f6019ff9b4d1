// The module's one export, which the program finds by its name (kOpenDecoderSymbol).
#include <type_traits>

#include "soundtrack/decoders/Decoders.h"

extern "C" __attribute__((visibility("default"))) pelmora::ArchiveDecoder*
pelmora_open_archive_decoder(const char* path, pelmora::ArchiveLibrary library,
                             std::string* problem) {
    static_assert(
        std::is_same_v<decltype(&pelmora_open_archive_decoder), pelmora::OpenDecoderFunction>);
    std::unique_ptr<pelmora::ArchiveDecoder> decoder =
        library == pelmora::ArchiveLibrary::Unarr ? pelmora::OpenWithUnarr(path, *problem)
                                                  : pelmora::OpenWithLibarchive(path, *problem);
    return decoder.release();
}
