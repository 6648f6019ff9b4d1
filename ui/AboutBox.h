// The About box's title and text, with the program's own version.
#pragma once

#include <QString>

namespace pelmora {

inline constexpr const char* kApplicationTitle = "Pelmora Loader";

QString AboutTitle();
QString AboutText();

}  // namespace pelmora
