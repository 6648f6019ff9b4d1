// The modules of archive decoders (ArchiveDecoder.h), one a library, each loaded the first
// time an archive needs it: shared objects in the program's private library folder.
#pragma once

#include <memory>
#include <string>

#include "soundtrack/ArchiveDecoder.h"

namespace pelmora {

// Where the library's module is: beside this program, as the build and the package lay it
// out.
std::string ArchiveModulePath(ArchiveLibrary library);

// The archive opened with the library, its module loaded first if need be; nothing, with
// why in `problem`, when the module is missing or broken, or the library cannot open it.
std::unique_ptr<ArchiveDecoder> OpenArchiveDecoder(const std::string& path, ArchiveLibrary library,
                                                   std::string& problem);

}  // namespace pelmora
