// What finding programs and files needs from the system, passed in so that tests give fakes:
// the environment, executable files and symbolic links.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelmora {

// What finding programs needs from the system; tests pass fakes, RealSystem() the real one.
struct SystemView {
    std::function<std::optional<std::string>(const std::string& name)> environment;
    std::function<bool(const std::string& path)> isExecutableFile;  // following links
    // What a symbolic link holds; nothing when the path is no link.
    std::function<std::optional<std::string>(const std::string& path)> readLink;
    // Whether this user may follow the link by the kernel's rule for shared folders
    // (fs.protected_symlinks): in a sticky folder that others may write to, only a link of
    // the user's own, or of the folder's owner. Left empty, every link may be followed.
    std::function<bool(const std::string& link)> mayFollowLink;
};

// The process environment, regular files that this user may execute, and links as they are.
SystemView RealSystem();

// Whether no other user can rename or replace what is made in the folder: it is the user's
// own or root's, and no one else may write to it, or it is sticky (as /tmp is), where only an
// entry's owner may rename it.
bool IsSafeBase(const std::string& folder);

// Where the loader makes folders of its own: $XDG_RUNTIME_DIR when it is an absolute path,
// then the system's temporary folder ($TMPDIR when absolute, else /tmp); each only when it
// is a safe base.
std::vector<std::string> PrivateFolderBases(const SystemView& system);

// A new folder in `base` that only this user may enter (mode 0700), named `prefix` and six
// random characters. Nothing when it cannot be made.
std::optional<std::string> MakePrivateFolder(const std::string& base, const std::string& prefix);

// The path of this program's own executable, to run it again; nothing where it is unknown.
std::optional<std::string> ThisProgram();

// The process environment now, as "NAME=value" entries: what started programs inherit.
std::vector<std::string> ProcessEnvironment();

// The environment without the desktop's launch feedback (DESKTOP_STARTUP_ID and
// XDG_ACTIVATION_TOKEN), which belongs to the program the desktop started and ends when its
// window shows; a program the window starts must not end it again or take it over.
std::vector<std::string> WithoutLaunchFeedback(std::vector<std::string> environment);

// The path made absolute against the folder, as the system would resolve it: "." and empty
// components go, and ".." stays, since the system resolves a link before it.
std::string AbsolutePath(const std::string& path, const std::string& currentFolder);

// A name with a "/" as it is, when it is an executable file; a bare name looked up on PATH.
// Nothing for an empty name, a missing file, a folder or a file without execute permission.
std::optional<std::string> FindProgram(const std::string& name, const SystemView& system);

// Why a chain of links was not followed to its end.
enum class LinkProblem {
    TooMany,  // more than the 40 links the system follows in one path: a loop, or too long
    Foreign,  // a link of another user's in a shared folder, which the kernel's rule refuses
};

// Linux follows at most 40 links in one path.
inline constexpr int kMostLinks = 40;

// The file a chain of symbolic links ends at, as Debian's alternatives and dotfile managers
// make them; that file need not exist. Nothing for a link that the system would not follow,
// and then `problem`, when given, says why.
std::optional<std::string> FollowLinks(const std::string& path, const SystemView& system,
                                       LinkProblem* problem = nullptr);

// The problem in words, as the system's own reasons read.
std::string DescribeLinkProblem(LinkProblem problem);

}  // namespace pelmora
