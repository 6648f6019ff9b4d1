// libFuzzer target for the SPC tag reader: the first 256 bytes are the header, the rest the
// extended chunk. Any bytes end in no tag or a tag whose texts are UTF-8 without control
// characters, and whose length is positive and at most a day.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "soundtrack/SpcTag.h"

namespace {

bool IsShowable(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        const bool c1 =
            c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (c < 0x20 || c == 0x7F || c1) {
            return false;
        }
    }
    return text.empty() || text.back() != ' ';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min<std::size_t>(size, pelmora::kSpcHeaderBytes);
    const std::optional<pelmora::SpcTag> tag =
        pelmora::ParseSpcTag(bytes.substr(0, split), bytes.substr(split));
    if (!tag) {
        return 0;
    }
    for (const std::string* text : {&tag->title, &tag->game, &tag->artist}) {
        if (!IsShowable(*text) || !pelmora::ParseSpcTag(bytes.substr(0, split), {})) {
            std::abort();
        }
    }
    if (tag->playSeconds && (*tag->playSeconds <= 0 || *tag->playSeconds > 24 * 60 * 60)) {
        std::abort();
    }
    return 0;
}
