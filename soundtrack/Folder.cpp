/*
 * Lists a folder's entries through a descriptor and tells which are regular files. The path
 * overload opens the folder and hands its descriptor to the descriptor overload, which lists a
 * duplicate so that the caller's descriptor outlives the listing.
 */
#include "soundtrack/Folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/Descriptors.h"

namespace pelmora {

std::error_code ForEachEntry(const std::string& folder,
                             const std::function<void(int folder, const dirent& entry)>& each) {
    // O_DIRECTORY makes a path that is no folder fail here, with its errno returned.
    const FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened) {
        return {errno, std::generic_category()};
    }
    return ForEachEntry(opened.get(), each);
}

std::error_code ForEachEntry(int folder,
                             const std::function<void(int folder, const dirent& entry)>& each) {
    // The listing takes a copy of the descriptor, which closing it closes.
    FileDescriptor copy(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    DIR* listing = copy ? ::fdopendir(copy.get()) : nullptr;
    if (listing == nullptr) {
        return {errno, std::generic_category()};
    }
    // From here the DIR owns the duplicate and closedir closes it, so `copy` gives it up rather
    // than closing it a second time.
    copy.Release();
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            each(::dirfd(listing), *entry);
        }
    }
    ::closedir(listing);
    return {};
}

bool IsRegularFileIn(int folder, const dirent& entry) {
    if (entry.d_type == DT_REG) {
        return true;
    }
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return false;
    }
    struct stat status {};
    // Flags of 0 follow a link, so a link to a regular file counts and a dangling link, whose stat
    // fails, does not.
    return ::fstatat(folder, entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

}  // namespace pelmora
