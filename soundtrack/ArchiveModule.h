// The module of archive decoders (ArchiveDecoder.h), loaded the first time an archive is
// read: one shared object in the program's private library folder beside it.
#pragma once

#include <memory>
#include <string>

#include "soundtrack/ArchiveDecoder.h"

namespace pelmora {

// Where the module is: beside this program, as the build and the package lay it out.
std::string ArchiveModulePath();

// The archive opened with the library, the module loaded first if need be; nothing, with
// why in `problem`, when the module is missing or broken, or the library cannot open it.
std::unique_ptr<ArchiveDecoder> OpenArchiveDecoder(const std::string& path, ArchiveLibrary library,
                                                   std::string& problem);

}  // namespace pelmora
