// The one reader of folders: a soundtrack's songs and the run folders left behind are both
// found by it.
#pragma once

#include <dirent.h>

#include <functional>
#include <string>
#include <system_error>

namespace pelmora {

// Calls `each` for every entry of the folder but "." and "..", with the folder's descriptor
// to look at the entry through (fstatat); the system's reason when it cannot be listed.
std::error_code ForEachEntry(const std::string& folder,
                             const std::function<void(int folder, const dirent& entry)>& each);
// The same for a folder already open, which stays open.
std::error_code ForEachEntry(int folder,
                             const std::function<void(int folder, const dirent& entry)>& each);

// Whether a folder's entry is a regular file, following a link; the entry's own type saves a
// stat where the file system gives it.
bool IsRegularFileIn(int folder, const dirent& entry);

}  // namespace pelmora
