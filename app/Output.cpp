/*
 * Prints the loader's lines, flushing standard output so that lines and errors keep their order.
 */
#include "app/Output.h"

#include <cstdio>

namespace pelmora {

void PrintLine(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

void PrintError(const std::string& line) {
    std::fflush(stdout);
    std::fprintf(stderr, "pelmora-loader: %s\n", line.c_str());
}

}  // namespace pelmora
