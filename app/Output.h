// The lines the loader prints when it works without a window: what it does on standard
// output, and its own complaints on standard error, in the order they happened.
#pragma once

#include <string>

namespace pelmora {

// One line on standard output, sent at once, so that it shows before what Pelmora prints.
void PrintLine(const std::string& line);

// One line of the loader's own on standard error, "pelmora-loader: LINE", after what standard
// output holds so far.
void PrintError(const std::string& line);

}  // namespace pelmora
