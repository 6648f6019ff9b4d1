#include "soundtrack/ArchiveModule.h"

#include <dlfcn.h>

#include "core/System.h"
#include "core/Text.h"

namespace pelmora {
namespace {

// The module's one function, or why there is none. Loaded once and never unloaded: the
// decoders it made must outlive any use.
struct LoadedModule {
    OpenDecoderFunction open = nullptr;
    std::string problem;
};

LoadedModule LoadModule() {
    const std::string path = ArchiveModulePath();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return {nullptr, ::dlerror()};
    }
    auto* open = reinterpret_cast<OpenDecoderFunction>(::dlsym(module, kOpenDecoderSymbol));
    if (open == nullptr) {
        return {nullptr, path + ": " + kOpenDecoderSymbol + " is missing"};
    }
    return {open, {}};
}

}  // namespace

std::string ArchiveModulePath() {
    return FolderOf(ThisProgram().value_or("")) + "/" + PELMORA_ARCHIVE_MODULE;
}

std::unique_ptr<ArchiveDecoder> OpenArchiveDecoder(const std::string& path, ArchiveLibrary library,
                                                   std::string& problem) {
    static const LoadedModule module = LoadModule();
    if (module.open == nullptr) {
        problem = "the loader's archive module could not be loaded (" + module.problem + ")";
        return nullptr;
    }
    return std::unique_ptr<ArchiveDecoder>(module.open(path.c_str(), library, &problem));
}

}  // namespace pelmora
