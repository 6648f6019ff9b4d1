/*
 * Finds and loads the shared-object modules that open archive decoders, one per library, at most
 * once each. The path is built beside the running program and the module's open function is looked
 * up by symbol. The result, a function or a reason, is kept in a function-local static so later
 * archives reuse it. OpenArchiveDecoder turns a module that failed to load into a problem string;
 * otherwise it takes ownership of the decoder the module returns.
 */
#include "soundtrack/ArchiveModule.h"

#include <dlfcn.h>

#include "core/System.h"
#include "core/Text.h"

namespace pelmora {
namespace {

// A module's one function, or why there is none. Loaded once and never unloaded: the
// decoders it made must outlive any use.
struct LoadedModule {
    OpenDecoderFunction open = nullptr;
    std::string problem;
};

LoadedModule LoadModule(const std::string& path) {
    // RTLD_NOW resolves every symbol now, so a broken module fails here and not during a later
    // call; RTLD_LOCAL keeps its symbols out of the global namespace.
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

const LoadedModule& ModuleFor(ArchiveLibrary library) {
    if (library == ArchiveLibrary::Libarchive) {
        // A failed load is remembered too, so a missing module is not tried again during the run.
        static const LoadedModule libarchive = LoadModule(ArchiveModulePath(library));
        return libarchive;
    }
    // Every library other than Libarchive shares this one module.
    static const LoadedModule unarr = LoadModule(ArchiveModulePath(library));
    return unarr;
}

}  // namespace

std::string ArchiveModulePath(ArchiveLibrary library) {
    return FolderOf(ThisProgram().value_or("")) + "/" + PELMORA_ARCHIVE_MODULES + "/" +
           (library == ArchiveLibrary::Libarchive ? "libarchive-decoder.so" : "unarr-decoder.so");
}

std::unique_ptr<ArchiveDecoder> OpenArchiveDecoder(const std::string& path, ArchiveLibrary library,
                                                   std::string& problem) {
    const LoadedModule& module = ModuleFor(library);
    if (module.open == nullptr) {
        problem = "the loader's archive module could not be loaded (" + module.problem + ")";
        return nullptr;
    }
    // The module writes its own reason into problem when it cannot open the archive.
    return std::unique_ptr<ArchiveDecoder>(module.open(path.c_str(), library, &problem));
}

}  // namespace pelmora
