// A fresh folder for one test in the temporary folder, removed afterwards with all in it,
// whatever permissions the test left on it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pelmora::testing_support {

class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no scratch folder could be made");
        }
        path_ = pattern;
    }
    // Permissions are widened before removal because a test may leave a folder unreadable or
    // unsearchable, which would stop remove_all from emptying it. Every error is swallowed, since
    // a destructor must not throw.
    ~ScratchFolder() {
        namespace fs = std::filesystem;
        std::error_code ignored;
        for (auto entry = fs::recursive_directory_iterator(path_, ignored);
             entry != fs::recursive_directory_iterator(); entry.increment(ignored)) {
            // Symlinks are skipped so that permissions on their targets, which may lie outside the
            // folder, stay unchanged.
            if (!entry->is_symlink(ignored)) {
                fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add,
                                ignored);
            }
        }
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    // Copies are deleted so that only one object ever removes the folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace pelmora::testing_support
