// The loader's texts, which it keeps as bytes of UTF-8, as Qt shows them.
#pragma once

#include <QString>
#include <string_view>

namespace pelmora {

// UTF-8 bytes as a QString; a byte that is no UTF-8 shows as the replacement character.
inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace pelmora
