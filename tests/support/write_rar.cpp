// Writes a RAR 2.9 archive of stored members, solid unless --not-solid is given, for the
// shell tests. Usage: write_rar ARCHIVE [--not-solid] MEMBER FILE [MEMBER FILE]...
#include <cstdio>
#include <cstring>

#include "support/Files.h"
#include "support/RarWriter.h"

int main(int argc, char* argv[]) {
    int at = 2;
    const bool solid = !(argc > at && std::strcmp(argv[at], "--not-solid") == 0);
    at += solid ? 0 : 1;
    if (argc < 2 || (argc - at) % 2 != 0) {
        std::fprintf(stderr,
                     "usage: write_rar ARCHIVE [--not-solid] MEMBER FILE [MEMBER FILE]...\n");
        return 2;
    }
    pelmora::testing_support::RarWriter rar(solid);
    for (; at < argc; at += 2) {
        rar.Add(argv[at], pelmora::testing_support::Slurp(argv[at + 1]));
    }
    pelmora::testing_support::Spit(argv[1], rar.Bytes());
    return 0;
}
