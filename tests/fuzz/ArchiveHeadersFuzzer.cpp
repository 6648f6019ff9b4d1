// libFuzzer target for the loader's own walks of RAR 4 and RAR 5 headers: the bytes, after
// the signature the first byte chooses, as an archive file. Any bytes end in an index whose
// names are UTF-8, whose copies refer to earlier members, and that never reads past the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Descriptors.h"
#include "core/Text.h"
#include "soundtrack/ArchiveNames.h"
#include "soundtrack/Rar4Headers.h"
#include "soundtrack/Rar5Headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool rar5 = (data[0] & 1) != 0;
    std::string bytes(rar5 ? std::string("Rar!\x1a\x07\x01\x00", 8)
                           : std::string("Rar!\x1a\x07\x00", 7));
    bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    const pelmora::FileDescriptor file(::memfd_create("archive", MFD_CLOEXEC));
    if (!file || !pelmora::WriteAll(file.get(), bytes)) {
        return 0;
    }
    const pelmora::ArchiveIndex index = rar5 ? pelmora::WalkRar5Headers(file.get(), bytes.size())
                                             : pelmora::WalkRar4Headers(file.get(), bytes.size());
    for (std::size_t at = 0; at < index.members.size(); ++at) {
        const pelmora::IndexedMember& member = index.members[at];
        if (!pelmora::IsUtf8(member.name) || member.bytesOf > at) {
            std::abort();
        }
    }
    const std::string_view field(reinterpret_cast<const char*>(data), size);
    if (!pelmora::IsUtf8(pelmora::Rar4Name(field, true, true))) {
        std::abort();
    }
    return 0;
}
